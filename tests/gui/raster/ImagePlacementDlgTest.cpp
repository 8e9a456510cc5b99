/*
 * Drives the scale, rotation and zoom dialogs of a registered image through scripted modal runs.
 * The scale dialog edits four caller variables, and the tests check that they change only on an
 * accepted OK. The rotation and zoom dialogs work on an ImagePreview, replaced here by a
 * four-corner fake that counts its transforms and records its repaints. Each preview starts again
 * from the saved corners, OK skips a transform that is already on show, and Cancel brings the
 * saved corners back. A modal hook has to be set before DoModal, because its steps run inside that
 * call.
 */
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "raster/ImagePreview.h"
#include "gui/raster/ImageRotDlg.h"
#include "gui/raster/ImageScaleDlg.h"
#include "gui/raster/ImageZoomDlg.h"

namespace {

struct Pt {
  double x;
  double y;
};

// A registered image reduced to its four corners: the saved ones and the shown ones, changed the way the
// image layer changes them (always from the saved corners, about their centre; y grows north).
class FakePreviewImage : public ImagePreview {
 public:
  // The corner order matters to the methods below: 0 to 1 is the width edge, 0 to 3 the height
  // edge, and 0 and 2 lie on a diagonal.
  std::array<Pt, 4> saved{{{0, 0}, {200, 0}, {200, 100}, {0, 100}}};
  // Copies saved, so it has to be declared after it: members are initialised in declaration order.
  std::array<Pt, 4> shown = saved;
  bool present = true;
  // The counters tell a skipped transform from one repeated with the same result, which the
  // corners alone cannot show.
  int rotations = 0;
  int zooms = 0;
  std::vector<MapRect> repaints;

  bool HasCurrentImage() const override { return present; }
  MapRect GetImageExtent() const override {
    // Starts from a real corner, not from zeros, so the box never takes in an origin the image
    // does not touch. The default image turned by 90 degrees gives {50, -50, 150, 150}.
    MapRect r{shown[0].x, shown[0].y, shown[0].x, shown[0].y};
    for (const Pt& p : shown) {
      r.xmin = std::min(r.xmin, p.x);
      r.ymin = std::min(r.ymin, p.y);
      r.xmax = std::max(r.xmax, p.x);
      r.ymax = std::max(r.ymax, p.y);
    }
    return r;
  }
  void RotateFromSaved(double radians) override {
    ++rotations;
    const Pt c = Centre();
    // Clockwise on a north-up screen is a negative turn in map coordinates.
    const double s = std::sin(-radians), k = std::cos(-radians);
    // Reads saved and writes shown, so repeated calls do not add up: three turns of 30 degrees
    // still show 30. For 90 degrees s is -1 and k is 0, and corner (0, 0), at (-100, -50) from the
    // centre, goes to (50, 150).
    for (int i = 0; i < 4; ++i) {
      const double dx = saved[i].x - c.x, dy = saved[i].y - c.y;
      shown[i] = {c.x + dx * k - dy * s, c.y + dx * s + dy * k};
    }
  }
  void ZoomFromSaved(double fx, double fy) override {
    ++zooms;
    const Pt c = Centre();
    // Each axis is scaled about the centre of the saved image. With a factor of 3, the x range 0
    // to 200 around 100 becomes -200 to 400.
    for (int i = 0; i < 4; ++i) shown[i] = {c.x + (saved[i].x - c.x) * fx, c.y + (saved[i].y - c.y) * fy};
  }
  void InvalidateBackgroundInRect(const MapRect& rect) override { repaints.push_back(rect); }

  // The turn of the shown image against the saved one, in degrees clockwise.
  double TurnDegrees() const {
    // Compares the direction of the width edge before and after. Map angles grow
    // counter-clockwise, so old minus new is positive for a clockwise turn. Nothing is normalised;
    // the angles used here stay well inside half a turn.
    const double a0 = std::atan2(saved[1].y - saved[0].y, saved[1].x - saved[0].x);
    const double a1 = std::atan2(shown[1].y - shown[0].y, shown[1].x - shown[0].x);
    return (a0 - a1) * 180.0 / std::numbers::pi;
  }
  // Measured along the edges, so unlike the extent these lengths do not change when the image is
  // turned.
  double ShownWidth() const { return std::hypot(shown[1].x - shown[0].x, shown[1].y - shown[0].y); }
  double ShownHeight() const { return std::hypot(shown[3].x - shown[0].x, shown[3].y - shown[0].y); }
  bool AtSavedCorners() const {
    for (int i = 0; i < 4; ++i) {
      // Written as a negated "<=" so that a NaN coordinate, for which every comparison is false,
      // counts as moved.
      if (!(std::abs(shown[i].x - saved[i].x) <= 1e-9 && std::abs(shown[i].y - saved[i].y) <= 1e-9)) return false;
    }
    return true;
  }

