/*
 * Shifts coordinates between datums by interpolating correction grids, and parses and holds those
 * grids. A load parses the text into a new grid and only then swaps it into one of two
 * process-wide slots guarded by a mutex. A converter copies both slot pointers when constructed,
 * so grids must be loaded before it is created, and it keeps them alive after an unload or reload.
 * Each conversion finds the point's cell, fetches its four corner nodes through a one-cell cache
 * and adds the weighted shift. Converting changes those caches without a lock, so one converter
 * must not be shared between threads.
 */
#include "geodesy/GSConv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>

#include "platform/files/FileSys.h"
#include "util/FileBytes.h"

namespace {

// Header lines allowed before the first data line.
constexpr int kMaxHeaderLines = 64;

std::mutex& GridMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const GSGrid>& MainGridSlot() {
  static std::shared_ptr<const GSGrid> grid;
  return grid;
}
std::shared_ptr<const GSGrid>& RegionalGridSlot() {
  static std::shared_ptr<const GSGrid> grid;
  return grid;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into at most `max` blank-separated tokens.
int Tokens(std::string_view line, std::string_view* out, int max) {
  int n = 0;
  std::size_t i = 0;
  while (i < line.size() && n < max) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    out[n++] = line.substr(i, j - i);
    i = j;
  }
  return n;
}

bool ParseDouble(std::string_view s, double& v) {
  // from_chars ignores the locale, so the decimal separator is always a point. The whole token
  // must be consumed; a leading plus sign is refused.
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// A third-level mesh code: eight digits with the two second-level digits 0 to 7.
bool ParseMeshCode3(std::string_view s, int& code) {
  if (s.size() != 8) return false;
  code = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    code = code * 10 + (c - '0');
  }
  return s[4] <= '7' && s[5] <= '7';
}

int MeshSouth(int mesh) {
  // The last two digits of a second-level code are its row and column, 0 to 7. Stepping south from
  // row 0 enters row 7 of the first-level mesh below: 533946 gives 533936, but 533906 gives
  // 523976.
  const int t = mesh / 10 % 10;
  return t > 0 ? mesh - 10 : mesh - 10000 + 70;
}

int MeshWest(int mesh) {
  // The same step for columns: 533946 gives 533945, but 533940 gives 533847.
  const int u = mesh % 10;
  return u > 0 ? mesh - 1 : mesh - 100 + 7;
}

struct Entry {
  int code;
  float dLat;
  float dLon;
};

FileResult LoadInto(std::string_view text, std::shared_ptr<const GSGrid>& slot) {
  auto grid = std::make_shared<GSGrid>();
  const FileResult r = GSConv::ParseGridText(text, *grid);
  if (r != FR_SUCCESS) return r;
  // Parsing is finished by now, so the lock covers just the swap and a failed parse leaves the old
  // grid in place.
  std::lock_guard<std::mutex> lock(GridMutex());
  slot = std::move(grid);
  return FR_SUCCESS;
}

FileResult LoadFileInto(const char* path, std::shared_ptr<const GSGrid>& slot) {
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  return LoadInto(bytes, slot);
}

}  // namespace

MeshCell MeshCellOfLonLat(double lon, double lat) {
  MeshCell cell;
  // Mesh codes number latitudes 0 to 66 2/3 and longitudes 100 to 200 degrees; elsewhere the arithmetic
  // below would give the code of a real mesh for a point far from it, so such points have no cell.
  if (!(lon >= 100.0 && lon < 200.0 && lat >= 0.0 && lat < 200.0 / 3.0)) return cell;
  // Cell edges fall on whole arc seconds (45 by 30), so truncating does not blur the cell choice;
  // the fractions below use the unrounded degrees. Longitude 139.78125, latitude 35.6875 gives L =
  // 503212 and B = 128475, hence mesh 533946, row 2, column 2, fx = fy = 0.5.
  const int L = static_cast<int>(lon * 3600.0);
  const int B = static_cast<int>(lat * 3600.0);
  const int lonDeg = static_cast<int>(lon);
  const int u = (L % 3600) / 450;
  const int c = (L % 450) / 45;
  const int t = (B % 2400) / 300;
  const int r = (B % 300) / 30;
  cell.mesh = (B / 2400) * 10000 + (lonDeg - 100) * 100 + t * 10 + u;
  cell.row = r;
  cell.col = c;
  cell.fx = (lon - (lonDeg + u * 0.125 + c * 0.0125)) / 0.0125;
  cell.fy = (lat - ((B / 2400) * 0.666666666666667 + t * 0.0833333333333333 + r * 0.008333333333333333)) /
            0.00833333333333333;
  return cell;
}

