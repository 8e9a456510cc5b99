// The map view in the real window on an X server, driven through the window system with xdotool as a user
// drives it: the window resized, the coordinate table edited with the mouse and the keyboard, a fast drag
// over the world's shorelines, Backspace and a wheel zoom while a polygon is drawn, a sample point moved with
// E and put back with Ctrl+Z, a scanned map registered and opened again from its corner file, and the arrow
// keys at start and after a dialog. Runs only where the window system takes synthetic input (ctest walks_x11).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "app/AppFakes.h"
#include "app/PuxStatusBar.h"
#include "TestSupport.h"
#include "RealApp.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "controls/TipWnd.h"
#include "gui/background/BakAdminDlg.h"
#include "gui/background/BakMenuDlg.h"
#include "gui/background/WatchizuReadDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "elevation/GsiDem.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "geodesy/Distance.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxUndo.h"
#include "layer/LayerKind.h"
#include "tiles/OsmLayer.h"
#include "mapview/LayerDispDlg.h"
#include "mapview/PuxView.h"
#include "picture/Dib.h"
#include "raster/ImgMap.h"
#include "platform/files/FileSys.h"
#include "picture/PngCodec.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tools/numeric/AddCoordListDlg.h"
#include "resources/ResourceIds.h"
#include "mapview/LeadCalcDlg.h"
#include "tools/measure/CalcResultDlg.h"
#include "tools/measure/FindAreaDlg.h"
#include "tools/measure/VcToolCalc.h"
#include "userlayer/Gen.h"
#include "view/track/VcTrack.h"
#include "userlayer/table/GenForms.h"

// Named, not anonymous, with the tests inside: the test program is compiled as one unit with the other X
// walk, whose helpers have the same names.
namespace mapviewx11 {

using namespace xdriver;

// What the screen shows of the view, as the window system has it.
QImage ViewOnScreen(QWidget& view) {
  const QImage shot = view.screen()->grabWindow(view.window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  return shot.copy(QRect(view.mapTo(view.window(), QPoint(0, 0)), view.size()));
}

// The view painted anew from nothing: every layer drawn again into the whole client area.
QImage ViewRepaintedFromScratch(CPuxView& view) {
  view.InvalidateMap();
  view.repaint();
  Pump(10);
  return ViewOnScreen(view);
}

MapPoint MapAt(const CPuxView& view, QPoint client) {
  MapPoint m;
  const POINT s = view.GetScrollPosition();
  EXPECT_TRUE(view.GetTrack()->DeviceToMap(POINT{client.x() + s.x, client.y() + s.y}, m));
  return m;
}

QPoint ClientOf(const CPuxView& view, const MapPoint& m) {
  POINT d{};
  EXPECT_TRUE(view.GetTrack()->MapToDevice(m, d));
  const POINT s = view.GetScrollPosition();
  return QPoint(d.x - s.x, d.y - s.y);
}

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixel(x, y) | 0xFF000000u) ? 1 : 0;
  }
  return n;
}

int CountDifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return n;
}

TEST(App, TheMapFollowsAResizeOfTheWindowAndRepaintsAllOfIt) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(600, 480));
  ASSERT_TRUE(a.started);
  ASSERT_NE(a.view, nullptr);
  a.ParkPointer();
  // The window system shows the frame's own title, with nothing added to it.
  QProcess name;
  name.start(QStringLiteral("xdotool"), {"getwindowname", QString::number(a.Frame().winId())});
  ASSERT_TRUE(name.waitForFinished(5000));
  EXPECT_EQ(QString::fromUtf8(name.readAllStandardOutput()).trimmed().toStdString(), a.Frame().windowTitle().toStdString());
  const QSize before = a.view->size();
  const MapPoint centre = MapAt(*a.view, QPoint(before.width() / 2, before.height() / 2));
  const double sx = a.Track().GetScaleX();

  ASSERT_TRUE(XDo({"windowsize", "--sync", QString::number(a.Frame().winId()), "1000", "800"}));
  ASSERT_TRUE(PumpUntil([&] { return a.view->width() >= before.width() + 300; }));
  Pump(10);
  const QSize after = a.view->size();
  ASSERT_GE(after.width(), before.width() + 300);
  ASSERT_GE(after.height(), before.height() + 250);
  const MapPoint middle = MapAt(*a.view, QPoint(after.width() / 2, after.height() / 2));
  EXPECT_NEAR(middle.x, centre.x, 1.0 / sx) << "the map centre stays in the middle";
  EXPECT_NEAR(middle.y, centre.y, 1.0 / sx);
  EXPECT_NEAR(a.Track().GetScaleX(), sx, sx * 1e-9) << "the map keeps its scale";

  // What the screen shows is the whole map as a repaint from nothing draws it, the grown part included.
  const QImage shown = ViewOnScreen(*a.view);
  KeepShot(shown, "resized-view-x11");
  const auto drawn = [](QRgb c) { return c != qRgb(255, 255, 255); };
  const QRect right(QPoint(before.width(), 0), QPoint(after.width() - 1, after.height() - 1));
  const QRect below(QPoint(0, before.height()), QPoint(before.width() - 1, after.height() - 1));
  EXPECT_GT(CountPixels(shown, right, drawn) + CountPixels(shown, below, drawn), 20)
      << "the map reaches into the grown part";
  EXPECT_EQ(CountDifferentPixels(shown, ViewRepaintedFromScratch(*a.view)), 0);

  // A wheel step over the grown part repaints all of the view.
  ASSERT_TRUE(MoveTo(*a.view, QPoint(after.width() - 150, after.height() - 120)));
  ASSERT_TRUE(XDo({"click", "4"}));
  Pump(20);
  a.ParkPointer();
  const QImage zoomed = ViewOnScreen(*a.view);
  EXPECT_EQ(CountDifferentPixels(zoomed, ViewRepaintedFromScratch(*a.view)), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(App, TheCoordinateTableIsEditedByDoubleClickTypingAndTab) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  CAddCoordListDlg dlg(true, false, 3);
  bool walked = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ASSERT_EQ(&d, &dlg);
    d.show();
    Pump(20);
    ASSERT_TRUE(Activate(d));
    GridListCtrl& grid = *dlg.Grid();
    QRect cell;
    grid.GetCellRect(1, 0, &cell);
    // A double click on the first row's longitude opens the editor; Tab takes the edit on to the latitude.
    ASSERT_TRUE(MoveTo(*grid.viewport(), cell.center()));
    ASSERT_TRUE(XDo({"click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_NE(dlg.Editor(), nullptr) << "a double click edits the cell";
    EXPECT_EQ(dlg.Editor()->Column(), 1);
    ASSERT_TRUE(XDo({"type", "139.75"}));
    ASSERT_TRUE(Keys("Tab"));
    ASSERT_NE(dlg.Editor(), nullptr);
    EXPECT_EQ(dlg.Editor()->Column(), 2);
    ASSERT_TRUE(XDo({"type", "35.5"}));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_EQ(dlg.Editor(), nullptr);
    // Enter in the table goes to the next row; typing there edits the current cell with what is typed.
    ASSERT_TRUE(Keys("Return"));
    EXPECT_EQ(grid.GetFocusedRow(), 1);
    ASSERT_TRUE(XDo({"type", "36.25"}));
    ASSERT_NE(dlg.Editor(), nullptr) << "typing edits the current cell";
    ASSERT_TRUE(Keys("Return"));
    walked = true;
    d.hide();
  });
  dlg.DoModal();
  ASSERT_TRUE(walked);
  ASSERT_EQ(dlg.m_points.size(), 3u);
  EXPECT_DOUBLE_EQ(dlg.m_points[0].x, 139.75);
  EXPECT_DOUBLE_EQ(dlg.m_points[0].y, 35.5);
  EXPECT_DOUBLE_EQ(dlg.m_points[1].x, 0.0);
  EXPECT_DOUBLE_EQ(dlg.m_points[1].y, 36.25);
  EXPECT_EQ(dlg.CellText(0, 1), "139.750000000000");
}

TEST(App, AFastDragOverTheWorldPansTheMapWithoutZooming) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  // Shorelines of the whole world as a few long lines: the Web-Mercator map spans the latitudes 80 S to
  // 84 N, where the scale on the ground changes many times over.
  vntest::TempDir dir;
  const std::string path = dir.Path() + "/world.gen";
  {
    std::ofstream out(path, std::ios::binary);
    const double lines[][4] = {{-180, -80, 180, 84}, {-180, 84, 180, -80}, {-180, 0, 180, 0}, {0, -80, 0, 84}};
    int id = 0;
    for (const auto& l : lines) {
      out << ++id << "\r\n";
      for (int k = 0; k <= 40; ++k) {
        const double t = k / 40.0;
        char text[80];
        std::snprintf(text, sizeof text, " %.14E  %.14E\r\n", l[0] + (l[2] - l[0]) * t, l[1] + (l[3] - l[1]) * t);
        out << text;
      }
      out << "END\r\n";
    }
    out << "END\r\n";
  }
  vntest::ScopedMessageBoxes boxes;  // "no attribute file, go on?" is answered yes
  boxes.Answer(vn::IDYES);
  RealApp a({path, "--no-splash"}, QSize(600, 480));
  ASSERT_TRUE(a.started);
  ASSERT_FALSE(a.Doc().IsLatLonDisplay()) << "the map is shown in Web Mercator";
  ASSERT_EQ(a.Doc().CountPlainUserLayers(), 1);
  const MapRect& shown = a.Track().GetViewRect();
  ASSERT_LT(shown.ymin, LatToMercatorY(-60.0)) << "the whole world is in view";
  for (int drag = 0; drag < 2; ++drag) {
    SCOPED_TRACE(drag);
    const double sx = a.Track().GetScaleX();
    const QPoint press(300, 250), release(500, 350);
    const MapPoint grabbed = MapAt(*a.view, press);
    // The drag's events sent at once, as a fast hand makes them.
    const MapRect shownBefore = a.Track().GetViewRect();
    QStringList events{"mousemove"};
    events << ScreenXY(*a.view, press) << "mousedown" << "1";
    for (QPoint at : {QPoint(350, 280), QPoint(400, 300), QPoint(450, 330), release}) {
      events << "mousemove" << ScreenXY(*a.view, at);
    }
    events << "mouseup" << "1";
    ASSERT_TRUE(XDo(events));
    ASSERT_TRUE(PumpUntil([&] {
      return !a.Track().GetTool()->IsPanDragging() && !(a.Track().GetViewRect() == shownBefore);
    })) << "the release ended the drag and moved the map";
    EXPECT_NEAR(a.Track().GetScaleX(), sx, sx * 1e-9) << "no zoom";
    const MapPoint under = MapAt(*a.view, release);
    EXPECT_NEAR(under.x, grabbed.x, 1.0 / sx) << "the grabbed place went with the mouse";
    EXPECT_NEAR(under.y, grabbed.y, 1.0 / sx);
    // Back up, so that the second drag starts from the same picture.
    a.Track().PanBy(grabbed.x - MapAt(*a.view, press).x, grabbed.y - MapAt(*a.view, press).y);
    Pump(10);
  }
}

