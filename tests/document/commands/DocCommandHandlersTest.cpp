// The handlers of the File, Edit, Layer and Tools commands that the command map routes to the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/OverlayRequest.h"
#include "gui/files/LayerDivisionDlg.h"
#include "gui/files/LayerMoveDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "gui/files/GuiFilesUi.h"
#include "TestSupport.h"
#include "geodesy/MeasureSettings.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"

namespace {

// The order point, line, polygon, text is what Case::offered counts in: offered 2 means the
// polygon button. Reordering this array means renumbering the cases below.
constexpr int kChoiceIds[] = {CLayerNewDlg::IDC_POINT, CLayerNewDlg::IDC_LINE, CLayerNewDlg::IDC_POLYGON,
                              CLayerNewDlg::IDC_TEXT};

}  // namespace

// Each case gets its own document, factory and router, so the copies and layers counted at the end
// belong to that case alone. The command goes through the router, and a modal hook stands in for
// the user while the dialog is open.
TEST(DocCommandHandlers, CopyToANewLayerOffersOnlyTheSourcesOwnGeometry) {
  const ScopedGuiFilesUi filesUi;
  struct Case {
    int geometry;
    int attrLayout;
    int offered;  // index into kChoiceIds; -1: no dialog
  };
  // Attribute layouts 0 and 1 open the dialog with the button of the source geometry, so
  // {GEOM_LINE, 1, 1} expects the line button. Layouts 2 and 3 expect no dialog, whatever the
  // geometry.
  const Case cases[] = {
      {GEOM_POINT, 0, 0}, {GEOM_LINE, 0, 1}, {GEOM_LINE, 1, 1}, {GEOM_POLYGON, 1, 2},
      {GEOM_TEXT, 0, 3},  {GEOM_LINE, 2, -1}, {GEOM_POINT, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "geometry " << c.geometry << ", attributes " << c.attrLayout);
    DocFixture f;
    FakeFactory factory;
    f.doc.SetUserLayerFactory(&factory);
    FakeLayer* source = f.AddUserLayer("/d/roads.gen", LK_GEN, c.geometry);
    source->SetAttrLayout(c.attrLayout);
    source->status[1] = ST_SELECTED;
    f.doc.SetEditLayer(source);
    vn::CommandRouter router;
    f.doc.RegisterFrameCommands(router);
    int dialogs = 0;
    // The hook is the one place where the open dialog can be checked, and it has to close it with
    // PressOK. A failed ASSERT in here leaves just the lambda, not the test, so dialogs is counted
    // before the first check and compared again after the command.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++dialogs;
      ASSERT_EQ(d.TemplateId(), CLayerNewDlg::IDD);
      // The proposed name is the file name without folder and extension plus a number:
      // "/d/roads.gen" gives "roads_1".
      EXPECT_EQ(d.GetDlgItemText(CLayerNewDlg::IDC_NAME), "roads_1");
      for (int i = 0; i < 4; ++i) {
        // Both states are compared for all four buttons. With offered 1 the line button must be
        // enabled and checked, and the other three disabled and unchecked.
        EXPECT_EQ(d.IsDlgItemEnabled(kChoiceIds[i]), i == c.offered) << i;
        EXPECT_EQ(d.IsDlgButtonChecked(kChoiceIds[i]), i == c.offered) << i;
      }
      d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "copy");
      d.PressOK();
    });
    router.Send(res::ID_COPY_TO_NEW_LAYER);
    if (c.offered < 0) {
      EXPECT_EQ(dialogs, 0) << "custom fields are not copied";
      EXPECT_TRUE(factory.copies.empty());
      continue;
    }
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(factory.copies.size(), 1u);
    EXPECT_EQ(factory.copies[0].second, source);
    EXPECT_EQ(f.doc.UserLayers().size(), 2u);
  }
}

// The handler is called directly, past the enable rule of the map, so it has to cope by itself
// with having nothing to paste.
TEST(DocCommandHandlers, APasteOfNothingChangesNothing) {
  DocFixture f;
  FakeLayer* layer = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POINT);
  f.doc.SetEditLayer(layer);
  // The title is brought up to date before it is remembered; otherwise a late first update could
  // pass for a change made by the paste.
  f.doc.UpdateFrameTitle();
  const std::string title = f.hooks.title;
  f.hooks.layerRects.clear();
  f.doc.OnEditPaste();
  EXPECT_EQ(layer->GetModifiedCount(), 0);
  EXPECT_EQ(f.hooks.title, title);
  EXPECT_TRUE(f.hooks.layerRects.empty());
  EXPECT_EQ(layer->calls["UpdateExtent"], 0);
}

