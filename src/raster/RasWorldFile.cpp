// World files and the ".imw" corner file.
#include "raster/RasWorldFile.h"

#include <cstdlib>
#include <cstring>

#include "geodesy/WebMercator.h"
#include "layer/PuxUndo.h"
#include "picture/TiffHeader.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "raster/Ras.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"
#include "util/text/DateTimeText.h"
#include "util/text/TFile.h"

namespace {

constexpr std::size_t kWorldLineBytes = 1001;

// Writes out only on a match, so FindWorldFile can try one candidate after another with the same
// string.
bool FindSibling(const std::string& path, std::string& out) {
  std::string found = vn::FindFileNoCase(path.c_str());
  if (found.empty()) return false;
  out = found;
  return true;
}

// A line without its line end.
std::size_t WorldLineLength(const char* line) {
  // Drops line ends of either style, so "\r\n" has length 0 and counts as a blank line.
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  return n;
}

}  // namespace

bool FindWorldFile(const char* imagePath, std::string& worldPath) {
  const std::string path = imagePath ? imagePath : "";
  const std::string ext = GetFileExt(path.c_str());
  // The extension keeps its dot, so "a.jpeg" splits into "a" and ".jpeg". The candidates are then
  // a.jgw, a.jgwx, a.jpegw and a.jpw, and the first one found wins.
  const std::string stem = path.substr(0, path.size() - ext.size());
  // A dot and at least one character are needed, as front() and back() are undefined on an empty
  // string.
  if (ext.size() >= 2) {
    const std::string letters = ext.substr(1);
    const std::string short3 = stem + "." + letters.front() + letters.back() + "w";
    if (FindSibling(short3, worldPath)) return true;
    if (FindSibling(short3 + "x", worldPath)) return true;
  }
  if (FindSibling(path + "w", worldPath)) return true;
  if (ext.size() >= 2 && (ext[1] == 'j' || ext[1] == 'J') && FindSibling(stem + ".jpw", worldPath)) return true;
  return false;
}

void WorldFileCorners(const double (&v)[6], int width, int height, MapPoint (&corners)[4]) {
  // The file order is A, D, B, E, C, F, so the indexes do not follow the letters. With A = 2, E =
  // -2, D = B = 0, C = 101, F = 199 and a grid of 10 x 5, the upper-left corner is (100, 200) and
  // the lower-right (120, 190).
  const double a = v[0], d = v[1], b = v[2], e = v[3], c = v[4], f = v[5];
  const double w = width;
  const double h = height;
  // C and F name the centre of the upper-left pixel: its outer corner is half a pixel back along both
  // pixel axes, rotation terms included.
  const double ox = c - a / 2 - b / 2;
  const double oy = f - d / 2 - e / 2;
  corners[1] = MapPoint{ox, oy};
  corners[2] = MapPoint{ox + w * a, oy + w * d};
  corners[0] = MapPoint{ox + h * b, oy + h * e};
  corners[3] = MapPoint{ox + w * a + h * b, oy + w * d + h * e};
}

std::string FormatCornerFileLine(const MapPoint (&corners)[4]) {
  std::string line;
  for (int i = 0; i < 4; ++i) {
    if (i) line += ',';
    // Latitude goes first in the file, while MapPoint holds longitude in x, so y is written before
    // x. ParseCornerFileLine must keep the same order.
    line += FormatDmsPacked(corners[i].y, 3);
    line += ',';
    line += FormatDmsPacked(corners[i].x, 3);
  }
  return line;
}

bool ParseCornerFileLine(char* line, MapPoint (&corners)[4]) {
  char* fields[40];
  CsvCursor cursor;
  // The field count is checked before any corner is assigned, so a refused line leaves corners as
  // they were.
  if (SplitCsvLine(cursor, line, 40, fields) != 8) return false;
  for (int i = 0; i < 4; ++i) {
    corners[i].y = ParsePackedDms(fields[i * 2]);
    corners[i].x = ParsePackedDms(fields[i * 2 + 1]);
  }
  return true;
}