TEST(App, APolygonsLoneVertexStaysDrawnAfterBackspaceAndAZoomAndStartsWhatIsDrawnNext) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The new polygon's attribute form, confirmed as the user would.
    if (dynamic_cast<GenAttributeForm*>(&d)) return d.PressOK();
    if (d.TemplateId() != CLayerNewDlg::IDD) return;
    d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "blocks");
    d.CheckDlgButton(CLayerNewDlg::IDC_POLYGON, true);
    d.PressOK();
  });
  RealApp a({"--no-splash"}, QSize(800, 650));
  ASSERT_TRUE(a.started);
  ASSERT_TRUE(Keys("ctrl+n"));
  ASSERT_EQ(a.Track().GetToolId(), TOOL_ADD_POLYGON) << "the add tool of a polygon layer";
  const auto blackInView = [&] {
    return CountPixels(ViewOnScreen(*a.view), QRect(QPoint(0, 0), a.view->size()),
                       [](QRgb c) { return c == qRgb(0, 0, 0); });
  };
  ASSERT_EQ(blackInView(), 0);
  const QPoint a0(200, 150), a1(450, 170), a2(320, 380);
  const MapPoint first = MapAt(*a.view, a0);
  for (QPoint at : {a0, a1, a2}) ASSERT_TRUE(ClickAt(*a.view, at));
  // A wheel step repaints the map with the shape drawn over it; Backspace then removes two segments.
  ASSERT_TRUE(MoveTo(*a.view, QPoint(300, 300)));
  ASSERT_TRUE(XDo({"click", "4"}));
  ASSERT_TRUE(Keys("BackSpace"));
  ASSERT_TRUE(Keys("BackSpace"));
  KeepShot(ViewOnScreen(*a.view), "polygon-backspace-x11");
  EXPECT_EQ(blackInView(), 0) << "no black fragments of the removed segments";
  ASSERT_TRUE(Keys("BackSpace"));
  auto* blocks = dynamic_cast<Gen*>(a.Doc().GetEditLayer());
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->Polygons().Count(), 0);

  // Zoomed again: the one vertex that stays is drawn where it is.
  ASSERT_TRUE(XDo({"click", "5"}));
  Pump(10);
  const QPoint vertex = ClientOf(*a.view, first);
  const QImage afterZoom = ViewOnScreen(*a.view);
  KeepShot(afterZoom, "polygon-lone-vertex-x11");
  ASSERT_TRUE(QRect(QPoint(0, 0), a.view->size()).contains(vertex));
  EXPECT_GE(CountPixels(afterZoom, QRect(vertex - QPoint(4, 4), QSize(9, 9)),
                        [](QRgb c) { return c == qRgb(255, 0, 255); }),
            5)
      << "the pending vertex's cross is on the map";

  // What is on the screen is what the next clicks go on from: three more clicks close a polygon of four.
  std::vector<MapPoint> clicked{first};
  for (QPoint at : {QPoint(500, 200), QPoint(520, 420), QPoint(250, 430)}) {
    clicked.push_back(MapAt(*a.view, at));
    ASSERT_TRUE(ClickAt(*a.view, at));
  }
  ASSERT_TRUE(ClickAt(*a.view, QPoint(250, 430), 3));
  // A loaded X server can hand the right click over after the pump of the click itself.
  PumpUntil([&] { return blocks->Polygons().Count() == 1; });
  ASSERT_EQ(blocks->Polygons().Count(), 1);
  const GENARC& ring = blocks->Lines()[blocks->Polygons()[1].rings[0]];
  ASSERT_EQ(ring.PointCount(), 5);
  for (std::size_t i = 0; i < clicked.size(); ++i) {
    EXPECT_NEAR(ring.points[i].x, clicked[i].x, 1e-9 * (1 + std::abs(clicked[i].x))) << i;
    EXPECT_NEAR(ring.points[i].y, clicked[i].y, 1e-9 * (1 + std::abs(clicked[i].y))) << i;
  }
  EXPECT_EQ(ring.points.front(), ring.points.back());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(App, AMeasureCalloutOpensAtAClickDragsAndStaysWhenPinned) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  // A vertex of a line of the sample well inside the view.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(150, 150, -150, -150);
  std::optional<QPoint> at;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen || gen->GetGeomType() != GEOM_LINE) continue;
    for (int i = 1; i <= gen->Lines().Count() && !at; ++i) {
      for (const MapPoint& p : gen->Lines()[i].points) {
        if (inside.contains(ClientOf(*a.view, p))) {
          at = ClientOf(*a.view, p);
          break;
        }
      }
    }
  }
  ASSERT_TRUE(at.has_value()) << "a line of the sample on the screen";
  constexpr int kMeasureWindowCommand = 32922;  // "距離・面積・位置ウィンドウの表示"
  ASSERT_TRUE(vn::Commands().Execute(kMeasureWindowCommand));
  ASSERT_TRUE(ClickAt(*a.view, *at));
  ASSERT_TRUE(PumpUntil([&] { return !a.Doc().Windows().callouts.empty(); }));
  auto* callout = dynamic_cast<CLeadCalcDlg*>(a.Doc().Windows().callouts.front().get());
  ASSERT_NE(callout, nullptr);
  EXPECT_TRUE(callout->isVisible());
  EXPECT_FALSE(callout->GetText1().empty());
  EXPECT_EQ(callout->size(), QSize(callout->GetDesignWidth(), callout->GetDesignHeight()));
  Pump(10);
  const QImage shot = ViewOnScreen(*a.view);
  KeepShot(shot, "measure-callout-x11");
  // On the screen: white behind its texts, which are black.
  const QRect box = callout->geometry();
  int white = 0, dark = 0, coloured = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      if (c == qRgb(255, 255, 255)) ++white;
      if (qGray(c) < 96) ++dark;
      if (std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 48) ++coloured;
    }
  }
  EXPECT_GT(white, box.width() * box.height() / 2);
  EXPECT_GT(dark, 20);
  EXPECT_EQ(coloured, 0) << "nothing of the map shows through";

  // Dragged from its middle by the real pointer (view positions: the window moves under it).
  const QPoint middle(callout->width() / 2, callout->height() / 2);
  const auto drag = [&](QPoint by) {
    const QPoint from = callout->pos() + middle;
    return MoveTo(*a.view, from) && XDo({"mousedown", "1"}) && MoveTo(*a.view, from + by / 2) &&
           MoveTo(*a.view, from + by) && XDo({"mouseup", "1"});
  };
  const QPoint start = callout->pos();
  ASSERT_TRUE(drag(QPoint(40, 30)));
  Pump(10);
  EXPECT_EQ(callout->pos(), start + QPoint(40, 30));

  // Pinned from its menu, it no longer moves.
  {
    vntest::ScopedPopups popups(CLeadCalcDlg::ID_PIN);
    ASSERT_TRUE(ClickAt(*callout, middle, 3));
    Pump(5);
    ASSERT_EQ(popups.shown.size(), 1u);
  }
  ASSERT_TRUE(callout->IsPinned());
  const QPoint pinned = callout->pos();
  ASSERT_TRUE(drag(QPoint(-50, 20)));
  Pump(10);
  EXPECT_EQ(callout->pos(), pinned);
  a.ParkPointer();
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(App, TheDistanceToolMeasuresARoadOfTheSample) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  std::vector<std::string> results;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CCalcDistDlg::IDD) results.push_back(d.GetDlgItemText(CCalcDistDlg::IDC_DISTANCE));
  });
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  // The line of the sample that spans most of the screen while lying wholly on it; up to six of its
  // vertices, first and last among them, are clicked.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(20, 20, -20, -20);
  std::vector<MapPoint> road;
  int best = 0;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen || gen->GetGeomType() != GEOM_LINE) continue;
    for (int i = 1; i <= gen->Lines().Count(); ++i) {
      const GENARC& line = gen->Lines()[i];
      if (line.PointCount() < 2) continue;
      QRect span;
      bool shown = true;
      for (const MapPoint& p : line.points) {
        const QPoint c = ClientOf(*a.view, p);
        shown = shown && inside.contains(c);
        span |= QRect(c, QSize(1, 1));
      }
      if (!shown || span.width() + span.height() <= best) continue;
      best = span.width() + span.height();
      road.clear();
      const int n = line.PointCount(), picks = std::min(n, 6);
      for (int k = 0; k < picks; ++k) road.push_back(line.points[static_cast<std::size_t>(k * (n - 1) / (picks - 1))]);
    }
  }
  ASSERT_GE(best, 60) << "a road of the sample on the screen";

  ASSERT_TRUE(MoveTo(*a.view, QPoint(10, 10)));
  ASSERT_TRUE(Keys("l"));
  ASSERT_EQ(a.Track().GetToolId(), TOOL_MEASURE_DISTANCE);
  auto* tool = dynamic_cast<VcToolCalcDist*>(a.Track().GetTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(ClickAt(*a.view, ClientOf(*a.view, road[0])));
  for (std::size_t k = 1; k < road.size(); ++k) {
    const QPoint at = ClientOf(*a.view, road[k]);
    ASSERT_TRUE(MoveTo(*a.view, at - QPoint(3, 3)));
    ASSERT_TRUE(MoveTo(*a.view, at));
    ASSERT_TRUE(PumpUntil([&] { return tool->GetTip() && !tool->GetTip()->GetText().empty(); }));
    ASSERT_TRUE(ClickAt(*a.view, at));
  }
  const std::vector<MapPoint> measured = tool->GetVertices();
  ASSERT_EQ(measured.size(), road.size());
  const double pixel = std::abs(MapAt(*a.view, QPoint(1, 0)).x - MapAt(*a.view, QPoint(0, 0)).x);
  for (std::size_t k = 0; k < road.size(); ++k) {
    EXPECT_NEAR(measured[k].x, road[k].x, 2 * pixel) << k;
    EXPECT_NEAR(measured[k].y, road[k].y, 2 * pixel) << k;
  }
  KeepShot(ViewOnScreen(*a.view), "measure-road-x11");
  ASSERT_TRUE(ClickAt(*a.view, ClientOf(*a.view, road.back()), 3));
  std::string expected;
  MeasureLengthText(measured.data(), static_cast<int>(measured.size()), expected);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(results.size(), 1u) << "the distance window";
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(a.Track().GetToolId(), TOOL_MEASURE_DISTANCE) << "the tool stays for the next measurement";
}