 private:
  Pt Centre() const {
    // The midpoint of a saved diagonal, (100, 50) by default. Taking it from the saved corners
    // keeps the pivot fixed whatever is shown.
    return {(saved[0].x + saved[2].x) / 2, (saved[0].y + saved[2].y) / 2};
  }
};

}  // namespace

TEST(CImageScaleDlg, OkChecksTheRangesAndTheZone) {
  const std::string scaleMessage = vntest::Sj("縮尺は、10以上500,000以下で指定して下さい。");
  const std::string dpiMessage = vntest::Sj("dpiは、10以上4000以下で指定して下さい。");
  const std::string zoneMessage = vntest::Sj("系番号を指定して下さい。");
  struct Case {
    const char* scale;
    const char* dpi;
    bool plane;
    int zoneIndex;  // combo selection, -1 for none
    std::string message;  // empty: accepted
    int focusId;
  } cases[] = {
      {"9", "400", false, -1, scaleMessage, CImageScaleDlg::IDC_SCALE},
      {"500001", "400", false, -1, scaleMessage, CImageScaleDlg::IDC_SCALE},
      {"abc", "400", false, -1, scaleMessage, CImageScaleDlg::IDC_SCALE},
      {"25000", "9", false, -1, dpiMessage, CImageScaleDlg::IDC_DPI},
      {"25000", "4001", false, -1, dpiMessage, CImageScaleDlg::IDC_DPI},
      {"25000", "400", true, -1, zoneMessage, CImageScaleDlg::IDC_ZONE},
      {"500000", "4000", false, -1, "", 0},
      {"10", "10", true, 8, "", 0},
      {"25000", "400", true, 18, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scale) + " " + c.dpi);
    // Scale and dpi start at values that no row types, so both a write-back and its absence can be
    // seen.
    int scale = 2500, dpi = 300, plane = 1, zone = 9;
    CImageScaleDlg dlg(scale, dpi, plane, zone);
    vntest::ScopedMessageBoxes boxes;
    bool endedAtFirstOk = false;
    QWidget* focus = nullptr;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.SetDlgItemText(CImageScaleDlg::IDC_SCALE, c.scale);
      d.SetDlgItemText(CImageScaleDlg::IDC_DPI, c.dpi);
      d.CheckDlgButton(c.plane ? CImageScaleDlg::IDC_PLANE : CImageScaleDlg::IDC_GEOGRAPHIC, true);
      d.SetCurSel(CImageScaleDlg::IDC_ZONE, c.zoneIndex);
      // Focus is first put on OK, so finding it on the refused field afterwards shows that the
      // dialog moved it there.
      d.GetDlgItem(vn::IDOK)->setFocus();
      d.ClickButton(vn::IDOK);
      endedAtFirstOk = d.IsEnded();
      focus = d.focusWidget();
      if (!endedAtFirstOk) {
        EXPECT_EQ(focus, d.GetDlgItem(c.focusId));
      }
    });
    const int result = dlg.DoModal();
    if (c.message.empty()) {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(scale, std::atoi(c.scale));
      EXPECT_EQ(dpi, std::atoi(c.dpi));
      EXPECT_EQ(plane, c.plane ? 1 : 0);
      // The zone is the combo index plus one: index 18 stores 19, and no selection (-1) stores 0,
      // which is accepted for geographic coordinates.
      EXPECT_EQ(zone, c.zoneIndex + 1);
    } else {
      EXPECT_FALSE(endedAtFirstOk);
      // After a refusal the hook returns with the dialog still open, and the modal run then ends
      // as a cancel.
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), c.message);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      // The mask isolates the button set, so an icon flag in the type does not disturb the
      // comparison.
      EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_OK);
      // Nothing written back while the dialog stays open.
      EXPECT_EQ(scale, 2500);
      EXPECT_EQ(dpi, 300);
      EXPECT_EQ(plane, 1);
      EXPECT_EQ(zone, 9);
    }
  }
}

