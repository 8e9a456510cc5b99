// The title, legend and link-menu lists over the document's windows: made once by their commands, their
// captions and placement, what the check boxes do to the windows, and the change, delete and create buttons.
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "document/DocFakes.h"
#include "gui/decorations/DecorationWindowCreator.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "gui/windows/LegendBaseDlg.h"
#include "mapview/decorations/DecorationListWindows.h"
#include "mapview/decorations/LegendShowDlg.h"
#include "mapview/decorations/LinkMenuShowDlg.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/ListCtrl.h"
#include "view/OverlayViewHost.h"

using vntest::Sj;

namespace {

// A view whose visible map rectangle the test moves; map points are view positions.
class MovableView : public OverlayViewHost {
 public:
  // The host is installed for as long as this object lives and the former one is put back
  // afterwards, so such views must be destroyed in the reverse order of their making.
  MovableView() { previous = InstallOverlayViewHost(this); }
  ~MovableView() override { InstallOverlayViewHost(previous); }
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect& out) const override {
    out = visible;
    return true;
  }
  // One map unit is one pixel, with y turned over. With the visible rectangle 0, 0, 400, 300 the
  // map point (10, 40) lands at (10, 260).
  bool MapToScreen(const FPOINT& p, POINT& out) const override {
    out = POINT{static_cast<int>(p.x - visible.xmin), static_cast<int>(visible.ymax - p.y)};
    return true;
  }
  // Does nothing: the tests below set the map rectangles themselves where they need them.
  void UpdateOverlayMapRects(int) override {}

  // Parent of the floating windows, so it has to outlive the document that owns them.
  QWidget widget;
  MapRect visible{0, 0, 400, 300};
  OverlayViewHost* previous = nullptr;
};

// What every listed test window does with a command: logs "title:id" and runs the test's reaction.
struct CommandLog {
  std::vector<std::string> entries;
  // May stay empty, and then a command is just logged.
  std::function<void(vn::CDialog&, int)> react;
};

// Joins what a slot needs (FakeDecoration) with what a list needs (a title and a way to receive
// commands). The base decides the kind of window: a floating one that follows the map, or a plain
// dialog.
template <class Base>
class Listed : public FakeDecoration<Base>, public ListedDecoration {
 public:
  // The log is held by reference, so all the windows of a test write to one log and the order of
  // delivery across windows can be checked.
  Listed(std::string title, CommandLog& log) : m_title(std::move(title)), m_log(log) {}
  std::string GetTitleText() const override { return m_title; }
  void OnDecorationCommand(int id) override {
    m_log.entries.push_back(m_title + ":" + std::to_string(id));
    // Last: the reaction may delete this window.
    if (m_log.react) m_log.react(*this, id);
  }

 private:
  std::string m_title;
  CommandLog& m_log;
};

class FloatingWindow : public CLegendBaseDlg {
 public:
  FloatingWindow() : CLegendBaseDlg(480) {}
  void Render(CDC*, const RECT&, int, double) override {}
};
using ListedFloating = Listed<FloatingWindow>;
using ListedPlain = Listed<vn::CDialog>;

// Makes legends without opening an editor, so a test can play OK or Cancel by setting a flag.
class FakeCreator : public DecorationCreator {
 public:
  explicit FakeCreator(CommandLog& log) : m_log(log) {}
  // Legends only, which lets a test see that the create buttons of other kinds stay disabled even
  // with a creator present.
  bool Offers(DecorationKind kind) const override { return kind == DecorationKind::Legend; }
  DecorationPtr Create(DecorationKind kind) override {
    // Counted before the Cancel case, so a cancelled attempt still shows that the creator was
    // asked.
    ++made;
    // A null result stands for Cancel: the document must then add no slot.
    if (cancel) return nullptr;
    return std::make_unique<ListedFloating>("new legend", m_log);
  }
  DecorationPtr Make(DecorationKind) override { return nullptr; }
  bool Edit(DecorationKind, DecorationWindow&, QWidget*) override { return false; }
  int made = 0;
  bool cancel = false;

 private:
  CommandLog& m_log;
};

// The view goes after the document, whose windows float on it.
struct ViewFirst {
  MovableView view;
};

// The order of the bases matters: the view is built before the document and destroyed after it.
struct ListsFixture : ViewFirst, DocFixture {
  ListsFixture() { doc.SetDecorationListFactory(&factory); }
  // The document belongs to a base and outlives the factory member, so the pointer is cleared
  // before the factory goes.
  ~ListsFixture() { doc.SetDecorationListFactory(nullptr); }

