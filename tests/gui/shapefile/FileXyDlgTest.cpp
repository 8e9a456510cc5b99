// The coordinate-system prompts of CSV, DM and DXF files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"

namespace {

// The answers one zone prompt edits, and the prompt made over them.
struct FileXyAnswers {
  // Zero is the untouched state: point kind, world datum, no zone chosen, box clear. The tests
  // rely on the codes kind 1 line and 2 area, datum 1 Tokyo, unit 1 centimetre and 2 millimetre.
  int kind = 0, unit = 0, datum = 0, zone = 0, fromName = 0, same = 0;
};

struct FileXyPrompt {
  const char* what;
  // The prompt made here keeps pointers into the given answers, so the answers must outlive it.
  std::function<std::unique_ptr<vn::CDialog>(FileXyAnswers&)> make;
};

// The three prompts take different arguments but share the zone controls of CFileXyZoneDlg, so one
// hook can drive each of them.
const FileXyPrompt kFileXyPrompts[] = {
    {"plane CSV",
     [](FileXyAnswers& a) {
       return std::make_unique<CFileXyCsvDlg>("p.csv", &a.kind, &a.datum, &a.zone, &a.fromName, &a.same, false);
     }},
    {"DM", [](FileXyAnswers& a) { return std::make_unique<CFileXyDmDlg>(&a.datum, &a.zone, &a.fromName); }},
    {"DXF",
     [](FileXyAnswers& a) { return std::make_unique<CFileXyDxfDlg>(&a.unit, &a.datum, &a.zone, &a.fromName); }},
};

}  // namespace

// Presses OK twice on each prompt. The first press has neither zone nor file name box and must be
// refused with a message; the second, with the box checked, must pass while the zone stays 0.
TEST(FileXyDlg, OkNeedsAZoneOrTheFileNameBox) {
  for (const FileXyPrompt& p : kFileXyPrompts) {
    SCOPED_TRACE(p.what);
    FileXyAnswers a;
    vntest::ScopedMessageBoxes boxes;
    auto dlg = p.make(a);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CFileXyZoneDlg::IDC_ZONE_TEXT), vntest::Sj("系番号："));
      EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyZoneDlg::IDC_WORLD));
      // World is cleared as Tokyo is set, so that just one datum is checked when OK reads them.
      d.CheckDlgButton(CFileXyZoneDlg::IDC_WORLD, false);
      d.CheckDlgButton(CFileXyZoneDlg::IDC_TOKYO, true);
      d.ClickButton(vn::IDOK);
      EXPECT_FALSE(d.IsEnded()) << "no zone, no box: the prompt stays";
      // Tokyo is already checked on screen, so a 0 here shows that the zone check comes before any
      // answer is written.
      EXPECT_EQ(a.datum, 0) << "nothing written yet";
      d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, true);
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg->DoModal(), vn::IDOK);
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("系番号を設定して下さい。"));
    EXPECT_EQ(a.fromName, 1);
    EXPECT_EQ(a.zone, 0);
    EXPECT_EQ(a.datum, 1);
  }
}

// The zone button writes through the pointer as soon as the zone dialog is accepted, while the
// datum waits for OK. After Cancel the zone is therefore 12 and the datum still 0, even though
// Tokyo was checked.
TEST(FileXyDlg, AZoneChosenWithTheButtonStaysAfterCancel) {
  for (const FileXyPrompt& p : kFileXyPrompts) {
    SCOPED_TRACE(p.what);
    FileXyAnswers a;
    auto dlg = p.make(a);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Reached from inside the click on the zone button below, when the zone dialog opens on top
      // of the prompt.
      if (d.TemplateId() == CZahyokeiDlg::IDD) {
        d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + 11, true);
        d.ClickButton(vn::IDOK);
        return;
      }
      d.CheckDlgButton(CFileXyZoneDlg::IDC_TOKYO, true);
      d.ClickButton(CFileXyZoneDlg::IDC_SET_ZONE);
      EXPECT_EQ(d.GetDlgItemText(CFileXyZoneDlg::IDC_ZONE_TEXT), vntest::Sj("系番号： 12"));
      d.ClickButton(vn::IDCANCEL);
    });
    EXPECT_EQ(dlg->DoModal(), vn::IDCANCEL);
    EXPECT_EQ(a.zone, 12);
    EXPECT_EQ(a.datum, 0) << "the other answers are written only on OK";
    // The next prompt starts at the zone, and OK needs nothing more.
    auto next = p.make(a);
    // This hook takes over from the one above, which is still in scope and would cancel the
    // prompt.
    vntest::ScopedModalHook again([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CFileXyZoneDlg::IDC_ZONE_TEXT), vntest::Sj("系番号： 12"));
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(next->DoModal(), vn::IDOK);
  }
}

