// Shapefiles imported as user layers from the import menu's choosers: degrees, plane rectangular and UTM
// coordinates and the statistics boundaries, with their tables mapped onto the attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportDbfDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/Shp.h"
#include "geodesy/Distance.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "support/OnePolygonShp.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace {

// Writes small shapefiles into a temporary folder, has a document import them as user layers, and
// checks the layers, message boxes and dialogs that result. ShpImpWriteLines makes the line files
// from a ShpImpState; ShpImportDoc holds the document and passes each dialog the import opens to
// its ShpImpScript, which presses the buttons and records what it saw. A test therefore sets the
// script's fields before it calls an import and reads the counters afterwards. The points below
// are degrees and are projected first where a test needs metres, so imported coordinates can be
// compared with them again.
const std::vector<MapPoint> kShpImpLine{{139.70, 35.65}, {139.75, 35.70}, {139.80, 35.66}};

// The coordinate state a fixture set is written with; the writer adds a ".prj" only for a known state.
struct ShpImpState {
  // An empty {} keeps these defaults, which is how the tests ask for a file that says nothing
  // about its coordinates, even when its points are metres.
  int datum = DATUM_NONE;
  int coord = COORD_NONE;
  // 0 sets no zone: ShpImpWriteLines then skips both zone setters.
  int zone = 0;  // plane zone, or the UTM zone with COORD_UTM
};

// One polyline per entry with a NAME column, written by the program's own writer.
std::string ShpImpWriteLines(const vntest::TempDir& dir, const std::string& name,
                             const std::vector<std::vector<MapPoint>>& lines, const ShpImpState& state) {
  Shp shp;
  shp.SetGeomType(GEOM_LINE);
  shp.SetShapeType(SHPT_POLYLINE);
  shp.SetDatum(state.datum);
  shp.SetCoordSystem(state.coord);
  if (state.coord == COORD_LATLON) shp.SetCoordUnit(UNIT_DEGREE);
  if (state.coord == COORD_PLANE || state.coord == COORD_UTM) shp.SetCoordUnit(UNIT_METRE);
  if (state.coord == COORD_PLANE && state.zone) shp.SetPlaneZone(state.zone);
  if (state.coord == COORD_UTM && state.zone) shp.SetUtmZone(state.zone);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ShpPart part;
    // Record numbers start at 1 and the table rows filled below use the same i + 1, so lines[0] is
    // record 1 and gets the NAME "n1".
    part.record = static_cast<int>(i) + 1;
    part.points.assign(lines[i].begin(), lines[i].end());
    part.UpdateExtent();
    shp.AddPart(part);
  }
  shp.UpdateExtent();
  dbftest::Make(shp.GetTable(), {dbftest::Def("NAME", 'C', 8)}, static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    shp.GetTable().SetText(static_cast<int>(i) + 1, 0, ("n" + std::to_string(i + 1)).c_str());
  }
  const std::string path = dir.Path() + name + ".shp";
  // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this function
  // has to return a string.
  EXPECT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
  // Checks the fixture itself: the tests about missing projection information would prove nothing
  // if a ".prj" were written for an unknown state.
  EXPECT_EQ(std::filesystem::exists(dir.Path() + name + ".prj"), state.coord != COORD_NONE) << name;
  return path;
}

// Plane metres of the line in a zone.
std::vector<std::vector<MapPoint>> ShpImpPlaneLine(int zone) { return {shptest::Projected(kShpImpLine, zone)}; }

// Answers the dialogs of an import: the zone prompt with its zone and the following-files tick, or Cancel
// at the listed prompts (1-based); the table dialog maps "タイトル" onto the first column and presses OK, or
// Cancel.
struct ShpImpScript {
  int zone = 9;
  bool following = false;
  std::vector<int> cancelPrompts;
  bool cancelMapping = false;
  std::vector<std::string> promptCaptions;
  std::vector<bool> followingShown;
  int mappings = 0;
  // Points at the hooks' wait cursor count once ShpImportDoc has set it; while it is null,
  // waitingDialogs stays 0.
  const int* waitCursor = nullptr;
  int waitingDialogs = 0;  // dialogs shown under the wait cursor