  template <class Window>
  Window* Add(std::vector<DecorationPtr>& windows, const char* title, bool shown) {
    auto* window = new Window(title, log);
    // The document's list takes ownership; the raw pointer returned is good until that slot is
    // reset.
    windows.emplace_back(window);
    window->setVisible(shown);
    return window;
  }
  // The close command takes the window out of `windows` and asks for the list's refresh, as the windows'
  // own close does.
  void CloseRemoves(std::vector<DecorationPtr>& windows, std::function<void()> refresh, std::vector<int>* itemsSeen,
                    std::function<int()> count) {
    // The vector is captured by reference, since it must be the document's own. The callables are
    // copied, because the reaction runs long after this call has returned.
    log.react = [&windows, refresh, itemsSeen, count](vn::CDialog& window, int) {
      // Read before the slot is emptied and the refresh runs, so it shows how many rows the list
      // still has at each close. Without itemsSeen the count is not called and may be empty.
      if (itemsSeen) itemsSeen->push_back(count());
      for (DecorationPtr& slot : windows) {
        // Empties the slot but does not erase it, so the loop over the vector stays valid. The
        // lists have to skip such empty slots.
        if (dynamic_cast<vn::CDialog*>(slot.get()) == &window) slot.reset();
      }
      refresh();
    };
  }
  CLegendShowDlg* LegendList(int list) {
    // Goes through the document, which makes the list on the first call and shows it again later.
    doc.ShowDecorationList(list);
    // Titles and legends share one dialog class and differ by slot; any value but TITLE_LIST reads
    // the legend slot. The result is null if no list was made, so the tests check it first.
    return dynamic_cast<CLegendShowDlg*>(
        (list == DecorationListFactory::TITLE_LIST ? doc.Windows().titleList : doc.Windows().legendList).get());
  }
  CLinkMenuShowDlg* LinkList() {
    doc.ShowDecorationList(DecorationListFactory::LINK_MENU_LIST);
    return dynamic_cast<CLinkMenuShowDlg*>(doc.Windows().linkMenuList.get());
  }

  DecorationListWindows factory{doc, nullptr};
  CommandLog log;
};

// Puts text and check mark into one string, as in "A [x]" or "C [ ]", so one comparison covers
// rows, order and checks, and a failure prints them all.
std::vector<std::string> Texts(const CheckListBox& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.GetText(i) + (list.GetCheck(i) ? " [x]" : " [ ]"));
  return texts;
}

void SelectRows(CheckListBox& list, std::initializer_list<int> rows) {
  // Clears first, so the selection is exactly the rows given, whatever was selected before.
  list.clearSelection();
  for (int row : rows) list.item(row)->setSelected(true);
}

}  // namespace

