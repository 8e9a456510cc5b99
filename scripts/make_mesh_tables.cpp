// Writes the built-in regional mesh tables (data/mesh.dat) from the outline map (data/coastline.dat):
// every second-level mesh that holds land or shore, the first-level meshes and 1:50,000 sheets that hold
// them, each with the corners of its Tokyo-datum cell converted to JGD2011. The conversion uses the
// datum-shift grids when the data folder has them, else the three-parameter shift.
//
//   make_mesh_tables <data folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "mapview/overlays/OutlineTables.h"
#include "geodesy/GSConv.h"
#include "geodesy/MeshTables.h"
#include "geodesy/TileMath.h"
#include "util/FileBytes.h"

namespace {

// Cell size in degrees: 7.5 minutes of longitude by 5 minutes of latitude, so eight by eight cells
// fill a first-level mesh of 1 degree by 40 minutes.
constexpr double kSecondWidth = 0.125, kSecondHeight = 5.0 / 60.0;

// Callers treat a zero code as "no mesh here" and mark nothing for it.
int SecondCodeAt(double lon, double lat) { return MeshCellOfLonLat(lon, lat).mesh; }

// Marks the cells the shore passes through, sampling each segment finer than a cell.
void MarkShoreCells(const OutlineTables& t, std::set<int>& cells) {
  // The points of every line lie end to end in one flat array, longitude before latitude in units
  // of 1e-7 degree; pos is the index where the current line starts.
  std::size_t pos = 0;
  for (std::size_t a = 0; a < t.counts.size(); ++a) {
    const std::size_t n = static_cast<std::size_t>(t.counts[a]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const double x0 = t.points[pos + 2 * i] / 1e7, y0 = t.points[pos + 2 * i + 1] / 1e7;
      const double x1 = t.points[pos + 2 * i + 2] / 1e7, y1 = t.points[pos + 2 * i + 3] / 1e7;
      // Steps are at most a quarter of a cell on either axis. A level segment 0.1 degree long
      // gives 0.1 / 0.03125 = 3.2, hence 4 steps of 0.025 degree. The leading 1 keeps the divisor
      // below above zero when both ends coincide.
      const int steps = 1 + static_cast<int>(std::max(std::fabs(x1 - x0) / (kSecondWidth / 4),
                                                      std::fabs(y1 - y0) / (kSecondHeight / 4)));
      for (int s = 0; s <= steps; ++s) {
        const double f = static_cast<double>(s) / steps;
        if (const int c = SecondCodeAt(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f)) cells.insert(c);
      }
    }
    pos += 2 * n;
  }
}

// Marks the cells whose centre lies on land: even-odd crossings of the shore segments along each row.
void MarkLandCells(const OutlineTables& t, std::set<int>& cells) {
  // Rows are counted in 5-minute steps from the equator, so 240 to 551 cover latitudes 20 to 46.
  // The half added below puts the scan line on the cell centres: row 428 is scanned at 35.7083
  // degrees.
  for (int row = 20 * 12; row < 46 * 12; ++row) {
    const double lat = (row + 0.5) * kSecondHeight;
    std::vector<double> xs;
    std::size_t pos = 0;
    for (std::size_t a = 0; a < t.counts.size(); ++a) {
      const std::size_t n = static_cast<std::size_t>(t.counts[a]);
      // Only lines of kind 1 count towards the parity. The others must still advance pos below, or
      // every later line would be read from the wrong place.
      if (t.kinds[a] == 1) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
          const double x0 = t.points[pos + 2 * i] / 1e7, y0 = t.points[pos + 2 * i + 1] / 1e7;
          const double x1 = t.points[pos + 2 * i + 2] / 1e7, y1 = t.points[pos + 2 * i + 3] / 1e7;
          // The half-open test counts a vertex lying exactly on the row once when the shore passes
          // through it, which keeps the parity right. It also rejects level segments, so the
          // division never meets y1 equal to y0.
          if ((y0 <= lat) != (y1 <= lat)) xs.push_back(x0 + (lat - y0) * (x1 - x0) / (y1 - y0));
        }
      }
      pos += 2 * n;
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entering and leaving land; a last one without a partner is
    // ignored.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Starts at the centre of the cell holding the western crossing, which may still lie in the
      // sea. A crossing at 139.70 gives 139.6875, rejected below, and then 139.8125 is the first
      // centre on land.
      for (double lon = std::floor(xs[k] / kSecondWidth) * kSecondWidth + kSecondWidth / 2; lon < xs[k + 1];
           lon += kSecondWidth) {
        if (lon > xs[k]) {
          if (const int c = SecondCodeAt(lon, lat)) cells.insert(c);
        }
      }
    }
  }
}