TEST(DocCommandHandlers, UnlockLeavesGroupsAlone) {
  DocFixture f;
  FakeLayer* plain = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POINT);
  FakeLayer* group = f.AddUserLayer("/d/g", LK_GROUP_USER, GEOM_POINT);
  // The unlocked layer is also a member of the group, so the test shows that clearing a member's
  // lock leaves the group's own status entries untouched.
  group->GetMembers().push_back(plain);
  plain->status[1] = ST_LOCKED;
  group->status[2] = ST_LOCKED;
  f.doc.SetEditLayer(plain);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  // Adding layers and choosing the edit layer may already have recorded rectangles. Clearing them
  // leaves those of the command itself for the last check.
  f.hooks.layerRects.clear();
  EXPECT_TRUE(router.Execute(res::ID_UNLOCK_ALL));
  EXPECT_EQ(plain->status[1], ST_NORMAL);
  EXPECT_EQ(group->status[2], ST_LOCKED) << "a group is not unlocked";
  EXPECT_TRUE(f.hooks.layerRects.empty()) << "no repaint";
}

// The command runs twice on the same unsaved state: first the question about the modified layer is
// cancelled, then it is answered with No and the file dialog is cancelled. Both runs count as
// executed, since Execute reports that the command ran, not that a file was saved.
TEST(DocCommandHandlers, SavingAWorkFileWithoutAPathAsksFirstAndCancelWritesNothing) {
  vntest::TempDir dir;
  DocFixture f;
  f.doc.SetDataFolder(DF_WRK, dir.Path());
  FakeLayer* layer = f.AddUserLayer((dir.Path() + "a.gen").c_str(), LK_GEN, GEOM_POINT);
  layer->SetName("a.gen");
  // The modified count is what brings up the save question; the layer lies in the temporary
  // folder, so saving it would leave a file for the last check to find.
  layer->SetModifiedCount(1);
  f.doc.SetEditLayer(layer);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  vntest::ScopedFileDialogs dialogs;
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDCANCEL);
    EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE));
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the save-modified question";
    EXPECT_TRUE(dialogs.Requests().empty()) << "a cancel ends the command";
  }
  {
    vntest::ScopedMessageBoxes boxes;
    // No declines saving the layer but lets the command go on to save-as. The file dialog record
    // is shared by both blocks, so its size of 1 also relies on the first block having added
    // nothing.
    boxes.Answer(vn::IDNO);
    dialogs.Cancel();
    EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE));
    ASSERT_EQ(dialogs.Requests().size(), 1u) << "save-as chooses the path";
    EXPECT_EQ(dialogs.Requests()[0].defaultExt, "wrk");
    EXPECT_EQ(dialogs.Requests()[0].defaultName, "a");
  }
  EXPECT_TRUE(f.doc.m_workFilePath.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing written";
}

// Of the five layers two may ask: the read-only lines, the points and the group drop out. The
// group is a polygon group holding the areas layer, so counting it would show up as an extra
// question.
TEST(DocCommandHandlers, NewMeasuringSettingsAskOncePerWritableLineOrPolygonLayer) {
  DocFixture f;
  FakeLayer* lines = f.AddUserLayer("/d/lines.gen", LK_GEN, GEOM_LINE);
  FakeLayer* readOnly = f.AddUserLayer("/d/ro.gen", LK_GEN, GEOM_LINE);
  readOnly->SetReadOnly(true);
  FakeLayer* areas = f.AddUserLayer("/d/areas.gen", LK_GEN, GEOM_POLYGON);
  FakeLayer* points = f.AddUserLayer("/d/points.gen", LK_GEN, GEOM_POINT);
  FakeLayer* group = f.AddUserLayer("/d/g", LK_GROUP_USER, GEOM_POLYGON);
  group->GetMembers().push_back(areas);
  lines->SetName("lines");
  areas->SetName("areas");
  MeasureSettings settings;
  // The distance method alone is changed; the area method keeps its default. That is why the
  // expected texts name plane rectangular coordinates for lengths and UTM for areas.
  settings.calcDistMethod = 1;
  // The settings are shared by the whole process, so the previous ones are kept and put back at
  // the end. The checks in between are EXPECTs, which do not return early and skip that step.
  const MeasureSettings old = SetMeasureSettings(settings);
  struct Case {
    bool distance;
    bool area;
    std::vector<std::string> questions;
  };
  // A distance change asks for the line layer about its length and for the polygon layer about its
  // perimeter, in the order the layers were added. An area change asks for the polygon layer
  // alone, and no change asks nothing.
  const Case cases[] = {
      {false, false, {}},
      {true, false,
       {"距離を平面直角座標系で再計算しました。\n\nlines レイヤを保存しますか？"_sj,
        "周長を平面直角座標系で再計算しました。\n\nareas レイヤを保存しますか？"_sj}},
      {false, true, {"面積をUTM座標系で再計算しました。\n\nareas レイヤを保存しますか？"_sj}},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    for (std::size_t i = 0; i < c.questions.size(); ++i) boxes.Answer(vn::IDNO);
    // The refresh counter runs on through all cases, so each case compares with its own starting
    // value. The points and the read-only layer must still be at 0 after the last case.
    const int refreshesBefore = static_cast<FakeDraw*>(areas->GetDrawer())->refreshes;
    f.doc.RemeasureAfterSettingsChange(c.distance, c.area);
    std::vector<std::string> asked;
    for (const vn::MessageBoxRequest& b : boxes.Boxes()) asked.push_back(b.text);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(static_cast<FakeDraw*>(areas->GetDrawer())->refreshes > refreshesBefore, c.distance || c.area);
  }
  EXPECT_EQ(static_cast<FakeDraw*>(points->GetDrawer())->refreshes, 0);
  EXPECT_EQ(static_cast<FakeDraw*>(readOnly->GetDrawer())->refreshes, 0);
  SetMeasureSettings(old);
}

