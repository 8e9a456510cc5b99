// The ".vnk" cache of a fundamental geodata set: header, layer records, old versions, refusals and the
// temporary-file save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnBytes.h"
#include "formats/kbn/KbnData.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "util/windows/ProgressDlg.h"

namespace {

// Draw class and type index get the same value, as they have after an old file is read. The box is
// computed here because the round trip compares it too.
KbnArc VnkArc(int drawClass, std::vector<FPOINT> points, const std::string& name = "", int elevation = 0) {
  KbnArc a;
  a.drawClass = drawClass;
  a.typeIndex = drawClass;
  a.name = name;
  a.elevation = elevation;
  a.points = std::move(points);
  a.UpdateExtent();
  return a;
}

// Path and name are set separately because a save changes the path to the cache file but leaves
// the name, which is what the file stores.
std::unique_ptr<KbnData> VnkLayer(const std::string& name, int cls, std::vector<KbnArc> lines,
                                  std::vector<KbnPoint> marks = {}, std::vector<KbnPolygon> areas = {}) {
  auto layer = std::make_unique<KbnData>();
  layer->SetPathName(("/data/" + name + ".xml").c_str());
  layer->SetName(name.c_str());
  layer->SetFeatureClass(cls);
  layer->SetTables(std::move(lines), std::move(marks), std::move(areas));
  layer->UpdateExtent();
  layer->UpdatePolygonExtents();
  return layer;
}

// Two buildings, the second with a hole, as the reader leaves them.
std::unique_ptr<KbnData> VnkBuildings(const std::string& name = "FG-GML-5339-45-00-BldA") {
  // The rings have 4, 5 and 4 points, closing point included; the section sizes checked in the
  // round trip are built from these counts.
  std::vector<KbnArc> rings = {
      VnkArc(0, {{139.0, 35.0}, {139.1, 35.0}, {139.1, 35.1}, {139.0, 35.0}}),
      VnkArc(0, {{139.2, 35.2}, {139.6, 35.2}, {139.6, 35.6}, {139.2, 35.6}, {139.2, 35.2}}),
      VnkArc(0, {{139.3, 35.3}, {139.4, 35.3}, {139.4, 35.4}, {139.3, 35.3}}),
  };
  KbnPolygon a;
  a.typeClass = 1;
  a.name = "庁舎"_sj;
  a.admCode = 13101;
  a.arcs = {1};
  a.label = {139.07, 35.03};
  KbnPolygon b;
  b.typeClass = 4;
  b.ringsPerPart = {2};
  b.arcs = {2, 3};
  // The label lies inside the outline but left of the hole, which begins at 139.3.
  b.label = {139.25, 35.5};
  return VnkLayer(name, KBN_BLDA, std::move(rings), {}, {a, b});
}

std::unique_ptr<KbnData> VnkContours() {
  return VnkLayer("FG-GML-5339-45-00-Cntr", KBN_CNTR,
                  {VnkArc(0, {{139.0, 35.0}, {139.5, 35.5}}, "", 150), VnkArc(5, {{139.1, 35.1}, {139.2, 35.2}}, "", 160)});
}

std::unique_ptr<KbnData> VnkControlPoints() {
  KbnPoint p;
  p.drawClass = 1;
  p.typeIndex = 1;
  p.altitude = 12300;
  p.x = 139.7;
  p.y = 35.7;
  KbnPoint q = p;
  q.drawClass = 5;
  q.typeIndex = 7;
  // A negative altitude shows that the sign survives the file.
  q.altitude = -250;
  q.x = 139.8;
  return VnkLayer("FG-GML-5339-45-00-GCP", KBN_GCP, {}, {p, q});
}

std::unique_ptr<KbnData> VnkBlockPoints() {
  KbnPoint p;
  p.name = "12-3";
  p.admCode = 13101;
  p.x = 139.5;
  p.y = 35.5;
  KbnPoint q = p;
  // The second point has no name, so both the named and the unnamed form of the record are
  // written.
  q.name.clear();
  q.y = 35.6;
  return VnkLayer("FG-GML-5339-45-00-SBAPt", KBN_SBAPT, {}, {p, q});
}

std::unique_ptr<KbnData> VnkWaterLines(const std::string& name = "FG-GML-5339-45-00-WL") {
  std::vector<KbnArc> lines;
  // One line for each draw class from 0 to 12, so line i holds class i - 1. Odd classes carry a
  // name, which mixes named and unnamed records in one section.
  for (int i = 0; i < 13; ++i) lines.push_back(VnkArc(i, {{139.0 + i, 35.0}, {139.5 + i, 35.5}}, i % 2 ? "川"_sj : ""));
  return VnkLayer(name, KBN_WL, std::move(lines));
}

// Compares with exact equality even for coordinates, since the file stores doubles unrounded. The
// counts are asserted first because the loops index both layers by the count of the first. A
// failed assertion leaves only this helper, and the calling test goes on.
void ExpectSameVnkTables(const KbnData& a, const KbnData& b) {
  EXPECT_EQ(a.GetFeatureClass(), b.GetFeatureClass());
  ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
  ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
  ASSERT_EQ(a.GetPolygonCount(), b.GetPolygonCount());
  EXPECT_EQ(a.GetMaxLinePoints(), b.GetMaxLinePoints());
  // Entries of all three tables are numbered from 1 to the count inclusive.
  for (int i = 1; i <= a.GetLineCount(); ++i) {
    const KbnArc& x = a.Lines()[i];
    const KbnArc& y = b.Lines()[i];
    EXPECT_EQ(x.drawClass, y.drawClass) << i;
    EXPECT_EQ(x.typeIndex, y.typeIndex) << i;
    EXPECT_EQ(x.name, y.name) << i;
    EXPECT_EQ(x.elevation, y.elevation) << i;
    EXPECT_EQ(x.points, y.points) << i;
    EXPECT_EQ(x.box.xmin, y.box.xmin) << i;
    EXPECT_EQ(x.box.ymax, y.box.ymax) << i;
  }
  for (int i = 1; i <= a.GetPointCount(); ++i) {
    const KbnPoint& x = a.Points()[i];
    const KbnPoint& y = b.Points()[i];
    EXPECT_EQ(x.drawClass, y.drawClass) << i;
    EXPECT_EQ(x.typeIndex, y.typeIndex) << i;
    EXPECT_EQ(x.admCode, y.admCode) << i;
    EXPECT_EQ(x.name, y.name) << i;
    EXPECT_EQ(x.altitude, y.altitude) << i;
    EXPECT_EQ(x.x, y.x) << i;
    EXPECT_EQ(x.y, y.y) << i;
  }
  for (int i = 1; i <= a.GetPolygonCount(); ++i) {
    const KbnPolygon& x = a.Polygons()[i];
    const KbnPolygon& y = b.Polygons()[i];
    EXPECT_EQ(x.typeClass, y.typeClass) << i;
    EXPECT_EQ(x.name, y.name) << i;
    EXPECT_EQ(x.admCode, y.admCode) << i;
    EXPECT_EQ(x.ringsPerPart, y.ringsPerPart) << i;
    EXPECT_EQ(x.arcs, y.arcs) << i;
    EXPECT_EQ(x.label, y.label) << i;
    EXPECT_EQ(x.box.xmin, y.box.xmin) << i;
    EXPECT_EQ(x.box.ymax, y.box.ymax) << i;
  }
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Returns the path
// so that a call can be passed on directly.
std::string VnkWriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// Overwrites four bytes in place and does not grow the string, so at + 4 must not exceed its size.
void VnkPutI32(std::string& bytes, std::size_t at, std::int32_t v) {
  kbnbytes::PutI32(reinterpret_cast<std::uint8_t*>(&bytes[at]), v);
}
std::int32_t VnkGetI32(const std::string& bytes, std::size_t at) {
  return kbnbytes::GetI32(reinterpret_cast<const std::uint8_t*>(&bytes[at]));
}
double VnkGetF64(const std::string& bytes, std::size_t at) {
  return kbnbytes::GetF64(reinterpret_cast<const std::uint8_t*>(&bytes[at]));
}

// Layers are counted from 0 here, unlike the table entries. The cast to a reference throws when
// the layer is of another type, so a wrong layer cannot go unnoticed.
const KbnData& VnkLayerAt(const Kbn& set, int n) {
  auto it = set.GetLayers().begin();
  std::advance(it, n);
  return dynamic_cast<const KbnData&>(**it);
}

}  // namespace

TEST(KbnVnk, EmptySetWritesHeaderOnly) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "empty.vnk";
  Kbn set(2);
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  // The header has a fixed length of 4096 bytes, whatever the set holds; the layers start right
  // behind it.
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes.substr(0, 18), "VeldeNoka Kiban v5");
  // The header fields used throughout these tests: total file length at 20, set kind at 24, layer
  // count at 28.
  EXPECT_EQ(VnkGetI32(bytes, 20), 4096);
  EXPECT_EQ(VnkGetI32(bytes, 24), 2);
  EXPECT_EQ(VnkGetI32(bytes, 28), 0);
  EXPECT_EQ(bytes.find_first_not_of('\0', 3500), std::string::npos);

  int kind = 0;
  EXPECT_EQ(ProbeVnkFile(path.c_str(), &kind), FR_SUCCESS);
  EXPECT_EQ(kind, 2);
  Kbn back(2);
  EXPECT_EQ(back.ReadVnk(path.c_str()), 0);
  EXPECT_TRUE(back.IsEmpty());
}

