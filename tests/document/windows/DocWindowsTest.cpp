// The document's floating and modeless windows: closing them, the scale bar, the elevation legends and
// whether a point lies over one.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "document/DocFakes.h"
#include "gui/windows/LegendWindow.h"
#include "elevation/GsiDem.h"
#include "tiles/GsimapLayer.h"

TEST(DocWindowsTest, ClosingFloatingWindows) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CloseAllCallouts();
  EXPECT_EQ(f.hooks.updates, 0) << "no callout, no repaint";

  // A QPointer turns null by itself when its widget is destroyed, so these watch the callouts
  // without owning them. The document's list owns them, and a null pointer after the close proves
  // that the window was deleted, not just hidden.
  QPointer<FakeCallout> c1 = new FakeCallout(nullptr, 0);
  QPointer<FakeCallout> c2 = new FakeCallout(nullptr, 0);
  doc.Windows().callouts.emplace_back(c1);
  doc.Windows().callouts.emplace_back(c2);
  doc.CloseAllCallouts();
  EXPECT_TRUE(c1.isNull() && c2.isNull());
  EXPECT_TRUE(doc.Windows().callouts.empty());
  EXPECT_EQ(f.hooks.updates, 1);

  // The new window goes to the document's list at once, so the caller gets back only a watching
  // pointer and must not delete it.
  auto addTo = [](std::vector<DecorationPtr>& windows) {
    auto* window = new FakeDecoration<>;
    windows.emplace_back(window);
    return QPointer<vn::CDialog>(window);
  };
  QPointer<vn::CDialog> title = addTo(doc.Windows().titles);
  QPointer<vn::CDialog> legend = addTo(doc.Windows().legends);
  QPointer<vn::CDialog> menu = addTo(doc.Windows().linkMenus);
  QPointer<vn::CDialog> button = addTo(doc.Windows().linkButtons);
  doc.CloseAllTitleWindows();
  EXPECT_TRUE(title.isNull());
  EXPECT_FALSE(legend.isNull());
  doc.CloseAllLegendWindows();
  // The link buttons have no close call of their own here, yet they are expected to be gone after
  // this one.
  doc.CloseAllLinkMenus();
  EXPECT_TRUE(legend.isNull() && menu.isNull() && button.isNull());
  // The count still stands at 1 from closing the callouts above, so none of the three calls since
  // then added a repaint.
  EXPECT_EQ(f.hooks.updates, 1) << "only callouts repaint";

  // Closing all layers closes every floating and modeless window but the layer display window, which
  // only forgets the closed layers.
  QPointer<FakeCallout> callout = new FakeCallout(nullptr, 0);
  auto* disp = new FakeLayerWindow;
  QPointer<FakeLayerWindow> layerDisp = disp;
  auto* search = new FakeSearchWindow;
  QPointer<FakeSearchWindow> find = search;
  auto* scaleBarWindow = new FakeDecoration<>;
  auto* listWindow = new FakeDecorationList;
  QPointer<vn::CDialog> scaleBar = scaleBarWindow;
  QPointer<vn::CDialog> list = listWindow;
  doc.Windows().callouts.emplace_back(callout);
  doc.Windows().layerDisp.reset(disp);
  doc.Windows().findAttr.reset(search);
  doc.Windows().scaleBar.reset(scaleBarWindow);
  doc.Windows().legendList.reset(listWindow);
  doc.CloseAllLayers();
  EXPECT_TRUE(callout.isNull() && find.isNull() && scaleBar.isNull() && list.isNull());
  // This has to stop the test on failure, because disp is a raw pointer that is read just below
  // and would dangle if the window had been deleted.
  ASSERT_FALSE(layerDisp.isNull());
  EXPECT_EQ(doc.Windows().layerDisp.get(), disp);
  EXPECT_EQ(disp->refreshes, 1);
  // Deleting the widgets is not enough. The document's own pointers must be empty too, or a later
  // check for an open window would find a dead one.
  EXPECT_EQ(doc.Windows().findAttr, nullptr);
  EXPECT_EQ(doc.Windows().scaleBar, nullptr);
  EXPECT_EQ(doc.Windows().legendList, nullptr);
}

