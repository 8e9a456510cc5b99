// The window lines of the work file through the view hooks: the main window's placement, and the layer
// windows' rectangles relative to the main window's client origin, read and written back the same.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "document/DocFiles.h"
#include "document/GenLayerFactory.h"
#include "document/WorkFiles.h"
#include "document/commands/AttributeDialogs.h"
#include "document/workfile/WorkFileKeys.h"
#include "gui/windows/TableSearchWindow.h"
#include "userlayer/draw/GenDraw.h"

namespace {

// Stands in for the application's main window so that reading and writing a work file can be
// observed without a real frame. Reading a work file calls the placing and window-creating hooks;
// writing one afterwards asks the same object for the current placement and client origin, so each
// test checks both directions on one document. The placement hook keeps state between the two:
// what it stored during the read is what the write reports.
class MainWindowHooks : public workfiles::WorkHooks {
 public:
  QWidget* GetMainWindow() const override { return const_cast<QWidget*>(&main); }
  bool GetMainWindowPlacement(bool& max, RECT& rect) const override {
    max = maximized;
    rect = frame;
    return true;
  }
  void PlaceMainWindow(bool max, const RECT& rect) override {
    placements.emplace_back(max, rect);
    maximized = max;
    // A maximized placement leaves the stored frame alone, so the rectangle reported later is
    // still the earlier one.
    if (!max) frame = rect;
  }
  POINT GetMainClientOrigin() const override { return origin; }
  bool CreateLayerWindow(int key) override {
    // Refusing other keys means a test gets a layer window only for the snap window's line.
    if (key != WK_SNAP_WND) return false;
    doc->Windows().layerSnap.reset(new FakeLayerWindow);
    return true;
  }
  QWidget main;
  CPuxDoc* doc = nullptr;
  // Nonzero and different in x and y, so a forgotten offset or swapped axes changes the expected
  // numbers.
  POINT origin{100, 50};
  bool maximized = false;
  RECT frame{1, 2, 3, 4};
  std::vector<std::pair<bool, RECT>> placements;
};

struct MainWindowDoc : workfiles::BasicWorkDoc<MainWindowHooks> {
  // The hooks need this pointer before any read, because creating the snap window stores it in the
  // document.
  MainWindowDoc() { hooks.doc = &doc; }
};

std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at the start, so a key inside another
    // line's value is not counted.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(WorkFileWindowRects, TheMainWindowIsPlacedAndWrittenThroughTheHooks) {
  struct Case {
    const char* line;
    bool placed;
    bool maximized;
    RECT rect;
    const char* written;  // the line written back
  };
  // The second row writes 1,2,3,4 because maximizing keeps the initial frame. The third has left
  // and right both 40, an empty width, so the hook is not called and the initial frame is written.
  const Case cases[] = {
      {"MainWndKey=0,40,30,440,330", true, false, {40, 30, 440, 330}, "MainWndKey=0,40,30,440,330"},
      {"MainWndKey=1,40,30,440,330", true, true, {}, "MainWndKey=1,1,2,3,4"},
      {"MainWndKey=0,40,30,40,330", false, false, {}, "MainWndKey=0,1,2,3,4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    vntest::TempDir dir;
    const std::string path = dir.Write("w.wrk", workfiles::WorkText({c.line}));
    MainWindowDoc w;
    ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    // Must stop the test on a mismatch, since the checks below index the first placement.
    ASSERT_EQ(w.hooks.placements.size(), c.placed ? 1u : 0u);
    if (c.placed) {
      EXPECT_EQ(w.hooks.placements[0].first, c.maximized);
      if (!c.maximized) {
        const RECT& r = w.hooks.placements[0].second;
        EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                  std::vector<int>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
      }
    }
    EXPECT_EQ(LinesWith(workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk"), "MainWndKey="),
              std::vector<std::string>{c.written});
  }
}

TEST(WorkFileWindowRects, LayerWindowRectanglesAreRelativeToTheMainWindowsClientOrigin) {
  vntest::TempDir dir;
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({"SnapWnd=1,10,20,250,380"}));
  MainWindowDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  auto* snap = static_cast<FakeLayerWindow*>(w.doc.Windows().layerSnap.get());
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->isVisible());
  // Left is 100+10 and top 50+20; width is 250-10 and height 380-20, as the line stores edges
  // while QRect takes sizes.
  EXPECT_EQ(snap->geometry(), QRect(110, 70, 240, 360)) << "placed on the screen from the main window's origin";
  EXPECT_EQ(LinesWith(workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk"), "SnapWnd="),
            std::vector<std::string>{"SnapWnd=1,10,20,250,380"});
}

TEST(WorkFileWindowRects, TableSearchRectanglesAreRelativeToTheMainWindowsClientOrigin) {
  // Offers just the table number search, with a real search window, so its rectangle can be read
  // back.
  class TableDialogs : public AttributeDialogs {
   public:
    bool Offers(Dialog d) const override { return d == SEARCH_TABLE_NUMBER; }
    std::unique_ptr<GenTableSearch> CreateTableSearchWindow(PuxData&, Dialog) override {
      return std::make_unique<TableSearchWindow<vn::CDialog>>(0, nullptr);
    }
  } dialogs;
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  dir.Write("wards.csv", "UserID,name\r\n1,kita\r\n");
  const std::string path = dir.Write(
      "w.wrk", workfiles::WorkText({"GenFile=a.gen", "CsvFile=wards.csv,0", "FindCsvNumWndKey=10,20,310,220"}));
  // Declared after the dialogs object, so the document is destroyed first even when a failed
  // assertion skips the detaching at the end.
  MainWindowDoc w;
  GenLayerFactory factory;
  w.doc.SetUserLayerFactory(&factory);
  w.doc.SetAttributeDialogs(&dialogs);
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  ASSERT_EQ(w.doc.UserLayers().size(), 1u);
  auto* draw = dynamic_cast<GenDraw*>(w.doc.UserLayers().front()->GetDrawer());
  ASSERT_NE(draw, nullptr);
  GenTableSearch* search = draw->TableSearchWindow(true).get();
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->IsVisible());
  // Here all four values are edges: 10 and 310 shift by 100, 20 and 220 by 50.
  const RECT r = search->ScreenRect();
  EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), std::vector<int>({110, 70, 410, 270}))
      << "placed on the screen from the main window's origin";
  // Writing takes the origin off again, giving back the numbers that were read.
  EXPECT_EQ(LinesWith(workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk"), "FindCsvNumWndKey="),
            std::vector<std::string>{"FindCsvNumWndKey=10,20,310,220"});
  w.doc.SetAttributeDialogs(nullptr);
}