// The five layers between them fill all three tables: rings with polygons, lines with elevations,
// points with altitudes, named points and named lines.
TEST(KbnVnk, LayersRoundTripEveryField) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(1);
  set.AddLayer(VnkBuildings());
  set.AddLayer(VnkContours());
  set.AddLayer(VnkControlPoints());
  set.AddLayer(VnkBlockPoints());
  set.AddLayer(VnkWaterLines());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);

  // The stored sizes are the sums of the records.
  const std::string bytes = vntest::ReadFileBytes(path);
  EXPECT_EQ(VnkGetI32(bytes, 20), static_cast<int>(bytes.size()));
  const std::size_t head = 4096;
  // The name field ends with a NUL, where the conversion from c_str() stops.
  EXPECT_EQ(std::string(bytes.c_str() + head), "FG-GML-5339-45-00-BldA");
  EXPECT_EQ(VnkGetI32(bytes, head + 96), KBN_BLDA);
  EXPECT_EQ(VnkGetI32(bytes, head + 100), 3);
  EXPECT_EQ(VnkGetI32(bytes, head + 108), 2);
  // The longest ring of the layer has five points.
  EXPECT_EQ(VnkGetI32(bytes, head + 112), 5);
  // Each line takes 16 bytes plus 16 per point: 48 + 208 = 256.
  EXPECT_EQ(VnkGetI32(bytes, head + 116), 3 * 16 + 16 * (4 + 5 + 4));
  EXPECT_EQ(VnkGetI32(bytes, head + 120), 0);
  // A polygon takes 32 fixed bytes, its name, and 4 for each ring number and each part. A name is
  // stored with its NUL, but an empty one takes four bytes. The first polygon comes to 41 with its
  // four-byte name, the second to 48, together 89.
  EXPECT_EQ(VnkGetI32(bytes, head + 124), static_cast<int>(std::strlen("庁舎"_sj)) + 33 + 4 + 36 + 4 + 8);

  // Created with another kind on purpose: reading takes over kind 1 from the file.
  Kbn back(3);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(back.ReadVnk(path.c_str()), 5);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(back.GetSetType(), 1);
  ASSERT_EQ(back.GetLayers().size(), 5u);
  int n = 0;
  for (const auto& l : set.GetLayers()) {
    const KbnData& mine = dynamic_cast<const KbnData&>(*l);
    const KbnData& read = VnkLayerAt(back, n++);
    SCOPED_TRACE(mine.GetName());
    EXPECT_EQ(read.GetName(), mine.GetName());
    // A layer read from a cache has the cache as its path, not the GML file it once came from.
    EXPECT_EQ(read.GetPathName(), path);
    EXPECT_EQ(read.GetExtent().xmin, mine.GetExtent().xmin);
    EXPECT_EQ(read.GetExtent().ymax, mine.GetExtent().ymax);
    ExpectSameVnkTables(read, mine);
  }
  EXPECT_EQ(back.GetExtent().xmin, set.GetExtent().xmin);
  EXPECT_EQ(back.GetExtent().xmax, set.GetExtent().xmax);
  EXPECT_FALSE(back.HasNoFeatureType(KBN_GCP));
  EXPECT_TRUE(back.HasNoFeatureType(KBN_RAILCL));
}

