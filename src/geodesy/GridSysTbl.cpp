/*
 * Translates map sheet names into plane rectangles and their latitude and longitude corners. A
 * table of sheet origins is built once, on first use, and then only read. A name is split into a
 * two-digit zone and a five-character code; the code finds the south-west corner in the table, and
 * the projection turns the resulting rectangle into corners. A result of 0 means failure
 * throughout.
 */
#include "geodesy/GridSysTbl.h"

#include <cstring>
#include <string_view>

#include "geodesy/ProjGK.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

// Zone and sheet origin of a name, 0 when it names no sheet of a zone 1 to 19.
int SheetOfName(std::string_view name, SheetOrigin& origin) {
  const int zone = ParseIntField(name.data(), 2);
  char code[6];
  // Table keys are lower case, so capitals are folded before the lookup.
  for (int i = 0; i < 5; ++i) {
    char ch = name[2 + i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    code[i] = ch;
  }
  code[5] = '\0';
  const SheetOrigin* found = GetGridSysTbl().Find(code);
  if (!found) return 0;
  // Checked here so that a name with a foreign zone is refused quietly, not by the projection's warning.
  if (zone < 1 || zone > 19) return 0;
  origin = *found;
  return zone;
}

int CornersOf(int zone, const GeoRect& plane, GeoPoint corners[4], GeoRect* rect) {
  if (!PlaneRectToLatLonCorners(zone, plane, corners)) return 0;
  // The caller's rectangle is written only after the projection has succeeded.
  if (rect) *rect = plane;
  return zone;
}

}  // namespace

GridSysTbl::GridSysTbl() {
  char code[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 20; ++i) {
    for (int p = 0; p < 10; ++p) {
      for (int j = 0; j < 8; ++j) {
        for (int q = 0; q < 10; ++q) {
          for (int k = 1; k <= 4; ++k) {
            code[0] = static_cast<char>('a' + i);
            code[1] = static_cast<char>('a' + j);
            code[2] = static_cast<char>('0' + p);
            code[3] = static_cast<char>('0' + q);
            code[4] = static_cast<char>('0' + k);
            // South-west corner in metres. Code ke361 has i = 10, j = 4, p = 3, q = 6, k = 1,
            // giving x = 24000 and y = -10500. Sub-sheets 1 and 2 are the northern pair, 2 and 4
            // the eastern.
            const int x = -160000 + 40000 * j + 4000 * q + ((k == 2 || k == 4) ? 2000 : 0);
            const int y = 300000 - 30000 * i - 3000 * (p + 1) + ((k == 1 || k == 2) ? 1500 : 0);
            Insert(code, x, y);
          }
        }
      }
    }
  }
}

void GridSysTbl::Insert(const char* code, int x, int y) {
  if (!m_sheets.emplace(code, SheetOrigin{x, y}).second) ShowWarning("baseTbl dup code %s\n", code);
}

const SheetOrigin* GridSysTbl::Find(const char* code) const {
  if (!code) return nullptr;
  auto it = m_sheets.find(code);
  return it == m_sheets.end() ? nullptr : &it->second;
}

const GridSysTbl& GetGridSysTbl() {
  static const GridSysTbl table;
  return table;
}

int GetSheetCornersFromName(const char* fileName, GeoPoint corners[4], GeoRect* rect) {
  // Split as the path functions split, so that a path read from a Windows-made file ("\\") is recognised.
  const std::string name = GetFileBaseName(fileName);
  // Two zone digits and five code characters; SheetOfName indexes them without checking the
  // length.
  if (name.size() < 7) return 0;
  SheetOrigin o;
  const int zone = SheetOfName(name, o);
  if (zone == 0) return 0;
  return CornersOf(zone, GeoRect{double(o.x), double(o.y), double(o.x + 2000), double(o.y + 1500)}, corners,
                   rect);
}

int GetQuarterSheetCornersFromName(const char* fileName, GeoPoint corners[4], GeoRect* rect) {
  const std::string name = GetFileBaseName(fileName);
  if (name.size() < 8) return 0;
  SheetOrigin o;
  const int zone = SheetOfName(name, o);
  if (zone == 0) return 0;
  // Zero offsets are the south-west quarter, used for '3' and any unlisted character. Quarter 2 of
  // 09ke361 starts at x = 25000, y = -9750.
  int dx = 0, dy = 0;
  switch (name[7]) {
    case '1': dx = 0, dy = 750; break;
    case '2': dx = 1000, dy = 750; break;
    case '4': dx = 1000, dy = 0; break;
    default: break;
  }
  const double x = o.x + dx, y = o.y + dy;
  return CornersOf(zone, GeoRect{x, y, x + 1000, y + 750}, corners, rect);
}

int ParseZoneNumber(const char* text) {
  // Text after the first two digits is ignored, so "09ke" gives 9.
  if (!text || std::strlen(text) < 2) return 0;
  if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return 0;
  const int zone = (text[0] - '0') * 10 + (text[1] - '0');
  return zone >= 1 && zone <= 19 ? zone : 0;
}
