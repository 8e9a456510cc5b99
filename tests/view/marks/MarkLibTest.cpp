// The point-symbol library: code look-up, tables and names, resolution, label offsets, text-mark sizes,
// the drawing of shape, text and bitmap marks and icons, and the user's MyPage list.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "view/marks/MarkLib.h"

namespace {

// Built once: the library draws every icon when it is made.
MarkLib& Library() {
  // The instance is shared by the tests that call Library(), so a resolution left changed by one
  // of them would alter mark sizes in the next. The MyPage tests make their own MarkLib instead,
  // because reading a list changes the library's page.
  static MarkLib lib;
  return lib;
}

// Puts the library's resolution back after a test changes it.
void RestoreDpi() { Library().SetDpi(96); }

}  // namespace

TEST(MarkLib, FindsEveryCodeInItsTable) {
  struct Case {
    int code, category, index;
  };
  // Several rows take the last entry of a table, such as 39 at index 38 of 39. A category and
  // index do not identify one code: 0 and 10001 both give entry 0 of category 14. The index can
  // also lie past the category's table, as 701920 gives 171 in category 15, which lists 99
  // entries.
  const Case cases[] = {
      {1, 0, 0},        {39, 0, 38},       {0, 14, 0},        {101, 14, 1},      {110, 14, 10},
      {1002, 12, 0},    {1094, 12, 29},    {1106, 13, 0},     {2001, 1, 0},      {2841, 1, 91},
      {3236, 2, 64},    {3501, 3, 0},      {4991, 4, 87},     {5253, 5, 76},     {5833, 6, 74},
      {6782, 7, 108},   {7001, 8, 0},      {7002, 8, 41},     {7631, 9, 13},     {8162, 10, 30},
      {8501, 11, 0},    {9011, 11, 13},    {9101, 11, 22},    {9202, 11, 78},    {8862, 11, 104},
      {10001, 14, 0},   {10201, 14, 40},   {10420, 14, 79},   {10101, 15, 0},    {10199, 15, 98},
      {10350, 16, 49},  {12201, 15, 0},    {701920, 15, 171}, {30621, 16, 0},    {48105, 16, 77},
      // Unknown: outside every table, or in a range but not listed.
      {9500, -1, -1},   {9100, -1, -1},    {800000, -1, -1},  {-1, -1, -1},      {40, -1, -1},
      {10002, -1, -1},  {10500, -1, -1},   {111, -1, -1},     {2000, -1, -1},
  };
  for (const Case& c : cases) {
    // 99 is no row's expected index, so it shows up if FindMark leaves the variable alone. An
    // unknown code has to write -1 here as well as return -1.
    int index = 99;
    EXPECT_EQ(Library().FindMark(c.code, &index), c.category) << c.code;
    EXPECT_EQ(index, c.index) << c.code;
  }
}

TEST(MarkLib, TablesNamesAndIcons) {
  // Adding or removing a mark changes its category's count here, and may shift the indices
  // expected of FindMark above.
  const int sizes[17] = {39, 92, 65, 62, 88, 77, 75, 109, 77, 14, 31, 105, 30, 44, 80, 99, 99};
  for (int category = 0; category < 17; ++category) {
    int count = 0;
    const MarkEntry* table = Library().GetCategoryTable(category, &count);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, sizes[category]) << category;
    // The icon list must hold as many images as the table has entries, so the two have to grow
    // together.
    EXPECT_EQ(Library().GetImageList(category)->GetImageCount(), sizes[category]) << category;
    for (int i = 0; i < count; ++i) {
      ASSERT_NE(Library().FindMarkDib(table[i].code), nullptr) << table[i].code;
      ASSERT_NE(table[i].name, nullptr);
    }
  }
  // A category number outside the range gives null for tables and image lists alike, so a caller
  // has to check before using the result.
  EXPECT_EQ(Library().GetCategoryTable(18), nullptr);
  EXPECT_EQ(Library().GetImageList(-1), nullptr);
  EXPECT_NE(Library().FindMarkDib(12201), nullptr) << "the special sets have icons of their own too";

  struct Name {
    int code;
    std::string name;
  };
  // A name is not a key, since 2001 and 2002 share one. The names with numbers in them use the
  // code's last digits: 401320 ends in 1320, 30621 keeps its zero as 0621, and 10399 becomes 99.
  const Name names[] = {
      {1, "icon_p01"},           {39, "icon_p39"},           {2001, vntest::Sj("県庁")},
      {2002, vntest::Sj("県庁")}, {2041, vntest::Sj("警察署")}, {4012, vntest::Sj("ホテル")},
      {8012, vntest::Sj("避難場所")}, {1003, vntest::Sj("水準点")}, {10005, vntest::Sj("広場")},
      {10101, vntest::Sj("車道等1")}, {10399, vntest::Sj("歩道99")}, {101, "style_pnt01"},
      {401320, "togo1320"},      {30621, "gsi0621"},
  };
  for (const Name& n : names) {
    const char* name = Library().GetMarkName(n.code);
    // This has to stop the test on null, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(name, nullptr) << n.code;
    EXPECT_EQ(std::string(name), n.name) << n.code;
  }
  EXPECT_EQ(Library().GetMarkName(9500), nullptr);
}

