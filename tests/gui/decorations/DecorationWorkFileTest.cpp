// The decorations through the work file and the document's commands: each of the five lines is read into
// its window and written once by it, with its pin fields; the north-arrow and scale-bar commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "gui/decorations/AzimuthDlg.h"
#include "gui/decorations/DecorationWindowCreator.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "gui/decorations/ScaleBarDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "document/workfile/WorkFileKeys.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"

namespace {

// Keeps the lines in file order, so tests can index them. PrintEnv is collected too, although it
// is no decoration window here: if one were written, the count of five would fail.
std::vector<std::string> DecorationLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    for (const char* key : {"Title=", "Azimuth=", "ScaleWnd=", "LinkMenu=", "LinkBtnMenu=", "PrintEnv="}) {
      if (line.rfind(key, 0) == 0) out.push_back(line);
    }
  }
  return out;
}

const char* const kDecorationFont = "-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";

TEST(DecorationWorkFile, EachLineComesBackFromItsWindowOnceWithItsPin) {
  DecorationView view;
  workfiles::WorkDoc w;
  // Declared after the document it is given, so it is destroyed before that document.
  ScopedDecorationCreator creator(w.doc);
  vntest::TempDir dir;
  // Lies beside the work file, so the relative link in the LinkMenu line has a file to resolve to.
  dir.Write("guide.pdf", "%PDF");
  const std::string font = kDecorationFont;
  // Only the Title line has its pin flag set, followed by the two map corners. The Azimuth line
  // ends in zeros, which the later pin check relies on.
  const std::vector<std::string> lines = {
      "Title=\"東京の\\n地図\",-20,700,0,128,ＭＳ Ｐゴシック,0,16777215,10,10,300,60,0,1,1,1,139.10000000,35.10000000,139.20000000,35.20000000",
      "Azimuth=1,40,255,16777215,500,100,566,204,0,0,0,0,0",
      "ScaleWnd=283,540,517,570,1,1,0,1.000000,0,0,0,0,0,0,0",
      "LinkMenu=リンク," + font + "," + font + ",2,資料,guide.pdf,web,https://example.jp/,100,100,300,260",
      "LinkBtnMenu=," + font + "," + font + ",1,web,https://example.jp/b,10,300,90,360",
  };
  const std::string path = dir.Write("map.wrk", workfiles::WorkText(lines));
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  DocWindows& windows = w.doc.Windows();
  ASSERT_EQ(windows.titles.size(), 1u);
  ASSERT_EQ(windows.linkMenus.size(), 1u);
  ASSERT_EQ(windows.linkButtons.size(), 1u);
  auto* title = dynamic_cast<CTitleDlg*>(windows.titles[0].get());
  ASSERT_NE(title, nullptr);
  // The line holds a backslash and n inside quotes; the window holds a real CR LF pair.
  EXPECT_EQ(title->Text(), "東京の\r\n地図"_sj);
  EXPECT_TRUE(title->IsPinned());
  EXPECT_EQ(title->TitleStyle().lf.lfHeight, -20) << "the line's font, not the document's title font";
  auto* arrow = dynamic_cast<CAzimuthDlg*>(windows.azimuth.get());
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->Style().style, 1);
  EXPECT_FALSE(arrow->isHidden());
  auto* bar = dynamic_cast<CScaleBarDlg*>(windows.scaleBar.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Style().type, 1);
  auto* menu = dynamic_cast<LinkMenuWindow*>(windows.linkMenus[0].get());
  ASSERT_NE(menu, nullptr);
  // Reading turns the link into a full path beside the work file. Writing must shorten it again,
  // which is checked on the saved line below.
  EXPECT_EQ(menu->Items()[0].link, dir.Path() + "guide.pdf");

  // The checks by index rely on the lines being written in the order listed above: 0 is the title,
  // 1 the arrow, 3 the link menu.
  const std::vector<std::string> first = DecorationLines(workfiles::WrittenLines(w.doc, dir.Path() + "one.wrk"));
  ASSERT_EQ(first.size(), 5u) << "each line once, no copy of the lines read";
  EXPECT_NE(first[0].find(",1,139.10000000,35.10000000,139.20000000,35.20000000"), std::string::npos) << first[0];
  EXPECT_NE(first[3].find(",guide.pdf,"), std::string::npos) << first[3];
  // What changed in the session is what the windows write, each once.
  title->move(title->x() + 7, title->y());
  // The fixture stores map rectangles only for listed windows, so the arrow is listed before the
  // pin command.
  view.windows.push_back(arrow);
  arrow->OnCommand(CAzimuthDlg::ID_PIN);
  const std::vector<std::string> moved = DecorationLines(workfiles::WrittenLines(w.doc, dir.Path() + "moved.wrk"));
  ASSERT_EQ(moved.size(), 5u);
  EXPECT_NE(moved[0], first[0]);
  // The unpinned arrow ended in a run of zeros. Once it is pinned, the flag and map corners take
  // their place, so the run must be gone.
  EXPECT_EQ(moved[1].find(",0,0,0,0,0"), std::string::npos) << moved[1];
  // Reading into a document that already has windows must replace them; one title, not two, shows
  // it.
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Path() + "one.wrk"), FR_SUCCESS);
  EXPECT_EQ(w.doc.Windows().titles.size(), 1u);
  // A second round of reading and writing gives the same text, so nothing drifts, such as rounded
  // positions or re-escaped text.
  EXPECT_EQ(DecorationLines(workfiles::WrittenLines(w.doc, dir.Path() + "two.wrk")), first);
}

