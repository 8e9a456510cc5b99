/*
 * Draws themed check boxes on small grey canvases and judges them by which pixels are no longer
 * grey. A theme has to be opened before drawing, and its handle is emptied by closing; while
 * themes are switched off, opening gives null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/windows/Themes.h"

namespace {

constexpr COLORREF kGrey = RGB(90, 90, 90);

// Pixels of the rectangle not of the colour.
int CountOther(const vntest::Canvas& canvas, COLORREF c, const RECT& r) {
  // Right and bottom are exclusive, so RECT{26, 0, 52, 13} covers 26 * 13 = 338 pixels.
  return (r.right - r.left) * (r.bottom - r.top) - canvas.Count(c, r);
}

}  // namespace

TEST(Themes, ThemedCheckBoxesAndTheirAbsence) {
  ThemeHandle theme = ThemeOpen(nullptr, "BUTTON");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(ThemeOpen(nullptr, "TREEVIEW"), nullptr);
  // The class name may be a list separated by semicolons; this one has the button class in lower
  // case after a space.
  EXPECT_NE(ThemeOpen(nullptr, "Explorer::Tree; button"), nullptr);
  // The cell starts at x 13 to leave canvas on both sides, columns 0 to 12 and 26 to 51, where
  // spilled drawing would show.
  const RECT cell{13, 0, 26, 13};
  std::vector<std::vector<COLORREF>> drawn;
  for (int state : {CBS_UNCHECKEDNORMAL, CBS_CHECKEDNORMAL, CBS_MIXEDNORMAL}) {
    vntest::Canvas canvas(52, 13, kGrey);
    EXPECT_EQ(ThemeDrawBackground(theme.get(), &canvas.dc, BP_CHECKBOX, state, cell), THEME_OK);
    // Within its cell only.
    EXPECT_EQ(CountOther(canvas, kGrey, RECT{0, 0, 13, 13}) + CountOther(canvas, kGrey, RECT{26, 0, 52, 13}), 0);
    EXPECT_GT(canvas.CountNot(kGrey), 0) << state;
    std::vector<COLORREF> pixels;
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x) pixels.push_back(canvas.Pixel(x, y));
    }
    drawn.push_back(pixels);
    // A clip narrows it further.
    vntest::Canvas clipped(52, 13, kGrey);
    // The clip ends at x 19, inside the cell, so columns 19 to 25 have to stay grey as well.
    const RECT left{0, 0, 19, 13};
    ThemeDrawBackground(theme.get(), &clipped.dc, BP_CHECKBOX, state, cell, &left);
    EXPECT_EQ(CountOther(clipped, kGrey, RECT{19, 0, 52, 13}), 0) << state;
  }
  // Unchecked, checked and mixed boxes differ.
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_NE(drawn[0], drawn[2]);
  EXPECT_NE(drawn[1], drawn[2]);
  vntest::Canvas canvas(52, 13, kGrey);
  // An unknown state or part is an invalid argument, while a null theme reports that there was
  // nothing to do. None of the three calls may touch the canvas.
  EXPECT_EQ(ThemeDrawBackground(theme.get(), &canvas.dc, BP_CHECKBOX, 13, cell), THEME_INVALID_ARG);
  EXPECT_EQ(ThemeDrawBackground(theme.get(), &canvas.dc, 2, CBS_CHECKEDNORMAL, cell), THEME_INVALID_ARG);
  EXPECT_EQ(ThemeDrawBackground(nullptr, &canvas.dc, BP_CHECKBOX, CBS_CHECKEDNORMAL, cell), THEME_NOTHING);
  EXPECT_EQ(canvas.CountNot(kGrey), 0);
  EXPECT_EQ(ThemeClose(theme), THEME_OK);
  EXPECT_EQ(theme, nullptr);
  EXPECT_EQ(ThemeClose(theme), THEME_NOTHING);
  {
    // Without themes the callers draw their own boxes.
    auto restore = vntest::ScopedSet(SetThemesAvailable, false);
    EXPECT_EQ(ThemeOpen(nullptr, "BUTTON"), nullptr);
  }
  // The setting came back when restore left its block.
  EXPECT_NE(ThemeOpen(nullptr, "BUTTON"), nullptr);
}
