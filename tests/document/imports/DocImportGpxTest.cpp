// GPX files imported through the document's file chooser: the conversions chosen in the menu dialog, each
// mapped in its attribute dialog, become user layers.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "document/DocFakes.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportGpxDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

using vntest::Sj;

// Puts the elements into a complete file. Both namespaces are declared on the root, as the vnx:
// elements in some bodies would otherwise have an undeclared prefix.
std::string GpxFile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"t\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:vnx=\"urn:veldenoka:gpx:1\">" +
         body + "</gpx>\n";
}

// Fills the fields the waypoint test looks up. The name has an entity in the middle and blanks at
// both ends: the ends are trimmed and the inner blanks stay, giving "A & B". 03:00 UTC is 12:00 in
// Japan on the same day.
const char kWaypoint[] =
    "<wpt lat=\"35.5\" lon=\"139.25\"><ele>12.5</ele><time>2020-05-01T03:00:00Z</time><name> A &amp; B </name>"
    "<desc>東京</desc><sym>Flag</sym></wpt>";
// The first route has one point and can give neither a line nor an area. It stands before the full
// route so that a row taken by the wrong index would show the name one instead of three.
const char kRoutes[] =
    "<rte><name>one</name><rtept lat=\"35\" lon=\"139\"/></rte>"
    "<rte><name>three</name><type>walk</type><number>7</number><extensions><vnx:Width>10</vnx:Width></extensions>"
    "<rtept lat=\"35\" lon=\"139\"><time>2020-05-01T03:00:00Z</time></rtept><rtept lat=\"35\" lon=\"140\"/>"
    "<rtept lat=\"36\" lon=\"140\"/></rte>";
// Three points in two segments of two and one. Joined they make one line of three points, and just
// enough for an area.
const char kTrack[] =
    "<trk><name>T</name><trkseg><trkpt lat=\"35\" lon=\"139\"><ele>5</ele></trkpt><trkpt lat=\"35.1\" lon=\"139.1\"/>"
    "</trkseg><trkseg><trkpt lat=\"35.2\" lon=\"139.2\"/></trkseg></trk>";

// Runs the import of one file through the GPX chooser; the menu checks `kinds` and the attribute dialogs
// go through `map` (OK unless it says otherwise).
struct GpxRun {
  // Numbered from 1 in the order of the menu: waypoints as points; routes as points, lines,
  // polygons; tracks as points, lines, polygons.
  std::vector<int> kinds;
  // Left empty, each attribute dialog is accepted as it opens.
  std::function<bool(CImportGpxDlg&)> map;  // false: cancel this conversion
  std::vector<std::string> menuTitles;
  std::vector<std::string> mapTitles;
  // This and the names are recorded when the menu opens, before any box is checked, so they show
  // what the file itself led to.
  std::vector<bool> enabled;          // of the seven check boxes
  std::vector<std::string> names;     // of the seven name edits
};

// Chooser answer, import dialogs and hook have to be in place before OpenFilesOfType, which runs
// the whole import before it returns. The results are added to the vectors in run, so each call
// needs a new GpxRun.
void ImportThroughChooser(DocFixture& f, const std::string& path, GpxRun& run) {
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({path});
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // One hook serves two dialogs: the menu opens once for the file, then an attribute dialog for
    // each conversion checked.
    if (dynamic_cast<CImportGpxMenuDlg*>(&d)) {
      run.menuTitles.push_back(vn::FromQString(d.windowTitle()));
      for (int k = 0; k < CImportGpxMenuDlg::kKindCount; ++k) {
        // The seven check boxes have consecutive ids, and so have the name edits, so k runs over
        // both from 0.
        run.enabled.push_back(d.IsDlgItemEnabled(CImportGpxMenuDlg::IDC_FIRST_KIND + k));
        run.names.push_back(d.GetDlgItemText(CImportGpxMenuDlg::IDC_FIRST_NAME + k));
      }
      // Kinds count from 1 and ids from the first box, hence the minus one: kind 3 checks
      // IDC_FIRST_KIND + 2.
      for (int k : run.kinds) d.CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND + k - 1, true);
      // With no box checked this is refused with a message, and the hook returns with the menu not
      // accepted, which ends as a cancel.
      d.PressOK();
    } else if (auto* map = dynamic_cast<CImportGpxDlg*>(&d)) {
      run.mapTitles.push_back(vn::FromQString(d.windowTitle()));
      // When map returns false, OK is not pressed and the conversion counts as cancelled.
      if (!run.map || run.map(*map)) d.PressOK();
    }
  });
  f.doc.OpenFilesOfType(LK_CHOOSE_GPX);
}

