// On a real X server: 色分け表示（クラス） on a point layer colours its points by their class on the map and
// shows the class legend over it.
#include <QWidget>

#include <gtest/gtest.h>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/rank/LegendChkDlg.h"
#include "attributes/rank/RankClassDlg.h"
#include "attributes/rank/RankNameDlg.h"
#include "controls/ColorButton.h"
#include "gui/files/LayerNewDlg.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace rankclassx11 {

using namespace xdriver;

// Builds a point layer from an empty start with Ctrl+N, gives it UserIDs 10 and 90, and runs the
// classification command. The modal hook fills in both the new-layer and the class dialog, so it
// and the item chooser are set before the program starts. The checks then go from the map's pixels
// to the legend window and on to the check window opened from the legend.
TEST(App, ClassClassificationOfAPointLayerColoursItsPoints) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  constexpr int kCommandRankClass = 32893;
  const COLORREF high = RGB(250, 0, 0);
  const COLORREF low = RGB(0, 0, 250);
  vntest::ScopedMessageBoxes boxes;
  // The chooser is set through a static function and so does not belong to one dialog. The earlier
  // one is kept here and put back at the end of the test.
  const CRankClassDlg::ItemChooser previous = CRankClassDlg::SetItemChooser([](PuxData&, int& source, int& item, QWidget*) {
    source = 0;
    item = 0;  // UserID
    return true;
  });
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CLayerNewDlg::IDD) {
      d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "sites");
      d.CheckDlgButton(CLayerNewDlg::IDC_POINT, true);
      d.PressOK();
    } else if (d.TemplateId() == CRankClassDlg::IDD) {
      d.ClickButton(CRankClassDlg::IDC_ITEM);
      // Index 1 stands for two classes: the three bounds 100, 50 and 0 entered next enclose 50～100
      // and 0～50. UserID 90 falls in the first, coloured high, and 10 in the second, coloured low.
      d.SetCurSel(CRankClassDlg::IDC_COUNT, 1);
      d.SetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST, "100");
      d.SetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST + 1, "50");
      d.SetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST + 2, "0");
      d.Item<ColorButton>(CRankClassDlg::IDC_COLOR_FIRST)->SetColor(high);
      d.Item<ColorButton>(CRankClassDlg::IDC_COLOR_FIRST + 1)->SetColor(low);
      d.PressOK();
    }
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_TRUE(Keys("ctrl+n"));
  auto* layer = dynamic_cast<Gen*>(a.Doc().GetEditLayer());
  ASSERT_TRUE(layer && layer->GetGeomType() == GEOM_POINT);
  // Makes sure that a record stands ahead of the ones the loop adds, one for each point.
  if (layer->Attributes().empty()) gentest::AddEmptyAttributes(*layer, 1);
  const QPoint places[] = {QPoint(250, 250), QPoint(500, 250)};
  const int ids[] = {10, 90};
  for (int k = 0; k < 2; ++k) {
    // The points are placed by view pixel, and the same pixels are looked up in the image later,
    // so the view must not be zoomed or scrolled in between.
    const MapPoint m = mapviewx11::MapAt(*a.view, places[k]);
    gentest::AddPoint(*layer, m.x, m.y, ids[k]);
    gentest::AddEmptyAttributes(*layer, 1);
  }
  a.ParkPointer();

  EXPECT_TRUE(vn::Commands().Execute(kCommandRankClass));
  Pump(20);
  EXPECT_TRUE(layer->GetDrawer()->GetDisplaySettings().displayFlags & VDD_RANK);
  const QImage after = mapviewx11::ViewRepaintedFromScratch(*a.view);
  KeepShot(after, "rank-class-x11");
  // Searches the 17 by 17 pixels around a place for one exact match; for x = 250 that is columns
  // 242 to 258. The two places are 250 pixels apart, so neither search can reach the other point.
  auto hasColourAround = [&](QPoint p, COLORREF c) {
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt
    // channel by channel. The mask in the comparison leaves alpha out.
    const QRgb wanted = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    for (int y = p.y() - 8; y <= p.y() + 8; ++y) {
      for (int x = p.x() - 8; x <= p.x() + 8; ++x) {
        if ((after.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasColourAround(places[0], low)) << "UserID 10 lies in the lower class";
  EXPECT_FALSE(hasColourAround(places[0], high));
  EXPECT_TRUE(hasColourAround(places[1], high)) << "UserID 90 lies in the upper class";
  EXPECT_FALSE(hasColourAround(places[1], low));

  // The floating legend over the map: one row per class with its range and a sample in the class colour.
  auto* legend = dynamic_cast<CRankNameDlg*>(layer->GetDrawer()->GetClassLegendWindow());
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->isVisible());
  EXPECT_EQ(legend->parentWidget(), static_cast<QWidget*>(a.view));
  EXPECT_EQ(legend->Rows().size(), 2u);
  EXPECT_EQ(std::string(legend->Snapshot().legendTexts[0]), vntest::Sj("50～100"));
  // The upper class comes first, as the bounds were entered, and 0 is padded to the width of 50.
  EXPECT_EQ(std::string(legend->Snapshot().legendTexts[1]), vntest::Sj(" 0～ 50"));
  const QImage shown = legend->grab().toImage();
  KeepShot(shown, "rank-class-legend-x11");
  // Marks are drawn smoothed: pixels near the class colour count.
  const auto countColour = [&](COLORREF c) {
    int n = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QColor p = shown.pixelColor(x, y);
        // For high, RGB(250, 0, 0), this accepts red from 191 up with green and blue below 60, so
        // a white background is not counted.
        n += std::abs(p.red() - GetRValue(c)) < 60 && std::abs(p.green() - GetGValue(c)) < 60 &&
                     std::abs(p.blue() - GetBValue(c)) < 60
                 ? 1
                 : 0;
      }
    }
    return n;
  };
  EXPECT_GT(countColour(high), 0);
  EXPECT_GT(countColour(low), 0);
  // Its menu command opens the legend check window with both classes on.
  legend->OnCommand(CRankNameDlg::ID_LEGEND_CHECK);
  Pump(10);
  auto* check = dynamic_cast<CLegendChkDlg*>(layer->GetDrawer()->GetLegendCheckWindow());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isVisible());
  EXPECT_EQ(check->EntryCount(), 2);
  // A message box at any point of the walk fails the test, with its Shift_JIS text turned into
  // UTF-8 for the log.
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  CRankClassDlg::SetItemChooser(previous);
}

}  // namespace rankclassx11
