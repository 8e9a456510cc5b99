// The profile tool's click on the map: the interval asked for each line found, a terrain-profile window opened
// at the mouse cursor, kept by the document and marked on the map; nothing found is reported.
#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "gui/windows/LeadProfDlg.h"
#include "elevation/GsiDem.h"
#include "elevation/ProfileFixtures.h"
#include "mapview/ProfDistDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/GenTestUtil.h"

namespace {

// A line across a 5 m mesh that rises eastwards, on a view of 300 x 300.
struct LineOnView {
  // The view keeps working on f.doc, so f is declared before view: it is built first and destroyed
  // last.
  LineOnView() : view(f.doc, nullptr, PuxViewLinks{}) {
    roads = AddGenEditLayer(f.doc, GEOM_LINE);
    // The path is given as offsets: x 0.0 is 139.0 degrees, as the marker check below shows, so
    // the line runs from 139.0 to 139.002, within the mesh added below.
    id = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0005}, {0.002, 0.0005}}), 1);
    view.resize(300, 300);
    f.doc.SetViewHooks(&view);
    view.OnInitialUpdate();
    // A child widget counts as visible in Qt only while its parents are shown, which the isVisible
    // check on the profile window depends on.
    view.show();
    proftest::AddGridRow(*f.doc.GetDemHandler(LK_DEM_GML5), MapRect{138.999, 35.0, 139.003, 35.001},
                         {100, 200, 300, 400});
  }
  ~LineOnView() {
    // The profile windows are held by the document but are also child widgets of the view. The
    // view is destroyed before the document and a QWidget deletes its children, so they are closed
    // while both still exist.
    f.doc.CloseAllCallouts();
    f.doc.SetViewHooks(nullptr);
  }
  DocFixture f;
  CPuxView view;
  Gen* roads = nullptr;
  int id = 0;
};

}  // namespace

TEST(ProfileWindow, TheProfileToolOpensAWindowOfTheLineAtTheClick) {
  LineOnView p;
  BackgroundDisplayFlags flags = p.f.doc.DisplayFlags();
  // The layout is set in the document before the click, because the window is expected to take it
  // over as its mode.
  flags.value[BDI_PROFILE_FORM] = 1;
  p.f.doc.SetInfoModeSettings(flags, false);
  std::string proposed;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    proposed = d.GetDlgItemText(CProfDistDlg::IDC_INTERVAL);
    d.SetDlgItemText(CProfDistDlg::IDC_INTERVAL, "10");
    d.PressOK();
  });
  // The cursor is placed through the view's own coordinates, so the window's position, relative to
  // its parent, can be compared with the same 40, 60.
  QCursor::setPos(p.view.mapToGlobal(QPoint(40, 60)));
  // The click at 0.001 falls halfway along the line, which ends at 0.002.
  ASSERT_TRUE(p.view.OpenProfileWindowAt(genedit::At(0.001, 0.0005)));
  EXPECT_EQ(proposed, "5") << "the resolution of the mesh under the line";
  ASSERT_EQ(p.f.doc.Windows().callouts.size(), 1u);
  auto* window = dynamic_cast<CLeadProfDlg*>(p.f.doc.Windows().callouts[0].get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTarget().layer, p.roads);
  EXPECT_EQ(window->GetTarget().id, p.id);
  EXPECT_EQ(window->GetMode(), 1) << "the document's profile layout";
  EXPECT_DOUBLE_EQ(window->GetInterval(), 10.0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &p.view);
  EXPECT_EQ(window->pos(), QPoint(40, 60)) << "at the mouse cursor";
  EXPECT_EQ(window->size(), QSize(500, 300));
  MapPoint marker;
  ASSERT_TRUE(window->GetProfileMarker(marker));
  EXPECT_NEAR(marker.x, 139.0, 1e-9) << "the marker starts at the line's first point";

  // The map draws the marker where the browse tool finds the window.
  p.view.repaint();
  const POINT at = window->GetProfileMarkerDevice();
  EXPECT_EQ(p.f.doc.FindLeaderAnchorAt(at), window);

  // Created after the first click, so the single box counted below belongs to the click that finds
  // no line.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(p.view.OpenProfileWindowAt(genedit::At(0.5, 0.5)));
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "nothing found is reported";
  EXPECT_EQ(p.f.doc.Windows().callouts.size(), 1u);
}

TEST(ProfileWindow, TheCommandWorksWithALineAndElevationData) {
  LineOnView p;
  vn::CCmdUI ui(32923);
  p.view.OnUpdateToolCommand(ui);
  EXPECT_TRUE(ui.IsEnabled()) << "地形断面図の表示";
  p.f.doc.GetDemHandler(LK_DEM_GML5)->Clear();
  // A fresh object for the second query, so the enabled state of the first cannot carry over. The
  // line is still there; just the elevation data is gone.
  vn::CCmdUI without(32923);
  p.view.OnUpdateToolCommand(without);
  EXPECT_FALSE(without.IsEnabled()) << "no elevation data";
}

TEST(ProfileWindow, CancellingTheIntervalOpensNothing) {
  LineOnView p;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { d.PressCancel(); });
  // The same point as in the opening test, so a line is found and it is the cancelled prompt that
  // stops the window.
  EXPECT_FALSE(p.view.OpenProfileWindowAt(genedit::At(0.001, 0.0005)));
  EXPECT_TRUE(p.f.doc.Windows().callouts.empty());
}
