// Kind entries, the edit layer, new user layers, the title and the layer windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "userlayer/GenEx.h"
#include "DocFakes.h"
#include "gui/files/LayerNewDlg.h"
#include "gui/files/GuiFilesUi.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "TestSupport.h"

namespace {

// Drives a CPuxDoc held by a DocFixture and reads the outcome from fakes: the hooks record menu
// texts, titles, updates and combo fills, and fake windows count their refreshes. A test adds user
// layers, usually makes one the edit layer, then calls the document and compares the counters. The
// counters run on within a fixture, so the order of the calls decides the expected numbers, and
// table tests build a fresh fixture per case. Answers to message boxes and hooks for modal dialogs
// have to be in place before the call that opens the box or dialog.
DrawOrderList Kinds(std::initializer_list<int> kinds) {
  DrawOrderList out;
  for (int k : kinds) out.push_back(DrawOrderEntry::Kind(k));
  return out;
}

}  // namespace

TEST(DocLists, KindEntriesStandOnceAndReturnAtTheTail) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto* disp = new FakeLayerWindow;
  // The document's window slot takes the fake over; the raw pointer is kept only to read its
  // counter while the fixture lives.
  doc.Windows().layerDisp.reset(disp);
  doc.AddVectorKindToDrawOrder(13);
  doc.AddVectorKindToDrawOrder(19);
  // The second 13 finds the kind already listed, so the order stays 13, 19. It still counts as a
  // refresh, which makes three for three calls.
  doc.AddVectorKindToDrawOrder(13);
  EXPECT_EQ(doc.VectorOrder(), Kinds({13, 19})) << "more data of a listed set keeps its place";
  EXPECT_EQ(disp->refreshes, 3) << "the layer windows are refreshed either way";
  doc.RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(13));
  // Removal gives up the old place: 13, 19 becomes 19, and adding 13 again appends it, giving 19,
  // 13.
  doc.AddVectorKindToDrawOrder(13);
  EXPECT_EQ(doc.VectorOrder(), Kinds({19, 13})) << "reopened after closing: on top";

  // The raster list follows the same rule as the vector list but is kept apart from it, so these
  // calls must leave the two vector entries as they were.
  doc.AddRasterKindToDrawOrder(61);
  doc.AddRasterKindToDrawOrder(150);
  doc.AddRasterKindToDrawOrder(61);
  EXPECT_EQ(doc.RasterOrder(), Kinds({61, 150}));
  doc.RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(61));
  doc.AddRasterKindToDrawOrder(61);
  EXPECT_EQ(doc.RasterOrder(), Kinds({150, 61}));
  EXPECT_TRUE(doc.VectorOrder().size() == 2 && doc.VectorGroups().empty());
}

// The title of the data menu depends on the kind of the edit layer, and the menu bar is rebuilt
// only when that title really changes. The rebuild counter goes 0, 1, 1, 2 over the four calls:
// CSV already shown, to DBF, DBF again, back to CSV for no edit layer.
TEST(DocEditLayer, DataMenuFollowsTheEditLayersKind) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* gen = f.AddUserLayer("/d/a.gen", LK_GEN);
  FakeLayer* dbf = f.AddUserLayer("/d/b.shp", LK_GENEX);
  FakeLayer* dbf2 = f.AddUserLayer("/d/c.shp", LK_GENEX);
  const std::string csv = "CSVデータ(&C)"_sj;
  const std::string dbfTitle = "DBFデータ(&D)"_sj;

  doc.SetEditLayer(gen);
  EXPECT_EQ(f.hooks.menuRebuilds, 0) << "already titled";
  doc.SetEditLayer(dbf);
  EXPECT_EQ(f.hooks.menu[6], dbfTitle);
  EXPECT_EQ(f.hooks.menuRebuilds, 1);
  doc.SetEditLayer(dbf2);
  EXPECT_EQ(f.hooks.menuRebuilds, 1) << "the same kind again does not rebuild the menu bar";
  EXPECT_EQ(doc.GetEditLayer(), dbf2);
  // Null is a valid argument: it clears the edit layer and brings the CSV title back.
  doc.SetEditLayer(nullptr);
  EXPECT_EQ(f.hooks.menu[6], csv);
  EXPECT_EQ(f.hooks.menuRebuilds, 2);
  EXPECT_EQ(doc.GetEditLayer(), nullptr);
  EXPECT_EQ(f.hooks.menu[5], "検索(&S)"_sj) << "only the data menu is retitled";

  // A frame without a menu: the edit layer is still set.
  f.hooks.hasMenu = false;
  // This layer would need the DBF title, but with no menu to change the rebuild count stays at 2.
  doc.SetEditLayer(dbf);
  EXPECT_EQ(doc.GetEditLayer(), dbf);
  EXPECT_EQ(f.hooks.menuRebuilds, 2);
}