// The stored total length must equal the real file length, so one byte more or less is enough to
// refuse. Such files are turned away silently: no layer, and no message box.
TEST(KbnVnk, LengthOffByOneIsRefused) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  set.AddLayer(VnkBuildings());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  struct Case {
    const char* what;
    std::string bytes;
    FileResult probe;
  };
  std::string badMagic = bytes;
  badMagic[3] = 'x';
  std::string digit6 = bytes;
  digit6[17] = '6';
  const Case cases[] = {
      {"one more", bytes + '\0', FR_UNSUPPORTED_FORMAT},
      {"one less", bytes.substr(0, bytes.size() - 1), FR_UNSUPPORTED_FORMAT},
      {"35 bytes", bytes.substr(0, 35), FR_UNSUPPORTED_FORMAT},
      {"magic", badMagic, FR_UNSUPPORTED_FORMAT},
      {"digit", digit6, FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = VnkWriteFile(dir.Path() + "bad.vnk", c.bytes);
    EXPECT_EQ(ProbeVnkFile(p.c_str()), c.probe);
    Kbn back(3);
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(back.ReadVnk(p.c_str()), 0);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_EQ(ProbeVnkFile((dir.Path() + "missing.vnk").c_str()), FR_CANNOT_OPEN);

  // Version 1 is named as unsupported.
  std::string v1 = bytes;
  v1[17] = '1';
  const std::string p = VnkWriteFile(dir.Path() + "v1.vnk", v1);
  // The probe still accepts version 1; it is ReadVnk that refuses it, and this time with a
  // message, unlike the files above.
  EXPECT_EQ(ProbeVnkFile(p.c_str()), FR_SUCCESS);
  Kbn back(3);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(back.ReadVnk(p.c_str()), 0);
  EXPECT_NE(boxes.OnlyText().find("このvnkファイルはサポートしていません。"_sj), std::string::npos);
}

TEST(KbnVnk, DamagedRecordsAreRefusedBeforeAllocating) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  set.AddLayer(VnkBuildings());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  const std::size_t head = 4096;
  // A layer header is 128 bytes long, and its line section follows directly.
  const std::size_t lines = head + 128;
  // The polygon section follows the lines at once because this layer has no points, so its point
  // section is empty.
  const std::size_t polygons = lines + static_cast<std::size_t>(VnkGetI32(bytes, head + 116));
  const std::size_t nameField = std::strlen("庁舎"_sj) + 1;
  // Length of the first polygon's record: 4 + 5 + 4 + 4 + 4 + 4 + 16 = 41 bytes, the last 16 being
  // the label. The second record starts there.
  const std::size_t firstPolygon = 4 + nameField + 4 + 4 + 4 + 4 + 16;
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  // Each case overwrites one integer and keeps the file length, so the length check passes and a
  // later check has to catch it. The point count 0x10000000 is chosen with care: times 16 bytes it
  // is 2 to the 32nd, which wraps to 0 in 32 bits and would seem to fit. Ring number 9 points past
  // the three lines.
  const Case cases[] = {
      {"layer count beyond the file", 28, 1000000},
      {"negative layer count", 28, -1},
      {"line count beyond its section", head + 100, 0x7FFFFFFF},
      {"negative line count", head + 100, -3},
      {"section beyond the file", head + 116, 0x7FFFFFF0},
      {"sections not adding up", head + 124, VnkGetI32(bytes, head + 124) - 4},
      {"point count of a line beyond the section", lines + 12, 0x10000000},
      // The first polygon: class, its name with the NUL, admCode, part count, arc count, then its ring.
      {"polygon ring beyond the lines", polygons + 4 + nameField + 4 + 4 + 4, 9},
      // The second: class, no name, admCode, part count, then its rings per part.
      {"part ring counts not matching the rings", polygons + firstPolygon + 16, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    VnkPutI32(damaged, c.at, c.value);
    const std::string p = VnkWriteFile(dir.Path() + "bad.vnk", damaged);
    Kbn back(3);
    EXPECT_EQ(back.ReadVnk(p.c_str()), 0);
    // Nothing of a refused file may stay behind in the set.
    EXPECT_TRUE(back.IsEmpty());
  }
}

TEST(KbnVnk, SameCacheTwiceAddsNothing) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  set.AddLayer(VnkBuildings());
  set.AddLayer(VnkContours());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  Kbn back(3);
  EXPECT_EQ(back.ReadVnk(path.c_str()), 2);
  // The result counts the layers found in the file, not those added: the second read also returns
  // 2 while the set stays at two layers.
  EXPECT_EQ(back.ReadVnk(path.c_str()), 2);
  EXPECT_EQ(back.GetLayers().size(), 2u);
}

