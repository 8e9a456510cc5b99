// The combo list: which presses open the shared drop-down over a cell, what it selects first, how tall it
// drops, and how its end writes the cell and tells the owner, driven by synthesised mouse and key events.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/ComboListCtrl.h"
#include "controls/lists/InPlaceCombo.h"

namespace {

// Plays the owner of a combo list: it sends mouse and key events to the list and records the
// signals that come back. A press on a combo cell makes the list ask for choices through
// ChoicesRequested; the owner fills the vector it is handed, and the drop-down opens over the
// cell. Ending the edit writes the cell's text and emits CellChanged. The combo is one object
// shared by the lists, so its state is read through CInPlaceCombo and not through the list under
// test. ComboHost sets up the window, the columns and the recording for most tests.
struct Request {
  int identifier, column, row;
};

// One CellChanged report. The equality lets a test compare the whole sequence, so an extra or a
// missing report fails as surely as a wrong one.
struct Change {
  int row, identifier;
  friend bool operator==(const Change&, const Change&) = default;
};

// An owner as the snap window is: column 1 offers the modes, column 2 is too narrow to edit.
struct ComboHost {
  explicit ComboHost(int identifier = 2) {
    window.resize(420, 220);
    // The window is the list's parent and deletes it, so the host keeps a plain pointer.
    list = new CComboListCtrl(&window);
    list->SetIdentifier(identifier);
    list->setGeometry(0, 0, 400, 200);
    list->InsertColumn(0, "Layer", vn::LVCFMT_LEFT, 150);
    list->InsertColumn(1, "Mode", vn::LVCFMT_LEFT, 120);
    // One pixel below the 10 from which a column can open a combo.
    list->InsertColumn(2, "Narrow", vn::LVCFMT_LEFT, 9);
    list->SetComboColumn(1, true);
    list->SetComboColumn(2, true);
    // "Segment" is among the offered choices and "Off-grid" is not, so the rows cover both a text
    // the combo can select and one it cannot.
    const char* modes[] = {"", "Segment", "Off-grid"};
    for (int row = 0; row < 3; ++row) {
      list->InsertItem(row, "layer " + std::to_string(row));
      list->SetItemText(row, 1, modes[row]);
      list->SetItemText(row, 2, "x");
    }
    QObject::connect(list, &CComboListCtrl::ChoicesRequested, list,
                     [this](int identifier, int column, int row, std::vector<std::string>* out) {
                       // The list and the slot live in the same thread, so the slot runs inside
                       // the emit and the choices are in place when the list reads them.
                       requests.push_back({identifier, column, row});
                       *out = choices;
                     });
    QObject::connect(list, &CComboListCtrl::CellChanged, list,
                     [this](int row, int identifier) { changes.push_back({row, identifier}); });
    // Ending an edit depends on focus, so the window must really be shown and active. The events
    // are processed between the steps so that activation has arrived before the list asks for the
    // focus.
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    list->setFocus();
    QApplication::processEvents();
  }

  // Closing the window ends an open edit, which would report to members already gone.
  ~ComboHost() { QObject::disconnect(list, nullptr, nullptr, nullptr); }

  // Adds up the widths in logical order, so it is right only while the columns stand in their
  // original order. For column 1 that is the row's left edge + 150 + 60.
  QPoint CellCentre(int row, int column) const {
    QRect bounds;
    list->GetItemBounds(row, bounds);
    int left = bounds.left();
    for (int c = 0; c < column; ++c) left += list->GetColumnWidth(c);
    return QPoint(left + list->GetColumnWidth(column) / 2, bounds.center().y());
  }

  // An item view receives its mouse events through the viewport, so both events go there, in
  // viewport coordinates. They are sent directly and no queued events are processed here, so what
  // the click posts is still waiting when this returns.
  void Click(const QPoint& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, p, list->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, list->viewport()->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(list->viewport(), &release);
  }

  // A key to the open combo; true when it took the key.
  bool KeyToCombo(int key) {
    // The combo is fetched anew for each key and not used after sending, because the key may end
    // the edit and take the widget away.
    QComboBox* box = Combo();
    if (!box) return false;
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &e);
    QApplication::processEvents();
    return e.isAccepted();
  }