TEST(DecorationWorkFile, TheCommandsMakeTheWindowsAndCancelLeavesNone) {
  DecorationView view;
  DocFixture f;
  ScopedDecorationCreator creator(f.doc);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  // Captured by reference, so the one hook cancels the first command and accepts those after the
  // switch.
  bool ok = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
    if (ok) {
      dlg.PressOK();
    } else {
      dlg.PressCancel();
    }
  });
  // The command counts as handled even when its editor is cancelled. The scale bar object exists
  // afterwards, but with no window and hidden, so callers must ask HasWindow and not just test the
  // pointer.
  EXPECT_TRUE(router.Execute(32996));
  ASSERT_TRUE(f.doc.Windows().scaleBar);
  auto* bar = dynamic_cast<CScaleBarDlg*>(f.doc.Windows().scaleBar.get());
  EXPECT_FALSE(bar->HasWindow());
  EXPECT_TRUE(bar->isHidden());
  ok = true;
  EXPECT_TRUE(router.Execute(32996));
  EXPECT_TRUE(bar->HasWindow());
  EXPECT_FALSE(bar->isHidden());
  // The pointer taken after the cancelled run stays valid, because the second run reuses the
  // object.
  EXPECT_EQ(f.doc.Windows().scaleBar.get(), bar) << "the object is kept";
  EXPECT_TRUE(router.Execute(32991));
  auto* arrow = dynamic_cast<CAzimuthDlg*>(f.doc.Windows().azimuth.get());
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->isHidden());
  EXPECT_EQ(arrow->size(), QSize(106, 127));
  // Closed, it writes no line; made again, the same object.
  arrow->OnCommand(CAzimuthDlg::ID_CLOSE);
  // Closing leaves the object in the document, so the writer has to go by the window's state and
  // not by the pointer. Running the command again brings the line back through the same object.
  EXPECT_EQ(f.doc.FormatDecorationLines(WK_AZIMUTH, "/tmp/x.wrk"), "");
  EXPECT_TRUE(router.Execute(32991));
  EXPECT_EQ(f.doc.Windows().azimuth.get(), arrow);
  EXPECT_NE(f.doc.FormatDecorationLines(WK_AZIMUTH, "/tmp/x.wrk"), "");
}

}  // namespace