TEST(DocCommandHandlers, OverlaySettingsReappearUntilTheProgramEnds) {
  // The request is a reference to one lasting object per operation. The default checks therefore
  // need to run before anything in the process changes the buffer request, and this test leaves
  // "250" and zone 9 behind in it.
  OverlayRequest& buffer = OverlayRequestOf(OverlayOperation::Buffer);
  EXPECT_EQ(buffer.useUtm, 1);
  EXPECT_EQ(buffer.dissolveResult, 1);
  EXPECT_EQ(buffer.selectedOnly, 0);
  EXPECT_EQ(buffer.planeZone, 0);
  buffer.distanceText = "250";
  buffer.planeZone = 9;
  EXPECT_EQ(&OverlayRequestOf(OverlayOperation::Buffer), &buffer);
  EXPECT_EQ(OverlayRequestOf(OverlayOperation::Buffer).distanceText, "250");
  EXPECT_EQ(OverlayRequestOf(OverlayOperation::Buffer).planeZone, 9);
  EXPECT_TRUE(OverlayRequestOf(OverlayOperation::Clip).distanceText.empty()) << "each operation its own";
  EXPECT_NE(&OverlayRequestOf(OverlayOperation::Dissolve), &buffer);
}

TEST(DocCommandHandlers, SplitAndMoveOpenTheirDialogsWhenTheMapAllowsThem) {
  const ScopedGuiFilesUi filesUi;
  DocFixture f;
  FakeLayer* layer = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POLYGON);
  layer->counts[2] = 2;
  f.doc.SetEditLayer(layer);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  std::vector<int> opened;
  // Cancelling each dialog keeps the layer as it is, so the second command starts from the same
  // two polygons; the template ids record which dialog opened and in what order.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    opened.push_back(d.TemplateId());
    d.PressCancel();
  });
  EXPECT_TRUE(router.IsEnabled(res::ID_DIVIDE_LAYER));
  EXPECT_FALSE(router.IsEnabled(res::ID_MOVE_TO_LAYER)) << "nothing selected";
  // A command that is off is refused by Execute as well. It must not open a dialog either, or the
  // list of opened templates would hold three entries.
  EXPECT_FALSE(router.Execute(res::ID_MOVE_TO_LAYER));
  EXPECT_TRUE(router.Execute(res::ID_DIVIDE_LAYER));
  layer->status[1] = ST_SELECTED;
  EXPECT_TRUE(router.Execute(res::ID_MOVE_TO_LAYER));
  EXPECT_EQ(opened, (std::vector<int>{CLayerDivisionDlg::IDD, CLayerMoveDlg::IDD}));
  // The conversions are on while a polygon layer is there; buffer, clip and dissolve wait for their
  // dialogs, which this document has not been given.
  EXPECT_TRUE(router.IsEnabled(33028));
  EXPECT_TRUE(router.IsEnabled(33029));
  EXPECT_FALSE(router.IsEnabled(33061));
  EXPECT_FALSE(router.IsEnabled(33063));
}

TEST(DocCommandHandlers, CloseAllInformationWindowsIsOnWhileACalloutShows) {
  DocFixture f;
  FakeLayer* layer = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POINT);
  f.doc.SetEditLayer(layer);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  EXPECT_FALSE(router.IsEnabled(res::ID_CLOSE_ALL_INFO));
  int destroyed = 0;
  auto* callout = new FakeCallout(layer, 1, &destroyed);
  // The document's list takes over the callout; the raw pointer serves to show it later. The
  // callout reports its destruction through the counter, so the test can tell a destroyed window
  // from one that was merely hidden.
  f.doc.Windows().callouts.emplace_back(callout);
  EXPECT_FALSE(router.IsEnabled(res::ID_CLOSE_ALL_INFO)) << "a hidden window does not count";
  callout->show();
  EXPECT_TRUE(router.IsEnabled(res::ID_CLOSE_ALL_INFO));
  EXPECT_TRUE(router.Execute(res::ID_CLOSE_ALL_INFO));
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(f.doc.Windows().callouts.empty());
  EXPECT_FALSE(router.IsEnabled(res::ID_CLOSE_ALL_INFO));
}
