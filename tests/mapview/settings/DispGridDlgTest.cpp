// The graticule, outline-map and regional-mesh settings dialogs: every change reaches the view's drawer at
// once and repaints the view only when the record changed; closing keeps what was applied.
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <memory>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "document/DocFakes.h"
#include "gui/geodesy/CoordDlg.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/BlDraw.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/MeshDraw.h"
#include "mapview/settings/DispBlgridDlg.h"
#include "mapview/settings/DispGyoDlg.h"
#include "mapview/settings/DispMeshDlg.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/text/DateTimeText.h"
#include "view/LineStyle.h"

namespace {

// The tests drive three settings dialogs through their controls and compare the settings record of
// the view's drawer, and the view's pending repaint, after each action. The fixture builds a view
// on an empty document and settles it, so that a later repaint or dirty flag comes from the dialog
// under test. RunGridDialog opens the dialog and runs the test's steps inside a modal hook; a
// click that opens a corner entry enters the same hook again, which then answers the entry. Colour
// dialogs are answered by a separate hook that must stay alive while the dialog runs. The view is
// detached from the document before it is destroyed.
struct GridViewFixture {
  GridViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 150);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
    Settle();
  }
  ~GridViewFixture() { doc.SetViewHooks(nullptr); }

  // Paints what is pending and forgets the layer image's dirty flag.
  void Settle() {
    // Grabbing renders the view at once, which uses up the pending repaint without an event loop.
    // The flag is then cleared by hand so that a later true value can only be new.
    view->grab();
    doc.m_bLayerImageDirty = false;
  }
  // The region must equal the view's whole rectangle, so a repaint of just a part does not pass.
  bool WholeViewPending() const { return view->GetPendingRepaint() == QRegion(view->rect()); }
  bool NothingPending() const { return view->GetPendingRepaint().isEmpty(); }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

// Runs a dialog modally through the test hook: `steps` get the dialog itself, `entry` each corner entry
// it opens (left unanswered, an entry is cancelled).
template <class Dlg>
int RunGridDialog(Dlg& dlg, const std::function<void(Dlg&)>& steps,
        const std::function<void(CCoordDlg&)>& entry = {}) {
  // The hook is called for every modal dialog, nested ones too. It captures the arguments by
  // reference, which holds because it is removed when this function returns.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // A click on a corner button inside `steps` opens a coordinate entry before the click returns,
    // so this branch runs in the middle of `steps`. The template id tells the two kinds of dialog
    // apart.
    if (d.TemplateId() == CCoordDlg::IDD) {
      if (entry) entry(static_cast<CCoordDlg&>(d));
      return;
    }
    // Any dialog other than a corner entry must be the one under test; otherwise the steps would
    // act on the wrong window.
    ASSERT_EQ(&d, &dlg);
    steps(dlg);
  });
  return dlg.DoModal();
}

// Colour dialogs answer OK with this colour while alive.
auto ChooseGridColour(COLORREF colour) {
  // The result has to be kept in a variable: the hook is in force only while that object lives.
  // The colour is captured by value because the lambda is called long after this function has
  // returned.
  return vntest::ScopedSet(ColorButton::SetDialogHook,
                           ColorButton::DialogHook([colour](COLORREF& c, bool) {
                             c = colour;
                             return true;
                           }));
}

// A corner entry answered with a decimal-degree position.
std::function<void(CCoordDlg&)> EnterCornerDecimal(double lon, double lat) {
  return [lon, lat](CCoordDlg& d) {
    // The decimal form is clicked only if it is not already chosen, since an entry can open in the
    // form accepted last time.
    if (!d.IsDlgButtonChecked(CCoordDlg::IDC_DECIMAL)) d.ClickButton(CCoordDlg::IDC_DECIMAL);
    // The sign goes into the hemisphere buttons and the fields get the bare amount: a latitude of
    // -89 becomes south and "89.000000".
    d.ClickButton(lon < 0.0 ? CCoordDlg::IDC_WEST_LEFT : CCoordDlg::IDC_EAST);
    d.ClickButton(lat < 0.0 ? CCoordDlg::IDC_SOUTH : CCoordDlg::IDC_NORTH);
    d.SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, std::to_string(std::fabs(lon)));
    d.SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, std::to_string(std::fabs(lat)));
    d.PressOK();
  };
}

void PressGridKey(vn::CDialog& d, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the event can live on the stack and the
  // caller can check right away whether the dialog has ended.
  QCoreApplication::sendEvent(&d, &press);
}

}  // namespace

// ---- Graticule -----------------------------------------------------------------------------------------------

