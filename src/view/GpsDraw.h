#pragma once
// The live GPS position and track over the map: a circle at the newest position (red after a new fix, grey
// without) and, when asked for, the track line. Points are kept in display coordinates.
#include <vector>

#include "view/VcCoord.h"

class GpsDraw : public VcCoord {
 public:
  static constexpr COLORREF kFixColour = RGB(255, 0, 0);
  static constexpr COLORREF kNoFixColour = RGB(160, 160, 160);
  static constexpr COLORREF kTrackColour = RGB(255, 128, 64);
  // Half the size of the position circle in pixels.
  static constexpr int kMarkRadius = 16;

  GpsDraw();
  ~GpsDraw() override;

  void SetMercator(bool on) { m_mercator = on; }
  bool IsMercator() const { return m_mercator; }
  void SetNewFix(bool on) { m_newFix = on; }
  bool HasNewFix() const { return m_newFix; }
  void SetShowTrack(bool on) { m_showTrack = on; }
  bool IsTrackShown() const { return m_showTrack; }

  // A position in longitude/latitude, converted to Web Mercator when that flag is set.
  void AddPoint(const FPOINT& lonLat);
  int Count() const { return static_cast<int>(m_points.size()); }
  const std::vector<MapPoint>& Points() const { return m_points; }
  // The track (when shown) and the position circle, in the DC's logical coordinates.
  void Draw(CDC* dc, const VcTransform& t);
  // The newest position +-16 pixels, widened to the whole track when it is shown; false without points.
  bool GetPositionExtent(MapRect& out) const;
  // Forgets the points; the fix and show-track flags go off.
  void Clear();

 private:
  bool m_mercator = false;
  bool m_newFix = false;
  bool m_showTrack = false;
  std::vector<MapPoint> m_points;
  std::vector<POINT> m_device;  // reused between paints
};
