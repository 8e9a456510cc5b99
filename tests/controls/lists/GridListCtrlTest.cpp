// The grid list: the current cell moved by the keys and the mouse, the requests for an editor, and the
// in-place editor that grows with its text and hands its text back when it loses the focus.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"

namespace {

// A parent that answers the grid as the dialogs do: an editor over the cell for LVN_BEGINLABELEDIT, the
// text taken and the editor deleted for LVN_ENDLABELEDIT. Every notification is recorded.
struct GridHost {
  // The notify handler goes in only after the columns and rows are filled, so nothing the filling
  // may send reaches notes. Rows count from 0 while the "#" column counts from 1: row 1 shows "2",
  // "a1", "b1".
  GridHost() {
    window.resize(420, 200);
    grid = new GridListCtrl(&window);
    grid->SetControlId(1011);
    grid->setGeometry(0, 0, 400, 180);
    // The columns take 30 + 140 + 140 = 310 of the grid's 400 pixels, so the centre of every cell
    // can be clicked without scrolling sideways.
    grid->InsertColumn(0, "#", vn::LVCFMT_LEFT, 30);
    grid->InsertColumn(1, "A", vn::LVCFMT_LEFT, 140);
    grid->InsertColumn(2, "B", vn::LVCFMT_RIGHT, 140);
    for (int row = 0; row < 3; ++row) {
      grid->InsertItem(row, std::to_string(row + 1));
      grid->SetItemText(row, 1, "a" + std::to_string(row));
      grid->SetItemText(row, 2, "b" + std::to_string(row));
    }
    grid->SetNotifyHandler([this](vn::ListNotify& n) { return OnNotify(n); });
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // The window is shown and activated first, because a widget gets the keyboard focus only once
    // its window is the active one.
    grid->setFocus();
    QApplication::processEvents();
  }

  // The window goes last and its editor may still report on the way out.
  ~GridHost() { grid->SetNotifyHandler(nullptr); }

  int OnNotify(vn::ListNotify& n) {
    // Recorded before anything is done about it, so a notification raised while the editor is
    // being opened or closed lands behind the one that caused it.
    notes.push_back(n);
    if (n.code == vn::LVN_BEGINLABELEDIT) {
      auto* e = new InPlaceEdit(n.item, n.subItem, n.text);
      // Set before Create, so a notification raised by the calls below already finds the editor.
      editor = e;
      e->Create(grid);
      grid->PlaceEditor(e, n.item, n.subItem);
      // Placed first, then fitted: fitting may widen the editor but has to keep the left edge that
      // placing gave it.
      e->FitToText();
      return 1;
    }
    // An end notification can arrive with no editor open, as after a press below the rows; it is
    // then recorded and nothing more.
    if (n.code == vn::LVN_ENDLABELEDIT && editor) {
      // After Esc hasText is false and the cell keeps its old text.
      if (n.hasText) grid->SetItemText(n.item, n.subItem, n.text);
      // Hiding the editor takes the focus from it, and losing the focus is what makes it report
      // its text, so Detach has to come before hide.
      editor->Detach();
      editor->hide();
      // The notification may come from inside the editor's own key handling, as with Enter, so the
      // object has to outlive this call; a plain delete would destroy it while its event is still
      // being handled.
      editor->deleteLater();
      editor = nullptr;
    }
    return 0;
  }

  // Makes row the focused and selected one and moves the current cell to position, which counts
  // columns as they are shown, not by index. With three columns, three Shift+Tabs reach position 0
  // from anywhere, since a further one there stays put; Focus(1, 2) then presses Tab twice.
  void Focus(int row, int position) {
    grid->SetItemState(row, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
    // Position 0 first, then Tab to the wanted one.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Tab, Qt::ShiftModifier);
    for (int i = 0; i < position; ++i) Key(Qt::Key_Tab);
    // Drops whatever the set-up sent, so a test sees only what its own keys and clicks cause.
    notes.clear();
  }

  // Sends a key press to the grid; true when the grid consumed it.
  bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* to = nullptr,
           const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    // Delivered at once, not queued, so notifications sent while the key is handled are in notes
    // when this returns.
    QApplication::sendEvent(to ? to : grid, &e);
    // A key the receiver ignores is offered to its parents, and the flag tells whether anyone took
    // it in the end. The host window is a plain QWidget and ignores keys.
    return e.isAccepted();
  }