TEST(DispBlgridDlg, FixedWithoutAnIntervalStaysAutomaticUntilOneIsPicked) {
  GridViewFixture f;
  CDispBlgridDlg dlg(f.view.get(), &f.view->Graticule());
  RunGridDialog<CDispBlgridDlg>(dlg, [&](CDispBlgridDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispBlgridDlg::IDC_AUTOMATIC));
    EXPECT_FALSE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_INTERVAL));
    EXPECT_EQ(d.GetCount(CDispBlgridDlg::IDC_INTERVAL), kGraticuleIntervalCount);
    // Two entries are checked by position because the record stores the interval as an index into
    // this list: 6 is one minute and 18 is 90 degrees.
    EXPECT_EQ(d.GetItemText(CDispBlgridDlg::IDC_INTERVAL, 6), std::string("1分"_sj));
    EXPECT_EQ(d.GetItemText(CDispBlgridDlg::IDC_INTERVAL, 18), std::string("90度"_sj));

    d.ClickButton(CDispBlgridDlg::IDC_FIXED);
    EXPECT_TRUE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_INTERVAL));
    // -1 stands for the automatic interval. The list is enabled now but has no item chosen, so
    // there is no index to store and the record keeps -1.
    EXPECT_EQ(f.view->Graticule().GetSettings().interval, -1);
    EXPECT_TRUE(f.NothingPending()) << "the record did not change";

    d.SetCurSel(CDispBlgridDlg::IDC_INTERVAL, 7);
    // Picking an item is what makes the interval fixed: its index replaces the -1 and the view is
    // repainted.
    EXPECT_EQ(f.view->Graticule().GetSettings().interval, 7);
    EXPECT_TRUE(f.WholeViewPending());
    f.Settle();

    d.ClickButton(CDispBlgridDlg::IDC_AUTOMATIC);
    // Automatic overwrites the stored index with -1, so from here on only the disabled list
    // remembers 7. That is why the next click on the fixed button can bring 7 back without a new
    // pick.
    EXPECT_EQ(f.view->Graticule().GetSettings().interval, -1);
    EXPECT_FALSE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_INTERVAL));
    EXPECT_EQ(d.GetCurSel(CDispBlgridDlg::IDC_INTERVAL), 7) << "the list keeps its choice while disabled";
    d.ClickButton(CDispBlgridDlg::IDC_FIXED);
    EXPECT_EQ(f.view->Graticule().GetSettings().interval, 7);
  });

  // A fixed interval opens with "固定" and its item.
  CDispBlgridDlg again(f.view.get(), &f.view->Graticule());
  // A second dialog has no list choice to remember, so what it shows must come from the record
  // alone.
  RunGridDialog<CDispBlgridDlg>(again, [&](CDispBlgridDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispBlgridDlg::IDC_FIXED));
    EXPECT_TRUE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_INTERVAL));
    EXPECT_EQ(d.GetCurSel(CDispBlgridDlg::IDC_INTERVAL), 7);
  });
}

TEST(DispBlgridDlg, LabelsFollowTheLinesSwitchAndKeepTheirValue) {
  GridViewFixture f;
  BlDispSettings s = f.view->Graticule().GetSettings();
  // Lines off with labels on is the state that tells a disabled box from a cleared one.
  s.on = 0;
  s.labels = 1;
  f.view->Graticule().SetSettings(s);
  CDispBlgridDlg dlg(f.view.get(), &f.view->Graticule());
  RunGridDialog<CDispBlgridDlg>(dlg, [&](CDispBlgridDlg& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_LABELS)) << "disabled while the lines are off";
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispBlgridDlg::IDC_LABELS));

    d.ClickButton(CDispBlgridDlg::IDC_LINES);
    EXPECT_TRUE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_LABELS));
    // The labels are switched off and on again, which proves the enabled box writes its field and
    // leaves it at 1 for the next step.
    d.ClickButton(CDispBlgridDlg::IDC_LABELS);
    EXPECT_EQ(f.view->Graticule().GetSettings().labels, 0);
    d.ClickButton(CDispBlgridDlg::IDC_LABELS);

    // Switching the lines off only disables the labels box. Its field stays at 1, so the labels
    // return by themselves when the lines come back.
    d.ClickButton(CDispBlgridDlg::IDC_LINES);
    EXPECT_FALSE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_LABELS));
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispBlgridDlg::IDC_LABELS));
    EXPECT_EQ(f.view->Graticule().GetSettings().on, 0);
    EXPECT_EQ(f.view->Graticule().GetSettings().labels, 1) << "unchecking the lines keeps the labels";

    d.ClickButton(CDispBlgridDlg::IDC_LINES);
    EXPECT_TRUE(d.IsDlgItemEnabled(CDispBlgridDlg::IDC_LABELS));
    EXPECT_EQ(f.view->Graticule().GetSettings().on, 1);
    EXPECT_EQ(f.view->Graticule().GetSettings().labels, 1);
  });
}