TEST(KbnVnk, NamesDifferingInCaseKeepTheFirst) {
  vntest::TempDir dir;
  Kbn a(3);
  a.AddLayer(VnkBuildings("FG-GML-5339-45-00-BldA"));
  const std::string first = dir.Path() + "a.vnk";
  ASSERT_EQ(a.WriteVnk(first.c_str()), FR_SUCCESS);
  Kbn b(3);
  // The same name in lower case, from another file, must count as a duplicate.
  b.AddLayer(VnkBuildings("fg-gml-5339-45-00-blda"));
  b.AddLayer(VnkContours());
  const std::string second = dir.Path() + "b.vnk";
  ASSERT_EQ(b.WriteVnk(second.c_str()), FR_SUCCESS);

  Kbn set(3);
  EXPECT_EQ(set.ReadVnk(first.c_str()), 1);
  // Both layers of the second file are counted, but only the contours are added.
  EXPECT_EQ(set.ReadVnk(second.c_str()), 2);
  ASSERT_EQ(set.GetLayers().size(), 2u);
  EXPECT_EQ(VnkLayerAt(set, 0).GetName(), "FG-GML-5339-45-00-BldA");
  // The path shows that the earlier layer itself was kept, not replaced by its namesake.
  EXPECT_EQ(VnkLayerAt(set, 0).GetPathName(), first);
  EXPECT_EQ(VnkLayerAt(set, 1).GetFeatureClass(), KBN_CNTR);
}

