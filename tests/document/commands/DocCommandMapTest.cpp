// The document's command map: every row's enable and check rule over a set of document states, the undo
// and redo texts, and the rows whose commands are not handled yet.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "document/DocFakes.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/windows/CommandRouter.h"
#include "resources/BarTables.h"
#include "resources/DocCommandTable.h"
#include "resources/MenuTable.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/GenEx.h"

namespace {

// A layer whose features can go to the clipboard under a format of its own.
class ClipLayer : public FakeLayer {
 public:
  ClipLayer() : FakeLayer(3) {}
  // Registering the same name again yields the same format number, so the probe layer that fills
  // the clipboard and the edit layers of the states agree on the format without sharing an object.
  unsigned GetClipboardFormat() const override { return vn::RegisterClipboardFormat("CMDMAP_TEST"); }
};

// The values index the enable and check strings of kExpected and the entries of kStateNames. A new
// state goes before kStates and needs a case in Build, a name and one more character in every
// non-empty string.
enum State { kNone, kReadOnlyLine, kPolygonSelected, kAnnotation, kOldVnt, kCustomFields, kDxfOnly, kDbfBacked, kStates };

struct Layout {
  LayerKind kind;
  int geometry;
  int countSlot;  // which FakeLayer count holds the features
  int attrLayout;
  bool readOnly;
  bool selected;
};

// Sets up a layer with three features completely before the document takes it over, then makes it
// the edit layer. The document owns it; the returned pointer is for callers that add more state.
ClipLayer* AddEditLayer(DocFixture& f, const Layout& l) {
  auto layer = std::make_unique<ClipLayer>();
  layer->AttachDrawer();
  layer->SetPathName("/d/layer.gen");
  layer->SetKind(l.kind);
  layer->SetGeomType(l.geometry);
  layer->SetAttrLayout(l.attrLayout);
  layer->SetReadOnly(l.readOnly);
  layer->counts[l.countSlot] = 3;
  // Entry 1 of the status is the selected feature, so a state can use entry 2 for something else
  // without losing the selection.
  if (l.selected) layer->status[1] = ST_SELECTED;
  // The cast holds because AddLayer hands back the layer it was just given, which was created here
  // as a ClipLayer.
  auto* raw = static_cast<ClipLayer*>(f.doc.AddLayer(std::move(layer), f.doc.UserLayers()));
  f.doc.SetEditLayer(raw);
  return raw;
}

// Expects a fresh fixture, as it adds to the document and removes nothing. kNone leaves the
// document without layers.
void Build(DocFixture& f, State state) {
  switch (state) {
    case kNone: break;
    case kReadOnlyLine: AddEditLayer(f, {LK_GEN, GEOM_LINE, 0, 0, true, false}); break;
    case kPolygonSelected: {
      // A second user layer under the edit layer, a locked feature, a joined table, charts and the layer
      // display window shown.
      f.AddUserLayer("/d/under.gen", LK_GEN, GEOM_POINT);
      ClipLayer* edit = AddEditLayer(f, {LK_GEN, GEOM_POLYGON, 2, 0, false, true});
      // With entry 1 selected, this leaves the three features as one selected, one locked and one
      // plain, so rows that ask for either kind find one.
      edit->status[2] = ST_LOCKED;
      edit->joinedRecords = 4;
      static_cast<FakeDraw*>(edit->GetDrawer())->Disp().displayFlags |= VDD_CHART;
      auto* layerDisp = new FakeLayerWindow;
      // The document's window set takes ownership here; the raw pointer stays valid for the show
      // call because the set keeps the window. This is the one state in which any check mark is
      // expected on, in rows 32841 and 32891.
      f.doc.Windows().layerDisp.reset(layerDisp);
      layerDisp->show();
      break;
    }
    // An editable layer with features but no selection, which separates the rows that need a
    // selection from those that just need a layer that can be written.
    case kAnnotation: AddEditLayer(f, {LK_GEN, GEOM_TEXT, 4, 0, false, false}); break;
    case kOldVnt: AddEditLayer(f, {LK_VNT_V3, GEOM_POINT, 3, 0, false, true}); break;
    case kCustomFields: AddEditLayer(f, {LK_GEN, GEOM_LINE, 0, 2, false, true}); break;
    // The layer goes into the DXF list and no edit layer is set. Rows that need a user layer
    // therefore stay off as in kNone, while 33102 is on in this state alone.
    case kDxfOnly: {
      auto dxf = std::make_unique<FakeLayer>(2);
      dxf->SetKind(LK_DXF);
      f.Add(std::move(dxf), f.doc.DxfLayers());
      break;
    }
    // Same geometry, count and selection as the old .vnt state; the layer kind alone differs, so
    // any difference between the two columns comes from the kind.
    case kDbfBacked: AddEditLayer(f, {LK_GENEX, GEOM_POINT, 3, 0, false, true}); break;
    case kStates: break;
  }
}

// Per state, in the order of State: '1' enabled (checked), '0' not. An empty check column: the row sets
// no check mark.
struct Expect {
  int id;
  // Read by position: 57603 has "00111101", so it is off without a layer, off for the read-only
  // line layer, on for the next four states, off with only a DXF layer and on for the
  // Shapefile-backed one.
  const char* enabled;
  const char* checked;
};

// clang-format off
constexpr Expect kExpected[] = {
    // File
    {32771, "11111111", ""}, {32772, "11111111", ""}, {32773, "11111111", ""},
    {57600, "11111111", ""}, {57601, "11111111", ""}, {57602, "01111101", ""},
    {57603, "00111101", ""}, {57604, "00111101", ""}, {32774, "11111111", ""},
    {32775, "01100101", ""},
    // Edit
    {57643, "00000000", ""}, {57644, "00000000", ""}, {33021, "00101001", ""},
    {57634, "00100001", ""}, {57637, "00111001", ""}, {32785, "00101101", ""},
    {33073, "00101001", ""},
    // Lines and polygons, view
    {32808, "00100100", "00000000"}, {32841, "11111111", "00100000"},
    // Search
    {33071, "01111101", "00000000"}, {33072, "01111001", "00000000"}, {57642, "01111101", ""},
    {32799, "01111101", ""}, {32800, "00101101", ""}, {32801, "00101101", ""},
    {32802, "00100000", ""}, {33052, "01111001", "00000000"}, {33054, "00100000", "00000000"},
    {33053, "01101001", "00000000"}, {33055, "00100000", "00000000"}, {33056, "01101001", "00000000"},
    {33057, "00101101", "00000000"}, {33058, "00101101", ""},
    // Layer
    {33026, "01111111", ""}, {33024, "01111101", "00000000"}, {33027, "01111101", "00000000"},
    {33022, "01101001", ""}, {33023, "00101001", ""}, {33028, "00100000", ""},
    {33029, "00100000", ""},
    // CSV and DBF
    {32861, "01101001", ""}, {32862, "00100000", ""}, {32863, "00100000", "00000000"},
    {32864, "00100000", "00000000"}, {32865, "00100000", ""}, {32866, "00100000", ""},
    {32867, "00100000", ""}, {32868, "00100000", ""}, {32871, "00100000", "00000000"},
    {32872, "00100000", "00000000"}, {32873, "00000001", ""}, {32874, "00000001", ""},
    {32875, "00100000", ""}, {32876, "00100000", ""}, {32877, "00111101", ""},
    {32878, "00000001", ""}, {32879, "00000001", ""}, {32880, "00000001", ""},
    {32881, "00000000", ""},
    // Classification
    {32891, "01101001", "00100000"}, {32892, "00100000", ""}, {32893, "01101001", "00000000"},
    {32894, "01101001", "00000000"}, {32895, "00000000", ""}, {32896, "00000000", ""},
    // Background maps and images
    {33108, "11111111", ""}, {33109, "00000000", ""}, {33101, "11111111", ""},
    {33102, "00000010", ""}, {33103, "11111111", ""}, {33104, "00000000", ""},
    {33105, "11111111", ""}, {33106, "00000000", ""}, {33107, "00000000", ""},
    {33048, "00000000", ""},
    // Exif
    {33011, "10001011", ""}, {33012, "00001001", ""}, {33014, "00001001", ""},
    {33013, "00001001", ""},
    // Tools
    {32925, "11111111", ""}, {32926, "01111001", ""}, {32927, "00000000", ""},
    {32950, "11111111", "00000000"}, {32961, "11111111", "00000000"}, {32991, "11111111", ""},
    {32996, "11111111", ""}, {33001, "11111111", "00000000"}, {33005, "11111111", ""},
    {33061, "01111101", ""}, {33062, "00100000", ""}, {33063, "00100000", ""},
    {33064, "11111111", ""}, {33065, "11111111", ""}, {33069, "11111111", ""},
    // Web, selector and drop-down buttons
    {33091, "11111111", "00000000"}, {33025, "11111111", ""}, {33085, "01111101", ""},
    {33086, "01111101", ""}, {33087, "01101101", ""},
};
// clang-format on

constexpr const char* kStateNames[] = {"none", "read-only line layer", "polygon layer with a selection",
                                       "annotation layer", "old .vnt", "custom fields", "only a DXF layer",
                                       "Shapefile-backed layer"};

}  // namespace