// Counts from 0 in the document's order. An index past the end gives null, so a test can check for
// the missing layer instead of running off the list.
Gen* GpxUserGen(DocFixture& f, std::size_t i) {
  if (i >= f.doc.UserLayers().size()) return nullptr;
  return dynamic_cast<Gen*>(*std::next(f.doc.UserLayers().begin(), static_cast<long>(i)));
}

// For tests with several conversions: the full path picks the layer whatever its position. Null if
// there is none, or if it is no Gen.
Gen* LayerNamed(DocFixture& f, const std::string& path) {
  for (PuxData* layer : f.doc.UserLayers()) {
    if (layer->GetPathName() == path) return dynamic_cast<Gen*>(layer);
  }
  return nullptr;
}

}  // namespace

TEST(DocImportGpx, TheMenuOffersTheConversionsOfWhatTheFileHolds) {
  // In the order of the kinds, so the index is the kind less one. Each name is the file's own, x,
  // with a suffix for its conversion.
  const std::vector<std::string> allNames = {"x_wpt.gen",   "x_rte_p.gen", "x_rte.gen", "x_rte_a.gen",
                                             "x_trk_p.gen", "x_trk.gen",   "x_trk_a.gen"};
  const struct {
    const char* what;
    std::string body;
    std::vector<bool> enabled;
  } cases[] = {
      {"waypoints only", kWaypoint, {true, false, false, false, false, false, false}},
      {"routes only", kRoutes, {false, true, true, true, false, false, false}},
      {"tracks only", kTrack, {false, false, false, false, true, true, true}},
      {"all three", std::string(kWaypoint) + kRoutes + kTrack, {true, true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vntest::TempDir dir;
    const std::string path = dir.Write("x.gpx", GpxFile(c.body));
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    GpxRun run;  // nothing checked: the menu refuses and the hook leaves it cancelled
    ImportThroughChooser(f, path, run);
    ASSERT_EQ(run.menuTitles, std::vector<std::string>{Sj("GPXファイル x.gpx の読み込み")});
    EXPECT_EQ(run.enabled, c.enabled);
    for (std::size_t k = 0; k < allNames.size(); ++k) {
      // A conversion that is not offered has an empty name as well as a disabled box. The printed
      // number is the kind, counted from 1.
      EXPECT_EQ(run.names[k], c.enabled[k] ? allNames[k] : std::string()) << k + 1;
    }
    EXPECT_EQ(boxes.OnlyText(), Sj("読み込むデータ形式にチェックを入れて下さい。"));
    EXPECT_TRUE(f.doc.UserLayers().empty());
    EXPECT_EQ(f.doc.GetDataFolder(DF_GPX), dir.Path()) << "a cancelled menu still counts as read";
  }
}

// Declared ahead because the definition follows further down.
void ImportWaypointsAndCheck();

// 日付 and 時刻 are Japan time whatever the machine's zone.
TEST(DocImportGpx, WaypointsBecomePointsWithTheirJapanDateAndTime) {
  for (const char* tz : {"Asia/Tokyo", "UTC", "America/New_York"}) {
    SCOPED_TRACE(tz);
    vntest::ScopedTimeZone zone(tz);
    // A failed assertion in there leaves that function alone, so the loop still goes on to the
    // remaining zones.
    ImportWaypointsAndCheck();
  }
}

TEST(DocImportGpx, DateAndTimeTurnToJapanTimeFromAnyOffset) {
  // Worked out by hand: 20:00 UTC plus nine hours is 05:00 the next day. 20:00 at -05:00 is 01:00
  // UTC the next day, so 10:00 in Japan. +09:00 is Japan time already. Fractions of a second are
  // dropped, and a date without a time leaves both fields empty.
  const struct {
    const char* time;
    const char* date;
    const char* clock;
  } cases[] = {
      {"2020-05-01T20:00:00Z", "2020-05-02", "05:00:00"},
      {"2020-05-01T20:00:00.5-05:00", "2020-05-02", "10:00:00"},
      {"2020-05-01T20:00:00+09:00", "2020-05-01", "20:00:00"},
      {"2020-05-01T20:00:00.5", "2020-05-01", "20:00:00"},  // no zone: taken as written
      {"2020-05-01", "", ""},
  };
  // The machine's zone changes from round to round while the expected values stay, so any use of
  // local time would fail in at least two of the three.
  for (const char* tz : {"Asia/Tokyo", "UTC", "America/New_York"}) {
    vntest::ScopedTimeZone zone(tz);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tz) + " " + c.time);
      vntest::TempDir dir;
      const std::string path =
          dir.Write("z.gpx", GpxFile(std::string("<wpt lat=\"35\" lon=\"139\"><time>") + c.time + "</time></wpt>"));
      DocFixture f;
      vntest::ScopedMessageBoxes boxes;
      GpxRun run{.kinds = {1}};
      ImportThroughChooser(f, path, run);
      // The point is imported even when its time cannot be used.
      ASSERT_EQ(f.doc.UserLayers().size(), 1u);
      const GENATR* a = GpxUserGen(f, 0)->GetAttribute(1);
      ASSERT_NE(a, nullptr);
      // Item 1 is 日付 and item 8 is 時刻; the original text of the time is not looked at here.
      EXPECT_EQ(a->texts[1], c.date);
      EXPECT_EQ(a->texts[8], c.clock);
    }
  }
}