  // The wait cursor is looked at first, while the dialog is still open. The zone prompt is
  // recognised by its template id and the table dialog by its class; another dialog is cancelled
  // and counted neither as a prompt nor as a mapping.
  void operator()(vn::CDialog& d) {
    if (waitCursor && *waitCursor != 0) ++waitingDialogs;
    if (d.TemplateId() == CZahyokeiDlg::IDD) {
      // Recorded before the cancel check, so n is the number of this very prompt: with
      // cancelPrompts {2} the second one finds n = 2 and is cancelled, yet its caption and tick
      // state are kept.
      promptCaptions.push_back(vn::FromQString(d.windowTitle()));
      // isHidden() tells whether the control itself was hidden; isVisible() would also depend on
      // the dialog being on screen.
      followingShown.push_back(!d.GetDlgItem(CZahyokeiDlg::IDC_FOLLOWING)->isHidden());
      const int n = static_cast<int>(promptCaptions.size());
      if (std::find(cancelPrompts.begin(), cancelPrompts.end(), n) != cancelPrompts.end()) {
        d.ClickButton(vn::IDCANCEL);
        return;
      }
      // The zone buttons have consecutive ids, so zone 9 is IDC_ZONE1 + 8.
      d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + zone - 1, true);
      // Written for true and false alike, so the answer does not depend on the state the dialog
      // opens with.
      d.CheckDlgButton(CZahyokeiDlg::IDC_FOLLOWING, following);
      d.ClickButton(vn::IDOK);
      return;
    }
    if (dynamic_cast<CImportDbfMapDlg*>(&d)) {
      ++mappings;
      if (cancelMapping) {
        d.ClickButton(vn::IDCANCEL);
        return;
      }
      auto* items = d.Item<vn::CListCtrl>(DbfMappingLists::IDC_ITEMS);
      auto* fields = d.Item<vn::CListCtrl>(DbfMappingLists::IDC_FIELDS);
      // The set button pairs the rows selected in the two lists, so both selections come before
      // it, and OK comes last.
      items->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
      fields->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
      d.ClickButton(DbfMappingLists::IDC_SET);
      d.ClickButton(vn::IDOK);
      return;
    }
    d.ClickButton(vn::IDCANCEL);
  }
};

// The hook's lambda and script.waitCursor hold addresses inside this object, so it must not be
// copied or moved. The hook is declared last and so destroyed first, while the script it calls
// still exists.
struct ShpImportDoc {
  DocFixture f;
  ScopedGuiCoordUi coordUi;
  GenLayerFactory factory;
  ShpImpScript script;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) { script(d); }};
  ShpImportDoc() {
    f.doc.SetUserLayerFactory(&factory);
    script.waitCursor = &f.hooks.waitCursor;
  }

  std::vector<const Gen*> Layers() {
    std::vector<const Gen*> out;
    // A layer that is not a Gen stays in the list as null, so the size is still the number of user
    // layers; check an entry before using it where its type is in doubt.
    for (const PuxData* l : f.doc.UserLayers()) out.push_back(dynamic_cast<const Gen*>(l));
    return out;
  }
};

// The notice expected after the table dialog was closed with OK. A cancelled table dialog brings
// no box.
const std::string kShpImpMapped =
    vntest::Sj("VeldeNokaの属性情報へ転記しました。\n\nShapeファイルの属性データはCSVデータとして結合しています。");

}  // namespace