// Holds the command table against the menu, the accelerators and the string table, so a row cannot
// be renamed, given another key or added in one place alone.
TEST(DocCommandMap, EveryRowHasItsTextKeyAndStatusEntry) {
  std::size_t count = 0;
  const res::DocCommand* rows = res::DocCommands(count);
  // The same number is expected of kExpected in the next test. A new command row needs an entry
  // there and both numbers raised.
  ASSERT_EQ(count, 99u);
  std::set<int> ids;
  std::size_t keyCount = 0;
  const res::Accelerator* keys = res::Accelerators(keyCount);
  for (std::size_t i = 0; i < count; ++i) {
    const res::DocCommand& row = rows[i];
    EXPECT_TRUE(ids.insert(row.id).second) << row.id << " twice";
    // Rows without a menu are skipped, and ID_LINK_APP_PATH is left out of the text and status
    // checks. It still has to pass the checks on unique ids, keys and lookup.
    if (row.menu != res::kNoMenu && row.id != res::ID_LINK_APP_PATH) {
      const char* item = res::FindMenuItemText(res::IDR_MAINFRAME, row.id);
      // This has to stop the test, since the text is compared with a std::string below and a null
      // pointer cannot be.
      ASSERT_NE(item, nullptr) << row.id;
      std::string expected = row.text;
      // The menu shows the key after a tab, while the row keeps the two apart: undo is its text,
      // then "\t", then "Ctrl+Z".
      if (row.key) expected += std::string("\t") + row.key;
      EXPECT_EQ(item, expected) << row.id;
    }
    if (row.key) {
      bool found = false;
      // Id and key text must match in the same accelerator entry; a key that exists for another
      // command does not count.
      for (std::size_t k = 0; k < keyCount; ++k) found = found || (keys[k].id == row.id && std::strcmp(keys[k].key, row.key) == 0);
      EXPECT_TRUE(found) << row.id << " has no accelerator " << row.key;
    }
    if (row.id != res::ID_LINK_APP_PATH) {
      EXPECT_FALSE(res::CommandPrompt(row.id).empty()) << row.id;
      EXPECT_FALSE(res::CommandTip(row.id).empty()) << row.id;
    }
    // Compares addresses, so the lookup must return the row inside the table, not an equal copy or
    // another row with the same id.
    EXPECT_EQ(res::FindDocCommand(row.id), &row);
  }
  EXPECT_EQ(res::FindDocCommand(res::ID_APP_ABOUT), nullptr);
}

