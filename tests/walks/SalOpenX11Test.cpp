// On a real X server: a Digital Map 25000 (SAL) data set opened from the background menu shows its roads and
// railways, their names once switched on, and the shaded 2" height grid under them.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/background/BakMenuDlg.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "support/SalDataFixture.h"
#include "util/windows/FileListDlg.h"
#include "util/windows/PuxFolderNameDlg.h"

namespace salopenx11 {

using namespace xdriver;
namespace sd = saldata;

// Clicks a background command as a user would: finds the top menu that holds the action, opens it
// with Alt+B and clicks the middle of the item. It returns false if no menu holds the action, the
// keys fail, or the menu is not visible with the action enabled in time. The action must be in the
// menu that Alt+B opens, or the wait cannot succeed.
bool SalClickBackgroundCommand(CMainFrame& frame, QAction* action) {
  QMenu* menu = nullptr;
  for (int i = 0; i < frame.TopMenuCount() && !menu; ++i) {
    if (frame.TopMenu(i) && frame.TopMenu(i)->actions().contains(action)) menu = frame.TopMenu(i);
  }
  if (!menu || !Keys("alt+b") || !PumpUntil([&] { return menu->isVisible() && action->isEnabled(); })) return false;
  return ClickAt(*menu, menu->actionGeometry(action).center());
}

// The view as the screen shows it after a full repaint.
QImage SalShot(CPuxView& view, const char* name) {
  view.InvalidateMap();
  view.repaint();
  Pump(10);
  // Grabs the window from the screen instead of rendering the widget, so the image holds what the
  // X server really shows. The crop below uses widget coordinates as image pixels, which needs a
  // device pixel ratio of 1.
  const QImage window = view.screen()->grabWindow(view.window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shot = window.copy(QRect(view.mapTo(view.window(), QPoint(0, 0)), view.size()));
  KeepShot(shot, name);
  return shot;
}

int SalCount(const QImage& shot, QRgb colour) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // Only exact matches count, so the blended edge pixels of a smoothed line are left out.
    for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  }
  return n;
}

// Pixels far more blue than red or green (the names, the text smoothed).
int SalBluish(const QImage& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      // The railway colour (0x80, 0x80, 0xFF) passes too, its blue being 127 above red and green.
      // Counts therefore mean something only as a difference between two shots with the same
      // railway.
      n += qBlue(p) > qRed(p) + 80 && qBlue(p) > qGreen(p) + 80;
    }
  }
  return n;
}

// Pixels neither white nor of the given colours.
int SalOthers(const QImage& shot, std::initializer_list<QRgb> known) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
      bool listed = p == 0xFFFFFF;
      for (QRgb k : known) listed = listed || p == (k & 0xFFFFFF);
      n += !listed;
    }
  }
  return n;
}