GSConv::GSConv() {
  std::lock_guard<std::mutex> lock(GridMutex());
  m_main = MainGridSlot();
  m_regional = RegionalGridSlot();
}

GSConv::~GSConv() = default;

const GSConv::CellCache& GSConv::LookupCell(const GSGrid* grid, CellCache& cache, const MeshCell& cell) {
  // A cell outside its mesh has no nodes of that mesh: it is a missing cell.
  if (cell.row < 0 || cell.row > 9 || cell.col < 0 || cell.col > 9) {
    cache.key = 0;
    cache.valid = false;
    return cache;
  }
  // Equals the eight-digit third-level code: row 2, column 2 of mesh 533946 gives 53394622.
  const int key = cell.col + 10 * cell.row + 100 * cell.mesh;
  // A remembered miss is returned too, so repeated points in a cell without data do not search the
  // grid again.
  if (key == cache.key) return cache;
  cache.key = key;
  cache.valid = false;
  if (!grid) return cache;
  ++cache.reads;
  auto it = grid->index.find(cell.mesh);
  if (it == grid->index.end()) return cache;
  // The index holds node numbers, and each node takes two floats.
  const float* base = grid->nodes.data() + static_cast<std::size_t>(it->second) * 2;
  const int r = cell.row, c = cell.col;
  // Rows are 11 nodes wide, so +1 steps east and +11 steps north. Row or column 9 therefore reads
  // node 10, the edge shared with the neighbouring mesh.
  const float* sw = base + 2 * (r * 11 + c);
  const float* se = base + 2 * (r * 11 + c + 1);
  const float* nw = base + 2 * ((r + 1) * 11 + c);
  const float* ne = base + 2 * ((r + 1) * 11 + c + 1);
  // One missing corner rejects the whole cell, since its marker value would swamp the
  // interpolation. Testing the longitude half is enough because missing nodes hold the marker in
  // both halves.
  for (const float* corner : {sw, se, nw, ne})
    if (corner[1] < -999990.0f) return cache;
  cache.sw[0] = sw[0], cache.sw[1] = sw[1];
  cache.se[0] = se[0], cache.se[1] = se[1];
  cache.nw[0] = nw[0], cache.nw[1] = nw[1];
  cache.ne[0] = ne[0], cache.ne[1] = ne[1];
  cache.valid = true;
  return cache;
}

void GSConv::ApplyCell(const CellCache& cell, const MeshCell& where, double& lon, double& lat) {
  const double fx = where.fx, fy = where.fy;
  double v[2];
  // Bilinear weights that add up to 1; k = 0 is the latitude shift, k = 1 the longitude shift. In
  // the middle of a cell each corner counts a quarter, so latitude shifts of 12.0, 12.0, 12.4 and
  // 12.4 seconds add 12.2 / 3600 degrees.
  for (int k = 0; k < 2; ++k)
    v[k] = cell.sw[k] * (1.0 - fx) * (1.0 - fy) + cell.nw[k] * (1.0 - fx) * fy + cell.se[k] * fx * (1.0 - fy) +
           cell.ne[k] * fx * fy;
  lat += v[0] / 3600.0;
  lon += v[1] / 3600.0;
}

