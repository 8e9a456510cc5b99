/*
 * Declares the tools that measure on the map and the one that searches within a radius. They take
 * the same four mouse events, and the collected points sit in the vertex list inherited from
 * VcTool, which three of the tools expose read-only. The radius search instead exposes its
 * settings and its result rings.
 */
#pragma once
// Measuring tools: distance, area, right-angled area, angle, and the search within a radius.
#include <cstdint>
#include <vector>

#include "tools/ToolParams.h"
#include "tools/VcTool.h"

// TOOL_MEASURE_DISTANCE.
class VcToolCalcDist : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // Returns a reference to the live list, not a snapshot: a caller that needs the points after
  // further input or after the tool is gone must copy them.
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
};

// TOOL_MEASURE_AREA.
class VcToolCalcArea : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
};

// TOOL_MEASURE_AREA_SQUARE.
class VcToolCalcAreaSquare : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }

 private:
  // The inherited constructors do not set this member, so its initialiser supplies the starting
  // value.
  MapPoint m_constrained{0.0, 0.0};
  std::uint8_t m_bCornersConstrained = 0;
};

// TOOL_MEASURE_ANGLE.
class VcToolCalcAngle : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_FIND_RADIUS.
class VcToolFindArea : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const FindAreaSettings& GetSettings() const { return m_settings; }
  // The reference is valid only as long as the tool itself.
  const std::vector<std::vector<MapPoint>>& GetResultRings() const { return m_resultRings; }

 private:
  FindAreaSettings m_settings;
  // One inner vector per ring, so a result may consist of several separate outlines.
  std::vector<std::vector<MapPoint>> m_resultRings;
};
