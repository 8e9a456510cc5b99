// The GeoJSON and the Shapefile-layer KML option dialogs, and the export command through them.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "document/DocFakes.h"
#include "document/PuxDoc.h"
#include "gui/imports/ExportGeoJsonDlg.h"
#include "gui/imports/ExportMenuDlg.h"
#include "gui/imports/ExportOptionDlgs.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "gui/imports/GuiImportsUi.h"
#include "layer/KmlExportOptions.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

using vntest::Sj;

// Two points titled "t1", "t2", with the joined columns name and height.
std::unique_ptr<Gen> JsonTestLayer(int geom) {
  // Shapes refer to their attributes by number, counted from 1. Two shapes therefore need three
  // attribute slots, and slot 0 stays without a title.
  auto g = gentest::NewDegreeLayer(geom, "/data/sites.gen");
  gentest::AddEmptyAttributes(*g, 3);
  for (int i = 1; i <= 2; ++i) {
    if (geom == GEOM_POINT) {
      gentest::AddPoint(*g, 139.0 + i * 0.01, 35.0, i);
    } else if (geom == GEOM_LINE) {
      gentest::AddLine(*g, {{139.0, 35.0 + i * 0.01}, {139.1, 35.0 + i * 0.01}}, i);
    } else {
      gentest::AddPolygon(*g, {gentest::Square(139.0 + i, 35.0, 0.1)}, i);
    }
    g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = "t" + std::to_string(i);
  }
  // The header has three columns but the rows have two values: the key column UserID comes first
  // in the header only. The second row's empty height gives a record with a missing value.
  g->SetJoinedTable("/data/sites.csv", {"UserID", "name", "height"}, {{"north", "12.5"}, {"south", ""}});
  return g;
}

// A Shapefile-backed point layer with the fields NAME and POP, records "a" 10 and "b" 20.
std::unique_ptr<GenEx> DbfTestLayer() {
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  g->SetCoordSystem(COORD_LATLON);
  g->SetCoordUnit(UNIT_DEGREE);
  g->SetDatum(DATUM_JGD2011);
  g->SetKind(LK_GENEX);
  g->SetPathName("/data/towns.shp");
  // The table has to exist with its fields and two records before SetText can fill it. Records
  // count from 1 like the shapes, fields from 0.
  dbftest::Make(g->Table(), {dbftest::Def("NAME", 'C', 8), dbftest::Def("POP", 'N', 6)}, 2);
  const char* names[] = {"a", "b"};
  const char* pops[] = {"10", "20"};
  for (int i = 1; i <= 2; ++i) {
    gentest::AddPoint(*g, 139.0 + i * 0.01, 35.0, i);
    g->Table().SetText(i, 0, names[i - 1]);
    g->Table().SetText(i, 1, pops[i - 1]);
  }
  gentest::AddEmptyAttributes(*g, 3);
  return g;
}

// A missing list yields an empty result instead of a crash, and the comparison in the test then
// fails if entries were expected.
std::vector<std::string> ListTexts(vn::CDialog& d, int id) {
  std::vector<std::string> texts;
  auto* list = d.Item<CheckListBox2>(id);
  for (int i = 0; list && i < list->count(); ++i) texts.push_back(list->GetText(i));
  return texts;
}

// Returns the positions of the checked entries in ascending order. These are list positions, which
// are not always the numbers the dialog stores.
std::vector<int> ListChecks(vn::CDialog& d, int id) {
  std::vector<int> checked;
  auto* list = d.Item<CheckListBox2>(id);
  for (int i = 0; list && i < list->count(); ++i) {
    if (list->GetCheck(i)) checked.push_back(i);
  }
  return checked;
}

// Reads the check state by id alone, so hidden boxes are included if they are checked.
std::vector<int> CheckedItems(vn::CDialog& d) {
  std::vector<int> checked;
  for (int i = 0; i < CExportGeoJsonDlg::kItems; ++i) {
    if (d.IsDlgButtonChecked(CExportGeoJsonDlg::IDC_ITEM_FIRST + i)) checked.push_back(i);
  }
  return checked;
}

