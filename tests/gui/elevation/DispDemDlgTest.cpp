// The elevation tint dialogs over a document: class rows, gradients, previews and Cancel, the interval
// values, the tile range check, and settings files of more classes than the rows.
#include <gtest/gtest.h>

#include <QSlider>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "gui/elevation/DispDemDlg.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "util/ColorSpace.h"

namespace {

using TintRows = CDemTintRowsDlg;

// Rows count from 1 while the colours in a tint record count from 0, so row n shows colors[n - 1].
COLORREF TintRowColor(vn::CDialog& d, int row) { return d.Item<ColorButton>(TintRows::IDC_ROW_COLOR + row)->GetColor(); }

// A document whose 50 m mesh set (kind 40) holds one grid of heights 0 to 99.
struct TintDemDoc {
  // The order matters: the data managers are created before a set is asked for, the grid is added
  // and the load finished before makeDemRank derives class values from its heights, and only then
  // is the ranked record given to the document.
  TintDemDoc() {
    doc.CreateDataManagers(nullptr, nullptr);
    DemGrid g;
    g.kind = 3;
    g.path = "/dem/m.xml";
    g.name = "m";
    g.extent = MapRect{139.0, 35.0, 139.1, 35.1};
    g.columns = 10;
    g.rows = 10;
    // One height per cell: 10 columns by 10 rows need 100 values.
    for (int i = 0; i < 100; ++i) g.heights.push_back(static_cast<std::int16_t>(i));
    GsiDem* dem = doc.GetDemHandler(LK_DEM_GML50);
    // EXPECT and not ASSERT, since a fatal GoogleTest assertion cannot be used in a constructor.
    EXPECT_NE(dem->AddGrid(std::move(g)), nullptr);
    dem->FinishLoad(true);
    DemTintStyle ranked = dem->GetTint();
    dem->makeDemRank(ranked);
    doc.SetElevationTintSettings(ranked, LK_DEM_GML50, nullptr);
  }
  // Five classes of distinct colours, 100 down to 0 in steps of 20.
  void SetFiveClasses() {
    // Works on a copy of the current record, so the fields not set here keep their values.
    DemTintStyle t = *doc.GetElevationTintSettings(LK_DEM_GML50);
    t.count = 5;
    for (int i = 0; i < 5; ++i) t.colors[i] = RGB(10 * i, 200 - 10 * i, 50 + i);
    for (int i = 0; i <= 5; ++i) t.boundaries[i] = 100 - 20 * i;
    doc.SetElevationTintSettings(t, LK_DEM_GML50, nullptr);
  }
  // Asks the document each time, so it sees what the dialog has applied so far. Tests that compare
  // with an earlier state keep a copy of the record, not this reference.
  const DemTintStyle& Tint() const { return *doc.GetElevationTintSettings(LK_DEM_GML50); }
  CPuxDoc doc;
};

// Runs the dialog with drive called from inside DoModal. The drive function has to end the dialog
// itself, by OK, Cancel or a closing button; the result is what DoModal returned.
int RunTintDialog(vn::CDialog& dlg, const std::function<void(vn::CDialog&)>& drive) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { drive(d); });
  return dlg.DoModal();
}

}  // namespace

// Going from five classes to eight adds rows 6 to 8, which have no colour of their own. The
// expected values come from a separate record ranked by the document for eight classes over the
// same heights.
TEST(DispDemDlg, RaisingTheCountCarriesTheLastColourAndTakesValuesFromTheData) {
  TintDemDoc f;
  f.SetFiveClasses();
  const DemTintStyle before = f.Tint();
  DemTintStyle ranked(DEM_UNIT_METRES, DEM_TINT_GENERAL);
  ranked.count = 8;
  f.doc.MakeDemRank(LK_DEM_GML50, ranked);
  CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    // The list starts at one class, so index 7 means 8 classes.
    d.SetCurSel(CDispDemDlg::IDC_COUNT, 7);
    EXPECT_EQ(dlg.ClassCount(), 8);
    // RGB(40, 160, 54) is the fifth class's colour from SetFiveClasses with i = 4.
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(TintRowColor(d, row), RGB(40, 160, 54)) << row;
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(d.GetDlgItemText(TintRows::IDC_VALUE + k), ranked.FormatClassValue(k)) << k;
    EXPECT_FALSE(d.GetDlgItem(TintRows::IDC_ROW_COLOR + 9)->isVisibleTo(&d));
    // Nothing is painted until preview.
    EXPECT_EQ(f.Tint(), before);
    // Index 2 means 3 classes. Lowering the count must leave the colours of the remaining rows
    // alone.
    d.SetCurSel(CDispDemDlg::IDC_COUNT, 2);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(TintRowColor(d, row), before.colors[row - 1]) << row;
    d.PressCancel();
  });
  EXPECT_EQ(f.Tint(), before);
}