TEST(App, ABlockOfTheSampleIsReshapedByItsSharedClosingVertexAndUndone) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  // The largest block wholly on the screen; its first vertex is the one both ends of its ring share.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(60, 60, -60, -60);
  Gen* blocks = nullptr;
  int ring = 0, best = 0;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen || gen->GetGeomType() != GEOM_POLYGON) continue;
    for (int i = 1; i <= gen->Polygons().Count(); ++i) {
      const int line = gen->Polygons()[i].rings.front();
      QRect span;
      bool shown = true;
      for (const MapPoint& p : gen->Lines()[line].points) {
        const QPoint c = ClientOf(*a.view, p);
        shown = shown && inside.contains(c);
        span |= QRect(c, QSize(1, 1));
      }
      if (!shown || span.width() + span.height() <= best) continue;
      best = span.width() + span.height();
      blocks = gen;
      ring = line;
    }
  }
  ASSERT_NE(blocks, nullptr) << "a block of the sample on the screen";
  ASSERT_GE(best, 30);
  const std::vector<MapPoint> before(blocks->Lines()[ring].points.begin(), blocks->Lines()[ring].points.end());

  // The blocks become the edit layer through the toolbar's layer box, as the user chooses them.
  QComboBox* combo = a.Frame().LayerCombo();
  ASSERT_NE(combo, nullptr);
  const int entry = combo->findText(vn::ToQString(blocks->GetName()), Qt::MatchContains);
  ASSERT_GE(entry, 0);
  combo->setCurrentIndex(entry);
  emit combo->activated(entry);
  ASSERT_EQ(a.Doc().GetEditLayer(), blocks);

  const QPoint vertex = ClientOf(*a.view, before.front());
  ASSERT_TRUE(MoveTo(*a.view, vertex + QPoint(40, 40)));
  ASSERT_TRUE(Keys("r"));
  ASSERT_EQ(a.Track().GetToolId(), TOOL_RESHAPE);
  const QPoint target = vertex + QPoint(28, -22);
  ASSERT_TRUE(MoveTo(*a.view, vertex));
  ASSERT_TRUE(XDo({"mousedown", "1"}));
  ASSERT_TRUE(MoveTo(*a.view, (vertex + target) / 2));
  ASSERT_TRUE(MoveTo(*a.view, target));
  KeepShot(ViewOnScreen(*a.view), "reshape-block-drag-x11");
  ASSERT_TRUE(XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !(blocks->Lines()[ring].points.front() == before.front()); }));

  const GENARC& moved = blocks->Lines()[ring];
  ASSERT_EQ(moved.PointCount(), static_cast<int>(before.size()));
  EXPECT_EQ(moved.points.front(), moved.points.back()) << "both ends of the ring moved together";
  // Where the button came up, or a vertex or segment the snap found within a few pixels of it.
  const QPoint landed = ClientOf(*a.view, moved.points.front());
  EXPECT_LE((landed - target).manhattanLength(), 12);
  for (std::size_t k = 1; k + 1 < before.size(); ++k) EXPECT_EQ(moved.points[k], before[k]) << k;
  EXPECT_EQ(blocks->GetUndoLog()->GetLastGroupName(), std::string("補間点の移動"_sj));
  Pump(10);
  KeepShot(ViewOnScreen(*a.view), "reshape-block-x11");

  ASSERT_TRUE(Keys("ctrl+z"));
  ASSERT_TRUE(PumpUntil([&] { return blocks->Lines()[ring].points.front() == before.front(); }));
  const std::vector<MapPoint> undone(blocks->Lines()[ring].points.begin(), blocks->Lines()[ring].points.end());
  EXPECT_EQ(undone, before);
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

