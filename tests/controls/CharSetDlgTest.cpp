// The text style dialogs: every change goes to the owner as a proposal, Cancel proposes the opening record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <vector>

#include "TestSupport.h"
#include "controls/CharSetDlg.h"
#include "controls/ColorButton.h"
#include "controls/FontChoice.h"

namespace {

// An owner that stores every proposal in its live record, as the display dialogs do.
struct Owner {
  // The dialog is given the address of this record and the callbacks write to it, so what the
  // dialog points at changes with each proposal.
  FontRecord live;
  FontRecord defaults;
  std::vector<FontRecord> proposals;
  int resets = 0;
  // Both callbacks capture this, so the owner has to outlive the dialog and must not be moved
  // meanwhile.
  CharSetOwner Callbacks() {
    return {[this](const FontRecord& r) {
              proposals.push_back(r);
              live = r;
            },
            [this] {
              // A reset writes the defaults straight to the live record and is counted, but it
              // does not enter the list of proposals.
              ++resets;
              live = defaults;
            }};
  }
};

// Answers the colour dialog with the next colour of a list.
class ScriptedColours {
 public:
  // The hook captures this. The members are initialised in declaration order, so the list and the
  // index are ready before the hook is installed.
  explicit ScriptedColours(std::vector<COLORREF> colours)
      : m_colours(std::move(colours)),
        m_previous(ColorButton::SetDialogHook([this](COLORREF& c, bool) {
          // Once the list is used up the dialog answers as if cancelled and leaves the colour
          // alone.
          if (m_next >= m_colours.size()) return false;
          c = m_colours[m_next++];
          return true;
        })) {}
  // Puts the former hook back, since the installed one refers to this object.
  ~ScriptedColours() { ColorButton::SetDialogHook(std::move(m_previous)); }

 private:
  std::vector<COLORREF> m_colours;
  std::size_t m_next = 0;
  ColorButton::DialogHook m_previous;
};

// A record with a distinct value in each field set here, so a field that is lost or swapped shows
// up. Horizontal 2 with vertical position 0 also fixes which placement button is on at the start.
FontRecord Styled() {
  FontRecord r;
  r.color = RGB(10, 20, 30);
  r.backColor = RGB(200, 200, 200);
  r.backMode = 2;
  r.horizontal = 2;
  r.verticalPosition = 0;
  return r;
}

}  // namespace

// Follows the second row: the two clicks propose RGB(1, 0, 0) and RGB(2, 0, 0), and Cancel then
// proposes the opening record, so the live colour ends at RGB(10, 20, 30) after three proposals.
TEST(CharSetDlg, OwnerReceivesProposalsAndCancelRestoresTheSnapshot) {
  struct Case {
    const char* name;
    std::vector<COLORREF> colours;  // picked on the text colour button, one click each
    bool reset;
    bool cancel;
    COLORREF finalColour;
    int finalResets;
  } cases[] = {
      {"two colours then OK keep the second", {RGB(1, 0, 0), RGB(2, 0, 0)}, false, false, RGB(2, 0, 0), 0},
      {"two colours then Cancel restore the first", {RGB(1, 0, 0), RGB(2, 0, 0)}, false, true, RGB(10, 20, 30), 0},
      {"reset then Cancel gives the default then the snapshot", {}, true, true, RGB(10, 20, 30), 1},
      {"reset then OK keeps the default", {}, true, false, RGB(0, 0, 255), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    owner.live = Styled();
    owner.defaults.color = RGB(0, 0, 255);
    // A copy, taken before the dialog can change the live record.
    const FontRecord opening = owner.live;
    ScriptedColours colours(c.colours);
    // The hook acts as the user while DoModal runs, so it has to be in place before that call.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Each click opens the colour dialog once and takes the next colour of the script.
      for (std::size_t i = 0; i < c.colours.size(); ++i) d.ClickButton(CCharSetDlg::IDC_TEXT_COLOR);
      if (c.reset) {
        d.ClickButton(CCharSetDlg::IDC_RESET);
        // The controls follow the owner's default.
        EXPECT_EQ(d.Item<ColorButton>(CCharSetDlg::IDC_TEXT_COLOR)->GetColor(), RGB(0, 0, 255));
      }
      d.ClickButton(c.cancel ? vn::IDCANCEL : vn::IDOK);
    });
    // The first proposal already overwrites the record passed here, so Cancel can restore the
    // opening values only from a copy the dialog made itself.
    CCharSetDlg dlg(&owner.live, false, false, owner.Callbacks());
    EXPECT_EQ(dlg.DoModal(), c.cancel ? vn::IDCANCEL : vn::IDOK);
    EXPECT_EQ(owner.live.color, c.finalColour);
    EXPECT_EQ(owner.resets, c.finalResets);
    // Cancel reports through the same callback as a change, with the whole opening record; after a
    // reset this is what removes the default.
    if (c.cancel) EXPECT_EQ(owner.proposals.back(), opening);
    // Each proposal changes only the field the user touched.
    if (!c.colours.empty()) {
      FontRecord expected = opening;
      expected.color = c.colours[0];
      EXPECT_EQ(owner.proposals[0], expected);
    }
  }
}