TEST(DispBlgridDlg, CornerLatitudesAreHeldToTheDisplaysRange) {
  // Each case enters one corner and names the latitude that must be stored. Web Mercator limits it
  // to 86 degrees either way and the degree display to 90, so 89 becomes 86 in the first and stays
  // 89 in the second, and 95 becomes 90.
  struct Case {
    bool mercator;
    int button;
    double lon, lat;
    double storedLat;
  } cases[] = {
      {true, CDispBlgridDlg::IDC_UPPER_RIGHT, 150.0, 89.0, 86.0},
      {false, CDispBlgridDlg::IDC_UPPER_RIGHT, 150.0, 89.0, 89.0},
      {true, CDispBlgridDlg::IDC_LOWER_LEFT, 120.0, -89.0, -86.0},
      {false, CDispBlgridDlg::IDC_LOWER_LEFT, 120.0, -89.0, -89.0},
      {false, CDispBlgridDlg::IDC_UPPER_RIGHT, 150.0, 95.0, 90.0},
      // Longitudes are taken as entered, east of 180 degrees too.
      {true, CDispBlgridDlg::IDC_UPPER_RIGHT, 200.0, 40.0, 40.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mercator ? "Web Mercator " : "degrees ") << c.button << " " << c.lat);
    GridViewFixture f;
    // The display mode is set before the dialog is made, as it decides the limit that applies to
    // the entry.
    f.doc.Settings().mercator = c.mercator;
    const BlDispSettings before = f.view->Graticule().GetSettings();
    CDispBlgridDlg dlg(f.view.get(), &f.view->Graticule());
    std::string caption;
    RunGridDialog<CDispBlgridDlg>(
        dlg,
        [&](CDispBlgridDlg& d) {
          d.ClickButton(c.button);
          const int edit = c.button == CDispBlgridDlg::IDC_UPPER_RIGHT ? CDispBlgridDlg::IDC_UPPER_RIGHT_TEXT
                                                                       : CDispBlgridDlg::IDC_LOWER_LEFT_TEXT;
          // The click returns only after the entry has been answered, so the text can be checked
          // at once. It must show the latitude as stored, after the limit, and not as typed.
          EXPECT_EQ(d.GetDlgItemText(edit), FormatLatLonXY(c.lon, c.storedLat, 2));
        },
        [&](CCoordDlg& entry) {
          caption = entry.m_caption;
          EnterCornerDecimal(c.lon, c.lat)(entry);
        });
    const BlDispSettings& after = f.view->Graticule().GetSettings();
    // The expected record starts as a copy and only the chosen corner is changed, so the check of
    // all four values also proves that the other corner was left alone.
    BlDispSettings expected = before;
    if (c.button == CDispBlgridDlg::IDC_UPPER_RIGHT) {
      EXPECT_EQ(caption, std::string("右上座標"_sj));
      expected.xmax = c.lon;
      expected.ymax = c.storedLat;
    } else {
      EXPECT_EQ(caption, std::string("左下座標"_sj));
      expected.xmin = c.lon;
      expected.ymin = c.storedLat;
    }
    // The position travels through text fields on its way to the record, so it is compared with a
    // small tolerance.
    EXPECT_NEAR(after.xmax, expected.xmax, 1e-9);
    EXPECT_NEAR(after.ymax, expected.ymax, 1e-9);
    EXPECT_NEAR(after.xmin, expected.xmin, 1e-9);
    EXPECT_NEAR(after.ymin, expected.ymin, 1e-9);
    EXPECT_TRUE(f.WholeViewPending());
  }
}