TEST(DocEditLayer, SwitchingToTheSameLayerDoesNothing) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* a = f.AddUserLayer("/d/a.gen");
  doc.SetEditLayer(a);
  // The pending change gives the save question a reason to appear, so the empty box list shows
  // that the call returns before it gets that far.
  a->SetModifiedCount(1);
  vntest::ScopedMessageBoxes boxes;
  doc.SwitchEditLayer(a);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(f.hooks.browseTool, 0);
  EXPECT_EQ(f.hooks.comboFills, 0);
}

// The question appears only when the setting is on and the layer is modified. Whatever the answer,
// the switch is carried out, so an answer decides only whether a save is attempted.
TEST(DocEditLayer, SwitchAsksToSaveAModifiedEditLayer) {
  struct Case {
    int askSaveLayer;
    int modified;
    int answer;  // 0: no box expected
    bool saved;
  };
  // The Cancel row shows that this answer counts as No: nothing is saved and the switch still
  // happens. The last two rows each lack one of the two conditions, so no box may open.
  const Case cases[] = {
      {1, 1, vn::IDYES, true}, {1, 1, vn::IDNO, false}, {1, 1, vn::IDCANCEL, false}, {0, 1, 0, false}, {1, 0, 0, false},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    doc.Settings().askSaveLayer = c.askSaveLayer;
    FakeLayer* a = f.AddUserLayer("/d/Road.gen");
    FakeLayer* b = f.AddUserLayer("/d/River.gen");
    doc.SetEditLayer(a);
    a->SetModifiedCount(c.modified);
    vntest::ScopedMessageBoxes boxes;
    // The answer is queued before the switch, because the box is opened and answered inside
    // SwitchEditLayer.
    if (c.answer) boxes.Answer(c.answer);
    doc.SwitchEditLayer(b);
    if (c.answer) {
      // Yes runs the save, which here refuses an empty layer and says so; the switch goes on.
      ASSERT_EQ(boxes.Boxes().size(), c.saved ? 2u : 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, "Road.gen は変更されています。保存しますか？"_sj);
      // The mask strips icon and default-button bits, so only the set of buttons is compared.
      EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNO);
      if (c.saved) {
        EXPECT_EQ(boxes.Boxes()[1].text, "Road.gen には保存するデータがありません。"_sj);
      }
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.askSaveLayer << c.modified;
    }
    EXPECT_EQ(doc.GetEditLayer(), b) << "the switch goes on";
    // The count is the same even after Yes, because the refused save must not mark the layer as
    // unmodified.
    EXPECT_EQ(a->GetModifiedCount(), c.modified) << "not saved here";
    EXPECT_EQ(f.hooks.browseTool, 1);
    EXPECT_EQ(f.hooks.title, "/d/River.gen - VeldeNoka v5.4.0");
    EXPECT_EQ(f.hooks.comboFills, 1);
  }
}

