// The north arrow: its pictures and their colours, the window's size, the resize that keeps proportions,
// the editor and the "Azimuth" line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "TestSupport.h"
#include "gui/decorations/AzimuthDlg.h"
#include "platform/windows/Dialog.h"
#include "resources/NorthArrowPictures.h"
#include "util/text/Csv.h"

namespace {

// Takes what follows the first '='. Without one, find gives npos and adding 1 wraps to 0, so the
// whole text is split. Line ends are stripped first, or the last field would carry them.
std::vector<std::string> AzimuthFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

TEST(NorthArrow, EightGreyPicturesOfTheGivenSizes) {
  // Indexed by style. The heights are shared by all four: 222 for the screen pictures and 592 for
  // the print ones.
  const int widths[4] = {180, 124, 145, 86};
  const int printWidths[4] = {480, 330, 387, 230};
  for (int style = 0; style < 4; ++style) {
    CDib screen, print;
    ASSERT_TRUE(LoadNorthArrowPicture(style, false, screen));
    ASSERT_TRUE(LoadNorthArrowPicture(style, true, print));
    EXPECT_EQ(screen.Width(), widths[style]);
    EXPECT_EQ(screen.Height(), 222);
    EXPECT_EQ(print.Width(), printWidths[style]);
    EXPECT_EQ(print.Height(), 592);
    EXPECT_EQ(screen.BitCount(), 8);
    EXPECT_EQ(screen.ColorCount(), 256u);
  }
  // Starts at 1 so that the 0 below proves the call wrote it. Styles run from 0 to 3, and the size
  // pointer may be null, as the -1 call shows.
  std::size_t size = 1;
  EXPECT_EQ(GetNorthArrowScreenImage(4, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(GetNorthArrowPrintImage(-1, nullptr), nullptr);
}

TEST(NorthArrow, BlackOnWhiteKeepsTheGreysAndWhiteOnBlackInvertsThem) {
  CDib picture;
  ASSERT_TRUE(LoadNorthArrowPicture(0, false, picture));
  NorthArrowStyle style;
  ApplyNorthArrowColors(picture, style);
  // Steps of 17 touch both ends, 0 and 255, with 16 entries in all.
  for (std::uint32_t i = 0; i < 256; i += 17) EXPECT_EQ(picture.GetPaletteColor(i), RGB(i, i, i)) << i;
  style.symbolColor = 0xFFFFFF;
  style.backColor = 0x000000;
  // The same picture is coloured again without being reloaded, so the result must come from the
  // palette index, not from the colour already there. By the third call entry 0 is white, yet it
  // has to become the symbol colour.
  ApplyNorthArrowColors(picture, style);
  for (std::uint32_t i = 0; i < 256; i += 17) {
    const int v = 255 - static_cast<int>(i);
    EXPECT_EQ(picture.GetPaletteColor(i), RGB(v, v, v)) << i;
  }
  style.symbolColor = RGB(255, 0, 0);
  style.backColor = RGB(0, 0, 255);
  ApplyNorthArrowColors(picture, style);
  EXPECT_EQ(picture.GetPaletteColor(0), RGB(255, 0, 0));
  EXPECT_EQ(picture.GetPaletteColor(255), RGB(0, 0, 255));
}

TEST(NorthArrow, TheWindowFitsThePictureAndKeepsItsProportions) {
  // The view installs itself as overlay host when constructed and restores the previous one when
  // destroyed, so it is declared first and outlives the window.
  DecorationView view;
  CAzimuthDlg arrow;
  arrow.move(10, 20);
  // Half of the 180 x 222 picture is 90 x 111; 8 pixels of border on each side make 106 x 127.
  // This first layout also shifts the window from 10, 20 to 13, 72, while the later one must leave
  // it in place.
  arrow.UpdateLayout(true);
  EXPECT_EQ(arrow.geometry(), QRect(13, 72, 106, 127));  // 90 x 111 and the border, moved by the first layout
  EXPECT_EQ(arrow.GetDesignWidth(), 106);
  // The border and ground in the background colour, the symbol in its colour.
  NorthArrowStyle style;
  style.backColor = RGB(0, 128, 0);
  style.symbolColor = RGB(200, 0, 0);
  arrow.SetStyle(style);
  arrow.UpdateLayout(false);
  EXPECT_EQ(arrow.pos(), QPoint(13, 72));
  EXPECT_EQ(arrow.ContentBitmap().GetPixel(2, 2), RGB(0, 128, 0));
  bool symbol = false;
  // Row 63 is the middle of the 127 rows, and columns 8 to 97 are the 90 of the picture inside the
  // border. One pixel of the pure symbol colour is enough.
  for (int x = 8; x < 98 && !symbol; ++x) symbol = arrow.ContentBitmap().GetPixel(x, 63) == RGB(200, 0, 0);
  EXPECT_TRUE(symbol);

  // A drag to three times the width at the design height: the height decides.
  arrow.ResizeKeepingAspect(318, 127);
  EXPECT_EQ(arrow.size(), QSize(106, 127));
  // Here the width decides: 212 is twice 106, so the height becomes 2 x 127 = 254 and not the 400
  // asked for.
  arrow.ResizeKeepingAspect(212, 400);
  EXPECT_EQ(arrow.size(), QSize(212, 254));
  EXPECT_TRUE(arrow.IsRenderedValid());
  // Both values are changed in place: 300 x 100 in a square design is cut to the smaller side.
  int w = 300, h = 100;
  FitToDesignAspect(w, h, 100, 100);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);

  // On paper the print picture, recoloured, with a border that grows with the rectangle.
  CBitmap paper;
  // Four times 106 x 127, so the 8 pixel border becomes 32 and the point 30, 30 still lies inside
  // it.
  paper.CreateColor(424, 508);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&paper);
  arrow.Render(&dc, RECT{0, 0, 424, 508}, 600, 1.0);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  EXPECT_EQ(paper.GetPixel(30, 30), RGB(0, 128, 0));
  EXPECT_EQ(paper.GetPixel(423, 507), RGB(0, 128, 0));
}

TEST(NorthArrow, TheLineComesBackAndBadStylesAndSizesAreMended) {
  DecorationView view;
  CAzimuthDlg arrow;
  NorthArrowStyle style;
  style.style = 2;
  style.sizePercent = 30;
  style.symbolColor = 255;
  style.backColor = 65280;
  arrow.SetStyle(style);
  arrow.UpdateLayout(false);
  arrow.move(40, 50);
  // UpdateOverlayMapRects stores map rectangles only for the windows in this list, so the arrow
  // joins it before it is pinned.
  view.windows.push_back(&arrow);
  arrow.TogglePinned();
  const std::string line = arrow.WriteWorkLine("Azimuth");
  EXPECT_EQ(line.rfind("Azimuth=2,30,255,65280,40,50,", 0), 0u) << line;

  CAzimuthDlg read;
  read.ReadWorkLine(AzimuthFields(line));
  EXPECT_EQ(read.Style().style, 2);
  EXPECT_EQ(read.Style().sizePercent, 30);
  EXPECT_EQ(read.Style().backColor, 65280u);
  EXPECT_TRUE(read.IsPinned());
  // Writing what was read must give the same text, which also covers the fields not compared one
  // by one.
  EXPECT_EQ(read.WriteWorkLine("Azimuth"), line);

  struct Case {
    const char* line;
    int style, size;
  };
  // Each field is mended on its own. Style 7 becomes 0 while size 40 stays; size -20 becomes 50
  // while style 3 stays. A size of 0 also becomes 50.
  const Case cases[] = {{"Azimuth=7,40,0,16777215,0,0,0,0", 0, 40},
                        {"Azimuth=-1,0,0,16777215,0,0,0,0", 0, 50},
                        {"Azimuth=3,-20,0,16777215,0,0,0,0", 3, 50}};
  for (const Case& c : cases) {
    CAzimuthDlg bad;
    bad.ReadWorkLine(AzimuthFields(c.line));
    EXPECT_EQ(bad.Style().style, c.style) << c.line;
    EXPECT_EQ(bad.Style().sizePercent, c.size) << c.line;
    // Wider than the 16 pixels of border, so the picture itself has a width even though the line's
    // rectangle is all zeros.
    EXPECT_GT(bad.width(), 16) << c.line;
  }
}

TEST(NorthArrow, TheEditorChangesTheWindowOnlyOnOk) {
  DecorationView view;
  CAzimuthDlg arrow;
  arrow.UpdateLayout(false);
  // Sets the hook for one run of the editor and restores it on return, so the second call starts
  // clean. The same changes are made both times; only the closing button differs.
  const auto edit = [&](bool ok) {
    auto hook = vntest::ScopedSet(vn::CDialog::SetModalHook, vn::CDialog::ModalHook([ok](vn::CDialog& dlg) {
      auto& editor = static_cast<CAzimuthCreateDlg&>(dlg);
      editor.OnStyleChosen(3);
      editor.OnSizeChanged(75);
      if (ok) {
        editor.PressOK();
      } else {
        editor.PressCancel();
      }
    }));
    CAzimuthCreateDlg editor(arrow);
    editor.DoModal();
  };
  edit(false);
  EXPECT_EQ(arrow.Style().style, 0);
  EXPECT_EQ(arrow.width(), 106);
  edit(true);
  EXPECT_EQ(arrow.Style().style, 3);
  EXPECT_EQ(arrow.Style().sizePercent, 75);
  // Integer arithmetic: 86 * 75 / 100 is 64, and the border brings it to 80.
  EXPECT_EQ(arrow.width(), 86 * 75 / 100 + 16);
}

}  // namespace
