// On a real X server: 色分け表示（個別値） on a point layer colours each point by its value on the map.
#include <QWidget>

#include <gtest/gtest.h>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankUniqueDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace rankuniquex11 {

using namespace xdriver;

// Gives two points of a new layer the attribute texts "west" and "east", classifies them by that
// text, and looks for each value's colour around its point. The hook answers the new-layer dialog
// and then the classification dialog, where it sets the colours before pressing OK.
TEST(App, UniqueClassificationOfAPointLayerColoursItsPoints) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  constexpr int kCommandRankUnique = 32894;
  const COLORREF east = RGB(250, 0, 0);
  const COLORREF west = RGB(0, 0, 250);
  vntest::ScopedMessageBoxes boxes;
  const RankItemChooser previous = SetRankItemChooser([](PuxData&, int& source, int& item, QWidget*) {
    source = 0;
    item = 1;  // the first attribute text
    return true;
  });
  // Counts the classification dialogs, so that one that never opened, or opened twice, is told
  // apart from wrong colours on the map.
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CLayerNewDlg::IDD) {
      d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "sites");
      d.CheckDlgButton(CLayerNewDlg::IDC_POINT, true);
      d.PressOK();
    } else if (d.TemplateId() == CRankUniqueDlg::IDD) {
      ++opened;
      // The cast is unchecked; the template ID compared just before is what makes it valid.
      auto& unique = static_cast<CRankUniqueDlg&>(d);
      unique.ClickButton(CRankUniqueDlg::IDC_ITEM1);
      // Rows exist for indexing only if the item button filled the list. With another count the
      // colours stay unset and the pixel checks below report it. Row 0 is neither of the two
      // values and keeps its colour.
      if (unique.Rows().size() == 3) {
        unique.Rows()[1]->color = east;  // "east" sorts first
        unique.Rows()[2]->color = west;
      }
      unique.PressOK();
    }
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_TRUE(Keys("ctrl+n"));
  auto* layer = dynamic_cast<Gen*>(a.Doc().GetEditLayer());
  ASSERT_TRUE(layer && layer->GetGeomType() == GEOM_POINT);
  if (layer->Attributes().empty()) gentest::AddEmptyAttributes(*layer, 1);
  const QPoint places[] = {QPoint(250, 250), QPoint(500, 250)};
  const char* values[] = {"west", "east"};
  for (int k = 0; k < 2; ++k) {
    const MapPoint m = mapviewx11::MapAt(*a.view, places[k]);
    gentest::AddPoint(*layer, m.x, m.y, k + 1);
    auto attr = std::make_unique<GENATR>();
    // The text goes into the first slot, the one that item 1 of the chooser selects. The points
    // are added west first, yet the dialog's rows are sorted, which puts "east" in row 1.
    attr->texts[0] = values[k];
    layer->Attributes().push_back(std::move(attr));
  }
  a.ParkPointer();

  EXPECT_TRUE(vn::Commands().Execute(kCommandRankUnique));
  Pump(20);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(layer->GetDrawer()->GetDisplaySettings().displayFlags & VDD_RANK);
  const QImage after = mapviewx11::ViewRepaintedFromScratch(*a.view);
  KeepShot(after, "rank-unique-x11");
  // One exact pixel within 8 of the place is enough; for x = 500 columns 492 to 508 are searched,
  // far from the other point at 250.
  auto hasColourAround = [&](QPoint p, COLORREF c) {
    const QRgb wanted = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    for (int y = p.y() - 8; y <= p.y() + 8; ++y) {
      for (int x = p.x() - 8; x <= p.x() + 8; ++x) {
        if ((after.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasColourAround(places[0], west));
  EXPECT_FALSE(hasColourAround(places[0], east));
  EXPECT_TRUE(hasColourAround(places[1], east));
  EXPECT_FALSE(hasColourAround(places[1], west));
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  SetRankItemChooser(previous);
}

}  // namespace rankuniquex11