// Runs with the deselect setting on and off. Both layers hold a selection beforehand, so the test
// tells whether the setting covers the layer being left as well as the one being entered.
TEST(DocEditLayer, SwitchDeselectsAndShowsAHiddenLayer) {
  for (int deselect : {1, 0}) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    doc.Settings().deselectAllData = deselect;
    FakeLayer* a = f.AddUserLayer("/d/a.gen");
    FakeLayer* b = f.AddUserLayer("/d/b.gen");
    auto* disp = new FakeLayerWindow;
    doc.Windows().layerDisp.reset(disp);
    doc.SetEditLayer(a);
    a->status[1] = ST_SELECTED;
    b->status[2] = ST_SELECTED;
    auto* drawB = static_cast<FakeDraw*>(b->GetDrawer());
    // Clearing the layer's flags hides it, which is what makes the following switch show it again
    // and repaint.
    drawB->Disp().elementFlags[VDI_LAYER] = 0;

    doc.SwitchEditLayer(b);
    // With the setting at 1 neither layer keeps a selection; with 0 both do.
    EXPECT_EQ(a->HasSelection(), !deselect);
    EXPECT_EQ(b->HasSelection(), !deselect);
    EXPECT_TRUE(b->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE) << "the new edit layer is shown";
    EXPECT_TRUE(doc.m_bLayerImageDirty);
    EXPECT_EQ(f.hooks.updates, 1);
    EXPECT_EQ(drawB->classLegendShown, 1);
    EXPECT_EQ(drawB->chartLegendShown, 1);
    EXPECT_EQ(disp->refreshes, 1);

    // Back to a layer that is shown: no repaint of its own.
    doc.SwitchEditLayer(a);
    // The counter is cumulative: it stays at 1 from the first switch, since layer a was never
    // hidden. For the same reason its legends are not shown.
    EXPECT_EQ(f.hooks.updates, 1);
    EXPECT_EQ(static_cast<FakeDraw*>(a->GetDrawer())->classLegendShown, 0);
  }
}

// Creates a layer under both coordinate settings and checks what it takes from the document, the
// view and the arguments. The new layer goes to the end of the user layer list, which is the top.
TEST(DocNewLayer, EmptyLayerOnTopBecomesTheEditLayer) {
  for (bool mercator : {false, true}) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    doc.Settings().mercator = mercator;
    {
      // A separate fixture keeps the built-in factory, since the outer document is given a fake
      // one. The inner scope also keeps this layer out of the counts and extents checked below.
      DocFixture own;
      PuxData* made = own.doc.NewUserLayer("新規"_sj, LK_GENEX, GEOM_POINT, 0);
      EXPECT_NE(dynamic_cast<GenEx*>(made), nullptr) << "the document's own factory makes the Shapefile-backed layer";
    }
    FakeFactory factory;
    doc.SetUserLayerFactory(&factory);
    FakeLayer* old = f.AddUserLayer("/d/old.gen");
    // The new layer is empty and has no extent of its own, so it takes this one, the extent of the
    // only other user layer.
    old->SetExtent(MapRect{139, 35, 140, 36});
    old->status[1] = ST_SELECTED;
    doc.SetEditLayer(old);
    VcTransform t;
    t.sx = t.sy = 1000;
    t.scaleDenominator = 25000;
    // The view's transform must be set before the layer is created, because the layer receives it
    // then; the scale of 25000 is read back from the layer below.
    f.hooks.transform = t;

    EXPECT_EQ(doc.NewUserLayer("x", LK_VNT, GEOM_POINT, 0), nullptr) << "only kinds 6 and 10";
    EXPECT_EQ(doc.NewUserLayer("x", LK_GEN_SHP_LATLON, GEOM_POINT, 0), nullptr);
    // A refused kind is turned away before the factory is asked, so no half-made layer is left
    // behind.
    EXPECT_TRUE(factory.created.empty());

    PuxData* layer = doc.NewUserLayer("新規"_sj, LK_GENEX, GEOM_POLYGON, 2);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(factory.created.size(), 1u);
    EXPECT_TRUE(factory.created[0].second) << "kind 10 is the Shapefile-backed layer";
    EXPECT_EQ(doc.UserLayers().back(), layer);
    EXPECT_EQ(doc.GetEditLayer(), layer);
    EXPECT_EQ(layer->GetKind(), LK_GENEX);
    EXPECT_EQ(layer->GetGeomType(), GEOM_POLYGON);
    EXPECT_EQ(layer->GetAttrLayout(), 2);
    EXPECT_TRUE(layer->IsNewLayer());
    EXPECT_EQ(layer->GetName(), "新規"_sj);
    EXPECT_EQ(layer->GetExtent(), (MapRect{139, 35, 140, 36})) << "the full extent";
    ASSERT_TRUE(layer->GetTransform().has_value());
    EXPECT_EQ(layer->GetScaleDenominator(), 25000);
    EXPECT_EQ(layer->GetDatum(), DATUM_JGD2011);
    // The mercator setting changes the coordinate system and the unit together, while the datum is
    // the same in both runs. Mercator coordinates carry no degree unit.
    EXPECT_EQ(layer->GetCoordSystem(), mercator ? COORD_MERCATOR : COORD_LATLON);
    EXPECT_EQ(layer->GetCoordUnit(), mercator ? UNIT_NONE : UNIT_DEGREE);
    EXPECT_FALSE(old->HasSelection()) << "every user layer is deselected";
    EXPECT_EQ(f.hooks.title, "新規"_sj + std::string(" - VeldeNoka v5.4.0"));
    EXPECT_EQ(f.hooks.menu[6], "DBFデータ(&D)"_sj);
  }
}