TEST(MarkLib, ResolutionLabelOffsetsAndTextMarkSizes) {
  // The guard puts 96 dpi back even when an ASSERT returns early. The body itself ends at 192 dpi.
  const vntest::ScopeGuard guard(RestoreDpi);
  MarkLib& lib = Library();
  EXPECT_EQ(lib.GetMarkSize(), 17);
  lib.SetDpi(300);
  // Sizes scale from 96 dpi and are rounded to the nearest pixel: 17 x 300 / 96 = 53.1 gives 53.
  // Below, 0.5 becomes 1.56 and gives 2, which truncation would make 1, and 9 becomes 28.1 and
  // gives 28.
  EXPECT_EQ(lib.GetMarkSize(), 53);
  EXPECT_EQ(lib.Scaled(0.5), 2);
  EXPECT_EQ(lib.Scaled(9), 28);
  lib.SetDpi(96);

  struct Offset {
    int code, dx, dy;
  };
  // Offsets in pixels at 96 dpi. Code 10500 gets one although FindMark does not know it, so an
  // offset is no proof that a mark exists.
  const Offset offsets[] = {{10500, 10, 2}, {3, 7, 5},   {15, 6, 8},  {1003, 8, 8}, {1011, 9, 8}, {19, 6, 5},
                            {20, 5, 4},     {21, 4, 3},  {26, 7, 8},  {33, 8, 6},   {37, 9, 7},   {2001, 10, 8}};
  for (const Offset& o : offsets) {
    int dx = 0, dy = 0;
    lib.GetLabelOffset(o.code, &dx, &dy);
    EXPECT_EQ(dx, o.dx) << o.code;
    EXPECT_EQ(dy, o.dy) << o.code;
  }
  lib.SetDpi(192);
  int dx = 0;
  // Either offset may be wanted alone, so a null pointer is accepted for dy. The 7 pixels of code
  // 3 at 96 dpi double to 14 at 192.
  lib.GetLabelOffset(3, &dx, nullptr);
  EXPECT_EQ(dx, 14);

  int w = 0, h = 0, font = 0, weight = 0;
  // getMarkSize goes by the dpi it is passed, not by the library's, which still stands at 192
  // here.
  ASSERT_TRUE(getMarkSize(5, 96, &w, &h, &font, &weight));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 8) << "7.5 rounded half away from zero";
  EXPECT_EQ(font, -12);
  EXPECT_EQ(weight, FW_NORMAL);
  ASSERT_TRUE(getMarkSize(14, 192, &w, &h, &font, &weight));
  EXPECT_EQ(font, -30);
  EXPECT_EQ(weight, FW_BOLD);
  // The collector must exist before the failing call, which reports an unknown text-mark code in a
  // message box as well as by returning false.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(getMarkSize(16, 96, &w, &h, &font, &weight));
  EXPECT_EQ(boxes.OnlyText(), "getMarkSize");
}

