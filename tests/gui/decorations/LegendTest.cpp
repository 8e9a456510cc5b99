// The free legend: its size, the swatch column, rendering at twice the size, the work-file line read and
// written (an empty legend is not written), the editor's limits, legend files and Cancel.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "gui/decorations/DecorationWindowCreator.h"
#include "gui/decorations/LegendCreateDlg.h"
#include "gui/decorations/LegendDlg.h"
#include "platform/Sjis.h"
#include "platform/draw/GdiObjects.h"
#include "styling/LegendLine.h"

using vntest::Sj;

namespace {

// Measures with a DC of its own, since the extent depends on the font and not on the canvas size.
// The font is selected out at the end because, declared after the canvas, it is destroyed while
// that DC still exists.
SIZE LegendTextSize(const LOGFONT& lf, const std::string& text) {
  vntest::Canvas canvas(1, 1);
  CFont font;
  font.CreateFontIndirect(lf);
  canvas.dc.SelectObject(&font);
  const SIZE size = canvas.dc.GetTextExtent(text);
  canvas.dc.SelectObject(static_cast<CFont*>(nullptr));
  return size;
}

// Areas get style 0 and the other kinds 1; fields not set here keep their defaults.
Legend LegendItem(const char* text, int kind) {
  Legend item;
  item.text = text;
  item.kind = kind;
  item.color = RGB(200, 0, 0);
  item.style = kind == LEGEND_AREA ? 0 : 1;
  return item;
}

// Matches the bare prefix, so lines under Legend1 and Legend2 are both counted.
std::vector<std::string> LegendLinesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind("Legend", 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(FreeLegend, ANewLegendIsTheBoldTitleAlone) {
  DecorationView view;
  CLegendDlg legend(nullptr);
  EXPECT_EQ(legend.Title(), Sj("凡 例"));
  EXPECT_EQ(legend.TitleFont().lf.lfWeight, 700);
  // The title is measured at run time, because its extent depends on the fonts installed. Only the
  // margins are fixed: 34 across and 20 down.
  const SIZE title = LegendTextSize(legend.TitleFont().lf, legend.Title());
  EXPECT_EQ(legend.ClientWidth(), title.cx + 34);
  EXPECT_EQ(legend.ClientHeight(), title.cy + 20);
  EXPECT_EQ(legend.SwatchWidth(), 21);
  legend.AddItem(LegendItem("area", LEGEND_AREA));
  EXPECT_EQ(legend.SwatchWidth(), 21);
  legend.AddItem(LegendItem("road", LEGEND_LINE));
  // One line item widens the column for the whole legend, from 21 to 32. Deleting it brings back
  // 21, so the width follows the items present and not the widest ever added.
  EXPECT_EQ(legend.SwatchWidth(), 32);
  legend.DeleteItem(1);
  EXPECT_EQ(legend.SwatchWidth(), 21);
  legend.DeleteItem(5);  // out of range: nothing
  // With a single item there is nowhere to move, so both calls must leave the list as it is.
  legend.MoveItemUp(0);
  legend.MoveItemDown(0);
  EXPECT_EQ(legend.Items().size(), 1u);
}

TEST(FreeLegend, RenderingAtTwiceTheSizeDoublesEverything) {
  DecorationView view;
  CLegendDlg legend(nullptr);
  FontRecord item = legend.ItemFont();
  // The item font's back colour fills the whole legend. A shade unlike white lets the checks tell
  // painted ground from a blank canvas.
  item.backColor = RGB(250, 250, 200);
  legend.SetItemFont(item);
  Legend sample = LegendItem("a", LEGEND_AREA);
  sample.boundaryStyle = 0;
  legend.AddItem(sample);
  const int w = legend.ClientWidth();
  const int h = legend.ClientHeight();
  vntest::Canvas canvas(2 * w, 2 * h);
  legend.Render(&canvas.dc, RECT{0, 0, 2 * w, 2 * h}, 109, 1.0);
  // The background fills everything; the swatch spans 2 x 21 pixels from x = 16.
  EXPECT_EQ(canvas.Pixel(2 * w - 1, 2 * h - 1), RGB(250, 250, 200));
  // This is in design units and is doubled on the next line, while the 17 added there is in canvas
  // pixels. For a title 20 high, the bottom is 36 and the row tested is 2 x 36 + 17 = 89.
  const int titleBottom = 16 + LegendTextSize(legend.TitleFont().lf, legend.Title()).cy;  // design
  const int swatchMiddle = 2 * titleBottom + 17;
  // The swatch starts at 16 and is 42 wide here, so 37 is its middle column; 13 lies just left of
  // it and must still show the ground.
  EXPECT_EQ(canvas.Pixel(16 + 21, swatchMiddle), RGB(200, 0, 0));
  EXPECT_EQ(canvas.Pixel(13, swatchMiddle), RGB(250, 250, 200));
}

// On a screen of two pixels a unit (the run under QT_SCALE_FACTOR=2) the legend shows a picture of the
// screen's pixels: its text changes colour at odd pixel columns too, not only between blocks of two.
TEST(FreeLegend, OnAScreenOfTwoPixelsAUnitItIsDrawnAtThatResolution) {
  DecorationView view;
  CLegendDlg legend(nullptr);
  legend.AddItem(LegendItem("road and river", LEGEND_AREA));
  if (legend.devicePixelRatioF() < 2.0) GTEST_SKIP() << "a screen of one pixel a unit";
  const QImage shot = legend.grab().toImage();
  // The picture has to be in screen pixels; one in window units would be too narrow for the column
  // count below.
  ASSERT_GE(shot.width(), 2 * legend.ClientWidth());
  int even = 0, odd = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 1; x < shot.width(); ++x) {
      // A picture enlarged by doubling has equal pixels in pairs, so its colours change only at
      // even columns and odd stays 0. The mask leaves the alpha byte out of the comparison.
      if ((shot.pixel(x, y) & 0xFFFFFF) != (shot.pixel(x - 1, y) & 0xFFFFFF)) ++(x % 2 ? odd : even);
    }
  }
  // Makes sure there is text to judge; with too few changes the ratio below would mean little.
  ASSERT_GT(even + odd, 20);
  // Odd columns need more than a tenth of all changes: with 30 even, 4 odd pass (40 > 34) and 3 do
  // not (30 > 33).
  EXPECT_GT(odd * 10, even + odd) << even << " even, " << odd << " odd";
}