// Each case has its own folder, document and message recorder, so nothing carries over. Plane
// coordinates are refused before the table dialog opens, as the mapping count of 0 shows. A file
// without a ".prj" is taken as degrees that need no datum shift: its longitude comes back as
// 139.70.
TEST(DocImportShp, LatLonFilesBecomeLayersOfKindSevenWithTheirTable) {
  const struct {
    const char* name;
    ShpImpState state;
    bool plane;         // written in zone 9 metres
    double shift;       // expected minimum longitude change
    bool added;
    const char* message;  // the first box, UTF-8; null for the mapping notice only
  } cases[] = {
      {"JGD2011 stated", {DATUM_JGD2011, COORD_LATLON, 0}, false, 0.0, true, nullptr},
      {"no .prj", {}, false, 0.0, true, nullptr},
      {"Tokyo datum", {DATUM_TOKYO, COORD_LATLON, 0}, false, 0.002, true, nullptr},
      {"plane coordinates", {DATUM_JGD2011, COORD_PLANE, 9}, true, 0.0, false,
       "\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度（度単位）ではありません。\n\n平面直角座標系で開いてみて下さい。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path =
        ShpImpWriteLines(dir, "roads", c.plane ? ShpImpPlaneLine(9) : std::vector<std::vector<MapPoint>>{kShpImpLine}, c.state);
    ShpImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(d.f.doc.ImportShpLatLon({path}), c.added);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    if (!c.added) {
      // The message begins with a quote, so its %s stands at bytes 1 and 2, and replace(1, 2,
      // path) puts the path exactly there.
      EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj(c.message).replace(1, 2, path));
      EXPECT_TRUE(d.f.doc.UserLayers().empty());
      EXPECT_EQ(d.script.mappings, 0);
      continue;
    }
    EXPECT_EQ(boxes.Boxes()[0].text, kShpImpMapped);
    ASSERT_EQ(d.Layers().size(), 1u);
    const Gen* gen = d.Layers()[0];
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetKind(), LK_GEN_SHP_LATLON);
    EXPECT_EQ(d.f.doc.GetEditLayer(), gen);
    EXPECT_EQ(gen->GetPathName(), path);
    ASSERT_EQ(gen->GetLineCount(), 1);
    // Lines and attributes are read from index 1, the points within a line from 0.
    const FPOINT first = gen->Lines()[1].points[0];
    // Only the size of the datum shift is checked: more than 0.002 degrees of longitude, about 180
    // m at this latitude. Without a shift the value must survive unchanged.
    if (c.shift > 0) {
      EXPECT_GT(std::fabs(first.x - 139.70), c.shift) << "shifted from the Tokyo datum";
    } else {
      EXPECT_DOUBLE_EQ(first.x, 139.70);
    }
    EXPECT_EQ(gen->GetDatum(), DATUM_JGD2011);
    // The joined table has UserID in front of the file's own columns, so NAME, column 0 in the
    // file, is the second one here.
    EXPECT_EQ(gen->JoinedHeader(), (std::vector<std::string>{"UserID", "NAME"}));
    EXPECT_EQ(gen->Attributes()[1]->texts[0], "n1") << "the title mapped onto NAME";
    // dir.Path() ends with a separator, since the fixtures append file names to it directly; the
    // remembered folder has to include it too.
    EXPECT_EQ(d.f.doc.GetDataFolder(DF_GENSHP), dir.Path());
  }
}

// The name ends in ".shp" and only the content is wrong, so the refusal must come from reading the
// file, not from its extension.
TEST(DocImportShp, RefusedFilesAddNothing) {
  vntest::TempDir dir;
  const std::string text = dir.Write("note.shp", "not a shapefile at all");
  ShpImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportShpLatLon({text}));
  EXPECT_EQ(boxes.OnlyText(), text + vntest::Sj(" を開けませんでした。\nシェープファイル ではありません。\n"));
  EXPECT_TRUE(d.f.doc.UserLayers().empty());
}

