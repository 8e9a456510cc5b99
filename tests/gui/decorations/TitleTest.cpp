// Map titles: the lines, the layout at design size, the frame on paper, the editor and its Cancel, the
// "Title" line.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "document/DocFakes.h"
#include "document/PuxDoc.h"
#include "gui/decorations/TitleDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"

namespace {

// Follows a map title from its text to the paper: splitting into lines, the window size that
// results, the printed frame and ground, the editor's live changes, and the saved line. Expected
// sizes are built from a measurement of the same font, so the tests do not depend on which font
// the machine supplies. For reading back, a line is first cut into fields; the style is taken from
// them to construct the title, and only then does ReadWorkLine fill in the rest.
std::vector<std::string> TitleFields(const std::string& line) {
  std::vector<std::string> fields;
  // Cuts after the first '=' only; a title text may hold more of them.
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

TEST(TitleLines, BreaksEndLinesAndATrailingBreakAddsNone) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Both "\r\n" and "\n" end a line, but a lone "\r" stays inside it. Empty text has no lines at
  // all, while an empty line between two breaks counts.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb", {"a\rb"}},
      {"a\nb\r\nc", {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTitleLines(c.text), c.lines) << c.text;
  std::string many;
  // Every one of the 150 lines ends in a break, so 151 would mean the last break had opened a
  // line, and fewer that the count is capped.
  for (int i = 0; i < 150; ++i) many += "x\r\n";
  EXPECT_EQ(SplitTitleLines(many).size(), 150u);
}

// The widest line and the line height of the title font, as the layout measures them.
SIZE MeasureTitle(const FontRecord& style, const std::string& line) {
  CFont font;
  // Only the lf part of the style enters the measurement; colours have no effect on the size.
  font.CreateFontIndirect(style.lf);
  MeasureDc measure;
  return measure.Extent(font, line);
}

TEST(TitleWindow, TheWindowIsTheTextWithMarginsOfAThirdAndAQuarterLine) {
  DecorationView view;
  FontRecord style;
  // By the Windows convention a negative height is the character height without internal leading,
  // so the line can be taller than 20. That is why the test measures line.cy.
  style.lf.lfHeight = -20;
  CTitleDlg title(nullptr, style);
  title.SetText("Map title");
  title.move(30, 40);
  // The argument moves the window down: from y 40 to 90.
  title.UpdateLayout(50);
  const SIZE line = MeasureTitle(style, "Map title");
  const int s = static_cast<int>(line.cy * 0.3), d = static_cast<int>(line.cy * 0.25);
  EXPECT_EQ(title.geometry(), QRect(30, 90, line.cx + 2 * s, line.cy + 2 * d));
  // With a line of 100 x 20 that is 112 x 30.
  EXPECT_EQ(100 + 2 * static_cast<int>(20 * 0.3), 112);
  EXPECT_EQ(20 + 2 * static_cast<int>(20 * 0.25), 30);

  const int oneLine = title.height();
  title.SetText("Map title\r\n");
  title.UpdateLayout(0);
  EXPECT_EQ(title.height(), oneLine);
  title.SetText("Map title\r\n\r\nsecond");
  title.UpdateLayout(0);
  EXPECT_EQ(title.height(), 3 * line.cy + 2 * d);
  // An empty text changes nothing.
  title.SetText("");
  title.UpdateLayout(0);
  EXPECT_EQ(title.height(), 3 * line.cy + 2 * d);
}

TEST(TitleWindow, OnPaperTheFrameIsFiveDotsAt600DpiAndTheGroundIsKept) {
  DecorationView view;
  FontRecord style;
  style.backColor = RGB(255, 255, 0);
  CTitleDlg title(nullptr, style);
  title.SetText("Field map");
  title.UpdateLayout(0);
  CBitmap paper;
  paper.CreateColor(600, 200);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&paper);
  // White paper first, so that yellow found later can only come from the title.
  dc.FillSolidRect(RECT{0, 0, 600, 200}, 0xFFFFFF);
  title.PrintWithBackground(&dc, RECT{50, 50, 550, 150}, 600);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  // The pen is centred on the rectangle's edges.
  const auto runs = BlackRuns(paper, 100);
  ASSERT_FALSE(runs.empty());
  // Five dots centred on the left edge at 50 cover 48 to 52. Row 100 may cross letters too, so
  // only the first and the last run are taken as the frame.
  EXPECT_EQ(runs.front(), std::make_pair(48, 5));
  EXPECT_EQ(runs.back().second, 5);
  EXPECT_EQ(paper.GetPixel(60, 60), RGB(255, 255, 0));
  // Enlarged on screen it keeps its ground too.
  title.ResizeKeepingAspect(title.width() * 3, title.height() * 3);
  ASSERT_TRUE(title.IsRenderedValid());
  EXPECT_EQ(title.RenderedBitmap().GetPixel(5, 5), RGB(255, 255, 0));
}

TEST(TitleWindow, CancelInTheChangeGivesEverythingBackTheDocumentsStyleToo) {
  DecorationView view;
  DocProfileReset profile;
  CPuxDoc doc;
  // A copy, since the document's own record changes while the editor is open.
  const FontRecord documentStyle = doc.Font(FONT_TITLE);
  CTitleDlg title(&doc, documentStyle);
  title.SetText("Before");
  title.UpdateLayout(0);
  const QRect before = title.geometry();
  // Stands in for the font dialog: it sets the height and returns true, as if the user had
  // accepted.
  auto chooser = vntest::ScopedSet(SetDecorationFontChooser, LogFontChooser([](LOGFONT& lf, QWidget*) {
                                     lf.lfHeight = -40;
                                     return true;
                                   }));
  // The hook captures this by reference, so the same edits run twice: first ended by Cancel, then
  // by OK.
  bool ok = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    auto& editor = static_cast<CTitleCreateDlg&>(dlg);
    // The edit control uses "\n", while the title is expected to hold "\r\n".
    editor.Item<QPlainTextEdit>(CTitleCreateDlg::IDC_TEXT)->setPlainText(QStringLiteral("After\nand more"));
    editor.OnFont();
    editor.Item<ColorButton>(CTitleCreateDlg::IDC_BACK_COLOR)->SetColor(RGB(0, 0, 255));
    // Called by hand after setting the button's colour, so that the editor takes the new colour
    // over.
    editor.OnColorsChanged();
    editor.CheckDlgButton(CTitleCreateDlg::IDC_FRAME, false);
    // Live: the window shows the changes while the editor is open.
    EXPECT_EQ(title.Text(), "After\r\nand more");
    EXPECT_EQ(title.TitleStyle().lf.lfHeight, -40);
    EXPECT_FALSE(title.HasFrame());
    // The document's title style already follows during editing, so Cancel has to restore the
    // document as well as the window.
    EXPECT_EQ(doc.Font(FONT_TITLE).backColor, RGB(0, 0, 255));
    if (ok) {
      editor.PressOK();
    } else {
      editor.PressCancel();
    }
  });
  title.OnCommand(CTitleDlg::ID_CHANGE);
  EXPECT_EQ(title.Text(), "Before");
  EXPECT_TRUE(title.TitleStyle() == documentStyle);
  EXPECT_TRUE(title.HasFrame());
  // The second line and the larger font resize the window, so its old rectangle must come back
  // too.
  EXPECT_EQ(title.geometry(), before);
  EXPECT_TRUE(doc.Font(FONT_TITLE) == documentStyle);
  ok = true;
  title.OnCommand(CTitleDlg::ID_CHANGE);
  EXPECT_EQ(title.Text(), "After\r\nand more");
  EXPECT_EQ(doc.Font(FONT_TITLE).lf.lfHeight, -40);
}