TEST(MarkLib, DrawnMapSymbols) {
  EXPECT_FALSE(IsVectorMark(10000));
  EXPECT_TRUE(IsVectorMark(10001));
  EXPECT_TRUE(IsVectorMark(10499));
  EXPECT_FALSE(IsVectorMark(10500));
  // The colour changes inside the first hundred, between 10049 and 10050; the later hundreds are
  // sampled in their middles. A code that is no drawn symbol gives 0, which is also black, so the
  // result cannot serve as an error check.
  EXPECT_EQ(VectorMarkDefaultColor(10049), RGB(242, 70, 34));
  EXPECT_EQ(VectorMarkDefaultColor(10050), RGB(82, 150, 68));
  EXPECT_EQ(VectorMarkDefaultColor(10150), RGB(242, 70, 34));
  EXPECT_EQ(VectorMarkDefaultColor(10250), RGB(180, 124, 68));
  EXPECT_EQ(VectorMarkDefaultColor(10350), RGB(45, 160, 60));
  EXPECT_EQ(VectorMarkDefaultColor(10450), RGB(24, 152, 234));
  EXPECT_EQ(VectorMarkDefaultColor(5), 0u);

  int n = 0;
  const FPOINT* circle = GetVectorMarkOutline(10001, &n);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(n, 122) << "a ring of radius 1.25 and its end";
  EXPECT_NEAR(std::hypot(circle[30].x, circle[30].y), 1.25, 1e-12);
  // The count includes the closing entry (100, 0). It marks an end and is not a vertex, as the
  // shape itself stays within about 1.25 of the centre, so code that walks the outline must not
  // draw a line to it.
  EXPECT_EQ(circle[n - 1], (FPOINT{100.0, 0.0}));
  const FPOINT* shared = GetVectorMarkOutline(10150, &n);
  EXPECT_EQ(n, 122);
  EXPECT_EQ(GetVectorMarkOutline(10420, &n), shared) << "10101-10499 share one outline";
  EXPECT_NEAR(std::hypot(shared[0].x, shared[0].y), 0.75, 1e-12);
  // Lying between 10001 and 10499 is not enough to have an outline. 10002 is listed in no table
  // and gives null with a count of zero.
  EXPECT_EQ(GetVectorMarkOutline(10002, &n), nullptr);
  EXPECT_EQ(n, 0);
  const FPOINT* own = GetVectorMarkOutline(10005, &n);
  ASSERT_NE(own, nullptr);
  EXPECT_GT(n, 122);
  EXPECT_EQ(own[n - 1], (FPOINT{100.0, 0.0}));
  // v points up: the "0" of 10005 starts at the top-left corner of its cell, above the centre.
  EXPECT_NEAR(own[122].x, -0.6, 1e-12);
  EXPECT_NEAR(own[122].y, 0.5, 1e-12);
  // Two points on is the opposite corner, so the digit is 0.5 wide and 1 high. The ring and its
  // end fill entries 0 to 121, which is why the digit starts at 122.
  EXPECT_NEAR(own[124].x, -0.1, 1e-12);
  EXPECT_NEAR(own[124].y, -0.5, 1e-12);
}