// Cancel drops the file the dialog belongs to and the import goes on, so two files give two
// dialogs. The result is false because neither file was added.
TEST(DocImportShp, CancellingTheTableDialogCancelsThatFileSilently) {
  vntest::TempDir dir;
  const std::string a = ShpImpWriteLines(dir, "a", {kShpImpLine}, {DATUM_JGD2011, COORD_LATLON, 0});
  const std::string b = ShpImpWriteLines(dir, "b", {kShpImpLine}, {DATUM_JGD2011, COORD_LATLON, 0});
  ShpImportDoc d;
  d.script.cancelMapping = true;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportShpLatLon({a, b}));
  EXPECT_EQ(d.script.mappings, 2) << "the next file still follows";
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(d.f.doc.UserLayers().empty());
}

// The five files hold zone 9 metres and no ".prj". Argument 0 makes the import ask; the tick
// reuses the first answer for the files after it. Cancel at prompt 2 drops only file 1, which
// leaves files 0, 2, 3 and 4. The tick is hidden at the fifth prompt, where no file follows.
TEST(DocImportShp, PlaneFilesWithoutProjectionAskTheZone) {
  const struct {
    const char* name;
    bool following;
    std::vector<int> cancelPrompts;
    int argument;                     // the zone the import is called with
    int prompts;                      // zone prompts shown
    std::vector<bool> followingShown;
    std::vector<int> imported;        // 0-based files that became layers
  } cases[] = {
      {"once for all with the following-files tick", true, {}, 0, 1, {true}, {0, 1, 2, 3, 4}},
      {"each file, Cancel at the second", false, {2}, 0, 5, {true, true, true, true, false}, {0, 2, 3, 4}},
      {"a zone given asks nothing", false, {}, 9, 0, {}, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) paths.push_back(ShpImpWriteLines(dir, "p" + std::to_string(i), ShpImpPlaneLine(9), {}));
    ShpImportDoc d;
    d.script.following = c.following;
    d.script.cancelPrompts = c.cancelPrompts;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(d.f.doc.ImportShpPlane(paths, c.argument));
    ASSERT_EQ(static_cast<int>(d.script.promptCaptions.size()), c.prompts);
    if (c.prompts > 0) {
      EXPECT_EQ(d.script.promptCaptions[0], "p0.shp");
    }
    EXPECT_EQ(d.script.followingShown, c.followingShown);
    EXPECT_EQ(d.script.waitingDialogs, 0) << "the prompts show the arrow";
    // The count has to be back at 0 even when one of the files was cancelled at its prompt.
    EXPECT_EQ(d.f.hooks.waitCursor, 0);
    const std::vector<const Gen*> layers = d.Layers();
    ASSERT_EQ(layers.size(), c.imported.size());
    for (std::size_t k = 0; k < layers.size(); ++k) {
      // Layers keep the order of the files: with file 1 cancelled, layer 1 is p2.shp.
      EXPECT_EQ(layers[k]->GetPathName(), paths[static_cast<std::size_t>(c.imported[k])]);
      EXPECT_EQ(layers[k]->GetKind(), LK_GEN_SHP_PLANE);
      EXPECT_EQ(layers[k]->GetPlaneZone(), 9);
      const FPOINT p = layers[k]->Lines()[1].points[1];
      // The degrees went to metres and back, so a difference of 1e-7 degrees, about 1 cm, is
      // allowed.
      EXPECT_NEAR(p.x, kShpImpLine[1].x, 1e-7);
      EXPECT_NEAR(p.y, kShpImpLine[1].y, 1e-7);
    }
  }
}

