/*
 * Writes small features with GpxWriter, closes the file and examines the bytes it left.
 * GpxTestWrite is the common path: it opens with an identity item map, picks one write call by
 * kind, and closes before the read. Its results go to stored golden files, which the last test
 * hands to GDAL. Further tests look at element order, text conversion, latitude limits, time zones
 * and a failing disk; the last two change process-wide settings and put them back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpsNmea.h"
#include "exchange/GpxWriter.h"

namespace {

using vntest::Sj;

// Nine attribute texts per feature, by index.
struct GpxTestFeature {
  std::vector<FPOINT> vertices;
  std::vector<std::string> texts;  // raw CP932 texts, index = attribute number
};

// The features own the coordinates and texts while the list holds pointers into them, so the body
// must stay alive and unchanged until the write call returns.
struct GpxTestBody {
  std::vector<GpxTestFeature> features;
  std::vector<GpxFeature> list;
  explicit GpxTestBody(std::vector<GpxTestFeature> f) : features(std::move(f)) {
    for (GpxTestFeature& t : features) {
      GpxFeature g;
      g.vertices = t.vertices.data();
      g.vertexCount = static_cast<int>(t.vertices.size());
      for (std::size_t k = 0; k < t.texts.size() && k < g.texts.size(); ++k) g.texts[k] = t.texts[k].c_str();
      list.push_back(g);
    }
  }
};

// Texts: 0 name, 1 cmt, 2 desc, 3 type, 4 ele, 5 time, 6 sym, 7 speed, 8 number.
GpxItemMap GpxAllItems(int kind) {
  GpxItemMap m;
  m.kind = kind;
  for (int i = 0; i < 9; ++i) m.items[static_cast<std::size_t>(i)] = i;
  return m;
}

// The rows mix good and bad values: longitude 190.0 is past 180, "12.5m" and "x" are not plain
// numbers, and "not a date" has no time to offer.
std::vector<GpxTestFeature> GpxTestPoints() {
  return {
      {{{190.0, 35.0}}, {Sj("A&B 東京"), "c<1>", "d\"q\"", "t1", "12.5m", "2020/05/01", "Flag", "3.5", "7"}},
      {{{139.0, -35.25}}, {"p2", "", "", "t2", "-3", "2020-05-01T12:00:00Z", "Pin", "x", ""}},
      {{{140.0, 36.0}}, {"p3", "", "", "", "120.0", "not a date", "", "", ""}},
  };
}

// L1 runs from 179.5 to 180.5 and so crosses the 180 degree meridian. GPX wants a non-negative
// integer as number, which "12" is and "12a" and "-1" are not.
std::vector<GpxTestFeature> GpxTestLines() {
  return {
      {{{179.5, 35.0}, {180.5, 35.5}}, {"L1", "c", "d", "road", "", "", "", "", "12"}},
      {{{139.0, 35.0}, {139.1, 35.1}}, {"L2", "", "", "", "", "", "", "", "12a"}},
      {{{139.0, 35.0}, {139.2, 35.2}}, {"L3", "", "", "", "", "", "", "", "-1"}},
  };
}

// Kinds 8 to 10 take the points, 11 and 12 the lines; another kind, such as 0, writes no features
// between Open and Close. The checks are EXPECT because gtest's ASSERT needs a function that
// returns void.
std::string GpxTestWrite(const std::string& path, int kind, bool lines) {
  GpxWriter w;
  const GpxItemMap m = GpxAllItems(kind);
  EXPECT_EQ(w.Open(path.c_str(), &m), FR_SUCCESS);
  GpxTestBody body(lines ? GpxTestLines() : GpxTestPoints());
  switch (kind) {
    case 8: w.WriteWaypoints(body.list); break;
    case 9: w.WriteRoute(body.list); break;
    case 10: w.WriteTrack(body.list); break;
    case 11: w.WriteLineRoutes(body.list); break;
    case 12: w.WriteLineTracks(body.list); break;
    default: break;
  }
  EXPECT_EQ(w.Close(), FR_SUCCESS);
  return vntest::ReadFileBytes(path);
}

std::string GpxGoldenPath(const std::string& name) { return vntest::TestDataPath("../exchange/golden/" + name); }

// Compares with the stored file; VN_UPDATE_GOLDEN=1 rewrites it instead.
void GpxExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = GpxGoldenPath(name);
  // Being set is enough, even to 0. Nothing is compared in that mode, so the test passes whatever
  // the writer produced.
  if (std::getenv("VN_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, vntest::ReadFileBytes(path)) << name;
}

TEST(GpxWriter, EachKindMatchesItsGoldenFile) {
  struct Case {
    const char* golden;
    int kind;
    bool lines;
  };
  const Case cases[] = {
      {"waypoints.gpx", 8, false},  {"route.gpx", 9, false},       {"track.gpx", 10, false},
      {"line-routes.gpx", 11, true}, {"line-tracks.gpx", 12, true}, {"no-body.gpx", 0, false},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    GpxExpectGolden(c.golden, GpxTestWrite(dir.Path() + "out.gpx", c.kind, c.lines));
  }
}

TEST(GpxWriter, GpsTrackMatchesItsGoldenFile) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "track-2020.gpx";
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 1 May 2020. timegm applies no zone,
  // which keeps the result the same whatever TZ is.
  t.tm_year = 120;
  t.tm_mon = 4;
  t.tm_mday = 1;
  t.tm_hour = 12;
  // The recorder keeps Japan time: 12:00 there is 03:00 UTC.
  const std::time_t when = timegm(&t);
  const GpsTrackPoint points[] = {{139.5, 35.5, 12.0, when}, {139.6, 35.6, 13.25, when + 1}};
  GpxWriter w;
  ASSERT_EQ(w.Open(path.c_str(), nullptr), FR_SUCCESS);
  w.WriteGpsTrack(2, points);
  ASSERT_EQ(w.Close(), FR_SUCCESS);
  GpxExpectGolden("gps-track.gpx", vntest::ReadFileBytes(path));
}

TEST(GpxWriter, FollowsTheSchemaOrderAndKeepsSpeedInTheExtensions) {
  vntest::TempDir dir;
  const std::string wpt = GpxTestWrite(dir.Path() + "w.gpx", 8, false);
  // find gives the first position, so a smaller one means the element comes earlier. GPX 1.1 fixes
  // the order of child elements, with sym and number each before type.
  EXPECT_LT(wpt.find("<sym>Flag</sym>"), wpt.find("<type>t1</type>"));
  const std::string rte = GpxTestWrite(dir.Path() + "r.gpx", 11, true);
  EXPECT_LT(rte.find("<number>12</number>"), rte.find("<type>road</type>"));
  const std::string trk = GpxTestWrite(dir.Path() + "t.gpx", 10, false);
  // GPX 1.1 track points have no speed element, so the value has to sit in the extensions under a
  // namespace of its own.
  EXPECT_NE(trk.find("<extensions><vnx:speed>3.5</vnx:speed></extensions>"), std::string::npos);
  EXPECT_EQ(trk.find("<speed>"), std::string::npos);
  EXPECT_NE(trk.find("xmlns:vnx=\"" GPX_VNX_NAMESPACE "\""), std::string::npos);
  EXPECT_NE(trk.find("creator=\"VeldeNoka\""), std::string::npos);
}

TEST(GpxWriter, ElementTexts) {
  struct Case {
    std::string in;
    std::string text;
    std::string number;
    std::string time;
  };
  // A number is trimmed but must then be numeric to its end, so " 120.0 " gives "120.0" while
  // "12.5m" gives nothing. A bare date becomes midnight UTC, and a full UTC time passes unchanged.
  const Case cases[] = {
      {"12.5m", "12.5m", "", ""},
      {"-3", "-3", "-3", ""},
      {" 120.0 ", " 120.0 ", "120.0", ""},
      {"-", "-", "", ""},
      {".", ".", "", ""},
      {"1.2.3", "1.2.3", "", ""},
      {"2020/05/01", "2020/05/01", "", "2020-05-01T00:00:00Z"},
      {"2020-05-01T12:00:00Z", "2020-05-01T12:00:00Z", "", "2020-05-01T12:00:00Z"},
      {"no date", "no date", "", ""},
      {Sj("A & B <東京>"), "A &amp; B &lt;東京&gt;", "", ""},
      // A byte with no character behind it: "?" in the file, never the raw byte.
      {"a\xFF" "b", "a?b", "", ""},
      {"\xA0", "?", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GpxText(c.in.c_str()), c.text) << c.in;
    EXPECT_EQ(GpxNumberText(c.in.c_str()), c.number) << c.in;
    EXPECT_EQ(GpxTimeText(c.in.c_str()), c.time) << c.in;
  }
  const std::string longText = std::string(3000, 'x') + "&";
  EXPECT_EQ(GpxText(longText.c_str()), std::string(3000, 'x') + "&amp;");
}

TEST(GpxWriter, ADateIsItsOwnMidnightInEveryTimeZone) {
  const char* old = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  for (const char* zone : {"Asia/Tokyo", "UTC", "America/Los_Angeles", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
    setenv("TZ", zone, 1);
    tzset();
    // Going through local time would shift the result: midnight in Tokyo is 15:00 UTC on 30 April.
    // These are EXPECT checks so that a failure still reaches the restoring lines below.
    EXPECT_EQ(GpxTimeText("2020/05/01"), "2020-05-01T00:00:00Z") << zone;
    EXPECT_EQ(GpxTimeText("2020-12-31 23:59"), "2020-12-31T00:00:00Z") << zone;
  }
  // An unset TZ is put back as unset, since an empty one has a meaning of its own.
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(GpxWriter, AFeatureBeyondAPoleIsLeftOutAndCounted) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "p.gpx";
  GpxWriter w;
  const GpxItemMap m = GpxAllItems(8);
  ASSERT_EQ(w.Open(path.c_str(), &m), FR_SUCCESS);
  GpxTestBody body({{{{139.0, 95.0}}, {"north"}}, {{{139.0, 35.0}}, {"ok"}}, {{{139.0, -90.5}}, {"south"}}});
  w.WriteWaypoints(body.list);
  // One latitude past the pole drops the whole line, though its first vertex is good. With the two
  // points above that makes a count of 3 over both write calls.
  GpxTestBody lines({{{{139.0, 35.0}, {139.0, 91.0}}, {"L"}}});
  w.WriteLineTracks(lines.list);
  ASSERT_EQ(w.Close(), FR_SUCCESS);
  EXPECT_EQ(w.SkippedCount(), 3);
  const std::string text = vntest::ReadFileBytes(path);
  EXPECT_NE(text.find("<name>ok</name>"), std::string::npos);
  for (const char* gone : {"north", "south", "-85.0", "<trk>"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

// RLIMIT_FSIZE stands in for a full disk: writes past it fail with EFBIG.
TEST(GpxWriter, AWriteIntoAFullFileSystemGives12AndLeavesNoFile) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "full.gpx";
  std::vector<GpxTestFeature> many;
  for (int i = 0; i < 2000; ++i) many.push_back({{{139.0, 35.0}}, {"name " + std::to_string(i)}});
  GpxTestBody body(std::move(many));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ ends the process by default; when it is ignored, the write call fails with an error
  // instead.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  GpxWriter w;
  const GpxItemMap m = GpxAllItems(8);
  // Results are held back until the limit is restored: an early ASSERT return would leave it in
  // force for later tests.
  const FileResult opened = w.Open(path.c_str(), &m);
  w.WriteWaypoints(body.list);
  const FileResult closed = w.Close();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(opened, FR_SUCCESS);
  EXPECT_EQ(closed, FR_WRITE_FAILED);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A second reader: GDAL reads every waypoint, route and track of the golden files.
TEST(GpxWriter, GoldenFilesReadInGdal) {
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo not installed";
  struct Case {
    const char* golden;
    const char* layer;
    int count;
  };
  // Point counts are sums over the features: three lines of two vertices give 6 route points or
  // track points.
  const Case cases[] = {
      {"waypoints.gpx", "waypoints", 3}, {"route.gpx", "route_points", 3}, {"route.gpx", "routes", 1},
      {"track.gpx", "track_points", 3},  {"track.gpx", "tracks", 1},       {"line-routes.gpx", "routes", 3},
      {"line-routes.gpx", "route_points", 6}, {"line-tracks.gpx", "tracks", 3}, {"line-tracks.gpx", "track_points", 6},
      {"gps-track.gpx", "track_points", 2},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string text = vntest::OgrInfo(GpxGoldenPath(c.golden), "-so", c.layer, &status);
    ASSERT_EQ(status, 0) << c.golden << "\n" << text;
    // The line break after the count keeps 3 from matching 30.
    EXPECT_NE(text.find("Feature Count: " + std::to_string(c.count) + "\n"), std::string::npos)
        << c.golden << " " << c.layer << "\n" << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
  }
}

}  // namespace