// What ogrinfo says of a file, or nothing when GDAL is not installed.
bool OgrSummary(const std::string& path, std::string& text) {
  // A false return lets the caller skip its GDAL checks. The summary is appended to the text, and
  // whatever the caller already holds there is kept.
  if (!vntest::HaveOgrInfo()) return false;
  text += vntest::OgrInfo(path, "-al -so");
  return true;
}

// The boxes offered are the first 12, 13 or 16, depending on the geometry. Boxes 11 and 12 also
// change their meaning with it, so their captions are checked, the second one only where the table
// names it.
TEST(ExportGeoJsonDlg, TheGeometryDecidesTheItemsOffered) {
  struct Case {
    int geom;
    int offered;
    const char* item11;
    const char* item12;
  };
  const Case cases[] = {
      {GEOM_POINT, 12, "記号", nullptr},
      {GEOM_LINE, 13, "線種", "距離"},
      {GEOM_POLYGON, 16, "塗り", "境界線色"},
  };
  for (const Case& c : cases) {
    auto layer = JsonTestLayer(c.geom);
    std::vector<int> items, table;
    std::vector<bool> shown;
    std::string caption11, caption12;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_TRUE(CheckedItems(d).empty()) << "nothing checked the first time";
      for (int i = 0; i < CExportGeoJsonDlg::kItems; ++i) {
        // Visibility is recorded inside the hook because the controls can be inspected only while
        // the dialog is up; the comparison waits until the case's numbers are at hand.
        shown.push_back(!d.GetDlgItem(CExportGeoJsonDlg::IDC_ITEM_FIRST + i)->isHidden());
      }
      caption11 = d.GetDlgItemText(CExportGeoJsonDlg::IDC_ITEM_FIRST + 11);
      caption12 = d.GetDlgItemText(CExportGeoJsonDlg::IDC_ITEM_FIRST + 12);
      // Turns the item boxes on together, so the result shows whether OK filters out the ones this
      // geometry does not offer.
      d.ClickButton(CExportGeoJsonDlg::IDC_ITEMS_ON);
      d.PressOK();
    });
    // The dialog writes its choices through these pointers on OK, so both vectors have to outlive
    // it.
    CExportGeoJsonDlg dlg(layer.get(), &items, &table);
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    for (int i = 0; i < CExportGeoJsonDlg::kItems; ++i) EXPECT_EQ(shown[i], i < c.offered) << c.geom << " " << i;
    EXPECT_EQ(caption11, Sj(c.item11)) << c.geom;
    if (c.item12) {
      EXPECT_EQ(caption12, Sj(c.item12)) << c.geom;
    }
    std::vector<int> all;
    for (int i = 0; i < c.offered; ++i) all.push_back(i);
    EXPECT_EQ(items, all) << "hidden boxes are never written, even when all were turned on";
    EXPECT_TRUE(table.empty());
  }
}

