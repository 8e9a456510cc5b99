// The style image combos: codes and items of the line helpers, and samples drawn as the map draws them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/combos/ComboMarks.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/TranslucentFill.h"
#include "view/VcCoord.h"

namespace {

// Checks the helpers that fill a combo box with one picture, text and code per item, and compares
// their pictures with what the map's own drawing code produces. PictureOf fetches a helper's
// sample as an image, or a null image when the list or the index is missing. Line samples are
// matched against a longer line drawn by PenFactoryLine, brush samples against the fill tiles and
// the translucent alpha, and marks against each other and the picture's centre. Several tests fill
// the same combo twice, because a refill must replace the items and not append to them.
QImage PictureOf(const CImageList* list, int index) {
  if (!list || !list->GetImage(index)) return QImage();
  return ImageComboPicture(*list->GetImage(index));
}

// Ink is whatever is not fully transparent, whatever its colour, so a white pixel inside a drawn
// line counts too.
bool Ink(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) != 0; }

// A long level line at the sample's height, drawn straight with the map's pen for the code; the drawn kinds
// with the insides the samples use.
QImage PenFactoryLine(int code, int fromX) {
  // The same height as a sample, so rows compare one to one, but much longer, so that a sample can
  // be slid along it.
  CBitmap bitmap = NewSampleBitmap(240, 16);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // In transparent mode the gaps of a dashed pen stay unpainted. In opaque mode they would be
  // filled with the background colour and count as ink.
  dc.SetBkMode(TRANSPARENT);
  const VcCoord screen;
  const POINT line[2] = {POINT{fromX, 8}, POINT{230, 8}};
  CPen pen;
  int style = 0, width = 1;
  // For a drawn kind the pen alone is not enough: the style and width handed back here go to
  // DrawDrawnLine, which paints the line itself. The other kinds are a plain Polyline with the
  // created pen.
  if (screen.CreateStylePen(code, RGB(0, 0, 0), pen, &style, &width) == PEN_KIND_DRAWN) {
    const COLORREF inside = style == 6 ? RGB(192, 192, 192) : style == 7 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    DrawDrawnLine(&dc, screen, line, 2, inside, style, width, false);
  } else {
    CPen* old = dc.SelectObject(&pen);
    dc.Polyline(line, 2);
    // The old pen goes back before pen is destroyed, which happens ahead of the dc because pen was
    // declared later.
    dc.SelectObject(old);
  }
  // The bitmap is taken out of the dc before its pixels are read.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return ImageComboPicture(bitmap);
}

// Scans column by column from the left, so a single inked pixel in any row settles the column. A
// picture without ink gives -1, which the callers check for.
int FirstInkColumn(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (Ink(image, x, y)) return x;
  return -1;
}

int LastInkColumn(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (Ink(image, x, y)) return x;
  return -1;
}

std::string Text(const QComboBox& combo, int i) { return vn::FromQString(combo.itemText(i)); }

}  // namespace