TEST(DecorationListsTest, EachListIsMadeOnceAtTheCursorWithItsCaptionAndLaterComesBack) {
  ListsFixture f;
  struct Case {
    int list;
    const char* caption;
  };
  for (const Case& c : {Case{DecorationListFactory::LEGEND_LIST, "凡例の作成と表示・非表示"},
                        Case{DecorationListFactory::TITLE_LIST, "タイトルの作成と表示・非表示"},
                        Case{DecorationListFactory::LINK_MENU_LIST, "リンクメニューの作成と表示・非表示"}}) {
    SCOPED_TRACE(c.caption);
    // A known mouse position, from which the window's expected place follows: 600 - 50 and 450 -
    // 50 give (550, 400).
    QCursor::setPos(600, 450);
    vn::CommandRouter router;
    // Runs the command through the document's own command map, so its registration is tested along
    // with the list.
    f.doc.RegisterCommandMap(router);
    const int command = c.list == DecorationListFactory::LEGEND_LIST  ? 32961
                        : c.list == DecorationListFactory::TITLE_LIST ? 32950
                                                                      : 33001;
    ASSERT_TRUE(router.Execute(command));
    // A reference to the slot, so the later comparisons would notice if the list were replaced by
    // a new one.
    const std::unique_ptr<DecorationList>& slot = c.list == DecorationListFactory::LEGEND_LIST  ? f.doc.Windows().legendList
                            : c.list == DecorationListFactory::TITLE_LIST ? f.doc.Windows().titleList
                                                                          : f.doc.Windows().linkMenuList;
    auto* list = dynamic_cast<vn::CDialog*>(slot.get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(list->pos(), QPoint(550, 400)) << "50 left of and above the mouse";
    EXPECT_EQ(list->height(), 400);
    // Legends and titles use the same class; the link-menu list is a different one with its own
    // width rule.
    if (auto* legends = dynamic_cast<CLegendShowDlg*>(list)) {
      // Room for three buttons and 50 more: at the least button width of 70 that makes 3 * 70 + 50
      // = 260.
      EXPECT_EQ(legends->width(), 3 * legends->ButtonWidth() + 50);
      EXPECT_GE(legends->ButtonWidth(), 70);
    } else {
      auto* links = dynamic_cast<CLinkMenuShowDlg*>(list);
      ASSERT_NE(links, nullptr);
      // Two buttons of each width and 44 more: widths of 80 and 60 would give 2 * 140 + 44 = 324.
      EXPECT_EQ(links->width(), 2 * (links->CreateButtonWidth() + links->OtherButtonWidth()) + 44);
    }

    // Closed it only hides; the command shows the same window again, and activates it while shown.
    list->close();
    EXPECT_FALSE(list->isVisible());
    // Closing must leave the slot filled, or the next command would build a second list and lose
    // the state of the first.
    EXPECT_EQ(dynamic_cast<vn::CDialog*>(slot.get()), list);
    ASSERT_TRUE(router.Execute(command));
    EXPECT_EQ(dynamic_cast<vn::CDialog*>(slot.get()), list) << "made once";
    EXPECT_TRUE(list->isVisible());
    // Run again while the list is visible: the command must not work as a toggle and hide it.
    ASSERT_TRUE(router.Execute(command));
    EXPECT_EQ(dynamic_cast<vn::CDialog*>(slot.get()), list);
    EXPECT_TRUE(list->isVisible());
    list->hide();
  }
}

TEST(DecorationListsTest, TheListsShowTheWindowsThereAreCheckedWhileShown) {
  ListsFixture f;
  std::vector<DecorationPtr>& titles = f.doc.Windows().titles;
  f.Add<ListedPlain>(titles, "A", true);
  f.Add<ListedPlain>(titles, "B", true);
  // Added hidden, so its row must be there but unchecked.
  f.Add<ListedPlain>(titles, "C", false);
  // A legend beside the titles, to show that the title list leaves it out.
  f.Add<ListedFloating>(f.doc.Windows().legends, "L", true);
  CLegendShowDlg* list = f.LegendList(DecorationListFactory::TITLE_LIST);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"A [x]", "B [x]", "C [ ]"})) << "titles only";
  // Nothing is selected yet, so there is no window that the change and delete buttons could act
  // on.
  EXPECT_FALSE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_CHANGE));
  EXPECT_FALSE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_DELETE));

  // The user closed B: it has no window any more and leaves the list at the next refresh.
  titles[1].reset();
  f.doc.RefreshTitleWindow();
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"A [x]", "C [ ]"}));
  // Refreshing the other lists, which do not exist, does nothing.
  f.doc.RefreshLegendWindow();
  f.doc.RefreshLinkMenuWindow();
  // A refresh updates a list that exists but must not create one.
  EXPECT_EQ(f.doc.Windows().legendList, nullptr);
}

TEST(DecorationListsTest, AnUncheckedLegendOutOfViewStaysHiddenWhenTheMapComesBack) {
  ListsFixture f;
  std::vector<DecorationPtr>& legends = f.doc.Windows().legends;
  auto* unchecked = f.Add<ListedFloating>(legends, "unchecked", true);
  auto* kept = f.Add<ListedFloating>(legends, "kept", true);
  for (ListedFloating* w : {unchecked, kept}) {
    // Index 1 is the pinned rectangle, which the window follows once it is pinned. It is set
    // first, so pinning has a rectangle to work from.
    w->SetMapRect(1, MapRect{10, 10, 60, 40});
    w->SetPinned(true);
    w->FollowMap();
  }
  // Far from the pinned rectangle, which ends at 60, 40: both windows must now hide themselves and
  // remember that the view was the reason.
  f.view.visible = MapRect{1000, 1000, 1400, 1300};
  for (ListedFloating* w : {unchecked, kept}) w->FollowMap();
  ASSERT_TRUE(unchecked->isHidden() && unchecked->IsHiddenOutOfView());

  CLegendShowDlg* list = f.LegendList(DecorationListFactory::LEGEND_LIST);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"unchecked [x]", "kept [x]"}))
      << "hidden only by the view: still shown";
  // Unchecking a window that is already hidden changes nothing on the screen, but it must clear
  // the out-of-view mark; with the mark left set, the window would return with the map.
  list->List()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(unchecked->IsHiddenOutOfView());

  f.view.visible = MapRect{0, 0, 400, 300};
  // Both windows get the same call, so the different results come from the mark alone.
  for (ListedFloating* w : {unchecked, kept}) w->FollowMap();
  EXPECT_TRUE(unchecked->isHidden()) << "the user hid it";
  EXPECT_FALSE(kept->isHidden()) << "back with the map";

  // Checking it again shows it where it is pinned.
  list->List()->item(0)->setCheckState(Qt::Checked);
  EXPECT_FALSE(unchecked->isHidden());
  // The pinned rectangle's left edge is 10 and its top 40, so in a view 300 high the window is at
  // (10, 300 - 40).
  EXPECT_EQ(unchecked->pos(), QPoint(10, 260));
}