// Covers what the shared zone tests leave out: the geometry kind, the box for the following files,
// the CSV prompt without a zone, and the DXF unit.
TEST(FileXyDlg, KindUnitAndTheBoxForTheFollowingFiles) {
  // Plane CSV: kind and the box; the last file has no box.
  for (bool last : {false, true}) {
    FileXyAnswers a;
    // A zone set in advance lets OK pass, so the test can look at the kind and the box alone.
    a.zone = 9;
    CFileXyCsvDlg dlg("p.csv", &a.kind, &a.datum, &a.zone, &a.fromName, &a.same, last);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "p.csv");
      EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyCsvDlg::IDC_POINT));
      EXPECT_EQ(d.GetDlgItemText(CFileXyZoneDlg::IDC_ZONE_TEXT), vntest::Sj("系番号： 9"));
      EXPECT_EQ(d.GetDlgItem(CFileXyCsvDlg::IDC_SAME)->isVisibleTo(&d), !last);
      d.CheckDlgButton(CFileXyCsvDlg::IDC_POINT, false);
      d.CheckDlgButton(CFileXyCsvDlg::IDC_AREA, true);
      // Checked in both runs, also where the box is hidden, and the answer is 1 both times.
      d.CheckDlgButton(CFileXyCsvDlg::IDC_SAME, true);
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.same, 1);
  }
  // Latitude/longitude CSV: no zone needed; answers only on OK.
  for (bool ok : {false, true}) {
    // Both runs make the same edits and differ only in the closing button, so any answer other
    // than 0 after Cancel would be an early write.
    FileXyAnswers a;
    CFileBlCsvDlg dlg("b.csv", &a.kind, &a.datum, &a.same, false);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "b.csv");
      d.CheckDlgButton(CFileBlCsvDlg::IDC_POINT, false);
      d.CheckDlgButton(CFileBlCsvDlg::IDC_LINE, true);
      d.CheckDlgButton(CFileBlCsvDlg::IDC_WORLD, false);
      d.CheckDlgButton(CFileBlCsvDlg::IDC_TOKYO, true);
      d.CheckDlgButton(CFileBlCsvDlg::IDC_SAME, true);
      d.ClickButton(ok ? vn::IDOK : vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), ok ? vn::IDOK : vn::IDCANCEL);
    EXPECT_EQ(a.kind, ok ? 1 : 0);
    EXPECT_EQ(a.datum, ok ? 1 : 0);
    EXPECT_EQ(a.same, ok ? 1 : 0);
  }
  // DXF: the unit starts at the previous answer.
  FileXyAnswers a;
  // Unit 1 must open as centimetres; switching to millimetres then has to store 2.
  a.unit = 1;
  a.zone = 3;
  CFileXyDxfDlg dlg(&a.unit, &a.datum, &a.zone, &a.fromName);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "DXFファイル");
    EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyDxfDlg::IDC_CENTIMETRE));
    d.CheckDlgButton(CFileXyDxfDlg::IDC_CENTIMETRE, false);
    d.CheckDlgButton(CFileXyDxfDlg::IDC_MILLIMETRE, true);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(a.unit, 2);
}
