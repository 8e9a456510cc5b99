// The buffer, clip and dissolve commands and the polygon conversions, run through the command router with
// their real dialogs answered by the modal hook.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/OverlayRequest.h"
#include "gui/files/GuiFilesUi.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "tools/overlay/GeometryDialogSet.h"
#include "tools/overlay/GeometryOpDlg.h"
#include "tools/overlay/OrvBufferDlg.h"
#include "tools/overlay/OrvClipDlg.h"
#include "tools/overlay/OrvDissolveDlg.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// Joins a document, its dialogs and a router for one test. The dialogs are built from the document
// and the document points back to them, so the order of the members and the clearing in the
// destructor belong together.
struct GeometryDoc {
  // The polygon conversions answer through the gui's dialog.
  ScopedGuiFilesUi filesUi;
  GeometryDoc() : dialogs(f.doc, nullptr) {
    f.doc.SetGeometryDialogs(&dialogs);
    f.doc.RegisterFrameCommands(router);
  }
  // The dialog set is declared after the fixture and therefore destroyed before it; clearing the
  // pointer first keeps the document from holding one to a dead object.
  ~GeometryDoc() { f.doc.SetGeometryDialogs(nullptr); }

  // Prepares a layer the way the commands need it: extent, attributes and drawer. The document
  // takes ownership, and the raw pointer returned is valid only as long as the layer stays in it.
  Gen* Add(std::unique_ptr<Gen> g) {
    g->UpdateExtent();
    // Records count from 1, so one more attribute entry than records is needed, with entry 0 as a
    // filler: a layer with 1 record ends up with 2 entries.
    while (static_cast<int>(g->Attributes().size()) <= g->GetRecordCount())
      g->Attributes().push_back(std::make_unique<GENATR>());
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    return static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
  }
  // New layers are appended, so right after a successful command this is its result.
  PuxData* Top() { return f.doc.UserLayers().back(); }
  std::size_t Count() { return f.doc.UserLayers().size(); }

  // Runs the command; `fill` sets the dialog's controls, then OK is pressed (and Cancel when OK was refused).
  std::vector<std::string> Run(int command, const std::function<void(vn::CDialog&)>& fill, bool ok = true) {
    vntest::ScopedMessageBoxes boxes;
    // Four Yes answers are queued so that a command which asks for confirmation carries on without
    // each test having to provide for it.
    for (int i = 0; i < 4; ++i) boxes.Answer(vn::IDYES);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      fill(d);
      if (ok) d.PressOK();
      // Covers both a refused OK and a run with `ok` false. Closing the dialog here ends the
      // command with nothing confirmed, so the caller can tell a refusal by the recorded texts and
      // the layer count.
      if (!d.IsEnded()) d.PressCancel();
    });
    router.Execute(command);
    std::vector<std::string> texts;
    for (const vn::MessageBoxRequest& b : boxes.Boxes()) texts.push_back(b.text);
    return texts;
  }

  // The order matters: `dialogs` is constructed with f.doc, so `f` has to come first, and it is
  // also destroyed after `dialogs`.
  DocFixture f;
  GeometryDialogSet dialogs;
  vn::CommandRouter router;
};

// One line of two points along latitude 35, so x0 and x1 alone set the longitude span that the
// buffer command checks.
std::unique_ptr<Gen> LineLayer(double x0, double x1, const char* path = "/d/roads.gen") {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, path);
  gentest::AddLine(*g, {{x0, 35.0}, {x1, 35.0}}, 1);
  return g;
}

// Captures by value, because the returned function runs later, when the arguments have gone. Layer
// and zone are list positions from 0, and -1 leaves the zone unchosen.
auto BufferFill(int layer, const std::string& distance, const std::string& name, bool utm = true, int zone = -1) {
  return [=](vn::CDialog& d) {
    d.SetCurSel(COrvBufferDlg::IDC_LAYERS, layer);
    d.SetDlgItemText(COrvBufferDlg::IDC_DISTANCE, distance);
    d.SetDlgItemText(COrvBufferDlg::IDC_NAME, name);
    d.CheckDlgButton(COrvBufferDlg::IDC_UTM, utm);
    d.CheckDlgButton(COrvBufferDlg::IDC_PLANE, !utm);
    d.SetCurSel(COrvBufferDlg::IDC_ZONE, zone);
  };
}

}  // namespace

