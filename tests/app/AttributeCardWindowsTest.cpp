// The cards of a user layer in the application: made by their commands, refreshed with the layer's
// other attribute windows, sharing boxes 1021 and 1022 with them, and their work-file lines.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/AttributeCardWindows.h"
#include "app/AttributeListWindows.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CsvCardDlg.h"
#include "attributes/lists/AtrListDlg.h"
#include "attributes/lists/CsvListDlg.h"
#include "attributes/lists/ListWindowLine.h"
#include "document/FakeHooks.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileKeys.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "view/AppSettings.h"

namespace {

// Runs the attribute cards of one edit layer without a main window: CardsFixture joins a document,
// a real CPuxView and AttributeListWindows, and a layer with three points and a three-row joined
// table. The tests open windows by command number or by the Show methods, change the layer or
// click a box, then compare what the layer's other windows show. The 1021 and 1022 box states are
// common to these windows, so a click in one must appear in the rest. Work-file lines are written
// by one fixture and applied in a second, with only the strings passing between them.
struct CardsFixture {
  CardsFixture() {
    previous = InstallAppSettings(&settings);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
    windows = std::make_unique<AttributeListWindows>(*view, router, nullptr);
    auto g = gentest::NewDegreeLayer(GEOM_POINT, "/tmp/cards.gen");
    // Points lie at longitudes 135.01, 135.02 and 135.03; each has the joined row of the same
    // number, so the second point goes with "n2".
    for (int i = 1; i <= 3; ++i) gentest::AddPoint(*g, 135.0 + 0.01 * i, 35.0, i);
    gentest::AddEmptyAttributes(*g, 4);
    g->JoinedHeader() = {"ID", "NAME"};
    for (int i = 1; i <= 3; ++i) gentest::AddJoinedRow(*g, {"n" + std::to_string(i)}, i);
    g->SetJoinedPath("/tmp/cards.csv");
    // The drawer keeps the layer's raw address; moving the unique_ptr into the document below does
    // not move the Gen itself, so the address stays good.
    g->SetDrawer(std::make_unique<GenDraw>(nullptr, g.get()));
    // The document owns the layer from here on; `layer` is a plain pointer, valid only while the
    // document keeps it.
    layer = static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
    doc.SetEditLayer(layer);
  }
  ~CardsFixture() {
    // The order matters: the windows were built on a reference to the view, so they go first. The
    // document then forgets the view before the view is destroyed, and the earlier settings come
    // back before the `settings` member ends.
    windows.reset();
    doc.SetViewHooks(nullptr);
    view.reset();
    InstallAppSettings(previous);
  }

  AppSettings settings;
  AppSettings* previous = nullptr;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  vn::CommandRouter router;
  std::unique_ptr<AttributeListWindows> windows;
  Gen* layer = nullptr;
};


}  // namespace

TEST(AttributeCardWindows, CommandsOpenTheCardsOnceAndRefreshesReachThem) {
  vntest::ScopedMessageBoxes boxes;
  CardsFixture f;
  EXPECT_FALSE(f.windows->IsShown(*f.layer, LayerListWindows::ATTRIBUTE_CARD));
  ASSERT_TRUE(f.router.Execute(33072));
  CAtrCardDlg* card = f.windows->Cards().AttributeCard(f.layer);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(f.windows->IsShown(*f.layer, LayerListWindows::ATTRIBUTE_CARD));
  ASSERT_TRUE(f.router.Execute(33072));
  EXPECT_EQ(f.windows->Cards().AttributeCard(f.layer), card) << "made once";
  ASSERT_TRUE(f.router.Execute(32864));
  CCsvCardDlg* table = f.windows->Cards().TableCard(f.layer);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(f.windows->IsShown(*f.layer, LayerListWindows::TABLE_CARD));

  // A selection made elsewhere reaches both cards.
  f.layer->Points()[2].status = ST_SELECTED;
  f.layer->RefreshAttributeWindows(nullptr);
  // Position counts from 0 but Points() is addressed from 1, so Points()[2] is position 1, and its
  // NAME column (1, after ID) reads "n2".
  EXPECT_EQ(card->Position(), 1);
  EXPECT_EQ(table->Position(), 1);
  EXPECT_EQ(table->ValueText(1), "n2");

  // The card's step refreshes the table card, not itself through the hook.
  card->ClickButton(CAtrCardDlg::IDC_NEXT);
  EXPECT_EQ(card->Position(), 2);
  EXPECT_EQ(table->Position(), 2);

  card->close();
  EXPECT_FALSE(card->isVisible()) << "closing hides";
  // The same pointer comes back after close(), so the card is kept for reuse, and IsShown follows
  // visibility, not existence.
  EXPECT_EQ(f.windows->Cards().AttributeCard(f.layer), card);
  EXPECT_FALSE(f.windows->IsShown(*f.layer, LayerListWindows::ATTRIBUTE_CARD));
  table->hide();
}

