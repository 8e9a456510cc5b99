// The map view's live GPS: start and stop, the poll of each tick, what is repainted and the end of a run
// when the receiver falls silent. A pseudo-terminal plays the receiver; the tests call the tick themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportGpxDlg.h"
#include "controls/ColorButton.h"
#include "exchange/GpsNmea.h"
#include "gui/exchange/GpsNmeaDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/FakeGpsReceiver.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "view/GpsDraw.h"

namespace {

// A 200 x 200 view with its own command router and a fake receiver. A test runs Start(), then a
// Tick() for each poll with the bytes to deliver, and Settle() whenever it wants to see only the
// repaints that follow. No test waits for the real timer.
struct GpsViewFixture {
  GpsViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{135.0, 35.0, 136.0, 36.0},
                                                   RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    view->OnInitialUpdate();
    view->RegisterGpsCommands(router);
    GpsSettings& s = view->Gps().Settings();
    // With following off the map stays put, so positions turned into client pixels remain
    // comparable between ticks. The recentring test switches it on again.
    s.follow = 0;
  }
  // The document holds a bare pointer to the view, so it is detached before the view goes. The
  // receiver and the document are still alive at that point.
  ~GpsViewFixture() {
    doc.SetViewHooks(nullptr);
    view.reset();
  }
  // The command as the menu sends it; the dialog is confirmed as it stands.
  void Start() {
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
    // A failing ASSERT leaves only this helper, not the calling test, which then carries on with
    // the failure recorded.
    ASSERT_TRUE(router.Execute(res::ID_GPS_START));
    ASSERT_TRUE(view->IsGpsRunning());
  }
  // The stop command; the attribute dialogs of the new layers are confirmed as they stand.
  void Stop() {
    const ScopedGuiImportsUi importsUi;
    // The hook confirms each dialog that opens during the stop. With an empty track or no output
    // asked for there may be none, and it then has nothing to do.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
    router.Execute(res::ID_GPS_STOP);
  }
  // One poll. The bytes are sent before the timer call so that this same tick can read them; an
  // empty string makes it a silent tick.
  void Tick(const std::string& bytes) {
    if (!bytes.empty()) receiver.Send(bytes);
    view->OnTimer(CPuxView::kGpsTimerId);  // as the window timer ticks
  }
  // The client pixel of a longitude/latitude.
  POINT Client(double lon, double lat) const {
    // Takes longitude first, whereas NmeaFixPair takes latitude first. The result depends on the
    // current view, so call it after a tick that may have moved the map.
    POINT d;
    view->GetTrack()->MapToDevice(MapPoint{lon, lat}, d);
    return POINT{d.x - view->GetScrollPosition().x, d.y - view->GetScrollPosition().y};
  }
  void Settle() {
    // grab() renders the widget at once, which uses up the pending repaints without an event loop.
    view->grab();
    ASSERT_TRUE(view->GetPendingRepaint().isEmpty());
  }
  // Points, line and GPX file asked for, named in a folder: "<name> points.txt", "<name> line", "<name>.gpx".
  GpsSettings& AskForEverything(const std::string& folder, const std::string& name) {
    GpsSettings& s = view->Gps().Settings();
    s.makePoints = 1;
    s.makeLines = 1;
    s.writeGpx = 1;
    // The name ends in .txt on purpose and the line's name has no extension; the stop test expects
    // both layers to be stored as .gen.
    s.pointLayer = folder + name + " points.txt";
    s.lineLayer = folder + name + " line";
    s.gpxPath = folder + name + ".gpx";
    // A reference to the view's live settings, so a test may change them further, but it must not
    // outlive the view.
    return s;
  }
  // Collects the layers a run has made. The fixture's own probe layer is not a Gen and drops out
  // at the cast, so an empty result means the run made nothing.
  std::vector<Gen*> NewLayers() {
    std::vector<Gen*> layers;
    for (PuxData* layer : doc.UserLayers()) {
      if (auto* gen = dynamic_cast<Gen*>(layer)) layers.push_back(gen);
    }
    return layers;
  }

  // Built first and destroyed last, so it also covers the settings the view writes to the profile
  // when it is destroyed.
  DocProfileReset profile;
  vntest::FakeGpsReceiver receiver;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  vn::CommandRouter router;
};