TEST(CImageScaleDlg, OpensWithTheCallersValues) {
  struct Case {
    int plane;
    int zone;
    // The expected selection is the zone minus one, so zone 0 opens with nothing selected.
    int selection;
  } cases[] = {{1, 9, 8}, {0, 0, -1}, {1, 19, 18}};
  for (const Case& c : cases) {
    int scale = 25000, dpi = 400, plane = c.plane, zone = c.zone;
    CImageScaleDlg dlg(scale, dpi, plane, zone);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CImageScaleDlg::IDC_SCALE), "25000");
      EXPECT_EQ(d.GetDlgItemText(CImageScaleDlg::IDC_DPI), "400");
      EXPECT_EQ(d.IsDlgButtonChecked(CImageScaleDlg::IDC_PLANE), c.plane == 1);
      EXPECT_EQ(d.IsDlgButtonChecked(CImageScaleDlg::IDC_GEOGRAPHIC), c.plane == 0);
      // The item reads below depend on this count. A failed ASSERT leaves only the lambda, not the
      // test.
      ASSERT_EQ(d.GetCount(CImageScaleDlg::IDC_ZONE), 19);
      EXPECT_EQ(d.GetItemText(CImageScaleDlg::IDC_ZONE, 0), "1");
      EXPECT_EQ(d.GetItemText(CImageScaleDlg::IDC_ZONE, 18), "19");
      EXPECT_EQ(d.GetCurSel(CImageScaleDlg::IDC_ZONE), c.selection);
      d.ClickButton(vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  }
}

TEST(CImageRotDlg, PreviewsStartFromTheSavedCorners) {
  FakePreviewImage image;
  CImageRotDlg dlg(&image);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CImageRotDlg::IDC_ANGLE), "0");
    EXPECT_TRUE(d.IsDlgButtonChecked(CImageRotDlg::IDC_CLOCKWISE));
    d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "30");
    // Three clicks must show 30 degrees, not 90, as each preview starts from the saved corners.
    for (int i = 0; i < 3; ++i) d.ClickButton(CImageRotDlg::IDC_PREVIEW);
    EXPECT_NEAR(image.TurnDegrees(), 30.0, 1e-9);
    d.CheckDlgButton(CImageRotDlg::IDC_COUNTER_CLOCKWISE, true);
    d.ClickButton(CImageRotDlg::IDC_PREVIEW);
    EXPECT_NEAR(image.TurnDegrees(), -30.0, 1e-9);
    // The direction is folded into the sign: counter-clockwise angles are negative.
    EXPECT_EQ(static_cast<CImageRotDlg&>(d).GetPreviewAngle(), -30.0);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  // OK after a preview of the same angle turns nothing again.
  EXPECT_EQ(image.rotations, 4);
  EXPECT_NEAR(image.TurnDegrees(), -30.0, 1e-9);
}

TEST(CImageRotDlg, OkAppliesATypedAngleAndCancelPutsTheCornersBack) {
  {
    FakePreviewImage image;
    CImageRotDlg dlg(&image);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "45.5");
      // No preview was made, so OK itself has to do the one turn.
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(image.rotations, 1);
    EXPECT_NEAR(image.TurnDegrees(), 45.5, 1e-9);
  }
  {
    FakePreviewImage image;
    CImageRotDlg dlg(&image);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "90");
      d.ClickButton(CImageRotDlg::IDC_PREVIEW);
      EXPECT_FALSE(image.AtSavedCorners());
      d.ClickButton(vn::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
    EXPECT_TRUE(image.AtSavedCorners());
    // The restoring repaint covers the turned image too.
    ASSERT_EQ(image.repaints.size(), 2u);
    // The union of the saved extent {0, 0, 200, 100} and the turned one {50, -50, 150, 150}.
    EXPECT_EQ(image.repaints.back(), (MapRect{0, -50, 200, 150}));
  }
  {
    // Angles that are no number leave the image where it was.
    FakePreviewImage image;
    CImageRotDlg dlg(&image);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Too large for a double, so it does not give a finite angle. Neither this text nor "nan"
      // raises a refusal here: OK still closes the dialog.
      d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "1e999");
      d.ClickButton(CImageRotDlg::IDC_PREVIEW);
      d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "nan");
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_TRUE(image.AtSavedCorners());
  }
}