// A UTM file without projection information is refused with a box, where a plane file would ask
// for its zone. The import still goes on to the second file, and returns true because that one was
// added.
TEST(DocImportShp, UtmNeedsItsProjectionFile) {
  vntest::TempDir dir;
  const std::string bare = ShpImpWriteLines(dir, "bare", {shptest::Projected(kShpImpLine, 54, true)}, {});
  const std::string stated =
      ShpImpWriteLines(dir, "stated", {shptest::Projected(kShpImpLine, 54, true)}, {DATUM_JGD2011, COORD_UTM, 54});
  ShpImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportShpUtm({bare, stated}));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "\"" + bare + vntest::Sj("\" の読み込みを中止しました。\n\nUTMの投影情報がありません。"));
  const std::vector<const Gen*> layers = d.Layers();
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->GetPathName(), stated);
  EXPECT_EQ(layers[0]->GetKind(), LK_GEN_SHP_UTM);
  EXPECT_NEAR(layers[0]->Lines()[1].points[2].x, kShpImpLine[2].x, 1e-7);
  EXPECT_NEAR(layers[0]->Lines()[1].points[2].y, kShpImpLine[2].y, 1e-7);
}

// The first import has a recorder of its own in a block, so the question is the first box each
// later recorder sees. No leaves one layer and Yes makes two.
TEST(DocImportShp, AFileOpenAlreadyIsImportedAgainOnlyAfterYes) {
  vntest::TempDir dir;
  const std::string path = ShpImpWriteLines(dir, "a", {kShpImpLine}, {DATUM_JGD2011, COORD_LATLON, 0});
  ShpImportDoc d;
  {
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(d.f.doc.ImportShpLatLon({path}));
  }
  for (int answer : {vn::IDNO, vn::IDYES}) {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(answer);
    EXPECT_EQ(d.f.doc.ImportShpLatLon({path}), answer == vn::IDYES);
    EXPECT_EQ(boxes.Boxes()[0].text, path + vntest::Sj(" は既に開いてます。\nさらに開きますか？"));
  }
  EXPECT_EQ(d.f.doc.UserLayers().size(), 2u);
}

// Two kinds of failure are told apart: a file that cannot be read ends the run, so the third is
// left out, while a table of another layout is only reported and the next file follows. Both calls
// return true because each added one layer.
TEST(DocImportShp, StatisticsBoundariesEndAtAFileThatCannotBeRead) {
  vntest::TempDir dir;
  // A boundary table of the statistics service.
  auto writeStat = [&](const std::string& name, const char* key) {
    Shp shp;
    shptest::MakeOneSquarePolygon(shp, 139.7, 35.6, 0.01);
    dbftest::Make(shp.GetTable(),
                  {dbftest::Def("KEY_CODE", 'C', 11), dbftest::Def("PREF_NAME", 'C', 8), dbftest::Def("CITY_NAME", 'C', 8),
                   dbftest::Def("S_NAME", 'C', 8)},
                  1);
    shp.GetTable().SetText(1, 0, key);
    shp.GetTable().SetText(1, 1, "P");
    shp.GetTable().SetText(1, 2, "C");
    shp.GetTable().SetText(1, 3, "S");
    const std::string path = dir.Path() + name + ".shp";
    EXPECT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
    return path;
  };
  const std::string first = writeStat("first", "13101");
  const std::string third = writeStat("third", "13102");
  // A Shapefile header without the records it promises.
  const std::string broken = dir.Write("second.shp", vntest::ReadFileBytes(first).substr(0, 100));

  ShpImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportStatShp({first, broken, third}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, broken + "\n\n" + FileResultText(FR_READ_FAILED) + "\n");
  const std::vector<const Gen*> layers = d.Layers();
  ASSERT_EQ(layers.size(), 1u) << "the third file is not read";
  EXPECT_EQ(layers[0]->GetPathName(), first);
  EXPECT_EQ(layers[0]->GetKind(), LK_GEN_STAT_SHP);
  EXPECT_EQ(layers[0]->Attributes()[1]->texts[3], "13101");
  // The three name columns are joined in order without a separator: "P", "C" and "S" give "PCS".
  EXPECT_EQ(layers[0]->Attributes()[1]->texts[4], "PCS");
  EXPECT_EQ(d.f.doc.GetDataFolder(DF_VASZO), dir.Path());

  // A table of another layout: that file is told and the next one follows.
  const std::string other = ShpImpWriteLines(dir, "other", {kShpImpLine}, {DATUM_JGD2011, COORD_LATLON, 0});
  // A second recorder starts empty, so its count covers this call alone.
  vntest::ScopedMessageBoxes more;
  EXPECT_TRUE(d.f.doc.ImportStatShp({other, third}));
  ASSERT_EQ(more.Boxes().size(), 1u);
  EXPECT_EQ(more.Boxes()[0].text, other + "\n\n" + FileResultText(FR_UNSUPPORTED_FORMAT) + "\n");
  EXPECT_EQ(d.f.doc.UserLayers().size(), 2u);
}