// A GPX file is known by its root element, also written on one line or without the XML declaration.
TEST(DocImportGpx, OneLineAndUndeclaredFilesImport) {
  // No namespace on the root and no child elements in the waypoint: the root's name and the
  // coordinates have to do.
  const std::string body = "<gpx version=\"1.1\" creator=\"t\"><wpt lat=\"35\" lon=\"139\"/></gpx>";
  // The last form puts a byte order mark, a comment and a Windows line end before the root, so the
  // first bytes of the file do not show what it is.
  for (const std::string& text : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, body,
                                  "\xEF\xBB\xBF<!-- from a logger -->\r\n" + body}) {
    SCOPED_TRACE(text);
    vntest::TempDir dir;
    const std::string path = dir.Write("m.gpx", text);
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    GpxRun run{.kinds = {1}};
    ImportThroughChooser(f, path, run);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(f.doc.UserLayers().size(), 1u);
    EXPECT_EQ(GpxUserGen(f, 0)->Points().Count(), 1);
  }
}

// A name typed with its folder is taken as it is, not put beside the GPX file.
TEST(DocImportGpx, AnAbsoluteLayerNameIsTakenAsTyped) {
  vntest::TempDir dir;
  vntest::TempDir elsewhere;
  const std::string path = dir.Write("x.gpx", GpxFile(kWaypoint));
  // The folder sub is not created by the test. What counts is the path the layer carries, not a
  // file on disk.
  const std::string typed = elsewhere.Path() + "sub/w.gen";
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({path});
  const ScopedGuiImportsUi importsUi;
  // The shared runner cannot type a name into the menu, so this test has its own hook. The name is
  // set before OK, which both dialogs then get.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (dynamic_cast<CImportGpxMenuDlg*>(&d)) {
      d.CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND, true);
      d.SetDlgItemText(CImportGpxMenuDlg::IDC_FIRST_NAME, typed);
    }
    d.PressOK();
  });
  f.doc.OpenFilesOfType(LK_CHOOSE_GPX);
  ASSERT_EQ(f.doc.UserLayers().size(), 1u);
  EXPECT_EQ(GpxUserGen(f, 0)->GetPathName(), typed);
}