FileResult Ras::ReadWorldFile(const char* imagePath, int width, int height) {
  std::string worldPath;
  if (!FindWorldFile(imagePath, worldPath)) return FR_CANNOT_OPEN;
  TFile file;
  const FileResult r = file.Open(worldPath.c_str());
  if (r != FR_SUCCESS) return r;
  double values[6] = {};
  int n = 0;
  char line[kWorldLineBytes];
  // The count is tested before the read, so nothing after the sixth value is consumed. Blank lines
  // take no slot, but a line without a number counts as 0 because strtod returns that.
  while (n < 6 && file.ReadLine(line, sizeof line)) {
    if (WorldLineLength(line) == 0) continue;
    values[n++] = std::strtod(line, nullptr);
  }
  if (n < 6) return FR_NONE;
  MapPoint corners[4];
  // A width or height of zero or less is replaced by that of the loaded bitmap, so such a caller
  // must have read the image first.
  WorldFileCorners(values, width > 0 ? width : m_dib.Width(), height > 0 ? height : m_dib.Height(), corners);
  SetCorners(corners);
  return FR_SUCCESS;
}

FileResult Ras::ReadCornerFile(const char* path) {
  // A null path selects the layer's own corner file.
  const std::string target = path ? path : m_cornerFilePath;
  TFile file;
  const FileResult r = file.Open(target.c_str());
  if (r != FR_SUCCESS) return r;
  char line[kWorldLineBytes];
  while (file.ReadLine(line, sizeof line)) {
    // Skips the heading that WriteCornerFile puts above the data line.
    if (line[0] == '#' || WorldLineLength(line) == 0) continue;
    MapPoint corners[4];
    // A line without eight fields is passed over, and the first one that parses decides the
    // corners.
    if (!ParseCornerFileLine(line, corners)) continue;
    SetCorners(corners);
    return FR_SUCCESS;
  }
  return FR_UNSUPPORTED_FORMAT;
}

FileResult Ras::ReadGeoTiffCorners(const char* path) {
  GeoTiffInfo info;
  const FileResult r = ReadGeoTiffInfo(info, path);
  if (r != FR_SUCCESS) return r;
  MapPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = MapPoint{info.corners[i].x, info.corners[i].y};
  SetCorners(corners);
  return FR_SUCCESS;
}

FileResult Ras::WriteCornerFile(const char* path) const {
  MapPoint corners[4];
  // Works on a copy, since the conversion below overwrites the points and the layer must keep its
  // Mercator corners.
  for (int i = 0; i < 4; ++i) corners[i] = m_corners[i];
  if (GetCoordSystem() == COORD_MERCATOR) {
    for (MapPoint& p : corners) {
      double lon = 0.0;
      double lat = 0.0;
      MercatorXYToLonLat(p.x, p.y, lon, lat);
      p = MapPoint{lon, lat};
    }
  }
  vn::AtomicFileWriter writer(path);
  FILE* f = writer.File();
  if (!f) return FR_CANNOT_OPEN;
  std::fputs("#世界測地系 左下緯度,左下経度,左上緯度,左上経度,右上緯度,右上経度,右下緯度,右下経度"_sj, f);
  std::fputs("\r\n", f);
  std::fputs(FormatCornerFileLine(corners).c_str(), f);
  std::fputs("\r\n", f);
  // The result depends on Commit, so a caller must not treat the corners as saved before it has
  // succeeded.
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

FileResult Ras::SaveCornerFileAsking() {
  std::string path = m_cornerFilePath;
  if (path.empty() && !GetPathName().empty()) path = ChangeFileExt(GetPathName().c_str(), ".imw");
  if (path.empty()) return FR_CANNOT_OPEN;
  if (vn::PathExists(path.c_str())) {
    const int answer = vn::AfxMessageBox(
        FormatMessageText("%s\n設定ファイルは既に存在します。\n上書きしますか？"_sj, path.c_str()),
        vn::MB_YESNO | vn::MB_ICONWARNING);
    // A refusal returns before the file, the modified count or the logs are touched.
    if (answer != vn::IDYES) return FR_CANCELLED;
  }
  const FileResult r = WriteCornerFile(path.c_str());
  if (r != FR_SUCCESS) return r;
  // Done only after a successful write. The saved corners become the new unmodified state, and
  // clearing both logs means that steps made before saving can no longer be undone or redone.
  SetModifiedCount(0);
  if (PuxUndo* undo = GetUndoLog()) undo->Clear();
  if (PuxUndo* redo = GetRedoLog()) redo->Clear();
  return FR_SUCCESS;
}