// The span is measured on the layer's extent: 138 to 144 is exactly 6 degrees and refused, 138 to
// 143.9999 is accepted. Longitudes past 180 must come back as given, 181 to 183, not wrapped to
// negative values.
TEST(GeometryCommands, BufferChecksTheExtentAndChoosesTheZone) {
  struct Case {
    const char* name;
    double x0, x1;
    bool utm;
    std::vector<std::string> boxes;
    bool added;
  };
  const std::vector<Case> cases = {
      {"six degrees", 138.0, 144.0, true, {Sj("経度差６度以上は処理できません。")}, false},
      {"just under six", 138.0, 143.9999, true, {}, true},
      {"east of 180", 181.0, 183.0, true, {}, true},
      {"plane zone outside Japan", 100.0, 101.0, false,
       {Sj("平面直角座標系は日本国内のデータに使用します。\nUTM座標系を選択してください。")}, false},
      {"plane zone in Japan", 139.0, 139.01, false, {}, true},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, so that a result from an earlier one cannot shift the layer
    // positions or the counts.
    GeometryDoc d;
    d.Add(LineLayer(c.x0, c.x1));
    const std::size_t before = d.Count();
    EXPECT_EQ(d.Run(res::ID_GEOM_BUFFER, BufferFill(0, "100", "buf", c.utm, c.utm ? -1 : 8)), c.boxes) << c.name;
    ASSERT_EQ(d.Count(), before + (c.added ? 1 : 0)) << c.name;
    if (!c.added) continue;
    auto* result = dynamic_cast<Gen*>(d.Top());
    ASSERT_TRUE(result);
    EXPECT_EQ(d.f.doc.GetEditLayer(), result);
    EXPECT_EQ(result->GetPathName(), "buf.gen");
    EXPECT_EQ(result->GetKind(), LK_GEN);
    EXPECT_EQ(result->GetGeomType(), GEOM_POLYGON);
    ASSERT_GE(result->Polygons().Count(), 1);
    // Back where the data is, the distance around it.
    EXPECT_NEAR(result->GetExtent().xmin, c.x0, 0.01) << c.name;
    EXPECT_NEAR(result->GetExtent().xmax, c.x1, 0.01) << c.name;
    EXPECT_LT(result->GetExtent().xmin, c.x0) << c.name;
  }
}

// The distance is read from the leading number, so "12abc" counts as 12 while "abc" gives nothing
// positive. The extension .gen is added only to a name that has none: "a" becomes "a.gen", but
// "b.txt" stays.
TEST(GeometryCommands, BufferDialogRefusesBadDistancesAndNamesTheFile) {
  struct Case {
    std::string distance, name;
    std::vector<std::string> boxes;
    const char* path;  // of the new layer; none when nothing is added
  };
  const std::vector<Case> cases = {
      {"0", "a", {Sj("距離を正の数で入力して下さい。")}, nullptr},
      {"-1", "a", {Sj("距離を正の数で入力して下さい。")}, nullptr},
      {"abc", "a", {Sj("距離を正の数で入力して下さい。")}, nullptr},
      {"12abc", "a", {}, "a.gen"},
      {"10", "b.txt", {}, "b.txt"},
      {"10", "", {Sj("出力レイヤ名を入力して下さい。")}, nullptr},
  };
  for (const Case& c : cases) {
    GeometryDoc d;
    d.Add(LineLayer(139.0, 139.01));
    const std::size_t before = d.Count();
    EXPECT_EQ(d.Run(res::ID_GEOM_BUFFER, BufferFill(0, c.distance, c.name)), c.boxes) << c.distance;
    EXPECT_EQ(d.Count(), before + (c.path ? 1 : 0)) << c.distance;
    if (c.path) {
      EXPECT_EQ(d.Top()->GetPathName(), c.path);
    }
  }
  // Cancel adds nothing and keeps the last choices.
  GeometryDoc d;
  d.Add(LineLayer(139.0, 139.01));
  // The last choices are kept per operation outside the dialog. Setting 7 and then cancelling with
  // 99 typed shows that only a confirmed dialog writes to them.
  OverlayRequestOf(OverlayOperation::Buffer).distanceText = "7";
  EXPECT_TRUE(d.Run(res::ID_GEOM_BUFFER, BufferFill(0, "99", "c"), false).empty());
  EXPECT_EQ(d.Count(), 1u);
  EXPECT_EQ(OverlayRequestOf(OverlayOperation::Buffer).distanceText, "7");
  // No zone chosen for the plane rectangular projection.
  EXPECT_EQ(d.Run(res::ID_GEOM_BUFFER, BufferFill(0, "10", "z", false, -1)),
            (std::vector<std::string>{Sj("系番号を選択して下さい。")}));
}