// Runs once for each zone of the machine, with a new folder and document. The second waypoint has
// a colour and no other data, to set its own colour against the one chosen in the dialog.
void ImportWaypointsAndCheck() {
  vntest::TempDir dir;
  const std::string path = dir.Write(
      "x.gpx", GpxFile(std::string(kWaypoint) +
                       "<wpt lat=\"36\" lon=\"140\"><extensions><vnx:Color>65280</vnx:Color></extensions></wpt>"));
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  GpxRun run{.kinds = {1}};
  ImportThroughChooser(f, path, run);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(run.mapTitles, std::vector<std::string>{Sj("ウェイポイント→ 点データ x_wpt.gen に読み込み")});
  ASSERT_EQ(f.doc.UserLayers().size(), 1u);
  Gen* points = GpxUserGen(f, 0);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetKind(), LK_GEN);
  EXPECT_EQ(points->GetPathName(), dir.Path() + "x_wpt.gen") << "beside the GPX file";
  ASSERT_EQ(points->Points().Count(), 2);
  EXPECT_DOUBLE_EQ(points->Points()[1].x, 139.25);
  EXPECT_DOUBLE_EQ(points->Points()[1].y, 35.5);
  // Colours have red in the lowest byte, so 255 is pure red and 65280 pure green.
  EXPECT_EQ(points->Points()[1].color, 255u) << "the dialog's colour";
  EXPECT_EQ(points->Points()[2].color, 65280u) << "the waypoint's own colour";
  const GENATR* a = points->GetAttribute(1);
  ASSERT_NE(a, nullptr);
  // The items have fixed places: 0 タイトル, 1 日付, 2 登録者, 3 キーワード, 4 内容, 7 備考, 8 時刻. The dialog was
  // accepted untouched, so this is also the check of its preset mapping.
  EXPECT_EQ(a->texts[0], "A & B") << "the name whole, blanks around the entity kept";
  EXPECT_EQ(a->texts[1], "2020-05-01") << "日付, Japan time";
  EXPECT_EQ(a->texts[2], "Flag") << "登録者 from sym";
  EXPECT_EQ(a->texts[3], "12.5") << "キーワード from ele";
  EXPECT_EQ(a->texts[4], Sj("東京")) << "内容 from desc";
  EXPECT_EQ(a->texts[7], "2020-05-01T03:00:00Z") << "備考 the UTC time as written";
  EXPECT_EQ(a->texts[8], "12:00:00") << "時刻, Japan time";
  EXPECT_EQ(f.doc.GetDataFolder(DF_GPX), dir.Path());
  // A single entry in the list, so the view was fitted one time for the whole import.
  EXPECT_EQ(f.hooks.refits, std::vector<bool>{true}) << "the closing steps ran once";
}