TEST(CImageRotDlg, PreviewRepaintsTheOldAndTheNewExtent) {
  FakePreviewImage image;
  CImageRotDlg dlg(&image);
  // Called directly without a modal run, so the preview must work before the dialog has been
  // opened.
  dlg.PreviewRotation(90);
  ASSERT_EQ(image.repaints.size(), 1u);
  // 200 x 100 turned a quarter about (100, 50): 100 x 200; the union spans both.
  EXPECT_EQ(image.repaints[0], (MapRect{0, -50, 200, 150}));

  // With no current image the call neither turns nor repaints; both counts stay at the one from
  // the first preview.
  image.present = false;
  dlg.PreviewRotation(10);
  EXPECT_EQ(image.rotations, 1);
  EXPECT_EQ(image.repaints.size(), 1u);
  CImageRotDlg none(nullptr);
  none.PreviewRotation(10);  // no document image: nothing to do
}

TEST(CImageZoomDlg, RefusesLessThanOnePercent) {
  const std::string message = vntest::Sj("1 以上の数を入力して下さい。");
  // The inputs are percentages and fx and fy the resulting factors, so "250" becomes 2.5. With the
  // ratio fixed, the width alone decides both.
  struct Case {
    const char* width;
    const char* height;  // nullptr: the aspect ratio stays fixed
    int refusedId;       // 0: accepted
    double fx;
    double fy;
  } cases[] = {
      {"0.5", nullptr, CImageZoomDlg::IDC_WIDTH, 0, 0},
      {"1", nullptr, 0, 0.01, 0.01},
      {"abc", nullptr, CImageZoomDlg::IDC_WIDTH, 0, 0},
      {"nan", nullptr, CImageZoomDlg::IDC_WIDTH, 0, 0},
      {"1e999", nullptr, CImageZoomDlg::IDC_WIDTH, 0, 0},
      {"150", "0.5", CImageZoomDlg::IDC_HEIGHT, 0, 0},
      {"150", "1", 0, 1.5, 0.01},
      {"250", "80", 0, 2.5, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " " + (c.height ? c.height : "-"));
    // Preview and OK have to refuse the same inputs, so every row runs once with each button on a
    // fresh image.
    for (const int button : {static_cast<int>(CImageZoomDlg::IDC_PREVIEW), static_cast<int>(vn::IDOK)}) {
      FakePreviewImage image;
      CImageZoomDlg dlg(&image);
      vntest::ScopedMessageBoxes boxes;
      bool ended = false;
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        if (c.height) {
          d.CheckDlgButton(CImageZoomDlg::IDC_FIX_ASPECT, false);
          // The check state was set directly, so the handler is called by hand to make the dialog
          // follow it.
          static_cast<CImageZoomDlg&>(d).OnFixAspect();
        }
        d.SetDlgItemText(CImageZoomDlg::IDC_WIDTH, c.width);
        if (c.height) d.SetDlgItemText(CImageZoomDlg::IDC_HEIGHT, c.height);
        // Focus starts away from both fields, so the check below shows that the refusal moved it.
        d.GetDlgItem(CImageZoomDlg::IDC_PREVIEW)->setFocus();
        d.ClickButton(button);
        ended = d.IsEnded();
        if (c.refusedId) {
          EXPECT_EQ(d.focusWidget(), d.GetDlgItem(c.refusedId));
        }
        if (!ended) d.ClickButton(vn::IDCANCEL);
      });
      dlg.DoModal();
      if (c.refusedId) {
        EXPECT_FALSE(ended);
        EXPECT_EQ(boxes.OnlyText(), message);
        // Still zero after the cancel: nothing was previewed, so there is nothing to restore.
        EXPECT_EQ(image.zooms, 0);
        EXPECT_TRUE(image.AtSavedCorners());
      } else {
        EXPECT_EQ(ended, button == vn::IDOK);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(image.zooms, button == vn::IDOK ? 1 : 2);  // a previewed dialog is cancelled: restored
        // Only OK leaves the zoom in place; after a preview the cancel has already restored 200 by
        // 100.
        if (button == vn::IDOK) {
          EXPECT_NEAR(image.ShownWidth(), 200 * c.fx, 1e-9);
          EXPECT_NEAR(image.ShownHeight(), 100 * c.fy, 1e-9);
        }
        // The factors keep the last accepted values even after a cancel, and stay 0 when the input
        // was refused.
        EXPECT_DOUBLE_EQ(dlg.GetWidthFactor(), c.fx);
        EXPECT_DOUBLE_EQ(dlg.GetHeightFactor(), c.fy);
      }
    }
  }
}

