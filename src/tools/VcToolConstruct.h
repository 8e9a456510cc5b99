/*
 * Declares the tools that build shapes from constraints or from entered values. Mouse input
 * reaches them through four overridden handlers, while callers read the outcome through const
 * accessors. The right-angle tools pair the inherited vertex list with a separately held
 * constrained point; the circle and distance tools hold a parameter structure instead. Two of the
 * tools also override Activate.
 */
#pragma once
// Constructed shapes: right-angled lines and polygons, equidistance circles, bearing and distance.
#include <cstdint>
#include <vector>

#include "tools/numeric/AddCircleDlg.h"
#include "tools/numeric/AddDistDlg.h"
#include "tools/VcTool.h"

// TOOL_SQUARE_LINE.
class VcToolSquareArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // A read-only view of the list in VcTool. It follows later changes to the list, so copy it to
  // keep a fixed set of points.
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  // Kept apart from the vertices: a caller that wants to show the whole line must read both.
  const MapPoint& GetConstrainedPoint() const { return m_constrained; }

 private:
  // The point the last move computed at a right angle.
  MapPoint m_constrained{0.0, 0.0};
};

// TOOL_SQUARE_POLYGON.
class VcToolSquarePol : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  const MapPoint& GetConstrainedPoint() const { return m_constrained; }

 private:
  // Starts at the map origin through this initialiser, because the inherited constructors know
  // nothing of members added here.
  MapPoint m_constrained{0.0, 0.0};
  std::uint8_t m_bCornersConstrained = 0;
};

// TOOL_CIRCLE.
class VcToolCircle : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const CircleParams& GetParams() const { return m_params; }
  // Turns the byte flag into a bool; any nonzero value counts as shown, not just 1.
  bool IsCentreMarkerShown() const { return m_bCentreMarker != 0; }

  // The circle tool's move, shared with TOOL_DIST_ARC and TOOL_FIND_RADIUS.
  static void CircleMove(VcTool& tool, unsigned flags, const POINT& point);

 private:
  // Belongs to this tool alone. The static CircleMove has no access to it through the VcTool
  // reference it receives, so tools sharing that move keep parameters of their own.
  CircleParams m_params;
  std::uint8_t m_bCentreMarker = 0;
};

// TOOL_CIRCLE_RADIUS.
class VcToolCircle2 : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // Overridden here but not in VcToolCircle, so only this one of the two circle tools runs the
  // snap tip call when activated.
  void Activate() override;
  const CircleParams& GetParams() const { return m_params; }

 private:
  CircleParams m_params;
};

// TOOL_DIST_ARC.
class VcToolDistArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  const DistArcParams& GetParams() const { return m_params; }

 private:
  // Separate from the copy in VcToolDistArc2: the two classes are siblings under VcTool and share
  // no parameters.
  DistArcParams m_params;
};

// TOOL_DIST_ARC2.
class VcToolDistArc2 : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  const DistArcParams& GetParams() const { return m_params; }

 private:
  DistArcParams m_params;
};