TEST(DocImportGpx, RoutesAndTracksAsPointsLinesAndPolygons) {
  vntest::TempDir dir;
  const std::string path = dir.Write("x.gpx", GpxFile(std::string(kRoutes) + kTrack));
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  // Kind 5, the track points, is left out, so five layers are expected from the two routes and one
  // track.
  GpxRun run{.kinds = {2, 3, 4, 6, 7}};
  ImportThroughChooser(f, path, run);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(f.doc.UserLayers().size(), 5u);

  Gen* routePoints = LayerNamed(f, dir.Path() + "x_rte_p.gen");
  ASSERT_NE(routePoints, nullptr);
  EXPECT_EQ(routePoints->GetGeomType(), GEOM_POINT);
  // One point from the first route and three from the second.
  EXPECT_EQ(routePoints->Points().Count(), 4) << "the one-point route still gives its point";

  Gen* routeLines = LayerNamed(f, dir.Path() + "x_rte.gen");
  ASSERT_NE(routeLines, nullptr);
  ASSERT_EQ(routeLines->GetGeomType(), GEOM_LINE);
  ASSERT_EQ(routeLines->Lines().Count(), 1) << "a one-point route gives no line";
  EXPECT_EQ(routeLines->Lines()[1].lineStyle, 6) << "vnx:Width 10 is held to 6";
  // The route has a width but no colour of its own, so this is what the untouched dialog gives:
  // RGB(255, 128, 64).
  EXPECT_EQ(routeLines->Lines()[1].color, 4227327u);
  ASSERT_NE(routeLines->GetAttribute(1), nullptr);
  // Record 1 of the layer is the second route of the file. Its row must follow the records made
  // and not the position in the file.
  EXPECT_EQ(routeLines->GetAttribute(1)->texts[0], "three") << "the row of the route, not of the skipped one";
  EXPECT_EQ(routeLines->GetAttribute(1)->texts[2], "walk") << "登録者 from type";
  EXPECT_EQ(routeLines->GetAttribute(1)->texts[3], "7") << "キーワード from number";

  Gen* routeAreas = LayerNamed(f, dir.Path() + "x_rte_a.gen");
  ASSERT_NE(routeAreas, nullptr);
  ASSERT_EQ(routeAreas->GetGeomType(), GEOM_POLYGON);
  ASSERT_EQ(routeAreas->Polygons().Count(), 1);
  // A polygon layer keeps its boundaries among its lines, so the ring is read from there.
  const GENARC& ring = routeAreas->Lines()[1];
  // The import repeats the first point at the end: 3 + 1 = 4, with first and last equal.
  ASSERT_EQ(ring.points.size(), 4u) << "three points closed";
  EXPECT_DOUBLE_EQ(ring.points.back().x, ring.points.front().x);
  EXPECT_DOUBLE_EQ(ring.points.back().y, ring.points.front().y);
  // Fill and border come from the polygon version of the attribute dialog, again left as it
  // opened.
  EXPECT_EQ(routeAreas->Polygons()[1].fillColor, 12632256u);
  EXPECT_EQ(routeAreas->Polygons()[1].fillPattern, 6);
  EXPECT_EQ(routeAreas->Polygons()[1].borderColor, 10526880u);
  EXPECT_EQ(routeAreas->Polygons()[1].borderLine, 1);

  Gen* trackLine = LayerNamed(f, dir.Path() + "x_trk.gen");
  ASSERT_NE(trackLine, nullptr);
  ASSERT_EQ(trackLine->Lines().Count(), 1);
  EXPECT_EQ(trackLine->Lines()[1].points.size(), 3u) << "two segments make one line";
  Gen* trackArea = LayerNamed(f, dir.Path() + "x_trk_a.gen");
  ASSERT_NE(trackArea, nullptr);
  EXPECT_EQ(trackArea->Polygons().Count(), 1);
}

TEST(DocImportGpx, TheAttributeDialogDecidesMappingAndStyle) {
  vntest::TempDir dir;
  const std::string path = dir.Write("x.gpx", GpxFile(std::string(kRoutes) + kTrack));
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  // The attribute dialogs open in this order: route lines, track points, track lines. The middle
  // one is cancelled, so a conversion before it and one after it have to survive.
  GpxRun run{.kinds = {3, 5, 6}};
  int chosenStyle = -1;
  run.map = [&](CImportGpxDlg& d) {
    if (d.Columns().size() == 6) return false;  // the track points (six columns): cancelled
    // The index is the item of the layer and the value the column of the file counted from 1, with
    // 0 for none. Clearing the array first removes the preset mapping, so the two entries set
    // below are the whole mapping.
    d.m_map.fill(0);
    d.m_map[0] = 2;  // タイトル from cmt
    d.m_map[4] = 1;  // 内容 from name
    d.SetCurSel(CImportGpxDlg::IDC_LINE_STYLE, 4);
    // The entry's position is not what the layer stores. Each entry carries its style code as
    // data, and that code is kept for the comparison below.
    chosenStyle = d.Item<QComboBox>(CImportGpxDlg::IDC_LINE_STYLE)->itemData(4).toInt();
    return true;
  };
  ImportThroughChooser(f, path, run);
  EXPECT_TRUE(boxes.Boxes().empty());
  // Three, since the cancelled dialog opened as well.
  ASSERT_EQ(run.mapTitles.size(), 3u);
  EXPECT_EQ(run.mapTitles[1], Sj("トラック → 点データ x_trk_p.gen に読み込み"));
  ASSERT_EQ(f.doc.UserLayers().size(), 2u) << "a cancelled conversion is skipped, the others go on";
  Gen* track = LayerNamed(f, dir.Path() + "x_trk.gen");
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->Lines().Count(), 1);
  EXPECT_EQ(track->Lines()[1].lineStyle, chosenStyle) << "no vnx:Width: the code of the chosen entry";
  // If the chosen code were 6 too, the last check could not tell the route's own width from the
  // dialog's style.
  EXPECT_NE(chosenStyle, 6);
  // タイトル is mapped to cmt, which the track does not have, so it is empty even though the track has
  // a name.
  EXPECT_EQ(track->GetAttribute(1)->texts[0], "");
  EXPECT_EQ(track->GetAttribute(1)->texts[4], "T");
  EXPECT_EQ(track->GetAttribute(1)->texts[1], "") << "unmapped items stay empty";
  Gen* route = LayerNamed(f, dir.Path() + "x_rte.gen");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->Lines()[1].lineStyle, 6) << "the route's own width wins over the dialog";
}