TEST(DispBlgridDlg, TheCornerEntryKeepsItsInputFormAndACancelRepaintsNothing) {
  GridViewFixture f;
  const BlDispSettings before = f.view->Graticule().GetSettings();
  CDispBlgridDlg dlg(f.view.get(), &f.view->Graticule());
  int entries = 0;
  // The form each entry opens in is noted in order. The first is cancelled, so the second opens in
  // the old form; the second is accepted, so the third opens in decimal degrees, although it
  // belongs to the other corner.
  std::vector<bool> decimalOnOpen;
  RunGridDialog<CDispBlgridDlg>(
      dlg,
      [&](CDispBlgridDlg& d) {
        d.ClickButton(CDispBlgridDlg::IDC_LOWER_LEFT);  // switched to decimal degrees, then cancelled
        EXPECT_TRUE(f.NothingPending());
        d.ClickButton(CDispBlgridDlg::IDC_LOWER_LEFT);  // switched to decimal degrees, OK with the same place
        // An accepted entry is not enough for a repaint. The position comes back from the text
        // fields equal to the stored one, so the record has not changed.
        EXPECT_TRUE(f.NothingPending()) << "the same corner again";
        d.ClickButton(CDispBlgridDlg::IDC_UPPER_RIGHT);
      },
      [&](CCoordDlg& entry) {
        decimalOnOpen.push_back(entry.IsDlgButtonChecked(CCoordDlg::IDC_DECIMAL));
        // isVisibleTo asks whether the marker control would show if the entry itself were shown,
        // so the answer does not depend on the entry being on screen.
        EXPECT_FALSE(entry.GetDlgItem(CCoordDlg::IDC_MARKER)->isVisibleTo(&entry)) << "no marker option";
        ++entries;
        if (entries == 1) {
          entry.ClickButton(CCoordDlg::IDC_DECIMAL);
          entry.PressCancel();
        } else if (entries == 2) {
          entry.ClickButton(CCoordDlg::IDC_DECIMAL);
          entry.PressOK();
        } else {
          // The third entry exists only to show its opening form. Cancelling it keeps the upper
          // right corner, so the whole record can be compared below.
          entry.PressCancel();
        }
      });
  EXPECT_EQ(decimalOnOpen, (std::vector<bool>{false, false, true}))
      << "a cancelled entry forgets its input form, an accepted one keeps it";
  // The comparison covers the full record, so switching the form and accepting the same place may
  // not disturb any field.
  EXPECT_EQ(f.view->Graticule().GetSettings(), before);
  EXPECT_TRUE(f.NothingPending());
}

TEST(DispBlgridDlg, EveryControlWritesItsOwnField) {
  BlDispSettings start;
  BlDraw::SetDefaults(start);
  // The start values are chosen so that every action changes something: one click turns the lines
  // off or the labels on, and style 2 differs from both styles the rows select.
  start.on = 1;
  start.labels = 0;
  start.lineStyle = LineStyleCode(2);
  // `act` works the dialog, `expect` makes the same change on a copy of the start record, and
  // `entry` answers a corner entry where the row opens one.
  struct Row {
    const char* name;
    std::function<void(CDispBlgridDlg&)> act;
    std::function<void(BlDispSettings&)> expect;
    std::function<void(CCoordDlg&)> entry;
  };
  const Row rows[] = {
      {"lines", [](auto& d) { d.ClickButton(CDispBlgridDlg::IDC_LINES); }, [](auto& s) { s.on = 0; }, {}},
      {"labels", [](auto& d) { d.ClickButton(CDispBlgridDlg::IDC_LABELS); }, [](auto& s) { s.labels = 1; }, {}},
      {"colour", [](auto& d) { d.ClickButton(CDispBlgridDlg::IDC_COLOUR); },
       [](auto& s) { s.colour = RGB(12, 34, 56); }, {}},
      {"style", [](auto& d) { d.SetCurSel(CDispBlgridDlg::IDC_STYLE, 24); },
       [](auto& s) { s.lineStyle = LineStyleCode(24); }, {}},
      {"no style", [](auto& d) { d.SetCurSel(CDispBlgridDlg::IDC_STYLE, -1); }, [](auto& s) { s.lineStyle = 1; },
       {}},
      {"interval",
       [](auto& d) {
         // The list is enabled only under the fixed button, so that is clicked first. On its own
         // it stores nothing, and the change comes from picking the last item.
         d.ClickButton(CDispBlgridDlg::IDC_FIXED);
         d.SetCurSel(CDispBlgridDlg::IDC_INTERVAL, 18);
       },
       [](auto& s) { s.interval = 18; }, {}},
      {"upper right", [](auto& d) { d.ClickButton(CDispBlgridDlg::IDC_UPPER_RIGHT); },
       [](auto& s) {
         s.xmax = 146.5;
         s.ymax = 45.25;
       },
       EnterCornerDecimal(146.5, 45.25)},
      {"lower left", [](auto& d) { d.ClickButton(CDispBlgridDlg::IDC_LOWER_LEFT); },
       [](auto& s) {
         s.xmin = 122.75;
         s.ymin = 20.5;
       },
       EnterCornerDecimal(122.75, 20.5)},
  };
  // The hook is kept outside the loop so that it is in force for the colour row; the other rows do
  // not open a colour dialog.
  auto colour = ChooseGridColour(RGB(12, 34, 56));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own view, so one row's change cannot hide or cause another's.
    GridViewFixture f;
    f.view->Graticule().SetSettings(start);
    CDispBlgridDlg dlg(f.view.get(), &f.view->Graticule());
    RunGridDialog<CDispBlgridDlg>(dlg, row.act, row.entry);
    BlDispSettings expected = start;
    row.expect(expected);
    // Whole records are compared, so a control that also wrote a neighbouring field would fail
    // here, and so would one that wrote nothing.
    EXPECT_EQ(f.view->Graticule().GetSettings(), expected);
    EXPECT_TRUE(f.WholeViewPending());
  }
}

