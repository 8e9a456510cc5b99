// The user layers' list windows through the document's hook: their work-file lines read into them and
// written from them, and the ticks of their commands.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/windows/ToolDialog.h"
#include "document/WorkFiles.h"
#include "document/PuxDoc.h"
#include "document/windows/LayerListWindows.h"
#include "document/workfile/WorkFileKeys.h"
#include "layer/PuxData.h"
#include "platform/windows/CommandRouter.h"

namespace {

// Stands in for the real list windows: it records each line the document hands over and offers one
// plain widget as the window of the layer that received a line last.
class FakeListWindows : public LayerListWindows {
 public:
  // One call of ApplyLine. The layer pointer is kept only for comparing, and placed tells whether
  // the document passed a screen rectangle.
  struct Applied {
    PuxData* layer;
    int key;
    std::size_t fields;
    bool placed;
  };
  bool IsShown(const PuxData& layer, Window window) const override {
    return window == ATTRIBUTE_LIST && &layer == shownList;
  }
  bool ReadsLine(int key) const override { return key == WK_ATR_LIST_WND; }
  void ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields, const RECT* screen) override {
    applied.push_back({&layer, key, fields.size(), screen != nullptr});
    windowOf = &layer;
  }
  // Without a window for this layer and key the result is false and screenRect is left as it was.
  bool LineWindowRect(const PuxData& layer, int key, RECT& screenRect) const override {
    const QWidget* shown = key == WK_ATR_LIST_WND && &layer == windowOf ? &window : nullptr;
    if (shown) screenRect = WindowScreenRect(*shown);
    return shown != nullptr;
  }
  // The width is put into the value so that a test can tell a line made from the window from one
  // copied out of the file.
  std::string LineValue(const PuxData& layer, int key, const RECT& rect) const override {
    return "1," + std::to_string(rect.right - rect.left) + ",state";
  }
  std::vector<Applied> applied;
  const PuxData* windowOf = nullptr;
  const PuxData* shownList = nullptr;
  QWidget window;
};

std::vector<PuxData*> ListedLayers(CPuxDoc& doc) { return {doc.UserLayers().begin(), doc.UserLayers().end()}; }

// Gives the index of the first line that starts with the prefix, or the number of lines when there
// is none, so a caller has to check it before indexing.
std::size_t At(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
                                  lines.begin());
}

}  // namespace

TEST(WorkFileListWindows, LinesGoToTheWindowsAndComeBackFromThem) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  // The first layer has three window lines, of 7, 12 and 13 fields. The first is too short to be
  // applied, and the last has an all-zero rectangle.
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({
                                                  "GenFile=a.gen",
                                                  "AtrListWnd=1,10,10,400,300,1,80",
                                                  "AtrListWnd=1,10,10,400,300,1,80,0,0,0,0,0",
                                                  "AtrListWnd=0,0,0,0,0,1,80,0,0,0,0,0,0",
                                                  "GenFile=b.gen",
                                              }));
  {
    workfiles::WorkDoc w;
    FakeListWindows windows;
    w.doc.SetLayerListWindows(&windows);
    ASSERT_TRUE(workfiles::OpenWorkFileReporting(w.doc, path).empty());
    const std::vector<PuxData*> layers = ListedLayers(w.doc);
    ASSERT_EQ(layers.size(), 2u);
    ASSERT_EQ(windows.applied.size(), 2u) << "a line of fewer than 12 fields is dropped";
    EXPECT_EQ(windows.applied[0].layer, layers[0]);
    EXPECT_EQ(windows.applied[0].fields, 12u);
    EXPECT_TRUE(windows.applied[0].placed);
    EXPECT_FALSE(windows.applied[1].placed) << "an empty rectangle places nothing";

    // A width of 321 occurs in none of the lines read, so finding it in the output shows that the
    // line came from the window.
    windows.window.resize(321, 100);
    const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
    EXPECT_EQ(workfiles::CountPrefix(out, "AtrListWnd="), 1) << "the window's line, not the ones read";
    const std::size_t line = At(out, "AtrListWnd=");
    ASSERT_LT(line, out.size());
    EXPECT_EQ(out[line], "AtrListWnd=1,321,state");
    EXPECT_LT(At(out, "GenDisp="), line) << "among the lines of its layer";
    EXPECT_EQ(std::count_if(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(line),
                            [](const std::string& l) { return l.rfind("GenFile=", 0) == 0; }),
              1)
        << "before the next layer";
    // The fake is declared after the document and so is destroyed first. The hook is cleared
    // before that, or the document would be left with a dangling pointer.
    w.doc.SetLayerListWindows(nullptr);
  }

  // Without the hook the lines stay as read.
  workfiles::WorkDoc plain;
  const std::vector<std::string> boxes = workfiles::OpenWorkFileReporting(plain.doc, path);
  ASSERT_TRUE(boxes.empty()) << boxes.front();
  const std::vector<std::string> kept = workfiles::WrittenLines(plain.doc, dir.Path() + "kept.wrk");
  // All three lines come back, even the one too short for the windows, since the field count
  // matters only when a line is applied.
  EXPECT_EQ(workfiles::CountPrefix(kept, "AtrListWnd="), 3);
}

TEST(WorkFileListWindows, CommandsTickWhileTheirWindowIsShown) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  FakeListWindows windows;
  w.doc.SetLayerListWindows(&windows);
  ASSERT_TRUE(w.doc.OpenUserLayerFiles({docfiles::WriteTokyoPoints(dir, "a.gen")}));
  PuxData* layer = w.doc.GetEditLayer();
  ASSERT_NE(layer, nullptr);
  vn::CommandRouter router;
  w.doc.RegisterCommandMap(router);
  // Asks the router to update a fresh command state each time, so no tick is carried over from an
  // earlier check.
  const auto checked = [&](int id) {
    vn::CCmdUI ui(id);
    router.Update(ui);
    return ui.GetCheck() != 0;
  };
  EXPECT_FALSE(checked(33071));
  // The fake compares layers by address, so this has to be the very edit layer the command asks
  // about.
  windows.shownList = layer;
  EXPECT_TRUE(checked(33071));
  EXPECT_FALSE(checked(33057));
  w.doc.SetLayerListWindows(nullptr);
  // The fake still names the layer as shown, so the tick can only have gone because the hook was
  // removed.
  EXPECT_FALSE(checked(33071));
}