  // GetCellRect takes the column before the row, the reverse of this helper. The point is in
  // viewport coordinates, as Click and DoubleClick expect.
  QPoint CellCentre(int row, int column) {
    QRect r;
    grid->GetCellRect(column, row, &r);
    return r.center();
  }

  // Mouse events of a scroll area arrive at its viewport, so both go there and not to the grid.
  // The release goes to the viewport even when the press has just opened an editor over that
  // point.
  void Click(const QPoint& p) {
    QMouseEvent press(QEvent::MouseButtonPress, p, grid->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, grid->viewport()->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
  }

  // A quick second click as the window system delivers it: press, release, then a double click and a
  // release to what lies under the point then (an editor the first click opened).
  void DoubleClick(const QPoint& p) {
    Click(p);
    // Looked up only after the first click, since that click may have put an editor there; childAt
    // gives null when no child covers the point.
    QWidget* under = grid->viewport()->childAt(p);
    QWidget* to = under ? under : grid->viewport();
    // The event needs the receiver's own coordinates, which differ from the viewport's once an
    // editor is the receiver.
    const QPoint at = to->mapFrom(grid->viewport(), p);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, to->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(to, &second);
    QMouseEvent release(QEvent::MouseButtonRelease, at, to->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(to, &release);
  }

  // The codes in the order they arrived, so a comparison checks order and number as well as kind.
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& n : notes) codes.push_back(n.code);
    return codes;
  }