TEST(FreeLegend, WorkFileLineReadAndWrittenAndAnEmptyLegendNotWritten) {
  DecorationView view;
  workfiles::WorkDoc w;
  ScopedDecorationCreator creator(w.doc);
  vntest::TempDir dir;
  // The item font comes first and the title font second. The quoted face name contains a comma, so
  // a split that ignored quotes would shift every field after it.
  const std::string fonts = "-12,400,0,128,IPAGothic,0,16777215,-14,700,0,128,\"A, B\",255,16777215";
  const std::vector<std::string> lines = {
      "Legend2=\" title, with comma\"," + fonts + ",2,道路,1,255,3,0,1,公園,2,65280,0,10526880,1,10,60,120,140,1," +
          "1,139.10000000,35.10000000,139.20000000,35.20000000",
      "legend1=T," + fonts + ",1,a,2,4660,8,10,60,120,140",
      "Legend2=T," + fonts + ",1001,x",  // refused: no window
  };
  const std::string path = dir.Write("map.wrk", workfiles::WorkText(lines));
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  // Three lines, two windows: the count of 1001 is refused and leaves no half-built legend behind.
  // The lower-case legend1 key is accepted.
  ASSERT_EQ(w.doc.Windows().legends.size(), 2u);
  auto* first = dynamic_cast<CLegendDlg*>(w.doc.Windows().legends[0].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Title(), " title, with comma");
  EXPECT_STREQ(first->TitleFont().lf.lfFaceName, "A, B");
  EXPECT_TRUE(first->IsPinned());
  ASSERT_EQ(first->Items().size(), 2u);
  EXPECT_EQ(first->Items()[0].text, Sj("道路"));
  auto* second = dynamic_cast<CLegendDlg*>(w.doc.Windows().legends[1].get());
  ASSERT_NE(second, nullptr);
  // An item on the legend1 line has fewer fields than one on a Legend2 line, yet its boundary
  // style must come out as 2.
  EXPECT_EQ(second->Items()[0].boundaryStyle, 2);

  const std::vector<std::string> written = LegendLinesOf(workfiles::WrittenLines(w.doc, dir.Path() + "one.wrk"));
  ASSERT_EQ(written.size(), 2u) << "both as Legend2, nothing kept besides";
  EXPECT_EQ(written[0].rfind("Legend2=\" title, with comma\",", 0), 0u) << written[0];
  EXPECT_NE(written[0].find(",\"A, B\","), std::string::npos) << written[0];
  EXPECT_NE(written[0].find(",1,139.10000000,35.10000000,139.20000000,35.20000000"), std::string::npos);
  // An empty legend is not written.
  second->SetItems({});
  EXPECT_EQ(LegendLinesOf(workfiles::WrittenLines(w.doc, dir.Path() + "two.wrk")).size(), 1u);
}