// Takes the south-west corner and the size of a Tokyo-datum cell in degrees. The corners go in as
// south-west, south-east, north-west, north-east, each filling two slots with latitude first; the
// converter takes longitude first and returns it in x.
MeshTableRecord MakeRecord(GSConv& conv, int code, double lat, double lon, double w, double h) {
  MeshTableRecord r;
  r.v[MESH_CODE] = code;
  const double corners[4][2] = {{lat, lon}, {lat, lon + w}, {lat + h, lon}, {lat + h, lon + w}};
  for (int k = 0; k < 4; ++k) {
    const GeoPoint p = conv.TokyoToJgd2011(corners[k][1], corners[k][0]);
    r.v[1 + 2 * k] = DegreesToPackedDms(p.y);
    r.v[2 + 2 * k] = DegreesToPackedDms(p.x);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_mesh_tables <data folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  // An empty argument stays empty, so the file names are then relative to the working directory
  // rather than to the root.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // Comes before any conversion; the outcome is not checked, because the grids are optional.
  GSConv::LoadGridsFromFolder(dir.c_str());
  std::string bytes;
  OutlineTables outline;
  if (ReadWholeFile((dir + kOutlineTableFileName).c_str(), bytes) != FR_SUCCESS ||
      ParseOutlineTables(bytes, outline) != FR_SUCCESS) {
    std::fprintf(stderr, "cannot read %s%s\n", dir.c_str(), kOutlineTableFileName);
    return 1;
  }
  // The set drops the many repeated hits on a cell and keeps the codes ascending, which is also
  // the order of the records written.
  std::set<int> second;
  MarkShoreCells(outline, second);
  MarkLandCells(outline, second);
  std::set<int> first, sheets;
  for (int c : second) {
    first.insert(c / 100);
    // Rounds the row digit and the column digit down to even, which names a sheet by the
    // south-west cell of its two-by-two block: 533957 becomes 533946. Dividing by 100 above leaves
    // the first-level code, 5339.
    sheets.insert(c - (c / 10 % 10) % 2 * 10 - c % 10 % 2);
  }
  GSConv conv;
  MeshTables tables;
  for (int c : first) {
    double lat = 0, lon = 0;
    if (FirstMeshToLatLon(c, lat, lon)) tables.first.push_back(MakeRecord(conv, c, lat, lon, 1.0, 40.0 / 60.0));
  }
  for (int c : sheets) {
    double lat = 0, lon = 0;
    // A sheet is two cells wide and two high, and its code is that of its south-west cell, so the
    // second-level lookup gives the sheet's corner as well.
    if (SecondMeshToLatLon(c, lat, lon)) tables.sheets50k.push_back(MakeRecord(conv, c, lat, lon, 0.25, 10.0 / 60.0));
  }
  for (int c : second) {
    double lat = 0, lon = 0;
    if (SecondMeshToLatLon(c, lat, lon)) tables.second.push_back(MakeRecord(conv, c, lat, lon, 0.125, 5.0 / 60.0));
  }
  const std::string out = FormatMeshTables(tables);
  FILE* fp = std::fopen((dir + kMeshTableFileName).c_str(), "wb");
  // Closing is checked too, since buffered bytes may reach the disk only then and a full disk
  // would show up no earlier.
  if (!fp || std::fwrite(out.data(), 1, out.size(), fp) != out.size() || std::fclose(fp) != 0) {
    std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), kMeshTableFileName);
    return 1;
  }
  std::printf("%zu first-level, %zu 1:50,000, %zu second-level meshes\n", tables.first.size(),
              tables.sheets50k.size(), tables.second.size());
  return 0;
}
