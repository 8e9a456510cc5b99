// The image property dialog over a stand-in image layer: corners shown, chosen, checked and stored.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "gui/raster/ImgPropDlg.h"
#include "gui/geodesy/CoordDlg.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerKind.h"
#include "platform/windows/MessageBox.h"
#include "raster/Ras.h"

using vntest::Sj;

namespace {

// Runs the image property dialog inside DoModal, where a modal hook plays the user. The same hook
// also answers the coordinate dialog that a corner button opens, so it looks at TemplateId first.
// Each test gives a PropTestImage four corners, lets the hook press buttons, and reads corners,
// extent and modified count from the image once DoModal has returned. Corners run lower left,
// upper left, upper right, lower right, as indexes 0 to 3.
class PropTestImage : public Ras {
 public:
  PropTestImage(LayerKind kind, int coord) {
    SetKind(kind);
    SetCoordSystem(coord);
    SetPathName("/data/photo.jpg");
  }
  // Counts calls instead of working out a scale: the tests expect one call after OK on a
  // normalised image and none on a registered one.
  void UpdatePixelScale() override { ++scaleUpdates; }
  int scaleUpdates = 0;
};

// Answers the coordinate dialog with whole degrees and minutes (DMS input).
void AnswerCornerCoord(vn::CDialog& d, int lonDeg, int lonMin, int latDeg, int latMin) {
  d.SetDlgItemText(CCoordDlg::IDC_LON_DEG, std::to_string(lonDeg));
  d.SetDlgItemText(CCoordDlg::IDC_LON_MIN, std::to_string(lonMin));
  // Zero seconds keep the expected values exact: 139 degrees 30 minutes is 139.5.
  d.SetDlgItemText(CCoordDlg::IDC_LON_SEC, "0");
  d.SetDlgItemText(CCoordDlg::IDC_LAT_DEG, std::to_string(latDeg));
  d.SetDlgItemText(CCoordDlg::IDC_LAT_MIN, std::to_string(latMin));
  d.SetDlgItemText(CCoordDlg::IDC_LAT_SEC, "0");
  d.ClickButton(vn::IDOK);
}

}  // namespace

TEST(ImgPropDlg, NormalisedImageUpperLeftMovesTheOtherLeftAndUpperCorners) {
  PropTestImage img(LK_IMG_NRM, COORD_LATLON);
  img.SetCorners({MapPoint{139.0, 35.0}, MapPoint{139.0, 36.0}, MapPoint{140.0, 36.0}, MapPoint{140.0, 35.0}});
  std::string lowerLeft, upperRight;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The click on the upper left button below opens the coordinate dialog, which enters this same
    // hook again before the click returns.
    if (d.TemplateId() == CCoordDlg::IDD) {
      AnswerCornerCoord(d, 139, 30, 36, 30);
      return;
    }
    // These two corners follow from the other two, so they cannot be set by hand here.
    EXPECT_FALSE(d.IsDlgItemEnabled(CImgPropDlg::IDC_BTN_UPPER_RIGHT));
    EXPECT_FALSE(d.IsDlgItemEnabled(CImgPropDlg::IDC_BTN_LOWER_LEFT));
    EXPECT_EQ(d.GetDlgItemText(CImgPropDlg::IDC_PATH), "/data/photo.jpg");
    EXPECT_EQ(d.GetDlgItemText(CImgPropDlg::IDC_SIZE), "0 x 0");
    const std::string before = d.GetDlgItemText(CImgPropDlg::IDC_LOWER_LEFT);
    d.ClickButton(CImgPropDlg::IDC_BTN_UPPER_LEFT);
    // The texts are copied while the dialog is still open and compared after it has closed.
    lowerLeft = d.GetDlgItemText(CImgPropDlg::IDC_LOWER_LEFT);
    upperRight = d.GetDlgItemText(CImgPropDlg::IDC_UPPER_RIGHT);
    EXPECT_NE(lowerLeft, before);
    d.ClickButton(vn::IDOK);
  });
  CImgPropDlg dlg(&img);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_NE(lowerLeft.find("139"), std::string::npos);
  EXPECT_NE(lowerLeft.find("30"), std::string::npos);
  EXPECT_NE(upperRight.find("36"), std::string::npos);
  EXPECT_EQ(img.GetExtent(), (MapRect{139.5, 35.0, 140.0, 36.5}));
  EXPECT_EQ(img.GetCorner(0), (MapPoint{139.5, 35.0}));
  EXPECT_EQ(img.GetCorner(2), (MapPoint{140.0, 36.5}));
  // The four corners count as one modification here, against four for a registered image.
  EXPECT_EQ(img.GetModifiedCount(), 1);
  EXPECT_EQ(img.scaleUpdates, 1);
}