// Only row 4 is ticked by the test, yet the ramps run from row 1 to 4 and from 4 to 10: the first
// and last rows are already ticked when the dialog opens. With a single ticked row there is no
// pair to blend, so the button shows a message and changes nothing.
TEST(DispDemDlg, GradientRampsBetweenCheckedRowsAndNeedsTwo) {
  TintDemDoc f;
  CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    ASSERT_EQ(dlg.ClassCount(), 10);
    const COLORREF c1 = RGB(255, 0, 0), c4 = RGB(0, 255, 0), c10 = RGB(0, 0, 255);
    dlg.RowButton(1)->SetColor(c1);
    dlg.RowButton(4)->SetColor(c4);
    dlg.RowButton(10)->SetColor(c10);
    d.CheckDlgButton(TintRows::IDC_ROW_CHECK + 4, true);
    d.ClickButton(TintRows::IDC_GRADIENT);
    // Both ramps include row 4: rows 1 to 4 take 4 colours and rows 4 to 10 take 7. Row 4 is
    // therefore checked against the end of one and the start of the other.
    COLORREF first[4], second[7];
    MakeColorRamp(c1, c4, 4, first);
    MakeColorRamp(c4, c10, 7, second);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(TintRowColor(d, row), first[row - 1]) << row;
    for (int row = 4; row <= 10; ++row) EXPECT_EQ(TintRowColor(d, row), second[row - 4]) << row;

    vntest::ScopedMessageBoxes boxes;
    // Leaves row 4 as the only ticked row.
    for (int row = 1; row <= 10; ++row) d.CheckDlgButton(TintRows::IDC_ROW_CHECK + row, row == 4);
    // A colour no ramp would give, so a change to row 5 would be noticed.
    dlg.RowButton(5)->SetColor(RGB(1, 2, 3));
    d.ClickButton(TintRows::IDC_GRADIENT);
    // Ten bytes are five whole characters here, as each of them takes two bytes in Shift-JIS.
    EXPECT_EQ(boxes.OnlyText().substr(0, 10), std::string("グラデーションの開始色と終了色が指定されていません。"_sj).substr(0, 10));
    EXPECT_EQ(TintRowColor(d, 5), RGB(1, 2, 3));
    d.PressCancel();
  });
}

// The slider holds transparency, so the opacity is 255 minus its value: 200 gives 55. During a
// drag the buttons follow each step, while the document's record waits for the release.
TEST(DispDemDlg, TransparencyShowsAtOnceAndAppliesOnceAtTheEndOfADrag) {
  TintDemDoc f;
  CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    auto* slider = d.Item<QSlider>(TintRows::IDC_ALPHA);
    // Holding the slider down makes the next two changes part of one drag.
    slider->setSliderDown(true);
    slider->setValue(100);
    slider->setValue(200);
    EXPECT_EQ(dlg.RowButton(1)->GetAlpha(), 55);
    EXPECT_EQ(d.Item<ColorButton>(TintRows::IDC_WATER)->GetAlpha(), 55);
    EXPECT_EQ(f.Tint().alpha, 255);
    EXPECT_EQ(dlg.ApplyCount(), 0);
    // The release applies once, with the last value only, although the slider moved twice.
    slider->setSliderDown(false);
    EXPECT_EQ(dlg.ApplyCount(), 1);
    EXPECT_EQ(f.Tint().alpha, 55);
    // The right end keeps some opacity.
    slider->setValue(235);
    EXPECT_EQ(f.Tint().alpha, 20);
    d.PressOK();
  });
  EXPECT_EQ(f.Tint().alpha, 20);
}

