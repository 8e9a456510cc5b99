#pragma once
// Measuring tools: distance, area, right-angled area, angle, and the search within a radius. They measure
// on the map without changing any layer; the running value follows the cursor in a tip window.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/measure/ToolParams.h"
#include "tools/VcTool.h"

// What the distance and area tools share: the clicked vertices with their bands, a tip for the running value
// from the first vertex to the end, and an overlay that turns green when the measurement is finished.
class VcToolCalcShape : public VcTool {
 public:
  using VcTool::VcTool;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;

  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  bool IsFinished() const { return m_bFinished != 0; }

  // The length of the vertices and the cursor point, shown in the tip.
  void ShowRunningLength();
  // The area of the vertices and the cursor point, shown in the tip.
  void ShowRunningArea();

 protected:
  // The press's snapped vertex (false when the press is used up or there is no transform); the first one
  // switches the attribute tooltip off and brings the tip window.
  bool MeasurePress(unsigned flags, const POINT& point, MapPoint& vertex);
  // The move's band to the snapped cursor (and from the first vertex with `closingBand`); false when there
  // is nothing to measure.
  bool MeasureMove(unsigned flags, const POINT& point, bool closingBand);
  // The right release before the result: false when it is used up; the tooltip, the tip and the bands go.
  bool MeasureRightRelease(unsigned flags, const POINT& point, bool closingBand);
  // The finished overlay drawn at once.
  void DrawFinishedNow();
  // Repaints the measured shape's bounding box with a margin and empties the list.
  void EndMeasurement(const std::vector<MapPoint>& shape);

  std::uint8_t m_bFinished = 0;
};

// TOOL_MEASURE_DISTANCE.
class VcToolCalcDist : public VcToolCalcShape {
 public:
  using VcToolCalcShape::VcToolCalcShape;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void OnBackspace() override;
  void Draw(CDC* dc) override;
};

// TOOL_MEASURE_AREA.
class VcToolCalcArea : public VcToolCalcShape {
 public:
  using VcToolCalcShape::VcToolCalcShape;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void OnBackspace() override;
  void Draw(CDC* dc) override;

 protected:
  // Makes the vertices a ring before it is measured.
  virtual void CloseRing(std::vector<MapPoint>& ring) const;
};

// TOOL_MEASURE_AREA_SQUARE: the ring closed with right angles at its ends.
class VcToolCalcAreaSquare : public VcToolCalcArea {
 public:
  using VcToolCalcArea::VcToolCalcArea;

 protected:
  void CloseRing(std::vector<MapPoint>& ring) const override;
};

// TOOL_MEASURE_ANGLE: a first click gives the vertex, a press-drag-release from there the angle.
class VcToolCalcAngle : public VcTool {
 public:
  using VcTool::VcTool;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  const MapPoint& GetVertex() const { return m_vertex; }
  // Radians.
  double GetAngle() const { return m_angle; }
  bool IsWaitingForVertex() const { return m_bWaiting != 0; }
  // The tip's text: the angle turned anticlockwise on the screen from the base direction, in degrees.
  static std::string AngleText(double angle);

 private:
  double DirectionTo(const MapPoint& p) const;
  void XorOverlay();

  MapPoint m_vertex{0.0, 0.0};
  double m_base = 0.0;
  double m_angle = 0.0;
  std::uint8_t m_bWaiting = 1;
  std::uint8_t m_bOverlay = 0;
};

// TOOL_FIND_RADIUS.
class VcToolFindArea : public VcTool {
 public:
  using VcTool::VcTool;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Draw(CDC* dc) override;

  const FindAreaSettings& GetSettings() const { return m_settings; }
  FindAreaSettings& Settings() { return m_settings; }
  const std::vector<std::vector<MapPoint>>& GetResultRings() const { return m_resultRings; }
  const MapPoint& GetCentre() const { return m_centre; }
  double GetRadius() const { return m_radius; }

  // Draws a result ring anti-aliased, filled at the settings' alpha and outlined.
  void DrawResult(CDC* dc, const std::vector<MapPoint>& ring) const;
  // The box of a search circle's device points from its northern, eastern, southern and western points;
  // true when it is square enough to be drawn as an ellipse.
  static bool ResultEllipseBox(const std::vector<POINT>& ring, RECT& box);

 private:
  // The result rings go and their boxes are repainted at once.
  void RemoveResults();
  void MakeTip();

  MapPoint m_centre{0.0, 0.0};
  double m_radius = 0.0;
  FindAreaSettings m_settings;
  std::vector<std::vector<MapPoint>> m_resultRings;
  std::uint8_t m_bResultOverlay = 0;
};