TEST(FreeLegend, EditorLimitsFilesAndCancel) {
  DecorationView view;
  vntest::TempDir dir;
  CLegendDlg legend(nullptr);
  legend.AddItem(LegendItem("keep", LEGEND_POINT));
  const FontRecord titleFont = legend.TitleFont();
  // 64 items refuse a 65th.
  {
    // The list is filled directly through SetItems, so the limit is met at the editor's add
    // button.
    std::vector<Legend> items(64, LegendItem("x", LEGEND_POINT));
    CLegendDlg full(nullptr);
    full.SetItems(items);
    CLegendCreateDlg editor(full);
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Any other dialog that opens is accepted. If the refusal failed, a 65th item would really
      // be added and the count below would show it.
      if (&d == &editor) editor.ClickButton(CLegendCreateDlg::IDC_ADD);
      else d.PressOK();
    });
    editor.DoModal();
    EXPECT_EQ(boxes.OnlyText(), Sj("１つの凡例に65項目以上は作成できません。"));
    EXPECT_EQ(full.Items().size(), 64u);
  }
  // Saved, changed, loaded back; then Cancel restores title, fonts and items.
  const std::string file = dir.Path() + "legend.txt";
  // Set inside the hook and checked after the editor has closed.
  bool saved = false;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* editor = dynamic_cast<CLegendCreateDlg*>(&d);
    // The hook runs for any modal dialog, and those that are not the editor are left alone.
    if (!editor) return;
    saved = editor->SaveFile(file.c_str());
    // The editor writes through to the legend while it is open, as the title check below shows.
    // Cancel therefore has to restore an earlier state, not merely drop pending input.
    editor->SetDlgItemText(CLegendCreateDlg::IDC_TITLE, "changed");
    legend.AddItem(LegendItem("more", LEGEND_LINE));
    EXPECT_EQ(legend.Title(), "changed");
    // Loading replaces the contents: the legend had two items after the addition and has one
    // again, together with the saved title.
    editor->LoadFile(file.c_str());
    EXPECT_EQ(legend.Title(), Sj("凡 例"));
    EXPECT_EQ(legend.Items().size(), 1u);
    EXPECT_EQ(legend.Items()[0].alpha, 255);
    // Changed once more after loading, so that Cancel has a title and an item to undo.
    editor->SetDlgItemText(CLegendCreateDlg::IDC_TITLE, "again");
    legend.AddItem(LegendItem("more", LEGEND_LINE));
    editor->PressCancel();
  });
  // Runs the editor and with it the hook above; false reports the Cancel.
  EXPECT_TRUE(legend.EditSettings() == false);
  EXPECT_TRUE(saved);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str().rfind("Legend2=", 0), 0u);
  EXPECT_EQ(legend.Title(), Sj("凡 例"));
  EXPECT_EQ(legend.Items().size(), 1u);
  EXPECT_EQ(legend.TitleFont().lf.lfWeight, titleFont.lf.lfWeight);
  // A file that cannot be written: the file error, and the old file stays.
  CLegendCreateDlg editor(legend);
  // Dropping the trailing slash leaves the path of an existing folder, which cannot be opened as a
  // file for writing.
  const std::string folder = dir.Path().substr(0, dir.Path().size() - 1);
  EXPECT_FALSE(editor.SaveFile(folder.c_str()));
  ASSERT_FALSE(boxes.Boxes().empty());
  // The list has been collecting since before the editor ran, so the newest message is the one to
  // look at.
  EXPECT_NE(boxes.Boxes().back().text.find(Sj("の書き込みに失敗しました。")), std::string::npos)
      << boxes.Boxes().back().text;
}