TEST(ComboBoxImageList, FindCodeAmongTheHelpersCodes) {
  const ComboLine all;
  const ComboLineExt ext;
  const ComboLineStd std10;
  // The expected values are positions in the helper's list, with -1 for a code it does not offer.
  // Codes 1 to 10 sit at 0 to 9, and as there is no code 11, code 12 follows at 10.
  struct Case {
    int code, inAll, inExt, inStd;
  };
  // A helper finds only the codes it offers: the ten plain and thin styles have no code 12.
  const Case cases[] = {
      {12, 10, 10, -1}, {62, 25, -1, -1}, {11, -1, -1, -1}, {1, 0, 0, 0},     {10, 9, 9, 9},   {55, 24, 24, -1},
      {84, 34, -1, -1}, {0, -1, -1, -1},  {-1, -1, -1, -1}, {1012, -1, -1, -1}, {90, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(all.FindCode(c.code), c.inAll) << c.code;
    EXPECT_EQ(ext.FindCode(c.code), c.inExt) << c.code;
    EXPECT_EQ(std10.FindCode(c.code), c.inStd) << c.code;
  }
}

TEST(ComboBoxImageList, FillsOneItemPerCodeAndRefillsInPlace) {
  const ComboLine all;
  const ComboLineExt ext;
  const ComboLineStd std10;
  struct Case {
    const ComboBoxImageList* helper;
    int count;
    const char* last;
  };
  const Case cases[] = {{&all, 35, "84"}, {&ext, 25, "55"}, {&std10, 10, "10"}};
  for (const Case& c : cases) {
    QComboBox combo;
    combo.addItem("stale");
    c.helper->FillCombo(&combo);
    c.helper->FillCombo(&combo);
    // The stale item has to go and the second fill must not add to the first. For the full list,
    // appending would give 1 + 35 + 35 = 71 items instead of 35.
    ASSERT_EQ(combo.count(), c.count) << "one set after filling twice";
    ASSERT_EQ(c.helper->Count(), c.count);
    ASSERT_TRUE(c.helper->ImageList());
    EXPECT_EQ(c.helper->ImageList()->GetImageCount(), c.count);
    EXPECT_EQ(combo.iconSize(), QSize(64, 16));
    EXPECT_EQ(Text(combo, c.count - 1), c.last);
    for (int i = 0; i < c.count; ++i) {
      // The same LineStyleCode(i) is expected of the three helpers, so the shorter lists are the
      // leading part of the full one. The next check closes the circle: the code stored in item i
      // leads FindCode back to i.
      EXPECT_EQ(combo.itemData(i).toInt(), LineStyleCode(i)) << i;
      EXPECT_EQ(c.helper->FindCode(combo.itemData(i).toInt()), i) << i;
      EXPECT_FALSE(combo.itemIcon(i).isNull()) << i;
    }
  }
  QComboBox combo;
  all.FillCombo(&combo);
  const char* texts[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "12", "13",
                         "15", "23", "25", "27", "32", "33", "35", "42", "43", "45", "52", "53",
                         "55", "62", "63", "65", "72", "73", "75", "81", "82", "83", "84"};
  for (int i = 0; i < 35; ++i) EXPECT_EQ(Text(combo, i), texts[i]) << i;
  all.FillCombo(nullptr);  // no combo: nothing to do
}

TEST(ComboBoxImageList, LineSamplesAreWhatThePenFactoryDraws) {
  const ComboLine all;
  // Plain, cosmetic dashes, geometric dashes, round and square dots, and the three drawn kinds.
  const int codes[] = {1, 3, 6, 7, 8, 9, 10, 12, 15, 23, 27, 32, 35, 43, 53, 55, 62, 65, 72, 75, 81, 84};
  for (int code : codes) {
    const QImage sample = PictureOf(all.ImageList(), all.FindCode(code));
    ASSERT_EQ(sample.size(), QSize(64, 16)) << code;
    // The long line starts at column 40 and ends at 230. A sample is 64 wide, so the window
    // compared below ends at column 55 at the latest, and the largest shift reads column 55 + 79 =
    // 134, well short of the line's end.
    const QImage line = PenFactoryLine(code, 40);
    const int first = FirstInkColumn(sample), last = LastInkColumn(sample);
    ASSERT_GE(first, 0) << code;
    ASSERT_GT(last - first, 40) << code << ": the sample runs across the picture";
    // Away from the ends (where caps may be cut off by the picture's edge) the sample is a piece of the long
    // line: some placement of it matches every pixel.
    const int from = first + 4, to = last - 8;
    // Counts the pixels that differ in colour or alpha over the 16 rows when the window is laid
    // shift columns further right on the long line.
    auto mismatches = [&](int shift) {
      int n = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = from; x <= to; ++x) n += sample.pixel(x, y) != line.pixel(x + shift, y) ? 1 : 0;
      return n;
    };
    int best = mismatches(0);
    // The search stops at the first perfect placement. A plain line fits once the window lies
    // wholly on the long line, while a dashed one also needs its dashes to fall in step, which
    // depends on where each line began.
    for (int shift = 1; shift < 80 && best > 0; ++shift) best = std::min(best, mismatches(shift));
    EXPECT_EQ(best, 0) << "code " << code;
    // Two blank windows would also match perfectly, so the compared part of the sample must hold
    // some ink.
    int rowsWithInk = 0;
    for (int y = 0; y < 16; ++y) {
      bool inked = false;
      for (int x = from; x <= to; ++x) inked = inked || Ink(sample, x, y);
      rowsWithInk += inked ? 1 : 0;
    }
    EXPECT_GT(rowsWithInk, 0) << code;
  }
  // The widths show: a wider code covers more rows than a thinner one of its kind.
  auto rows = [&](int code) {
    const QImage s = PictureOf(all.ImageList(), all.FindCode(code));
    int n = 0;
    for (int y = 0; y < 16; ++y) n += Ink(s, 32, y) ? 1 : 0;
    return n;
  };
  EXPECT_LT(rows(1), rows(6));
  EXPECT_LT(rows(62), rows(65));
  EXPECT_LT(rows(62), rows(72));
}