// 35 30.0000' N, 135 30.0000' E and nearby: ddmm.mmmm texts and their degrees.
struct GpsPlace {
  // The texts go into the sentences, and y and x are the same place in degrees, y being the
  // latitude.
  const char* lat;
  const char* lon;
  double y;
  double x;
};
// The digits before the last two whole ones are degrees and the rest minutes: 3530.1230 is 35
// degrees and 30.123 minutes, or 35 + 30.123 / 60 = 35.50205.
const GpsPlace kPlaceA{"3530.1230", "13530.1230", 35.0 + 30.123 / 60.0, 135.0 + 30.123 / 60.0};
const GpsPlace kPlaceB{"3536.0000", "13524.0000", 35.6, 135.4};

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string, so a
// search in it fails instead of crashing.
std::string GpsViewTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rectangle spanned by two client points, 32 pixels wider on every side, held to the 200 x 200 view.
QRect GpsNeighbourhood(POINT a, POINT b) {
  // QRect includes its lower right corner, hence the -1: a single point at 100, 100 gives 68 to
  // 131, which is 64 pixels.
  return QRect(QPoint(std::min(a.x, b.x) - 32, std::min(a.y, b.y) - 32),
               QPoint(std::max(a.x, b.x) + 32 - 1, std::max(a.y, b.y) + 32 - 1))
      .intersected(QRect(0, 0, 200, 200));
}

}  // namespace

TEST(PuxViewGps, CommandStatesFollowTheTimer) {
  GpsViewFixture f;
  EXPECT_TRUE(f.router.IsEnabled(res::ID_GPS_START));
  EXPECT_FALSE(f.router.IsEnabled(res::ID_GPS_STOP));
  {
    // Cancel starts nothing.
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressCancel(); });
    f.router.Execute(res::ID_GPS_START);
    EXPECT_FALSE(f.view->IsGpsRunning());
    // Cancelling must also leave the port closed, not just the timer stopped.
    EXPECT_FALSE(vn::IsComPortOpen());
  }
  f.Start();
  EXPECT_TRUE(vn::IsComPortOpen());
  EXPECT_FALSE(f.router.IsEnabled(res::ID_GPS_START));
  EXPECT_TRUE(f.router.IsEnabled(res::ID_GPS_STOP));
  f.Stop();
  EXPECT_FALSE(f.view->IsGpsRunning());
  EXPECT_FALSE(vn::IsComPortOpen());
  EXPECT_TRUE(f.router.IsEnabled(res::ID_GPS_START));
}

TEST(PuxViewGps, TheFirstFixRepaintsTheNeighbourhoodOfThePosition) {
  GpsViewFixture f;
  f.Start();
  // Painted clean before the tick, so the pending region contains what the fix caused and nothing
  // else.
  f.Settle();
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  const POINT a = f.Client(kPlaceA.x, kPlaceA.y);
  // There is no earlier position to wipe out, so the rectangle spans the one point alone.
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(GpsNeighbourhood(a, a)));
  EXPECT_TRUE(f.view->GpsDrawer().HasNewFix());
  ASSERT_EQ(f.view->GpsDrawer().Count(), 1);
  // The paint draws the red circle there, 16 pixels out.
  f.Settle();
  const CBitmap& back = f.view->BackBuffer().Bitmap();
  bool red = false;
  // Scans three pixels to the left of the centre instead of one, because rounding may put the
  // circle's edge a pixel further in or out.
  for (int dx = -17; dx <= -15; ++dx) red = red || back.GetPixel(a.x + dx, a.y) == GpsDraw::kFixColour;
  EXPECT_TRUE(red);
}

TEST(PuxViewGps, NoFixTurnsTheMarkGreyAndAFixRedRepaintingOldAndNew) {
  GpsViewFixture f;
  f.Start();
  // Without any position yet, sentences without a fix move nothing.
  f.Settle();
  f.Tick(vntest::NmeaNoFixPair());
  // There is no mark yet whose colour could change, so nothing needs painting.
  EXPECT_TRUE(f.view->GetPendingRepaint().isEmpty());
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  f.Settle();
  f.Tick(vntest::NmeaNoFixPair());
  EXPECT_FALSE(f.view->GpsDrawer().HasNewFix()) << "grey at the last position";
  EXPECT_EQ(f.view->GpsDrawer().Count(), 1) << "the track does not grow";
  const POINT a = f.Client(kPlaceA.x, kPlaceA.y);
  // The position is the same, but the mark changes from red to grey, so its surroundings must be
  // repainted.
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(GpsNeighbourhood(a, a)));
  f.Settle();
  const CBitmap& back = f.view->BackBuffer().Bitmap();
  bool grey = false;
  for (int dx = -17; dx <= -15; ++dx) grey = grey || back.GetPixel(a.x + dx, a.y) == GpsDraw::kNoFixColour;
  EXPECT_TRUE(grey);
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon));
  EXPECT_TRUE(f.view->GpsDrawer().HasNewFix());
  const POINT b = f.Client(kPlaceB.x, kPlaceB.y);
  // The region spans both places, because the grey mark has to vanish at the old one while the red
  // mark appears at the new one.
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(GpsNeighbourhood(a, b)))
      << "old and new position";
}

