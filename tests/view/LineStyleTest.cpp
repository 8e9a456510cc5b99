// Line widths, styles, pens and fonts for the screen and for print; the print marks and the fill tiles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/marks/Marks.h"
#include "view/VcCoord.h"

namespace {

// Gives coordinates in print mode, where widths, dashes and font heights scale with the dpi; a
// default VcCoord stands for the screen.
VcCoord Printing(int dpi) {
  VcCoord c;
  c.SetPrinting(2, dpi);
  return c;
}

}  // namespace

TEST(LineStyle, WidthsScaleByTableOrByDpiOver109) {
  struct Case {
    int width, dpi, out;
  };
  // Each result is width * dpi / 109 with the fraction dropped: 3 * 96 / 109 = 2.64 gives 2, and 7
  // * 600 / 109 = 38.5 gives 38. A width of 1 at 96 dpi falls to 0, so callers can meet a zero
  // width.
  const Case cases[] = {
      {3, 600, 16}, {3, 599, 16}, {3, 96, 2},   {7, 600, 38},  {1, 300, 2},   {6, 300, 16},  {4, 360, 13},
      {5, 720, 33}, {6, 1200, 66}, {1, 1200, 11}, {0, 600, 0}, {18, 600, 99}, {2, 96, 1},   {1, 96, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(ScaleLineWidthForDpi(k.width, k.dpi), k.out) << k.width << "@" << k.dpi;
  EXPECT_EQ(Printing(96).DeviceLineWidth(3), 2);
  EXPECT_EQ(VcCoord().DeviceLineWidth(3), 3) << "the screen keeps screen pixels";
  RECT r{10, 10, 20, 20};
  // The margin is scaled before it is applied: 3 becomes 16 at 600 dpi, so 10 - 16 = -6 and 20 +
  // 16 = 36. On the screen the rectangle is left as it was.
  Printing(600).InflateRectForPrint(3, r);
  EXPECT_EQ(r, (RECT{-6, -6, 36, 36}));
  RECT s{10, 10, 20, 20};
  VcCoord().InflateRectForPrint(3, s);
  EXPECT_EQ(s, (RECT{10, 10, 20, 20}));
}

TEST(LineStyle, CodesDecodeToKindStyleAndWidth) {
  struct Case {
    int code, kind, style, width;
  };
  // From 11 to 89 the units digit is the width, with 0 read as 1, and from 60 the tens digit is
  // the style: 73 is style 7, width 3. Codes above 1000 lose 1000 first, so 1034 decodes as 34.
  const Case cases[] = {
      {-1, PEN_KIND_NONE, PS_SOLID, 1},
      {0, PEN_KIND_COSMETIC, PS_SOLID, 1},
      {4, PEN_KIND_COSMETIC, PS_SOLID, 4},
      {7, PEN_KIND_COSMETIC, PS_DOT, 1},
      {8, PEN_KIND_COSMETIC, PS_DASH, 1},
      {9, PEN_KIND_COSMETIC, PS_DASHDOT, 1},
      {10, PEN_KIND_COSMETIC, PS_DASHDOTDOT, 1},
      {11, PEN_KIND_GEOMETRIC, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH, 1},
      {20, PEN_KIND_GEOMETRIC, PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_DOT, 1},
      {1034, PEN_KIND_GEOMETRIC, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DOT, 4},
      {45, PEN_KIND_GEOMETRIC, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASHDOT, 5},
      {59, PEN_KIND_GEOMETRIC, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASHDOTDOT, 9},
      {60, PEN_KIND_DRAWN, 6, 1},
      {73, PEN_KIND_DRAWN, 7, 3},
      {89, PEN_KIND_DRAWN, 8, 9},
      {90, PEN_KIND_NONE, PS_SOLID, 1},
      {1000, PEN_KIND_NONE, PS_SOLID, 1},  // 1000 is not above 1000: 1000 itself, beyond 89
      {1005, PEN_KIND_COSMETIC, PS_SOLID, 5},
  };
  for (const Case& k : cases) {
    // Start values no code produces: the decoder has to write both outputs even when it reports
    // PEN_KIND_NONE, where they become solid and 1.
    int style = -7, width = -7;
    EXPECT_EQ(DecodeLineStyle(k.code, style, width), k.kind) << k.code;
    EXPECT_EQ(style, k.style) << k.code;
    EXPECT_EQ(width, k.width) << k.code;
  }
}

TEST(LineStyle, PensFollowTheirKind) {
  VcCoord screen;
  CPen pen;
  int style = 0, width = 0;
  // A width-3 dashed cosmetic style becomes a geometric pen with dashes 54, 18.
  EXPECT_EQ(screen.CreateStyledPen(pen, PEN_KIND_COSMETIC, PS_DASH, 3, 0x0000FF), PEN_KIND_GEOMETRIC);
  // The returned kind tells what was built, not what was asked for, so callers should go by it.
  // GDI draws dashes with a cosmetic pen only at width 1, hence the switch.
  EXPECT_TRUE(pen.IsGeometric());
  EXPECT_EQ(pen.Style() & PS_STYLE_MASK, PS_USERSTYLE);
  EXPECT_EQ(pen.Style() & PS_ENDCAP_MASK, PS_ENDCAP_FLAT);
  EXPECT_EQ(pen.Width(), 3);
  // Dash lengths grow with the pen: 18 and 6 times the width 3.
  EXPECT_EQ(pen.UserDashes(), (std::vector<std::uint32_t>{54, 18}));
  EXPECT_EQ(pen.Color(), 0x0000FFu);

  // Printed at 600 DPI each dash length is scaled too.
  CPen printed;
  Printing(600).CreateStyledPen(printed, PEN_KIND_COSMETIC, PS_DOT, 2, 0);
  EXPECT_EQ(printed.Width(), 11);
  EXPECT_EQ(printed.UserDashes(), (std::vector<std::uint32_t>{33, 33}));  // 3*2 = 6 -> 33

  // One pixel wide it stays a cosmetic dashed pen.
  CPen thin;
  EXPECT_EQ(screen.CreateStylePen(8, 0, thin, &style, &width), PEN_KIND_COSMETIC);
  EXPECT_EQ(style, PS_DASH);
  EXPECT_EQ(width, 1);
  EXPECT_FALSE(thin.IsGeometric());
  EXPECT_EQ(thin.Style() & PS_STYLE_MASK, PS_DASH);

  CPen geo;
  // Units digit 4 gives the width. The style and width outputs are optional and left out here.
  EXPECT_EQ(screen.CreateStylePen(34, 0, geo), PEN_KIND_GEOMETRIC);
  EXPECT_TRUE(geo.IsGeometric());
  EXPECT_EQ(geo.Width(), 4);

  // These styles are painted by DrawDrawnLine, not by a single pen. The pen stays uncreated, so a
  // caller must check the kind before selecting it.
  for (int code = 60; code <= 89; ++code) {
    CPen none;
    EXPECT_EQ(screen.CreateStylePen(code, 0, none), PEN_KIND_DRAWN) << code;
    EXPECT_FALSE(none.IsCreated()) << code;
  }
  CPen solid;
  // An unknown code still yields a usable solid pen one pixel wide, although the kind says none.
  EXPECT_EQ(screen.CreateStylePen(-5, 0x123456, solid), PEN_KIND_NONE);
  EXPECT_TRUE(solid.IsCreated());
  EXPECT_EQ(solid.Width(), 1);
}

TEST(LineStyle, OfferedCodesInOrderFoundWithinACount) {
  // A code's position here is its index, so the order matters as much as the values. Some codes
  // that decode, such as 11, are not offered.
  const int offered[kLineStyleCodeCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 15, 23, 25, 27, 32, 33,
                                            35, 42, 43, 45, 52, 53, 55, 62, 63, 65, 72, 73, 75, 81, 82, 83, 84};
  for (int i = 0; i < kLineStyleCodeCount; ++i) {
    EXPECT_EQ(LineStyleCode(i), offered[i]) << i;
    // Each offered code is one the pen factory knows, its units digit the width from 12 on.
    int style = 0, width = 0;
    EXPECT_NE(DecodeLineStyle(offered[i], style, width), PEN_KIND_NONE) << offered[i];
    if (offered[i] > 10) { EXPECT_EQ(width, offered[i] % 10) << offered[i]; }
  }
  // Outside the list the answer is 0, which is not an offered code.
  EXPECT_EQ(LineStyleCode(-1), 0);
  EXPECT_EQ(LineStyleCode(kLineStyleCodeCount), 0);
  struct Case {
    int code, count, index;
  };
  // The search covers the first count entries: 12 sits at index 10, so a count of 11 finds it and
  // 10 does not. A count of 25 stops just before 62, the first drawn style. A count past the
  // list's end is harmless, and 1012 is not reduced to 12 as it is when decoding.
  const Case cases[] = {
      {12, 35, 10}, {12, 25, 10}, {12, 11, 10}, {12, 10, -1}, {62, 35, 25}, {62, 26, 25}, {62, 25, -1}, {11, 35, -1},
      {1, 1, 0},    {1, 0, -1},   {84, 35, 34}, {84, 99, 34}, {1012, 35, -1}, {0, 35, -1}, {-5, 35, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLineStyleCode(c.code, c.count), c.index) << c.code << " in " << c.count;
}

TEST(LineStyle, DrawnLinesScaleTheirWidthsAndSkipOtherKinds) {
  struct Case {
    int kind, width, dpi, rows;  // dpi 0: the screen
  };
  // Cased: casing width + 2; double: width + 4; band: width + 2 with the dashes inside.
  const Case cases[] = {{6, 2, 0, 4}, {7, 2, 0, 6}, {8, 1, 0, 3}, {6, 2, 600, 22}, {7, 1, 300, 13}, {5, 3, 0, 0},
                        {9, 3, 0, 0}};
  // The line is level, so the coloured rows in column 100, far from both ends, give its full
  // thickness. Kind 6 with width 2 covers 2 + 2 = 4 rows on the screen and 4 * 600 / 109 = 22 in
  // print.
  for (const Case& c : cases) {
    CBitmap bitmap;
    bitmap.CreateColor(200, 60);
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    VcCoord coord;
    if (c.dpi) coord.SetPrinting(2, c.dpi);
    const POINT line[2] = {{10, 30}, {190, 30}};
    DrawDrawnLine(&dc, coord, line, 2, RGB(255, 0, 0), c.kind, c.width, false);
    // At width 40 a stray mark would add rows to the count if it reached column 100.
    DrawDrawnLine(&dc, coord, line, 1, RGB(0, 0, 255), 6, 40, false);  // one point: nothing
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    int rows = 0;
    for (int y = 0; y < 60; ++y) rows += bitmap.GetPixel(100, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(rows, c.rows) << c.kind << " " << c.width << " @" << c.dpi;
  }
}

TEST(LineStyle, FontsScaleTheirHeightWhilePrinting) {
  LOGFONT lf;
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "X");
  CFont f;
  // The sign is kept, as a negative height means character height in GDI: -12 * 600 / 109 = -66.
  Printing(600).CreateScaledFont(lf, f);
  EXPECT_EQ(f.GetLogFont().lfHeight, -66);
  EXPECT_EQ(std::string(f.GetLogFont().lfFaceName), "X");
  // The same font object is made anew, and -12 shows that the earlier scaling did not change the
  // caller's LOGFONT.
  VcCoord().CreateScaledFont(lf, f);
  EXPECT_EQ(f.GetLogFont().lfHeight, -12);
  CFont g;
  // Longer than the face name field, which holds 32 characters with the terminator, so the name
  // must be cut to 31.
  std::string face(40, 'f');
  Printing(300).CreateFontByHeight(-13, FW_BOLD, face.c_str(), g);
  EXPECT_EQ(g.GetLogFont().lfHeight, -35);  // -3900 / 109
  EXPECT_EQ(g.GetLogFont().lfWeight, FW_BOLD);
  EXPECT_EQ(g.GetLogFont().lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(std::strlen(g.GetLogFont().lfFaceName), 31u);
}

namespace {

// An 80 x 80 white picture with a thin black pen and no brush.
struct MarkCanvas : vntest::Canvas {
  CPen pen{PS_SOLID, 1, 0};
  // Without a brush, outlined shapes keep a white centre. The black pen differs from the red
  // passed as symbol colour, so the centre pixel shows which of them drew it.
  MarkCanvas() : Canvas(80, 80) {
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
  }
};

}  // namespace

TEST(Marks, PrintMarksScaleTheirSizeWithTheDpi) {
  // At 109 DPI r(k) = k; at 218 DPI r(k) = 2k. Extent of the ink around (40, 40).
  struct Case {
    int code, dpi;
    RECT ink;
    COLORREF centre;  // colour at the centre, or white
  };
  // RECT excludes its right and bottom edges: a circle of radius 5 around 40 inks 35 to 45 and
  // gives 46. The X of code 108 inks row 44 but not column 44, as both strokes end on the right,
  // so its box is one narrower than it is high.
  const Case cases[] = {
      {0, 109, {35, 35, 46, 46}, 0},            // circle r(5)
      {103, 218, {36, 36, 45, 45}, 0xFFFFFF},   // circle r(2) = 4
      {104, 109, {38, 38, 43, 43}, 0x0000FF},   // filled circle r(2)
      {106, 218, {40, 40, 42, 42}, 0x0000FF},   // solid square of side r(1) = 2 at (x, y)
      {108, 109, {36, 36, 44, 45}, 0},          // X of r(4); lines end before their last pixel
      {110, 109, {32, 32, 49, 49}, 0xFFFFFF},   // circles r(8), r(7)
      {109, 218, {30, 30, 51, 51}, 0x0000FF},   // plus of a 4-pixel pen, half-length r(5) = 10
  };
  for (const Case& k : cases) {
    MarkCanvas m;
    DrawPointSymbolPrint(&m.dc, 40, 40, k.code, 0x0000FF, k.dpi);
    EXPECT_EQ(m.InkBox(), k.ink) << k.code;
    EXPECT_EQ(m.bitmap.GetPixel(40, 40), k.centre) << k.code;
  }
  MarkCanvas none;
  DrawPointSymbolPrint(&none.dc, 40, 40, 111, 0, 600);
  DrawEditMarkPrint(&none.dc, 40, 40, 9, 0, 600);
  EXPECT_EQ(none.InkBox(), RECT{}) << "unknown codes draw nothing";

  struct EditCase {
    int type, dpi;
    RECT ink;
  };
  // The larger of two nested shapes sets the box: for type 4 the half-side 7 inks 33 to 47. The
  // star of type 5 loses its last column like the X above.
  const EditCase edits[] = {
      {0, 218, {32, 32, 49, 49}},  // circle r(4) = 8
      {1, 109, {37, 37, 44, 44}},  // square of half-side 3
      {4, 109, {33, 33, 48, 48}},  // squares 6 and 7
      {5, 109, {34, 34, 46, 47}},  // star of reach 6
      {8, 109, {38, 38, 43, 43}},
  };
  for (const EditCase& k : edits) {
    MarkCanvas m;
    DrawEditMarkPrint(&m.dc, 40, 40, k.type, 0xFF0000, k.dpi);
    EXPECT_EQ(m.InkBox(), k.ink) << k.type;
  }
  // The screen form keeps its pixel sizes.
  MarkCanvas s;
  DrawEditMarkScreen(&s.dc, 40, 40, 3, 0);
  EXPECT_EQ(s.InkBox(), (RECT{32, 32, 49, 49}));
}

// XOR with green turns white 0xFFFFFF into 0xFF00FF, and a second XOR restores it. This relies on
// a drawing touching the pixel once; touching it twice would cancel the mark at once.
TEST(Marks, OnePixelEditMarkInXorModeErasesItself) {
  MarkCanvas m;
  m.dc.SetROP2(R2_XORPEN);
  DrawEditMarkScreen(&m.dc, 10, 10, 6, 0x00FF00);
  EXPECT_EQ(m.bitmap.GetPixel(10, 10), 0xFF00FFu);
  DrawEditMarkScreen(&m.dc, 10, 10, 6, 0x00FF00);
  EXPECT_EQ(m.bitmap.GetPixel(10, 10), 0xFFFFFFu);
}

TEST(FillTiles, KindsAndResolutionsPickTheirTile) {
  FillPatternTiles tiles;
  struct Case {
    int kind, dpi, bitmap, index, side;
  };
  // The dpi picks the bitmap for kinds 1 to 6, with 300 and 900 still in the lower step, and the
  // index is kind - 1. Kinds 9 to 11 use bitmap 891 at either dpi tried. The side is (bitmap -
  // 890) * 8, so 895 gives 40.
  const Case cases[] = {
      {3, 600, 895, 2, 40}, {3, 96, 892, 2, 16}, {1, 300, 892, 0, 16}, {6, 301, 893, 5, 24}, {2, 500, 894, 1, 32},
      {4, 720, 896, 3, 48}, {5, 900, 897, 4, 56}, {5, 901, 898, 4, 64}, {9, 1200, 891, 0, 8}, {11, 96, 891, 2, 8},
  };
  for (const Case& k : cases) {
    int bitmap = 0, index = 0;
    ASSERT_TRUE(FillPatternTiles::TileSource(k.kind, k.dpi, bitmap, index)) << k.kind;
    EXPECT_EQ(bitmap, k.bitmap) << k.kind << "@" << k.dpi;
    EXPECT_EQ(index, k.index);
    const CBitmap* tile = tiles.Get(k.kind, k.dpi);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->IsMono());
    EXPECT_EQ(tile->Width(), k.side);
    EXPECT_EQ(tile->Height(), k.side);
    // The tile is the index-th square of its bitmap.
    CBitmap strip = FillPatternTiles::DrawBitmap(k.bitmap);
    for (int y = 0; y < k.side; ++y)
      for (int x = 0; x < k.side; ++x)
        ASSERT_EQ(tile->GetBit(x, y), strip.GetBit(k.index * k.side + x, y)) << k.bitmap << " " << x << "," << y;
  }
  // Kinds 7 and 8 are a gap between the hatches and the dot patterns; callers get null for them
  // and must check.
  for (int kind : {0, 7, 8, 12, -1}) EXPECT_EQ(tiles.Get(kind, 96), nullptr) << kind;
  EXPECT_EQ(GetFillPatternTiles(3, 96), nullptr) << "none installed";
  {
    const auto installed = vntest::ScopedSet(InstallFillPatternTiles, &tiles);
    // Both calls must return the same pointer, so tiles are kept and handed out again rather than
    // built for each request.
    EXPECT_EQ(GetFillPatternTiles(3, 96), tiles.Get(3, 96));
  }
  EXPECT_EQ(GetFillPatternTiles(3, 96), nullptr) << "put back";
  EXPECT_EQ(InstallFillPatternTiles(&tiles), nullptr) << "installing gives the tiles it replaces";
  // The installed pointer refers to the local object, so it has to be taken out before that object
  // goes out of scope.
  EXPECT_EQ(InstallFillPatternTiles(nullptr), &tiles);
}

TEST(FillTiles, HatchTilesDrawTheirLinesAndJoinTheirNeighbours) {
  // At 16 x 16 the stroke is one pixel; at 64 x 64 four.
  CBitmap small = FillPatternTiles::DrawBitmap(892);
  // Six tiles of 16 pixels side by side, so tile i starts at x = i * 16.
  EXPECT_EQ(small.Width(), 96);
  EXPECT_EQ(small.Height(), 16);
  // A zero bit is ink in these mono bitmaps. x0 is the left edge of the tile to count.
  auto inkCount = [](const CBitmap& bm, int x0, int side) {
    int n = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) n += bm.GetBit(x0 + x, y) == 0;
    return n;
  };
  EXPECT_EQ(inkCount(small, 0, 16), 16) << "one horizontal line";
  EXPECT_EQ(inkCount(small, 16, 16), 16) << "one vertical line";
  EXPECT_EQ(inkCount(small, 32, 16), 16) << "one diagonal";
  // Two lines of 16 pixels share the one where they cross: 16 + 16 - 1 = 31.
  EXPECT_EQ(inkCount(small, 64, 16), 31) << "a cross";
  CBitmap large = FillPatternTiles::DrawBitmap(898);
  EXPECT_EQ(inkCount(large, 0, 64), 4 * 64);
  // The falling diagonal runs from the top-left corner to the bottom-right; the rising one the other way,
  // so tiles placed side by side continue the line.
  EXPECT_EQ(small.GetBit(32 + 0, 0), 0);
  EXPECT_EQ(small.GetBit(32 + 15, 15), 0);
  EXPECT_EQ(small.GetBit(48 + 15, 0), 0);
  EXPECT_EQ(small.GetBit(48 + 0, 15), 0);
  CBitmap dots = FillPatternTiles::DrawBitmap(891);
  // Half of the 8 * 8 = 64 pixels, in the second tile of the strip.
  EXPECT_EQ(inkCount(dots, 8, 8), 32) << "50 % checker";
  EXPECT_LT(inkCount(dots, 0, 8), inkCount(dots, 16, 8)) << "sparse before dense";
  // A number past the last bitmap gives an uncreated one, and cutting an uncreated bitmap gives an
  // empty list rather than a failure.
  EXPECT_FALSE(FillPatternTiles::DrawBitmap(899).IsCreated());
  EXPECT_TRUE(FillPatternTiles::CutTiles(CBitmap()).empty());
}
