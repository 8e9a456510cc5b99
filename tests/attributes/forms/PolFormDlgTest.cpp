// The polygon form: its fill and border choices, what counts as a change and the read-only lock.
#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "attributes/forms/PolFormDlg.h"
#include "controls/ColorButton.h"

using formtest::RunModal;
using vntest::Sj;

namespace {

// One polygon and its attribute record under the same index 1. i's initializer uses the layer, so
// g has to come first.
struct PolygonFixture {
  std::unique_ptr<Gen> g = formtest::NewLayer(GEOM_POLYGON);
  int i = formtest::AddFeature(*g);
  GENPOL& polygon() { return g->Polygons()[i]; }
  GENATR& attr() { return *g->Attributes()[static_cast<std::size_t>(i)]; }
};

}  // namespace

TEST(PolFormDlgTest, SelectsThePatternAndLineByIndexAndAnUntouchedOkChangesNothing) {
  PolygonFixture f;
  // 16 and 8 are the last entries of lists with 17 and 9 items, so the test also shows that the
  // stored value is the list index itself, without an offset.
  f.polygon().fillPattern = 16;
  f.polygon().borderLine = 8;
  f.polygon().fillColor = RGB(10, 20, 30);
  // The multi-line field holds bare line feeds. The stored pair of carriage return and line feed
  // has to survive the way through the field, or an untouched OK would count as a change.
  f.attr().texts[4] = "a\r\nb";
  CPolFormDlg form(*f.g, f.polygon(), f.attr());
  RunModal<CPolFormDlg>(form, [](CPolFormDlg& d) {
    EXPECT_EQ(d.GetCurSel(CPolFormDlg::IDC_FILL_PATTERN), 16);
    EXPECT_EQ(d.GetCount(CPolFormDlg::IDC_FILL_PATTERN), 17);
    EXPECT_EQ(d.GetCurSel(CPolFormDlg::IDC_BORDER_LINE), 8);
    EXPECT_EQ(d.GetCount(CPolFormDlg::IDC_BORDER_LINE), 9);
    d.PressOK();
  });
  EXPECT_FALSE(form.IsModified());
}

TEST(PolFormDlgTest, StoresTheFiveValuesAndTheTexts) {
  PolygonFixture f;
  CPolFormDlg form(*f.g, f.polygon(), f.attr());
  RunModal<CPolFormDlg>(form, [](CPolFormDlg& d) {
    d.SetDlgItemText(CPolFormDlg::IDC_USERID, "44");
    d.SetCurSel(CPolFormDlg::IDC_FILL_PATTERN, 3);
    d.SetCurSel(CPolFormDlg::IDC_BORDER_LINE, 2);
    d.Item<ColorButton>(CPolFormDlg::IDC_FILL_COLOR)->SetColor(RGB(1, 1, 1));
    d.Item<ColorButton>(CPolFormDlg::IDC_BORDER_COLOR)->SetColor(RGB(2, 2, 2));
    // Field 1125 belongs to text 3, one after the field 1124 that is stored in text 2.
    d.SetDlgItemText(1125, Sj("鍵"));
    d.PressOK();
  });
  ASSERT_TRUE(form.IsModified());
  form.StoreAttributes();
  const GENPOL& p = f.polygon();
  EXPECT_EQ(p.userId, 44);
  EXPECT_EQ(p.fillPattern, 3);
  EXPECT_EQ(p.borderLine, 2);
  EXPECT_EQ(p.fillColor, RGB(1, 1, 1));
  EXPECT_EQ(p.borderColor, RGB(2, 2, 2));
  EXPECT_EQ(f.attr().texts[3], Sj("鍵"));
}

TEST(PolFormDlgTest, EmptyUserIdIsRefusedAndLockedPolygonsOnlyShow) {
  {
    PolygonFixture f;
    vntest::ScopedMessageBoxes boxes;
    CPolFormDlg form(*f.g, f.polygon(), f.attr());
    RunModal<CPolFormDlg>(form, [](CPolFormDlg& d) {
      d.SetDlgItemText(CPolFormDlg::IDC_USERID, "");
      d.PressOK();
      // The refusal leaves the form open for another try, so the check has to be made here, while
      // the form is still running.
      EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(boxes.OnlyText(), Sj("User ID を入力して下さい。"));
  }
  PolygonFixture f;
  f.polygon().status = ST_LOCKED;
  CPolFormDlg form(*f.g, f.polygon(), f.attr());
  // OK is the only action taken, yet the run is cancelled: a locked polygon's form cannot be
  // confirmed.
  EXPECT_EQ(RunModal<CPolFormDlg>(form, [](CPolFormDlg& d) { d.PressOK(); }), vn::IDCANCEL);
}