// Writes a small data set with a road, a railway and a height grid, opens it through the menu and
// dialogs, and compares two shots of the same area. The first shows the lines alone and is the
// baseline; the second has the names and the grid switched on, so that the growth in pixel counts
// proves them drawn.
TEST(App, ASalDataSetShowsRoadsRailwaysNamesAndTheShadedGrid) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  sd::DataSet set;
  const int a = set.Point(0.0, 0.05), b = set.Point(0.1, 0.05), c = set.Point(0.0, 0.08), d = set.Point(0.1, 0.08);
  set.Records("DK", sd::Record("DK", "1", sd::Item("SB", "15") + sd::Item("NM", "中央通り"_sj) + sd::Element("CV", "C1", {a, b})));
  set.Records("TK", sd::Record("TK", "1", sd::Item("SB", "43") + sd::Item("NM", "東西線"_sj) + sd::Element("CV", "C1", {c, d})));
  std::string mesh;
  int n = 0;
  for (int col = 0; col < 40; ++col) {
    for (int row = 0; row < 40; ++row) {
      const int p = set.MeshPoint(0.02 + col / 1800.0, 0.01 + row / 1800.0);
      // Heights rise 10 a column, and the remainder adds 0 to 50 in an uneven pattern, so
      // neighbouring cells slope differently and the shading has something to show. In column 0,
      // row 0 gets 100 and row 1 gets 135; the whole grid lies between 100 and 540.
      const int height = 100 + 10 * col + 5 * ((row * 7 + col * 3) % 11);
      mesh += sd::Record("MH", std::to_string(++n), sd::Item("HK", std::to_string(height)) + sd::Element("PT", "P", {p}));
    }
  }
  set.Records("MH", mesh);
  const std::string slm = set.Write();

  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& dialog) {
    // The folder of the data set, then every ".slm" file in it.
    if (dialog.TemplateId() == CPuxFolderNameDlg::IDD) {
      dialog.SetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER, set.Dir().Path());
      dialog.ClickButton(vn::IDOK);
      return;
    }
    if (dialog.TemplateId() == CFileListDlg::IDD) {
      dialog.ClickButton(CFileListDlg::IDC_OPEN_ALL);
      return;
    }
    // Any other dialog must be the kind menu. A failed ASSERT here leaves only the hook, not the
    // test.
    ASSERT_EQ(dialog.TemplateId(), CBakVecOpenMenuDlg::IDD);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The kind is chosen with the real pointer, so the dialog has to be on the screen and active
    // first. The hook hides it again itself, so that it does not cover the map.
    dialog.show();
    Pump(20);
    Activate(dialog);
    QWidget* item = dialog.GetDlgItem(1076);  // the Digital Map 25000 kind
    EXPECT_TRUE(item && item->isEnabled() && ClickAt(*item, item->rect().center()));
    dialog.hide();
    Pump(20);
  });
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  QAction* open = app.Frame().Action(res::ID_BAK_VEC_OPEN);
  ASSERT_TRUE(open);
  ASSERT_TRUE(SalClickBackgroundCommand(app.Frame(), open));
  ASSERT_TRUE(PumpUntil([&] { return doc.SalLayers().size() == 8; }));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(doc.SalLayers().front()->GetPathName(), set.Dir().Path() + "sal");
  MapRect area{sd::kWest, sd::kSouth, sd::kWest + sd::kSide, sd::kSouth + sd::kSide};
  // The area is in degrees, while the view may show Web Mercator; unconverted it would zoom to the
  // wrong place.
  if (!doc.IsLatLonDisplay()) LonLatRectToMercator(area);
  app.view->ZoomToRect(area);
  Pump(20);

  const QImage lines = SalShot(*app.view, "sal-open-lines");
  EXPECT_GT(SalCount(lines, qRgb(0x80, 0x80, 0x80)), 200) << "the grey road";
  EXPECT_GT(SalCount(lines, qRgb(0x80, 0x80, 0xFF)), 200) << "the light-blue railway";

  // Names and the height grid switched on, as the display dialog would.
  SalDispInfo on = doc.GetSalDisplaySettings();
  on.sw[SAL_SW_ROAD_NAME] = 1;
  on.sw[SAL_SW_RAILWAY_NAME] = 1;
  on.sw[SAL_SW_ELEVATION] = 1;
  doc.SetSalDisplaySettings(on);
  const QImage shaded = SalShot(*app.view, "sal-open-shaded");
  EXPECT_GT(SalBluish(shaded) - SalBluish(lines), 40) << "the names in the blue label colour";
  const auto others = [](const QImage& shot) {
    // Leaves out the road, the railway and the pure label blue, so mostly tinted cells remain.
    // Smoothed label edges are not in the list and still count.
    return SalOthers(shot, {qRgb(0x80, 0x80, 0x80), qRgb(0x80, 0x80, 0xFF), qRgb(0, 0, 0xFF)});
  };
  EXPECT_GT(others(shaded) - others(lines), 2000) << "the tinted, shaded cells";
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace salopenx11