GeoPoint GSConv::TokyoToJgd2011(double lon, double lat) {
  const MeshCell first = MeshCellOfLonLat(lon, lat);
  const CellCache& mainCell = LookupCell(m_main.get(), m_mainCache, first);
  if (mainCell.valid) {
    ApplyCell(mainCell, first, lon, lat);
  } else {
    const GeoPoint shifted = ThreeParameterShift(lon, lat);
    lon = shifted.x;
    lat = shifted.y;
  }
  // The cell is looked up afresh because the regional grid is indexed by the already shifted
  // position, which may lie in another cell.
  const MeshCell second = MeshCellOfLonLat(lon, lat);
  const CellCache& regionalCell = LookupCell(m_regional.get(), m_regionalCache, second);
  if (regionalCell.valid) ApplyCell(regionalCell, second, lon, lat);
  return GeoPoint{lon, lat};
}

void GSConv::ConvertPoint(GeoPoint& point) { point = TokyoToJgd2011(point.x, point.y); }

void GSConv::ConvertRect(GeoRect& rect) {
  const GeoPoint lo = TokyoToJgd2011(rect.xmin, rect.ymin);
  rect.xmin = lo.x;
  rect.ymin = lo.y;
  const GeoPoint hi = TokyoToJgd2011(rect.xmax, rect.ymax);
  rect.xmax = hi.x;
  rect.ymax = hi.y;
}

GeoPoint GSConv::ThreeParameterShift(double lon, double lat) {
  // Takes the point at height 0 on the Bessel ellipsoid to geocentric X, Y, Z, adds the three
  // offsets in metres and converts back on the GRS80 ellipsoid. The resulting height is dropped.
  const double phi = lat * 0.0174532925199433;
  const double lam = lon * 0.0174532925199433;
  const double a = 6377397.155;
  const double e2 = 0.006674372227347433;
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double N = a / std::sqrt(1.0 - e2 * sp * sp);
  const double X = N * cp * std::cos(lam) - 146.414;
  const double Y = N * cp * std::sin(lam) + 507.337;
  const double Z = N * 0.9933256277726525 * sp + 680.507;
  const double C = 42697.67291612436;
  const double Bv = 0.9966471893188177;
  const double p = std::sqrt(X * X + Y * Y);
  // On the earth's axis longitude is undefined and Z / p below would divide by zero, so the point
  // is returned unshifted.
  if (std::fabs(p) < 1e-12) return GeoPoint{lon, lat};
  const double lam2 = std::fabs(X) < 1e-12 ? std::numbers::pi / 2.0 : std::atan2(Y, X);
  const double r = std::sqrt(Z * Z + p * p);
  // Bowring's closed formula: theta approximates the reduced latitude, which makes one pass enough
  // without iteration. C is the squared eccentricity times the semi-major axis, Bv the axis ratio.
  const double theta = std::atan2((Z / p) * (C / r + Bv), 1.0);
  const double st = std::sin(theta), ct = std::cos(theta);
  const double phi2 = std::atan2(C * st * st * st + Bv * Z, Bv * (p - C * ct * ct * ct));
  return GeoPoint{lam2 * 57.2957795130823, phi2 * 57.2957795130823};
}