TEST(App, TheRadiusSearchOfTheSearchMenuSelectsThePointsInItsCircle) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  const auto degreesOf = [](const GENPNT& p) {
    GeoPoint g;
    MercatorXYToLonLat(p.x, p.y, g.x, g.y);
    return g;
  };
  // The centre is the sample's point nearest the middle of the map; the radius reaches the median point.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(20, 20, -20, -20);
  std::vector<const GENPNT*> shown;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen || !gen->IsVisible()) continue;
    for (int i = 1; i <= gen->Points().Count(); ++i) {
      const GENPNT& p = gen->Points()[i];
      if (inside.contains(ClientOf(*a.view, MapPoint{p.x, p.y}))) shown.push_back(&p);
    }
  }
  ASSERT_GE(shown.size(), 5u) << "points of the sample on the screen";
  const QPoint middle = inside.center();
  const GENPNT* centre = *std::min_element(shown.begin(), shown.end(), [&](const GENPNT* l, const GENPNT* r) {
    return (ClientOf(*a.view, MapPoint{l->x, l->y}) - middle).manhattanLength() <
           (ClientOf(*a.view, MapPoint{r->x, r->y}) - middle).manhattanLength();
  });
  std::vector<double> distances;
  for (const GENPNT* p : shown) distances.push_back(GeodesicDistance(degreesOf(*centre), degreesOf(*p)));
  std::vector<double> sorted = distances;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double radius = std::max(10.0, std::round(sorted[sorted.size() / 2]));

  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() != CFindAreaDlg::IDD) return;
    ++dialogs;
    d.SetDlgItemText(CFindAreaDlg::IDC_RADIUS, std::to_string(static_cast<long>(radius)).c_str());
    d.CheckDlgButton(CFindAreaDlg::IDC_UNIT_M, true);
    d.CheckDlgButton(CFindAreaDlg::IDC_UNIT_KM, false);
    d.CheckDlgButton(CFindAreaDlg::IDC_ALL_LAYERS, true);
    d.PressOK();
  });
  QAction* search = a.Frame().Action(res::ID_FIND_RADIUS);
  ASSERT_NE(search, nullptr) << "中心からの距離で検索 in the menus";
  search->trigger();
  ASSERT_EQ(a.Track().GetToolId(), TOOL_FIND_RADIUS);
  ASSERT_TRUE(ClickAt(*a.view, ClientOf(*a.view, MapPoint{centre->x, centre->y})));
  ASSERT_TRUE(PumpUntil([&] { return dialogs == 1; }));
  Pump(50);
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
  int inCircle = 0;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // A small margin: the search's own distance and the geodesic one may part in the last metres.
    if (distances[k] < radius * 0.98) {
      ++inCircle;
      EXPECT_EQ(shown[k]->status, ST_SELECTED) << k << " at " << distances[k] << " m";
    } else if (distances[k] > radius * 1.02) {
      EXPECT_NE(shown[k]->status, ST_SELECTED) << k << " at " << distances[k] << " m";
    }
  }
  EXPECT_GE(inCircle, 2);
  KeepShot(ViewOnScreen(*a.view), "radius-search-x11");
}

TEST(App, ASamplePointMovedWithEIsPutBackByUndo) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  // The point of the sample's point layers nearest the middle of the map, its layer made the edit layer.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(60, 60, -60, -60);
  Gen* layer = nullptr;
  int point = 0;
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (!gen || !gen->IsVisible() || gen->IsReadOnly() || gen->GetGeomType() != GEOM_POINT) continue;
    for (int i = 1; i <= gen->Points().Count(); ++i) {
      const GENPNT& p = gen->Points()[i];
      const QPoint at = ClientOf(*a.view, MapPoint{p.x, p.y});
      if (!inside.contains(at)) continue;
      if (!layer || (at - inside.center()).manhattanLength() <
                        (ClientOf(*a.view, MapPoint{layer->Points()[point].x, layer->Points()[point].y}) -
                         inside.center())
                            .manhattanLength()) {
        layer = gen;
        point = i;
      }
    }
  }
  ASSERT_NE(layer, nullptr) << "a point of the sample on the screen";
  a.Doc().SetEditLayer(layer);
  Pump(10);
  const MapPoint before{layer->Points()[point].x, layer->Points()[point].y};
  const QPoint from = ClientOf(*a.view, before);
  const QPoint to = from + QPoint(40, 30);
  // E, then a rectangle dragged round the point selects it, and a drag from the point moves it.
  ASSERT_TRUE(MoveTo(*a.view, from - QPoint(12, 12)));
  ASSERT_TRUE(Keys("e"));
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_SELECT; }));
  ASSERT_TRUE(XDo({"mousedown", "1"}));
  ASSERT_TRUE(MoveTo(*a.view, from + QPoint(12, 12)));
  ASSERT_TRUE(XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return layer->Points()[point].status == ST_SELECTED; }));
  ASSERT_TRUE(MoveTo(*a.view, from));
  ASSERT_TRUE(XDo({"mousedown", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_MOVE_OBJECT; }));
  ASSERT_TRUE(XDo(QStringList{"mousemove", "--sync"} + ScreenXY(*a.view, from + QPoint(20, 15))));
  ASSERT_TRUE(XDo(QStringList{"mousemove", "--sync"} + ScreenXY(*a.view, to)));
  ASSERT_TRUE(XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_SELECT; }));
  Pump(20);
  const MapPoint moved{layer->Points()[point].x, layer->Points()[point].y};
  const QPoint movedAt = ClientOf(*a.view, moved);
  // Within a pixel or the pull of a snap onto a neighbour.
  EXPECT_LE((movedAt - to).manhattanLength(), 12) << movedAt.x() << "," << movedAt.y();
  EXPECT_GE((movedAt - from).manhattanLength(), 40);
  KeepShot(ViewOnScreen(*a.view), "move-points-x11");
  // Ctrl+Z puts it back where it was.
  ASSERT_TRUE(Keys("ctrl+z"));
  ASSERT_TRUE(PumpUntil([&] { return layer->Points()[point].x == before.x && layer->Points()[point].y == before.y; }));
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
  KeepShot(ViewOnScreen(*a.view), "move-points-undone-x11");
}