TEST(TitleWindow, AnEmptyTitleIsRefused) {
  DecorationView view;
  CTitleDlg title(nullptr, FontRecord());
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([](vn::CDialog& dlg) {
    dlg.PressOK();
    EXPECT_FALSE(dlg.IsEnded());
    dlg.PressCancel();
  });
  CTitleCreateDlg editor(title, nullptr);
  // The refused OK must not decide the result; it is the later Cancel that does.
  EXPECT_EQ(editor.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(boxes.OnlyText(), "タイトルを入力して下さい。"_sj);
}

TEST(TitleWindow, TheLineComesBackWithLockFramePinAndHiding) {
  DecorationView view;
  FontRecord style;
  style.lf.lfHeight = -18;
  style.color = RGB(10, 20, 30);
  CTitleDlg title(nullptr, style);
  title.SetText("One, \"two\"\r\nthree");
  title.UpdateLayout(0);
  title.move(100, 120);
  title.SetFrame(false);
  view.windows.push_back(&title);
  title.OnCommand(CTitleDlg::ID_PIN);
  title.show();
  std::string line = title.WriteWorkLine("Title");
  // The text is quoted with its quotes doubled, and the line break becomes a backslash and an n,
  // so the entry stays on one line. The font height follows. rfind at position 0 tests for a
  // prefix.
  EXPECT_EQ(line.rfind("Title=\"One, \"\"two\"\"\\nthree\",-18,", 0), 0u) << line;

  const std::vector<std::string> fields = TitleFields(line);
  // The comma inside the quoted text must not add a field to the twenty.
  ASSERT_EQ(fields.size(), 20u);
  // The constructor needs the style, so it is taken from the fields before ReadWorkLine runs.
  CTitleDlg read(nullptr, CTitleDlg::StyleOfWorkLine(fields));
  read.ReadWorkLine(fields);
  EXPECT_EQ(read.Text(), title.Text());
  EXPECT_EQ(read.TitleStyle().color, RGB(10, 20, 30));
  EXPECT_FALSE(read.HasFrame());
  EXPECT_TRUE(read.IsPinned());
  EXPECT_EQ(read.geometry(), title.geometry());
  // Writing the read title again must give the same text, which covers fields not checked one by
  // one above.
  EXPECT_EQ(read.WriteWorkLine("Title"), line);

  // Locking unpins; a hidden title comes back hidden.
  read.OnCommand(CTitleDlg::ID_LOCK);
  EXPECT_FALSE(read.IsPinned());
  read.OnCommand(CTitleDlg::ID_PIN);
  // It works the other way round too: pinning releases the lock, so a title is not both at once.
  EXPECT_FALSE(read.IsPositionLocked());
  read.OnCommand(CTitleDlg::ID_HIDE);
  line = read.WriteWorkLine("Title");
  CTitleDlg hidden(nullptr, FontRecord());
  hidden.ReadWorkLine(TitleFields(line));
  EXPECT_TRUE(hidden.isHidden());
}

}  // namespace