TEST(DocImportShp, TheMenuChoosersReachTheImporters) {
  vntest::TempDir dir;
  const std::string degrees = ShpImpWriteLines(dir, "deg", {kShpImpLine}, {DATUM_JGD2011, COORD_LATLON, 0});
  const std::string plane = ShpImpWriteLines(dir, "xy", ShpImpPlaneLine(9), {});
  const std::string utm =
      ShpImpWriteLines(dir, "utm", {shptest::Projected(kShpImpLine, 54, true)}, {DATUM_JGD2011, COORD_UTM, 54});
  const struct {
    int type;
    std::string path;
    int kind;
  } cases[] = {
      {LK_GEN_SHP_LATLON, degrees, LK_GEN_SHP_LATLON},
      {LK_GEN_SHP_PLANE, plane, LK_GEN_SHP_PLANE},
      {LK_GEN_SHP_UTM, utm, LK_GEN_SHP_UTM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ShpImportDoc d;
    vntest::ScopedFileDialogs dialogs;
    // The chooser's answer is queued before the command runs, because OpenFilesOfType asks for the
    // files itself.
    dialogs.Answer({c.path});
    vntest::ScopedMessageBoxes boxes;
    d.f.doc.OpenFilesOfType(c.type);
    ASSERT_EQ(d.f.doc.UserLayers().size(), 1u);
    EXPECT_EQ(d.f.doc.UserLayers().front()->GetKind(), c.kind);
  }
}

// The lengths of imported lines are those of the degrees read, whether they are measured at once or when
// first asked for, and whether the document shows Web Mercator (the layer is converted after it is added).
TEST(DocImportShp, ImportedLineLengthsAreThoseOfTheDegreesRead) {
  const std::vector<std::vector<MapPoint>> lines{kShpImpLine, {{139.0, 36.0}, {139.5, 36.2}}};
  // The expected lengths come from the degrees before they are written, so they do not depend on
  // the import or on the document's projection.
  const double want[] = {PolylineLengthMetres(lines[0].data(), 3), PolylineLengthMetres(lines[1].data(), 2)};
  for (bool mercator : {false, true}) {
    SCOPED_TRACE(mercator);
    vntest::TempDir dir;
    const std::string path = ShpImpWriteLines(dir, "roads", lines, {DATUM_JGD2011, COORD_LATLON, 0});
    ShpImportDoc d;
    d.f.doc.Settings().mercator = mercator;
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(d.f.doc.ImportShpLatLon({path}));
    const Gen* gen = d.Layers().at(0);
    ASSERT_EQ(gen->GetLineCount(), 2);
    EXPECT_EQ(gen->GetCoordSystem(), mercator ? COORD_MERCATOR : COORD_LATLON);
    // Lengths measured on the converted Mercator coordinates would be about 1 / cos(35.65°) = 1.23
    // times too long, so equality shows that the degrees were used.
    EXPECT_DOUBLE_EQ(gen->LineLength(1), want[0]);
    EXPECT_DOUBLE_EQ(gen->LineLength(2), want[1]);
    // Rules out a match of two zero lengths.
    EXPECT_GT(want[0], 1000.0);
  }
}