TEST(ExportGeoJsonDlg, TheTableListIsTheJoinedCsvOrTheDbf) {
  auto joined = JsonTestLayer(GEOM_POINT);
  auto dbf = DbfTestLayer();
  auto bare = gentest::NewDegreeLayer(GEOM_POINT, "/data/bare.gen");
  // Separates list positions from stored numbers. For a joined CSV the stored number is the column
  // number with the key column as 0, so "height" is entry 1 but is stored as 2. For a dBase table
  // both count from 0.
  struct Case {
    const char* name;
    Gen* layer;
    std::vector<std::string> entries;
    std::vector<int> given;    // table list handed in
    std::vector<int> checked;  // entries checked on opening
    std::vector<int> stored;   // after "全てON"
  };
  // Numbers that match no entry, such as 9, -1, or 1 without a table, are dropped: they check
  // nothing on opening and are gone from the stored list after OK.
  const Case cases[] = {
      {"joined CSV, key column left out", joined.get(), {"name", "height"}, {2, 9}, {1}, {1, 2}},
      {"dBase fields", dbf.get(), {"NAME", "POP"}, {0, -1}, {0}, {0, 1}},
      {"no table", bare.get(), {}, {1}, {}, {}},
  };
  for (const Case& c : cases) {
    // One item is chosen beforehand to show that turning on the table entries leaves the item list
    // alone.
    std::vector<int> items{0};
    std::vector<int> table = c.given;
    std::vector<std::string> entries;
    std::vector<int> checked;
    bool enabled = false;
    std::string label;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      entries = ListTexts(d, CExportGeoJsonDlg::IDC_TABLE);
      checked = ListChecks(d, CExportGeoJsonDlg::IDC_TABLE);
      // The list and its button must both be usable. A layer without a table must have at least
      // one of them disabled, and the other layers neither.
      enabled = d.IsDlgItemEnabled(CExportGeoJsonDlg::IDC_TABLE) && d.IsDlgItemEnabled(CExportGeoJsonDlg::IDC_TABLE_ON);
      label = d.GetDlgItemText(CExportGeoJsonDlg::IDC_TABLE_LABEL);
      d.ClickButton(CExportGeoJsonDlg::IDC_TABLE_ON);
      d.PressOK();
    });
    CExportGeoJsonDlg dlg(c.layer, &items, &table);
    ASSERT_EQ(dlg.DoModal(), vn::IDOK) << c.name;
    EXPECT_EQ(entries, c.entries) << c.name;
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(enabled, !c.entries.empty()) << c.name;
    if (c.layer == dbf.get()) {
      EXPECT_EQ(label, Sj("DBFデータ"));
    }
    EXPECT_EQ(table, c.stored) << c.name;
    EXPECT_EQ(items, std::vector<int>{0}) << c.name;
  }
}

// Follows the name list as its source switches from table to attributes and back. It holds the 2
// fields, then 7 attribute entries, then the 2 fields again.
TEST(ExportKmlDlg2, NamesFollowTheSourceAndTheFieldsComeFromTheTable) {
  auto layer = DbfTestLayer();
  KmlExportOptions options;
  // Source 0 takes names from the table, which is why the matching button is expected to be
  // checked on opening.
  options.nameSource = 0;
  options.nameItem = 1;
  // The table has only the fields 0 and 1, so 7 must neither check anything nor come back in the
  // options.
  options.dbfFields = {1, 7};
  options.tableWidth = 300;
  std::vector<std::string> fields, names;
  std::vector<int> checked;
  std::vector<int> counts, selections;
  std::string width;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    fields = ListTexts(d, CExportKmlDlg2::IDC_FIELDS);
    checked = ListChecks(d, CExportKmlDlg2::IDC_FIELDS);
    width = d.GetDlgItemText(CExportKmlDlg2::IDC_TABLE_WIDTH);
    EXPECT_TRUE(d.IsDlgButtonChecked(CExportKmlDlg2::IDC_FROM_TABLE));
    // Called after each switch, so counts and selections end up as parallel lists with one entry
    // per state.
    const auto note = [&] {
      counts.push_back(d.GetCount(CExportKmlDlg::IDC_NAME_ITEM));
      selections.push_back(d.GetCurSel(CExportKmlDlg::IDC_NAME_ITEM));
    };
    note();
    names.push_back(d.GetItemText(CExportKmlDlg::IDC_NAME_ITEM, 0));
    d.ClickButton(CExportKmlDlg2::IDC_FROM_ATTRIBUTES);
    note();
    names.push_back(d.GetItemText(CExportKmlDlg::IDC_NAME_ITEM, 0));
    // Entry 5 exists among the seven attribute entries but not among the two fields, so the switch
    // back has to choose another one.
    d.SetCurSel(CExportKmlDlg::IDC_NAME_ITEM, 5);
    d.ClickButton(CExportKmlDlg2::IDC_FROM_TABLE);
    note();
    d.ClickButton(CExportKmlDlg2::IDC_FIELDS_ON);
    d.SetDlgItemText(CExportKmlDlg2::IDC_TABLE_WIDTH, "450");
    d.PressOK();
  });
  CExportKmlDlg2 dlg(&options, true, &layer->Table());
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(fields, (std::vector<std::string>{"NAME", "POP"}));
  EXPECT_EQ(checked, std::vector<int>{1}) << "a field beyond the table is ignored";
  EXPECT_EQ(width, "300");
  EXPECT_EQ(counts, (std::vector<int>{2, 7, 2}));
  // The first switch keeps selection 1, since it is valid in both lists. Only the 5 set afterwards
  // is too large for the shorter list and becomes 0.
  EXPECT_EQ(selections, (std::vector<int>{1, 1, 0})) << "a selection beyond the list falls back to the first";
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", Sj("タイトル")}));
  EXPECT_EQ(options.nameSource, 0);
  // Ends as 0 and not the initial 1, because the fallback selection is what OK stores.
  EXPECT_EQ(options.nameItem, 0);
  EXPECT_EQ(options.dbfFields, (std::vector<int>{0, 1}));
  EXPECT_EQ(options.tableWidth, 450);
}