TEST(DecorationListsTest, DeleteClosesEverySelectedWindowLastFirstAndRefreshesOnceAtTheEnd) {
  ListsFixture f;
  std::vector<DecorationPtr>& legends = f.doc.Windows().legends;
  for (const char* title : {"L0", "L1", "L2", "L3"}) f.Add<ListedFloating>(legends, title, true);
  CLegendShowDlg* list = f.LegendList(DecorationListFactory::LEGEND_LIST);
  ASSERT_NE(list, nullptr);
  std::vector<int> itemsSeen;
  // The reaction refreshes the list at every close, which would rebuild the rows in the middle of
  // the delete if the list did not hold the refresh back.
  f.CloseRemoves(legends, [&] { f.doc.RefreshLegendWindow(); }, &itemsSeen, [list] { return list->List()->count(); });
  // The gap at row 2 shows that the delete goes by the selection and not by a range.
  SelectRows(*list->List(), {0, 1, 3});
  EXPECT_FALSE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_CHANGE)) << "three selected";
  ASSERT_TRUE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_DELETE));
  list->ClickButton(CLegendShowDlg::IDC_DELETE);
  // Closing runs from the highest row down, and each legend gets the legends' close command,
  // 32966.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"L3:32966", "L1:32966", "L0:32966"}));
  // Each close still saw all four rows, so the row numbers gathered at the start held until the
  // last one.
  EXPECT_EQ(itemsSeen, (std::vector<int>{4, 4, 4})) << "no refill between the closes";
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"L2 [x]"}));
  // The refill drops the selection, so there is nothing left to delete.
  EXPECT_FALSE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_DELETE));
}

TEST(DecorationListsTest, DeleteReachesMoreThanAThousandSelectedTitles) {
  ListsFixture f;
  std::vector<DecorationPtr>& titles = f.doc.Windows().titles;
  // Just above a thousand, so a delete that gathers the selection in a buffer of 1000 entries
  // would leave some titles behind.
  constexpr int kCount = 1003;
  for (int i = 0; i < kCount; ++i) f.Add<ListedPlain>(titles, ("T" + std::to_string(i)).c_str(), false);
  CLegendShowDlg* list = f.LegendList(DecorationListFactory::TITLE_LIST);
  ASSERT_NE(list, nullptr);
  // With no itemsSeen the count is never called, so it can be null here.
  f.CloseRemoves(titles, [&] { f.doc.RefreshTitleWindow(); }, nullptr, nullptr);
  list->List()->selectAll();
  // Calls the handler directly, with the whole list selected.
  list->OnDelete();
  ASSERT_EQ(f.log.entries.size(), static_cast<std::size_t>(kCount));
  // Titles get their own close command, 32956, again from the last row to the first.
  EXPECT_EQ(f.log.entries.front(), "T1002:32956");
  EXPECT_EQ(f.log.entries.back(), "T0:32956");
  EXPECT_EQ(list->List()->count(), 0);
}