// Previews write to the document while the dialog is open, so Cancel has to put back the record
// found at opening, not the one before the last preview. The case without a preview checks that
// Cancel alone changes nothing.
TEST(DispDemDlg, CancelRestoresTheOpeningRecordAfterPreviews) {
  struct Case {
    const char* name;
    int previews;
  } cases[] = {{"two previews", 2}, {"one preview", 1}, {"no preview", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TintDemDoc f;
    f.SetFiveClasses();
    const DemTintStyle before = f.Tint();
    CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
    const int result = RunTintDialog(dlg, [&](vn::CDialog& d) {
      for (int i = 0; i < c.previews; ++i) {
        // Multiply is on for the first preview and off for the second, so more than the colour has
        // to be restored.
        d.CheckDlgButton(TintRows::IDC_MULTI, i == 0);
        dlg.RowButton(1)->SetColor(RGB(i, 1, 1));
        d.ClickButton(TintRows::IDC_PREVIEW);
        EXPECT_EQ(f.Tint().colors[0], RGB(i, 1, 1));
      }
      // Counted before Cancel, so only the previews are in it.
      EXPECT_EQ(dlg.ApplyCount(), c.previews);
      d.PressCancel();
    });
    EXPECT_EQ(result, vn::IDCANCEL);
    EXPECT_EQ(f.Tint(), before);
  }
}

// The values open as 100, 80, 60, 40, 20 and 0. Changing value 3 from 40 to 80 puts it above value
// 2, so OK must show the message, apply nothing and stay open. The dialog then still has to be
// cancelled to end the modal run.
TEST(DispDemDlg, ValuesThatDoNotFallAreRefusedAndKeepTheDialogOpen) {
  TintDemDoc f;
  f.SetFiveClasses();
  CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
  vntest::ScopedMessageBoxes boxes;
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    d.SetDlgItemText(TintRows::IDC_VALUE + 3, "80");  // not below value 2 (60)
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(boxes.OnlyText(), "分類区分の値の大小が不正です。"_sj);
    EXPECT_EQ(dlg.ApplyCount(), 0);
    d.PressCancel();
  });
}

// The water colour, multiply and frame controls are hidden for this kind, but the record still
// carries those fields. Pressing OK must hand them back unchanged and not overwrite them from
// controls the user cannot see.
TEST(DispDemDlg, SalHidesWaterMultiplyAndFrameAndKeepsThem) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  DemTintStyle start = *doc.GetElevationTintSettings(LK_SAL);
  start.multiply = 1;
  start.frame = 1;
  start.waterColor = RGB(1, 2, 3);
  // Falling values are needed, because OK refuses a list that does not fall.
  for (int i = 0; i <= start.count; ++i) start.boundaries[i] = 1000 - 100 * i;
  doc.SetElevationTintSettings(start, LK_SAL, nullptr);
  ASSERT_EQ(doc.GetElevationTintSettings(LK_SAL)->waterColor, RGB(1, 2, 3));
  CDispDemDlg dlg(&doc, LK_SAL);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    for (int id : {static_cast<int>(TintRows::IDC_WATER), static_cast<int>(TintRows::IDC_MULTI), static_cast<int>(TintRows::IDC_QUAD)}) {
      EXPECT_FALSE(d.GetDlgItem(id)->isVisibleTo(&d)) << id;
    }
    EXPECT_TRUE(d.GetDlgItem(TintRows::IDC_SHADE_LIGHT)->isVisibleTo(&d));
    // A visible setting is changed as well, which proves that OK wrote the record and the other
    // fields were really carried through.
    d.Item<QSlider>(TintRows::IDC_SHADE_FACTOR)->setValue(9);
    d.PressOK();
  });
  const DemTintStyle& after = *doc.GetElevationTintSettings(LK_SAL);
  EXPECT_EQ(after.shadeFactor, 9);
  EXPECT_EQ(after.waterColor, RGB(1, 2, 3));
  EXPECT_EQ(after.multiply, 1);
  EXPECT_EQ(after.frame, 1);
}

// The file has 24 classes and the dialog 20 rows. The first 20 classes are kept, so the last
// colour is RGB(19, 19, 19) and the lowest value is boundary 20, 2400 - 100 * 20 = 400. The cut
// record is also what OK stores.
TEST(DispDemDlg, ATintFileOfMoreClassesThanRowsIsCutAndSaysSo) {
  TintDemDoc f;
  vntest::TempDir dir;
  DemTintStyle wide(DEM_UNIT_METRES, DEM_TINT_GENERAL);
  wide.count = 24;
  for (int i = 0; i < 24; ++i) wide.colors[i] = RGB(i, i, i);
  for (int i = 0; i <= 24; ++i) wide.boundaries[i] = 2400 - 100 * i;
  const std::string path = dir.Path() + "wide.txt";
  ASSERT_TRUE(SaveDemTintFile(wide, path.c_str()));
  vntest::ScopedFileDialogs files;
  // The answer is set up before the load button is clicked, as the file dialog asks for it then.
  files.Answer({path});
  vntest::ScopedMessageBoxes boxes;
  CDispDemDlg dlg(&f.doc, LK_DEM_GML50);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    d.ClickButton(TintRows::IDC_LOAD);
    EXPECT_EQ(boxes.OnlyText(), DemTintCutMessage());
    EXPECT_EQ(dlg.ClassCount(), 20);
    EXPECT_EQ(d.GetDlgItemText(TintRows::IDC_VALUE + 20), "400");
    EXPECT_EQ(TintRowColor(d, 20), RGB(19, 19, 19));
    d.PressOK();
  });
  EXPECT_EQ(f.Tint().count, 20);
  EXPECT_EQ(f.Tint().boundaries[20], 400);
}