TEST(App, FullExtentBringsTheSampleBackAndTheStatusBarShowsScaleAndPosition) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  MapRect data;
  ASSERT_TRUE(a.Doc().GetFullExtent(data));
  const auto visible = [&] {
    MapRect r;
    EXPECT_TRUE(a.view->GetVisibleMapRect(r));
    return r;
  };
  const auto holdsAll = [&](const MapRect& r) {
    return r.xmin <= data.xmin && r.ymin <= data.ymin && r.xmax >= data.xmax && r.ymax >= data.ymax;
  };

  // Zoomed in with the wheel, part of the sample is out of view.
  const QPoint middle(a.view->width() / 2, a.view->height() / 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickAt(*a.view, middle, 4));
  ASSERT_TRUE(PumpUntil([&] { return !holdsAll(visible()); }));
  // Every wheel step is handled before the full view: a loaded X server can deliver the last ones late.
  double settled = 0.0;
  PumpUntil([&] {
    const double scale = a.Track().GetScaleDenominator();
    const bool same = scale == settled;
    settled = scale;
    return same;
  });
  const double zoomedScale = a.Track().GetScaleDenominator();

  QAction* full = a.Frame().Action(32834);
  ASSERT_NE(full, nullptr) << "全体表示 in the menus";
  ASSERT_TRUE(full->isEnabled());
  full->trigger();
  Pump(20);
  EXPECT_TRUE(holdsAll(visible()));
  EXPECT_GT(a.Track().GetScaleDenominator(), zoomedScale);
  QAction* back = a.Frame().Action(32837);
  ASSERT_NE(back, nullptr) << "前の表示画面に戻す in the menus";

  // The scale pane shows the view's scale; after a move over a point of the map the position pane shows it.
  CPuxStatusBar* bar = a.Frame().StatusBar();
  ASSERT_NE(bar, nullptr);
  const std::string scaleText = ScalePaneText(a.Track().GetScaleDenominator(), bar->Pane(2)->font());
  ASSERT_TRUE(PumpUntil([&] { return bar->GetPaneText(2) == scaleText; })) << bar->GetPaneText(2);
  const QPoint spot = middle + QPoint(37, -23);
  ASSERT_TRUE(MoveTo(*a.view, spot - QPoint(4, 4)));
  ASSERT_TRUE(MoveTo(*a.view, spot));
  std::string expected;
  ASSERT_TRUE(a.view->FormatLatLonText(MapAt(*a.view, spot), expected));
  EXPECT_TRUE(PumpUntil([&] { return bar->GetPaneText(3) == expected; }))
      << bar->GetPaneText(3) << " / " << expected;
  // The scale bar is drawn into its pane.
  EXPECT_FALSE(bar->Pane(1)->pixmap().isNull());
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
  KeepShot(a.Frame().grab().toImage(), "full-extent-status-x11");

  // 表示 > 経緯線: the graticule shows on the map as soon as its box is checked, while the dialog is open.
  const auto graticulePixels = [&] {
    return CountPixels(ViewOnScreen(*a.view), QRect(QPoint(0, 0), a.view->size()),
                       [](QRgb c) { return c == qRgb(0, 192, 0); });
  };
  const int before = graticulePixels();
  int shownWhileOpen = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(1021);  // 経緯線
    PumpUntil([&] { return graticulePixels() > before + 200; });
    shownWhileOpen = graticulePixels();
    KeepShot(ViewOnScreen(*a.view), "graticule-x11");
  });
  QAction* graticule = a.Frame().Action(32844);
  ASSERT_NE(graticule, nullptr) << "経緯線 in the menus";
  graticule->trigger();
  EXPECT_GT(shownWhileOpen, before + 200);
  EXPECT_TRUE(graticule->isChecked() || !graticule->isCheckable());
}

TEST(App, TheLayerWindowListsTheSampleAndUncheckingALayerTakesItOffTheMap) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  QAction* command = a.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(command, nullptr) << "表示項目の設定 in the menus";
  command->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(a.Doc().Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
  // Every user layer of the sample stands in the tree, the newest on top.
  CMultiSelTriCheckTreeCtrl* tree = window->UserTree();
  std::vector<std::string> listed;
  for (vn::HTREEITEM i = tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i)) listed.push_back(tree->GetItemText(i));
  std::vector<std::string> layers;
  for (auto it = a.Doc().UserLayers().rbegin(); it != a.Doc().UserLayers().rend(); ++it) {
    if (!(*it)->GetParentGroup()) layers.push_back((*it)->GetName());
  }
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed, layers);

  // The first shown plain layer's box cleared with the mouse: the layer leaves the map.
  vn::HTREEITEM target = nullptr;
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !target; i = tree->GetNextSiblingItem(i)) {
    auto* layer = static_cast<PuxData*>(tree->GetItemData(i));
    if (!layer->IsGroup() && tree->GetCheckState(i) == CTriCheckStateTreeCtrl::Checked) target = i;
  }
  ASSERT_NE(target, nullptr);
  auto* layer = static_cast<PuxData*>(tree->GetItemData(target));
  a.ParkPointer();
  const QImage before = ViewRepaintedFromScratch(*a.view);
  RECT r{};
  ASSERT_TRUE(tree->GetItemRect(target, &r, true));
  ASSERT_TRUE(ClickAt(*tree->viewport(), QPoint(r.left - 9, (r.top + r.bottom) / 2)));
  ASSERT_TRUE(PumpUntil([&] { return !layer->IsVisible(); }));
  EXPECT_EQ(tree->GetCheckState(target), CTriCheckStateTreeCtrl::Unchecked);
  a.ParkPointer();
  Pump(20);
  const QImage after = ViewOnScreen(*a.view);
  EXPECT_GT(CountDifferentPixels(before, after), 50) << layer->GetName();
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
  KeepShot(a.Frame().screen()->grabWindow(0).toImage(), "layer-window-x11");
}

// A scanned map opened for registration lies in the view; after "設定の保存" it opens from its corner file
// where it was left.
bool ClickMenuCommand(CMainFrame& frame, QAction* action, const char* keys);

