#pragma once
// The built-in small-scale outline map of Japan drawn under the data: coastlines and inland boundaries
// from the arcs of the outline tables, and the prefecture names placed inside their areas. Owned by the
// map view; the document's layer passes draw the lines after the polygon pass and the names after the
// line pass.
#include <memory>
#include <string>
#include <vector>

#include "view/DecorationSettings.h"
#include "view/VcCoord.h"

struct OutlineTables;

// Names are not drawn at this scale denominator and beyond.
inline constexpr double kGyoNameScaleLimit = 20000000.0;

class GyoDraw : public VcCoord {
 public:
  struct Arc {
    int kind = 0;
    std::vector<MapPoint> points;
    MapRect box;
  };
  struct Prefecture {
    std::string name;  // CP932
    MapRect box;
    std::vector<int> refs;
  };

  // From the built-in tables (OutlineTables.h), or from given ones.
  GyoDraw();
  explicit GyoDraw(const OutlineTables& tables);
  ~GyoDraw() override;

  // The reset values; the names switch stays as it is in `settings`.
  static void SetDefaults(GyoDispSettings& settings);
  bool SetSettings(const GyoDispSettings& settings);
  const GyoDispSettings& GetSettings() const { return m_settings; }
  bool IsAnythingShown() const { return m_settings.lines != 0 || m_settings.names != 0; }

  // Converts every point to Web-Mercator metres, once.
  void SetWebMercator();
  bool IsWebMercator() const { return m_mercator; }

  void DrawLines(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  void DrawNames(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // Before a print: the name anchors (map points) for the print transform within `rect` (map units).
  void UpdatePrefectureLabelAnchors(const VcTransform& t, const MapRect& rect);

  // The union of the arcs' boxes, the last two arcs (remote islands) left out.
  const MapRect& GetExtent() const { return m_extent; }
  const std::vector<Arc>& GetArcs() const { return m_arcs; }
  const std::vector<Prefecture>& GetPrefectures() const { return m_prefectures; }
  // The device label point of prefecture `index` (0-based) for the current transform and client rectangle.
  bool PrefectureLabelPoint(int index, POINT& out);

 private:
  void Build(const OutlineTables& tables);
  void ComputeBoxes();
  // Appends one ring from reference position k; returns the position after it.
  std::size_t AssembleRing(const Prefecture& p, std::size_t k, std::vector<POINT>& buffer) const;

  GyoDispSettings m_settings;
  std::vector<Arc> m_arcs;
  std::vector<Prefecture> m_prefectures;
  MapRect m_extent;
  std::size_t m_maxPoints = 0;
  std::vector<MapPoint> m_anchors;  // 1-based; (-9999, -9999) for none
  std::vector<POINT> m_buffer;
  bool m_mercator = false;
};