// Each case moves one corner of the rectangle 139..140 by 35..36 and expects OK to be refused.
// Equality is refused too: an upper right corner at longitude 139 has the same x as the left side,
// which leaves no width.
TEST(ImgPropDlg, CornersNotEastOrNorthOfTheirOppositesAreRefused) {
  struct Case {
    const char* name;
    int button;
    int lonDeg, lonMin, latDeg, latMin;
  } cases[] = {
      {"upper right west of upper left", CImgPropDlg::IDC_BTN_UPPER_RIGHT, 138, 30, 36, 0},
      {"upper right level with the left side", CImgPropDlg::IDC_BTN_UPPER_RIGHT, 139, 0, 36, 0},
      {"lower right west of lower left", CImgPropDlg::IDC_BTN_LOWER_RIGHT, 138, 0, 35, 0},
      {"upper left south of lower right", CImgPropDlg::IDC_BTN_UPPER_LEFT, 139, 0, 34, 0},
      {"lower left level with the top", CImgPropDlg::IDC_BTN_LOWER_LEFT, 139, 0, 36, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A registered image is used because the cases press all four corner buttons between them, and
    // two of those are disabled for a normalised image.
    PropTestImage img(LK_IMG_MAP, COORD_LATLON);
    img.SetCorners({MapPoint{139.0, 35.0}, MapPoint{139.0, 36.0}, MapPoint{140.0, 36.0}, MapPoint{140.0, 35.0}});
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (d.TemplateId() == CCoordDlg::IDD) {
        AnswerCornerCoord(d, c.lonDeg, c.lonMin, c.latDeg, c.latMin);
        return;
      }
      d.ClickButton(c.button);
      // The check runs on OK, not when the corner is chosen, so the wrong value can stand in the
      // dialog until here.
      d.ClickButton(vn::IDOK);
      d.ClickButton(vn::IDCANCEL);
    });
    CImgPropDlg dlg(&img);
    // The refused OK keeps the dialog open, so it ends by Cancel.
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
    EXPECT_EQ(boxes.OnlyText(), Sj("座標値が不正です。"));
    EXPECT_EQ(img.GetExtent(), (MapRect{139.0, 35.0, 140.0, 36.0}));
    // A count of zero shows that no corner was written before the check failed.
    EXPECT_EQ(img.GetModifiedCount(), 0);
  }
}

// The corners form a skewed quadrilateral, so no two neighbours share a coordinate by accident.
// Only index 2 may move, to 140.5, 36.5; the extent then takes its right and upper sides from that
// corner.
TEST(ImgPropDlg, RegisteredImageCornersAreStoredOneByOne) {
  PropTestImage img(LK_IMG_MAP, COORD_LATLON);
  img.SetCorners({MapPoint{139.0, 35.0}, MapPoint{139.1, 36.0}, MapPoint{140.0, 36.1}, MapPoint{140.1, 35.1}});
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CCoordDlg::IDD) {
      AnswerCornerCoord(d, 140, 30, 36, 30);
      return;
    }
    EXPECT_TRUE(d.IsDlgItemEnabled(CImgPropDlg::IDC_BTN_UPPER_RIGHT));
    d.ClickButton(CImgPropDlg::IDC_BTN_UPPER_RIGHT);
    d.ClickButton(vn::IDOK);
  });
  CImgPropDlg dlg(&img);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(img.GetCorner(1), (MapPoint{139.1, 36.0}));
  EXPECT_EQ(img.GetCorner(2), (MapPoint{140.5, 36.5}));
  EXPECT_EQ(img.GetExtent(), (MapRect{139.0, 35.0, 140.5, 36.5}));
  // One modification per corner stored, although only one corner has a new value.
  EXPECT_EQ(img.GetModifiedCount(), 4);
  EXPECT_EQ(img.scaleUpdates, 0);
}

// The image holds projected coordinates while the dialog shows degrees. OK without an edit must
// bring the same extent back, so this covers the conversion both ways.
TEST(ImgPropDlg, WebMercatorImageIsShownInDegreesAndStaysPut) {
  PropTestImage img(LK_IMG_NRM, COORD_MERCATOR);
  MapPoint ll{139.0, 35.0}, ur{140.0, 36.0};
  LonLatToMercator(ll);
  LonLatToMercator(ur);
  // Mercator x depends on longitude alone and y on latitude alone, so two opposite corners are
  // enough to build the upright rectangle.
  img.SetCorners({ll, MapPoint{ll.x, ur.y}, ur, MapPoint{ur.x, ll.y}});
  const MapRect before = img.GetExtent();
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_NE(d.GetDlgItemText(CImgPropDlg::IDC_UPPER_RIGHT).find("140"), std::string::npos);
    EXPECT_NE(d.GetDlgItemText(CImgPropDlg::IDC_LOWER_LEFT).find("35"), std::string::npos);
    d.ClickButton(vn::IDOK);
  });
  CImgPropDlg dlg(&img);
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  const MapRect& after = img.GetExtent();
  // The trip through degrees may round, so the sides are compared with a tolerance rather than for
  // equality.
  EXPECT_NEAR(after.xmin, before.xmin, 1e-6);
  EXPECT_NEAR(after.ymin, before.ymin, 1e-6);
  EXPECT_NEAR(after.xmax, before.xmax, 1e-6);
  EXPECT_NEAR(after.ymax, before.ymax, 1e-6);
}