// ---- Outline map -------------------------------------------------------------------------------------------

TEST(DispGyoDlg, EveryControlWritesItsOwnFieldAndMarksTheLayerImageStale) {
  // As with the graticule, the start values leave each control something to change. The two line
  // styles differ from each other and from the styles the rows pick, so a mix-up of boundary and
  // coast shows.
  GyoDispSettings start;
  start.lines = 1;
  start.names = 0;
  start.boundaryStyle = LineStyleCode(3);
  start.coastStyle = LineStyleCode(4);
  // These rows need no answer for corner entries, as this dialog is driven only through boxes,
  // colour buttons and style lists.
  struct Row {
    const char* name;
    std::function<void(CDispGyoDlg&)> act;
    std::function<void(GyoDispSettings&)> expect;
  };
  // One colour answers all three colour buttons. The rows are still told apart, because each
  // expects it in a different field and the full record is compared.
  const COLORREF chosen = RGB(1, 2, 3);
  const Row rows[] = {
      {"boundaries", [](auto& d) { d.ClickButton(CDispGyoDlg::IDC_BOUNDARIES); }, [](auto& s) { s.lines = 0; }},
      {"names", [](auto& d) { d.ClickButton(CDispGyoDlg::IDC_NAMES); }, [](auto& s) { s.names = 1; }},
      {"boundary colour", [](auto& d) { d.ClickButton(CDispGyoDlg::IDC_BOUNDARY_COLOUR); },
       [&](auto& s) { s.boundaryColour = chosen; }},
      {"coast colour", [](auto& d) { d.ClickButton(CDispGyoDlg::IDC_COAST_COLOUR); },
       [&](auto& s) { s.coastColour = chosen; }},
      {"name colour", [](auto& d) { d.ClickButton(CDispGyoDlg::IDC_NAME_COLOUR); },
       [&](auto& s) { s.nameColour = chosen; }},
      {"boundary style", [](auto& d) { d.SetCurSel(CDispGyoDlg::IDC_BOUNDARY_STYLE, 20); },
       [](auto& s) { s.boundaryStyle = LineStyleCode(20); }},
      {"coast style", [](auto& d) { d.SetCurSel(CDispGyoDlg::IDC_COAST_STYLE, 9); },
       [](auto& s) { s.coastStyle = LineStyleCode(9); }},
      {"no coast style", [](auto& d) { d.SetCurSel(CDispGyoDlg::IDC_COAST_STYLE, -1); },
       [](auto& s) { s.coastStyle = 1; }},
  };
  auto colour = ChooseGridColour(chosen);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GridViewFixture f;
    // The start record is handed straight to the drawer before the dialog exists, so the dialog
    // opens with it and changes only what the row acts on.
    f.view->Coastline().SetSettings(start);
    CDispGyoDlg dlg(f.view.get(), &f.view->Coastline());
    RunGridDialog<CDispGyoDlg>(dlg, row.act);
    GyoDispSettings expected = start;
    row.expect(expected);
    EXPECT_EQ(f.view->Coastline().GetSettings(), expected);
    // The fixture cleared this flag when it settled, so the dialog must have set it. Without it
    // the view would repaint from the cached image and keep showing the old outline.
    EXPECT_TRUE(f.doc.m_bLayerImageDirty) << "the outline map is drawn into the cached layer image";
    EXPECT_TRUE(f.WholeViewPending());
  }
}