TEST(CImageZoomDlg, FixedAspectCopiesTheWidthIntoTheHeight) {
  FakePreviewImage image;
  CImageZoomDlg dlg(&image);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& zoom = static_cast<CImageZoomDlg&>(d);
    EXPECT_TRUE(d.IsDlgButtonChecked(CImageZoomDlg::IDC_FIX_ASPECT));
    EXPECT_EQ(d.GetDlgItemText(CImageZoomDlg::IDC_WIDTH), "100");
    EXPECT_EQ(d.GetDlgItemText(CImageZoomDlg::IDC_HEIGHT), "100");
    EXPECT_FALSE(d.IsDlgItemEnabled(CImageZoomDlg::IDC_HEIGHT));
    // The factor is 0 until a zoom has been done, although the field already shows 100.
    EXPECT_EQ(zoom.GetWidthFactor(), 0.0);

    d.Item<QLineEdit>(CImageZoomDlg::IDC_WIDTH)->clear();
    d.Item<QLineEdit>(CImageZoomDlg::IDC_WIDTH)->insert("150");
    EXPECT_EQ(d.GetDlgItemText(CImageZoomDlg::IDC_HEIGHT), "150");

    d.ClickButton(CImageZoomDlg::IDC_FIX_ASPECT);
    EXPECT_FALSE(d.IsDlgButtonChecked(CImageZoomDlg::IDC_FIX_ASPECT));
    EXPECT_TRUE(d.IsDlgItemEnabled(CImageZoomDlg::IDC_HEIGHT));
    // With the ratio released the height no longer follows, so the zoom becomes 200 by 150
    // percent: 400 wide and 150 high.
    d.SetDlgItemText(CImageZoomDlg::IDC_WIDTH, "200");
    EXPECT_EQ(d.GetDlgItemText(CImageZoomDlg::IDC_HEIGHT), "150");
    d.ClickButton(CImageZoomDlg::IDC_PREVIEW);
    d.ClickButton(CImageZoomDlg::IDC_PREVIEW);
    EXPECT_NEAR(image.ShownWidth(), 400, 1e-9);
    EXPECT_NEAR(image.ShownHeight(), 150, 1e-9);

    // Fixing the ratio again must not count as new values, or OK would zoom a third time.
    d.ClickButton(CImageZoomDlg::IDC_FIX_ASPECT);
    EXPECT_FALSE(d.IsDlgItemEnabled(CImageZoomDlg::IDC_HEIGHT));
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  // OK with the previewed values zooms no third time.
  EXPECT_EQ(image.zooms, 2);
  EXPECT_NEAR(image.ShownWidth(), 400, 1e-9);
}

TEST(CImageZoomDlg, CancelPutsTheSavedCornersBack) {
  FakePreviewImage image;
  CImageZoomDlg dlg(&image);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.SetDlgItemText(CImageZoomDlg::IDC_WIDTH, "300");
    d.ClickButton(CImageZoomDlg::IDC_PREVIEW);
    EXPECT_NEAR(image.ShownWidth(), 600, 1e-9);
    // The zoom is about the centre: the repaint spans the grown image.
    EXPECT_EQ(image.repaints.back(), (MapRect{-200, -100, 400, 200}));
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_TRUE(image.AtSavedCorners());
  // The cancel repaints the grown extent as well, since the smaller saved one would leave the
  // outer part of the preview on screen.
  EXPECT_EQ(image.repaints.back(), (MapRect{-200, -100, 400, 200}));
}
