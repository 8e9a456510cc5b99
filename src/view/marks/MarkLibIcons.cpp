// The library's own pictures: the 17 x 17 icon of every code and the outlines of the drawn map symbols.
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/draw/Dc.h"
#include "view/marks/MarkLib.h"
#include "view/marks/MarkLibData.h"
#include "view/marks/Marks.h"

namespace {

constexpr double kIconPi = 3.14159265358979323846;
// Ends each polyline of an outline.
constexpr FPOINT kOutlineEnd{100.0, 0.0};

// 3 x 5 pixel digits, one row of three bits per entry, the top row first.
constexpr unsigned char kIconDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The digits of a number (at most 3), centred on x, top at y.
void DrawIconNumber(CBitmap& icon, const std::string& digits, int cx, int top, COLORREF colour) {
  const int width = static_cast<int>(digits.size()) * 4 - 1;
  int x = cx - width / 2;
  for (char d : digits) {
    const unsigned char* rows = kIconDigits[d - '0'];
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (rows[row] & (4 >> col)) icon.SetPixel(x + col, top + row, colour);
      }
    }
    x += 4;
  }
}

// Stroke digits of the drawn map symbols in symbol units: a 0.5 x 1.0 cell with its top-left corner at
// (x, y), laid out with y pointing down and stored, as every outline, with v pointing up.
void AppendOutlineDigit(std::vector<FPOINT>& out, int digit, double x, double y) {
  const double w = 0.5, h = 1.0;
  const FPOINT a{x, y}, b{x + w, y}, c{x + w, y + h / 2}, d{x + w, y + h}, e{x, y + h}, f{x, y + h / 2};
  std::vector<std::vector<FPOINT>> strokes;
  switch (digit) {
    case 0: strokes = {{a, b, d, e, a}}; break;
    case 1: strokes = {{b, d}}; break;
    case 2: strokes = {{a, b, c, f, e, d}}; break;
    case 3: strokes = {{a, b, d, e}, {f, c}}; break;
    case 4: strokes = {{a, f, c}, {b, d}}; break;
    case 5: strokes = {{b, a, f, c, d, e}}; break;
    case 6: strokes = {{b, a, e, d, c, f}}; break;
    case 7: strokes = {{a, b, d}}; break;
    case 8: strokes = {{a, b, d, e, a}, {f, c}}; break;
    default: strokes = {{c, f, a, b, d, e}}; break;
  }
  for (const auto& s : strokes) {
    for (const FPOINT& p : s) out.push_back(FPOINT{p.x, -p.y});
    out.push_back(kOutlineEnd);
  }
}

void AppendOutlineCircle(std::vector<FPOINT>& out, double r) {
  for (int i = 0; i <= 120; ++i) {
    const double a = 2.0 * kIconPi * (i % 120) / 120.0;
    out.push_back(FPOINT{r * std::cos(a), r * std::sin(a)});
  }
  out.push_back(kOutlineEnd);
}

// Codes 10001-10099 with an outline of their own.
bool HasOwnOutline(int code) {
  return code == 10001 || (code >= 10005 && code <= 10022) || (code >= 10030 && code <= 10042) ||
         (code >= 10045 && code <= 10047) || (code >= 10051 && code <= 10055);
}

const std::vector<FPOINT>* FindVectorOutline(int code) {
  static std::map<int, std::vector<FPOINT>> outlines = [] {
    std::map<int, std::vector<FPOINT>> m;
    for (int code = 10001; code <= 10099; ++code) {
      if (!HasOwnOutline(code)) continue;
      std::vector<FPOINT>& out = m[code];
      // A ring; every symbol but the first carries its number inside.
      AppendOutlineCircle(out, 1.25);
      if (code == 10001) continue;
      const int n = code % 100;
      AppendOutlineDigit(out, n / 10, -0.6, -0.5);
      AppendOutlineDigit(out, n % 10, 0.1, -0.5);
    }
    AppendOutlineCircle(m[0], 0.75);
    return m;
  }();
  if (code >= 10101 && code <= 10499) return &outlines[0];
  auto it = outlines.find(code);
  return it == outlines.end() ? nullptr : &it->second;
}

}  // namespace