  // Owns the grid as its Qt parent. Being declared first it is destroyed after notes, which
  // OnNotify writes to, so the handler must be gone by then.
  QWidget window;
  GridListCtrl* grid = nullptr;
  // Null while no editor is open; OnNotify alone sets and clears it.
  InPlaceEdit* editor = nullptr;
  std::vector<vn::ListNotify> notes;
};

// One key press: the cell it starts from, the key, and the cell and notification codes expected
// afterwards. Positions count the shown columns from 0, the row header.
struct KeyCase {
  const char* name;
  int row;
  int position;
  int key;
  Qt::KeyboardModifiers modifiers;
  // Not compared for F2, for Space, or for an Up the grid leaves to the list; see the condition in
  // the loop.
  bool consumed;
  int wantRow;
  int wantPosition;
  std::vector<int> wantCodes;
};

// Each key is pressed once on a fresh grid of three rows and three columns. An empty code list
// means the key must send nothing at all.
TEST(GridListCtrlTest, KeysMoveTheCurrentCellAndAskForEditors) {
  const std::vector<KeyCase> cases = {
      {"Tab moves right", 0, 1, Qt::Key_Tab, Qt::NoModifier, true, 0, 2, {}},
      {"Tab in the last column stays", 0, 2, Qt::Key_Tab, Qt::NoModifier, true, 0, 2, {}},
      {"Shift+Tab moves left", 0, 2, Qt::Key_Backtab, Qt::ShiftModifier, true, 0, 1, {}},
      {"Shift+Tab in the first column stays", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, true, 0, 0, {}},
      {"Right moves right", 1, 0, Qt::Key_Right, Qt::NoModifier, true, 1, 1, {}},
      {"Right in the last column stays", 1, 2, Qt::Key_Right, Qt::NoModifier, true, 1, 2, {}},
      {"Left moves left", 1, 2, Qt::Key_Left, Qt::NoModifier, true, 1, 1, {}},
      {"Enter moves down", 0, 1, Qt::Key_Return, Qt::NoModifier, true, 1, 1, {vn::NM_CLICK}},
      {"Shift+Enter moves up", 2, 1, Qt::Key_Return, Qt::ShiftModifier, true, 1, 1, {vn::NM_CLICK}},
      {"Enter on the last row is the dialog's", 2, 1, Qt::Key_Return, Qt::NoModifier, false, 2, 1, {}},
      {"Shift+Enter on the first row is the dialog's", 0, 1, Qt::Key_Return, Qt::ShiftModifier, false, 0, 1, {}},
      {"F2 at column 0 does not edit", 1, 0, Qt::Key_F2, Qt::NoModifier, false, 1, 0, {}},
      {"F2 on a cell edits", 1, 1, Qt::Key_F2, Qt::NoModifier, false, 1, 1, {vn::LVN_BEGINLABELEDIT}},
      {"Space on a cell edits", 1, 2, Qt::Key_Space, Qt::NoModifier, true, 1, 2, {vn::LVN_BEGINLABELEDIT}},
      {"Ctrl+Up asks for the previous different", 1, 1, Qt::Key_Up, Qt::ControlModifier, true, 1, 1,
       {GLN_PREV_DIFFERENT}},
      {"Ctrl+Down asks for the next different", 1, 2, Qt::Key_Down, Qt::ControlModifier, true, 1, 2,
       {GLN_NEXT_DIFFERENT}},
      {"Ctrl+Up at column 0 is the list's", 1, 0, Qt::Key_Up, Qt::ControlModifier, false, 0, 0, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so no open editor or moved cell carries over to the next.
    GridHost host;
    host.Focus(c.row, c.position);
    const bool consumed = host.Key(c.key, c.modifiers);
    // For these keys only the resulting cell and the codes count. Ctrl+Up on column 1 is still
    // checked, because its row says it is consumed.
    if (c.key != Qt::Key_F2 && c.key != Qt::Key_Space && !(c.key == Qt::Key_Up && !c.consumed)) {
      EXPECT_EQ(consumed, c.consumed);
    }
    EXPECT_EQ(host.grid->GetFocusedRow(), c.wantRow);
    EXPECT_EQ(host.grid->GetCurrentPosition(), c.wantPosition);
    EXPECT_EQ(host.Codes(), c.wantCodes);
    if (!host.notes.empty() && host.notes[0].code == vn::LVN_BEGINLABELEDIT) {
      EXPECT_EQ(host.notes[0].item, c.row);
      // The position can stand for the column here because the header order is unchanged in these
      // cases.
      EXPECT_EQ(host.notes[0].subItem, c.position);
      EXPECT_TRUE(host.notes[0].hasText);
      // The editor is still open, so the cell holds the text it had when the editor was asked for.
      EXPECT_EQ(host.notes[0].text, host.grid->GetItemText(c.row, c.position));
    }
    // These are the cases that change the row. Enter from row 0 must leave row 0 neither selected
    // nor focused and select row 1.
    if (c.wantCodes == std::vector<int>{vn::NM_CLICK}) {
      EXPECT_EQ(host.grid->GetItemState(c.row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED), 0);
      EXPECT_EQ(host.grid->GetItemState(c.wantRow, vn::LVIS_SELECTED), vn::LVIS_SELECTED);
    }
  }
}

TEST(GridListCtrlTest, F2WithoutAFocusedRowStartsNoEdit) {
  GridHost host;
  // F2 at column 0 opens no editor in any case, so Tab is pressed first to aim at a cell that
  // could be edited.
  host.Key(Qt::Key_Tab);
  // State 0 under the mask LVIS_FOCUSED clears that one bit and leaves the selection alone.
  host.grid->SetItemState(0, 0, vn::LVIS_FOCUSED);
  ASSERT_EQ(host.grid->GetFocusedRow(), -1);
  host.Key(Qt::Key_F2);
  // notes was not cleared after the Tab, so neither key may have sent anything.
  EXPECT_TRUE(host.notes.empty());
}

// With the order {0, 2, 1}, position 1 shows column 2. The keys work by position, while the
// request for an editor must name the column.
TEST(GridListCtrlTest, TheCurrentColumnFollowsTheHeaderOrder) {
  GridHost host;
  host.grid->SetColumnOrder({0, 2, 1});
  host.Focus(0, 1);
  EXPECT_EQ(host.grid->GetCurrentColumn(), 2);
  host.Key(Qt::Key_F2);
  ASSERT_EQ(host.Codes(), std::vector<int>{vn::LVN_BEGINLABELEDIT});
  EXPECT_EQ(host.notes[0].subItem, 2);
}

// Starts on row 0, column 1, and goes through three clicks: to another row, to another column of
// that row, and to the same cell again.
TEST(GridListCtrlTest, ASecondClickOnTheCurrentCellEdits) {
  GridHost host;
  host.Focus(0, 1);
  // Another row: focus and current column move, no edit.
  host.Click(host.CellCentre(1, 2));
  EXPECT_EQ(host.grid->GetFocusedRow(), 1);
  EXPECT_EQ(host.grid->GetCurrentColumn(), 2);
  // The release may send an end notification although no editor is open; a request for an editor
  // would fail here.
  EXPECT_TRUE(host.Codes().empty() || host.Codes() == std::vector<int>{vn::LVN_ENDLABELEDIT});
  host.notes.clear();
  // Another column of the focused row: only the current column changes.
  host.Click(host.CellCentre(1, 1));
  EXPECT_EQ(host.grid->GetCurrentColumn(), 1);
  for (const auto& n : host.notes) EXPECT_NE(n.code, vn::LVN_BEGINLABELEDIT);
  host.notes.clear();
  // The same cell again: an editor is asked for, and the release leaves it open.
  host.Click(host.CellCentre(1, 1));
  // Exactly one code: had the release closed the editor, an end notification would follow.
  ASSERT_EQ(host.Codes(), std::vector<int>{vn::LVN_BEGINLABELEDIT});
  EXPECT_EQ(host.notes[0].item, 1);
  EXPECT_EQ(host.notes[0].subItem, 1);
  EXPECT_NE(host.editor, nullptr);
}

// Every case starts on row 0, column 1. On the current cell the first click already opens the
// editor, and the double click then goes to that editor; on other cells the first click only moves
// there.
TEST(GridListCtrlTest, ADoubleClickOnACellEditsIt) {
  struct Case {
    const char* name;
    int row;
    int column;
    bool edits;
  };
  for (const Case& c : {Case{"a cell of another row", 2, 2, true}, Case{"another column of the focused row", 0, 2, true},
                        Case{"the current cell", 0, 1, true}, Case{"the row header", 1, 0, false}}) {
    SCOPED_TRACE(c.name);
    GridHost host;
    host.Focus(0, 1);
    host.DoubleClick(host.CellCentre(c.row, c.column));
    EXPECT_EQ(host.grid->GetFocusedRow(), c.row);
    std::vector<vn::ListNotify> begun;
    // Only the requests are gathered. There may be more than one, and end notifications between
    // them, so the last request is the one checked.
    for (const vn::ListNotify& n : host.notes) {
      if (n.code == vn::LVN_BEGINLABELEDIT) begun.push_back(n);
    }
    if (!c.edits) {
      EXPECT_TRUE(begun.empty());
      EXPECT_EQ(host.editor, nullptr);
      continue;
    }
    ASSERT_FALSE(begun.empty());
    EXPECT_EQ(begun.back().item, c.row);
    EXPECT_EQ(begun.back().subItem, c.column);
    ASSERT_NE(host.editor, nullptr) << "the last release leaves the editor open";
    EXPECT_EQ(host.editor->Row(), c.row);
    EXPECT_EQ(host.editor->Column(), c.column);
  }
}

// The 7 goes to the grid and opens the editor, the 5 and Enter go to the editor, and the cell ends
// up as "75".
TEST(GridListCtrlTest, ACharacterTypedOnTheCurrentCellOpensTheEditorWithIt) {
  struct Case {
    const char* name;
    int row;  // -1: no focused row
    int position;
    Qt::KeyboardModifiers modifiers;
    bool edits;
  };
  for (const Case& c : {Case{"a digit", 1, 2, Qt::NoModifier, true}, Case{"with Shift", 1, 1, Qt::ShiftModifier, true},
                        Case{"with Ctrl", 1, 1, Qt::ControlModifier, false},
                        Case{"on the row header", 1, 0, Qt::NoModifier, false},
                        Case{"without a focused row", -1, 1, Qt::NoModifier, false}}) {
    SCOPED_TRACE(c.name);
    GridHost host;
    // Focus needs a real row, so the case without one focuses row 0 and then takes the focus state
    // away again.
    host.Focus(c.row < 0 ? 0 : c.row, c.position);
    if (c.row < 0) host.grid->SetItemState(0, 0, vn::LVIS_FOCUSED);
    host.Key(Qt::Key_7, c.modifiers, nullptr, QStringLiteral("7"));
    if (!c.edits) {
      EXPECT_EQ(host.editor, nullptr);
      EXPECT_TRUE(host.notes.empty());
      continue;
    }
    ASSERT_NE(host.editor, nullptr);
    EXPECT_EQ(host.editor->text().toStdString(), "7") << "the character replaces the cell's text";
    // The 5 must be added behind the 7. If the editor opened with the 7 selected, the 5 would
    // replace it and the cell would read "5".
    host.Key(Qt::Key_5, Qt::NoModifier, host.editor, QStringLiteral("5"));
    host.Key(Qt::Key_Return, Qt::NoModifier, host.editor);
    EXPECT_EQ(host.grid->GetItemText(c.row, c.position), "75");
  }
}

TEST(GridListCtrlTest, APressBelowTheRowsResetsTheCurrentColumn) {
  GridHost host;
  host.Focus(0, 2);
  EXPECT_TRUE(host.grid->IsCellHighlightOn());
  // Three pixels above the viewport's lower edge, well below the three rows.
  host.Click(QPoint(100, host.grid->viewport()->height() - 3));
  EXPECT_EQ(host.grid->GetCurrentPosition(), 0);
  EXPECT_FALSE(host.grid->IsCellHighlightOn());
  // The release closes an editor without taking a text over.
  ASSERT_FALSE(host.notes.empty());
  EXPECT_EQ(host.notes.back().code, vn::LVN_ENDLABELEDIT);
  EXPECT_FALSE(host.notes.back().hasText);
  // No editor was open, so OnNotify changes no cell; the column reported is 0, the one the press
  // has reset to.
  EXPECT_EQ(host.notes.back().item, 0);
  EXPECT_EQ(host.notes.back().subItem, 0);
}

TEST(GridListCtrlTest, TheEditorHandsItsTextBackOrNoneAfterEsc) {
  struct Case {
    const char* name;
    int key;
    bool wantText;
  };
  for (const Case& c : {Case{"Enter", Qt::Key_Return, true}, Case{"Esc", Qt::Key_Escape, false}}) {
    SCOPED_TRACE(c.name);
    GridHost host;
    host.Focus(1, 2);
    host.Key(Qt::Key_F2);
    ASSERT_NE(host.editor, nullptr);
    EXPECT_EQ(host.editor->text().toStdString(), "b1");
    // An editor opened by F2 starts with the whole text selected, so typing replaces it.
    EXPECT_EQ(host.editor->selectedText().toStdString(), "b1");
    // Changes the editor only; the cell still holds "b1" until the end notification is answered.
    host.editor->setText("12.5");
    host.notes.clear();
    InPlaceEdit* editor = host.editor;
    EXPECT_TRUE(host.Key(c.key, Qt::NoModifier, editor));
    // Exactly one notification: closing the editor must not report a second time when it loses the
    // focus.
    ASSERT_EQ(host.Codes(), std::vector<int>{vn::LVN_ENDLABELEDIT});
    const vn::ListNotify& n = host.notes[0];
    // The id is the editor's, but the sender is the grid.
    EXPECT_EQ(n.idFrom, InPlaceEdit::kControlId);
    EXPECT_EQ(n.from, host.grid);
    EXPECT_EQ(n.item, 1);
    EXPECT_EQ(n.subItem, 2);
    EXPECT_EQ(n.hasText, c.wantText);
    EXPECT_EQ(host.grid->GetItemText(1, 2), c.wantText ? "12.5" : "b1");
    EXPECT_EQ(host.editor, nullptr);
  }
}

TEST(GridListCtrlTest, TabInTheEditorMovesTheEditToTheNextCell) {
  GridHost host;
  host.Focus(0, 1);
  host.Key(Qt::Key_F2);
  ASSERT_NE(host.editor, nullptr);
  host.editor->setText("x");
  host.notes.clear();
  host.Key(Qt::Key_Tab, Qt::NoModifier, host.editor);
  // Lets queued events run, so a request that is posted and not sent directly has arrived before
  // the codes are compared.
  QApplication::processEvents();
  // The end has to come first: OnNotify stores the text and clears editor, and the request then
  // fills it with a new one.
  ASSERT_EQ(host.Codes(), (std::vector<int>{vn::LVN_ENDLABELEDIT, vn::LVN_BEGINLABELEDIT}));
  EXPECT_EQ(host.notes[0].text, "x");
  EXPECT_EQ(host.notes[1].item, 0);
  EXPECT_EQ(host.notes[1].subItem, 2);
  EXPECT_EQ(host.grid->GetItemText(0, 1), "x");
  // This is the new editor over column 2, and the next key goes to it.
  ASSERT_NE(host.editor, nullptr);
  // Shift+Tab goes back.
  host.notes.clear();
  host.Key(Qt::Key_Backtab, Qt::ShiftModifier, host.editor);
  QApplication::processEvents();
  ASSERT_EQ(host.Codes(), (std::vector<int>{vn::LVN_ENDLABELEDIT, vn::LVN_BEGINLABELEDIT}));
  EXPECT_EQ(host.notes[1].subItem, 1);
}

TEST(GridListCtrlTest, TheEditorGrowsWithItsTextUpToTheGridsEdge) {
  GridHost host;
  host.Focus(0, 1);
  host.Key(Qt::Key_F2);
  ASSERT_NE(host.editor, nullptr);
  const QRect start = host.editor->geometry();
  host.editor->setText(QString(8, QLatin1Char('9')));
  host.editor->FitToText();
  const QRect small = host.editor->geometry();
  EXPECT_EQ(small.left(), start.left());
  // Eight digits may still fit in the starting width, so an equal width is allowed.
  EXPECT_GE(small.width(), start.width());
  host.editor->setText(QString(200, QLatin1Char('9')));
  host.editor->FitToText();
  const QRect wide = host.editor->geometry();
  const QRect client = host.grid->ClientRect();
  EXPECT_GT(wide.width(), small.width());
  // The right edge stops two pixels short of the client area: in a client 380 wide, an editor
  // starting at 32 would be 346 wide.
  EXPECT_EQ(wide.left() + wide.width(), client.width() - 2);
  // Typing goes through the same fitting.
  host.editor->setText("");
  host.Key(Qt::Key_7, Qt::NoModifier, host.editor, "7");
  EXPECT_EQ(host.editor->text().toStdString(), "7");
}

TEST(GridListCtrlTest, ScrollingWithTheBarEndsTheEditWithTheText) {
  GridHost host;
  // Brings the grid to 60 rows, far more than 180 pixels can show, so the scroll bar has somewhere
  // to go.
  for (int row = 3; row < 60; ++row) host.grid->InsertItem(row, std::to_string(row + 1));
  host.Focus(0, 1);
  host.Key(Qt::Key_F2);
  ASSERT_NE(host.editor, nullptr);
  host.editor->setText("typed");
  host.notes.clear();
  // Moves the bar one step, as a click on its arrow does.
  host.grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  // Without an active window the editor never had the focus to lose, so there is nothing to check.
  if (!host.window.isActiveWindow()) GTEST_SKIP() << "no window activation on this platform";
  ASSERT_EQ(host.Codes(), std::vector<int>{vn::LVN_ENDLABELEDIT});
  EXPECT_TRUE(host.notes[0].hasText);
  EXPECT_EQ(host.notes[0].text, "typed");
}

}  // namespace