TEST(AttributeCardWindows, BoxesFollowTheLayersOtherWindows) {
  vntest::ScopedMessageBoxes boxes;
  CardsFixture f;
  CAtrListDlg* list = f.windows->ShowAttributeList();
  ASSERT_NE(list, nullptr);
  list->ClickButton(CAtrListDlg::IDC_CENTRE);
  ASSERT_TRUE(list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));

  // A card that opens takes the ticked box.
  CAtrCardDlg* card = f.windows->Cards().ShowAttributeCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->IsDlgButtonChecked(CAtrCardDlg::IDC_CENTRE));
  EXPECT_FALSE(card->IsDlgButtonChecked(CAtrCardDlg::IDC_INFO));
  CCsvCardDlg* table = f.windows->Cards().ShowTableCard();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsDlgButtonChecked(CCsvCardDlg::IDC_CENTRE));

  // A box clicked in the card is set in the list and the table card.
  card->ClickButton(CAtrCardDlg::IDC_INFO);
  EXPECT_TRUE(list->IsDlgButtonChecked(CAtrListDlg::IDC_INFO));
  // Clicks toggle: the card opened with this box ticked, so this click clears it everywhere, and
  // the table card's click below ticks it again.
  card->ClickButton(CAtrCardDlg::IDC_CENTRE);
  EXPECT_FALSE(list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));
  EXPECT_FALSE(table->IsDlgButtonChecked(CCsvCardDlg::IDC_CENTRE));
  table->ClickButton(CCsvCardDlg::IDC_CENTRE);
  EXPECT_TRUE(card->IsDlgButtonChecked(CAtrCardDlg::IDC_CENTRE));
  EXPECT_TRUE(list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));

  // A list that opens later takes the card's ticks.
  CFindListDlg* result = nullptr;
  f.layer->Points()[1].status = ST_SELECTED;
  result = f.windows->ShowResultList();
  ASSERT_NE(result, nullptr);
  // The table card's click left the box ticked, and a window made afterwards must start from that
  // state. The result list answers to CAtrListDlg's control number.
  EXPECT_TRUE(result->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));
  for (QWidget* w : std::vector<QWidget*>{list, card, table, result}) w->hide();
}