// Runs through the three states: no window, a window that exists but is hidden, and a visible one.
// Hiding returns the window only when it was visible, so a null result means that nothing changed
// on screen.
TEST(DocWindowsTest, ScaleBarHidesOnlyWhenShown) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  EXPECT_FALSE(doc.IsScaleBarShown());
  EXPECT_EQ(doc.HideScaleBarWindow(), nullptr);
  auto* bar = new FakeDecoration<>;
  doc.Windows().scaleBar.reset(bar);
  EXPECT_FALSE(doc.IsScaleBarShown()) << "exists but hidden";
  EXPECT_EQ(doc.HideScaleBarWindow(), nullptr);
  bar->show();
  EXPECT_TRUE(doc.IsScaleBarShown());
  EXPECT_EQ(doc.HideScaleBarWindow(), static_cast<DecorationWindow*>(bar));
  EXPECT_FALSE(bar->isVisible());
}

// A legend comes back only while all its conditions hold, so the test adds or removes one at a
// time. Number 47 needs a legend window, a loaded mesh and its display switch; for 109 a legend
// window and its switch are enough here.
TEST(DocWindowsTest, ElevationLegendOnlyForShownData) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  EXPECT_EQ(doc.GetElevationLegendWindow(47), nullptr) << "before set-up";
  // This must come before the handler and tile record are fetched below, since both are used
  // without a null check.
  doc.CreateDataManagers(nullptr, nullptr);
  auto* legend = new LegendWindow<vn::CDialog>;
  GsiDem* laser = doc.GetDemHandler(47);
  laser->SetLegendWindow(legend);
  EXPECT_EQ(doc.GetElevationLegendWindow(47), nullptr) << "no mesh loaded";
  // An empty mesh is enough: having one counts here, not what it contains.
  laser->AddMesh(std::make_unique<GsiDemMesh>());
  EXPECT_EQ(doc.GetElevationLegendWindow(47), legend);
  // The switch index is not the number asked for: 47 depends on place[20], and 109 further down on
  // place[119]. The legend window and the mesh both stay in place, so the null result comes from
  // the switch alone.
  doc.DisplayFlags().place[20] = 0;
  EXPECT_EQ(doc.GetElevationLegendWindow(47), nullptr) << "switch 20 off";

  auto* tileLegend = new LegendWindow<vn::CDialog>;
  doc.GetGsimapRecord(CPuxDoc::TileRecordIndex(109))->GetManager()->SetLegendWindow(tileLegend);
  EXPECT_EQ(doc.GetElevationLegendWindow(109), tileLegend);
  doc.DisplayFlags().place[119] = 0;
  EXPECT_EQ(doc.GetElevationLegendWindow(109), nullptr);
  EXPECT_EQ(doc.GetElevationLegendWindow(108), nullptr) << "no legend made";
  EXPECT_EQ(doc.GetElevationLegendWindow(50), nullptr);
  EXPECT_EQ(doc.GetElevationLegendWindow(107), nullptr);
}

TEST(DocWindowsTest, PointOverFloatingWindows) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  const POINT inside{150, 130};
  const POINT outside{20, 20};
  EXPECT_TRUE(doc.IsPointClearOfWindows(inside));

  // Each window placed covers x from 100 to 299 and y from 100 to 249. The point (150, 130) falls
  // within that, while (20, 20) lies left of it and above it.
  auto place = [](QWidget* w) {
    w->setGeometry(100, 100, 200, 150);
    w->show();
  };
  // The read-only layer window and the list windows are not tested.
  auto* layerSet = new FakeLayerWindow;
  place(layerSet);
  doc.Windows().layerSet.reset(layerSet);
  auto* list = new FakeDecorationList;
  place(list);
  doc.Windows().titleList.reset(list);
  // Both windows are visible and cover the point, so a clear answer can only mean that they are
  // left out of the test.
  EXPECT_TRUE(doc.IsPointClearOfWindows(inside));

  auto* legend = new FakeDecoration<>;
  doc.Windows().legends.emplace_back(legend);
  EXPECT_TRUE(doc.IsPointClearOfWindows(inside)) << "hidden";
  place(legend);
  EXPECT_FALSE(doc.IsPointClearOfWindows(inside));
  EXPECT_TRUE(doc.IsPointClearOfWindows(outside));
  // Hidden again so that the next check depends on the search window alone; the same is done with
  // that window before the drawer is tried.
  legend->hide();

  auto* find = new FakeSearchWindow;
  doc.Windows().findAttr.reset(find);
  place(find);
  EXPECT_FALSE(doc.IsPointClearOfWindows(inside));
  find->hide();

  // The windows a user layer's drawer keeps count too.
  FakeLayer* layer = f.AddUserLayer("/d/a.gen");
  static_cast<FakeDraw*>(layer->GetDrawer())->overWindows = true;
  EXPECT_FALSE(doc.IsPointClearOfWindows(inside));
}