TEST(DocImportGpx, ThePolygonDialogDecidesTheFillAndBorder) {
  vntest::TempDir dir;
  const std::string path = dir.Write("x.gpx", GpxFile(kTrack));
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  GpxRun run{.kinds = {7}};
  // Sets colours that differ from each other and from the presets, so a fill and border that were
  // swapped or left alone would show.
  run.map = [&](CImportGpxDlg& d) {
    d.Item<ColorButton>(PolygonStyleIds::IDC_FILL_COLOR)->SetColor(RGB(1, 2, 3));
    d.Item<ColorButton>(PolygonStyleIds::IDC_BORDER_COLOR)->SetColor(RGB(4, 5, 6));
    return true;
  };
  ImportThroughChooser(f, path, run);
  Gen* area = LayerNamed(f, dir.Path() + "x_trk_a.gen");
  ASSERT_NE(area, nullptr);
  // Stops before the first polygon is read if there is none.
  ASSERT_GE(area->Polygons().Count(), 1);
  EXPECT_EQ(area->Polygons()[1].fillColor, RGB(1, 2, 3));
  EXPECT_EQ(area->Polygons()[1].borderColor, RGB(4, 5, 6));
}

// Three stages at which a file can fail: it is not XML, it is XML with a tag left open, or it is
// sound but holds a route without points. Each ends with one message before the menu opens.
TEST(DocImportGpx, FilesThatGiveNothingSayWhy) {
  const struct {
    const char* name;
    const char* text;
    // Null for the broken XML, where the message ends with words of the parser that the test does
    // not fix.
    const char* message;  // with %s for the path
  } cases[] = {
      {"a.gpx", "no xml here\n", "%s を開けませんでした。\nGPXファイル ではありません。"},
      {"a.gpx", "<?xml version=\"1.0\"?>\n<gpx><wpt lat=\"1\" lon=\"2\"></gpx>\n", nullptr},
      {"a.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><rte><name>x</name></rte></gpx>\n",
       "%s\nVeldeNokaで読み込めるデータがありませんでした。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vntest::TempDir dir;
    const std::string path = dir.Write(c.name, c.text);
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    GpxRun run{.kinds = {1}};
    ImportThroughChooser(f, path, run);
    EXPECT_TRUE(run.menuTitles.empty());
    EXPECT_TRUE(f.doc.UserLayers().empty());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string text = boxes.Boxes()[0].text;
    if (c.message) {
      std::string expected = Sj(c.message);
      // The path goes in after the conversion to Shift-JIS, since it is already in the form the
      // message uses.
      expected.replace(expected.find("%s"), 2, path);
      EXPECT_EQ(text, expected);
    } else {
      // Just the beginning is compared: path, failure text and a wide blank. The next check asks
      // for at least something after it.
      EXPECT_EQ(text.rfind((path + Sj(" を開けませんでした。　")), 0), 0u) << vn::SjisToUtf8(text);
      EXPECT_GT(text.size(), (path + Sj(" を開けませんでした。　")).size()) << "the parser's reason follows";
    }
    EXPECT_NE(f.doc.GetDataFolder(DF_GPX), dir.Path()) << "a file that gave nothing is not remembered";
  }
}

TEST(DocImportGpx, TheMenuNeedsANameForEveryCheckedConversion) {
  vntest::TempDir dir;
  const std::string path = dir.Write("x.gpx", GpxFile(std::string(kWaypoint) + kTrack));
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({path});
  int menus = 0;
  const ScopedGuiImportsUi importsUi;
  // All of the menu's steps take place in one call of the hook, because a refused OK leaves the
  // dialog open for another try. Other dialogs are accepted at once.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (!dynamic_cast<CImportGpxMenuDlg*>(&d)) {
      d.PressOK();
      return;
    }
    ++menus;
    // Offset 5 is kind 6, tracks as lines. The waypoints are offered too but stay unchecked, so
    // their name plays no part.
    d.CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND + 5, true);
    d.SetDlgItemText(CImportGpxMenuDlg::IDC_FIRST_NAME + 5, "");
    d.PressOK();
    // The empty name was refused: the message has been shown and the dialog goes on running.
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(CImportGpxMenuDlg::IDC_FIRST_NAME + 5, Sj("道.txt"));
    d.PressOK();
    EXPECT_TRUE(d.IsEnded());
  });
  f.doc.OpenFilesOfType(LK_CHOOSE_GPX);
  // The second OK came in the same menu, which was not opened again after the refusal.
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(boxes.OnlyText(), Sj("レイヤの名称を入力して下さい。"));
  ASSERT_EQ(f.doc.UserLayers().size(), 1u);
  EXPECT_EQ(GpxUserGen(f, 0)->GetPathName(), dir.Path() + Sj("道.gen")) << "the extension becomes .gen";
}