// Back mode 1 is transparent and 2 opaque. From 0 the first click gives 1 and the second 2, so the
// original 0 does not come back. The placement ids run by 3 * vertical + horizontal: 1306 gives
// vertical 1 and horizontal 2, and the next id, 1307, gives vertical 2 and horizontal 0.
TEST(CharSetDlg, TransparentVerticalAndPlacement) {
  struct Case {
    const char* name;
    int backMode;
    bool verticalOption;
    int clicks;       // on 1021 "文字の背景を透明にする"
    int verticalClicks;
    int radio;        // 0 = none, else the id clicked
    int expectMode;
    int expectVertical;
    int expectHorizontal;
    int expectVerticalPosition;
  } cases[] = {
      {"mode 0 opens unchecked, two clicks leave 2", 0, false, 2, 0, 0, 2, 0, 2, 0},
      {"one click on a transparent record makes it opaque", 1, false, 1, 0, 0, 2, 0, 2, 0},
      {"vertical writing off: the flag never changes", 2, false, 0, 1, 0, 2, 0, 2, 0},
      {"vertical writing on: a click sets the flag", 2, true, 0, 1, 0, 2, 1, 2, 0},
      {"top right radio", 2, false, 0, 0, 1307, 2, 0, 0, 2},
      {"middle left radio", 2, false, 0, 0, 1306, 2, 0, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    owner.live = Styled();
    owner.live.backMode = c.backMode;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Only mode 1 shows as checked; 0 and 2 look the same here.
      EXPECT_EQ(d.IsDlgButtonChecked(CCharSetDlg::IDC_TRANSPARENT), c.backMode == 1);
      EXPECT_TRUE(d.IsDlgButtonChecked(CCharSetDlg::IDC_PLACE_FIRST + 2));  // vertical 0, horizontal 2
      for (int i = 0; i < c.clicks; ++i) d.ClickButton(CCharSetDlg::IDC_TRANSPARENT);
      // The click is made even when the vertical option is off, to show that the flag then stays
      // 0.
      for (int i = 0; i < c.verticalClicks; ++i) d.ClickButton(CCharSetDlg::IDC_VERTICAL);
      // Rows with radio 0 skip this and keep the opening placement, horizontal 2 and vertical 0.
      if (c.radio) d.ClickButton(c.radio);
      d.ClickButton(vn::IDOK);
    });
    CCharSetDlg dlg(&owner.live, false, c.verticalOption, owner.Callbacks());
    dlg.DoModal();
    EXPECT_EQ(owner.live.backMode, c.expectMode);
    EXPECT_EQ(owner.live.vertical, c.expectVertical);
    EXPECT_EQ(owner.live.horizontal, c.expectHorizontal);
    EXPECT_EQ(owner.live.verticalPosition, c.expectVerticalPosition);
  }
}