TEST(KbnVnk, LongNamesAreCutTo63Bytes) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  const std::string name(70, 'n');
  Kbn set(3);
  set.AddLayer(VnkBuildings(name));
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  Kbn back(3);
  ASSERT_EQ(back.ReadVnk(path.c_str()), 1);
  // The name field has 64 bytes, and the last is needed for the NUL.
  EXPECT_EQ(VnkLayerAt(back, 0).GetName(), name.substr(0, 63));
}

TEST(KbnVnk, DisplaySettingsByteIdenticalAndOnlyIntoAnEmptySet) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  KbnDispSettings disp;
  SetAllKbnNamesOn(disp);
  // A few values away from the defaults in different places, so that settings left unread would
  // show.
  disp.bldA[3] = {0, 0x102030, 5};
  disp.fonts[KBN_NAME_WA].lf.lfHeight = -30;
  disp.scaleOn = 1;
  disp.scaleMax = 25000;
  set.SetDispSettings(disp);
  set.AddLayer(VnkBuildings());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  std::vector<std::uint8_t> expected(kKbnDispBytes);
  disp.ToBytes(expected.data());
  const std::string bytes = vntest::ReadFileBytes(path);
  // The settings block starts at byte 36 of the header, in the same form that ToBytes produces.
  EXPECT_EQ(std::memcmp(bytes.data() + 36, expected.data(), kKbnDispBytes), 0);

  Kbn empty(3);
  ASSERT_EQ(empty.ReadVnk(path.c_str()), 1);
  std::vector<std::uint8_t> back(kKbnDispBytes);
  empty.GetDispSettings().ToBytes(back.data());
  EXPECT_EQ(back, expected);

  Kbn filled(3);
  // A layer is already present, so the settings in the file must not replace those of the set,
  // which are still the defaults.
  filled.AddLayer(VnkContours());
  ASSERT_EQ(filled.ReadVnk(path.c_str()), 1);
  EXPECT_EQ(filled.GetDispSettings(), KbnDispSettings());
}