TEST(DecorationListsTest, ChangeGoesToTheOneSelectedWindowByItsKind) {
  ListsFixture f;
  f.Add<ListedPlain>(f.doc.Windows().titles, "T0", true);
  f.Add<ListedPlain>(f.doc.Windows().titles, "T1", true);
  f.Add<ListedFloating>(f.doc.Windows().legends, "L0", true);
  CLegendShowDlg* titles = f.LegendList(DecorationListFactory::TITLE_LIST);
  CLegendShowDlg* legends = f.LegendList(DecorationListFactory::LEGEND_LIST);
  ASSERT_TRUE(titles && legends);
  // Makes row 1 current and selected, which is the single selection that the change button asks
  // for.
  titles->List()->setCurrentRow(1);
  ASSERT_TRUE(titles->IsDlgItemEnabled(CLegendShowDlg::IDC_CHANGE));
  titles->ClickButton(CLegendShowDlg::IDC_CHANGE);
  legends->List()->setCurrentRow(0);
  legends->ClickButton(CLegendShowDlg::IDC_CHANGE);
  // The same button sends 32951 to a title and 32962 to a legend, and each reaches just the
  // selected window.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"T1:32951", "L0:32962"}));
  EXPECT_FALSE(titles->IsDlgItemEnabled(CLegendShowDlg::IDC_CHANGE)) << "refreshed";
}

TEST(DecorationListsTest, CheckingOneOfSeveralSelectedLinkMenusShowsThemAll) {
  ListsFixture f;
  auto* m0 = f.Add<ListedPlain>(f.doc.Windows().linkMenus, "M0", false);
  auto* m1 = f.Add<ListedPlain>(f.doc.Windows().linkMenus, "M1", false);
  auto* b0 = f.Add<ListedPlain>(f.doc.Windows().linkButtons, "B0", false);
  auto* other = f.Add<ListedPlain>(f.doc.Windows().linkButtons, "B1", false);
  CLinkMenuShowDlg* list = f.LinkList();
  ASSERT_NE(list, nullptr);
  vn::CListCtrl& rows = *list->List();
  ASSERT_EQ(rows.GetItemCount(), 4);
  // Text menus come first and button menus after them, so rows 2 and 3 belong to the linkButtons
  // vector.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"M0", "テキスト"}, {"M1", "テキスト"}, {"B0", "ボタン"}, {"B1", "ボタン"}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(rows.GetItemText(row, 0), expected[row].first);
    EXPECT_EQ(rows.GetItemText(row, 1), Sj(expected[row].second.c_str()));
    EXPECT_FALSE(rows.GetCheck(row));
  }
  // Row 3 stays unselected as the control for the checks below.
  for (int row : {0, 1, 2}) rows.SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  EXPECT_FALSE(list->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CHANGE));
  EXPECT_TRUE(list->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_DELETE));

  // One tick on a selected row must spread to rows 0, 1 and 2: their windows show and their boxes
  // follow.
  rows.SetCheck(1, true);  // as the user ticks it
  for (vn::CDialog* menu : {static_cast<vn::CDialog*>(m0), static_cast<vn::CDialog*>(m1), static_cast<vn::CDialog*>(b0)}) {
    EXPECT_FALSE(menu->isHidden());
  }
  EXPECT_TRUE(other->isHidden()) << "not selected";
  EXPECT_TRUE(rows.GetCheck(0) && rows.GetCheck(1) && rows.GetCheck(2));
  EXPECT_FALSE(rows.GetCheck(3));

  // Unchecking works the same way, and from a different row of the selection than the one ticked
  // before.
  rows.SetCheck(2, false);
  EXPECT_TRUE(m0->isHidden() && m1->isHidden() && b0->isHidden());

  // A row that is not selected changes alone.
  rows.SetCheck(3, true);
  EXPECT_FALSE(other->isHidden());
  // The menus hidden a moment ago stay hidden, although a row beside them was ticked.
  EXPECT_TRUE(m0->isHidden());
}