// Copying shares the factory and the place on top with NewUserLayer, but the edit layer stays the
// source. The copy inherits kind, geometry and attribute layout from the source.
TEST(DocNewLayer, CopyOfTheSelectionGoesOnTopAndLeavesTheEditLayer) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeFactory factory;
  doc.SetUserLayerFactory(&factory);
  FakeLayer* source = f.AddUserLayer("/d/src.gen", LK_GEN_SHP_PLANE, GEOM_LINE);
  source->SetAttrLayout(1);
  doc.SetEditLayer(source);

  PuxData* copy = doc.CopyToNewUserLayer(source, "copy");
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(factory.copies.size(), 1u);
  // The factory records each copy as destination first, source second.
  EXPECT_EQ(factory.copies[0], std::make_pair(copy, static_cast<PuxData*>(source)));
  EXPECT_FALSE(factory.created[0].second);
  EXPECT_EQ(doc.UserLayers().back(), copy);
  EXPECT_EQ(doc.GetEditLayer(), source);
  EXPECT_EQ(copy->GetKind(), LK_GEN_SHP_PLANE);
  EXPECT_EQ(copy->GetGeomType(), GEOM_LINE);
  EXPECT_EQ(copy->GetAttrLayout(), 1);
  EXPECT_TRUE(copy->IsNewLayer());
  // A copy exists only in memory, so it starts with a modified count of 1, whereas the source was
  // never marked as modified.
  EXPECT_EQ(copy->GetModifiedCount(), 1);
  EXPECT_EQ(copy->GetDatum(), DATUM_JGD2011);
  auto* fake = static_cast<FakeLayer*>(copy);
  // The extent and the selection are worked out once on the copy itself, and afterwards only the
  // copy's area is redrawn, not the whole view.
  EXPECT_EQ(fake->calls["UpdateExtent"], 1);
  EXPECT_EQ(fake->calls["ResetSelection"], 1);
  EXPECT_EQ(f.hooks.invalidatedLayers, std::vector<PuxData*>{copy});

  // Changing the kind of the same source shows that the choice of the Shapefile-backed class
  // follows the kind at the time of the call. This is the second creation, hence index 1.
  source->SetKind(LK_GENEX);
  doc.CopyToNewUserLayer(source, "dbf copy");
  EXPECT_TRUE(factory.created[1].second);
}