// Track points and tracks from one file: each conversion's rows have the track points' texts, also the one
// made after the other (the texts are let go once the last rows from tracks are made).
TEST(DocImportGpx, TrackPointsAndTracksBothHaveTheTextsOfThePoints) {
  vntest::TempDir dir;
  // The first two points have their own height and time, one second apart, so a row with the wrong
  // point's texts can be told. The third has neither.
  const std::string path = dir.Write(
      "x.gpx", GpxFile("<trk><name>T</name><trkseg><trkpt lat=\"35\" lon=\"139\"><ele>5</ele>"
                       "<time>2020-05-01T03:00:00Z</time></trkpt><trkpt lat=\"35.1\" lon=\"139.1\"><ele>6</ele>"
                       "<time>2020-05-01T03:00:01Z</time></trkpt><trkpt lat=\"35.2\" lon=\"139\"/></trkseg></trk>"));
  // Track points with one later conversion, with two, and the lines alone, so the last use of the
  // texts falls on a different conversion each time.
  for (const std::vector<int>& kinds : {std::vector<int>{5, 6}, std::vector<int>{5, 6, 7}, std::vector<int>{6}}) {
    SCOPED_TRACE(kinds.size());
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    GpxRun run{.kinds = kinds};
    run.map = [](CImportGpxDlg& d) {
      d.m_map.fill(0);
      // The hook gets the same class of dialog for points and tracks and tells them apart by the
      // number of columns.
      const bool points = d.Columns().size() == 6;  // name, ele, speed, time, 日付, 時刻
      // The time is the fourth column of a track point but the sixth of a track, and columns count
      // from 1.
      d.m_map[0] = points ? 4 : 6;                  // タイトル from time
      if (points) d.m_map[1] = 2;                   // from ele
      return true;
    };
    ImportThroughChooser(f, path, run);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(f.doc.UserLayers().size(), kinds.size());
    Gen* line = LayerNamed(f, dir.Path() + "x_trk.gen");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetAttribute(1), nullptr);
    // The time of a track is that of its first point.
    EXPECT_EQ(line->GetAttribute(1)->texts[0], "2020-05-01T03:00:00Z");
    // The last round makes no point layer, so there is nothing more to look at.
    if (kinds[0] != 5) continue;
    Gen* points = LayerNamed(f, dir.Path() + "x_trk_p.gen");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->Points().Count(), 3);
    // The second record has to hold the second point's own time and height, not those of the
    // first.
    EXPECT_EQ(points->GetAttribute(2)->texts[0], "2020-05-01T03:00:01Z");
    EXPECT_EQ(points->GetAttribute(2)->texts[1], "6");
  }
}