  // Null while no edit is open. As the combo is shared, this also reports an edit in another list.
  QComboBox* Combo() const { return CInPlaceCombo::GetInPlaceCombo()->GetWindow(); }

  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < list->GetItemCount(); ++row) {
      if (list->GetItemState(row, vn::LVIS_SELECTED)) rows.push_back(row);
    }
    return rows;
  }

  // Declared first and therefore destroyed last, after the vectors below. This is why the
  // destructor cuts the list's connections before any member goes.
  QWidget window;
  CComboListCtrl* list = nullptr;
  // Read at the moment of a request, so a test can change the choices up to the click.
  std::vector<std::string> choices = {"None", "Vertex", "Segment"};
  std::vector<Request> requests;
  std::vector<Change> changes;
};

}  // namespace

TEST(ComboListCtrlTest, CellsAreFoundInTheColumnsAsShown) {
  ComboHost host;
  int row = -1, column = -1;
  const QPoint inMode = host.CellCentre(1, 1);
  ASSERT_TRUE(host.list->CellHitTest(inMode, &row, &column));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  // A column owns its right edge.
  QRect bounds;
  host.list->GetItemBounds(1, bounds);
  ASSERT_TRUE(host.list->CellHitTest(QPoint(bounds.left() + 150, inMode.y()), &row, &column));
  EXPECT_EQ(column, 0);
  // The three columns end at 150 + 120 + 9 = 279, so offset 300 lies to the right of them.
  EXPECT_FALSE(host.list->CellHitTest(QPoint(bounds.left() + 300, inMode.y()), &row, &column));
  EXPECT_FALSE(host.list->CellHitTest(QPoint(inMode.x(), 190), &row, &column));
  // Columns moved in the header are found where they show.
  host.list->SetColumnOrder({1, 0, 2});
  // Column 1 now comes first and covers offsets up to 120. In the original order, offset 60 would
  // belong to column 0.
  ASSERT_TRUE(host.list->CellHitTest(QPoint(bounds.left() + 60, inMode.y()), &row, &column));
  EXPECT_EQ(column, 1);
  host.list->SetComboColumn(1, false);
  host.list->SetComboColumn(1, false);
  EXPECT_FALSE(host.list->IsComboColumn(1));
  // Setting the column twice must count once: a single removal afterwards has to be enough.
  host.list->SetComboColumn(1, true);
  host.list->SetComboColumn(1, true);
  EXPECT_TRUE(host.list->IsComboColumn(1));
  host.list->SetComboColumn(1, false);
  EXPECT_FALSE(host.list->IsComboColumn(1));
}