TEST(MarkLib, ShapeTextAndBitmapMarks) {
  MarkLib& lib = Library();
  {
    vntest::Canvas c(40, 40);
    EXPECT_FALSE(lib.DrawShapeMark(&c.dc, 20, 20, 0xFF0000, 9500));
    EXPECT_FALSE(lib.DrawBitmapMark(&c.dc, 20, 20, 0xFF0000, 9500));
    // The refusal goes one way only: DrawBitmapMark also accepts code 1, which DrawShapeMark draws
    // as a disc.
    EXPECT_FALSE(lib.DrawShapeMark(&c.dc, 20, 20, 0xFF0000, 2051)) << "a bitmap mark";
    EXPECT_FALSE(lib.DrawMarkIcon(&c.dc, POINT{0, 0}, 9500));
    EXPECT_EQ(c.Count(0xFFFFFF), 1600) << "nothing drawn";
  }
  {
    // A disc: the mark colour in the middle, the black outline, the white halo round it.
    vntest::Canvas c(40, 40);
    // The canvas starts white, so it is painted green first to make the white halo visible.
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) c.bitmap.SetPixel(x, y, 0x00FF00);
    }
    ASSERT_TRUE(lib.DrawShapeMark(&c.dc, 20, 20, 0xFF0000, 1));
    // DrawShapeMark takes the mark's centre, whereas DrawBitmapMark takes its top left corner.
    // Going left from the centre, the outline is 4 pixels out, the halo 5, and the background
    // begins at 6.
    EXPECT_EQ(c.bitmap.GetPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(c.bitmap.GetPixel(16, 20), 0x000000u);
    EXPECT_EQ(c.bitmap.GetPixel(15, 20), 0xFFFFFFu);
    EXPECT_EQ(c.bitmap.GetPixel(14, 20), 0x00FF00u);
  }
  for (int code : {8011, 8012}) {
    // 8011 odd: outlined, white inside; 8012 even: filled.
    vntest::Canvas c(40, 40);
    ASSERT_TRUE(lib.DrawShapeMark(&c.dc, 20, 20, 0xFF0000, code));
    EXPECT_EQ(c.bitmap.GetPixel(13, 20), code == 8012 ? 0xFF0000u : 0xFFFFFFu) << code;
    EXPECT_EQ(c.bitmap.GetPixel(20 - 8, 20), 0xFF0000u) << code << ": the circle of style 10";
  }
  {
    vntest::Canvas c(40, 40);
    EXPECT_TRUE(lib.DrawShapeMark(&c.dc, 20, 20, 0xFF0000, 6781)) << "a large text mark";
    EXPECT_LT(c.Count(0xFFFFFF), 1600) << "its outline over the white star";
  }
  {
    // A bitmap mark asked for in the mask colour keeps its background out with red as the key.
    vntest::Canvas c(40, 40);
    ASSERT_TRUE(lib.DrawBitmapMark(&c.dc, 5, 5, MarkLib::kMaskColour, 2051));
    // The mask colour is normally the key that is left out, so with it the mark itself would
    // vanish. Red left on the canvas would be background that was not keyed out.
    EXPECT_GT(c.Count(MarkLib::kMaskColour), 20);
    EXPECT_EQ(c.Count(0x0000FF), 0);
    EXPECT_EQ(c.bitmap.GetPixel(5, 5), 0xFFFFFFu) << "the icon's corner is background";
  }
  {
    // In a series the recoloured bitmap is reused; the mark fills the mark size.
    const vntest::ScopeGuard guard(RestoreDpi);
    lib.SetDpi(192);
    vntest::Canvas c(40, 40);
    lib.BeginDraw(&c.dc);
    ASSERT_TRUE(lib.DrawBitmapMark(&c.dc, 0, 0, 0x0000FF, 2051));
    // The second call draws over the first at the same place, so the width measured below also
    // holds for the reused bitmap.
    ASSERT_TRUE(lib.DrawBitmapMark(&c.dc, 0, 0, 0x0000FF, 2051));
    lib.EndDraw();
    int right = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (c.bitmap.GetPixel(x, y) == 0x0000FF) right = std::max(right, x);
      }
    }
    EXPECT_GT(right, 30) << "34 pixels wide at 192 dpi";
    // The mark is 17 x 192 / 96 = 34 pixels wide from column 0, so 33 is the last column it may
    // touch.
    EXPECT_LT(right, 34);
  }
  {
    vntest::Canvas c(40, 40);
    EXPECT_TRUE(lib.DrawMarkIcon(&c.dc, POINT{0, 0}, 2001));
    EXPECT_TRUE(lib.DrawMarkIcon(&c.dc, POINT{20, 0}, 101)) << "a style mark's icon";
    EXPECT_LT(c.Count(0xFFFFFF), 1600);
    EXPECT_EQ(c.Count(MarkLib::kMaskColour), 0) << "the mask colour is left out";
  }
}

// On a bitmap of two pixels a unit a bitmap mark is drawn from an icon of as many pixels: its round edge
// changes colour at odd pixel columns too, where an icon of units enlarged would change only at even ones.
TEST(MarkLib, BitmapMarksAtTwoPixelsAUnit) {
  MarkLib& lib = Library();
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateColor(40, 40, 2.0));
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  ASSERT_TRUE(lib.DrawBitmapMark(&dc, 5, 5, 0x0000FF, 1));
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  const QImage& image = bitmap.Image();
  int even = 0, odd = 0, red = 0, mask = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // A QRgb holds red in the high byte and a COLORREF in the low one, so the mark colour
      // 0x0000FF is looked for as 0xFF0000. The mask drops the alpha byte.
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      red += p == 0xFF0000;
      mask += p == 0x008080;
      // Counts a colour change by the column where the new colour starts. An icon enlarged from
      // whole units would change at even columns only, as its left edge, unit 5, is pixel 10.
      if (x > 0 && p != (image.pixel(x - 1, y) & 0xFFFFFF)) (x % 2 ? odd : even)++;
    }
  }
  EXPECT_GT(red, 100) << "the disc in the mark's colour";
  EXPECT_EQ(mask, 0) << "the icon's background is left out";
  EXPECT_GT(odd * 10, even + odd) << even << " even, " << odd << " odd";
  // Its pixels stay within the mark's 17 units from (5, 5).
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
      // At two pixels a unit, 5 becomes 10 and 5 + 17 becomes 44, which is already outside.
      ASSERT_TRUE(x >= 10 && x < 44 && y >= 10 && y < 44) << x << "," << y;
    }
  }
}