// Both lines start and end on the same point, so the buffer has no length to work on. The dialog
// itself accepts the input; the failure comes from the operation and is reported afterwards.
TEST(GeometryCommands, FailedRunsSayWhyAndAddNothing) {
  GeometryDoc d;
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/d/dot.gen");
  gentest::AddLine(*g, {{139.0, 35.0}, {139.0, 35.0}}, 1);
  gentest::AddLine(*g, {{139.0, 35.0}, {139.0, 35.0}}, 2);
  d.Add(std::move(g));
  const std::vector<std::string> boxes = d.Run(res::ID_GEOM_BUFFER, BufferFill(0, "10", "x"));
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for the prefix; the text
  // after it is the reason, whose wording is left open.
  EXPECT_EQ(boxes[0].rfind(Sj("処理できませんでした。"), 0), 0u) << boxes[0];
  EXPECT_GT(boxes[0].size(), Sj("処理できませんでした。").size()) << "the reason follows";
  EXPECT_EQ(d.Count(), 1u);
}

TEST(GeometryCommands, ClipAndConversions) {
  GeometryDoc d;
  auto area = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/district.gen");
  const int i = gentest::AddPolygon(*area, {gentest::Square(139.0, 35.0, 0.1)}, 1);
  // AddPolygon returns the index of the new polygon, which is used to give it a label point inside
  // the square.
  area->Polygons()[i].label = {139.05, 35.05};
  Gen* district = d.Add(std::move(area));
  auto pts = gentest::NewDegreeLayer(GEOM_POINT, "/d/wells.gen");
  gentest::AddPoint(*pts, 139.01, 35.01, 5);
  gentest::AddPoint(*pts, 140.0, 35.01, 6);
  d.Add(std::move(pts));
  auto clipFill = [](int input, int clip) {
    // Input and clip position are copied, since the inner function runs after clipFill has
    // returned.
    return [=](vn::CDialog& dlg) {
      dlg.SetCurSel(COrvClipDlg::IDC_LAYERS, input);
      dlg.SetCurSel(COrvClipDlg::IDC_CLIP_LAYERS, clip);
      dlg.SetDlgItemText(COrvClipDlg::IDC_NAME, "in");
    };
  };
  // Both lists point at the district layer, which is refused. As nothing is added, position 1 is
  // still the wells layer in the run below.
  EXPECT_EQ(d.Run(res::ID_GEOM_CLIP, clipFill(0, 0)),
            (std::vector<std::string>{Sj("入力レイヤとクリップレイヤが同じです。")}));
  EXPECT_TRUE(d.Run(res::ID_GEOM_CLIP, clipFill(1, 0)).empty());
  auto* clipped = dynamic_cast<Gen*>(d.Top());
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->GetGeomType(), GEOM_POINT);
  // Of the two wells only the one at 139.01, 35.01 lies in the district; the one at 140.0 is cut
  // off. Element 1 is the first of the collection, and its user id 5 must survive the clipping.
  ASSERT_EQ(clipped->Points().Count(), 1);
  EXPECT_EQ(clipped->Points()[1].userId, 5);
  EXPECT_EQ(d.f.doc.GetEditLayer(), clipped);

  // The polygon layer as lines, then as points.
  for (const int command : {res::ID_POLYGON_TO_LINE, res::ID_POLYGON_TO_POINT}) {
    const std::size_t before = d.Count();
    d.Run(command, [&](vn::CDialog& dlg) {
      dlg.SetCurSel(1231, 0);
      dlg.SetDlgItemText(1121, "conv");
    });
    ASSERT_EQ(d.Count(), before + 1);
    EXPECT_EQ(d.Top()->GetGeomType(), command == res::ID_POLYGON_TO_LINE ? GEOM_LINE : GEOM_POINT);
  }
  (void)district;
}