// Each value is the top elevation less a number of intervals: 123.4, 121.4, 119.4 and 117.4. The
// record holds tenths, so these become a top of 1234, an interval of 20 and a lowest boundary of
// 1234 - 3 * 20 = 1174.
TEST(DispDemDlg4, TopElevationIntervalAndCountGiveTheValues) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  CDispDemDlg4 dlg(&doc, LK_DEM_LASER);
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    // Text put into a value field by hand must be replaced by the computed value, here 121.4.
    d.SetDlgItemText(TintRows::IDC_VALUE + 1, "typed");
    d.SetDlgItemText(TintRows::IDC_TOP_ELEV, "123.4");
    d.SetCurSel(CDispDemDlg4::IDC_INTERVAL, 3);  // "2.0"
    d.SetCurSel(CDispDemDlg4::IDC_COUNT, 2);     // 3 classes
    const char* expected[] = {"123.4", "121.4", "119.4", "117.4"};
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(d.GetDlgItemText(TintRows::IDC_VALUE + k), expected[k]) << k;
    d.PressOK();
  });
  // OK also leaves the set in type 1, beside the interval record checked next.
  EXPECT_EQ(doc.GetDem50cmType(LK_DEM_LASER), 1);
  const DemIntervalTintStyle& after = *doc.GetDem50cmSettings(LK_DEM_LASER);
  EXPECT_EQ(after.top, 1234);
  EXPECT_EQ(after.interval, 20);
  EXPECT_EQ(after.count, 3);
  EXPECT_EQ(after.boundaries[3], 1174);
}

// A range set by hand uses just the top and bottom value fields; those between stay hidden. With
// ten classes the bottom one is field 10. Empty fields are refused with the same message as a
// wrong order.
TEST(DispDemTileDlg, HandSetRangeNeedsBothValuesInOrder) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const int kind = LK_DEMTILE_FIRST;
  CDispDemTileDlg dlg(&doc, kind);
  vntest::ScopedMessageBoxes boxes;
  RunTintDialog(dlg, [&](vn::CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(TintRows::IDC_VALUE)->isVisibleTo(&d));
    d.ClickButton(TintRows::IDC_MINMAX);
    EXPECT_TRUE(d.GetDlgItem(TintRows::IDC_VALUE)->isVisibleTo(&d));
    EXPECT_TRUE(d.GetDlgItem(TintRows::IDC_VALUE + 10)->isVisibleTo(&d));
    EXPECT_FALSE(d.GetDlgItem(TintRows::IDC_VALUE + 5)->isVisibleTo(&d));
    EXPECT_EQ(d.GetDlgItemText(TintRows::IDC_VALUE), "");
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(boxes.OnlyText(), "最大値と最小値の大小が不正です。"_sj);
    d.SetDlgItemText(TintRows::IDC_VALUE, "500.5");
    d.SetDlgItemText(TintRows::IDC_VALUE + 10, "10");
    // The bottom value follows a new count.
    d.SetCurSel(CDispDemTileDlg::IDC_COUNT, 5);
    EXPECT_EQ(d.GetDlgItemText(TintRows::IDC_VALUE + 6), "10");
    d.PressOK();
    EXPECT_TRUE(d.IsEnded());
  });
  const DemTintStyle& after = *doc.GetElevationTintSettings(kind);
  EXPECT_EQ(after.minMaxOn, 1);
  // The range is stored in hundredths: 500.5 becomes 50050 and 10 becomes 1000.
  EXPECT_EQ(after.maxElev, 50050);
  EXPECT_EQ(after.minElev, 1000);
  EXPECT_EQ(after.tileClassCount, 6);
}

// Each button ends the dialog by itself, with no OK needed, and DoModal returns the ID of the
// display chosen. A new dialog is made for each button because a run ends with the first click.
TEST(DispDemSelDlg, EndsWithTheChosenDisplay) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  for (int id : {CDispDemSelDlg::IDC_SHADED, CDispDemSelDlg::IDC_INTERVAL}) {
    CDispDemSelDlg dlg(&doc, LK_DEM_LASER);
    EXPECT_EQ(RunTintDialog(dlg, [&](vn::CDialog& d) { d.ClickButton(id); }),
              id == CDispDemSelDlg::IDC_SHADED ? CDispDemSelDlg::ID_SHADED : CDispDemSelDlg::ID_INTERVAL);
  }
}
