/*
 * Drives the export dialogs and the whole export command without a user. A modal hook runs while a
 * dialog is open inside DoModal, where it presses buttons and reads controls, and the checks after
 * DoModal look at the options the dialog handed back. The later tests run OnExportEditLayer on a
 * fixture document, so answers for message boxes and file dialogs have to be queued before the
 * call. A dialog the hook leaves open ends as cancelled, and several cases depend on that.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PuxDoc.h"
#include "gui/imports/ExportMenuDlg.h"
#include "gui/imports/ExportOptionDlgs.h"
#include "gui/imports/GuiImportsUi.h"
#include "layer/KmlExportOptions.h"
#include "exchange/GpxWriter.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

namespace {

using vntest::Sj;

// A degree layer of `count` points or lines, record i titled "t<i>" with keyword "k<i>".
std::unique_ptr<Gen> ExportTestLayer(int geom, int count, int deleted = 0) {
  auto g = gentest::NewDegreeLayer(geom, "/data/export.gen");
  // One more slot than there are features, because records are numbered from 1. With count 3 the
  // slots are 0 to 3, and slot 0 stays untitled.
  gentest::AddEmptyAttributes(*g, count + 1);
  for (int i = 1; i <= count; ++i) {
    if (geom == GEOM_POINT) {
      // Only points honour `deleted`. The default 0 matches no record, since i starts at 1.
      gentest::AddPoint(*g, 139.0 + i * 0.01, 35.0, i, i == deleted ? ST_DELETED : ST_NORMAL);
    } else if (geom == GEOM_LINE) {
      gentest::AddLine(*g, {{139.0, 35.0 + i * 0.01}, {139.1, 35.0 + i * 0.01}}, i);
    } else {
      gentest::AddPolygon(*g, {{{139.0, 35.0}, {139.0, 35.1}, {139.1, 35.1}, {139.0, 35.0}}}, i);
    }
    // Text 0 is the title and text 3 the keyword. The KML test further down picks name item 3 and
    // then looks for "k1" in the file, so these slots have to stay as they are.
    g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = "t" + std::to_string(i);
    g->Attributes()[static_cast<std::size_t>(i)]->texts[3] = "k" + std::to_string(i);
  }
  return g;
}

// Collects the enabled state of buttons 1071 to 1079 and then clicks 1076. For a polygon that
// button is disabled, so the click does not end the dialog and DoModal reports IDCANCEL instead of
// kGpx.
TEST(ExportMenuDlg, ButtonsFollowTheLayersGeometry) {
  struct Case {
    int geom;
    bool gpx, csv, backLine;
  };
  const Case cases[] = {
      {GEOM_POINT, true, true, false},
      {GEOM_LINE, true, false, true},
      {GEOM_POLYGON, false, false, false},
  };
  for (const Case& c : cases) {
    std::vector<bool> enabled;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (int id = 1071; id <= 1079; ++id) enabled.push_back(d.IsDlgItemEnabled(id));
      d.ClickButton(1076);
    });
    CExportMenuDlg dlg(c.geom);
    const int code = dlg.DoModal();
    // Index i belongs to button 1071 + i, so enabled[5] is 1076 and enabled[8] is 1079. The size
    // check keeps the indexing below in range if the hook did not run.
    ASSERT_EQ(enabled.size(), 9u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(enabled[static_cast<std::size_t>(i)]) << c.geom << " " << 1071 + i;
    EXPECT_EQ(enabled[5], c.gpx) << c.geom;
    EXPECT_EQ(enabled[6], c.csv) << c.geom;
    EXPECT_EQ(enabled[7], c.csv) << c.geom;
    EXPECT_EQ(enabled[8], c.backLine) << c.geom;
    EXPECT_EQ(code, c.gpx ? static_cast<int>(CExportMenuDlg::kGpx) : static_cast<int>(vn::IDCANCEL)) << c.geom;
  }
}

// Each case opens the dialog on a layer, optionally presses another output, and compares the rows
// at once and the result after OK. `items` lists the GPX fields in row order, and `mapping` gives
// the attribute index preset for the same row, with -1 for a row that starts unmapped.
TEST(ExportGpxDlg, OutputsRebuildTheRowsWithTheirDefaults) {
  auto points = ExportTestLayer(GEOM_POINT, 3);
  auto lines = ExportTestLayer(GEOM_LINE, 2);
  struct Case {
    Gen* layer;
    int click;  // output radio to press, 0 none
    int kind;
    std::vector<int> items;
    std::vector<int> mapping;
  };
  const Case cases[] = {
      {points.get(), 0, 8,
       {GPX_NAME, GPX_CMT, GPX_DESC, GPX_TYPE, GPX_SYM, GPX_ELE, GPX_TIME}, {0, -1, 4, -1, 2, 3, 7}},
      {points.get(), CExportGpxDlg::IDC_ROUTE, 9,
       {GPX_NAME, GPX_CMT, GPX_DESC, GPX_TYPE, GPX_SYM, GPX_ELE, GPX_TIME}, {0, -1, 4, -1, 2, 3, 7}},
      {points.get(), CExportGpxDlg::IDC_TRACK, 10, {GPX_ELE, GPX_TIME, GPX_SPEED}, {3, 7, 4}},
      {lines.get(), 0, 12, {GPX_NAME, GPX_CMT, GPX_DESC, GPX_TYPE, GPX_NUMBER}, {0, -1, 4, 2, 3}},
      {lines.get(), CExportGpxDlg::IDC_ROUTE, 11, {GPX_NAME, GPX_CMT, GPX_DESC, GPX_TYPE, GPX_NUMBER}, {0, -1, 4, 2, 3}},
  };
  for (const Case& c : cases) {
    GpxItemMap items;
    bool waypointsOn = false;
    // The hook reads the waypoint button before pressing anything, so the value reflects the state
    // the layer's geometry gave it on opening.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      waypointsOn = d.IsDlgItemEnabled(CExportGpxDlg::IDC_WAYPOINTS);
      if (c.click) d.ClickButton(c.click);
      auto& gpx = static_cast<CExportGpxDlg&>(d);
      EXPECT_EQ(gpx.RowItems(), c.items) << c.kind;
      EXPECT_EQ(gpx.RowMapping(), c.mapping) << c.kind;
      d.PressOK();
    });
    CExportGpxDlg dlg(&items, c.layer);
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(waypointsOn, c.layer == points.get()) << c.kind;
    EXPECT_EQ(items.kind, c.kind);
    // The result is indexed by GPX field, not by row. For the track case, row 2 is GPX_SPEED, so
    // items.items[GPX_SPEED] has to hold 4.
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(items.items[static_cast<std::size_t>(c.items[i])], c.mapping[i]) << c.kind << " row " << i;
    }
    // Counts the mapped entries on both sides to catch leftovers from the output shown first.
    // Waypoints preset five fields and a track three, so a name or symbol kept after switching to
    // the track would make the count too high.
    int mapped = 0;
    for (int v : items.items) mapped += v >= 0 ? 1 : 0;
    int expected = 0;
    for (int v : c.mapping) expected += v >= 0 ? 1 : 0;
    EXPECT_EQ(mapped, expected) << "only the kind's rows are set";
  }
}

// Set checks the GPX row first and the attribute second, so the first two presses each give one
// message and change nothing. The third press maps row 1 and moves on to row 2, which is why Clear
// then empties desc, whose preset was 4, and leaves cmt at 8.
TEST(ExportGpxDlg, SetAndClearMapTheSelectedRowAndAskForWhatIsMissing) {
  auto points = ExportTestLayer(GEOM_POINT, 2);
  GpxItemMap items;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& gpx = static_cast<CExportGpxDlg&>(d);
    d.ClickButton(CExportGpxDlg::IDC_SET);  // nothing selected
    gpx.SelectRow(1);                       // cmt
    d.ClickButton(CExportGpxDlg::IDC_SET);  // no attribute selected
    gpx.SelectAttribute(8);                 // 更新日
    d.ClickButton(CExportGpxDlg::IDC_SET);  // cmt <- 更新日, then desc is selected
    d.ClickButton(CExportGpxDlg::IDC_CLEAR);
    d.PressOK();
  });
  CExportGpxDlg dlg(&items, points.get());
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("GPXファイルの項目を選択して下さい。"));
  EXPECT_EQ(boxes.Boxes()[1].text, Sj("VeldeNokaの項目を選択して下さい。"));
  EXPECT_EQ(items.items[GPX_CMT], 8);
  EXPECT_EQ(items.items[GPX_DESC], -1);
  EXPECT_EQ(items.items[GPX_NAME], 0);
}

// Six points with record 3 deleted leave five to step through. The counter therefore reads out of
// 5, while Rows() keeps the original record numbers and skips from 2 to 4. Stepping back from the
// first record lands on the last.
TEST(ExportGpxDlg, RecordsWrapAroundAndSkipDeletedFeatures) {
  auto points = ExportTestLayer(GEOM_POINT, 6, 3);
  GpxItemMap items;
  std::vector<std::string> counters;
  std::vector<int> rows;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    counters.push_back(d.GetDlgItemText(CExportGpxDlg::IDC_RECORD));
    d.ClickButton(CExportGpxDlg::IDC_PREV);
    counters.push_back(d.GetDlgItemText(CExportGpxDlg::IDC_RECORD));
    d.ClickButton(CExportGpxDlg::IDC_NEXT);
    counters.push_back(d.GetDlgItemText(CExportGpxDlg::IDC_RECORD));
    EXPECT_FALSE(d.IsDlgItemEnabled(CExportGpxDlg::IDC_LIST_ORDER));
    d.PressOK();
  });
  CExportGpxDlg dlg(&items, points.get());
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(counters, (std::vector<std::string>{"1/5", "5/5", "1/5"}));
  EXPECT_EQ(dlg.Rows(), (std::vector<int>{1, 2, 4, 5, 6}));
}

// The edits run in order on the same dialog, so the label scale is first clamped from 5 to 4.0 and
// then replaced by 2.5, the value that OK stores.
TEST(ExportKmlDlg, ScalesAreClampedAndBoldNeedsShown) {
  KmlExportOptions options;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    struct Typed {
      int id;
      const char* typed;
      const char* shown;
    };
    for (const Typed& t : {Typed{CExportKmlDlg::IDC_LABEL_SCALE, "5", "4.0"},
                           Typed{CExportKmlDlg::IDC_ICON_SCALE, "-1", "0.0"},
                           Typed{CExportKmlDlg::IDC_LABEL_SCALE, "2.5", "2.5"}}) {
      auto* edit = d.Item<QLineEdit>(t.id);
      edit->setText(t.typed);
      // QLineEdit::setText does not emit textEdited, which Qt reserves for typing by the user, so
      // the signal is sent by hand to make the dialog react.
      Q_EMIT edit->textEdited(edit->text());
      EXPECT_EQ(d.GetDlgItemText(t.id), t.shown) << t.typed;
    }
    // 登録日: bold checks shown; unchecking shown clears bold.
    d.ClickButton(CExportKmlDlg::IDC_BOLD_FIRST + 1);
    EXPECT_TRUE(d.IsDlgButtonChecked(CExportKmlDlg::IDC_SHOW_FIRST + 1));
    d.ClickButton(CExportKmlDlg::IDC_SHOW_FIRST + 3);  // キーワード starts shown and bold
    EXPECT_FALSE(d.IsDlgButtonChecked(CExportKmlDlg::IDC_BOLD_FIRST + 3));
    d.ClickButton(CExportKmlDlg::IDC_BOLD_FIRST + 6);
    d.SetCurSel(CExportKmlDlg::IDC_IMAGE_MAX, 3);
    d.PressOK();
  });
  CExportKmlDlg dlg(&options, true);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(options.labelScale, 2.5);
  EXPECT_EQ(options.iconScale, 0.0);
  EXPECT_EQ(options.imageMax, 640);
  // Bit 1 means shown and bit 2 bold, so 3 is both. Item 1 became 3 by pressing bold alone, and
  // item 3 dropped from 3 to 0 because hiding it cleared bold too; had bold stayed it would read
  // 2.
  EXPECT_EQ(std::vector<int>(options.itemFlags, options.itemFlags + 7), (std::vector<int>{0, 3, 0, 0, 1, 0, 3}));
}

// The scales have no visible controls here and must come back from OK unchanged. The image size is
// still offered, so the unlisted 999 falls back to list index 1 and is stored as 240.
TEST(ExportKmlDlg, ALineLayerHidesTheLabelValuesAndKeepsThem) {
  KmlExportOptions options;
  options.labelScale = 2.0;
  options.iconScale = 3.0;
  options.imageMax = 999;
  // Starts as true so that the test fails if the hook never runs. It turns false only when all
  // three controls are hidden.
  bool visible = true;
  int image = -1;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    visible = !d.GetDlgItem(CExportKmlDlg::IDC_LABEL_SCALE)->isHidden() ||
              !d.GetDlgItem(CExportKmlDlg::IDC_ICON_SCALE)->isHidden() ||
              !d.GetDlgItem(CExportKmlDlg::IDC_LABEL_COLOR)->isHidden();
    image = d.GetCurSel(CExportKmlDlg::IDC_IMAGE_MAX);
    d.PressOK();
  });
  CExportKmlDlg dlg(&options, false);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_FALSE(visible);
  EXPECT_EQ(image, 1) << "an unlisted size selects 240";
  EXPECT_EQ(options.labelScale, 2.0);
  EXPECT_EQ(options.iconScale, 3.0);
  EXPECT_EQ(options.imageMax, 240);
}

// The command from the confirmation to the written file.
struct ExportCommandRun {
  // Declared before the document so that the folder outlives it, as members are destroyed in
  // reverse order.
  vntest::TempDir dir;
  DocFixture f;
  Gen* layer = nullptr;
  explicit ExportCommandRun(int geom) {
    // The fixture takes over the layer and returns a plain pointer to it, which is then made the
    // edit layer, the one the command exports.
    layer = f.Add(ExportTestLayer(geom, 2), f.doc.UserLayers());
    f.doc.SetEditLayer(layer);
  }
};

// The first case goes through to the written file, and each of the others refuses exactly one
// stage. Whichever stage is refused, the opening question stays the only message box and no file
// appears.
TEST(ExportEditLayer, GpxOfPointsIsWrittenAndCancelAnywhereWritesNothing) {
  struct Case {
    const char* name;
    bool confirm;
    int button;     // 0 cancels the menu
    bool fileOk;
    bool optionsOk;
    bool written;
  };
  const Case cases[] = {
      {"all the way", true, 1076, true, true, true},
      {"No to the question", false, 1076, true, true, false},
      {"menu cancelled", true, 0, true, true, false},
      {"file dialog cancelled", true, 1076, false, true, false},
      {"options cancelled", true, 1076, true, false, false},
  };
  for (const Case& c : cases) {
    ExportCommandRun run(GEOM_POINT);
    const std::string path = run.dir.Path() + "out.gpx";
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.confirm ? vn::IDYES : vn::IDNO);
    vntest::ScopedFileDialogs files;
    if (c.fileOk) files.Answer({path}); else files.Cancel();
    const ScopedGuiImportsUi importsUi;
    // One hook serves both dialogs and tells them apart by template id. Where a case presses
    // nothing, the dialog ends as cancelled.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (d.TemplateId() == CExportMenuDlg::IDD) {
        if (c.button) d.ClickButton(c.button);
      } else if (d.TemplateId() == CExportGpxDlg::IDD && c.optionsOk) {
        d.PressOK();
      }
    });
    run.f.doc.OnExportEditLayer();
    ASSERT_GE(boxes.Boxes().size(), 1u) << c.name;
    EXPECT_NE(boxes.Boxes()[0].text.find(Sj("続行しますか")), std::string::npos) << c.name;
    EXPECT_EQ(boxes.Boxes().size(), 1u) << c.name << ": nothing else is said";
    EXPECT_EQ(std::filesystem::exists(path), c.written) << c.name;
    // The cancelled cases end here, since some never reach the file dialog and have no request to
    // look at.
    if (!c.written) continue;
    ASSERT_EQ(files.Requests().size(), 1u);
    const vn::FileDialogRequest& r = files.Requests()[0];
    EXPECT_EQ(r.mode, vn::FileDialogRequest::kSave);
    EXPECT_EQ(r.defaultName, "export");
    EXPECT_EQ(r.defaultExt, "gpx");
    EXPECT_TRUE(r.overwritePrompt);
    const std::string text = vntest::ReadFileBytes(path);
    // Point 1 lies at 139.0 + 1 * 0.01 east and 35.0 north, written with eight decimals and
    // latitude first.
    EXPECT_NE(text.find("<wpt lat=\"35.00000000\" lon=\"139.01000000\">\n  <name>t1</name>\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<name>t2</name>"), std::string::npos) << text;
  }
}

// Three exports in a row: one that fails, one that succeeds, and one that is cancelled just to
// read the folder its save dialog offers.
TEST(ExportEditLayer, TheNextSaveDialogStartsWhereTheLastExportWent) {
  ExportCommandRun run(GEOM_LINE);
  vntest::ScopedMessageBoxes boxes;
  // The answers are used in order: the question of the first export, the report of its failure,
  // then the question of the second export. That also accounts for the three boxes counted below.
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDOK);
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  files.Answer({run.dir.Path() + "sub/none.shp"});  // a folder that does not exist: the export fails
  files.Answer({run.dir.Path() + "lines.shp"});
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { d.ClickButton(1071); });
  run.f.doc.OnExportEditLayer();
  run.f.doc.OnExportEditLayer();
  ASSERT_EQ(files.Requests().size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(run.dir.Path() + "lines.shp"));
  ASSERT_EQ(boxes.Boxes().size(), 3u) << "the failed export is reported";
  vntest::ScopedFileDialogs more;
  more.Cancel();
  vntest::ScopedMessageBoxes again;
  again.Answer(vn::IDYES);
  run.f.doc.OnExportEditLayer();
  ASSERT_EQ(more.Requests().size(), 1u);
  // Compares the folders as file system entries, so a trailing separator or other spelling does
  // not matter.
  EXPECT_TRUE(std::filesystem::equivalent(more.Requests()[0].initialFolder, run.dir.Path()))
      << more.Requests()[0].initialFolder;
}

// The first run writes a KMZ and the second a KML from the same document. The second dialog has to
// open with name item 3, which the first one chose, because the document keeps its KML options
// between exports.
TEST(ExportEditLayer, KmzIsWrittenAndASecondExportKeepsTheFirstsChoices) {
  ExportCommandRun run(GEOM_POINT);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  files.Answer({run.dir.Path() + "a.kmz"});
  files.Answer({run.dir.Path() + "b.kml"});
  std::vector<int> nameItems;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CExportMenuDlg::IDD) {
      // nameItems also tells the runs apart: it is empty until the first options dialog has
      // opened, so the first menu gets 1074 and the second 1073.
      d.ClickButton(nameItems.empty() ? 1074 : 1073);
    } else if (d.TemplateId() == CExportKmlDlg::IDD) {
      nameItems.push_back(d.GetCurSel(CExportKmlDlg::IDC_NAME_ITEM));
      d.SetCurSel(CExportKmlDlg::IDC_NAME_ITEM, 3);
      d.PressOK();
    }
  });
  run.f.doc.OnExportEditLayer();
  run.f.doc.OnExportEditLayer();
  EXPECT_EQ(nameItems, (std::vector<int>{0, 3}));
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_GT(std::filesystem::file_size(run.dir.Path() + "a.kmz"), 0u);
  const std::string kml = vntest::ReadFileBytes(run.dir.Path() + "b.kml");
  EXPECT_NE(kml.find("k1"), std::string::npos) << "named by キーワード";
  // The kept options describe the latest export: the name comes from b.kml without its extension,
  // and the kmz flag is back to 0 after the first run's KMZ.
  EXPECT_EQ(run.f.doc.KmlOptions().documentName, "b");
  EXPECT_EQ(run.f.doc.KmlOptions().kmz, 0);
}

}  // namespace
