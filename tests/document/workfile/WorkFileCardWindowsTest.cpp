// The user layers' cards through the document's hook: their work-file lines read into them and written
// from them, and the ticks of their commands.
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

// Stands in for the cards on the other side of the document's hook. Reading a work file ends in
// ApplyLine, which records what arrived; writing asks LineWindowRect and LineValue for the line's
// content; command updates ask IsShown. The tests steer the answers by setting the public fields
// directly.
class FakeCardWindows : public LayerListWindows {
 public:
  struct Applied {
    int key;
    std::size_t fields;
    bool placed;
  };
  // Layers are compared by address, so at most one window of one layer counts as shown, and none
  // does while shownLayer is null.
  bool IsShown(const PuxData& layer, Window window) const override {
    return &layer == shownLayer && window == shownWindow;
  }
  bool ReadsLine(int key) const override { return key == WK_ATR_CARD_WND || key == WK_CSV_CARD_WND; }
  // A null screen rectangle means that the line gives no position, which is recorded as placed
  // being false. Remembering the layer is what lets LineWindowRect answer for it later.
  void ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields, const RECT* screen) override {
    applied.push_back({key, fields.size(), screen != nullptr});
    windowOf = &layer;
  }
  // Returns false and leaves screenRect untouched for a layer that has had no line applied. For
  // the remembered layer, any key other than the attribute card's selects the CSV card.
  bool LineWindowRect(const PuxData& layer, int key, RECT& screenRect) const override {
    const QWidget* window = &layer == windowOf ? (key == WK_ATR_CARD_WND ? &atrCard : &csvCard) : nullptr;
    if (window) screenRect = WindowScreenRect(*window);
    return window != nullptr;
  }
  // The fixed words cannot be mistaken for the values read, so the test can tell a line made by
  // the hook from one merely kept.
  std::string LineValue(const PuxData& layer, int key, const RECT& rect) const override {
    return key == WK_ATR_CARD_WND ? "atr" : "csv";
  }
  std::vector<Applied> applied;
  const PuxData* windowOf = nullptr;
  const PuxData* shownLayer = nullptr;
  Window shownWindow = ATTRIBUTE_LIST;
  QWidget atrCard;
  QWidget csvCard;
};

// Gives the index of the first line that starts with the prefix, or lines.size() if there is none,
// so a result must be checked before it is used as an index.
std::size_t LineAt(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
                                  lines.begin());
}

}  // namespace

TEST(WorkFileCardWindows, LinesGoToTheCardsAndComeBackFromThem) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({
                                                  "GenFile=a.gen",
                                                  "AtrCardWnd=1,10,10,400,300,1,1",
                                                  "CsvCardWnd=0,0,0,0,0,2,80,200,0,1",
                                              }));
  {
    workfiles::WorkDoc w;
    FakeCardWindows windows;
    // The hook has to be in place before the file is opened, because the card lines are handed
    // over during reading.
    w.doc.SetLayerListWindows(&windows);
    ASSERT_TRUE(workfiles::OpenWorkFileReporting(w.doc, path).empty());
    ASSERT_EQ(windows.applied.size(), 2u);
    EXPECT_EQ(windows.applied[0].key, WK_ATR_CARD_WND);
    EXPECT_EQ(windows.applied[0].fields, 7u) << "seven values are a whole line";
    EXPECT_TRUE(windows.applied[0].placed);
    EXPECT_EQ(windows.applied[1].key, WK_CSV_CARD_WND);
    EXPECT_EQ(windows.applied[1].fields, 10u);
    // The four values after the first are all zero in this line, whereas the attribute card's line
    // has 10,10,400,300 there and is placed.
    EXPECT_FALSE(windows.applied[1].placed) << "an empty rectangle places nothing";

    const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
    EXPECT_EQ(workfiles::CountPrefix(out, "AtrCardWnd="), 1);
    EXPECT_EQ(workfiles::CountPrefix(out, "CsvCardWnd="), 1);
    const std::size_t atr = LineAt(out, "AtrCardWnd=");
    const std::size_t csv = LineAt(out, "CsvCardWnd=");
    ASSERT_LT(csv, out.size());
    EXPECT_EQ(out[atr], "AtrCardWnd=atr") << "the card's line, not the one read";
    EXPECT_EQ(out[csv], "CsvCardWnd=csv");
    // The cards' lines follow the layer's display line, with the attribute card before the CSV
    // card.
    EXPECT_LT(LineAt(out, "GenDisp="), atr);
    EXPECT_LT(atr, csv);
    // The fake is declared after the document and so is destroyed first; detaching it keeps the
    // document from holding a pointer to a dead object while it is torn down.
    w.doc.SetLayerListWindows(nullptr);
  }

  // Without the hook the lines stay as read.
  workfiles::WorkDoc plain;
  ASSERT_TRUE(workfiles::OpenWorkFileReporting(plain.doc, path).empty());
  const std::vector<std::string> kept = workfiles::WrittenLines(plain.doc, dir.Path() + "kept.wrk");
  EXPECT_EQ(workfiles::CountPrefix(kept, "AtrCardWnd="), 1);
  EXPECT_EQ(workfiles::CountPrefix(kept, "CsvCardWnd="), 1);
}

TEST(WorkFileCardWindows, CommandsTickWhileTheirCardIsShown) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  FakeCardWindows windows;
  w.doc.SetLayerListWindows(&windows);
  ASSERT_TRUE(w.doc.OpenUserLayerFiles({docfiles::WriteTokyoPoints(dir, "a.gen")}));
  PuxData* layer = w.doc.GetEditLayer();
  ASSERT_NE(layer, nullptr);
  vn::CommandRouter router;
  w.doc.RegisterCommandMap(router);
  // Every call builds a fresh command state and sends it through the router, so a change to the
  // fake's fields shows at once, without any notification.
  const auto checked = [&](int id) {
    vn::CCmdUI ui(id);
    router.Update(ui);
    return ui.GetCheck() != 0;
  };
  EXPECT_FALSE(checked(33072));
  windows.shownLayer = layer;
  windows.shownWindow = LayerListWindows::ATTRIBUTE_CARD;
  EXPECT_TRUE(checked(33072));
  EXPECT_FALSE(checked(32864));
  windows.shownWindow = LayerListWindows::TABLE_CARD;
  EXPECT_FALSE(checked(33072));
  EXPECT_TRUE(checked(32864));
  // Two commands share the table card's tick: this one and 32864 are both checked while it is
  // shown.
  EXPECT_TRUE(checked(32872));
  w.doc.SetLayerListWindows(nullptr);
}
