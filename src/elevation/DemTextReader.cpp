/*
 * Reads two kinds of fixed-width text elevation grid into a DemGrid of 16-bit heights.
 * ReadLaserText checks the file size against the form of the kind, takes the position from the
 * file name, loads the file whole and places each record by the row number it carries. ReadGsiText
 * takes size and position from the header through ReadGsiDemTextHeader, which leaves the file at
 * the first row record, and then reads the rows in order. Both touch the caller's grid only once
 * the reading has succeeded, so a return of 0 leaves it as it was.
 */
#include "elevation/DemTextReader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "elevation/GsiDem.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/MeshTables.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

struct TextGridCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TextGridFile = std::unique_ptr<std::FILE, TextGridCloser>;

struct LaserForm {
  int columns;
  int rows;
  bool quarter;
};

bool LaserFormOf(int kind, LaserForm& form) {
  switch (kind) {
    case 5: form = {400, 300, false}; return true;
    case 9: form = {1000, 750, false}; return true;
    case 10: form = {2000, 1500, true}; return true;
    default: return false;
  }
}

// The text of a header field without trailing blanks and full-width blanks.
std::string TrimmedField(const char* p, int n) {
  // end is one past the last character that is not blank, so inner blanks stay. Stepping over a
  // double-byte character whole keeps its second byte from being judged as a character of its own.
  std::size_t end = 0;
  for (int i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (vn::IsLeadByte(c) && i + 1 < n) {
      if (!(c == 0x81 && static_cast<unsigned char>(p[i + 1]) == 0x40)) end = static_cast<std::size_t>(i) + 2;
      i += 2;
    } else {
      if (c != ' ' && c != '\0') end = static_cast<std::size_t>(i) + 1;
      ++i;
    }
  }
  return std::string(p, end);
}

}  // namespace

int ReadLaserText(const std::string& path, int kind, DemGrid& grid) {
  LaserForm form{};
  if (!LaserFormOf(kind, form)) return 0;
  // A record is 10 leading characters, 5 per height and a two-byte line end: for kind 5, 5 * 400 +
  // 12 = 2012 bytes, and 300 of them make 603600.
  const std::int64_t record = 5 * form.columns + 12;
  const std::int64_t whole = record * form.rows;
  const std::int64_t size = GetFileSizeByName(path.c_str());
  // The last line end may be absent, which makes the file two bytes shorter.
  if (size != whole && size != whole - 2) {
    ShowWarning("%s\n\n %s ではありません。\n"_sj, path.c_str(), GsiDem::GetCaption(kind).c_str());
    return 0;
  }
  TextGridFile file(vn::OpenFile(path.c_str(), "rb"));
  if (!file) {
    ShowWarning("%s を開くことができません。"_sj, path.c_str());
    return 0;
  }
  GeoPoint corners[4];
  GeoRect plane{};
  const std::string fileName = GetFileNameExt(path.c_str());
  const int zone = form.quarter ? GetQuarterSheetCornersFromName(fileName.c_str(), corners, &plane)
                                : GetSheetCornersFromName(fileName.c_str(), corners, &plane);
  if (zone == 0) return 0;

  std::vector<char> bytes(static_cast<std::size_t>(size));
  if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    ShowWarning("%s\n\nの読み込みに失敗しました。"_sj, path.c_str());
    return 0;
  }
  grid = DemGrid{};
  grid.kind = kind;
  grid.path = path;
  grid.name = fileName;
  grid.zone = zone;
  grid.planeExtent = plane;
  grid.hasCorners = true;
  std::copy(corners, corners + 4, grid.corners.begin());
  double box[4];
  GetPointsExtent(corners, 4, box);
  grid.extent = MapRect{box[0], box[1], box[2], box[3]};
  grid.columns = form.columns;
  grid.rows = form.rows;
  grid.heights.assign(static_cast<std::size_t>(form.columns) * form.rows, static_cast<std::int16_t>(-9999));

  for (std::int64_t at = 0; at < size; at += record) {
    const char* rec = bytes.data() + at;
    // Without its line end the last record is two bytes short. Its last height still fits: with
    // 400 columns it takes bytes 2005 to 2009 of 2010.
    const int have = static_cast<int>(std::min<std::int64_t>(record, size - at));
    const int row = ParseIntField(rec + 6, std::min(4, have - 6));
    // A row number outside the sheet is passed over; rows that no record names keep the -9999
    // fill.
    if (row < 1 || row > form.rows) continue;
    std::int16_t* out = grid.heights.data() + static_cast<std::size_t>(row - 1) * form.columns;
    for (int j = 0; j < form.columns; ++j) {
      const int offset = 10 + 5 * j;
      if (offset >= have) break;
      const int v = ParseIntField(rec + offset, std::min(5, have - offset));
      // Tenths above 3276.7 m wrap, as every tenth-metre grid stores them.
      out[j] = v == -1111 ? static_cast<std::int16_t>(dem::kNoData)
                          : static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    }
  }
  return FR_SUCCESS;
}