// The title is built from up to three parts joined by " - ": edit layer, work file and program
// name. An absent part leaves out its separator too.
TEST(DocTitle, TitleNamesTheEditLayerAndTheWorkFile) {
  struct Case {
    bool userLayer;
    int modified;
    int fullPath;
    const char* workFile;
    const char* title;
  };
  // The asterisk depends on the modified count being nonzero, not on its size. The full path
  // setting applies to both names: with 0, /work/a.wrk is cut to a.wrk, and with 1 both paths
  // appear whole.
  const Case cases[] = {
      {false, 0, 1, "", "VeldeNoka v5.4.0"},
      {true, 3, 0, "", "* Road.gen - VeldeNoka v5.4.0"},
      {true, 0, 1, "/work/a.wrk", "/data/Road.gen - /work/a.wrk - VeldeNoka v5.4.0"},
      {true, 1, 1, "", "* /data/Road.gen - VeldeNoka v5.4.0"},
      {false, 0, 0, "/work/a.wrk", "a.wrk - VeldeNoka v5.4.0"},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    doc.Settings().titleFullpath = c.fullPath;
    doc.m_workFilePath = c.workFile;
    if (c.userLayer) {
      FakeLayer* layer = f.AddUserLayer("/data/Road.gen");
      layer->SetModifiedCount(c.modified);
      doc.SetEditLayer(layer);
    }
    doc.UpdateFrameTitle();
    EXPECT_EQ(f.hooks.title, c.title);
    // One fill comes from UpdateFrameTitle; the count is the same with and without the earlier
    // SetEditLayer, so setting the edit layer alone does not fill the combo box.
    EXPECT_EQ(f.hooks.comboFills, 1);
  }
}

TEST(DocWindowsRefresh, LayerWindowsAndSearchWindows) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto* disp = new FakeLayerWindow;
  auto* snap = new FakeLayerWindow;
  auto* set = new FakeLayerWindow;
  auto* findAttr = new FakeSearchWindow;
  auto* findNum = new FakeSearchWindow;
  auto* findTxt = new FakeSearchWindow;
  auto* findDate = new FakeSearchWindow;
  DocWindows& w = doc.Windows();
  w.layerDisp.reset(disp);
  w.layerSnap.reset(snap);
  w.layerSet.reset(set);
  w.findAttr.reset(findAttr);
  w.findAttrNum.reset(findNum);
  w.findAttrTxt.reset(findTxt);
  w.findDate.reset(findDate);

  // Without user layers the search captions are left alone.
  doc.RefreshLayerWindows(false);
  EXPECT_EQ(disp->refreshes, 1);
  EXPECT_EQ(snap->refreshes, 1);
  EXPECT_EQ(set->refreshes, 1);
  EXPECT_EQ(findAttr->retitles, 0);

  f.AddUserLayer("/d/道路.gen"_sj);
  doc.RefreshLayerWindows(true);
  EXPECT_EQ(disp->refreshes, 2);
  for (FakeSearchWindow* find : {findAttr, findNum, findTxt, findDate}) EXPECT_EQ(find->retitles, 1);

  doc.RefreshSnapLayerWindow();
  // The two full refreshes and this single one add up to three for the snap window, while the
  // display window stays at two.
  EXPECT_EQ(snap->refreshes, 3);
  EXPECT_EQ(disp->refreshes, 2);
}