TEST(DispGyoDlg, ControlsOpenWithTheRecord) {
  GridViewFixture f;
  GyoDispSettings s;
  s.lines = 0;
  s.names = 1;
  // Three different colours, and two different styles below, make sure that no control is filled
  // from another one's field.
  s.boundaryColour = RGB(10, 20, 30);
  s.coastColour = RGB(40, 50, 60);
  s.nameColour = RGB(70, 80, 90);
  s.boundaryStyle = LineStyleCode(11);
  s.coastStyle = LineStyleCode(24);
  f.view->Coastline().SetSettings(s);
  CDispGyoDlg dlg(f.view.get(), &f.view->Coastline());
  RunGridDialog<CDispGyoDlg>(dlg, [&](CDispGyoDlg& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(CDispGyoDlg::IDC_BOUNDARIES));
    EXPECT_TRUE(d.IsDlgButtonChecked(CDispGyoDlg::IDC_NAMES));
    EXPECT_EQ(d.Item<ColorButton>(CDispGyoDlg::IDC_BOUNDARY_COLOUR)->GetColor(), s.boundaryColour);
    EXPECT_EQ(d.Item<ColorButton>(CDispGyoDlg::IDC_COAST_COLOUR)->GetColor(), s.coastColour);
    EXPECT_EQ(d.Item<ColorButton>(CDispGyoDlg::IDC_NAME_COLOUR)->GetColor(), s.nameColour);
    // The list position and the number given to LineStyleCode are the same, so style 11 is item
    // 11. The 25 items run from 0 to 24, which makes 24 the last.
    EXPECT_EQ(d.GetCurSel(CDispGyoDlg::IDC_BOUNDARY_STYLE), 11);
    EXPECT_EQ(d.GetCurSel(CDispGyoDlg::IDC_COAST_STYLE), 24);
    EXPECT_EQ(d.GetCount(CDispGyoDlg::IDC_COAST_STYLE), 25);
  });
  EXPECT_EQ(f.view->Coastline().GetSettings(), s) << "opening applies nothing";
  // Setting the record directly on the drawer asks for no repaint, and neither does filling the
  // controls. A repaint seen in the other outline test therefore comes from the change made in the
  // dialog.
  EXPECT_TRUE(f.NothingPending());
  EXPECT_FALSE(f.doc.m_bLayerImageDirty);
}

// ---- Regional mesh -------------------------------------------------------------------------------------------

TEST(DispMeshDlg, EveryControlWritesItsOwnField) {
  MeshDispSettings start;
  MeshDraw::SetDefaults(start);
  // The codes on, so that every background box can be clicked.
  start.codes1 = start.codes2 = start.codes3 = start.codes50 = 1;
  // A row needs only the control's id and the expected change, since all controls here are worked
  // by either a click or a list selection.
  struct Row {
    int id;
    std::function<void(MeshDispSettings&)> expect;
  };
  const COLORREF chosen = RGB(9, 8, 7);
  // The colour buttons belong to the clicks too, because the hook answers their colour dialog.
  // With the codes on at the start, a click on a codes box expects 0 while the other boxes expect
  // 1.
  const Row clicks[] = {
      {CDispMeshDlg::IDC_LINES1, [](auto& s) { s.lines1 = 1; }},
      {CDispMeshDlg::IDC_CODES1, [](auto& s) { s.codes1 = 0; }},
      {CDispMeshDlg::IDC_TRANSPARENT1, [](auto& s) { s.transparent1 = 1; }},
      {CDispMeshDlg::IDC_LINES50, [](auto& s) { s.lines50 = 1; }},
      {CDispMeshDlg::IDC_CODES50, [](auto& s) { s.codes50 = 0; }},
      {CDispMeshDlg::IDC_TRANSPARENT50, [](auto& s) { s.transparent50 = 1; }},
      {CDispMeshDlg::IDC_LINES2, [](auto& s) { s.lines2 = 1; }},
      {CDispMeshDlg::IDC_CODES2, [](auto& s) { s.codes2 = 0; }},
      {CDispMeshDlg::IDC_NAMES2, [](auto& s) { s.names2 = 1; }},
      {CDispMeshDlg::IDC_TRANSPARENT2, [](auto& s) { s.transparent2 = 1; }},
      {CDispMeshDlg::IDC_LINES3, [](auto& s) { s.lines3 = 1; }},
      {CDispMeshDlg::IDC_CODES3, [](auto& s) { s.codes3 = 0; }},
      {CDispMeshDlg::IDC_TWO_DIGITS3, [](auto& s) { s.twoDigits3 = 1; }},
      {CDispMeshDlg::IDC_TRANSPARENT3, [](auto& s) { s.transparent3 = 1; }},
      {CDispMeshDlg::IDC_TOKYO, [](auto& s) { s.tokyoDatum = 1; }},
      {CDispMeshDlg::IDC_COLOUR1, [&](auto& s) { s.colour1 = chosen; }},
      {CDispMeshDlg::IDC_COLOUR50, [&](auto& s) { s.colour50 = chosen; }},
      {CDispMeshDlg::IDC_COLOUR2, [&](auto& s) { s.colour2 = chosen; }},
      {CDispMeshDlg::IDC_COLOUR3, [&](auto& s) { s.colour3 = chosen; }},
  };
  // All four lists select item 9, so only the field that changes tells them apart.
  const Row selections[] = {
      {CDispMeshDlg::IDC_STYLE1, [](auto& s) { s.style1 = LineStyleCode(9); }},
      {CDispMeshDlg::IDC_STYLE50, [](auto& s) { s.style50 = LineStyleCode(9); }},
      {CDispMeshDlg::IDC_STYLE2, [](auto& s) { s.style2 = LineStyleCode(9); }},
      {CDispMeshDlg::IDC_STYLE3, [](auto& s) { s.style3 = LineStyleCode(9); }},
  };
  auto colour = ChooseGridColour(chosen);
  // Runs one row on a fresh view: set the start record, run the dialog with `act`, then compare
  // the full record. The trace is inside, so a failure names the control's id.
  auto check = [&](const Row& row, const std::function<void(CDispMeshDlg&)>& act) {
    SCOPED_TRACE(row.id);
    GridViewFixture f;
    f.view->Mesh().SetSettings(start);
    CDispMeshDlg dlg(f.view.get(), &f.view->Mesh());
    RunGridDialog<CDispMeshDlg>(dlg, act);
    MeshDispSettings expected = start;
    row.expect(expected);
    EXPECT_EQ(f.view->Mesh().GetSettings(), expected);
    EXPECT_TRUE(f.WholeViewPending());
  };
  // The row is captured by reference, which is enough because the dialog has run and closed before
  // the loop moves on.
  for (const Row& row : clicks) check(row, [&](CDispMeshDlg& d) { d.ClickButton(row.id); });
  for (const Row& row : selections) check(row, [&](CDispMeshDlg& d) { d.SetCurSel(row.id, 9); });
}