TEST(GeometryCommands, DissolveDialogAndOneWarningBoxPerRun) {
  GeometryDoc d;
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/town.gen");
  // Three squares side by side from 139.0, 139.1 and 139.2, with user ids 1, 2 and 3 to which the
  // joined rows refer.
  for (int k = 0; k < 3; ++k) {
    const int i = gentest::AddPolygon(*g, {gentest::Square(139.0 + 0.1 * k, 35.0, 0.1)}, k + 1);
    g->Polygons()[i].label = {139.05 + 0.1 * k, 35.05};
  }
  g->JoinedHeader() = {"UserID", "city"};
  // Ids 1 and 2 get rows without a value and id 3 gets two rows, "c" and "d", so the table both
  // lacks values and repeats an id.
  gentest::AddJoinedRow(*g, {}, 1);
  gentest::AddJoinedRow(*g, {}, 2);
  gentest::AddJoinedRow(*g, {"c"}, 3);
  gentest::AddJoinedRow(*g, {"d"}, 3);
  // The rows were added directly, so the index has to be rebuilt before the command looks them up
  // by user id.
  g->RebuildJoinedIndex();
  d.Add(std::move(g));
  auto plain = gentest::NewDegreeLayer(GEOM_POLYGON, "/d/plain.gen");
  const int i = gentest::AddPolygon(*plain, {gentest::Square(139.0, 35.0, 0.1)}, 1);
  plain->Polygons()[i].label = {139.05, 35.05};
  d.Add(std::move(plain));

  // Joined fields: three faulty rows, one box with the first and the count of the others.
  const std::vector<std::string> boxes = d.Run(res::ID_GEOM_DISSOLVE, [](vn::CDialog& dlg) {
    dlg.SetCurSel(COrvDissolveDlg::IDC_LAYERS, 0);
    dlg.SetDlgItemText(COrvDissolveDlg::IDC_NAME, "merged");
    dlg.ClickButton(COrvDissolveDlg::IDC_MODE0 + 2);
    dlg.ClickButton(COrvDissolveDlg::IDC_SELECT_ALL);
  });
  ASSERT_EQ(boxes.size(), 1u);
  // The first problem, id 1 with no attributes, is given in full at the start; the other two
  // appear only as the number 2.
  EXPECT_EQ(boxes[0].rfind("ERR) UID[1] nAttr = 0", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("2"), std::string::npos);
  EXPECT_EQ(d.Top()->GetPathName(), "merged.gen");
  EXPECT_EQ(OverlayRequestOf(OverlayOperation::Dissolve).mode, 2);
  // One flag for each header column: selecting all sets "city" to 1, while the "UserID" column
  // stays 0.
  EXPECT_EQ(OverlayRequestOf(OverlayOperation::Dissolve).csvFieldFlags, (std::vector<int>{0, 1}));

  // A layer without a joined table turns the CSV condition off; an item condition needs an item.
  bool csvEnabled = true;
  int checkedMode = -1;
  EXPECT_EQ(d.Run(res::ID_GEOM_DISSOLVE,
                  [&](vn::CDialog& dlg) {
                    dlg.SetCurSel(COrvDissolveDlg::IDC_LAYERS, 1);
                    dlg.SetDlgItemText(COrvDissolveDlg::IDC_NAME, "other");
                    csvEnabled = dlg.IsDlgItemEnabled(COrvDissolveDlg::IDC_MODE0 + 2);
                    // Read before the click below changes it. The previous run stored mode 2, so
                    // finding mode 0 checked shows that the choice fell back when the layer had no
                    // joined table.
                    for (int m = 0; m < 4; ++m)
                      if (dlg.IsDlgButtonChecked(COrvDissolveDlg::IDC_MODE0 + m)) checkedMode = m;
                    dlg.ClickButton(COrvDissolveDlg::IDC_MODE0 + 3);
                  }),
            (std::vector<std::string>{Sj("属性情報の項目名を選択してください。")}));
  EXPECT_FALSE(csvEnabled);
  EXPECT_EQ(checkedMode, 0);
  // Cancel adds nothing.
  const std::size_t before = d.Count();
  d.Run(res::ID_GEOM_DISSOLVE, [](vn::CDialog&) {}, false);
  EXPECT_EQ(d.Count(), before);
}

// Calls the dialog set directly instead of going through the router, so the parameters handed back
// can be checked without running an operation. Position 0 is the layer without a selection,
// position 1 the one with it.
TEST(GeometryCommands, EachDialogOffersTheSelectionOnlyForALayerWithOneAndNeedsAnInputLayer) {
  GeometryDoc d;
  const auto polygons = [](const char* path) {
    auto g = gentest::NewDegreeLayer(GEOM_POLYGON, path);
    const int i = gentest::AddPolygon(*g, {gentest::Square(139.0, 35.0, 0.1)}, 1);
    g->Polygons()[i].label = {139.05, 35.05};
    return g;
  };
  Gen* plain = d.Add(polygons("/d/plain.gen"));
  Gen* picked = d.Add(polygons("/d/picked.gen"));
  picked->SelectAll();
  ASSERT_TRUE(picked->HasSelection());
  ASSERT_FALSE(plain->HasSelection());
  struct Case {
    const char* what;
    std::function<bool(GeomOpParams&)> ask;
  };
  const Case cases[] = {
      {"buffer", [&](GeomOpParams& p) { return d.dialogs.AskBuffer(p); }},
      {"clip", [&](GeomOpParams& p) { return d.dialogs.AskClip(p); }},
      {"dissolve", [&](GeomOpParams& p) { return d.dialogs.AskDissolve(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled in beforehand so that the missing input layer is the only thing the dialogs can
    // object to: the buffer has a distance, and the clip layer differs from the layer chosen as
    // input.
    GeomOpParams params;
    params.distanceText = "10";
    params.clipLayer = plain;
    params.outputName = "out";
    std::vector<bool> enabled;
    bool keptCheck = true;
    bool endedWithoutInput = true;
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& dlg) {
      dlg.SetCurSel(CGeometryOpDlg::IDC_LAYERS, 1);
      enabled.push_back(dlg.IsDlgItemEnabled(CGeometryOpDlg::IDC_SELECTED));
      dlg.CheckDlgButton(CGeometryOpDlg::IDC_SELECTED, true);
      // The box was just ticked for the layer with a selection. Moving to the other layer must
      // disable it and also clear the tick, or the selection would still be asked for on a layer
      // that has none.
      dlg.SetCurSel(CGeometryOpDlg::IDC_LAYERS, 0);
      enabled.push_back(dlg.IsDlgItemEnabled(CGeometryOpDlg::IDC_SELECTED));
      keptCheck = dlg.IsDlgButtonChecked(CGeometryOpDlg::IDC_SELECTED);
      // With no layer chosen OK must show the message and leave the dialog open, so that the same
      // dialog can be corrected and confirmed below.
      dlg.SetCurSel(CGeometryOpDlg::IDC_LAYERS, -1);
      dlg.PressOK();
      endedWithoutInput = dlg.IsEnded();
      dlg.SetCurSel(CGeometryOpDlg::IDC_LAYERS, 1);
      dlg.CheckDlgButton(CGeometryOpDlg::IDC_SELECTED, true);
      dlg.PressOK();
      // Lets the modal call return even if the second OK is refused; the ask function should then
      // fail the check below instead of the test hanging.
      if (!dlg.IsEnded()) dlg.PressCancel();
    });
    EXPECT_TRUE(c.ask(params));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    EXPECT_FALSE(keptCheck) << "a layer without a selection clears the box";
    EXPECT_FALSE(endedWithoutInput);
    EXPECT_EQ(boxes.OnlyText(), Sj("入力レイヤを指定して下さい。"));
    EXPECT_EQ(params.inputLayer, picked);
    EXPECT_EQ(params.selectedOnly, 1);
    EXPECT_EQ(params.outputName, "out.gen");
  }
}
