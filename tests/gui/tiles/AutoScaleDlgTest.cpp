// The zoom-to-scale table dialogs: rows used per layer, limits, the order check, blank rows and the
// standard tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "gui/tiles/AutoScaleDlg.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"

namespace {

using Dlg = CAutoScaleDlg;

// Every entry of zoom 6 to 19 at its limit.
ZoomScaleTable Falling() {
  // Zero-filled first, so zooms outside 5 to 20 stay 0.
  ZoomScaleTable t{};
  const int limits[] = {20000000, 10000000, 5000000, 2500000, 1200000, 640000, 320000,
                        160000,   80000,    40000,   20000,   10000,   5000,   2500};
  // The list starts at zoom 6, hence the shift: zoom 15 takes limits[9], which is 40000.
  for (int z = 6; z <= 19; ++z) t[static_cast<std::size_t>(z)] = limits[z - 6];
  // Entries 5 and 20 lie outside the list of limits. They hold values of their own so that
  // comparing whole tables shows whether a dialog disturbed them.
  t[5] = 40000000;
  t[20] = 1000;
  return t;
}

// Runs the dialog of the manager with an action and OK; the result and the only message (empty for none).
struct ScaleRun {
  int result = 0;
  std::string message;
};
// Sets the hook and message recorder up before the dialog opens, performs the edits and presses
// OK. When OK is refused the dialog is still open as the hook returns, and the run ends with
// IDCANCEL, so the result tells the two outcomes apart.
template <class D>
ScaleRun RunScale(RasManager& m, const std::function<void(vn::CDialog&)>& act) {
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    act(d);
    d.PressOK();
  });
  D dlg(m);
  ScaleRun r;
  r.result = dlg.DoModal();
  // The text is asked for only if a box was shown; a run without one leaves the message empty.
  if (!boxes.Boxes().empty()) r.message = boxes.OnlyText();
  return r;
}

// The right-hand boxes have consecutive ids by zoom level, so the zoom is the offset itself.
void Type(vn::CDialog& d, int zoom, const char* text) { d.SetDlgItemText(Dlg::IDC_RIGHT_FIRST + zoom, text); }

}  // namespace

// A row may equal the next finer row but not fall below it, and must keep within its own limit.
// Only the finest used row may be empty. A refused table must leave the saved one untouched.
TEST(ScaleTableDialogs, OrderCheckAcceptsEqualNeighboursAndEmptyTopRow) {
  struct Case {
    const char* name;
    std::function<void(vn::CDialog&)> act;
    const char* message;  // nullptr: stored
  };
  // Measured against Falling(): 640,000 in row 10 equals row 11 and passes. An empty row 9 reads
  // as 0, below the 1200000 of row 10, and fails. Row 18 has no finer row to compare with, so
  // empty is fine there, and 10001 in row 17 is one above its limit.
  const Case cases[] = {
      {"equal neighbours", [](vn::CDialog& d) { Type(d, 10, "640,000"); }, nullptr},
      {"larger below", [](vn::CDialog& d) { Type(d, 11, "500000"); Type(d, 10, "400000"); },
       "縮尺の値の大小が不正です。10: 400000 < 500000"},
      {"empty box below a positive one", [](vn::CDialog& d) { Type(d, 9, ""); },
       "縮尺の値の大小が不正です。9: 0 < 1200000"},
      {"empty highest used row", [](vn::CDialog& d) { Type(d, 18, ""); }, nullptr},
      {"above the limit", [](vn::CDialog& d) { Type(d, 17, "10001"); },
       "ズームレベル 17 は、10,000 以下で指定して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GsimapLayer layer(1);
    layer.GetManager()->SetScaleTable(Falling());
    const ScaleRun r = RunScale<CAutoGsiScaleDlg>(*layer.GetManager(), c.act);
    if (c.message) {
      EXPECT_EQ(r.result, vn::IDCANCEL);
      EXPECT_EQ(r.message, vn::Utf8ToSjis(c.message));
      EXPECT_EQ(layer.GetManager()->GetSavedScaleTable(), Falling()) << "nothing stored";
    } else {
      EXPECT_EQ(r.result, vn::IDOK);
      EXPECT_EQ(r.message, "");
    }
  }
}

// This layer ends at zoom 15. Rows 16 to 18 are blank and disabled, yet the hint of row 18 is
// still shown. Row 15 becomes the finest row, so its left box shows 0, and 45,000 is above its
// limit of 40,000.
TEST(ScaleTableDialogs, ReliefMapRowsAndLimit) {
  GsimapLayer layer(3);
  layer.GetManager()->SetScaleTable(Falling());
  const ScaleRun r = RunScale<CAutoGsiScaleDlg>(*layer.GetManager(), [](vn::CDialog& d) {
    for (int z = 16; z <= 18; ++z) {
      EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_RIGHT_FIRST + z), "") << z;
      EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + z), "") << z;
      EXPECT_FALSE(d.IsDlgItemEnabled(Dlg::IDC_RIGHT_FIRST + z)) << z;
    }
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + 15), "0");
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_HINT_FIRST + 18), "(     5,000以下で指定)"_sj);
    Type(d, 15, "45,000");
  });
  EXPECT_EQ(r.message, "ズームレベル 15 は、40,000 以下で指定して下さい。"_sj);
}