TEST(App, AScannedMapOpenedForRegistrationReopensWhereItWasSaved) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const QRgb orange = qRgb(0xF0, 0xA0, 0x20);
  const std::string scan = dir.Path() + "scan.bmp";
  {
    CDib dib;
    ASSERT_TRUE(vntest::AllocDib(dib, 200, 100, 24));
    for (int y = 0; y < 100; ++y) {
      std::uint8_t* row = dib.Bits() + static_cast<std::ptrdiff_t>(y) * dib.Stride();
      for (int x = 0; x < 200; ++x) {
        row[3 * x] = 0x20;
        row[3 * x + 1] = 0xA0;
        row[3 * x + 2] = 0xF0;
      }
    }
    ASSERT_EQ(dib.WriteBmp(scan.c_str()), FR_SUCCESS);
  }
  vntest::ScopedMessageBoxes boxes;
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  const auto isOrange = [orange](QRgb p) { return p == orange; };
  const auto onlyImage = [&a]() -> ImgMap* {
    LayerList& list = *a.Doc().ImageLayers(LK_IMG_MAP);
    return list.size() == 1 ? dynamic_cast<ImgMap*>(list.front()) : nullptr;
  };
  // The file chooser of "画像（画像位置合せが必要）" answers the scan.
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({scan});
  a.Doc().OpenFilesOfType(LK_IMG_MAP);
  ImgMap* image = onlyImage();
  ASSERT_NE(image, nullptr);
  a.ParkPointer();
  QImage shot = ViewRepaintedFromScratch(*a.view);
  const QRect all(QPoint(0, 0), a.view->size());
  EXPECT_GT(CountPixels(shot, all, isOrange), all.width() * all.height() / 10) << "the scan fills much of the view";

  // 画像位置合せ > 移動・変形, and a drag from inside the image by a fifth of its width moves it; then
  // "設定の保存" from the image menu.
  QAction* moveTool = a.Frame().Action(33043);
  ASSERT_NE(moveTool, nullptr);
  ASSERT_TRUE(MoveTo(*a.view, QPoint(10, 10)));
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), moveTool, "alt+o"));
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_IMAGE_MOVE; }));
  MapPoint original[4];
  image->GetCorners(original);
  const MapRect placed = image->GetExtent();
  const QPoint grab = ClientOf(*a.view, MapPoint{(placed.xmin + placed.xmax) / 2, (placed.ymin + placed.ymax) / 2});
  const QPoint drop =
      grab + QPoint(ClientOf(*a.view, MapPoint{placed.xmax, placed.ymin}).x() - ClientOf(*a.view, MapPoint{placed.xmin, placed.ymin}).x(), 0) / 5;
  ASSERT_TRUE(MoveTo(*a.view, grab));
  ASSERT_TRUE(XDo({"mousedown", "1"}));
  ASSERT_TRUE(MoveTo(*a.view, (grab + drop) / 2));
  ASSERT_TRUE(MoveTo(*a.view, drop));
  ASSERT_TRUE(XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return image->GetModifiedCount() > 0; })) << "the drag moved the image";
  // Once on a loaded two-core run the count rose with no group named yet: wait for the name rather than read a
  // null one, and say what there was if it never comes.
  EXPECT_TRUE(PumpUntil([&] { return image->GetUndoLog()->GetLastGroupName() != nullptr; }))
      << "modified " << image->GetModifiedCount() << ", undo groups " << image->GetUndoLog()->GetGroupCount();
  const char* group = image->GetUndoLog()->GetLastGroupName();
  EXPECT_EQ(std::string(group ? group : "(none)"), std::string("画像の変形"_sj));
  MapPoint moved[4];
  image->GetCorners(moved);
  const double dx = moved[0].x - original[0].x;
  const MapPoint grabbed = MapAt(*a.view, grab), dropped = MapAt(*a.view, drop);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(moved[i].x - original[i].x, dropped.x - grabbed.x, 1e-9) << i;
    EXPECT_NEAR(moved[i].y - original[i].y, dropped.y - grabbed.y, 1e-9) << i;
  }
  EXPECT_GT(dx, 0.0);
  QAction* save = a.Frame().Action(33048);
  ASSERT_NE(save, nullptr);
  // The menus take their states when the user next moves the mouse.
  ASSERT_TRUE(MoveTo(*a.view, QPoint(20, 20)));
  ASSERT_TRUE(PumpUntil([&] { return save->isEnabled(); })) << "a moved image enables 設定の保存";
  save->trigger();
  ASSERT_TRUE(PumpUntil([&] { return image->GetModifiedCount() == 0; }));
  EXPECT_TRUE(vn::PathExists((dir.Path() + "scan.imw").c_str()));
  ASSERT_TRUE(MoveTo(*a.view, QPoint(40, 40)));
  EXPECT_TRUE(PumpUntil([&] { return !save->isEnabled(); }));

  // Closed, then opened through its corner file ("画像（画像位置合せ済）").
  a.Doc().DestroyLayer(image);
  dialogs.Answer({dir.Path() + "scan.imw"});
  a.Doc().OpenFilesOfType(LK_CHOOSE_IMG_IMW);
  ImgMap* again = onlyImage();
  ASSERT_NE(again, nullptr);
  // The corner file keeps thousandths of a second of longitude and latitude.
  const bool mercator = again->GetCoordSystem() == COORD_MERCATOR;
  for (int i = 0; i < 4; ++i) {
    MapPoint want = moved[i], got = again->GetCorner(i);
    if (mercator) {
      MercatorXYToLonLat(want.x, want.y, want.x, want.y);
      MercatorXYToLonLat(got.x, got.y, got.x, got.y);
    }
    EXPECT_NEAR(got.x, want.x, 0.001 / 3600) << i;
    EXPECT_NEAR(got.y, want.y, 0.001 / 3600) << i;
  }
  EXPECT_EQ(again->GetModifiedCount(), 0);
  a.ParkPointer();
  shot = ViewRepaintedFromScratch(*a.view);
  const MapRect e = again->GetExtent();
  const QPoint centre = ClientOf(*a.view, MapPoint{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2});
  const QPoint leftOfIt = ClientOf(*a.view, MapPoint{e.xmin - dx / 2, (e.ymin + e.ymax) / 2});
  ASSERT_TRUE(all.contains(centre));
  EXPECT_EQ(shot.pixel(centre) | 0xFF000000u, orange);
  if (all.contains(leftOfIt)) {
    EXPECT_NE(shot.pixel(leftOfIt) | 0xFF000000u, orange) << "not where it was first";
  }
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
  KeepShot(a.Frame().screen()->grabWindow(0).toImage(), "registered-image-x11");
}

TEST(App, ArrowKeysScrollTheMapAtStartAndAfterADialog) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The new-layer dialog, shown modal as it runs and cancelled with Esc as a user does.
    if (d.TemplateId() != CLayerNewDlg::IDD) return;
    ++dialogs;
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    Keys("Escape");
    d.hide();
    Pump(20);
  });
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  auto* combo = a.Frame().findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr) << "the edit-layer list";
  ASSERT_GE(combo->count(), 2);
  PuxData* edit = a.Doc().GetEditLayer();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), a.view) << "the map has the keys at start";
  // Zoomed in, so that the map can scroll every way.
  ASSERT_TRUE(MoveTo(*a.view, QPoint(400, 250)));
  ASSERT_TRUE(XDo({"click", "4"}));
  const auto scrollsDown = [&] {
    const POINT before = a.view->GetScrollPosition();
    const MapPoint top = MapAt(*a.view, QPoint(0, 0));
    if (!Keys("Down")) return false;
    Pump(10);
    return MapAt(*a.view, QPoint(0, 0)).y < top.y || a.view->GetScrollPosition().y > before.y;
  };
  EXPECT_TRUE(scrollsDown()) << "Down scrolls the map";
  EXPECT_EQ(a.Doc().GetEditLayer(), edit) << "and leaves the edit layer";

  // The list has the keys (command 33025), then a dialog comes and goes.
  a.view->FocusLayerCombo();
  Pump(5);
  ASSERT_EQ(QApplication::focusWidget(), combo);
  ASSERT_TRUE(Keys("ctrl+n"));
  ASSERT_EQ(dialogs, 1);
  ASSERT_TRUE(MoveTo(*a.view, QPoint(400, 250)));
  EXPECT_EQ(QApplication::focusWidget(), a.view) << "the map has the keys after the dialog";
  EXPECT_TRUE(scrollsDown());
  EXPECT_EQ(a.Doc().GetEditLayer(), edit);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The top menu that holds the command.
QMenu* MenuHolding(CMainFrame& frame, QAction* action) {
  for (int i = 0; i < frame.TopMenuCount(); ++i) {
    if (frame.TopMenu(i) && frame.TopMenu(i)->actions().contains(action)) return frame.TopMenu(i);
  }
  return nullptr;
}

// Opens the command's menu from the keyboard and clicks the command once it is enabled.
bool ClickMenuCommand(CMainFrame& frame, QAction* action, const char* keys) {
  QMenu* menu = MenuHolding(frame, action);
  if (!menu || !Keys(keys) || !PumpUntil([&] { return menu->isVisible() && action->isEnabled(); })) return false;
  return ClickAt(*menu, menu->actionGeometry(action).center());
}

// Pixels of the view that are neither grey nor white: what a tint puts on the map.
int ColouredPixels(const QImage& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb c = shot.pixel(x, y);
      if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++n;
    }
  }
  return n;
}

