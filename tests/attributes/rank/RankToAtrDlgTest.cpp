// The choice of class styles copied into the features: the boxes each geometry shows and the flags OK builds.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "attributes/rank/RankToAtrDlg.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

TEST(RankToAtrDlgTest, ShowsTheBoxesOfTheGeometryAndBuildsTheFlagsAnew) {
  struct Case {
    int geom;
    const char* styleText;
    bool boundaries;  // the two boundary boxes shown
    int flagsIn;
    int flagsOut;     // every shown box checked at OK
  };
  const Case cases[] = {
      {GEOM_POINT, "記号", false, 15, 3},
      {GEOM_LINE, "線種", false, 12, 3},
      {GEOM_POLYGON, "塗り", true, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geom);
    auto g = gentest::NewDegreeLayer(c.geom, "/tmp/rank.gen");
    CRankToAtrDlg dialog(*g, c.flagsIn);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.IsDlgButtonChecked(CRankToAtrDlg::IDC_COLOR), (c.flagsIn & 1) != 0);
      EXPECT_EQ(d.IsDlgButtonChecked(CRankToAtrDlg::IDC_BOUNDARY_STYLE), (c.flagsIn & 8) != 0);
      EXPECT_EQ(d.GetDlgItemText(CRankToAtrDlg::IDC_STYLE), Sj(c.styleText));
      EXPECT_EQ(d.GetDlgItem(CRankToAtrDlg::IDC_BOUNDARY_COLOR)->isVisibleTo(&d), c.boundaries);
      EXPECT_EQ(d.GetDlgItem(CRankToAtrDlg::IDC_BOUNDARY_STYLE)->isVisibleTo(&d), c.boundaries);
      for (int id : {CRankToAtrDlg::IDC_COLOR, CRankToAtrDlg::IDC_STYLE, CRankToAtrDlg::IDC_BOUNDARY_COLOR,
                     CRankToAtrDlg::IDC_BOUNDARY_STYLE}) {
        d.CheckDlgButton(id, true);
      }
      d.PressOK();
    });
    ASSERT_EQ(dialog.DoModal(), vn::IDOK);
    EXPECT_EQ(dialog.GetFlags(), c.flagsOut);
  }
}