// Runs the whole path of the New command: router, dialog, name check, layer creation and finally
// the add command, which is sent through the same router.
TEST(DocNewLayer, CommandAsksNameAndKindThenStartsTheAddTool) {
  struct Case {
    const char* what;
    std::string name;
    int radio;  // dialog control to tick, 0 for none
    std::vector<int> answers;
    int geometry;  // 0: no layer made
    std::vector<std::string> boxes;
  };
  const std::string sameName = "道路 と同じ名前のレイヤがあります。\n同じ名前で作成しますか？"_sj;
  // The existing layer is /d/道路.GEN, and both 道路 and /tmp/道路.gen clash with it, so names are
  // compared without folder and extension.
  const Case cases[] = {
      {"point by default", "地点"_sj, 0, {}, GEOM_POINT, {}},
      {"line", "経路"_sj, CLayerNewDlg::IDC_LINE, {}, GEOM_LINE, {}},
      {"polygon", "区画"_sj, CLayerNewDlg::IDC_POLYGON, {}, GEOM_POLYGON, {}},
      {"annotation", "注記"_sj, CLayerNewDlg::IDC_TEXT, {}, GEOM_TEXT, {}},
      {"an empty name keeps the dialog open", "", CLayerNewDlg::IDC_LINE, {}, 0, {"レイヤ名を入力して下さい。"_sj}},
      {"the same name, answered No", "/tmp/道路.gen"_sj, CLayerNewDlg::IDC_LINE, {vn::IDNO}, 0, {sameName}},
      {"the same name, answered Yes", "道路"_sj, CLayerNewDlg::IDC_LINE, {vn::IDYES}, GEOM_LINE, {sameName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScopedGuiFilesUi filesUi;
    DocFixture f;
    CPuxDoc& doc = f.doc;
    FakeFactory factory;
    doc.SetUserLayerFactory(&factory);
    f.AddUserLayer("/d/道路.GEN"_sj);
    vn::CommandRouter router;
    doc.RegisterLayerFileCommands(router);
    int addCommands = 0;
    // A counting handler takes the add command, so the test sees whether drawing was started
    // without needing a real view.
    router.OnCommand(vn::CmdTarget::View, res::ID_ADD_FEATURE, [&](int) { ++addCommands; });
    vntest::ScopedMessageBoxes boxes;
    for (int a : c.answers) boxes.Answer(a);
    // The hook runs while the dialog is open, in place of the user. It checks the point default
    // before ticking anything else, as a later tick would hide a wrong default.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.TemplateId(), CLayerNewDlg::IDD);
      EXPECT_TRUE(d.IsDlgButtonChecked(CLayerNewDlg::IDC_POINT));
      d.SetDlgItemText(CLayerNewDlg::IDC_NAME, c.name);
      if (c.radio) d.CheckDlgButton(c.radio, true);
      d.PressOK();
    });
    const std::size_t before = doc.UserLayers().size();
    // True means that the command found its handler; it is returned even when the user's input
    // leads to no layer.
    EXPECT_TRUE(router.Execute(res::ID_FILE_NEW));
    std::vector<std::string> shown;
    for (const vn::MessageBoxRequest& b : boxes.Boxes()) shown.push_back(b.text);
    EXPECT_EQ(shown, c.boxes);
    if (c.geometry == 0) {
      EXPECT_EQ(doc.UserLayers().size(), before);
      EXPECT_EQ(addCommands, 0);
      // Without a new layer there is no edit layer to examine, so the checks below are left out.
      continue;
    }
    ASSERT_EQ(doc.UserLayers().size(), before + 1);
    const PuxData* made = doc.GetEditLayer();
    EXPECT_EQ(made, doc.UserLayers().back());
    // The command makes kind LK_GEN whatever geometry was ticked; only the geometry comes from the
    // radio buttons.
    EXPECT_EQ(made->GetKind(), LK_GEN);
    EXPECT_EQ(made->GetGeomType(), c.geometry);
    EXPECT_EQ(made->GetName(), c.name);
    EXPECT_EQ(addCommands, 1) << "drawing starts at once";
  }
}

// SetPreset must come before DoModal, since the dialog takes the name and the ticked kind from it
// when it opens. The preset's own button stays enabled and the other three are disabled.
TEST(DocNewLayer, PresetKindLocksTheOtherKinds) {
  DocFixture f;
  CLayerNewDlg dlg(&f.doc);
  dlg.SetPreset(2, "面"_sj);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CLayerNewDlg::IDC_NAME), "面"_sj);
    EXPECT_TRUE(d.IsDlgButtonChecked(CLayerNewDlg::IDC_POLYGON));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerNewDlg::IDC_POLYGON));
    for (int id : {CLayerNewDlg::IDC_POINT, CLayerNewDlg::IDC_LINE, CLayerNewDlg::IDC_TEXT}) {
      EXPECT_FALSE(d.IsDlgItemEnabled(id)) << id;
    }
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  // OK is pressed without touching the buttons, so the choice must come out as the preset 2.
  EXPECT_EQ(dlg.m_geometryChoice, 2);
}