TEST(App, TheBackgroundMenuOpensAnElevationMeshThroughItsChooserAndTintsTheMap) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // A 0.5 m laser grid on a quarter sheet: 1500 records of 2000 heights rising to the north.
  std::string bytes;
  bytes.reserve(1500u * 10012u);
  for (int row = 1; row <= 1500; ++row) {
    char head[16];
    std::snprintf(head, sizeof head, "LEM001%4d", row);
    bytes += head;
    char v[16];
    std::snprintf(v, sizeof v, "%5d", 3000 - row);
    for (int j = 0; j < 2000; ++j) bytes += v;
    bytes += "\r\n";
  }
  dir.Write("09ld1234.lem", bytes);
  GeoPoint corners[4];
  GeoRect sheet{};
  ASSERT_EQ(GetQuarterSheetCornersFromName("09ld1234", corners, &sheet), 9);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);  // "1 ファイルが選択されました。読み込みますか？"
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    if (d.TemplateId() == CWatchizuReadDlg::IDD) {
      d.SetDlgItemText(CWatchizuReadDlg::IDC_FOLDER, dir.Path());
      d.ClickButton(vn::IDOK);
      return;
    }
    const bool opening = d.TemplateId() == CBakDemOpenMenuDlg::IDD;
    if (!opening && d.TemplateId() != CBakSaveMenuDlg::IDD) {
      d.ClickButton(vn::IDOK);
      return;
    }
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    QWidget* item = d.GetDlgItem(opening ? 1081 : 1091);
    EXPECT_TRUE(item && item->isEnabled() && ClickAt(*item, item->rect().center())) << "0.5mﾒｯｼｭ";
    d.hide();
    Pump(20);
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* open = a.Frame().Action(res::ID_BAK_DEM_OPEN);
  ASSERT_TRUE(open) << "標高メッシュを開く in the menus";
  const int before = ColouredPixels(ViewRepaintedFromScratch(*a.view));

  // 背景地図 > 標高メッシュを開く, its chooser, the folder, then a drag over the sheet's frame.
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), open, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return std::count(shown.begin(), shown.end(), CWatchizuReadDlg::IDD) == 1; }));
  Pump(50);
  double lon = 0.0, lat = 0.0;
  for (const GeoPoint& c : corners) {
    lon += c.x / 4.0;
    lat += c.y / 4.0;
  }
  const MapPoint middle = doc.IsLatLonDisplay() ? MapPoint{lon, lat} : MapPoint{LonToMercatorX(lon), LatToMercatorY(lat)};
  const QPoint at = ClientOf(*a.view, middle);
  QStringList events{"mousemove"};
  events << ScreenXY(*a.view, at - QPoint(20, 20)) << "mousedown" << "1";
  for (QPoint to : {at - QPoint(10, 10), at, at + QPoint(20, 20)}) events << "mousemove" << ScreenXY(*a.view, to);
  events << "mouseup" << "1";
  ASSERT_TRUE(XDo(events));
  ASSERT_TRUE(PumpUntil([&] { return doc.GetDemHandler(LK_DEM_LASER)->GetMeshes().size() == 1; }));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(shown.front(), CBakDemOpenMenuDlg::IDD);
  EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_DEM_LASER)), 1);
  const QImage shot = ViewRepaintedFromScratch(*a.view);
  KeepShot(shot, "elevation-open-x11");
  EXPECT_GT(ColouredPixels(shot), before + shot.width() * shot.height() / 10) << "the tint covers the view";

  // 背景地図 > 背景地図を名前を付けて保存, the 0.5 m kind, a cache file; then the work file names the cache.
  vntest::ScopedFileDialogs files;
  const std::string cache = dir.Path() + "laser.vne";
  const std::string work = dir.Path() + "map.wrk";
  files.Answer({cache});
  QAction* saveAs = a.Frame().Action(res::ID_BAK_SAVE_AS);
  ASSERT_TRUE(saveAs) << "背景地図を名前を付けて保存 in the menus";
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), saveAs, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return files.Requests().size() == 1 && vn::PathExists(cache.c_str()); }));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), CBakSaveMenuDlg::IDD), 1);
  EXPECT_EQ(doc.GetDemHandler(LK_DEM_LASER)->GetMeshes().front()->GetPath(), cache);
  files.Answer({work});
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), a.Frame().Action(res::ID_WORKFILE_SAVE_AS), "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return files.Requests().size() == 2 && vn::PathExists(work.c_str()); }));
  const std::string text = vntest::ReadFileBytes(work);
  EXPECT_NE(text.find("VneFile=laser.vne\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Dem50cmFile="), std::string::npos);

  // ワークファイルを開く: everything is closed and the mesh comes back from the cache, tinted.
  files.Answer({work});
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), a.Frame().Action(res::ID_WORKFILE_OPEN), "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return files.Requests().size() == 3; }));
  ASSERT_TRUE(PumpUntil([&] { return doc.GetDemHandler(LK_DEM_LASER)->GetMeshes().size() == 1; }));
  const GsiDemMesh& back = *doc.GetDemHandler(LK_DEM_LASER)->GetMeshes().front();
  EXPECT_EQ(back.GetPath(), cache);
  EXPECT_EQ(back.GetColumns(), 2000);
  EXPECT_EQ(back.GetRows(), 1500);
  EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_DEM_LASER)), 1);
  const QImage reopened = ViewRepaintedFromScratch(*a.view);
  KeepShot(reopened, "elevation-reopened-x11");
  EXPECT_GT(ColouredPixels(reopened), before + reopened.width() * reopened.height() / 10);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << boxes.Boxes().back().text;
}

TEST(App, TheBackgroundMenuOpensAShapefileThroughItsChooserAndClosesItFromTheCloseList) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string rivers =
      shptest::WriteLineSet(dir, "rivers", {{139.70, 35.65}, {139.75, 35.70}}, "GEOGCS[\"GCS_JGD_2011\"]");
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({rivers});
  std::vector<int> shown;
  std::vector<std::string> rows;
  CPuxDoc* doc = nullptr;
  const auto clickItem = [](vn::CDialog& d, int id) {
    QWidget* item = d.GetDlgItem(id);
    return item && item->isEnabled() && ClickAt(*item, item->rect().center());
  };
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    const int id = d.TemplateId();
    if (id != CBakVecOpenMenuDlg::IDD && id != CBakVecCloseMenuDlg::IDD && id != CBakAdminDlg::IDD) {
      d.ClickButton(vn::IDOK);  // the new layer's display settings as they come
      return;
    }
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    if (id == CBakVecOpenMenuDlg::IDD) {
      EXPECT_TRUE(clickItem(d, 1077)) << "シェープファイル （経緯度座標系）";
    } else if (id == CBakVecCloseMenuDlg::IDD) {
      EXPECT_TRUE(clickItem(d, 1076)) << "シェープファイル （経緯度座標系）";
    } else {
      auto& list = static_cast<CBakAdminDlg&>(d);
      rows = list.RowTexts();
      auto* widget = d.Item<QListWidget>(CBakAdminDlg::IDC_LIST);
      if (widget && widget->count() > 0) {
        EXPECT_TRUE(ClickAt(*widget->viewport(), widget->visualItemRect(widget->item(0)).center()));
        EXPECT_TRUE(PumpUntil([&] { return d.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE); }));
        EXPECT_TRUE(clickItem(d, CBakAdminDlg::IDC_CLOSE));
        EXPECT_TRUE(PumpUntil([&] { return doc->ShpLayers(LK_SHP_LATLON)->empty(); }));
        EXPECT_FALSE(d.IsEnded()) << "閉じる keeps the list open";
      }
      Keys("Escape");
    }
    d.hide();
    Pump(20);
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  doc = &a.Doc();
  QAction* open = a.Frame().Action(res::ID_BAK_VEC_OPEN);
  QAction* close = a.Frame().Action(res::ID_BAK_VEC_CLOSE);
  ASSERT_TRUE(open && close) << "ベクタ地図を開く and ベクタ地図を閉じる in the menus";

  // 背景地図 > ベクタ地図を開く, its chooser, the file dialog: the Shapefile is on the map.
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), open, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return doc->ShpLayers(LK_SHP_LATLON)->size() == 1; }));
  EXPECT_EQ(doc->ShpLayers(LK_SHP_LATLON)->front()->GetPathName(), rivers);
  EXPECT_EQ(doc->VectorOrder().size(), 1u);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(files.Requests()[0].title, "シェープファイル（経緯度座標系）の選択"_sj);

  // 背景地図 > ベクタ地図を閉じる, its chooser, the close list: the Shapefile leaves the map.
  ASSERT_TRUE(ClickMenuCommand(a.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return doc->ShpLayers(LK_SHP_LATLON)->empty(); }));
  EXPECT_TRUE(doc->VectorOrder().empty());
  EXPECT_EQ(rows, std::vector<std::string>{"rivers.shp"});
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.front(), CBakVecOpenMenuDlg::IDD);
  EXPECT_EQ(std::vector<int>(shown.end() - 2, shown.end()), (std::vector<int>{CBakVecCloseMenuDlg::IDD, CBakAdminDlg::IDD}));
}