// Files before version 5 number some classes differently, and the reader translates them. In water
// lines of version 4, for example, old index 3 becomes 7 and old index 12 becomes 3. Version 5
// indexes and classes whose numbering did not change, such as KBN_RAILCL, pass through as they
// are.
TEST(KbnVnk, OldVersionsMapTheirIndexesAndGiveDefaultSettings) {
  struct Case {
    int cls;
    int version;
    std::vector<int> expected;  // old index 0, 1, 2, ... becomes
  };
  const Case cases[] = {
      {KBN_CSTLINE, 2, {0, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 11}},
      {KBN_CSTLINE, 4, {0, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 11}},
      {KBN_CSTLINE, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {KBN_RDCOMPT, 3, {0, 1, 2, 3, 5, 6, 6}},
      {KBN_RDCOMPT, 4, {0, 1, 2, 3, 5, 6, 4, 7}},
      {KBN_WL, 2, {0, 1, 2, 7, 8, 9, 10, 11, 12, 4, 5, 6, 12}},
      {KBN_WL, 4, {0, 1, 2, 7, 8, 9, 10, 11, 12, 4, 5, 6, 3, 13}},
      {KBN_RAILCL, 3, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(KbnData::RemapOldClassIndex(c.cls, c.version, static_cast<int>(i)), c.expected[i])
          << c.cls << " v" << c.version << " " << i;
    }
  }

  // Through a version-4 file: type index and draw class both take the current index.
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  KbnDispSettings disp;
  // Turned off so that settings wrongly taken over from the old file would differ from the
  // defaults expected below.
  SetAllKbnShapesOff(disp);
  set.SetDispSettings(disp);
  set.AddLayer(VnkWaterLines());
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  std::string bytes = vntest::ReadFileBytes(path);
  // Only the version digit changes. The records stay as written, so any difference after reading
  // comes from the version handling.
  bytes[17] = '4';
  const std::string v4 = VnkWriteFile(dir.Path() + "v4.vnk", bytes);
  Kbn back(3);
  ASSERT_EQ(back.ReadVnk(v4.c_str()), 1);
  EXPECT_EQ(back.GetDispSettings(), KbnDispSettings());
  const KbnData& wl = VnkLayerAt(back, 0);
  for (int i = 1; i <= 13; ++i) {
    // Line i was written with class i - 1, which is the old index to translate.
    EXPECT_EQ(wl.Lines()[i].typeIndex, KbnData::RemapOldClassIndex(KBN_WL, 4, i - 1)) << i;
    EXPECT_EQ(wl.Lines()[i].drawClass, wl.Lines()[i].typeIndex) << i;
  }
}

// The file holds degrees even when the set works in Web Mercator. The save must not disturb the
// layers in memory, and reading converts again only if the receiving set needs it.
TEST(KbnVnk, WebMercatorSetWritesDegrees) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  Kbn set(3);
  set.SetMercator(true);
  auto layer = VnkBuildings();
  ASSERT_TRUE(layer->LatLonToMercator());
  // Copied before the layer is moved into the set, after which the pointer is empty.
  const std::vector<FPOINT> before = layer->Lines()[2].points;
  const FPOINT label = layer->Polygons()[2].label;
  set.AddLayer(std::move(layer));
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  const KbnData& kept = VnkLayerAt(set, 0);
  // Exact equality: converting to degrees and back in place would leave rounding differences.
  EXPECT_EQ(kept.Lines()[2].points, before);
  EXPECT_EQ(kept.Polygons()[2].label, label);
  EXPECT_EQ(kept.GetCoordSystem(), COORD_MERCATOR);

  const std::string bytes = vntest::ReadFileBytes(path);
  // The layer header keeps its extent from byte 64 on, with xmin first and ymax at 88. Further
  // down, the first point follows the 16 bytes that open the first line record.
  EXPECT_NEAR(VnkGetF64(bytes, 4096 + 64), 139.0, 1e-9);
  EXPECT_NEAR(VnkGetF64(bytes, 4096 + 88), 35.6, 1e-9);
  EXPECT_NEAR(VnkGetF64(bytes, 4096 + 128 + 16), 139.0, 1e-9);
  EXPECT_NEAR(VnkGetF64(bytes, 4096 + 128 + 24), 35.0, 1e-9);

  Kbn plain(3);
  ASSERT_EQ(plain.ReadVnk(path.c_str()), 1);
  EXPECT_NEAR(VnkLayerAt(plain, 0).Polygons()[2].label.x, 139.25, 1e-9);
  Kbn mercator(3);
  mercator.SetMercator(true);
  ASSERT_EQ(mercator.ReadVnk(path.c_str()), 1);
  for (std::size_t i = 0; i < before.size(); ++i) {
    // These coordinates went to degrees and back to metres, so a small rounding tolerance is
    // needed.
    EXPECT_NEAR(VnkLayerAt(mercator, 0).Lines()[2].points[i].x, before[i].x, 1e-6);
    EXPECT_NEAR(VnkLayerAt(mercator, 0).Lines()[2].points[i].y, before[i].y, 1e-6);
  }
}