// The layer uses zooms 8 to 16. Rows 6 and 7 can still be typed in, but OK must neither check nor
// store them.
TEST(ScaleTableDialogs, UserGsiLayerStoresItsRangeOnly) {
  GsimapLayer layer(20);
  layer.GetManager()->SetZoomRange(8, 16);
  layer.GetManager()->SetScaleTable(Falling());
  const ScaleRun r = RunScale<CAutoGsiScaleDlg>(*layer.GetManager(), [](vn::CDialog& d) {
    for (int z : {17, 18}) {
      EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_RIGHT_FIRST + z), "") << z;
      EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + z), "") << z;
    }
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + 16), "0");
    EXPECT_TRUE(d.IsDlgItemEnabled(Dlg::IDC_RIGHT_FIRST + 6));
    // Had the 1 been read, it would fail the order check against the millions in the rows below,
    // so OK passing already shows that it was skipped.
    Type(d, 6, "1");  // not read
    Type(d, 7, "1");
    // Passes both checks: 9,000 is within the 20,000 limit of row 16 and below the 40,000 of row
    // 15.
    Type(d, 16, "9,000");
  });
  ASSERT_EQ(r.result, vn::IDOK);
  ZoomScaleTable want = Falling();
  want[16] = 9000;
  EXPECT_EQ(layer.GetManager()->GetSavedScaleTable(), want);
  // The table in use is compared as well as the saved one, since OK has to change both.
  EXPECT_EQ(layer.GetManager()->GetScaleTable(), want);
}

// Row 12 is the finest row here and its left box shows a fixed 25000 instead of a value taken from
// row 13. Typing into row 13 must have no effect, while 300,000 in row 12 is within its limit of
// 320,000 and is stored.
TEST(ScaleTableDialogs, Lumo50ReadsRowsSixToTwelve) {
  OsmLayer layer(0, OSM_SOURCE_LUMO50);
  layer.GetManager()->SetScaleTable(Falling());
  const ScaleRun r = RunScale<CAutoOsmScaleDlg>(*layer.GetManager(), [](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + 12), "25000");
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_RIGHT_FIRST + 13), "");
    EXPECT_FALSE(d.IsDlgItemEnabled(Dlg::IDC_RIGHT_FIRST + 13));
    EXPECT_EQ(d.windowTitle().toStdString(), "1/50万地図画像");
    Type(d, 13, "1");  // not read
    Type(d, 12, "300,000");
  });
  ASSERT_EQ(r.result, vn::IDOK);
  ZoomScaleTable want = Falling();
  want[12] = 300000;
  EXPECT_EQ(layer.GetManager()->GetSavedScaleTable(), want);
}

// Zoom 19 may go up to 7,500 for a local folder but only up to 2,500 for a URL source. The cases
// sit right at the local limit and one above it.
TEST(ScaleTableDialogs, LocalFoldersHaveTheirOwnLimits) {
  struct Case {
    int source;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {OSM_SOURCE_LOCAL, "7,500", nullptr},
      {OSM_SOURCE_LOCAL, "7,501", "ズームレベル 19 は、7,500 以下で指定して下さい。"},
      {OSM_SOURCE_URL, "7,500", "ズームレベル 19 は、2,500 以下で指定して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OsmLayer layer(0, c.source);
    layer.GetManager()->SetZoomRange(6, 19);
    ZoomScaleTable t = Falling();
    // Falling() has 5000 at zoom 18, so 7,500 at zoom 19 would fail the order check. Raising row
    // 18 leaves the limit as the only thing tested.
    if (c.source == OSM_SOURCE_LOCAL) t[18] = 7500;
    layer.GetManager()->SetScaleTable(t);
    const ScaleRun r = RunScale<CAutoOsmScaleDlg>(*layer.GetManager(), [&](vn::CDialog& d) { Type(d, 19, c.typed); });
    EXPECT_EQ(r.message, c.message ? vn::Utf8ToSjis(c.message) : std::string());
    EXPECT_EQ(r.result, c.message ? vn::IDCANCEL : vn::IDOK);
  }
}

// A value typed in one row appears, with separators, in the left box of the next coarser row: row
// 12 on the right is row 11 on the left. Then 50000 in row 11 is below the 100000 of row 12. The
// message names only the row and its value, without the neighbour that the GSI dialog adds.
TEST(ScaleTableDialogs, OsmOrderMessageAndMirroring) {
  OsmLayer layer(0, OSM_SOURCE_OSM);
  layer.GetManager()->SetScaleTable(Falling());
  const ScaleRun r = RunScale<CAutoOsmScaleDlg>(*layer.GetManager(), [](vn::CDialog& d) {
    Type(d, 12, "100000");
    EXPECT_EQ(d.GetDlgItemText(Dlg::IDC_LEFT_FIRST + 11), "100,000");
    Type(d, 11, "50000");
  });
  EXPECT_EQ(r.message, "縮尺の値の大小が不正です。11: 50000"_sj);
}

// The speed button only fills in the dialog; the table is stored by the OK that RunScale presses.
// Starting from Falling() makes the change to standard table 0 visible.
TEST(ScaleTableDialogs, SpeedPriorityThenOkStoresStandardTableZero) {
  for (int gsi : {0, 1}) {
    GsimapLayer g(0);
    OsmLayer o(0, OSM_SOURCE_OSM);
    // Both layers are built on each pass, but only the chosen manager is given a table and a
    // dialog.
    RasManager& m = gsi ? *g.GetManager() : *o.GetManager();
    m.SetScaleTable(Falling());
    const auto act = [](vn::CDialog& d) { d.ClickButton(Dlg::IDC_SPEED); };
    const ScaleRun r = gsi ? RunScale<CAutoGsiScaleDlg>(m, act) : RunScale<CAutoOsmScaleDlg>(m, act);
    EXPECT_EQ(r.result, vn::IDOK) << r.message;
    EXPECT_EQ(m.GetSavedScaleTable(), StandardScaleTable(0));
    EXPECT_EQ(m.GetScaleTableKind(), 0);
  }
}
