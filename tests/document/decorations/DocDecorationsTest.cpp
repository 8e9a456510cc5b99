// The document's map decorations through the creator installed above it: each work-file line reaches a
// window of its kind and comes back from it, the north-arrow and scale-bar commands keep their window only
// after OK, and without a creator no window is made and the lines are kept as read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "document/windows/DecorationWindows.h"
#include "platform/CommandRouter.h"
#include "view/OverlayViewHost.h"

namespace {

// A view is there, so the reader makes decorations.
class BareView : public OverlayViewHost {
 public:
  // Installs itself for its lifetime and remembers the host it replaced. The destructor puts that
  // one back, so nested views must end in reverse order of their creation.
  BareView() { previous = InstallOverlayViewHost(this); }
  ~BareView() override { InstallOverlayViewHost(previous); }
  QWidget* OverlayParent() override { return nullptr; }
  bool GetVisibleMapRect(MapRect&) const override { return false; }
  bool MapToScreen(const FPOINT&, POINT&) const override { return false; }
  void UpdateOverlayMapRects(int) override {}
  OverlayViewHost* previous = nullptr;
};

// A window-free decoration: takes the fields of its line (unless it refuses) and writes back its key with
// the first of them.
class RecordedDecoration : public DecorationWindow {
 public:
  RecordedDecoration(DecorationKind kind, bool refuses) : kind(kind), refuses(refuses) {}
  void SetShown(bool show) override { shown = show; }
  bool IsVisible() const override { return shown; }
  // Only the single point (5, 5) counts as covered, and only while shown, so a test can probe a
  // hit and a miss without any geometry.
  bool ContainsScreenPoint(int x, int y) const override { return shown && x == 5 && y == 5; }
  // Deletes at once instead of waiting for an event loop. The object must therefore come from new,
  // and pointers to it are dead after the call.
  void DeleteLater() override { delete this; }
  void LayOutNew() override { ++layouts; }
  void FollowScale() override { ++scaleFollows; }
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string&) override {
    // A refusal returns before anything is recorded, so the decoration stays hidden and without a
    // window.
    if (refuses) return false;
    takenKey = key;
    taken = fields;
    // The document writes a line only for a decoration that has its window, so accepting a line
    // has to set this as well as the visibility.
    SetHasWindow(true);
    shown = true;
    return true;
  }
  std::string FormatWorkLine(const char* key, const std::string&) const override {
    // Needs an accepted line with at least one field, because front() on an empty vector is
    // undefined. A decoration made by a command has taken no line and must not be written.
    return std::string(key) + "=" + taken.front() + "\r\n";
  }
  DecorationKind kind;
  bool refuses;
  bool shown = false;
  int layouts = 0;
  int scaleFollows = 0;
  int takenKey = -1;
  std::vector<std::string> taken;
};

// Makes recorded decorations in place of real windows and logs the kinds it is asked for. The two
// flags steer the outcome: one makes new decorations refuse their line, the other is the editor's
// OK or Cancel.
class RecordingCreator : public DecorationCreator {
 public:
  bool Offers(DecorationKind) const override { return true; }
  DecorationPtr Create(DecorationKind) override { return nullptr; }
  DecorationPtr Make(DecorationKind kind) override {
    made.push_back(kind);
    // The flag is copied into the decoration, so changing it later affects only those made
    // afterwards.
    return std::make_unique<RecordedDecoration>(kind, refuse);
  }
  bool Edit(DecorationKind kind, DecorationWindow&, QWidget*) override {
    // The decoration is left untouched; laying it out and showing it after OK is up to the
    // document.
    edited.push_back(kind);
    return answer;
  }
  std::vector<DecorationKind> made;
  std::vector<DecorationKind> edited;
  bool refuse = false;
  bool answer = true;
};

// Gives null for an empty slot as well as for a decoration of another class, so callers check the
// result before using it.
RecordedDecoration* Recorded(const DecorationPtr& window) { return dynamic_cast<RecordedDecoration*>(window.get()); }

// One line for each of the six kinds, each with a different first field, so a line that reached
// the wrong window shows up. The title has 14 fields, the north arrow 9 and the scale bar 7,
// enough for each to be accepted.
const std::vector<std::string> kLines = {
    "Title=T,-20,700,0,128,Font,0,16777215,10,10,300,60,0,1",
    "Azimuth=1,40,255,16777215,500,100,566,204,0",
    "ScaleWnd=283,540,517,570,1,1,0",
    "Legend2=L,-12,400",
    "LinkMenu=M,x",
    "LinkBtnMenu=B,y",
};

}  // namespace