TEST(AttributeCardWindows, WorkFileLinesComeBackThroughTheWindows) {
  vntest::ScopedMessageBoxes boxes;
  std::string atrLine;
  std::string csvLine;
  {
    // This fixture ends with the block, so the second one starts with new windows and nothing but
    // the two strings.
    CardsFixture f;
    CAtrCardDlg* card = f.windows->Cards().ShowAttributeCard();
    ASSERT_NE(card, nullptr);
    card->CheckDlgButton(CAtrCardDlg::IDC_INFO, true);
    CCsvCardDlg* table = f.windows->Cards().ShowTableCard();
    ASSERT_NE(table, nullptr);
    // Hidden before its line is taken, so that line starts with 0, while the attribute card is
    // still shown and gives 1.
    table->hide();
    EXPECT_TRUE(f.windows->ReadsLine(WK_ATR_CARD_WND));
    EXPECT_TRUE(f.windows->ReadsLine(WK_CSV_CARD_WND));
    EXPECT_EQ(f.windows->LineWindow(*f.layer, WK_ATR_CARD_WND), card);
    EXPECT_EQ(f.windows->LineWindow(*f.layer, WK_CSV_CARD_WND), table);
    atrLine = f.windows->LineValue(*f.layer, WK_ATR_CARD_WND, RECT{20, 60, 360, 400});
    csvLine = f.windows->LineValue(*f.layer, WK_CSV_CARD_WND, RECT{30, 70, 400, 390});
    card->hide();
  }
  // First the shown flag, then left, top, right and bottom as passed to LineValue, then 1 for the
  // ticked INFO box and a closing 0.
  EXPECT_EQ(atrLine, "1,20,60,360,400,1,0");
  ASSERT_EQ(SplitListWindowFields(csvLine).size(), 12u);
  // The first 16 characters are the shown flag and the rectangle; the remaining seven of the
  // twelve fields are covered by the full comparison after the line is applied.
  EXPECT_EQ(csvLine.substr(0, 16), "0,30,70,400,390,");

  CardsFixture f;
  // Opened before the line is applied, so its INFO box has to be ticked by the line and not by its
  // own opening.
  CAtrListDlg* list = f.windows->ShowAttributeList();
  ASSERT_NE(list, nullptr);
  const RECT screen{20, 60, 360, 400};
  f.windows->ApplyLine(*f.layer, WK_ATR_CARD_WND, SplitListWindowFields(atrLine), &screen);
  CAtrCardDlg* card = f.windows->Cards().AttributeCard(f.layer);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  // RECT holds right and bottom edges but QRect takes a size: 360 - 20 = 340 and 400 - 60 = 340.
  EXPECT_EQ(card->geometry(), QRect(20, 60, 340, 340));
  EXPECT_TRUE(card->IsDlgButtonChecked(CAtrCardDlg::IDC_INFO));
  EXPECT_TRUE(list->IsDlgButtonChecked(CAtrListDlg::IDC_INFO)) << "the line's box ticks the other windows";
  EXPECT_EQ(f.windows->LineValue(*f.layer, WK_ATR_CARD_WND, RECT{20, 60, 360, 400}), atrLine);

  // No screen rectangle is given here. The card is still made, but the leading 0 keeps it hidden.
  f.windows->ApplyLine(*f.layer, WK_CSV_CARD_WND, SplitListWindowFields(csvLine), nullptr);
  CCsvCardDlg* table = f.windows->Cards().TableCard(f.layer);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->isVisible());
  EXPECT_EQ(f.windows->LineValue(*f.layer, WK_CSV_CARD_WND, RECT{30, 70, 400, 390}), csvLine);
  list->hide();
  card->hide();
}

TEST(AttributeCardWindows, ReleasingTheJoinedTableClosesItsCardAndList) {
  vntest::ScopedMessageBoxes boxes;
  CardsFixture f;
  f.layer->Points()[1].status = ST_SELECTED;
  ASSERT_NE(f.windows->Cards().ShowTableCard(), nullptr);
  ASSERT_NE(f.windows->ShowTableList(), nullptr);
  f.doc.OnReleaseJoinedCsv();
  ASSERT_EQ(f.layer->GetJoinedRecordCount(), 0);
  // Null means the window is gone from the lookup, not just hidden, so a pointer to the table card
  // or list must not be used after the release.
  EXPECT_EQ(f.windows->Cards().TableCard(f.layer), nullptr) << "its rows pointed into the table";
  EXPECT_EQ(f.windows->TableList(f.layer), nullptr);
  EXPECT_NE(f.windows->Cards().ShowAttributeCard(), nullptr) << "the attribute card stays";
  f.windows->Cards().AttributeCard(f.layer)->hide();
}