TEST(CharSetDlg, EnterAndEscDoNotCloseIt) {
  Owner owner;
  owner.live = Styled();
  // Starts as true, so the test fails if the hook does not run at all.
  bool ended = true;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Qt reports the main Return key and the keypad Enter as different keys, so both are sent.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&d, &press);
    }
    // Read before the OK click below, which does end the dialog.
    ended = d.IsEnded();
    d.ClickButton(vn::IDOK);
  });
  CCharSetDlg dlg(&owner.live, false, false, owner.Callbacks());
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_FALSE(ended);
  // Neither the three keys nor an OK without changes sends the owner anything.
  EXPECT_TRUE(owner.proposals.empty());
}

TEST(CharSetDlg, FontChoiceKeepsColourAndShowsTheFace) {
  Owner owner;
  owner.live = Styled();
  // This hook has no scope guard; the former one is kept here and has to be put back by hand.
  const FontDialogHook previous = SetFontDialogHook([](LOGFONT& lf) {
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "IPAMincho");
    lf.lfHeight = -20;
    return true;
  });
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CCharSetDlg::IDC_FONT);
    // The button's own caption shows the face name that was chosen.
    EXPECT_EQ(d.GetDlgItemText(CCharSetDlg::IDC_FONT), "IPAMincho");
    d.ClickButton(vn::IDOK);
  });
  CCharSetDlg dlg(&owner.live, false, false, owner.Callbacks());
  dlg.DoModal();
  // Restored before the ASSERT below, which would leave the function and skip this line on
  // failure.
  SetFontDialogHook(previous);
  // The font choice makes one proposal and OK adds none.
  ASSERT_EQ(owner.proposals.size(), 1u);
  EXPECT_EQ(owner.live.lf.lfHeight, -20);
  EXPECT_EQ(owner.live.color, RGB(10, 20, 30));
}

// The justified option shortens the vertical list to two rows. Position 2 then has no row and
// shows as -1, while position 1 still selects row 1. The horizontal list keeps its three rows.
TEST(CharSetDlg2, ListsFollowTheJustifiedOption) {
  struct Case {
    const char* name;
    bool justified;
    int vertical;
    int horizontalCount, verticalCount, shownVertical;
  } cases[] = {
      {"plain lists", false, 2, 3, 3, 2},
      {"justified lists leave 2 unselected", true, 2, 3, 2, -1},
      {"justified lists select 1", true, 1, 3, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    owner.live = Styled();
    owner.live.verticalPosition = c.vertical;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetCount(CCharSetDlg2::IDC_HORIZONTAL), c.horizontalCount);
      EXPECT_EQ(d.GetCount(CCharSetDlg2::IDC_VERTICAL_PLACE), c.verticalCount);
      EXPECT_EQ(d.GetCurSel(CCharSetDlg2::IDC_HORIZONTAL), 2);
      EXPECT_EQ(d.GetCurSel(CCharSetDlg2::IDC_VERTICAL_PLACE), c.shownVertical);
      auto* horizontal = d.Item<QComboBox>(CCharSetDlg2::IDC_HORIZONTAL);
      // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
      // the test emits it itself.
      horizontal->setCurrentIndex(1);
      emit horizontal->activated(1);
      d.ClickButton(vn::IDCANCEL);
    });
    const FontRecord opening = owner.live;
    CCharSetDlg2 dlg(&owner.live, c.justified, false, owner.Callbacks());
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
    // One proposal from the horizontal list and one from Cancel.
    ASSERT_EQ(owner.proposals.size(), 2u);
    EXPECT_EQ(owner.proposals[0].horizontal, 1);
    // The whole record comes back, including a vertical position of 2 that the justified list
    // could not show.
    EXPECT_EQ(owner.live, opening);
  }
}