TEST(KbnVnk, FailedWriteKeepsTheTargetAndTheSources) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  VnkWriteFile(path, "previous");
  Kbn set(3);
  set.AddLayer(VnkBuildings());
  set.AddLayer(VnkContours());
  {
    // The fault answers true for every path, so the save fails. Its scope ends before the later
    // saves, which must run without it.
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(set.WriteVnk(path.c_str()), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(path), "previous");
  // The layers take the cache as their path only after a successful save; otherwise they would
  // name a file that does not hold them.
  EXPECT_EQ(VnkLayerAt(set, 0).GetPathName(), "/data/FG-GML-5339-45-00-BldA.xml");
  EXPECT_EQ(VnkLayerAt(set, 1).GetPathName(), "/data/FG-GML-5339-45-00-Cntr.xml");
  // Lists everything in the folder except the target: a failed save must not leave its temporary
  // file behind.
  EXPECT_EQ(std::vector<std::string>(), [&] {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      if (e.path().filename() != "set.vnk") left.push_back(e.path().filename().string());
    }
    return left;
  }());

  EXPECT_EQ(set.WriteVnk((dir.Path() + "no/such/folder/set.vnk").c_str()), FR_CANNOT_OPEN);
  EXPECT_EQ(VnkLayerAt(set, 0).GetPathName(), "/data/FG-GML-5339-45-00-BldA.xml");

  // The same set can still be saved after two failures, and only now do the paths change. The
  // names stay.
  ASSERT_EQ(set.WriteVnk(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(VnkLayerAt(set, 0).GetPathName(), path);
  EXPECT_EQ(VnkLayerAt(set, 1).GetPathName(), path);
  EXPECT_EQ(VnkLayerAt(set, 0).GetName(), "FG-GML-5339-45-00-BldA");
}

TEST(KbnVnk, CancelKeepsTheTargetAndTheSources) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "set.vnk";
  VnkWriteFile(path, "previous");
  Kbn set(3);
  set.AddLayer(VnkBuildings());
  set.AddLayer(VnkContours());
  // Cancel is pressed as soon as the save's progress window pumps its events.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* progress = dynamic_cast<CProgressDlg*>(w)) progress->ClickButton(vn::IDCANCEL);
    }
  });
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(set.WriteVnk(path.c_str()), FR_CANCELLED);
  // A cancelled save tells the user so, in a single message that begins with the target path.
  EXPECT_EQ(boxes.OnlyText(), path + " の保存を中止しました。"_sj);
  EXPECT_EQ(vntest::ReadFileBytes(path), "previous");
  EXPECT_EQ(VnkLayerAt(set, 0).GetPathName(), "/data/FG-GML-5339-45-00-BldA.xml");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  // Only the old target is left, so the partly written temporary file was removed.
  EXPECT_EQ(files, 1);
}