TEST(DecorationListsTest, LinkMenuChangeAndDeleteGoToTheSelectedMenus) {
  ListsFixture f;
  for (const char* title : {"M0", "M1"}) f.Add<ListedPlain>(f.doc.Windows().linkMenus, title, true);
  f.Add<ListedPlain>(f.doc.Windows().linkButtons, "B0", true);
  CLinkMenuShowDlg* list = f.LinkList();
  ASSERT_NE(list, nullptr);
  vn::CListCtrl& rows = *list->List();
  rows.SetItemState(1, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  ASSERT_TRUE(list->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CHANGE));
  list->ClickButton(CLinkMenuShowDlg::IDC_CHANGE);
  // Just the selected menu gets the change command, 33002.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"M1:33002"}));

  f.log.entries.clear();
  std::vector<DecorationPtr>& menus = f.doc.Windows().linkMenus;
  std::vector<DecorationPtr>& buttons = f.doc.Windows().linkButtons;
  // Like CloseRemoves, but over both vectors, since the selection below spans a text menu and a
  // button menu.
  f.log.react = [&](vn::CDialog& window, int) {
    for (std::vector<DecorationPtr>* windows : {&menus, &buttons}) {
      for (DecorationPtr& slot : *windows) {
        if (dynamic_cast<vn::CDialog*>(slot.get()) == &window) slot.reset();
      }
    }
    f.doc.RefreshLinkMenuWindow();
  };
  for (int row : {0, 2}) rows.SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  // A zero state with the selected bit in the mask clears that bit, so M1 is out of the delete.
  rows.SetItemState(1, 0, vn::LVIS_SELECTED);
  list->ClickButton(CLinkMenuShowDlg::IDC_DELETE);
  // Last row first again: B0 in row 2 goes before M0 in row 0, across the two vectors.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"B0:33004", "M0:33004"}));
  ASSERT_EQ(rows.GetItemCount(), 1);
  EXPECT_EQ(rows.GetItemText(0, 0), "M1");
}

TEST(DecorationListsTest, CreateButtonsWaitForACreatorAndAddTheNewWindowAfterOk) {
  ListsFixture f;
  CLegendShowDlg* legends = f.LegendList(DecorationListFactory::LEGEND_LIST);
  CLinkMenuShowDlg* links = f.LinkList();
  ASSERT_TRUE(legends && links);
  EXPECT_FALSE(legends->IsDlgItemEnabled(CLegendShowDlg::IDC_CREATE)) << "no creator yet";
  EXPECT_FALSE(links->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CREATE_TEXT));
  EXPECT_FALSE(links->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CREATE_BUTTON));
  // Without a creator the command must do nothing and leave no empty slot.
  f.doc.CreateLegendWindow();
  EXPECT_TRUE(f.doc.Windows().legends.empty());

  FakeCreator creator(f.log);
  f.doc.SetDecorationCreator(&creator);
  // The buttons take their state at a refresh, so both lists are refreshed after the creator is
  // set.
  f.doc.RefreshLegendWindow();
  f.doc.RefreshLinkMenuWindow();
  EXPECT_TRUE(legends->IsDlgItemEnabled(CLegendShowDlg::IDC_CREATE));
  EXPECT_FALSE(links->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CREATE_TEXT)) << "this creator makes legends only";

  creator.cancel = true;
  legends->ClickButton(CLegendShowDlg::IDC_CREATE);
  // The creator was asked once, so the empty list below comes from the Cancel and not from a dead
  // button.
  EXPECT_EQ(creator.made, 1);
  EXPECT_TRUE(f.doc.Windows().legends.empty()) << "Cancel leaves nothing";
  creator.cancel = false;
  legends->ClickButton(CLegendShowDlg::IDC_CREATE);
  ASSERT_EQ(f.doc.Windows().legends.size(), 1u);
  EXPECT_FALSE(dynamic_cast<QWidget*>(f.doc.Windows().legends[0].get())->isHidden()) << "shown after OK";
  EXPECT_EQ(Texts(*legends->List()), (std::vector<std::string>{"new legend [x]"}));
  // The creator is a local that goes before the fixture, so the document has to forget it here.
  f.doc.SetDecorationCreator(nullptr);
}

