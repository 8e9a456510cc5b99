// The scale bar: its units, label, layout in the view, strokes on paper, edge drags, keys and its
// "ScaleWnd" line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "gui/decorations/ScaleBarDlg.h"
#include "util/text/Csv.h"

namespace {

std::vector<std::string> LineFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

TEST(ScaleBar, TheBarTakesWholeUnitsThatFitTheRoom) {
  struct Case {
    double mpp;
    int width, margin;
    std::int64_t unit;
    int units;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1.6, 300, 0, 100, 4},    // 480 m fit; 500 m would be 313 pixels
      {1.6, 313, 13, 100, 5},   // the next bar is taken when it fits the whole width
      {1.6, 312, 12, 100, 4},
      {0.001, 300, 17, 1, 1},   // not even a metre fits: one metre
      {1.0, 18, 17, 1, 1},
      {10.0, 217, 17, 1000, 2},
      {1e9, 300, 0, 100000000000LL, 3},  // lengths beyond 32 bits
      {0.0, 300, 17, 0, 0},     // no bar for a metres-per-pixel that is not positive and finite
      {-2.0, 300, 17, 0, 0},
      {nan, 300, 17, 0, 0},
      {std::numeric_limits<double>::infinity(), 300, 17, 0, 0},
  };
  for (const Case& c : cases) {
    std::int64_t unit = -1;
    int units = -1;
    CScaleBarDlg::ComputeTicks(c.mpp, c.width, c.margin, unit, units);
    EXPECT_EQ(unit, c.unit) << c.mpp << " " << c.width;
    EXPECT_EQ(units, c.units) << c.mpp << " " << c.width;
  }
  EXPECT_EQ(CScaleBarDlg::LengthLabel(1000), "1000m");
  EXPECT_EQ(CScaleBarDlg::LengthLabel(2000), "2km");
  EXPECT_EQ(CScaleBarDlg::LengthLabel(1), "1m");
  EXPECT_EQ(CScaleBarDlg::LengthLabel(300000000000LL), "300000000km");
}

// The tick runs of a bar drawn into a bitmap: the row just above the band carries only ticks.
std::vector<std::pair<int, int>> TickRuns(CScaleBarDlg& bar, int type, std::int64_t unit, int units, double scale,
                                          int dpi) {
  bar.Style().type = type;
  bar.Style().showScale = 0;
  CBitmap bitmap;
  bitmap.CreateColor(600, 120);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  bar.RenderBar(&dc, RECT{0, 0, 600, 120}, unit, units, scale, dpi, 25000);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  const int S = static_cast<int>(scale);
  const int y = 120 - S;                        // base line
  // Above the band of type 1 and the half of its outline's pen that lies above it.
  const int row = y - static_cast<int>(3 * scale) - 2 - dpi / 109;
  return BlackRuns(bitmap, row);
}

TEST(ScaleBar, DivisionsAndStrokesFollowTheUnitsAndTheResolution) {
  DecorationView view;
  CScaleBarDlg bar;
  // Four units: five ticks one pixel wide on screen.
  std::vector<std::pair<int, int>> runs = TickRuns(bar, 1, 100, 4, 1.0, 109);
  ASSERT_EQ(runs.size(), 5u);
  for (const auto& run : runs) EXPECT_EQ(run.second, 1);
  // One unit (and one metre) is drawn in ten divisions.
  EXPECT_EQ(TickRuns(bar, 1, 1000, 1, 1.0, 109).size(), 11u);
  EXPECT_EQ(TickRuns(bar, 1, 1, 1, 1.0, 109).size(), 11u);
  // At 600 dpi the strokes are 5 dots.
  runs = TickRuns(bar, 1, 100, 4, 4.0, 600);
  ASSERT_EQ(runs.size(), 5u);
  for (const auto& run : runs) EXPECT_EQ(run.second, 5);
  // Nothing but white without a bar.
  EXPECT_TRUE(TickRuns(bar, 1, 0, 0, 1.0, 109).empty());
}

// A bar of 4 x 100 m of a type drawn at 96 dpi into 300 x 60 pixels.
CBitmap DrawnBar(int type) {
  CScaleBarDlg bar;
  bar.Style().type = type;
  bar.Style().showScale = 0;
  CBitmap bitmap;
  bitmap.CreateColor(300, 60);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  bar.RenderBar(&dc, RECT{0, 0, 300, 60}, 100, 4, 1.0, 96, 25000);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return bitmap;
}

TEST(ScaleBar, TheThreeTypesDrawTheirOwnBands) {
  DecorationView view;
  // Base line 59. Type 0: a line 5 above it over the whole bar, a band of 2 below, ticks 9 high.
  CBitmap bar = DrawnBar(0);
  ASSERT_EQ(BlackRuns(bar, 54).size(), 1u);
  EXPECT_GT(BlackRuns(bar, 54)[0].second, 250);
  EXPECT_EQ(BlackRuns(bar, 58).size(), 1u);
  EXPECT_EQ(BlackRuns(bar, 52).size(), 5u);
  // Type 1: no line, a band of 3, the ticks above it.
  bar = DrawnBar(1);
  EXPECT_EQ(BlackRuns(bar, 54).size(), 5u);
  EXPECT_EQ(BlackRuns(bar, 57).size(), 1u);
  // Type 2: an outlined box 7 high with the even divisions filled.
  bar = DrawnBar(2);
  const auto runs = BlackRuns(bar, 54);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[0].second, runs[1].second, 1);
  EXPECT_EQ(runs[2].second, 1);
  // Its base line 2 above the bottom, its top edge 7 above that.
  EXPECT_EQ(BlackRuns(bar, 51).size(), 1u) << "the box's top edge";
  EXPECT_TRUE(BlackRuns(bar, 50).empty());
  // Only black and white below the labels: the bar has no colour of its own and no grey edges.
  for (int y = 50; y < 60; ++y) {
    for (int x = 0; x < 300; ++x) {
      const COLORREF c = bar.GetPixel(x, y);
      ASSERT_TRUE(c == 0x000000 || c == 0xFFFFFF) << x << "," << y;
    }
  }
}