bool IsVectorMark(int code) { return code >= 10001 && code <= 10499; }

COLORREF VectorMarkDefaultColor(int code) {
  if (code >= 10400 && code <= 10499) return RGB(24, 152, 234);
  if (code >= 10300 && code <= 10399) return RGB(45, 160, 60);
  if (code >= 10200 && code <= 10299) return RGB(180, 124, 68);
  if (code >= 10100 && code <= 10199) return RGB(242, 70, 34);
  if (code >= 10050 && code <= 10099) return RGB(82, 150, 68);
  if (code >= 10000 && code < 10050) return RGB(242, 70, 34);
  return 0;
}

const FPOINT* GetVectorMarkOutline(int code, int* count) {
  const std::vector<FPOINT>* outline = FindVectorOutline(code);
  if (count) *count = outline ? static_cast<int>(outline->size()) : 0;
  return outline ? outline->data() : nullptr;
}

unsigned MarkTemplateColour(int code) {
  if ((code >= 1 && code <= 3) || (code >= 6 && code <= 8) || (code >= 30 && code <= 32) ||
      (code >= 35 && code <= 37)) {
    return 0x808080;
  }
  if (IsVectorMark(code)) return VectorMarkDefaultColor(code);
  return 0x000000;
}

CBitmap MarkLib::MakeIcon(int code, int category, double ratio) {
  CBitmap icon;
  icon.CreateColor(kIconSize, kIconSize, ratio);
  const int c = kIconSize / 2;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&icon);
  // Plain pixels only: the template colour is replaced and the mask colour left out exactly.
  if (QPainter* painter = dc.Painter()) painter->setRenderHint(QPainter::TextAntialiasing, false);
  dc.FillSolidRect(RECT{0, 0, kIconSize, kIconSize}, kMaskColour);
  const COLORREF ink = MarkTemplateColour(code);
  bool badge = false;
  if (category == MARK_TABLE_STYLE) {
    CPen pen(PS_SOLID, 1, ink);
    CPen* oldPen = dc.SelectObject(&pen);
    void* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    DrawPointSymbolPrint(&dc, c, c, code, ink, 109);
    dc.SelectObject(static_cast<CBrush*>(oldBrush));
    dc.SelectObject(oldPen);
  } else if (IsVectorMark(code)) {
    CBrush fill(HasOwnOutline(code) ? 0xFFFFFF : ink);
    CPen pen(PS_SOLID, 1, ink);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Ellipse(c - 8, c - 8, c + 9, c + 9);
    if (HasOwnOutline(code)) {
      int n = 0;
      const FPOINT* outline = GetVectorMarkOutline(code, &n);
      std::vector<POINT> run;
      const double scale = 6.4;  // the ring of radius 1.25 fills the icon
      for (int i = 0; i < n; ++i) {
        if (outline[i] == kOutlineEnd) {
          if (run.size() >= 2) dc.Polyline(run.data(), static_cast<int>(run.size()));
          run.clear();
          continue;
        }
        run.push_back(POINT{c + static_cast<int>(std::lround(outline[i].x * scale)),
                            c - static_cast<int>(std::lround(outline[i].y * scale))});
      }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (!HasOwnOutline(code)) {
      dc.SelectObject(static_cast<CBitmap*>(nullptr));
      DrawIconNumber(icon, std::to_string(code % 100), c, c - 2, 0xFFFFFF);
      return icon;
    }
  } else if (!DrawShapeMark(&dc, c, c, ink, code)) {
    badge = true;
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  if (badge) {
    // Every other code: a badge with the last three digits of its code, hollow for the special sets.
    const bool special = category == MARK_TABLE_SECOND || category == MARK_TABLE_THIRD;
    for (int y = 3; y < 14; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        const bool corner = (y == 3 || y == 13) && (x == 0 || x == kIconSize - 1);
        if (corner) continue;
        const bool border = y == 3 || y == 13 || x == 0 || x == kIconSize - 1;
        icon.SetPixel(x, y, special && !border ? 0xFFFFFF : ink);
      }
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", ((code % 1000) + 1000) % 1000);
    DrawIconNumber(icon, digits, c, 6, special ? ink : 0xFFFFFF);
  }
  return icon;
}