// Evaluates the rows directly, without the router, so the map's own rule is seen even where no
// handler exists: 33005 is expected on in every state here, though the router keeps it off until
// something answers it.
TEST(DocCommandMap, EnableAndCheckStateOfEveryRowOverDocumentStates) {
  ASSERT_EQ(std::size(kExpected), 99u);
  {
    ClipLayer probe;
    const char bytes[] = "x";
    // The clipboard is filled once before the loop under the format that ClipLayer reports, so
    // rows that ask for data to paste find some in each state. Without it their result would
    // depend on what the clipboard held before.
    ASSERT_TRUE(vn::SetClipboardBlock(probe.GetClipboardFormat(), bytes, 1));
  }
  for (int s = 0; s < kStates; ++s) {
    DocFixture f;
    Build(f, static_cast<State>(s));
    for (const Expect& e : kExpected) {
      const res::DocCommand* row = res::FindDocCommand(e.id);
      ASSERT_NE(row, nullptr) << e.id;
      vn::CCmdUI ui(e.id);
      f.doc.EvaluateCommandRow(*row, ui);
      EXPECT_EQ(ui.IsEnabled(), e.enabled[s] == '1') << e.id << " enabled, " << kStateNames[s];
      // No check mark and an unchecked one are different results: an empty string demands that the
      // row never set a check, while '0' demands that it set one and left it off.
      if (e.checked[0] == 0) {
        EXPECT_FALSE(ui.HasCheck()) << e.id << ", " << kStateNames[s];
      } else {
        EXPECT_TRUE(ui.HasCheck()) << e.id << ", " << kStateNames[s];
        EXPECT_EQ(ui.GetCheck() != 0, e.checked[s] == '1') << e.id << " checked, " << kStateNames[s];
      }
    }
  }
}