TEST(PuxViewGps, AMoveOfLessThanAPixelRepaintsNothing) {
  GpsViewFixture f;
  f.Start();
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  f.Settle();
  // A ten-thousandth of a minute: far below a pixel.
  f.Tick(vntest::NmeaFixPair("3530.1231", "13530.1231"));
  // The track records the point even though it is not worth a repaint, so the stored track is
  // finer than what the screen can show.
  EXPECT_EQ(f.view->GpsDrawer().Count(), 2);
  EXPECT_TRUE(f.view->GetPendingRepaint().isEmpty());
  // A move of pixels repaints the span of the last drawn and the new position.
  f.Tick(vntest::NmeaFixPair("3530.9000", "13530.9000"));
  const POINT a = f.Client(kPlaceA.x, kPlaceA.y);
  const POINT c = f.Client(135.0 + 30.9 / 60.0, 35.0 + 30.9 / 60.0);
  // The span begins at place A, where the mark was last painted. Starting from the skipped
  // position would work only while the skipped moves stay small.
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(GpsNeighbourhood(a, c)));
}

TEST(PuxViewGps, CentreOnPositionRecentresTheMap) {
  GpsViewFixture f;
  // Set before Start(), because the dialog is confirmed as it stands and takes over this value.
  f.view->Gps().Settings().follow = 1;
  f.Start();
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon));
  // Calculated after the tick with the map already moved, so the position itself must lie at the
  // middle of the 200-pixel view, give or take a pixel.
  const POINT b = f.Client(kPlaceB.x, kPlaceB.y);
  EXPECT_NEAR(b.x, 100, 1);
  EXPECT_NEAR(b.y, 100, 1);
  f.Settle();
  // The same place again: nothing moves or repaints.
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon));
  EXPECT_TRUE(f.view->GetPendingRepaint().isEmpty());
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  const POINT a = f.Client(kPlaceA.x, kPlaceA.y);
  EXPECT_NEAR(a.x, 100, 1);
  EXPECT_NEAR(a.y, 100, 1);
}

