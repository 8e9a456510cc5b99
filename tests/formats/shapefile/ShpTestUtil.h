#pragma once
// Shapefile byte images laid out by hand for the tests: records of every kind, null records, records of any
// content length, and the ".shx" that indexes them.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "geodesy/ProjGK.h"
#include "view/VcCoord.h"

namespace shptest {

inline std::string Be32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                     static_cast<char>(u)};
}

inline std::string Le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
}

inline std::string LeDouble(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  std::string s(8, '\0');
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>(bits >> (8 * i));
  return s;
}

inline std::string Box(const MapRect& r) {
  return LeDouble(r.xmin) + LeDouble(r.ymin) + LeDouble(r.xmax) + LeDouble(r.ymax);
}

// Degrees on JGD2011 projected into a plane-rectangular zone (1-19) or, with utm set, a UTM zone.
inline std::vector<MapPoint> Projected(const std::vector<MapPoint>& degrees, int zone, bool utm = false) {
  ProjGK proj;
  proj.SetDatum("GRS80");
  if (utm) {
    proj.SetUtmZone(zone);
  } else {
    proj.SetPlaneZone(zone);
  }
  proj.Setup();
  std::vector<MapPoint> out;
  for (const MapPoint& p : degrees) {
    double x = 0, y = 0;
    proj.LonLatToXY(p.x * std::numbers::pi / 180, p.y * std::numbers::pi / 180, x, y);
    out.push_back({x, y});
  }
  return out;
}

inline MapRect BoxOf(const std::vector<MapPoint>& pts) {
  MapRect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const MapPoint& p : pts) WidenMapRect(r, MapRect{p.x, p.y, p.x, p.y});
  return r;
}

using Parts = std::vector<std::vector<MapPoint>>;

// Records of one shape type; Shp() and Shx() give the two files.
class ShpBytes {
 public:
  explicit ShpBytes(int type) : m_type(type) {}

  // Any content; the stated length in words (any value, negative ones too) defaults to the content's.
  static constexpr int kContentWords = INT_MIN;
  void Raw(const std::string& content, int words = kContentWords) {
    m_records.push_back({content, words == kContentWords ? static_cast<int>(content.size() / 2) : words});
  }
  void Null() { Raw(Le32(0)); }
  // Point, PointZ or PointM content (Z and M set to 0).
  void Point(double x, double y) {
    std::string c = Le32(m_type) + LeDouble(x) + LeDouble(y);
    if (m_type == 11) c += LeDouble(0) + LeDouble(0);
    if (m_type == 21) c += LeDouble(0);
    Take(MapRect{x, y, x, y});
    Raw(c);
  }
  void MultiPoint(const std::vector<MapPoint>& pts) {
    std::string c = Le32(m_type) + Box(BoxOf(pts)) + Le32(static_cast<std::int32_t>(pts.size()));
    for (const MapPoint& p : pts) c += LeDouble(p.x) + LeDouble(p.y);
    Take(BoxOf(pts));
    Raw(c);
  }
  // PolyLine, Polygon or MultiPatch content; the record box is the points' unless given.
  void Shape(const Parts& parts, const MapRect* box = nullptr) {
    std::vector<MapPoint> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    const MapRect b = box ? *box : BoxOf(all);
    std::string c = Le32(m_type) + Box(b) + Le32(static_cast<std::int32_t>(parts.size())) +
                    Le32(static_cast<std::int32_t>(all.size()));
    int start = 0;
    for (const auto& p : parts) {
      c += Le32(start);
      start += static_cast<int>(p.size());
    }
    if (m_type == 31) {
      for (std::size_t i = 0; i < parts.size(); ++i) c += Le32(5);
    }
    for (const MapPoint& p : all) c += LeDouble(p.x) + LeDouble(p.y);
    Take(BoxOf(all));
    Raw(c);
  }
  // The header box; the union of the records' points unless set.
  void SetHeaderBox(const MapRect& r) {
    m_box = r;
    m_boxSet = true;
  }
  // Overrides the header's file length (in words).
  void SetHeaderWords(int words) { m_headerWords = words; }

  std::string Header(std::int32_t words) const {
    return Be32(9994) + std::string(20, '\0') + Be32(words) + Le32(1000) + Le32(m_type) + Box(m_box) +
           std::string(32, '\0');
  }
  std::string Shp() const {
    std::string body;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
      body += Be32(static_cast<std::int32_t>(i + 1)) + Be32(m_records[i].words) + m_records[i].content;
    }
    const int words = m_headerWords >= 0 ? m_headerWords : static_cast<int>((100 + body.size()) / 2);
    return Header(words) + body;
  }
  std::string Shx() const {
    std::string body;
    std::int32_t at = 50;
    for (const Record& r : m_records) {
      body += Be32(at) + Be32(r.words);
      at += 4 + static_cast<std::int32_t>(r.content.size() / 2);
    }
    return Header(static_cast<std::int32_t>((100 + body.size()) / 2)) + body;
  }

 private:
  struct Record {
    std::string content;
    int words;
  };
  void Take(const MapRect& r) {
    if (m_boxSet) return;
    if (!m_any) {
      m_box = r;
      m_any = true;
    } else {
      WidenMapRect(m_box, r);
    }
  }

  int m_type;
  std::vector<Record> m_records;
  MapRect m_box;
  bool m_any = false;
  bool m_boxSet = false;
  int m_headerWords = -1;
};

// A closed square ring of side s at (x, y), clockwise (the format's outer-ring order) unless asked.
inline std::vector<MapPoint> Square(double x, double y, double s, bool counterClockwise = false) {
  std::vector<MapPoint> r = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
  if (counterClockwise) std::reverse(r.begin(), r.end());
  return r;
}

// Writes name.shp and name.shx of one PolyLine record into the folder, and name.prj when given; returns the
// ".shp" path.
inline std::string WriteLineSet(const vntest::TempDir& dir, const std::string& name, const std::vector<MapPoint>& pts,
                                const char* prj = nullptr) {
  ShpBytes b(3);
  b.Shape(Parts{pts});
  const std::string path = dir.Write(name + ".shp", b.Shp());
  dir.Write(name + ".shx", b.Shx());
  if (prj) dir.Write(name + ".prj", prj);
  return path;
}

}  // namespace shptest