TEST(DocDecorations, EachLineReachesAWindowOfItsKindAndComesBackFromIt) {
  BareView view;
  workfiles::WorkDoc w;
  RecordingCreator creator;
  w.doc.SetDecorationCreator(&creator);
  vntest::TempDir dir;
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Write("map.wrk", workfiles::WorkText(kLines))), FR_SUCCESS);
  DocWindows& windows = w.doc.Windows();
  struct Case {
    const char* what;
    // Refers to the document's own slot without taking ownership, so it holds only while the lists
    // are unchanged.
    const DecorationPtr& window;
    DecorationKind kind;
    const char* first;
  };
  // These sizes must be asserted before the table below takes element 0 of each list, which would
  // be undefined on an empty one.
  ASSERT_EQ(windows.titles.size(), 1u);
  ASSERT_EQ(windows.legends.size(), 1u);
  ASSERT_EQ(windows.linkMenus.size(), 1u);
  ASSERT_EQ(windows.linkButtons.size(), 1u);
  const Case cases[] = {
      {"title", windows.titles[0], DecorationKind::Title, "T"},
      {"north arrow", windows.azimuth, DecorationKind::NorthArrow, "1"},
      {"scale bar", windows.scaleBar, DecorationKind::ScaleBar, "283"},
      {"legend", windows.legends[0], DecorationKind::Legend, "L"},
      {"text link menu", windows.linkMenus[0], DecorationKind::LinkMenu, "M"},
      {"button link menu", windows.linkButtons[0], DecorationKind::LinkButtonMenu, "B"},
  };
  for (const Case& c : cases) {
    const RecordedDecoration* window = Recorded(c.window);
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_EQ(window->kind, c.kind) << c.what;
    ASSERT_FALSE(window->taken.empty()) << c.what;
    EXPECT_EQ(window->taken.front(), c.first) << c.what;
    EXPECT_TRUE(window->HasWindow() && window->IsVisible()) << c.what;
  }
  EXPECT_EQ(creator.made.size(), 6u) << "one window a line";

  // The fake writes its key and first field only, so "Title=T" in the output comes from the window
  // and not from the longer line that was read.
  const std::vector<std::string> written = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  for (const char* line : {"Title=T", "Azimuth=1", "ScaleWnd=283", "Legend2=L", "LinkMenu=M", "LinkBtnMenu=B"}) {
    EXPECT_TRUE(workfiles::HasLine(written, line)) << line;
  }
  // A window that lost its window writes nothing; one the document no longer holds neither.
  windows.azimuth->SetHasWindow(false);
  // This destroys the title, so the first entry of the case table must not be used from here on.
  windows.titles.clear();
  const std::vector<std::string> fewer = workfiles::WrittenLines(w.doc, dir.Path() + "fewer.wrk");
  EXPECT_FALSE(workfiles::HasLine(fewer, "Azimuth=1"));
  EXPECT_FALSE(workfiles::HasLine(fewer, "Title=T"));
  EXPECT_TRUE(workfiles::HasLine(fewer, "ScaleWnd=283"));
  w.doc.SetDecorationCreator(nullptr);
}

TEST(DocDecorations, ShortOrRefusedLinesLeaveNoWindow) {
  BareView view;
  workfiles::WorkDoc w;
  RecordingCreator creator;
  w.doc.SetDecorationCreator(&creator);
  vntest::TempDir dir;
  // Seven fields for the north arrow, six for the scale bar, eleven for a title: too few, nothing made.
  const std::vector<std::string> shortLines = {"Azimuth=1,2,3,4,5,6,7", "ScaleWnd=1,2,3,4,5,6",
                                               "Title=T,1,2,3,4,5,6,7,8,9,10"};
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Write("short.wrk", workfiles::WorkText(shortLines))), FR_SUCCESS);
  EXPECT_TRUE(creator.made.empty());
  EXPECT_EQ(w.doc.Windows().azimuth, nullptr);
  EXPECT_EQ(w.doc.Windows().scaleBar, nullptr);
  EXPECT_TRUE(w.doc.Windows().titles.empty());

  // Lines the windows refuse: the listed kinds keep no window, the north arrow stays made but without its
  // window.
  creator.refuse = true;
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Write("refused.wrk", workfiles::WorkText(kLines))), FR_SUCCESS);
  // The refusal comes only after the decoration was made to take the line, hence six are made
  // although none gets its window.
  EXPECT_EQ(creator.made.size(), 6u);
  const DocWindows& windows = w.doc.Windows();
  EXPECT_TRUE(windows.titles.empty() && windows.legends.empty() && windows.linkMenus.empty() &&
              windows.linkButtons.empty());
  ASSERT_NE(windows.azimuth, nullptr);
  EXPECT_FALSE(windows.azimuth->HasWindow());
  w.doc.SetDecorationCreator(nullptr);
}