TEST(PuxViewGps, StopTurnsTheTrackIntoLayersAndAGpxFile) {
  vntest::TempDir dir;
  GpsViewFixture f;
  GpsSettings& s = f.AskForEverything(dir.Path(), "walk");
  s.showTrack = 1;
  f.Start();
  EXPECT_TRUE(f.view->GpsDrawer().IsTrackShown());
  // The last two arguments are the UTC time hhmmss and the date ddmmyy: 15:30:00 on 1 January
  // 2000.
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon, "153000", "010100"));
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon, "153001", "010100"));
  f.Settle();
  f.Stop();
  EXPECT_EQ(f.view->GpsDrawer().Count(), 0) << "the drawn track is cleared";
  EXPECT_FALSE(f.view->GetPendingRepaint().isEmpty());
  EXPECT_EQ(f.view->Gps().TrackCount(), 0);
  const std::vector<Gen*> layers = f.NewLayers();
  ASSERT_EQ(layers.size(), 2u);
  // Sorts the two layers by geometry type, so the test does not depend on the order in which they
  // were added.
  Gen* points = layers[0]->GetGeomType() == GEOM_POINT ? layers[0] : layers[1];
  Gen* line = layers[0] == points ? layers[1] : layers[0];
  ASSERT_EQ(points->GetGeomType(), GEOM_POINT);
  ASSERT_EQ(line->GetGeomType(), GEOM_LINE);
  EXPECT_EQ(points->GetPathName(), dir.Path() + "walk points.gen");
  EXPECT_EQ(line->GetPathName(), dir.Path() + "walk line.gen");
  EXPECT_EQ(points->GetKind(), LK_GEN);
  EXPECT_TRUE(points->IsImported());
  ASSERT_EQ(points->Points().Count(), 2);
  // The collection counts from 1, so index 2 is the second and last point.
  EXPECT_EQ(points->Points()[2].userId, 2);
  EXPECT_NEAR(points->Points()[2].x, kPlaceB.x, 1e-9);
  EXPECT_NEAR(points->Points()[2].y, kPlaceB.y, 1e-9);
  const GENATR* first = points->GetAttribute(1);
  ASSERT_NE(first, nullptr);
  // The first two texts are in Japanese time, nine hours ahead of UTC: 15:30 + 9:00 is 24:30, so
  // the clock shows 00:30:00 and the date moves on to 2 January. The eighth text keeps the UTC
  // time as received.
  EXPECT_EQ(first->texts[0], "00:30:00");
  EXPECT_EQ(first->texts[1], "2000-01-02");
  EXPECT_EQ(first->texts[3], "45.6m");
  EXPECT_EQ(first->texts[7], "2000-01-01T15:30:00Z");
  ASSERT_EQ(line->Lines().Count(), 1);
  EXPECT_EQ(line->Lines()[1].PointCount(), 2);
  ASSERT_NE(line->GetAttribute(1), nullptr);
  EXPECT_EQ(line->GetAttribute(1)->texts[3], "2");
  const std::string gpx = GpsViewTestFile(s.gpxPath);
  EXPECT_NE(gpx.find("<time>2000-01-01T15:30:01Z</time>"), std::string::npos) << gpx;
  // The closing tag shows that the file was finished when the run stopped.
  EXPECT_NE(gpx.find("</gpx>\n"), std::string::npos);
}

TEST(PuxViewGps, EachLayerOfTheTrackIsMappedInItsOwnDialog) {
  vntest::TempDir dir;
  GpsViewFixture f;
  f.AskForEverything(dir.Path(), "walk");
  f.Start();
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon, "153000", "010100"));
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon, "153001", "010100"));
  std::vector<std::string> lastColumns;
  {
    const ScopedGuiImportsUi importsUi;
    // Called once for each layer's dialog, the points first and the line second, as the order in
    // lastColumns confirms.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto* map = dynamic_cast<CImportGpxDlg*>(&d);
      ASSERT_NE(map, nullptr);
      lastColumns.push_back(map->Columns().back());
      // Returning without pressing a button cancels the dialog. Only the point layer is dropped;
      // the line's dialog still opens.
      if (map->m_styleType == 1) return;  // the points are cancelled
      // Clears the default mapping first, so that the line's point count is the only text filled
      // in and the first text has to stay empty.
      map->m_map.fill(0);
      map->m_map[4] = 4;  // 内容 from the point count
      d.Item<ColorButton>(CImportGpxDlg::IDC_COLOR)->SetColor(RGB(0, 128, 0));
      d.PressOK();
    });
    f.router.Execute(res::ID_GPS_STOP);
  }
  EXPECT_EQ(lastColumns, (std::vector<std::string>{vntest::Sj("標高"), vntest::Sj("点数")}));
  const std::vector<Gen*> layers = f.NewLayers();
  ASSERT_EQ(layers.size(), 1u) << "the cancelled points make no layer";
  ASSERT_EQ(layers[0]->GetGeomType(), GEOM_LINE);
  ASSERT_EQ(layers[0]->Lines().Count(), 1);
  EXPECT_EQ(layers[0]->Lines()[1].color, RGB(0, 128, 0));
  EXPECT_EQ(layers[0]->GetAttribute(1)->texts[4], "2");
  EXPECT_EQ(layers[0]->GetAttribute(1)->texts[0], "") << "the default mapping was replaced";
}

TEST(PuxViewGps, ALineNeedsTwoPointsAndAnEmptyTrackMakesNothing) {
  vntest::TempDir dir;
  GpsViewFixture f;
  const GpsSettings& s = f.AskForEverything(dir.Path(), "none");
  f.Start();
  f.Stop();
  EXPECT_TRUE(f.NewLayers().empty());
  // The file is tested by trying to open it, and the run without a fix must not even leave an
  // empty one.
  EXPECT_FALSE(std::ifstream(s.gpxPath).good()) << "no GPX file for an empty track";
  f.Start();
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  f.Stop();
  // The second run, with the same settings, has a single fix: enough for a point layer, but not
  // for a line.
  ASSERT_EQ(f.NewLayers().size(), 1u);
  EXPECT_EQ(f.NewLayers()[0]->GetGeomType(), GEOM_POINT);
}