namespace {

// The lists with the program's own creator of titles and link menus; each editor the test opens is answered
// by `answer`.
struct CreatorFixture : ListsFixture {
  CreatorFixture() { doc.SetDecorationCreator(&creator); }
  // Runs before the creator member is destroyed and before the base detaches the list factory, so
  // the document keeps no pointer to either.
  ~CreatorFixture() { doc.SetDecorationCreator(nullptr); }
  // Runs the windows' deferred deletions.
  static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  DecorationWindowCreator creator{doc, nullptr};
  // Must be set before an editor opens, since calling an empty std::function throws. The hook
  // reads it at each dialog, so assigning a new one changes the next reply.
  std::function<void(vn::CDialog&)> answer;
  // Declared last, so it is destroyed first and no dialog can reach an answer that is already
  // gone.
  vntest::ScopedModalHook hook{[this](vn::CDialog& dlg) { answer(dlg); }};
};

// Answers a title editor with the text, by OK or Cancel.
std::function<void(vn::CDialog&)> TitleEditor(const char* text, bool ok) {
  return [text, ok](vn::CDialog& dlg) {
    // A cast to a reference throws if some other dialog opens, so an unexpected editor cannot pass
    // unnoticed.
    auto& editor = dynamic_cast<CTitleCreateDlg&>(dlg);
    editor.Item<QPlainTextEdit>(CTitleCreateDlg::IDC_TEXT)->setPlainText(QString::fromLatin1(text));
    ok ? editor.PressOK() : editor.PressCancel();
  };
}

// Answers a link-menu editor: the title, and with `link` one item added through the item editor.
std::function<void(vn::CDialog&)> MenuEditor(const char* title, const char* link, bool ok) {
  return [title, link, ok](vn::CDialog& dlg) {
    // Adding an item opens a second dialog from inside the first, and the same hook answers both.
    // So the item editor has to be recognised before the cast to the menu editor, which would
    // throw for it.
    if (auto* item = dynamic_cast<CLinkmenuItemDlg*>(&dlg)) {
      item->SetDlgItemText(CLinkmenuItemDlg::IDC_NAME, "item");
      item->SetDlgItemText(CLinkmenuItemDlg::IDC_LINK, link);
      item->PressOK();
      return;
    }
    auto& editor = dynamic_cast<CLinkmenuCreateDlg&>(dlg);
    editor.SetDlgItemText(CLinkmenuCreateDlg::IDC_TITLE_TEXT, title);
    // Without a link no item is added, which is what the renaming steps use.
    if (link) editor.OnAdd();
    ok ? editor.PressOK() : editor.PressCancel();
  };
}

// Like Texts for a list with two columns: name, kind and check mark in one string.
std::vector<std::string> Rows(vn::CListCtrl& rows) {
  std::vector<std::string> texts;
  for (int row = 0; row < rows.GetItemCount(); ++row) {
    texts.push_back(rows.GetItemText(row, 0) + " " + rows.GetItemText(row, 1) + (rows.GetCheck(row) ? " [x]" : " [ ]"));
  }
  return texts;
}

}  // namespace

TEST(DecorationListsTest, ATitleMadeFromTheListIsListedFollowedAndLeavesWhenClosed) {
  CreatorFixture f;
  CLegendShowDlg* list = f.LegendList(DecorationListFactory::TITLE_LIST);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsDlgItemEnabled(CLegendShowDlg::IDC_CREATE));
  std::vector<DecorationPtr>& titles = f.doc.Windows().titles;

  f.answer = TitleEditor("Dropped", false);
  list->ClickButton(CLegendShowDlg::IDC_CREATE);
  EXPECT_TRUE(titles.empty()) << "Cancel makes nothing";

  f.answer = TitleEditor("Field map", true);
  list->ClickButton(CLegendShowDlg::IDC_CREATE);
  ASSERT_EQ(titles.size(), 1u);
  // The exact class is checked, since the steps below use the title's own menu commands.
  auto* title = dynamic_cast<CTitleDlg*>(titles[0].get());
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->HasWindow());
  EXPECT_FALSE(title->isHidden());
  EXPECT_EQ(title->parentWidget(), &f.view.widget) << "on the map";
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"Field map [x]"}));

  // Changed through the list, and through the window's own menu: the row follows after OK only.
  f.answer = TitleEditor("Survey", true);
  list->List()->setCurrentRow(0);
  list->ClickButton(CLegendShowDlg::IDC_CHANGE);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"Survey [x]"}));
  f.answer = TitleEditor("Survey 2", true);
  // This change does not pass through the list, so the row can follow only if the window tells the
  // document.
  title->OnCommand(CTitleDlg::ID_CHANGE);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"Survey 2 [x]"}));
  // Hiding from the window's own menu must clear the check but keep the row, unlike closing.
  title->OnCommand(CTitleDlg::ID_HIDE);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"Survey 2 [ ]"}));
  list->List()->item(0)->setCheckState(Qt::Checked);
  EXPECT_FALSE(title->isHidden());

  // A second title, deleted from the list; the first closed from its own menu.
  f.answer = TitleEditor("Second", true);
  list->ClickButton(CLegendShowDlg::IDC_CREATE);
  ASSERT_EQ(titles.size(), 2u);
  // A guarded pointer turns null when the window is destroyed, so the deletion can be seen at the
  // end without touching freed memory.
  QPointer<vn::CDialog> second = dynamic_cast<vn::CDialog*>(titles[1].get());
  SelectRows(*list->List(), {1});
  list->ClickButton(CLegendShowDlg::IDC_DELETE);
  EXPECT_EQ(Texts(*list->List()), (std::vector<std::string>{"Survey 2 [x]"}));
  // A real title's slot is erased and not merely emptied, so the vector shrinks to one.
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].get(), title);

  QPointer<vn::CDialog> first = title;
  // The command runs inside the window it closes. The title leaves the document at once, while the
  // object itself is deleted later.
  title->OnCommand(CTitleDlg::ID_CLOSE);
  EXPECT_TRUE(titles.empty()) << "a closed title leaves the document's titles";
  EXPECT_EQ(list->List()->count(), 0);
  // No event loop runs in the test, so the posted deletions have to be delivered by hand before
  // the check.
  f.DeleteClosed();
  EXPECT_TRUE(first.isNull() && second.isNull()) << "deleted once their events are done";
}

