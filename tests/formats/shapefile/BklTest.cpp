/*
 * Exercises the Bkl line layer: its style, its copy of another layer's lines, its file form,
 * drawing and snapping. BklSource supplies lines and a coordinate system, and its visitor passes
 * the lines to CopyFromGenLines as pointer and count; the filled layer is then written and read
 * back, drawn or snapped to. The damaged-file cases start from a file the layer wrote itself and
 * change a few bytes. A layer has to be filled before Write, which otherwise creates no file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/Bkl.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/draw/Dc.h"
#include "platform/windows/Dialog.h"

namespace {

// A source layer with two lines in plane zone 9 (or without a zone), or in a UTM zone.
struct BklSource : PuxData {
  std::vector<std::vector<MapPoint>> lines{{{0, 0}, {10, 0}, {10, 5}}, {{3, 3}}};
  explicit BklSource(int zone = 9, int kind = COORD_PLANE) {
    SetCoordSystem(kind);
    SetCoordUnit(UNIT_METRE);
    SetDatum(DATUM_JGD2011);
    if (zone && kind == COORD_UTM) {
      SetUtmZone(zone);
    } else if (zone) {
      SetPlaneZone(zone);
    }
    // Fixed for the lines above; a test that puts in other lines and draws them has to set the
    // extent as well.
    SetExtent(MapRect{0, 0, 10, 5});
    SetPathName("/d/roads.vnt");
  }
  // Hands over pointers into lines and captures this, so the source must outlive the visitor and
  // lines must not change while it runs.
  BklLineVisitor Visitor() const {
    return [this](const std::function<void(const MapPoint*, int)>& add) {
      for (const auto& l : lines) add(l.data(), static_cast<int>(l.size()));
    };
  }
};

// Overwrites four bytes in place, in the machine's byte order. memcpy is used because offsets such
// as 22 and 126 are not multiples of 4; at + 4 must lie within the string.
void BklPut32(std::string& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

}  // namespace

TEST(Bkl, LineStyleDefaultsAndCompareAndStore) {
  Bkl layer;
  BklLineStyle s = layer.GetLineStyle();
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.color, 0x80C080u);
  EXPECT_EQ(s.lineStyle, 1);
  EXPECT_EQ(s.scaleLimit, 0);
  EXPECT_EQ(s.maxScaleDenom, 100000000.0);
  EXPECT_EQ(s.minScaleDenom, 1.0);
  // SetLineStyle returns true only when the style differs from the stored one, so setting a new
  // style twice gives true, then false.
  EXPECT_FALSE(layer.SetLineStyle(s));
  s.color = 0xFF;
  EXPECT_TRUE(layer.SetLineStyle(s));
  EXPECT_FALSE(layer.SetLineStyle(s));
  EXPECT_EQ(layer.GetLineStyle().color, 0xFFu);
}

// Both ends of the range, 1,000 and 50,000, count as inside, and a hidden layer stays hidden even
// at the denominator 0 that passes the range check.
TEST(Bkl, VisibleAtScale) {
  struct Case {
    int visible, limit;
    double denominator;
    bool expected;
  };
  // Range 1,000 to 50,000 when limited.
  const Case cases[] = {
      {1, 1, 0.0, true},       // a denominator of 0 is always inside
      {1, 1, 1000.0, true},    {1, 1, 50000.0, true}, {1, 1, 999.0, false}, {1, 1, 50001.0, false},
      {1, 0, 999.0, true},     // no limit
      {1, 2, 999.0, true},     // only exactly 1 limits
      {0, 0, 5000.0, false},   {0, 1, 0.0, false},
  };
  for (const Case& c : cases) {
    Bkl layer;
    BklLineStyle s;
    s.visible = c.visible;
    s.scaleLimit = c.limit;
    s.minScaleDenom = 1000.0;
    s.maxScaleDenom = 50000.0;
    layer.SetLineStyle(s);
    EXPECT_EQ(layer.IsVisibleAtScale(c.denominator), c.expected) << c.visible << "/" << c.limit << "/" << c.denominator;
  }
}

TEST(Bkl, WritesItsWorkFileLine) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "style.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  Bkl layer;
  BklLineStyle s;
  s.color = 255;
  s.lineStyle = 3;
  s.scaleLimit = 1;
  s.maxScaleDenom = 25000.4;
  layer.SetLineStyle(s);
  EXPECT_TRUE(layer.WriteLineStyle(f, "VnbDisp"));
  // Closed before the file is read back, since buffered text may not have reached the disk yet.
  std::fclose(f);
  // The numbers are visible, color, lineStyle, scaleLimit, then the largest and the smallest
  // denominator. 25000.4 is written without decimals.
  EXPECT_EQ(vntest::ReadFileBytes(path), "VnbDisp=1,255,3,1,25000,1\n");
}

TEST(Bkl, RoundTripsItsLinesStyleAndCoordinateStateAndOpensVisible) {
  struct Case {
    int kind;
    int zone;
  };
  for (const Case c : {Case{COORD_PLANE, 9}, Case{COORD_UTM, 54}}) {
    SCOPED_TRACE(c.kind);
    vntest::TempDir dir;
    BklSource source(c.zone, c.kind);
    Bkl out;
    ASSERT_EQ(out.CopyFromGenLines(source, source.Visitor()), 2);
    EXPECT_EQ(out.GetPathName(), "/d/roads.vnb");
    EXPECT_EQ(out.GetName(), "roads.vnb");
    BklLineStyle s;
    s.visible = 0;
    s.color = 0x123456;
    s.lineStyle = 72;
    s.scaleLimit = 1;
    s.maxScaleDenom = 50000;
    s.minScaleDenom = 500;
    out.SetLineStyle(s);
    const std::string path = dir.Path() + "roads.vnb";
    ASSERT_EQ(out.Write(path.c_str()), FR_SUCCESS);
    const std::string bytes = vntest::ReadFileBytes(path);
    // A header of 256 bytes, then for each line a 4-byte point count and 16 bytes a point: 52
    // bytes for three points and 20 for one, 328 in all.
    ASSERT_EQ(bytes.size(), 256u + (4 + 3 * 16) + (4 + 16));
    // The text has 21 characters; the length 22 takes in its closing zero byte, so the data size
    // begins at offset 22.
    EXPECT_EQ(bytes.substr(0, 22), std::string("VeldeNoka BackLine v1", 22));

    Bkl in;
    ASSERT_EQ(in.Read(path.c_str()), FR_SUCCESS);
    // The layer was written hidden but opens visible, while the rest of the style must come back
    // unchanged.
    s.visible = 1;
    EXPECT_EQ(in.GetLineStyle(), s);
    ASSERT_EQ(in.LineCount(), 2);
    EXPECT_EQ(in.GetMaxPointCount(), 3);
    EXPECT_EQ(in.Line(1).PointCount(), 3);
    EXPECT_EQ(in.Line(1).points[2].y, 5.0);
    EXPECT_EQ(in.Line(1).box.xmax, 10.0);
    EXPECT_EQ(in.Line(2).points[0].x, 3.0);
    EXPECT_EQ(in.GetExtent().ymax, 5.0);
    EXPECT_EQ(in.GetCoordSystem(), c.kind);
    EXPECT_EQ(c.kind == COORD_UTM ? in.GetUtmZone() : in.GetPlaneZone(), c.zone);
    EXPECT_EQ(in.GetDatum(), DATUM_JGD2011);
    EXPECT_EQ(in.GetCoordUnit(), UNIT_METRE);
    EXPECT_EQ(in.GetName(), "roads.vnb");
    EXPECT_EQ(in.GetPathName(), path);
  }
}

TEST(Bkl, AnEmptyLayerCopiesNothingAndWritesNothing) {
  vntest::TempDir dir;
  BklSource source;
  source.lines.clear();
  Bkl out;
  EXPECT_EQ(out.CopyFromGenLines(source, source.Visitor()), 0);
  EXPECT_EQ(out.Write((dir.Path() + "e.vnb").c_str()), FR_NO_DATA);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "e.vnb"));
}

TEST(Bkl, APlaneLayerWithoutZoneAsksAndCancelLeavesNoFile) {
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  const std::string path = dir.Path() + "a.vnb";
  // Cancel goes first: both rounds write to the same path, and a file left by the OK round would
  // spoil the check that cancelling creates none.
  for (bool pick : {false, true}) {
    BklSource source(0);
    Bkl out;
    out.CopyFromGenLines(source, source.Visitor());
    vntest::ScopedMessageBoxes boxes;
    int asked = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++asked;
      EXPECT_EQ(d.TemplateId(), CZahyokeiDlg::IDD);
      if (pick) d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + 2, true);
      d.ClickButton(pick ? vn::IDOK : vn::IDCANCEL);
    });
    EXPECT_EQ(out.Write(path.c_str()), pick ? FR_SUCCESS : FR_CANCELLED);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::filesystem::exists(path), pick);
    if (pick) {
      EXPECT_EQ(out.GetPlaneZone(), 3);
    } else {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj("平面直角座標の系番号を設定して下さい。"));
    }
  }
}

TEST(Bkl, ReadRefusesFilesWhoseSizesAndCountsDoNotAddUp) {
  vntest::TempDir dir;
  BklSource source;
  Bkl out;
  out.CopyFromGenLines(source, source.Visitor());
  const std::string good = dir.Path() + "good.vnb";
  ASSERT_EQ(out.Write(good.c_str()), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(good);
  // The 72 bytes are 52 for the first line and 20 for the second. The edits below aim at the data
  // size at offset 22, the line count at 126, the datum at 130, the zone at 142 and the first
  // line's point count at 256.
  const std::size_t data = bytes.size() - 256;  // 72
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    FileResult expected;
  };
  const Case cases[] = {
      {"as written", [](std::string&) {}, FR_SUCCESS},
      {"another version digit", [](std::string& b) { b[20] = '2'; }, FR_SUCCESS},
      {"wrong magic", [](std::string& b) { b[0] = 'X'; }, FR_UNSUPPORTED_FORMAT},
      {"data size too large", [&](std::string& b) { BklPut32(b, 22, static_cast<std::int32_t>(data + 16)); },
       FR_UNSUPPORTED_FORMAT},
      {"data size too small", [&](std::string& b) { BklPut32(b, 22, static_cast<std::int32_t>(data - 16)); },
       FR_UNSUPPORTED_FORMAT},
      {"data size 0", [](std::string& b) { BklPut32(b, 22, 0); }, FR_UNSUPPORTED_FORMAT},
      {"negative data size", [](std::string& b) { BklPut32(b, 22, -256); }, FR_UNSUPPORTED_FORMAT},
      {"truncated data", [](std::string& b) { b.resize(b.size() - 8); }, FR_UNSUPPORTED_FORMAT},
      {"trailing bytes", [](std::string& b) { b += std::string(16, '\0'); }, FR_UNSUPPORTED_FORMAT},
      {"one line more", [](std::string& b) { BklPut32(b, 126, 3); }, FR_UNSUPPORTED_FORMAT},
      {"one line fewer", [](std::string& b) { BklPut32(b, 126, 1); }, FR_UNSUPPORTED_FORMAT},
      {"no lines", [](std::string& b) { BklPut32(b, 126, 0); }, FR_UNSUPPORTED_FORMAT},
      {"huge line count", [](std::string& b) { BklPut32(b, 126, 0x7fffffff); }, FR_UNSUPPORTED_FORMAT},
      {"point count past the data", [](std::string& b) { BklPut32(b, 256, 5); }, FR_UNSUPPORTED_FORMAT},
      {"point count short of the data", [](std::string& b) { BklPut32(b, 256, 2); }, FR_UNSUPPORTED_FORMAT},
      {"point count 0", [](std::string& b) { BklPut32(b, 256, 0); }, FR_UNSUPPORTED_FORMAT},
      {"negative point count", [](std::string& b) { BklPut32(b, 256, -1); }, FR_UNSUPPORTED_FORMAT},
      {"zone 20", [](std::string& b) { BklPut32(b, 142, 20); }, FR_UNSUPPORTED_FORMAT},
      {"datum 9", [](std::string& b) { BklPut32(b, 130, 9); }, FR_UNSUPPORTED_FORMAT},
      {"header only", [](std::string& b) { b.resize(200); }, FR_UNSUPPORTED_FORMAT},
  };
  // Each edit gets a fresh copy of the good file. Sizes have to agree to the byte: a line count of
  // 1 leaves 20 bytes over, and a point count of 5 would need 84 of the 72.
  for (const Case& c : cases) {
    std::string b = bytes;
    c.edit(b);
    const std::string path = dir.Write("case.vnb", b);
    Bkl in;
    EXPECT_EQ(in.Read(path.c_str()), c.expected) << c.what;
    if (c.expected != FR_SUCCESS) {
      EXPECT_EQ(in.LineCount(), 0) << c.what;
    }
  }
  Bkl missing;
  EXPECT_EQ(missing.Read((dir.Path() + "none.vnb").c_str()), FR_CANNOT_OPEN);
}

TEST(Bkl, DrawsItsStyleWithCasingsAndSinglePoints) {
  // Map units are pixels: a 100 x 100 picture of (0, 0) .. (100, 100).
  VcTransform t;
  t.sx = 1;
  t.sy = 1;
  // With oy at 100 the row is 100 - y, so the line at 50 crosses the middle and the point at (50,
  // 90) falls on row 10.
  t.oy = 100;
  t.outputDpi = 96;
  t.scaleDenominator = 25000;
  BklSource source;
  source.lines = {{{10, 50}, {90, 50}}, {{50, 90}}};
  source.SetExtent(MapRect{10, 50, 90, 90});
  Bkl layer;
  layer.CopyFromGenLines(source, source.Visitor());
  BklLineStyle s;
  s.color = 0x0000FF;
  s.lineStyle = 72;
  layer.SetLineStyle(s);
  {
    vntest::Canvas c(100, 100);
    layer.Draw(&c.dc, t, c.All(), c.All());
    // A column across the line: 2 red pixels inside a dark casing 6 wide.
    int red = 0, dark = 0;
    // Rows 40 to 59 hold the line and leave out the single point on row 10. The 6 set pixels are 2
    // red and 4 dark.
    for (int y = 40; y < 60; ++y) {
      red += c.Pixel(50, y) == 0x0000FFu;
      dark += c.Pixel(50, y) == 0x404040u;
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(red + dark, 6);
    // The single point is one pixel of the layer colour.
    EXPECT_EQ(c.Pixel(50, 10), 0x0000FFu);
    EXPECT_EQ(c.Count(0x0000FFu, RECT{40, 0, 60, 20}), 1);
  }
  // Hidden, or outside the scale range: nothing.
  for (int which : {0, 1}) {
    BklLineStyle off = s;
    if (which == 0) off.visible = 0;
    // The transform's denominator is 25000, above the largest allowed 10000, so the range hides
    // the layer.
    if (which == 1) {
      off.scaleLimit = 1;
      off.maxScaleDenom = 10000;
    }
    layer.SetLineStyle(off);
    vntest::Canvas c(100, 100);
    layer.Draw(&c.dc, t, c.All(), c.All());
    EXPECT_EQ(c.CountInk(), 0) << which;
  }
}

TEST(Bkl, SnapsToTheNearestLineVertexAndSegment) {
  VcTransform t;
  t.sx = 1;
  t.sy = 1;
  t.oy = 100;
  BklSource source;
  source.lines = {{{10, 50}, {90, 50}}, {{10, 55}, {90, 55}}};
  Bkl layer;
  layer.CopyFromGenLines(source, source.Visitor());
  layer.SetTransform(t);
  MapPoint at;
  double d = -1;
  // In map units (40, 54) is 1 from the line at 55 and 4 from the line at 50. The result is the
  // line's number, counted from 1.
  EXPECT_EQ(layer.SnapToSegment({40, 54}, at, d), 2);
  EXPECT_EQ(at.y, 55.0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(layer.SnapToVertex({12, 51}, at, d, -1, -1), 1);
  EXPECT_EQ(at.x, 10.0);
  EXPECT_EQ(layer.SnapToVertex({12, 51}, at, d, 1, 0), 2) << "the excluded vertex is passed over";
  EXPECT_EQ(layer.SnapToVertex({50, 20}, at, d, -1, -1), -1);
}

TEST(Bkl, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  vntest::TempDir dir;
  BklSource source;
  Bkl out;
  out.CopyFromGenLines(source, source.Visitor());
  // A folder where the file should go: everything is written, then the replacement fails.
  const std::string blocked = dir.Path() + "blocked.vnb";
  std::filesystem::create_directory(blocked);
  EXPECT_EQ(out.Write(blocked.c_str()), FR_WRITE_FAILED);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  // A missing parent folder fails earlier, when the file is opened, and so gives another result.
  // Write does not create the folders.
  EXPECT_EQ(out.Write((dir.Path() + "no/such/folder/a.vnb").c_str()), FR_CANNOT_OPEN);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1) << "only the folder is left";
}