// Each command runs three times on the same slot: Cancel on a new window, OK on it, then Cancel on
// the shown one. The layouts go 1, 2, 2, as only a decoration without its window is laid out
// before the editor opens.
TEST(DocDecorations, TheNorthArrowAndScaleBarCommandsKeepTheirWindowOnlyAfterOk) {
  DocFixture f;
  RecordingCreator creator;
  f.doc.SetDecorationCreator(&creator);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  struct Case {
    const char* what;
    int command;
    DecorationPtr DocWindows::*slot;
    DecorationKind kind;
  };
  const Case cases[] = {
      {"north arrow", 32991, &DocWindows::azimuth, DecorationKind::NorthArrow},
      {"scale bar", 32996, &DocWindows::scaleBar, DecorationKind::ScaleBar},
  };
  for (const Case& c : cases) {
    // The logs start empty for each kind, so the final count of 1 proves that the three runs
    // shared one decoration.
    creator.made.clear();
    creator.edited.clear();
    creator.answer = false;
    ASSERT_TRUE(router.Execute(c.command)) << c.what;
    // A reference to the slot itself, so the later comparison with the plain pointer would notice
    // a replaced decoration.
    const DecorationPtr& slot = f.doc.Windows().*c.slot;
    RecordedDecoration* window = Recorded(slot);
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_EQ(creator.edited, std::vector<DecorationKind>{c.kind}) << c.what;
    EXPECT_EQ(window->layouts, 1) << c.what;
    EXPECT_FALSE(window->HasWindow() || window->IsVisible()) << c.what << ": Cancel leaves no window";

    creator.answer = true;
    ASSERT_TRUE(router.Execute(c.command));
    EXPECT_EQ(slot.get(), window) << c.what << ": made once";
    EXPECT_EQ(window->layouts, 2) << c.what << ": laid out again, as new";
    EXPECT_TRUE(window->HasWindow() && window->IsVisible()) << c.what;

    // The editor on a shown window changes it; Cancel does not take it away.
    creator.answer = false;
    ASSERT_TRUE(router.Execute(c.command));
    EXPECT_EQ(window->layouts, 2) << c.what;
    EXPECT_TRUE(window->HasWindow() && window->IsVisible()) << c.what;
    EXPECT_EQ(creator.made.size(), 1u) << c.what;
  }
  // The scale bar follows the view's scale while shown; hidden for the output it does not.
  auto* bar = Recorded(f.doc.Windows().scaleBar);
  // Counts once while the bar is shown. After the hiding below the same call leaves the count at
  // 1.
  f.doc.UpdateScaleBarWindow();
  EXPECT_EQ(bar->scaleFollows, 1);
  EXPECT_EQ(f.doc.HideScaleBarWindow(), bar);
  f.doc.UpdateScaleBarWindow();
  EXPECT_EQ(bar->scaleFollows, 1);
  // A shown decoration counts as a window over the map.
  EXPECT_TRUE(f.doc.IsPointOverDecoration(POINT{5, 5}));
  // The north arrow is what covers this point, since the scale bar has just been hidden.
  EXPECT_FALSE(f.doc.IsPointClearOfWindows(POINT{5, 5}));
  EXPECT_TRUE(f.doc.IsPointClearOfWindows(POINT{6, 5}));
  f.doc.SetDecorationCreator(nullptr);
}

// The view is present here, so the missing creator alone keeps the reader from making windows.
TEST(DocDecorations, WithoutACreatorNoWindowIsMadeAndTheLinesAreKept) {
  BareView view;
  workfiles::WorkDoc w;
  vntest::TempDir dir;
  vn::CommandRouter router;
  w.doc.RegisterFrameCommands(router);
  // The command still counts as handled, although it makes no decoration without a creator.
  ASSERT_TRUE(router.Execute(32991));
  ASSERT_TRUE(router.Execute(32996));
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Write("map.wrk", workfiles::WorkText(kLines))), FR_SUCCESS);
  const DocWindows& windows = w.doc.Windows();
  EXPECT_EQ(windows.azimuth, nullptr);
  EXPECT_EQ(windows.scaleBar, nullptr);
  EXPECT_TRUE(windows.titles.empty() && windows.legends.empty() && windows.linkMenus.empty() &&
              windows.linkButtons.empty());
  // Here the complete lines are expected, unlike the shortened ones a recorded decoration writes,
  // so no field may be lost between reading and writing.
  const std::vector<std::string> written = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  for (const char* line : {"Title=T,-20,700,0,128,Font,0,16777215,10,10,300,60,0,1",
                           "Azimuth=1,40,255,16777215,500,100,566,204,0", "ScaleWnd=283,540,517,570,1,1,0",
                           "Legend2=L,-12,400"}) {
    EXPECT_TRUE(workfiles::HasLine(written, line)) << line;
  }
}