// The export command on a layer of the document.
struct JsonExportRun {
  // Output goes to a temporary directory owned by the run, so files have to be read back while the
  // run is still alive.
  vntest::TempDir dir;
  DocFixture f;
  Gen* layer = nullptr;
  // The layer is moved into the document and only a plain pointer to it is kept, which is valid no
  // longer than the fixture.
  explicit JsonExportRun(std::unique_ptr<Gen> g) {
    layer = f.Add(std::move(g), f.doc.UserLayers());
    // The export command takes no layer argument; it works on the document's edit layer, so this
    // has to be set before the command runs.
    f.doc.SetEditLayer(layer);
  }
};

TEST(ExportEditLayer, GeoJsonIsWrittenAndASecondExportKeepsTheChoices) {
  JsonExportRun run(JsonTestLayer(GEOM_POINT));
  vntest::ScopedMessageBoxes boxes;
  // Answers are used up in order, one confirmation per export. The file dialogs below are queued
  // the same way, so the first export writes a.geojson and the second b.geojson.
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  files.Answer({run.dir.Path() + "a.geojson"});
  files.Answer({run.dir.Path() + "b.geojson"});
  std::vector<std::vector<int>> seenItems, seenTable;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // One hook serves each dialog the command opens, so the template id decides what to do: first
    // the menu, then the options dialog it leads to.
    if (d.TemplateId() == CExportMenuDlg::IDD) {
      EXPECT_TRUE(d.IsDlgItemEnabled(1075));
      d.ClickButton(1075);
    } else if (d.TemplateId() == CExportGeoJsonDlg::IDD) {
      seenItems.push_back(CheckedItems(d));
      seenTable.push_back(ListChecks(d, CExportGeoJsonDlg::IDC_TABLE));
      // Choices are made only in the first export. The second dialog is accepted as it opens, so
      // anything checked there was kept by the document.
      if (seenItems.size() == 1) {
        d.CheckDlgButton(CExportGeoJsonDlg::IDC_ITEM_FIRST + 0, true);
        d.CheckDlgButton(CExportGeoJsonDlg::IDC_ITEM_FIRST + 1, true);
        d.Item<CheckListBox2>(CExportGeoJsonDlg::IDC_TABLE)->SetCheck(0, true);
      }
      d.PressOK();
    }
  });
  run.f.doc.OnExportEditLayer();
  run.f.doc.OnExportEditLayer();
  // Has to stop the test if a dialog did not appear, because the lines below index both lists.
  ASSERT_EQ(seenItems.size(), 2u);
  EXPECT_EQ(seenItems[0], std::vector<int>{});
  EXPECT_EQ(seenItems[1], (std::vector<int>{0, 1}));
  EXPECT_EQ(seenTable[1], std::vector<int>{0});
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "only the confirmations";
  ASSERT_EQ(files.Requests().size(), 2u);
  EXPECT_EQ(files.Requests()[0].defaultExt, "geojson");
  EXPECT_EQ(files.Requests()[0].defaultName, "sites");
  const std::string first = vntest::ReadFileBytes(run.dir.Path() + "a.geojson");
  // Only table entry 0, the name column, was checked, so its values must be in the file and the
  // height column must not appear at all.
  EXPECT_NE(first.find("\"name\":\"north\""), std::string::npos) << first;
  EXPECT_EQ(first.find("height"), std::string::npos) << first;
  // Unchanged choices on an unchanged layer must give byte-identical files.
  EXPECT_EQ(first, vntest::ReadFileBytes(run.dir.Path() + "b.geojson"));
  std::string ogr;
  // GTEST_SKIP returns from the test, so it comes after the checks that do not need the tool.
  if (!OgrSummary(run.dir.Path() + "a.geojson", ogr)) GTEST_SKIP() << "ogrinfo not installed";
  EXPECT_NE(ogr.find("Feature Count: 2\n"), std::string::npos) << ogr;
  EXPECT_NE(ogr.find("Geometry: Point"), std::string::npos) << ogr;
  EXPECT_NE(ogr.find("name: String"), std::string::npos) << ogr;
}