// Goes through three undo states: no edit layer, an edit layer with empty logs, and one named
// group. Each evaluation gets a new CCmdUI, so no text or enable state carries over from the one
// before.
TEST(DocCommandMap, UndoAndRedoItemsNameTheNewestStep) {
  DocFixture f;
  const res::DocCommand& undo = *res::FindDocCommand(res::ID_EDIT_UNDO);
  const res::DocCommand& redo = *res::FindDocCommand(res::ID_EDIT_REDO);
  vn::CCmdUI none(res::ID_EDIT_UNDO);
  f.doc.EvaluateCommandRow(undo, none);
  EXPECT_EQ(none.GetText(), "元に戻す(&U)\tCtrl+Z"_sj);
  EXPECT_FALSE(none.IsEnabled());

  FakeLayer* layer = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POINT);
  f.doc.SetEditLayer(layer);
  layer->SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  vn::CCmdUI empty(res::ID_EDIT_UNDO);
  f.doc.EvaluateCommandRow(undo, empty);
  EXPECT_EQ(empty.GetText(), "元に戻す(&U)\tCtrl+Z"_sj);
  EXPECT_FALSE(empty.IsEnabled());

  // Opening a group is enough to name the item and turn it on, even with nothing recorded in it.
  // The name goes between the menu text and the tab, after a full-width space, so the shortcut
  // stays in its own column.
  layer->GetUndoLog()->BeginGroup("点の追加"_sj, false);
  vn::CCmdUI named(res::ID_EDIT_UNDO);
  f.doc.EvaluateCommandRow(undo, named);
  EXPECT_EQ(named.GetText(), "元に戻す(&U)　点の追加\tCtrl+Z"_sj);
  EXPECT_TRUE(named.IsEnabled());
  // The group went into the undo log alone, so redo keeps its plain text and stays off.
  vn::CCmdUI again(res::ID_EDIT_REDO);
  f.doc.EvaluateCommandRow(redo, again);
  EXPECT_EQ(again.GetText(), "やり直し(&R)\tCtrl+Y"_sj);
  EXPECT_FALSE(again.IsEnabled());
}

// Through the router a command is on when its map rule allows it and something handles it. The
// test moves one condition at a time: unlock has a handler and waits for a locked feature, 33005
// has the rule and waits for a handler.
TEST(DocCommandMap, RowsWithoutAHandlerStayGreyedAndHandledRowsFollowTheMap) {
  DocFixture f;
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  // Always enabled by the map, but nothing answers it yet.
  EXPECT_FALSE(router.IsEnabled(33005));
  // The document answers the north arrow and the scale bar.
  for (int id : {32996, 32991}) EXPECT_TRUE(router.IsEnabled(id)) << id;
  EXPECT_TRUE(router.IsEnabled(res::ID_WORKFILE_OPEN));
  EXPECT_TRUE(router.IsEnabled(res::ID_DATUM_CONVERT));
  EXPECT_TRUE(router.IsEnabled(res::ID_CHARCODE_CONVERT));
  EXPECT_FALSE(router.IsEnabled(res::ID_UNLOCK_ALL));
  FakeLayer* layer = f.AddUserLayer("/d/a.gen", LK_GEN, GEOM_POLYGON);
  f.doc.SetEditLayer(layer);
  layer->status[1] = ST_LOCKED;
  EXPECT_TRUE(router.IsEnabled(res::ID_UNLOCK_ALL));
  // An empty handler registered for the application target is enough; the router asks whether the
  // command is answered, not by whom or with what effect.
  router.OnCommand(vn::CmdTarget::App, 33005, [](int) {});
  EXPECT_TRUE(router.IsEnabled(33005)) << "enabled once something answers it";
}

// The DBF list of a Shapefile-backed edit layer is offered when its table has records, whatever its fields.
TEST(DocCommandMap, DbfListFollowsTheRecordsOfAShapefileBackedLayer) {
  struct Case {
    const char* what;
    int fields;
    int records;
    bool enabled;
  };
  // The two cases pull fields and records apart: a rule that looked at the fields would turn the
  // list on for the first case, where there are two fields but no record to show.
  const Case cases[] = {
      {"fields without records", 2, 0, false},
      {"one field, three records", 1, 3, true},
  };
  for (const Case& c : cases) {
    DocFixture f;
    // A real GenEx is needed because the records are in its table. The Shapefile-backed state of
    // the big table uses a fake layer of the same kind, and this row is expected off there.
    auto g = std::make_unique<GenEx>();
    g->SetGeomType(GEOM_POINT);
    g->SetKind(LK_GENEX);
    g->SetPathName("/d/roads.shp");
    std::vector<DbfFieldDef> defs;
    // The first field is named "A" and any further one "B", so the names are distinct for up to
    // two fields; a case with more needs other names.
    for (int i = 0; i < c.fields; ++i) defs.push_back(dbftest::Def(i == 0 ? "A" : "B", 'C', 4));
    dbftest::Make(g->Table(), defs, c.records);
    f.doc.SetEditLayer(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
    constexpr int kDbfList = 32871;
    vn::CCmdUI ui(kDbfList);
    f.doc.EvaluateCommandRow(*res::FindDocCommand(kDbfList), ui);
    EXPECT_EQ(ui.IsEnabled(), c.enabled) << c.what;
  }
}
