/*
 * Exercises the .vne cache, into which a set of meshes is written and from which it is read back
 * with its heights, angles and tint. Most tests write a cache from a small set, read its bytes,
 * change single fields at fixed offsets and read the result into a fresh set. A file starts with a
 * 256-byte header, followed by one record per mesh, each a mesh header and then two bytes of
 * height and two of angle per cell. A successful write also changes the set: its meshes then name
 * the cache as their path and the merged sources are dropped, so the order of writes and checks
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemShade.h"
#include "elevation/GsiDem.h"
#include "platform/files/FileSys.h"

using vntest::ScopedMessageBoxes;
using vntest::ScopedRenameFault;
using vntest::ScopedSaveFault;
using vntest::TempDir;

namespace {

std::string VneBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts the value together lowest byte first, whatever the byte order of the host. The cast to
// unsigned char keeps bytes of 0x80 and above from extending their sign into the higher ones.
std::int32_t VneI32(const std::string& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The inverse of VneI32. It overwrites four bytes in place and never lengthens the string, so at +
// 3 must lie inside it.
void VnePutI32(std::string& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A laser sheet of 400 x 300 cells whose heights and angles follow their index.
DemGrid LaserSheet(const std::string& path, double west) {
  DemGrid g;
  g.kind = 5;
  g.path = path;
  g.name = path.substr(path.find_last_of('/') + 1);
  g.extent = {west, 35.0, west + 0.02, 35.015};
  g.columns = 400;
  g.rows = 300;
  g.heights.resize(120000);
  // Starts at -30000 and climbs by 7; from index 8967 on the values pass 32767 and wrap, so the
  // heights run through both signs.
  for (std::size_t i = 0; i < g.heights.size(); ++i) g.heights[i] = static_cast<std::int16_t>(i * 7 - 30000);
  g.zone = 9;
  g.planeExtent = {-8000, -36000, -6000, -34500};
  g.hasCorners = true;
  // Skewed against the extent, so corners rebuilt from the extent on reading would fail the round
  // trip.
  g.corners = {FPOINT{west, 35.0}, FPOINT{west + 0.001, 35.015}, FPOINT{west + 0.021, 35.016},
               FPOINT{west + 0.02, 35.001}};
  return g;
}

// A plain 2 x 2 degree grid without zone or corners. Without a slash in the path, find_last_of
// gives npos, and adding 1 wraps to 0, which keeps the whole path as the name.
DemGrid SmallGrid(int kind, const std::string& path, const MapRect& extent, std::vector<std::int16_t> heights) {
  DemGrid g;
  g.kind = kind;
  g.path = path;
  g.name = path.substr(path.find_last_of('/') + 1);
  g.extent = extent;
  g.columns = 2;
  g.rows = 2;
  g.heights = std::move(heights);
  return g;
}

}  // namespace

TEST(GsiDemVne, LaserMeshWritesTheDocumentedSizeAndRoundTrips) {
  TempDir dir;
  const std::string vne = dir.Path() + "laser.vne";
  GsiDem dem(5);
  GsiDemMesh* m = dem.AddGrid(LaserSheet("/src/09LD1234.txt", 139.0));
  ASSERT_NE(m, nullptr);
  // Written straight into the mesh, so that the angles are known values and not zeros when they
  // are compared after reading.
  for (std::size_t i = 0; i < m->Angles().size(); ++i) m->Angles()[i] = static_cast<std::int16_t>(i % 9000);
  dem.Tint().count = 7;
  dem.Tint().boundaries[3] = 12345;
  dem.Tint().colors[23] = 0x123456;
  dem.Tint().multiply = 1;
  dem.Tint().shadeLight = 1;
  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  EXPECT_EQ(m->GetPath(), vne) << "the mesh now names the cache";

  const std::string bytes = VneBytesOf(vne);
  // 256 bytes of file header, 256 of mesh header and 120,000 cells of 4 bytes: 256 + 256 + 480,000
  // = 480,512. The degree kinds below get by with a mesh header of 128.
  ASSERT_EQ(bytes.size(), 480512u);
  EXPECT_EQ(bytes.substr(0, 17), std::string("VeldeNoka Dem v2\0", 17));
  // The header holds the length of the whole file at 20, the kind at 24, the no-data value at 28
  // and the number of meshes at 32.
  EXPECT_EQ(VneI32(bytes, 20), 480512);
  EXPECT_EQ(VneI32(bytes, 24), 5);
  EXPECT_EQ(VneI32(bytes, 28), -9999);
  EXPECT_EQ(VneI32(bytes, 32), 1);
  EXPECT_EQ(VneI32(bytes, 40), 5) << "multiply and lightness shading";
  // The first mesh header starts at 256, with its columns at 96. The zone at 128 lies beyond the
  // 128 bytes that a degree kind has.
  EXPECT_EQ(VneI32(bytes, 256 + 96), 400);
  EXPECT_EQ(VneI32(bytes, 256 + 128), 9);

  // Starts as 0, so that the 5 can only come from the file.
  int kind = 0;
  EXPECT_EQ(ProbeVneFile(vne.c_str(), kind), FR_SUCCESS);
  EXPECT_EQ(kind, 5);

  GsiDem back(5);
  ASSERT_EQ(back.ReadVne(vne.c_str(), true), 1);
  const GsiDemMesh& r = *back.GetMeshes().front();
  // The name still tells the original source, although the path now points to the cache.
  EXPECT_EQ(r.GetName(), "09LD1234.txt");
  EXPECT_EQ(r.GetPath(), vne);
  EXPECT_EQ(r.GetExtent(), m->GetExtent());
  EXPECT_EQ(r.GetZone(), 9);
  EXPECT_EQ(r.GetPlaneExtent(), m->GetPlaneExtent());
  EXPECT_EQ(r.GetCorners(), m->GetCorners());
  EXPECT_EQ(r.Heights(), m->Heights());
  EXPECT_EQ(r.Angles(), m->Angles());
  EXPECT_EQ(back.GetTint().count, 7);
  EXPECT_EQ(back.GetTint().boundaries[3], 12345);
  EXPECT_EQ(back.GetTint().colors[23], 0x123456u);
  EXPECT_EQ(back.GetTint().multiply, 1);
  EXPECT_EQ(back.GetTint().frame, 0);
  EXPECT_EQ(back.GetTint().shadeLight, 1);
  EXPECT_EQ(back.GetTint().unit, DEM_UNIT_TENTHS);
}

TEST(GsiDemVne, MercatorMeshesAreStoredInDegrees) {
  TempDir dir;
  const std::string vne = dir.Path() + "m.vne";
  GsiDem dem(2);
  dem.SetMercator(true);
  GsiDemMesh* m = dem.AddGrid(SmallGrid(2, "/s/a.xml", {139.0, 35.0, 139.1, 35.1}, {1, 2, 3, 4}));
  ASSERT_NE(m, nullptr);
  // Kept for comparison after the write: the degrees for the file must be worked out on the side,
  // without moving the mesh itself.
  const MapRect shown = m->GetExtent();
  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  EXPECT_EQ(m->GetExtent(), shown) << "the mesh keeps its display coordinates";
  GsiDem back(2);
  ASSERT_EQ(back.ReadVne(vne.c_str(), true), 1);
  const MapRect e = back.GetMeshes().front()->GetExtent();
  // Compared within a tolerance, because the degrees went to Web Mercator and back.
  EXPECT_NEAR(e.xmin, 139.0, 1e-9);
  EXPECT_NEAR(e.ymax, 35.1, 1e-9);
}

TEST(GsiDemVne, HeadersThatDoNotHoldAreRefused) {
  TempDir dir;
  const std::string good = dir.Path() + "g.vne";
  GsiDem dem(3);
  dem.AddGrid(SmallGrid(3, "/s/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  ASSERT_EQ(dem.WriteVne(good.c_str()), FR_SUCCESS);
  const std::string bytes = VneBytesOf(good);
  // Header, mesh header and 4 cells of 4 bytes, 400 in all. The changed copies below rely on this
  // layout.
  ASSERT_EQ(bytes.size(), 256u + 128u + 16u);

  struct Case {
    const char* what;
    std::string bytes;
    FileResult expect;
  };
  std::string shortLength = bytes;
  // The field now says 399 while the file has 400 bytes; the stored length must match the file
  // exactly.
  VnePutI32(shortLength, 20, static_cast<std::int32_t>(bytes.size() - 1));
  std::string version3 = bytes;
  // Index 15 is the digit at the end of "VeldeNoka Dem v2".
  version3[15] = '3';
  std::string foreign = bytes;
  foreign[0] = 'X';
  const Case cases[] = {
      {"the written file", bytes, FR_SUCCESS},
      {"a length one byte short", shortLength, FR_UNSUPPORTED_FORMAT},
      {"a later version", version3, FR_UNSUPPORTED_FORMAT},
      {"another format", foreign, FR_UNSUPPORTED_FORMAT},
      {"255 bytes", bytes.substr(0, 255), FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("case.vne", c.bytes);
    VneHeader h;
    EXPECT_EQ(ReadVneHeader(path.c_str(), h), c.expect) << c.what;
    GsiDem into(3);
    // ReadVne must agree with ReadVneHeader: the written file adds its one mesh, and a refused
    // header adds nothing.
    EXPECT_EQ(into.ReadVne(path.c_str(), true), c.expect == FR_SUCCESS ? 1 : 0) << c.what;
  }
  VneHeader h;
  // A missing file has its own result, so a caller can tell it from one whose format is refused.
  EXPECT_EQ(ReadVneHeader((dir.Path() + "missing.vne").c_str(), h), FR_CANNOT_OPEN);
  GsiDem otherKind(2);
  EXPECT_EQ(otherKind.ReadVne(good.c_str(), true), 0) << "a cache of another kind";
}

TEST(GsiDemVne, ShadeSettingsBeyondTheirRangeAreHeld) {
  // A damaged cache whose shade level and height factor are 1657020416 and 1927565312.
  const std::string path = vntest::TestDataPath("../fuzz/corpus/vne/vne-shade-1.bin");
  VneHeader h;
  ASSERT_EQ(ReadVneHeader(path.c_str(), h), FR_SUCCESS);
  // Holding happens while the header is read, so a caller that takes only the header gets bounded
  // values too, as does the set filled below.
  EXPECT_EQ(h.tint.shadeFactor, kDemShadeMax);
  EXPECT_EQ(h.tint.shadeScale, kDemShadeMax);
  GsiDem dem(1);
  ASSERT_GT(dem.ReadVne(path.c_str(), false), 0);
  EXPECT_EQ(dem.GetTint().shadeFactor, kDemShadeMax);
  EXPECT_EQ(dem.GetTint().shadeScale, kDemShadeMax);

  // Shading under the held level still tells slopes facing the light from those facing away.
  DemTintStyle tint = dem.GetTint();
  // One class from 0 to 1000 takes in the value 10 used below, so the three colours differ by
  // their angle alone. The medium base colour leaves room to become both lighter and darker.
  tint.count = 1;
  tint.colors[0] = RGB(100, 120, 140);
  tint.boundaries[0] = 1000;
  tint.boundaries[1] = 0;
  const DemTintPainter painter(tint, DemValueRules{});
  ASSERT_TRUE(painter.Shading());
  const COLORREF lit = painter.ColorOf(10, 0), level = painter.ColorOf(10, 4500), away = painter.ColorOf(10, 18000);
  // The sum of the three channels serves as brightness: it must be higher than level ground on the
  // lit side and lower on the side facing away.
  EXPECT_GT(GetRValue(lit) + GetGValue(lit) + GetBValue(lit), GetRValue(level) + GetGValue(level) + GetBValue(level));
  EXPECT_LT(GetRValue(away) + GetGValue(away) + GetBValue(away), GetRValue(level) + GetGValue(level) + GetBValue(level));
}

TEST(GsiDemVne, CountsAndSizesAreCheckedAgainstTheFile) {
  TempDir dir;
  const std::string good = dir.Path() + "two.vne";
  GsiDem dem(3);
  dem.AddGrid(SmallGrid(3, "/s/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  dem.AddGrid(SmallGrid(3, "/s/b.xml", {1, 0, 2, 1}, {5, 6, 7, 8}));
  ASSERT_EQ(dem.WriteVne(good.c_str()), FR_SUCCESS);
  const std::string bytes = VneBytesOf(good);
  // Start of the second mesh record: the file header plus the first record of 128 + 16 = 144
  // bytes. Columns lie at 96 and rows at 100 within a record.
  const std::size_t second = 256 + 144;

  std::string hugeGrid = bytes;
  // A million by a million is 10^12 cells, far more than 32 bits can count, so the size check has
  // to be done in a wider type.
  VnePutI32(hugeGrid, second + 96, 1000000);
  VnePutI32(hugeGrid, second + 100, 1000000);
  std::string negative = bytes;
  VnePutI32(negative, second + 100, -2);
  std::string tooMany = bytes;
  // Only the count is changed. The length field still matches the file, so the header is accepted
  // and reading has to stop at the end of the records by itself.
  VnePutI32(tooMany, 32, 3);
  std::string absurdCount = bytes;
  VnePutI32(absurdCount, 32, 0x7FFFFFFF);
  std::string negativeCount = bytes;
  VnePutI32(negativeCount, 32, -1);
  struct Case {
    const char* what;
    std::string bytes;
    int added;
  };
  const Case cases[] = {
      {"a second grid larger than the file: the first stays", hugeGrid, 1},
      {"a negative row count: the first stays", negative, 1},
      {"a count one above the records", tooMany, 2},
      {"a count no file of this length can hold ends with the records", absurdCount, 2},
      {"a negative count", negativeCount, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("c.vne", c.bytes);
    GsiDem into(3);
    EXPECT_EQ(into.ReadVne(path.c_str(), true), c.added) << c.what;
    // Meshes read before the damaged record must be whole; none may be left with part of its
    // heights.
    for (const auto& m : into.GetMeshes()) EXPECT_EQ(m->Heights().size(), 4u) << c.what;
  }
}

TEST(GsiDemVne, TintAndAnglesFollowWhetherTheSetWasEmpty) {
  TempDir dir;
  const std::string vne = dir.Path() + "t.vne";
  GsiDem source(2);
  // FinishLoad is not called, so the angles are still the zeros from AddGrid when they are
  // written. Those zeros let the checks below tell stored angles from computed ones.
  source.AddGrid(SmallGrid(2, "/s/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  source.Tint().count = 5;
  source.Tint().alpha = 99;
  ASSERT_EQ(source.WriteVne(vne.c_str()), FR_SUCCESS);

  GsiDem empty(2);
  ASSERT_EQ(empty.ReadVne(vne.c_str(), true), 1);
  EXPECT_EQ(empty.GetTint().count, 5) << "an empty set takes the file's tint";
  EXPECT_EQ(empty.GetTint().alpha, 99);
  EXPECT_TRUE(empty.IsPrepared()) << "and the stored angles";
  // The source never computed its angles: the file holds zeros, which an empty set keeps.
  EXPECT_EQ(empty.GetMeshes().front()->Angles(), std::vector<std::int16_t>(4, 0));
  EXPECT_EQ(empty.ReadVne(vne.c_str(), true), 0) << "the same file twice adds nothing";
  EXPECT_EQ(empty.GetMeshes().size(), 1u);

  GsiDem filled(2);
  // One mesh is enough to make the set filled. It lies beside the mesh in the cache, so reading
  // leaves two meshes.
  filled.AddGrid(SmallGrid(2, "/s/b.xml", {1, 0, 2, 1}, {1, 2, 3, 4}));
  filled.Tint().count = 3;
  ASSERT_EQ(filled.ReadVne(vne.c_str(), true), 1);
  EXPECT_EQ(filled.GetTint().count, 3) << "a filled set keeps its tint";
  EXPECT_EQ(filled.GetTint().alpha, 255);
  EXPECT_EQ(filled.GetMeshes().size(), 2u);
  EXPECT_TRUE(filled.IsPrepared()) << "the angles were computed again";
  for (const auto& m : filled.GetMeshes()) {
    // A zero here would be one taken over from the file, as every computed angle of these grids is
    // above 0.
    for (std::int16_t a : m->Angles()) EXPECT_GT(a, 0) << m->GetName() << ": no stored zero survives";
  }
}

TEST(GsiDemVne, FailedWritesChangeNothing) {
  TempDir dir;
  const std::string vne = dir.Path() + "f.vne";
  GsiDem dem(1);
  // The gap in A gives the merge with B something to fill, so after FinishLoad there is one mesh
  // and one merged source that a failed write could lose.
  dem.AddGrid(SmallGrid(1, "/s/A.xml", {0, 0, 1, 1}, {dem::kNoData, 2, 3, 4}));
  dem.AddGrid(SmallGrid(1, "/s/B.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  dem.FinishLoad(true);
  ASSERT_EQ(dem.GetMergedSources().size(), 1u);
  {
    // The failures come before the one successful write, on the same set. Each fault lasts only as
    // long as its block, so first the saving fails and then the renaming into place.
    ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(dem.WriteVne(vne.c_str()), FR_WRITE_FAILED);
  }
  {
    ScopedRenameFault fault([](vn::AtomicFileSet::RenameStep, const std::string&) { return true; });
    EXPECT_EQ(dem.WriteVne(vne.c_str()), FR_WRITE_FAILED);
  }
  EXPECT_EQ(dem.GetMeshes().front()->GetPath(), "/s/A.xml");
  EXPECT_EQ(dem.GetMergedSources().size(), 1u);
  // A negative size means that there is no file at the path.
  EXPECT_LT(vn::FileSize(vne.c_str()), 0) << "no cache left behind";
  // A folder that does not exist gives FR_CANNOT_OPEN, unlike a write that fails on the way.
  EXPECT_EQ(dem.WriteVne((dir.Path() + "no/such/folder/f.vne").c_str()), FR_CANNOT_OPEN);
  EXPECT_EQ(dem.GetMergedSources().size(), 1u);

  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  // Only now may the list be emptied: the heights taken from B are in the cache, and loading it no
  // longer needs B's file.
  EXPECT_TRUE(dem.GetMergedSources().empty()) << "the cache holds the merged heights";
  EXPECT_EQ(dem.GetMeshes().front()->GetPath(), vne);
}

TEST(GsiDemVne, GeoTiffMeshesKeepTheirUnit) {
  TempDir dir;
  const std::string vne = dir.Path() + "g.vne";
  GsiDem dem(12);
  DemGrid g = SmallGrid(12, "/g/a.tif", {0, 0, 1, 1}, {123, -27776, dem::kNoData, 4});
  g.decimetre = true;
  ASSERT_NE(dem.AddGrid(std::move(g)), nullptr);
  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  std::string bytes = VneBytesOf(vne);
  // Byte 104 of the mesh header tells the unit: 1 for tenths, 0 for metres.
  EXPECT_EQ(bytes[256 + 104], 1);

  GsiDem back(12);
  ASSERT_EQ(back.ReadVne(vne.c_str(), true), 1);
  EXPECT_TRUE(back.HasDecimetreMesh());
  EXPECT_EQ(back.GetTint().unit, DEM_UNIT_TENTHS);
  double h = 0.0;
  ASSERT_TRUE(back.GetElevationAt(0.75, 0.75, h, false));
  // The point lies in index 1, whose -27776 is a wrapped 37760 tenths. Without the stored unit it
  // would read as -27776 m.
  EXPECT_DOUBLE_EQ(h, 3776.0);

  // An older file has 0 there: metres.
  bytes[256 + 104] = 0;
  const std::string old = dir.Write("old.vne", bytes);
  GsiDem older(12);
  ASSERT_EQ(older.ReadVne(old.c_str(), true), 1);
  EXPECT_FALSE(older.HasDecimetreMesh());
  EXPECT_EQ(older.GetTint().unit, DEM_UNIT_METRES);

  // A cache in tenths read into a set in metres is held in metres.
  GsiDem metres(12);
  metres.AddGrid(SmallGrid(12, "/g/m.tif", {1, 0, 2, 1}, {1, 2, 3, 4}));
  ASSERT_EQ(metres.ReadVne(vne.c_str(), true), 1);
  EXPECT_FALSE(metres.HasDecimetreMesh());
  // The front is the mesh from the cache, although m.tif was in the set first. 123 tenths become
  // 12, the wrapped value 3776, no data stays and 4 tenths round to 0.
  EXPECT_EQ(metres.GetMeshes().front()->Heights(), (std::vector<std::int16_t>{12, 3776, dem::kNoData, 0}));
}

TEST(GsiDemVne, SavingAsACacheIsProposedForTwoOrMoreSourceFiles) {
  TempDir dir;
  GsiDem dem(1);
  {
    ScopedMessageBoxes boxes;
    EXPECT_FALSE(dem.AskSaveAsVne()) << "nothing loaded";
    dem.AddGrid(SmallGrid(1, "/s/A.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
    EXPECT_FALSE(dem.AskSaveAsVne()) << "one file";
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  // Lies on A's tile, so FinishLoad merges it. What counts for the question is the number of
  // source files, merged ones included, not the number of meshes.
  dem.AddGrid(SmallGrid(1, "/s/B.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  dem.FinishLoad(true);
  ASSERT_EQ(dem.GetMeshes().size(), 1u);
  {
    ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    EXPECT_TRUE(dem.AskSaveAsVne()) << "one mesh, and one file merged into it";
    // rfind from position 0 gives 0 only when the text begins with the caption.
    EXPECT_EQ(boxes.OnlyText().rfind(GsiDem::GetCaption(1), 0), 0u);
  }
  {
    ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDNO);
    EXPECT_FALSE(dem.AskSaveAsVne());
  }
  const std::string vne = dir.Path() + "one.vne";
  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  ScopedMessageBoxes boxes;
  // The write left one mesh naming the cache and no merged sources, so there is one file behind
  // the set and nothing to ask.
  EXPECT_FALSE(dem.AskSaveAsVne()) << "all in one cache";
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(GsiDemVne, OldCachesOfPlaneGridKindsAreRefusedWithAMessage) {
  TempDir dir;
  const std::string vne = dir.Path() + "v1.vne";
  GsiDem dem(3);
  dem.AddGrid(SmallGrid(3, "/s/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  ASSERT_EQ(dem.WriteVne(vne.c_str()), FR_SUCCESS);
  std::string bytes = VneBytesOf(vne);
  // Turns a valid kind 3 cache into one that claims kind 10 by changing only the field at 24. The
  // length still matches, so it is not a wrong size that gets the file refused.
  VnePutI32(bytes, 24, 10);
  const std::string path = dir.Write("v1.vne", bytes);
  ScopedMessageBoxes boxes;
  GsiDem laser(10);
  EXPECT_EQ(laser.ReadVne(path.c_str(), true), 0);
  // The message names the kind of data by its caption, so the user can tell which set the file was
  // meant for.
  EXPECT_NE(boxes.OnlyText().find(GsiDem::GetCaption(10)), std::string::npos);
  EXPECT_TRUE(laser.IsEmpty());
}