TEST(PuxViewGps, ElevenSilentTicksEndTheRunKeepingTheTrack) {
  vntest::TempDir dir;
  GpsViewFixture f;
  const GpsSettings& s = f.AskForEverything(dir.Path(), "lost");
  f.Start();
  f.Tick(vntest::NmeaFixPair(kPlaceA.lat, kPlaceA.lon));
  f.Tick(vntest::NmeaFixPair(kPlaceB.lat, kPlaceB.lon));
  // Catches the message box of the lost connection, which would otherwise hold up the test, and
  // keeps its text for the check.
  vntest::ScopedMessageBoxes boxes;
  // Any bytes, even garbage, count as a receiver that still talks.
  for (int i = 0; i < 10; ++i) f.Tick("");
  // Sets the count of silent ticks back to zero, although it holds no valid sentence. The ten
  // silent ticks that follow are therefore tolerated again, and the eleventh ends the run.
  f.Tick("\x01garbage");
  for (int i = 0; i < 10; ++i) f.Tick("");
  EXPECT_TRUE(f.view->IsGpsRunning()) << "ten silent ticks are tolerated";
  EXPECT_TRUE(boxes.Boxes().empty());
  {
    // The layer dialogs open inside the tick that ends the run, so the hook has to be in place
    // around this one call.
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
    f.Tick("");
  }
  EXPECT_FALSE(f.view->IsGpsRunning());
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("GPSとの通信に失敗しました。\nCOMポートの設定を確認して下さい。"));
  EXPECT_TRUE(f.router.IsEnabled(res::ID_GPS_START));
  EXPECT_FALSE(f.router.IsEnabled(res::ID_GPS_STOP));
  EXPECT_FALSE(vn::IsComPortOpen());
  // Unlike the stop command, which clears the drawn track, a lost receiver leaves it visible while
  // the collected points are emptied.
  EXPECT_EQ(f.view->GpsDrawer().Count(), 2) << "the drawn track stays on the map";
  // What was received is kept as the stop command keeps it.
  EXPECT_EQ(f.NewLayers().size(), 2u);
  EXPECT_NE(GpsViewTestFile(s.gpxPath).find("<trkpt"), std::string::npos);
  EXPECT_EQ(f.view->Gps().TrackCount(), 0);
}

TEST(PuxViewGps, SettingsAreReadAtCreationAndWrittenAtTheEnd) {
  DocProfileReset profile;
  // The device path has a key of its own, apart from the comma-separated list. The quotes keep the
  // blank in "/a b/p" inside a single value.
  vn::WriteProfileString("Settings", "gpsNmea", "7,0,0,1,0,0,0,\"/a b/p\",\"\",\"\",\"\"");
  vn::WriteProfileString("Settings", "gpsNmeaDevice", "/dev/ttyACM3");
  {
    FakeHooks hooks;
    CPuxDoc doc;
    PuxViewLinks links;
    // The block ends the view's life before the profile is read again, since the settings are
    // written when the view is destroyed. Locals go in reverse order, so the view goes before the
    // document and hooks it uses.
    links.frameHooks = &hooks;
    CPuxView view(doc, nullptr, std::move(links));
    EXPECT_EQ(view.Gps().Settings().port, 7);
    EXPECT_EQ(view.Gps().Settings().pointLayer, "/a b/p");
    EXPECT_EQ(view.Gps().Settings().device, "/dev/ttyACM3");
    view.Gps().Settings().writeLog = 1;
    view.Gps().Settings().device = "/dev/serial/by-id/usb-GPS receiver";
  }
  // Just the seventh number differs from the text read in: writeLog went from 0 to 1. The other
  // values must come back unchanged, quotes included.
  EXPECT_EQ(vn::GetProfileString("Settings", "gpsNmea"), "7,0,0,1,0,0,1,\"/a b/p\",\"\",\"\",\"\"");
  EXPECT_EQ(vn::GetProfileString("Settings", "gpsNmeaDevice"), "/dev/serial/by-id/usb-GPS receiver");
}