TEST(ComboListCtrlTest, WhichPressesOpenTheCombo) {
  struct Case {
    const char* what;
    // A function instead of a point, because the position depends on the host, and each case
    // builds a new one.
    QPoint (*where)(const ComboHost&);
    Qt::KeyboardModifiers modifiers;
    std::vector<int> wantSelected;
    int wantRequests;
    bool wantCombo;
  };
  const Case cases[] = {
      {"right of the last column: ignored", [](const ComboHost& h) { return QPoint(300, h.CellCentre(1, 1).y()); },
       Qt::NoModifier, {0}, 0, false},
      {"below the last row: ignored", [](const ComboHost& h) { return QPoint(h.CellCentre(1, 1).x(), 180); },
       Qt::NoModifier, {0}, 0, false},
      {"Shift: only selects", [](const ComboHost& h) { return h.CellCentre(1, 1); }, Qt::ShiftModifier, {0, 1}, 0,
       false},
      {"Ctrl: only selects", [](const ComboHost& h) { return h.CellCentre(1, 1); }, Qt::ControlModifier, {0, 1}, 0,
       false},
      {"a column without a combo", [](const ComboHost& h) { return h.CellCentre(1, 0); }, Qt::NoModifier, {1}, 0,
       false},
      {"a column under 10 pixels asks but never opens", [](const ComboHost& h) { return h.CellCentre(1, 2); },
       Qt::NoModifier, {1}, 1, false},
      {"a combo cell", [](const ComboHost& h) { return h.CellCentre(1, 1); }, Qt::NoModifier, {1}, 1, true},
  };
  for (const Case& c : cases) {
    ComboHost host;
    // Row 0 starts selected, which tells the outcomes apart: an ignored press leaves {0}, a plain
    // press on row 1 gives {1}, and Shift or Ctrl gives {0, 1}.
    host.list->SetItemState(0, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
    host.Click(c.where(host), c.modifiers);
    EXPECT_EQ(host.SelectedRows(), c.wantSelected) << c.what;
    // Choices are requested before the width is checked, so the narrow column counts one request
    // although no combo opens.
    ASSERT_EQ(static_cast<int>(host.requests.size()), c.wantRequests) << c.what;
    EXPECT_EQ(host.Combo() != nullptr, c.wantCombo) << c.what;
    if (c.wantCombo) {
      EXPECT_TRUE(host.Combo()->isVisible()) << c.what;
      EXPECT_EQ(host.Combo()->count(), 3) << c.what;
      // As a child of the viewport, the combo is positioned in the same coordinates as the cells.
      EXPECT_EQ(host.Combo()->parentWidget(), host.list->viewport()) << c.what;
    }
    // Opening a combo is not yet a change; the report belongs to the end of the edit.
    EXPECT_TRUE(host.changes.empty()) << c.what;
  }
}

TEST(ComboListCtrlTest, NarrowColumnsNeverOpen) {
  // The two widths on either side of the limit: 9 is refused, 10 opens.
  for (int width : {9, 10}) {
    ComboHost host;
    host.list->SetColumnWidth(1, width);
    EXPECT_EQ(host.list->ShowCombo(0, 1, host.choices, "", -1) != nullptr, width >= 10) << width;
    EXPECT_EQ(host.Combo() != nullptr, width >= 10) << width;
  }
  ComboHost host;
  // Rows and columns both run from 0 to 2, so 3 is the first index past the end in either
  // direction. Such a call returns null and opens nothing.
  EXPECT_EQ(host.list->ShowCombo(0, 3, host.choices, "", -1), nullptr);
  EXPECT_EQ(host.list->ShowCombo(3, 1, host.choices, "", -1), nullptr);
  EXPECT_EQ(host.Combo(), nullptr);
}

TEST(ComboListCtrlTest, TheFirstSelectionFollowsTheCellText) {
  struct Case {
    const char* text;
    int wantIndex;
    const char* wantTextAfterLeaving;
  };
  const Case cases[] = {
      {"", 0, "None"},
      {"Segment", 2, "Segment"},
      {"vert", 1, "Vertex"},
      {"Off-grid", -1, ""},
  };
  for (const Case& c : cases) {
    ComboHost host;
    host.list->SetItemText(1, 1, c.text);
    host.Click(host.CellCentre(1, 1));
    ASSERT_NE(host.Combo(), nullptr) << c.text;
    // The selection needs neither the same case nor the full text: "vert" picks "Vertex" at index
    // 1. Without a match the index is -1.
    EXPECT_EQ(host.Combo()->currentIndex(), c.wantIndex) << c.text;
    EXPECT_EQ(CInPlaceCombo::GetInPlaceCombo()->InitialText(), c.text);
    // Enter leaves it with what it shows.
    EXPECT_TRUE(host.KeyToCombo(Qt::Key_Return)) << c.text;
    EXPECT_EQ(host.Combo(), nullptr) << c.text;
    EXPECT_EQ(host.list->GetItemText(1, 1), c.wantTextAfterLeaving) << c.text;
    // Leaving the combo reports once even when the text is the same as before, as with "Segment".
    EXPECT_EQ(host.changes, (std::vector<Change>{{1, 2}})) << c.text;
  }
}

TEST(ComboListCtrlTest, EscPutsTheTextBackAndStillTellsTheOwner) {
  struct Case {
    int row;
    int key;
    const char* wantText;
  };
  const Case cases[] = {
      {1, Qt::Key_Escape, "Segment"},
      {0, Qt::Key_Escape, ""},
      {1, Qt::Key_Return, "None"},
      {0, Qt::Key_Enter, "Vertex"},
  };
  for (const Case& c : cases) {
    // An identifier other than the host's default of 2, so the report must carry the list's own
    // number.
    ComboHost host(1);
    host.Click(host.CellCentre(c.row, 1));
    ASSERT_NE(host.Combo(), nullptr) << c.row;
    // Another choice first: the first from "Segment", the next from "None".
    host.KeyToCombo(c.row == 1 ? Qt::Key_Home : Qt::Key_Down);
    EXPECT_TRUE(host.KeyToCombo(c.key)) << c.row << " " << c.key;
    EXPECT_EQ(host.Combo(), nullptr);
    // The combo has moved on by now: in row 1 Home went from "Segment" to "None". Return and Enter
    // write the choice shown, while Escape restores the text the cell had when the edit opened.
    EXPECT_EQ(host.list->GetItemText(c.row, 1), c.wantText) << c.row << " " << c.key;
    // The report looks the same for a cancelled edit, so an owner has to read the cell to learn
    // whether its text is different.
    EXPECT_EQ(host.changes, (std::vector<Change>{{c.row, 1}})) << c.row << " " << c.key;
    EXPECT_TRUE(host.list->hasFocus());
  }
}

TEST(ComboListCtrlTest, TheDropDownIsAsTallAsItsChoicesUpToElevenRows) {
  struct Case {
    int choices;
    // The rows below the cell are the number of choices plus one, up to 11: 3 choices give 4 rows,
    // 10 give 11, and 25 stay at 11.
    int wantRowsBelow;
  };
  const Case cases[] = {{0, 1}, {3, 4}, {9, 10}, {10, 11}, {25, 11}};
  for (const Case& c : cases) {
    ComboHost host;
    host.choices.clear();
    for (int i = 0; i < c.choices; ++i) host.choices.push_back("mode " + std::to_string(i));
    host.Click(host.CellCentre(2, 1));
    ASSERT_NE(host.Combo(), nullptr) << c.choices;
    QRect bounds;
    host.list->GetItemBounds(2, bounds);
    const QRect drop = CInPlaceCombo::GetInPlaceCombo()->DropRect();
    // The drop rectangle begins with the cell's own row, which is subtracted first. With rows 20
    // pixels high, 3 choices give 20 + 4 * 20 = 100.
    EXPECT_EQ(drop.height() - bounds.height(), c.wantRowsBelow * bounds.height()) << c.choices;
    EXPECT_EQ(drop.top(), bounds.top()) << c.choices;
    EXPECT_EQ(drop.left(), bounds.left() + 150) << c.choices;
    EXPECT_EQ(drop.width(), 120) << c.choices;
    // The list shows one row fewer than the space below the cell, but at least one: 3 for 3
    // choices, 10 for 25, and 1 for none.
    EXPECT_EQ(host.Combo()->maxVisibleItems(), std::max(1, c.wantRowsBelow - 1)) << c.choices;
  }
}

TEST(ComboListCtrlTest, ScrollingToAColumnShowsIt) {
  ComboHost host;
  // Columns 3-12, 100 pixels each: column c begins at 279 + 100 * (c - 3).
  for (int c = 3; c < 13; ++c) host.list->InsertColumn(c, "More", vn::LVCFMT_LEFT, 100);
  QApplication::processEvents();
  const int client = host.list->ClientRect().width();
  // The columns are 150 + 120 + 9 + 10 * 100 = 1279 pixels wide together, so this is the furthest
  // the list can scroll.
  const int furthest = 1279 - client;
  struct Case {
    int startScroll;
    int column;
    int wantScroll;
    int wantLeft;
  };
  // The cases need a client width above 379, where column 4 begins, and below 479, where it ends;
  // the 400 pixel wide list provides that. Column 12 begins at 1179, but the scroll stops at 1279
  // - client, which leaves its left edge at client - 100.
  const Case cases[] = {
      {0, 3, 0, 279},                      // in sight: no scroll
      {0, 4, 479 - client, client - 100},  // only its end hidden: just far enough
      {0, 6, 579, 0},                      // beyond the right edge: its start to the left edge
      {0, 12, furthest, client - 100},     // the list stops at its end
      {579, 1, 150, 0},                    // left of the client area
  };
  for (const Case& c : cases) {
    host.list->horizontalScrollBar()->setValue(c.startScroll);
    QRect rect;
    host.list->GetItemBounds(0, rect);
    // The rectangle goes in as the bounds of the row and comes back as those of the cell after
    // scrolling, so it has to be fetched again for each case.
    host.list->ScrollToColumn(c.column, rect);
    EXPECT_EQ(host.list->horizontalScrollBar()->value(), c.wantScroll) << c.column;
    EXPECT_EQ(rect.left(), c.wantLeft) << c.column;
    EXPECT_EQ(rect.width(), host.list->GetColumnWidth(c.column)) << c.column;
  }
}

TEST(ComboListCtrlTest, TheRequestCarriesLargeRowsAndColumnsWhole) {
  // Packed into one value, column 300 would read as 44 and row 70,000 as 4,465.
  QWidget window;
  window.resize(420, 220);
  auto* list = new CComboListCtrl(&window);
  list->setGeometry(0, 0, 400, 200);
  list->SetIdentifier(7);
  for (int c = 0; c < 301; ++c) list->InsertColumn(c, "c", vn::LVCFMT_LEFT, 30);
  // With a text source the cells' texts are asked for when needed, so the 70,001 rows need no
  // inserted items.
  list->SetTextSource([](int row, int column) { return std::string(); });
  list->SetItemCount(70'001);
  list->SetComboColumn(300, true);
  std::vector<Request> requests;
  QObject::connect(list, &CComboListCtrl::ChoicesRequested, list,
                   [&](int identifier, int column, int row, std::vector<std::string>* out) {
                     requests.push_back({identifier, column, row});
                     out->push_back("one");
                   });
  window.show();
  QApplication::processEvents();
  const QModelIndex cell = list->model()->index(70'000, 300);
  // The cell must be in view before its rectangle is taken, because the press is aimed at a point
  // in the viewport.
  list->scrollTo(cell);
  QApplication::processEvents();
  const QPoint p = list->visualRect(cell).center();
  QMouseEvent press(QEvent::MouseButtonPress, p, list->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press alone opens the combo, so no release is sent.
  QApplication::sendEvent(list->viewport(), &press);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].identifier, 7);
  EXPECT_EQ(requests[0].column, 300);
  EXPECT_EQ(requests[0].row, 70'000);
  EXPECT_NE(CInPlaceCombo::GetInPlaceCombo()->GetWindow(), nullptr);
}

TEST(ComboListCtrlTest, ScrollingOrAnotherListEndsTheEdit) {
  {
    ComboHost host;
    host.Click(host.CellCentre(1, 1));
    ASSERT_NE(host.Combo(), nullptr);
    // Up moves from "Segment" at index 2 to "Vertex" at index 1, so the text written at the end
    // shows that the choice was kept.
    host.KeyToCombo(Qt::Key_Up);
    // The scroll bar takes the focus to the list, which ends the edit with the text shown.
    host.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(host.Combo(), nullptr);
    EXPECT_EQ(host.list->GetItemText(1, 1), "Vertex");
    EXPECT_EQ(host.changes, (std::vector<Change>{{1, 2}}));
  }
  {
    // A click on another combo cell ends this edit and starts the next.
    ComboHost host;
    host.Click(host.CellCentre(1, 1));
    ASSERT_NE(host.Combo(), nullptr);
    host.KeyToCombo(Qt::Key_Up);
    host.Click(host.CellCentre(2, 1));
    EXPECT_EQ(host.list->GetItemText(1, 1), "Vertex");
    // Only the first edit has been reported, although the second is already open: the old cell is
    // finished before the new one starts.
    EXPECT_EQ(host.changes, (std::vector<Change>{{1, 2}}));
    ASSERT_NE(host.Combo(), nullptr);
    EXPECT_EQ(CInPlaceCombo::GetInPlaceCombo()->Row(), 2);
    EXPECT_TRUE(host.Combo()->hasFocus());
  }
  {
    // Another combo list going releases the shared combo: the open edit ends without a word.
    ComboHost host;
    host.Click(host.CellCentre(1, 1));
    ASSERT_NE(host.Combo(), nullptr);
    // Becomes null when the widget is deleted, which a plain pointer could not show.
    QPointer<QComboBox> open = host.Combo();
    delete new CComboListCtrl;
    EXPECT_EQ(host.Combo(), nullptr);
    // The shared combo lets go of its widget at once, but the widget itself is deleted later. This
    // delivers the pending deletions now, without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(host.changes.empty());
    // Released this way, the edit leaves the cell as it was: nothing is written and nothing is
    // reported, unlike Escape, which still reports.
    EXPECT_EQ(host.list->GetItemText(1, 1), "Segment");
  }
}

TEST(ComboListCtrlTest, ChoosingInTheDropDownEndsTheEdit) {
  struct Case {
    int key;
    const char* wantText;
  };
  // From "Segment": Up picks "Vertex"; Esc in the list closes it and cancels.
  const Case cases[] = {{Qt::Key_Return, "Vertex"}, {Qt::Key_Escape, "Segment"}};
  for (const Case& c : cases) {
    ComboHost host;
    host.Click(host.CellCentre(1, 1));
    QComboBox* box = host.Combo();
    ASSERT_NE(box, nullptr);
    box->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(box->view()->isVisible());
    // Opening the list is part of the edit.
    EXPECT_EQ(host.Combo(), box);
    // While the drop-down is open, its view handles the keys, so they go there and not to the
    // combo as in KeyToCombo.
    for (int key : {static_cast<int>(Qt::Key_Up), c.key}) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(box->view(), &e);
    }
    // Lets queued work finish before the state is read.
    QApplication::processEvents();
    EXPECT_EQ(host.Combo(), nullptr) << c.key;
    EXPECT_EQ(host.list->GetItemText(1, 1), c.wantText) << c.key;
    EXPECT_EQ(host.changes, (std::vector<Change>{{1, 2}})) << c.key;
  }
}