TEST(MarkLib, MyPageRoundTrip) {
  MarkLib lib;
  {
    vntest::MemoryStream empty;
    EXPECT_TRUE(lib.WriteMyPage(empty.File(), "MyPage"));
    EXPECT_EQ(empty.Text(), "") << "nothing for an empty list";
  }
  // 0 is refused here although FindMark knows it, so a page entry has to pass more than the table
  // look-up.
  EXPECT_FALSE(lib.ReadMyPage("0,-5,9500,abc"));
  EXPECT_EQ(lib.GetMyPageCount(), 0);
  // 9101, a numbered mark of category 11 above 9000, is kept like any other.
  ASSERT_TRUE(lib.ReadMyPage("4001,0,-5,9500,101,x,2001,9101"));
  // Refused entries leave no gap: of the eight, 4001, 101, 2001 and 9101 stay in their order,
  // which puts 101 at index 1.
  EXPECT_EQ(lib.GetMyPageCount(), 4);
  EXPECT_EQ(lib.FindMyPageIndex(101), 1);
  EXPECT_EQ(lib.FindMyPageIndex(7), -1);
  int count = 0;
  const MarkEntry* table = lib.GetCategoryTable(MarkLib::kMyPageCategory, &count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(std::string(table[2].name), vntest::Sj("県庁"));
  vntest::MemoryStream out;
  ASSERT_TRUE(lib.WriteMyPage(out.File(), "MyPage"));
  const std::string line = out.Text();
  EXPECT_EQ(line, "MyPage=4001,101,2001,9101\n");

  MarkLib again;
  // ReadMyPage takes the codes without the key, so the 7 characters of "MyPage=" are cut off. The
  // line's newline stays and must not spoil the last code.
  ASSERT_TRUE(again.ReadMyPage(line.substr(7).c_str()));
  vntest::MemoryStream back;
  again.WriteMyPage(back.File(), "MyPage");
  EXPECT_EQ(back.Text(), line);
  EXPECT_FALSE(again.ReadMyPage("9500")) << "a list without a known code changes nothing";
  EXPECT_EQ(again.GetMyPageCount(), 4);

  std::string many;
  // Repeated codes are kept, and entries beyond the limit are dropped without failing the call.
  // The list must stay longer than kMyPageMax for this to show.
  for (int i = 0; i < 450; ++i) many += "1,";
  ASSERT_TRUE(again.ReadMyPage(many.c_str()));
  EXPECT_EQ(again.GetMyPageCount(), MarkLib::kMyPageMax);
  vntest::Canvas c(40, 40);
  EXPECT_TRUE(again.GetImageList(MarkLib::kMyPageCategory)->Draw(&c.dc, 399, POINT{0, 0}));
}

TEST(MarkLib, MyPageFileLine) {
  MarkLib lib;
  // The key is matched whole and without regard to case, with blanks allowed around it and the
  // codes.
  const struct {
    const char* line;
    bool isPage;
    std::vector<int> codes;
  } kCases[] = {
      {"mypage = 4001 , 2001 \r", true, {4001, 2001}},
      {"\tMyPage=4001,0,-5,abc,99999,101", true, {4001, 101}},
      {"MyPage=", true, {}},
      {"MyPage =  \r", true, {}},
      {"MyPages=4001", false, {}},
      {"My=4001", false, {}},
      {"4001,2001", false, {}},
      {"", false, {}},
  };
  for (const auto& c : kCases) {
    // The entry put in beforehand must be gone afterwards, so parsing replaces the list even when
    // the line names no codes.
    std::vector<MarkEntry> entries{MarkEntry{7, nullptr}};
    // True means that the line is a MyPage line, even an empty one, whereas ReadMyPage returns
    // false when no code is usable.
    EXPECT_EQ(lib.ParseMyPageLine(c.line, &entries), c.isPage) << c.line;
    if (!c.isPage) continue;
    std::vector<int> codes;
    for (const MarkEntry& e : entries) {
      codes.push_back(e.code);
      EXPECT_STREQ(e.name, lib.GetMarkName(e.code));
    }
    EXPECT_EQ(codes, c.codes) << c.line;
  }
  EXPECT_EQ(lib.GetMyPageCount(), 0) << "parsing leaves the library's page";
}