TEST(ComboLinePol, NoBorderThenTheFirstEightLineStyles) {
  const ComboLinePol pol;
  const ComboLine all;
  QComboBox combo;
  pol.FillCombo(&combo);
  pol.FillCombo(&combo);
  ASSERT_EQ(combo.count(), 9);
  for (int i = 0; i < 9; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", i);
    EXPECT_EQ(Text(combo, i), text);
    // The data is the item's position. From 1 to 8 that is also the line style code, because those
    // codes run without a gap; 0 stands for no border.
    EXPECT_EQ(combo.itemData(i).toInt(), i);
    EXPECT_EQ(combo.itemData(i, Qt::AccessibleTextRole).toString(),
              i == 0 ? vn::ToQString("なし"_sj) : QString()) << i;
  }
  // The entry for no border moves the line styles up by one, so entry 8 shows the picture at index
  // 7 of the full list, which is code 8.
  for (int i = 1; i < 9; ++i) EXPECT_EQ(PictureOf(pol.ImageList(), i), PictureOf(all.ImageList(), i - 1)) << i;
  EXPECT_NE(PictureOf(pol.ImageList(), 0), PictureOf(all.ImageList(), 0));
}

TEST(ComboBrush, PatternsNumberedWithNoneTwice) {
  const ComboBrush brush;
  QComboBox combo;
  brush.FillCombo(&combo);
  brush.FillCombo(&combo);
  ASSERT_EQ(combo.count(), 17);
  EXPECT_EQ(combo.iconSize(), QSize(40, 20));
  for (int i = 0; i < 17; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", i);
    EXPECT_EQ(Text(combo, i), text);
    EXPECT_EQ(combo.itemData(i).toInt(), i);
    // Both entries without a fill keep their own number as text and data, so a stored 7 and a
    // stored 8 each find their item again. Only the accessible text names them.
    const bool none = i == 7 || i == 8;
    EXPECT_EQ(combo.itemData(i, Qt::AccessibleTextRole).toString(), none ? vn::ToQString("なし"_sj) : QString())
        << i;
  }
  const QImage none = PictureOf(brush.ImageList(), 7);
  EXPECT_EQ(PictureOf(brush.ImageList(), 8), none) << "7 and 8 look the same";
  for (int i = 0; i < 17; ++i) {
    if (i != 7 && i != 8) { EXPECT_NE(PictureOf(brush.ImageList(), i), none) << i; }
  }
}