// A photo with a world file dropped on the window opens as an image layer where the world file puts it:
// the part of the map it covers shows the photo.
TEST(App, ADroppedPhotoWithAWorldFileShowsInPlace) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  a.ParkPointer();
  // A square of the view's middle, in degrees whatever the map shows.
  const QSize size = a.view->size();
  const QRect square(size.width() / 2 - 100, size.height() / 2 - 100, 200, 200);
  MapPoint nw = MapAt(*a.view, square.topLeft());
  MapPoint se = MapAt(*a.view, square.bottomRight() + QPoint(1, 1));
  if (GetMeasureSettings().mercatorMode) {
    MercatorToLonLat(nw);
    MercatorToLonLat(se);
  }
  // 64 x 64 pure magenta pixels, a colour the sample does not use.
  CDib dib;
  DibHeader h;
  h.width = h.height = 64;
  h.bitCount = 24;
  ASSERT_TRUE(dib.Attach(64, 64, 24, std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(h)), 1)));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = dib.RowFromTop(y) + 3 * x;
      p[0] = 255;
      p[1] = 0;
      p[2] = 255;
    }
  }
  const std::string photo = dir.Path() + "dropped.png";
  ASSERT_EQ(WritePngFile(dib, photo.c_str(), 6), FR_SUCCESS);
  const double px = (se.x - nw.x) / 64, py = (nw.y - se.y) / 64;
  std::ofstream(dir.Path() + "dropped.pgw") << std::setprecision(17) << px << "\n0\n0\n" << -py << "\n"
                                             << nw.x + px / 2 << "\n" << nw.y - py / 2 << "\n";

  const QImage before = ViewRepaintedFromScratch(*a.view);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(photo))});
  const QPoint at(a.Frame().width() / 2, a.Frame().height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&a.Frame(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&a.Frame(), &drop);
  ASSERT_EQ(a.Doc().ImageLayers(LK_IMG_NRM)->size(), 1u);
  a.ParkPointer();
  ASSERT_TRUE(PumpUntil([&] {
    const QImage shown = ViewOnScreen(*a.view);
    return CountPixels(shown, square.adjusted(2, 2, -2, -2), [](QRgb c) { return c == qRgb(255, 0, 255); }) > 0;
  }));
  const QImage shown = ViewOnScreen(*a.view);
  KeepShot(shown, "dropped-photo-x11");
  const auto magenta = [](QRgb c) { return c == qRgb(255, 0, 255); };
  // The photo lies under the sample's own layers and their labels' white halos: most of the blank map of
  // the square shows it, nothing outside does.
  int blank = 0, photoShown = 0;
  const QRect inner = square.adjusted(2, 2, -2, -2);
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      if ((before.pixel(x, y) | 0xFF000000u) != qRgb(255, 255, 255)) continue;
      ++blank;
      photoShown += magenta(shown.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    }
  }
  ASSERT_GT(blank, 196 * 196 / 4);
  EXPECT_GT(photoShown, blank * 60 / 100);
  EXPECT_EQ(CountPixels(shown, QRect(0, 0, size.width(), square.top() - 3), magenta), 0);
  EXPECT_EQ(CountPixels(shown, QRect(square.right() + 4, 0, size.width(), size.height()), magenta), 0);
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

TEST(App, AWorkFileWithALocalTileFolderDrawsItsTilesOfflineUnderTheUserLayers) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // Zoom 12 tiles over Tokyo and around it, one green picture each with a dark frame.
  const QRgb green = qRgb(0x30, 0xC0, 0x60);
  const std::string tile = dir.Path() + "tile.png";
  {
    CDib dib;
    DibHeader h;
    h.width = h.height = 256;
    h.bitCount = 24;
    void* block = std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(h)), 1);
    ASSERT_TRUE(dib.Attach(256, 256, 24, block));
    for (int y = 0; y < 256; ++y) {
      std::uint8_t* row = dib.Bits() + static_cast<std::ptrdiff_t>(y) * dib.Stride();
      for (int x = 0; x < 256; ++x) {
        const bool frame = x < 2 || y < 2;
        row[3 * x] = frame ? 0x20 : 0x60;
        row[3 * x + 1] = frame ? 0x40 : 0xC0;
        row[3 * x + 2] = frame ? 0x20 : 0x30;
      }
    }
    ASSERT_EQ(WritePngFile(dib, tile.c_str(), 1), FR_SUCCESS);
  }
  const std::string bytes = vntest::ReadFileBytes(tile);
  int tiles = 0;
  for (int x = LonToTileX(138.5, 12); x <= LonToTileX(141.0, 12); ++x) {
    for (int y = LatToTileY(36.8, 12); y <= LatToTileY(34.6, 12); ++y) {
      dir.Write("tiles/12/" + std::to_string(x) + "/" + std::to_string(y) + ".png", bytes);
      ++tiles;
    }
  }
  ASSERT_GT(tiles, 100);
  // The user's lines: a cross over central Tokyo.
  {
    std::ofstream out(dir.Path() + "roads.gen", std::ios::binary);
    const double lines[][4] = {{139.70, 35.68, 139.78, 35.68}, {139.74, 35.65, 139.74, 35.71}};
    int id = 0;
    for (const auto& l : lines) {
      out << ++id << "\r\n";
      for (int k = 0; k <= 8; ++k) {
        const double t = k / 8.0;
        char text[80];
        std::snprintf(text, sizeof text, " %.14E  %.14E\r\n", l[0] + (l[2] - l[0]) * t, l[1] + (l[3] - l[1]) * t);
        out << text;
      }
      out << "END\r\n";
    }
    out << "END\r\n";
  }
  // Zoom 12 only, taken at every scale; the folder written relative to the work file, as on Windows.
  std::string entries;
  for (int z = 1; z <= 21; ++z) entries += ",2000000000";
  const std::string work =
      dir.Write("tiles.wrk", "AutoIntra1=0,0,0,255,0,4,1,0,1,0,1,3,tiles,Green tiles" + entries +
                                 ",0,100000000,1,12,12\r\nGenFile=roads.gen\r\n");
  vntest::ScopedMessageBoxes boxes;  // "no attribute file, go on?" is answered yes
  boxes.Answer(vn::IDYES);
  RealApp a({work, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_EQ(a.Doc().CountPlainUserLayers(), 1);
  const OsmLayer* record = a.Doc().GetOsmRecord(kIntraFirstRecord);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->enabled, 1);
  EXPECT_EQ(a.Doc().GetTileLayerTitle(LK_INTRA_FIRST), "Green tiles");
  a.ParkPointer();
  const QImage shot = ViewRepaintedFromScratch(*a.view);
  KeepShot(shot, "local-tiles-x11");
  EXPECT_EQ(record->GetManager()->GetZoom(), 12);
  EXPECT_GT(record->GetManager()->GetTileCount(), 0u) << "tiles taken from the folder";
  const QRect all(QPoint(0, 0), a.view->size());
  const auto isGreen = [green](QRgb p) { return p == green; };
  EXPECT_GT(CountPixels(shot, all, isGreen), all.width() * all.height() / 3) << "the tiles fill the view";
  // The user's lines lie over the tiles: around the crossing no pixel is left green.
  MapPoint crossing{139.74, 35.68};
  if (!a.Doc().IsLatLonDisplay()) LonLatToMercatorXY(139.74, 35.68, crossing.x, crossing.y);
  const QPoint cross = ClientOf(*a.view, crossing);
  ASSERT_TRUE(all.contains(cross));
  const QRect nearCross(cross - QPoint(3, 3), QSize(7, 7));
  EXPECT_LT(CountPixels(shot, nearCross, isGreen), 49) << "the lines are drawn above the tiles";
  // The attribution line gives the zoom level.
  EXPECT_GT(CountPixels(shot, QRect(0, all.height() - 24, 160, 24), [](QRgb p) { return qGray(p) < 80; }), 10);
}

}  // namespace mapviewx11