FileResult GSConv::ParseGridText(std::string_view text, GSGrid& grid) {
  // 0x1A is the old DOS end-of-file mark; whatever follows it is ignored.
  const std::size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);

  // Lines are collected first and nodes filled afterwards, because an edge value can be copied
  // into a neighbour only once all meshes in the file are known.
  std::vector<Entry> entries;
  std::vector<int> meshCodes;
  std::unordered_map<int, int> meshPos;  // mesh code -> position in meshCodes
  int headerLines = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;

    std::string_view tok[4];
    const int n = Tokens(line, tok, 4);
    if (n == 0) continue;
    int code = 0;
    double dLat = 0.0, dLon = 0.0;
    const bool isData = n >= 3 && ParseMeshCode3(tok[0], code) && ParseDouble(tok[1], dLat) &&
                        ParseDouble(tok[2], dLon);
    if (!isData) {
      // Unparsable lines count as header only before the first data line; after it they mean
      // damage. Blank lines are skipped anywhere.
      if (!entries.empty()) return FR_DAMAGED;
      if (++headerLines > kMaxHeaderLines) return FR_UNSUPPORTED_FORMAT;
      continue;
    }
    const int mesh = code / 100;
    if (meshPos.emplace(mesh, static_cast<int>(meshCodes.size())).second) meshCodes.push_back(mesh);
    entries.push_back(Entry{code, static_cast<float>(dLat), static_cast<float>(dLon)});
  }
  if (entries.empty()) return FR_NO_DATA;

  std::vector<float> nodes(meshCodes.size() * 242, kGridMissing);
  // A file value sits at the south-west corner of its third-level cell; on a mesh's south or west edge
  // that corner is also a node on the north or east edge of the neighbouring meshes.
  auto put = [&](int mesh, int r, int c, const Entry& e) {
    auto it = meshPos.find(mesh);
    if (it == meshPos.end()) return;
    float* node = nodes.data() + (static_cast<std::size_t>(it->second) * 121 + r * 11 + c) * 2;
    if (node[1] >= -999990.0f) return;  // the first line for a node wins
    node[0] = e.dLat;
    node[1] = e.dLon;
  };
  for (const Entry& e : entries) {
    const int mesh = e.code / 100;
    const int r = e.code / 10 % 10, c = e.code % 10;
    put(mesh, r, c, e);
    // Code 53394600 fills node (0, 0) of mesh 533946, and also (10, 0) of 533936, (0, 10) of
    // 533945 and (10, 10) of 533935. Without these copies, cells in row or column 9 would lack
    // corners.
    if (r == 0) put(MeshSouth(mesh), 10, c, e);
    if (c == 0) put(MeshWest(mesh), r, 10, e);
    if (r == 0 && c == 0) put(MeshWest(MeshSouth(mesh)), 10, 10, e);
  }

  grid.index.clear();
  for (std::size_t i = 0; i < meshCodes.size(); ++i) grid.index.emplace(meshCodes[i], static_cast<int>(i) * 121);
  grid.meshCodes = std::move(meshCodes);
  grid.nodes = std::move(nodes);
  return FR_SUCCESS;
}

FileResult GSConv::LoadMainGrid(const char* path) { return LoadFileInto(path, MainGridSlot()); }
FileResult GSConv::LoadRegionalGrid(const char* path) { return LoadFileInto(path, RegionalGridSlot()); }
FileResult GSConv::LoadMainGridFromText(std::string_view text) { return LoadInto(text, MainGridSlot()); }
FileResult GSConv::LoadRegionalGridFromText(std::string_view text) { return LoadInto(text, RegionalGridSlot()); }

void GSConv::LoadGridsFromFolder(const char* folder) {
  std::string dir = folder ? folder : "";
  // A CP932 second byte is never 0x2F, so looking at the last byte alone is reliable. An empty
  // folder gets no slash, which keeps the names relative.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const struct {
    const char* name;
    FileResult (*load)(const char*);
  } files[] = {{kMainGridFileName, &GSConv::LoadMainGrid}, {kRegionalGridFileName, &GSConv::LoadRegionalGrid}};
  for (const auto& f : files) {
    const std::string path = vn::FindFileNoCase((dir + f.name).c_str());
    // An absent file is skipped silently, and a failure in one file does not stop the other from
    // loading.
    if (path.empty()) continue;
    const FileResult r = f.load(path.c_str());
    if (r != FR_SUCCESS) ShowFileError(r, path.c_str());
  }
}

void GSConv::UnloadGrids() {
  std::lock_guard<std::mutex> lock(GridMutex());
  MainGridSlot().reset();
  RegionalGridSlot().reset();
}

bool GSConv::HasMainGrid() {
  std::lock_guard<std::mutex> lock(GridMutex());
  return MainGridSlot() != nullptr;
}

bool GSConv::HasRegionalGrid() {
  std::lock_guard<std::mutex> lock(GridMutex());
  return RegionalGridSlot() != nullptr;
}