TEST(ComboBrush, SamplesFillAsTheMapFills) {
  const ComboBrush brush;
  const FillPatternTiles tiles;
  // The hatches and dot screens: inside the frame the ink is the screen's fill tile, repeated from the origin.
  for (int pattern : {1, 2, 3, 4, 5, 6, 9, 10, 11}) {
    const QImage sample = PictureOf(brush.ImageList(), pattern);
    const CBitmap* tile = tiles.Get(pattern, 96);
    ASSERT_TRUE(tile) << pattern;
    // Two pixels on each side of the 40 by 20 picture are left out to stay clear of the frame.
    for (int y = 2; y < 18; ++y)
      for (int x = 2; x < 38; ++x) {
        // A zero bit in the tile is ink. The remainder repeats the tile from the picture's corner,
        // not from the frame's: with a tile 8 pixels wide, column 10 would read tile column 2.
        const bool ink = tile->GetBit(x % tile->Width(), y % tile->Height()) == 0;
        ASSERT_EQ(sample.pixel(x, y), ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << pattern << " " << x << "," << y;
      }
  }
  EXPECT_EQ(PictureOf(brush.ImageList(), 0).pixel(20, 10), qRgb(0, 0, 0)) << "solid";
  // The transparency levels darken the box step by step, as the translucent fill does.
  int previous = 256;
  for (int pattern = 12; pattern <= 16; ++pattern) {
    const int grey = qRed(PictureOf(brush.ImageList(), pattern).pixel(2, 2));
    // Black laid over white with alpha a leaves 255 - a, so an alpha of 128 would give 127. The
    // tolerance of 1 allows for rounding in the blend.
    EXPECT_NEAR(grey, 255 - TranslucentFillAlpha(pattern), 1) << pattern;
    EXPECT_LT(grey, previous) << pattern;
    previous = grey;
  }
}

TEST(ComboMarks, NineMarksCentredAndBothListsAlike) {
  const ComboBendMark bend;
  const ComboNodeMark node;
  QComboBox combo;
  node.FillCombo(&combo);
  node.FillCombo(&combo);
  ASSERT_EQ(combo.count(), 9);
  EXPECT_EQ(combo.iconSize(), QSize(17, 17));
  ASSERT_TRUE(bend.ImageList());
  ASSERT_EQ(bend.ImageList()->GetImageCount(), 9);
  for (int i = 0; i < 9; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", i);
    EXPECT_EQ(Text(combo, i), text);
    EXPECT_EQ(combo.itemData(i).toInt(), i);
    const QImage mark = PictureOf(bend.ImageList(), i);
    EXPECT_EQ(mark, PictureOf(node.ImageList(), i)) << i;
    // Ink about the middle, as much left as right and above as below.
    int left = 17, right = -1, top = 17, bottom = -1;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 17; ++x)
        if (Ink(mark, x, y)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0) << i << " is drawn";
    // The middle of columns 0 to 16 is 8, so a centred mark has left + right = 16. Ink from 3 to
    // 14 gives 17 and still passes; ink from 3 to 15 gives 18 and fails.
    EXPECT_LE(std::abs((left + right) - 16), 1) << i;
    EXPECT_LE(std::abs((top + bottom) - 16), 1) << i;
    // Comparing with the earlier marks only covers each pair once and shows that the nine pictures
    // all differ.
    for (int j = 0; j < i; ++j) EXPECT_NE(mark, PictureOf(bend.ImageList(), j)) << i << " vs " << j;
  }
  // Large marks reach further than their small forms.
  auto reach = [&](int i) {
    const QImage m = PictureOf(bend.ImageList(), i);
    int n = 0;
    for (int x = 0; x < 17; ++x) n += Ink(m, x, 8) || Ink(m, x, 7) || Ink(m, x, 9) ? 1 : 0;
    return n;
  };
  EXPECT_LT(reach(0), reach(3));
  EXPECT_LT(reach(1), reach(4));
  EXPECT_LT(reach(6), reach(8));
}