TEST(DispMeshDlg, BackgroundAndTwoDigitBoxesFollowTheirLabels) {
  GridViewFixture f;
  MeshDispSettings s;
  MeshDraw::SetDefaults(s);
  s.transparent1 = 1;  // kept while its codes are off
  s.tokyoDatum = 1;
  f.view->Mesh().SetSettings(s);
  using D = CDispMeshDlg;
  // The boxes that are enabled only while some label is on. Each step checks all five, so a box
  // enabled by the wrong switch is found as well.
  const int dependents[] = {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50, D::IDC_TRANSPARENT2, D::IDC_TWO_DIGITS3,
                            D::IDC_TRANSPARENT3};
  // The steps build on each other, and each lists every box that is enabled after its click. Steps
  // three to six show that the second mesh's background box follows codes or names: names on
  // enables it, codes on and names off keep it enabled, and only codes off as well disables it.
  struct Step {
    int click;
    std::vector<int> enabled;
  } steps[] = {
      {D::IDC_CODES1, {D::IDC_TRANSPARENT1}},
      {D::IDC_CODES50, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50}},
      {D::IDC_NAMES2, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50, D::IDC_TRANSPARENT2}},
      {D::IDC_CODES2, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50, D::IDC_TRANSPARENT2}},
      {D::IDC_NAMES2, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50, D::IDC_TRANSPARENT2}},
      {D::IDC_CODES2, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50}},
      {D::IDC_CODES3, {D::IDC_TRANSPARENT1, D::IDC_TRANSPARENT50, D::IDC_TWO_DIGITS3, D::IDC_TRANSPARENT3}},
      {D::IDC_CODES1, {D::IDC_TRANSPARENT50, D::IDC_TWO_DIGITS3, D::IDC_TRANSPARENT3}},
  };
  CDispMeshDlg dlg(f.view.get(), &f.view->Mesh());
  RunGridDialog<CDispMeshDlg>(dlg, [&](CDispMeshDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_TOKYO));
    // Tokyo and JGD2011 are a pair of choices for one field, so a record with the Tokyo datum must
    // leave the other one unchecked.
    EXPECT_FALSE(d.IsDlgButtonChecked(D::IDC_JGD2011));
    // No label is on in the default record, so all five boxes open disabled, including the one
    // whose own field is set.
    for (int id : dependents) EXPECT_FALSE(d.IsDlgItemEnabled(id)) << id << " on opening";
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_TRANSPARENT1)) << "a disabled box shows its state";
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "step " << n++);
      d.ClickButton(step.click);
      for (int id : dependents) {
        // A box missing from the step's list must be disabled, so the lists work in both
        // directions.
        const bool shouldBe = std::find(step.enabled.begin(), step.enabled.end(), id) != step.enabled.end();
        EXPECT_EQ(d.IsDlgItemEnabled(id), shouldBe) << id;
      }
    }
    // The first mesh's codes went on and off again in the steps, and its background box has kept
    // its check mark throughout.
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_TRANSPARENT1));
  });
  const MeshDispSettings& after = f.view->Mesh().GetSettings();
  // The first codes box is clicked twice, in the first and the last step, and ends off. The third
  // is clicked once and stays on.
  EXPECT_EQ(after.codes1, 0);
  EXPECT_EQ(after.transparent1, 1) << "the disabled box's field is still written";
  EXPECT_EQ(after.codes3, 1);
  EXPECT_EQ(after.tokyoDatum, 1);
}