TEST(ExportEditLayer, ShapefileLayersWriteTheirDbfFieldsToGeoJson) {
  JsonExportRun run(DbfTestLayer());
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  files.Answer({run.dir.Path() + "towns.geojson"});
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CExportMenuDlg::IDD) {
      d.ClickButton(1075);
    } else {
      // Only the table fields are turned on and no items, so the properties are expected to hold
      // exactly the two fields.
      d.ClickButton(CExportGeoJsonDlg::IDC_TABLE_ON);
      d.PressOK();
    }
  });
  run.f.doc.OnExportEditLayer();
  const std::string text = vntest::ReadFileBytes(run.dir.Path() + "towns.geojson");
  // POP is a numeric dBase field, but its value is written as a quoted string, like the text
  // field.
  EXPECT_NE(text.find("\"properties\":{\"NAME\":\"a\",\"POP\":\"10\"}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"properties\":{\"NAME\":\"b\",\"POP\":\"20\"}"), std::string::npos) << text;
}

TEST(ExportEditLayer, ShapefileLayersExportKmlWithTheirTableAndKeepTheChoices) {
  JsonExportRun run(DbfTestLayer());
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  files.Answer({run.dir.Path() + "towns.kml"});
  files.Answer({run.dir.Path() + "towns.kmz"});
  // Counts how often the menu has opened, so that the first export picks the KML entry and the
  // second the KMZ entry, in step with the queued file names.
  int menus = 0;
  std::vector<std::vector<int>> seenFields;
  std::vector<bool> kmlEnabled;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CExportMenuDlg::IDD) {
      kmlEnabled.push_back(d.IsDlgItemEnabled(1073) && d.IsDlgItemEnabled(1074));
      d.ClickButton(menus++ == 0 ? 1073 : 1074);
    } else if (d.TemplateId() == CExportKmlDlg2::IDD) {
      seenFields.push_back(ListChecks(d, CExportKmlDlg2::IDC_FIELDS));
      // Checks the second field, POP, in both exports. The state is recorded before this, so the
      // second record shows what the document remembered.
      d.Item<CheckListBox2>(CExportKmlDlg2::IDC_FIELDS)->SetCheck(1, true);
      d.PressOK();
    } else {
      // An unexpected dialog is reported and cancelled, so the modal loop ends instead of waiting
      // for input.
      ADD_FAILURE() << "dialog " << d.TemplateId();
      d.PressCancel();
    }
  });
  run.f.doc.OnExportEditLayer();
  run.f.doc.OnExportEditLayer();
  EXPECT_EQ(kmlEnabled, (std::vector<bool>{true, true}));
  ASSERT_EQ(seenFields.size(), 2u);
  EXPECT_EQ(seenFields[1], std::vector<int>{1});
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "only the confirmations";
  EXPECT_EQ(run.f.doc.KmlOptions().dbfTable, nullptr) << "the document keeps no pointer into the layer";
  EXPECT_EQ(run.f.doc.KmlOptions().dbfFields, std::vector<int>{1});
  const std::string kml = vntest::ReadFileBytes(run.dir.Path() + "towns.kml");
  // The hook does not touch the name settings, so field 0, NAME, supplies the placemark names.
  EXPECT_NE(kml.find("<name>a</name>"), std::string::npos) << "named by the first field";
  EXPECT_NE(kml.find("<tr><td>POP</td><td>20</td></tr>"), std::string::npos) << kml;
  // A KMZ is a zip archive, so its content cannot be searched as plain text and only a minimum
  // size is checked.
  EXPECT_GT(std::filesystem::file_size(run.dir.Path() + "towns.kmz"), 100u);
  std::string ogr;
  if (!OgrSummary(run.dir.Path() + "towns.kml", ogr)) GTEST_SKIP() << "ogrinfo not installed";
  EXPECT_NE(ogr.find("Feature Count: 2\n"), std::string::npos) << ogr;
}

