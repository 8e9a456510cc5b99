#pragma once
// The latitude/longitude graticule drawn over the map: meridians and parallels at an interval chosen from
// the scale, the outline of the graticule's extent and degree-minute-second labels along the lower and
// left edges. Owned by the map view and drawn straight onto its DC after the cached map.
#include <string>

#include "view/DecorationSettings.h"
#include "view/VcCoord.h"

// Graticule intervals, arc-seconds: 1" to 30", 1' to 30', 1 to 90 degrees.
inline constexpr int kGraticuleIntervalCount = 19;
extern const int kGraticuleIntervals[kGraticuleIntervalCount];

// The label of a meridian (latitude false) or parallel at `arcSeconds`: "135ﾟE", "35ﾟ30'N", "0ﾟ0'5"N"
// with the single-byte degree sign 0xDF.
std::string FormatDmsLabel(int arcSeconds, bool latitude);

class BlDraw : public VcCoord {
 public:
  BlDraw();
  ~BlDraw() override;

  static void SetDefaults(BlDispSettings& settings);
  // True when the record differs from the current one (which it then replaces).
  bool SetSettings(const BlDispSettings& settings);
  const BlDispSettings& GetSettings() const { return m_settings; }
  bool IsShown() const { return m_settings.on != 0; }

  // Web-Mercator display: the extent is limited to latitudes -86 to 86.
  void SetWebMercator();
  bool IsWebMercator() const { return m_mercator; }

  // Interval in arc-seconds for a pixel of `pixelArcSeconds`: the fixed one while it stays wider than 20
  // pixels, else the first wider than 100 pixels (90 degrees when none is).
  int ChooseInterval(double pixelArcSeconds) const;

  // Draws onto the view's DC (printing through a bitmap, mode 2: shifted to the paint rectangle's origin).
  void Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, double pixelArcSeconds);

 private:
  POINT GraticulePoint(double x, double y) const;

  BlDispSettings m_settings;
  bool m_mercator = false;
};