// ---- All three ---------------------------------------------------------------------------------------------

TEST(GridDispDlgs, OpenBesideTheCursorRepaintNothingForTheSameColourAndKeepWhatWasAppliedOnClosing) {
  // Each row hides one dialog behind the same few functions, so that a single loop can test what
  // the three have in common. The colour button and the switch are given by id, and the two
  // getters read the matching fields from the view's drawer.
  struct Kind {
    const char* name;
    int colourId;
    int switchId;
    std::function<std::unique_ptr<vn::CDialog>(CPuxView&)> make;
    std::function<bool(CPuxView&)> switched;  // the switch's field is on
    std::function<COLORREF(CPuxView&)> colour;
  } kinds[] = {
      {"graticule", CDispBlgridDlg::IDC_COLOUR, CDispBlgridDlg::IDC_LINES,
       [](CPuxView& v) { return std::make_unique<CDispBlgridDlg>(&v, &v.Graticule()); },
       [](CPuxView& v) { return v.Graticule().GetSettings().on != 0; },
       [](CPuxView& v) { return v.Graticule().GetSettings().colour; }},
      {"outline map", CDispGyoDlg::IDC_NAME_COLOUR, CDispGyoDlg::IDC_NAMES,
       [](CPuxView& v) { return std::make_unique<CDispGyoDlg>(&v, &v.Coastline()); },
       [](CPuxView& v) { return v.Coastline().GetSettings().names != 0; },
       [](CPuxView& v) { return v.Coastline().GetSettings().nameColour; }},
      {"mesh", CDispMeshDlg::IDC_COLOUR3, CDispMeshDlg::IDC_LINES3,
       [](CPuxView& v) { return std::make_unique<CDispMeshDlg>(&v, &v.Mesh()); },
       [](CPuxView& v) { return v.Mesh().GetSettings().lines3 != 0; },
       [](CPuxView& v) { return v.Mesh().GetSettings().colour3; }},
  };
  // Both keys must close the dialog with the same result: Escape is not a cancel here, because
  // every change has already been applied.
  const int keys[] = {Qt::Key_Escape, Qt::Key_Return};
  for (const Kind& kind : kinds) {
    for (int key : keys) {
      SCOPED_TRACE(testing::Message() << kind.name << " key " << std::hex << key);
      GridViewFixture f;
      // The colour is read from the drawer first and then given to the hook, so the colour dialog
      // is answered with OK but brings no change.
      const COLORREF colour = kind.colour(*f.view);
      auto same = ChooseGridColour(colour);
      std::unique_ptr<vn::CDialog> dlg = kind.make(*f.view);
      bool closed = false;
      // The hook is set up directly because the dialog is known here only by its base class and
      // opens no corner entry.
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        // The expected place is 100 pixels to the left of the cursor and 16 above it.
        EXPECT_EQ(d.pos(), QCursor::pos() + QPoint(-100, -16)) << "opened beside the cursor";
        d.ClickButton(kind.colourId);
        // The order matters: the unchanged colour is tried while nothing is pending, before the
        // switch causes a repaint.
        EXPECT_TRUE(f.NothingPending()) << "the same colour";
        EXPECT_FALSE(f.doc.m_bLayerImageDirty);
        d.ClickButton(kind.switchId);
        EXPECT_TRUE(f.WholeViewPending());
        PressGridKey(d, key);
        // The key has been handled by now, so the result is noted while the dialog is still
        // running and checked after DoModal returns.
        closed = d.IsEnded();
      });
      dlg->DoModal();
      EXPECT_TRUE(closed);
      // One click has to leave the switch on, so this also relies on its field being off in a new
      // view.
      EXPECT_TRUE(kind.switched(*f.view)) << "closing undoes nothing";
      EXPECT_EQ(kind.colour(*f.view), colour);
    }
  }
}
