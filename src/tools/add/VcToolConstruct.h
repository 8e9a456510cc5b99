#pragma once
// Constructed shapes: right-angled lines and polygons, equidistance circles, bearing and distance.
//
// The circle and bearing tools work in two stages: the first takes a snapped point and asks for the numbers
// in a dialog; with the radius or bearing to be given on the map the second stage takes over from the point.
// They work without moving the mouse cursor (a request the window system may ignore).
#include <cstdint>
#include <vector>

#include "tools/numeric/AddCircleDlg.h"
#include "tools/numeric/AddDistDlg.h"
#include "tools/VcTool.h"

// TOOL_SQUARE_LINE: from the third vertex on each vertex lies on the perpendicular at the last one, as far
// from it as the cursor; Ctrl places it where clicked.
class VcToolSquareArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  const MapPoint& GetConstrainedPoint() const { return m_constrained; }

  // The right-angle tools' shared steps.
  // The vertex a press adds: the snapped press point for the first two vertices and with Ctrl, else its
  // point at a right angle. False without a transform.
  static bool SquareVertexAt(VcTool& tool, const std::vector<MapPoint>& vertices, unsigned flags,
                             const POINT& point, MapPoint& out);
  // The point on the perpendicular to a -> b through b at the distance |c - b|, on c's side.
  static MapPoint ConstrainedPoint(const VcTool& tool, const MapPoint& a, const MapPoint& b, const MapPoint& c);

 private:
  // The point the last move computed at a right angle.
  MapPoint m_constrained{0.0, 0.0};
};

// TOOL_SQUARE_POLYGON: as the right-angle line; an outline of constrained corners is closed at right angles.
class VcToolSquarePol : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  const MapPoint& GetConstrainedPoint() const { return m_constrained; }
  // No corner was placed with Ctrl.
  bool AreCornersConstrained() const { return m_bCornersConstrained != 0; }

 private:
  MapPoint m_constrained{0.0, 0.0};
  std::uint8_t m_bCornersConstrained = 0;
};

// TOOL_CIRCLE: the centre, then the circle dialog.
class VcToolCircle : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Draw(CDC* dc) override;
  const CircleParams& GetParams() const { return m_params; }
  bool IsCentreMarkerShown() const { return m_bCentreMarker != 0; }

  // The circle tool's move, shared with TOOL_DIST_ARC: the snap tip follows the cursor (`lastDevice` is
  // the tool's last device point).
  static void CircleMove(VcTool& tool, unsigned flags, const POINT& point, POINT& lastDevice);
  // The first stage's release: the snapped point when its latitude can carry a circle (else the message
  // and false). The map is in Web Mercator when `mercator`.
  static bool TakeCentre(VcTool& tool, const POINT& point, bool mercator, MapPoint& out);

 private:
  CircleParams m_params;
  int m_bMercator = 0;
  std::uint8_t m_bCentreMarker = 0;
};

// TOOL_CIRCLE_RADIUS: the circle follows the cursor; a click adds it.
class VcToolCircle2 : public VcTool {
 public:
  // The preview never has more segments than this.
  static constexpr int kPreviewSegments = 120;

  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

  // The second stage starts from the first one's numbers; the attribute tooltip is off until it ends.
  void Begin(const CircleParams& params);
  // The circle through the current point as a grey XOR ring; nothing when the centre cannot carry it.
  void DrawPreview();
  const CircleParams& GetParams() const { return m_params; }
  const MapPoint& GetCentre() const { return m_centre; }
  // The ring on the screen now (empty when none).
  const std::vector<MapPoint>& GetPreview() const { return m_preview; }

 private:
  void ErasePreview();

  CircleParams m_params;
  MapPoint m_centre;
  std::vector<MapPoint> m_preview;
  int m_bMercator = 0;
  int m_bLatLon = 1;
};

// TOOL_DIST_ARC: the start point, then the bearing-and-distance dialog; nothing is added.
class VcToolDistArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Draw(CDC* dc) override;
  const DistArcParams& GetParams() const { return m_params; }
  // The numbers of the last typed bearing and distance.
  double GetBearing() const { return m_bearing; }
  double GetDistance() const { return m_distance; }

 private:
  DistArcParams m_params;
  int m_bMercator = 0;
  std::uint8_t m_bStartMarker = 0;
  double m_bearing = 0.0;
  double m_distance = 0.0;
};

// TOOL_DIST_ARC2: the band from the start point to the cursor; prepared by TOOL_DIST_ARC, never current.
class VcToolDistArc2 : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Draw(CDC* dc) override;

  void Begin(const DistArcParams& params);
  const DistArcParams& GetParams() const { return m_params; }
  const MapPoint& GetStart() const { return m_start; }

 private:
  DistArcParams m_params;
  MapPoint m_start;
  int m_bMercator = 0;
  std::uint8_t m_bBandShown = 0;
};