TEST(DecorationListsTest, LinkMenusMadeFromTheListAreListedFollowedAndLeaveWhenClosed) {
  CreatorFixture f;
  CLinkMenuShowDlg* list = f.LinkList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CREATE_TEXT));
  ASSERT_TRUE(list->IsDlgItemEnabled(CLinkMenuShowDlg::IDC_CREATE_BUTTON));
  std::vector<DecorationPtr>& menus = f.doc.Windows().linkMenus;
  std::vector<DecorationPtr>& buttons = f.doc.Windows().linkButtons;
  vn::CListCtrl& rows = *list->List();

  f.answer = MenuEditor("Dropped", "https://example.jp/a", false);
  list->ClickButton(CLinkMenuShowDlg::IDC_CREATE_BUTTON);
  // The cancelled editor had already been given an item, and that must be dropped with it.
  EXPECT_TRUE(buttons.empty()) << "Cancel makes nothing";

  f.answer = MenuEditor("Links", "https://example.jp/a", true);
  list->ClickButton(CLinkMenuShowDlg::IDC_CREATE_TEXT);
  f.answer = MenuEditor("Buttons", "https://example.jp/b", true);
  list->ClickButton(CLinkMenuShowDlg::IDC_CREATE_BUTTON);
  // Each create button fills its own vector: text menus go to linkMenus, button menus to
  // linkButtons.
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(buttons.size(), 1u);
  auto* text = dynamic_cast<CLinkMenuDlg*>(menus[0].get());
  auto* button = dynamic_cast<CLinkBtnMenuDlg*>(buttons[0].get());
  ASSERT_TRUE(text && button);
  EXPECT_TRUE(text->HasWindow() && !text->isHidden());
  EXPECT_EQ(text->Items().size(), 1u);
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"Links " + Sj("テキスト") + " [x]", "Buttons " + Sj("ボタン") + " [x]"}));

  // No link this time, so only the title changes.
  f.answer = MenuEditor("Renamed", nullptr, true);
  rows.SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  list->ClickButton(CLinkMenuShowDlg::IDC_CHANGE);
  EXPECT_EQ(rows.GetItemText(0, 0), "Renamed");
  f.answer = MenuEditor("Renamed 2", nullptr, true);
  // Changed from the window itself, without touching the list; row 1 must still take the new name.
  button->OnCommand(LinkMenuWindow::ID_CHANGE);
  EXPECT_EQ(rows.GetItemText(1, 0), "Renamed 2");
  button->OnCommand(LinkMenuWindow::ID_HIDE);
  EXPECT_FALSE(rows.GetCheck(1));

  // One window is closed from the list and the other by itself; the guarded pointers show that
  // both ways end in deletion.
  QPointer<vn::CDialog> closedByList = text;
  QPointer<vn::CDialog> closedByItself = button;
  rows.SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  list->ClickButton(CLinkMenuShowDlg::IDC_DELETE);
  EXPECT_TRUE(menus.empty());
  // The remaining row keeps its cleared check through the refill, since its window is still
  // hidden.
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{"Renamed 2 " + Sj("ボタン") + " [ ]"}));
  button->close();  // the close box runs "閉じる"
  EXPECT_TRUE(buttons.empty());
  EXPECT_EQ(rows.GetItemCount(), 0);
  f.DeleteClosed();
  EXPECT_TRUE(closedByList.isNull() && closedByItself.isNull());
}