int ReadGsiDemTextHeader(std::FILE* file, MapRect& extent, char* buffer) {
  if (!file || !buffer) return 0;
  if (std::fread(buffer, 1, kGsiTextHeaderSize, file) != static_cast<std::size_t>(kGsiTextHeaderSize)) return 0;
  // With a bare '\n' the 1011 bytes already hold the first byte of the first row, so the file goes
  // back to 1010.
  if (buffer[1009] == '\n') {
    if (std::fseek(file, 1010, SEEK_SET) != 0) return 0;
  } else if (!(buffer[1009] == '\r' && buffer[1010] == '\n')) {
    return 0;
  }
  const int code = ParseIntField(buffer, 6);
  if (code < 300000 || code > 699999) return 0;
  const int n = ParseIntField(buffer + 23, 3);
  const std::int32_t* mesh = nullptr;
  // Grids of 80 and 320 are looked up by the first four digits of the code, so 533946 gives 5339;
  // grids of 200 by the whole code.
  if (n == 80 || n == 320) {
    mesh = FindPrimaryMesh(code / 100);
  } else if (n == 200) {
    mesh = FindSecondaryMesh(code);
  }
  if (!mesh) return 0;
  const int lats[] = {MESH_SW_LAT, MESH_SE_LAT, MESH_NW_LAT, MESH_NE_LAT};
  const int lons[] = {MESH_SW_LON, MESH_SE_LON, MESH_NW_LON, MESH_NE_LON};
  FPOINT pts[4];
  for (int i = 0; i < 4; ++i) pts[i] = {PackedDmsToDegrees(mesh[lons[i]]), PackedDmsToDegrees(mesh[lats[i]])};
  double box[4];
  GetPointsExtent(pts, 4, box);
  extent = MapRect{box[0], box[1], box[2], box[3]};
  return extent.xmin != 0.0 ? n : 0;
}

int ReadGsiText(const std::string& path, int kind, DemGrid& grid) {
  TextGridFile file(vn::OpenFile(path.c_str(), "rb"));
  if (!file) {
    ShowWarning("%s を開くことができません。"_sj, path.c_str());
    return 0;
  }
  char header[kGsiTextHeaderSize];
  MapRect extent;
  const int n = ReadGsiDemTextHeader(file.get(), extent, header);
  if (n == 0) return 0;
  DemGrid g;
  g.kind = kind;
  g.path = path;
  g.name = GetFileNameExt(path.c_str()) + "（"_sj + TrimmedField(header + 58, 20) + "）"_sj;
  g.meshCode = ParseIntField(header, 6);
  g.extent = extent;
  g.columns = g.rows = n;
  constexpr std::int16_t kTextNoData = -999;
  g.heights.assign(static_cast<std::size_t>(n) * n, kTextNoData);
  // Nine leading characters, five per height and two at the end, the last of which must be '\n'.
  std::vector<char> rec(static_cast<std::size_t>(5 * n + 11));
  for (int i = 0; i < n; ++i) {
    // The header holds one flag per row from offset 225. A row without '1' has no record in the
    // file, so nothing may be read for it and it keeps -999.
    if (header[225 + i] != '1') continue;
    if (std::fread(rec.data(), 1, rec.size(), file.get()) != rec.size() || rec.back() != '\n') return 0;
    std::int16_t* out = g.heights.data() + static_cast<std::size_t>(i) * n;
    // Whole metres: the tenths column is left out, so "-9999" reads as -999.
    for (int j = 0; j < n; ++j) out[j] = static_cast<std::int16_t>(ParseIntField(rec.data() + 9 + 5 * j, 4));
  }
  grid = std::move(g);
  return FR_SUCCESS;
}