TEST(ScaleBar, TheWindowSnapsToItsBarAndStaysInTheView) {
  DecorationView view;
  view.metresPerPixel = 1.6;
  CScaleBarDlg bar;
  bar.PlaceInView();
  // A quarter of the view wide, 60 pixels above its bottom, laid out to a bar of 100 m units.
  RECT r = bar.GetWindowRect();
  EXPECT_EQ(r.bottom, 540 + 30);
  EXPECT_EQ(bar.Unit(), 100);
  EXPECT_EQ(r.right - r.left, static_cast<int>(std::lround(bar.Unit() * bar.Units() / 1.6)) + bar.LabelMargin());

  // Dragging the left edge keeps the right one, the right edge the left one.
  const int right = r.right;
  bar.DragEdgeTo(CScaleBarDlg::HIT_LEFT, 400);
  EXPECT_EQ(bar.GetWindowRect().right, right);
  EXPECT_EQ(bar.Units() * bar.Unit(), 600);  // 612 m fit in 400 pixels less the margin
  const int left = bar.GetWindowRect().left;
  bar.DragEdgeTo(CScaleBarDlg::HIT_RIGHT, 100);
  EXPECT_EQ(bar.GetWindowRect().left, left);

  // Pushed off the view, it comes back 8 pixels inside.
  const RECT now = bar.GetWindowRect();
  bar.MoveWindow(RECT{-50, now.top, -50 + now.right - now.left, now.bottom});
  bar.UpdateLayout();
  EXPECT_EQ(bar.GetWindowRect().left, 8);
  bar.MoveWindow(RECT{780, now.top, 780 + now.right - now.left, now.bottom});
  bar.UpdateLayout();
  EXPECT_EQ(bar.GetWindowRect().right, 800 - 8);

  // Without the scale text 25 high, 20 with small fonts; the bottom stays.
  const int bottom = bar.GetWindowRect().bottom;
  bar.Style().showScale = 0;
  bar.UpdateLayout();
  EXPECT_EQ(bar.height(), 25);
  bar.Style().smallFont = 1;
  bar.UpdateLayout();
  EXPECT_EQ(bar.height(), 20);
  EXPECT_EQ(bar.GetWindowRect().bottom, bottom);

  // No bar for a view without a usable scale, and no failure.
  view.metresPerPixel = 0.0;
  bar.UpdateLayout();
  EXPECT_EQ(bar.Unit(), 0);
}

TEST(ScaleBar, SavedAndReadBackItIsTheSameBar) {
  DecorationView view;
  struct Case {
    double mpp;
    int room;
  };
  // Rooms where the bar chosen is longer than the room measured, and where it is not.
  const Case cases[] = {{100.0, 40}, {10.0, 250}, {1.6, 400}, {0.37, 123}, {3.0, 61}};
  for (const Case& c : cases) {
    view.metresPerPixel = c.mpp;
    CScaleBarDlg saved;
    saved.PlaceInView();
    saved.DragEdgeTo(CScaleBarDlg::HIT_LEFT, c.room);
    saved.DragEdgeTo(CScaleBarDlg::HIT_LEFT, c.room);
    const std::string line = saved.WriteWorkLine("ScaleWnd");
    for (int cycle = 0; cycle < 3; ++cycle) {
      CScaleBarDlg read;
      read.PlaceInView();
      read.ReadWorkLine(LineFields(line));
      EXPECT_EQ(read.Unit() * read.Units(), saved.Unit() * saved.Units()) << c.mpp << " " << line;
      EXPECT_EQ(read.GetWindowRect().left, saved.GetWindowRect().left) << line;
      EXPECT_EQ(read.GetWindowRect().right, saved.GetWindowRect().right) << line;
      EXPECT_EQ(read.WriteWorkLine("ScaleWnd"), line);
    }
  }
}

TEST(ScaleBar, APinnedBarKeepsItsPinAndWindowScaleThroughALongLine) {
  DecorationView view;
  CScaleBarDlg bar;
  bar.PlaceInView();
  // A line far beyond 99 characters: the pin rectangle at its end is read whole.
  const std::string line =
      "ScaleWnd=283,540,517,570,2,1,0,1.750000,0,0,1,139.12345678,35.12345678,139.22345678,35.22345678";
  bar.ReadWorkLine(LineFields(line));
  EXPECT_TRUE(bar.IsPinned());
  EXPECT_DOUBLE_EQ(bar.GetPinnedMapRect().ymax, 35.22345678);
  EXPECT_DOUBLE_EQ(bar.WindowScale(), 1.75);
  EXPECT_EQ(bar.Style().type, 2);
  EXPECT_NE(bar.WriteWorkLine("ScaleWnd").find(",1.750000,0,0,1,139.12345678,35.12345678,139.22345678,35.22345678"),
            std::string::npos);
}

TEST(DecorationKeys, EscAndEnterLeaveTheWindowOpenAndSpaceReachesTheTool) {
  DecorationView view;
  CScaleBarDlg bar;
  bar.PlaceInView();
  bar.show();
  for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    EXPECT_FALSE(bar.isHidden()) << key;
  }
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&bar, &space);
  EXPECT_EQ(view.toolKeys, std::vector<int>{Qt::Key_Space});
}

}  // namespace