// Installs the rows an attribute list window would show, for the length of a test.
struct ScopedListedFeatures {
  ScopedListedFeatures(PuxData* layer, std::vector<int> rows) {
    PuxDraw::ListWindowHooks hooks;
    // Answers only for the given layer and returns false for others, as if no list were open for
    // them. The rows are captured by value because the hook is called long after the constructor
    // has returned.
    hooks.listed = [layer, rows](PuxData& asked, std::vector<int>& out) {
      if (&asked != layer) return false;
      out = rows;
      return true;
    };
    PuxDraw::SetListWindowHooks(std::move(hooks));
  }
  // Puts back empty hooks and not the earlier ones, so two of these objects must not overlap.
  ~ScopedListedFeatures() { PuxDraw::SetListWindowHooks({}); }
};

TEST(ExportEditLayer, GpxFollowsTheShownAttributeListWhenAsked) {
  struct Case {
    const char* name;
    bool listShown;
    bool listOrder;
    std::vector<std::string> written;
    const char* counter;
  };
  // The listed rows are 3 and 1, in that order. They reach the file only when a list is shown and
  // the box is checked; in the other two cases the three points are written in layer order.
  const Case cases[] = {
      {"no list shown", false, false, {"t1", "t2", "t3"}, "1/3"},
      {"list shown, box left", true, false, {"t1", "t2", "t3"}, "1/3"},
      {"list shown, box checked", true, true, {"t3", "t1"}, "1/2"},
  };
  for (const Case& c : cases) {
    auto g = gentest::NewDegreeLayer(GEOM_POINT, "/data/walk.gen");
    gentest::AddEmptyAttributes(*g, 4);
    for (int i = 1; i <= 3; ++i) {
      gentest::AddPoint(*g, 139.0 + i * 0.01, 35.0, i);
      g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = "t" + std::to_string(i);
    }
    // The layer belongs to the document from here on, so it is reached through run.layer.
    JsonExportRun run(std::move(g));
    std::unique_ptr<ScopedListedFeatures> listed;
    // Declared after the run, so it is destroyed first and the hook is gone before the layer it
    // refers to.
    if (c.listShown) listed = std::make_unique<ScopedListedFeatures>(run.layer, std::vector<int>{3, 1});
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    vntest::ScopedFileDialogs files;
    files.Answer({run.dir.Path() + "walk.gpx"});
    bool boxEnabled = false;
    std::string counter;
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (d.TemplateId() == CExportMenuDlg::IDD) {
        d.ClickButton(1076);
        return;
      }
      boxEnabled = d.IsDlgItemEnabled(CExportGpxDlg::IDC_LIST_ORDER);
      // Moves to the second record before the box is clicked, so that a counter of 1/2 proves both
      // the shorter list and the jump back to its start.
      d.ClickButton(CExportGpxDlg::IDC_NEXT);
      if (c.listOrder) d.ClickButton(CExportGpxDlg::IDC_LIST_ORDER);
      counter = d.GetDlgItemText(CExportGpxDlg::IDC_RECORD);
      d.PressOK();
    });
    run.f.doc.OnExportEditLayer();
    EXPECT_EQ(boxEnabled, c.listShown) << c.name;
    if (c.listOrder) {
      EXPECT_EQ(counter, c.counter) << c.name << ": back to the first record";
    }
    const std::string gpx = vntest::ReadFileBytes(run.dir.Path() + "walk.gpx");
    std::vector<std::string> written;
    // Walks through the name elements in file order. Including the t limits the search to names
    // that begin like the point titles.
    for (std::size_t at = gpx.find("<name>t"); at != std::string::npos; at = gpx.find("<name>t", at + 1)) {
      // Skips the six characters of the opening tag and takes the two-character title, for example
      // t3.
      written.push_back(gpx.substr(at + 6, 2));
    }
    EXPECT_EQ(written, c.written) << c.name;
  }
}

}  // namespace
