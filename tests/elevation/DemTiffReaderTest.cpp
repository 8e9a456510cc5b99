/*
 * Writes small GeoTIFF files with libtiff and checks what ReadGeoTiffGrid, ReadAsterGrid and
 * ReadDemTiffFile make of them. A TiffForm describes the file, WriteDemTiff stores row-major
 * doubles through PutSample in the chosen sample type, and the tests compare the DemGrid that
 * comes back. The main concern is the unit: 64-bit samples are kept as wrapped 16-bit tenths of a
 * metre while all heights fit, and otherwise as whole metres. Other tests cover placement, refused
 * files with their message boxes, and how grids of both units behave together in a GsiDem.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemTiffReader.h"
#include "elevation/GsiDem.h"
#include "platform/Sjis.h"

using vntest::ScopedMessageBoxes;
using vntest::TempDir;

namespace {

// A NaN sample must become -10000 whatever GDAL_NODATA says.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// What a fixture file holds besides its samples.
struct TiffForm {
  std::uint32_t width = 1;
  std::uint32_t length = 1;
  std::uint16_t bits = 16;
  int format = 0;  // SampleFormat tag; 0 leaves it out
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint32_t tile = 0;  // tile side; 0 writes strips
  double west = 139.0;
  double north = 36.0;
  double scale = 0.001;
  const char* noData = nullptr;  // GDAL_NODATA text
  std::uint16_t compression = COMPRESSION_NONE;
};

// libtiff does not accept these tags until they are registered. The counts of -1 make the length
// variable; the two double tags pass a count before the pointer in TIFFSetField, and the ASCII tag
// passes just its string.
const TIFFFieldInfo kFixtureFields[] = {
    {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
    {42113, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALNoDataTag")},
};

// Copies the sample in the machine's own byte order, which is also what TIFFOpen writes by
// default. The depth must be 8, 16, 32 or 64 bits: any other falls to the last branch, which
// writes 8 bytes.
void PutSample(std::uint8_t* at, const TiffForm& f, double v) {
  if (f.bits == 8) {
    const auto s = static_cast<std::int8_t>(v);
    std::memcpy(at, &s, 1);
  } else if (f.bits == 16) {
    const auto s = static_cast<std::int16_t>(v);
    std::memcpy(at, &s, 2);
  } else if (f.bits == 32 && (f.format == SAMPLEFORMAT_INT || f.format == SAMPLEFORMAT_UINT)) {
    // Goes through a signed 64-bit integer because converting a negative double straight to
    // unsigned is undefined. -1 becomes 0xFFFFFFFF, the same bits as a signed -1, so one path
    // serves both formats.
    const auto s = static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
    std::memcpy(at, &s, 4);
  } else if (f.bits == 32) {
    // Also takes 32-bit complex integers; their bits do not matter, since the test expects the
    // format to be refused.
    const auto s = static_cast<float>(v);
    std::memcpy(at, &s, 4);
  } else {
    std::memcpy(at, &v, 8);
  }
}

// Writes a single-band GeoTIFF with libtiff: tie point at the north-west corner and square pixels.
std::string WriteDemTiff(const TempDir& dir, const std::string& name, const TiffForm& f,
                         const std::vector<double>& values) {
  const std::string path = dir.Path() + name;
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // The ASSERT macros need a function that returns void, so the failure is recorded here and the
  // null handle is left by the return below.
  EXPECT_NE(tif, nullptr);
  if (!tif) return path;
  // Must come after the open, as the fields belong to this handle, and before the georeferencing
  // tags are set.
  TIFFMergeFieldInfo(tif, kFixtureFields, 3);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (f.format) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, f.format);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
  const double scale[3] = {f.scale, f.scale, 0};
  // Ties raster point (0, 0, 0) to (west, north, 0). No coordinate system tag is written, so the
  // reader has just the numbers to judge by.
  const double tie[6] = {0, 0, 0, f.west, f.north, 0};
  TIFFSetField(tif, 33550, 3, scale);
  TIFFSetField(tif, 33922, 6, tie);
  if (f.noData) TIFFSetField(tif, 42113, f.noData);
  const std::size_t bytes = f.bits / 8;
  if (f.tile) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tile);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(f.tile) * f.tile * bytes);
    for (std::uint32_t ty = 0; ty < f.length; ty += f.tile) {
      for (std::uint32_t tx = 0; tx < f.width; tx += f.tile) {
        // Clears the samples of the tile before, so that cells past the image edge hold 0. A 20 by
        // 19 image in tiles of 16 takes four tiles, and those on the right have 4 real columns.
        std::fill(buf.begin(), buf.end(), 0);
        for (std::uint32_t y = ty; y < std::min(f.length, ty + f.tile); ++y)
          for (std::uint32_t x = tx; x < std::min(f.width, tx + f.tile); ++x)
            PutSample(buf.data() + ((y - ty) * f.tile + (x - tx)) * bytes, f, values[y * f.width + x]);
        EXPECT_GE(TIFFWriteTile(tif, buf.data(), tx, ty, 0, 0), 0);
      }
    }
  } else {
    // Sixteen rows a strip makes the taller images span several strips: 35 rows give strips of 16,
    // 16 and 3.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<std::uint8_t> row(f.width * bytes);
    for (std::uint32_t y = 0; y < f.length; ++y) {
      for (std::uint32_t x = 0; x < f.width; ++x) PutSample(row.data() + x * bytes, f, values[y * f.width + x]);
      EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
  }
  // Closing writes out the remaining data and the directory; the file cannot be read back before
  // this.
  TIFFClose(tif);
  return path;
}

std::vector<int> Heights(const DemGrid& g) { return std::vector<int>(g.heights.begin(), g.heights.end()); }

}  // namespace

TEST(DemTiffReader, GeoTiffSamplesByDepthFormatAndNoData) {
  struct Case {
    const char* what;
    std::uint16_t bits;
    int format;
    const char* noData;
    std::vector<double> values;
    int result;
    std::vector<int> heights;
    bool decimetre;
  };
  // Tenths from -20000 to 45535 are exactly the 65,536 values 16 bits can tell apart, hence the
  // limits of -2000 m and 4553.5 m. 45535 is stored as -20001, right below the -20000 that stands
  // for -2000 m. Halves round away from zero, so -12.25 m gives -123. One height outside the
  // limits turns the whole grid to metres, but a no-data value outside them does not.
  const Case cases[] = {
      {"64-bit in tenths", 64, 0, nullptr, {12.34, -12.25, 0.0}, 1, {123, -123, 0}, true},
      {"64-bit above 3276.7 m wraps", 64, SAMPLEFORMAT_IEEEFP, nullptr, {3776.1, 4553.5, -2000.0}, 1,
       {37761 - 65536, 45535 - 65536, -20000}, true},
      {"64-bit above 4553.5 m: all metres", 64, 0, nullptr, {12.34, 4553.6, 12.5}, 1, {12, 4554, 13}, false},
      {"64-bit below -2000 m: all metres", 64, 0, nullptr, {12.34, -2000.1, -12.5}, 1, {12, -2000, -13}, false},
      {"64-bit no data outside the tenths range", 64, 0, "-32768", {12.34, -32768.0, kNan}, 1,
       {123, -10000, -10000}, true},
      {"64-bit integers refused", 64, SAMPLEFORMAT_INT, nullptr, {1, 2, 3}, 0, {}, false},
      {"32-bit float in metres", 32, 0, nullptr, {12.34, 12.5, -12.5}, 1, {12, 13, -13}, false},
      {"32-bit float no data", 32, SAMPLEFORMAT_IEEEFP, "-3.4028234663852886e+38",
       {-3.4028234663852886e+38, kNan, 99999.0}, 1, {-10000, -10000, 32767}, false},
      {"32-bit integers keep their low 16 bits", 32, SAMPLEFORMAT_INT, "-9999", {70000, -1, -9999}, 1,
       {70000 - 65536, -1, -10000}, false},
      {"32-bit unsigned", 32, SAMPLEFORMAT_UINT, nullptr, {5, 65537, 0}, 1, {5, 1, 0}, false},
      {"32-bit complex refused", 32, SAMPLEFORMAT_COMPLEXINT, nullptr, {1, 2, 3}, 0, {}, false},
      {"16-bit unchanged", 16, 0, nullptr, {-10000, 3776, 0}, 1, {-10000, 3776, 0}, false},
      {"16-bit GDAL_NODATA", 16, SAMPLEFORMAT_INT, "-32768", {-32768, 3776, -9999}, 1, {-10000, 3776, -9999}, false},
      {"16-bit unsigned refused", 16, SAMPLEFORMAT_UINT, nullptr, {1, 2, 3}, 0, {}, false},
      {"8-bit 0 m is no data", 8, 0, nullptr, {0, -5, 100}, 1, {-10000, -5, 100}, false},
      {"8-bit GDAL_NODATA", 8, SAMPLEFORMAT_INT, "-128", {-128, 1, 0}, 1, {-10000, 1, -10000}, false},
      {"8-bit unsigned refused", 8, SAMPLEFORMAT_UINT, nullptr, {1, 2, 3}, 0, {}, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TiffForm form;
    form.width = 3;
    form.bits = c.bits;
    form.format = c.format;
    form.noData = c.noData;
    const std::string path = WriteDemTiff(dir, "dem.tif", form, c.values);
    // Recording starts after the fixture is written, so the boxes counted come from the reader.
    ScopedMessageBoxes boxes;
    DemGrid grid;
    EXPECT_EQ(ReadGeoTiffGrid(path, grid), c.result);
    // A refused file must leave the heights empty, which is why those cases list none.
    EXPECT_EQ(Heights(grid), c.heights);
    if (c.result == 1) {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(grid.decimetre, c.decimetre);
      EXPECT_EQ(grid.kind, 12);
      EXPECT_EQ(grid.name, "dem");
      EXPECT_EQ(grid.columns, 3);
      EXPECT_EQ(grid.rows, 1);
    } else {
      EXPECT_NE(boxes.OnlyText().find("サポートしていないデータです。"_sj), std::string::npos);
    }
  }
}

TEST(DemTiffReader, GeoTiffLayoutPlaceAndRefusals) {
  struct Case {
    const char* what;
    TiffForm form;
    int result;
    const char* message;  // part of the only box shown, or none
    MapRect extent;
  };
  auto form = [](std::uint32_t w, std::uint32_t h) {
    TiffForm f;
    f.width = w;
    f.length = h;
    return f;
  };
  TiffForm tiled = form(20, 19);
  tiled.tile = 16;
  TiffForm west = form(20, 19);
  // Twenty columns of 0.01 degrees run from -180.5 to -180.3; adding 360 gives the expected 179.5
  // to 179.7.
  west.west = -180.5;
  west.scale = 0.01;
  TiffForm projected = form(20, 19);
  // Coordinates far outside the range of degrees, which is how the refusal can come about without
  // a coordinate system tag.
  projected.west = 500000;
  projected.north = 3800000;
  projected.scale = 10;
  TiffForm inverted = form(20, 19);
  inverted.photometric = PHOTOMETRIC_MINISWHITE;
  const Case cases[] = {
      {"strips", form(20, 19), 1, nullptr, {139.0, 36.0 - 0.019, 139.02, 36.0}},
      {"tiles past the edges", tiled, 1, nullptr, {139.0, 36.0 - 0.019, 139.02, 36.0}},
      {"west of -30 goes round the globe", west, 1, nullptr, {179.5, 35.81, 179.7, 36.0}},
      {"projected", projected, 0, "経緯度（度単位）ではありません。"_sj, {}},
      {"white is zero", inverted, 0, "サポートしていないデータです。"_sj, {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> values(c.form.width * c.form.length);
    // The 380 samples run from -7 to 372 without a repeat, so a strip or tile put in the wrong
    // place shows up in the comparison.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 1000) - 7;
    const std::string path = WriteDemTiff(dir, "Place.TIF", c.form, values);
    ScopedMessageBoxes boxes;
    DemGrid grid;
    ASSERT_EQ(ReadGeoTiffGrid(path, grid), c.result);
    if (c.message) {
      EXPECT_NE(boxes.OnlyText().find(c.message), std::string::npos);
      EXPECT_TRUE(grid.heights.empty());
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // The extension goes even in upper case, while the case of the name itself is kept.
    EXPECT_EQ(grid.name, "Place");
    // The edges are sums of pixel sizes such as 0.001 that have no exact binary form, so they are
    // compared with a tolerance.
    EXPECT_NEAR(grid.extent.xmin, c.extent.xmin, 1e-9);
    EXPECT_NEAR(grid.extent.ymin, c.extent.ymin, 1e-9);
    EXPECT_NEAR(grid.extent.xmax, c.extent.xmax, 1e-9);
    EXPECT_NEAR(grid.extent.ymax, c.extent.ymax, 1e-9);
    std::vector<int> expected(values.begin(), values.end());
    EXPECT_EQ(Heights(grid), expected);
  }
}

TEST(DemTiffReader, GeoTiffHeightBeyondTenthsLateInACompressedFileRereadsAllInMetres) {
  TempDir dir;
  // Runs once with strips and once with tiles, as the two layouts are read in different pieces.
  for (const std::uint32_t tile : {0u, 16u}) {
    SCOPED_TRACE(tile);
    TiffForm f;
    f.width = 20;
    f.length = 35;
    f.bits = 64;
    f.tile = tile;
    f.compression = COMPRESSION_ADOBE_DEFLATE;
    std::vector<double> values(f.width * f.length);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) + 0.25;
    const std::string tenths = WriteDemTiff(dir, "tenths.tif", f, values);
    // The last sample lies in the last strip or tile, so the height above 4553.5 m turns up after
    // the earlier ones could already have been taken as tenths. They must still all come out in
    // metres.
    values.back() = 4600.25;
    const std::string metres = WriteDemTiff(dir, "metres.tif", f, values);
    // The same grid takes both reads, so the second must also replace the heights and the
    // decimetre flag left by the first.
    DemGrid grid;
    ASSERT_EQ(ReadGeoTiffGrid(tenths, grid), 1);
    EXPECT_TRUE(grid.decimetre);
    // 1.25 m is 12.5 tenths and rounds to 13; 699.25 m at the end is 6992.5 and rounds to 6993.
    EXPECT_EQ(grid.heights[1], 13);
    EXPECT_EQ(grid.heights[699], 6993);
    ASSERT_EQ(ReadGeoTiffGrid(metres, grid), 1);
    EXPECT_FALSE(grid.decimetre);
    std::vector<int> expected(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) expected[i] = static_cast<int>(std::lround(values[i]));
    EXPECT_EQ(Heights(grid), expected);
  }
}

TEST(DemTiffReader, AsterTilesOfTheirOwnSizeOnly) {
  TempDir dir;
  TiffForm aster;
  aster.width = aster.length = 3601;
  // Half a cell outwards puts the centre of the first sample exactly on 139 east, 36 north.
  // Samples then lie on both edges of the degree, which gives 3,601 a side.
  aster.west = 139.0 - 0.5 / 3600;
  aster.north = 36.0 + 0.5 / 3600;
  aster.scale = 1.0 / 3600;
  std::vector<double> values(3601u * 3601u, 12);
  values[0] = 1111;                 // northern row: dropped
  values[3600] = 2222;              // eastern column: dropped
  values[3601 + 0] = 0;             // water
  values[3601 + 1] = -9999;         // no data
  values[3601 + 2] = 3776;
  // Last row, last column but one: dropping the eastern column makes it the final height of the
  // 3,600 by 3,600 grid.
  values[3601u * 3601u - 2] = -5;  // south-east corner of the grid
  const std::string path = WriteDemTiff(dir, "ASTGTM_N35E139_dem.tif", aster, values);
  {
    ScopedMessageBoxes boxes;
    DemGrid grid;
    ASSERT_EQ(ReadAsterGrid(path, 2.5 / 3600, -2.5 / 3600, grid), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(grid.columns, 3600);
    EXPECT_EQ(grid.rows, 3600);
    ASSERT_EQ(grid.heights.size(), 3600u * 3600u);
    // Grid row 0 is file row 1. Water, 0 in the file, becomes -9999 and no data becomes -10000, so
    // the two stay distinct.
    EXPECT_EQ(grid.heights[0], -9999);
    EXPECT_EQ(grid.heights[1], -10000);
    EXPECT_EQ(grid.heights[2], 3776);
    EXPECT_EQ(grid.heights[3599], 12);
    EXPECT_EQ(grid.heights.back(), -5);
    EXPECT_EQ(grid.name, "ASTGTM_N35E139_dem");
    EXPECT_TRUE(grid.blocked) << "drawn in blocks and moved by the offset";
    // planeExtent keeps the place before the offset, and extent has the offset added. In cells,
    // the west edge goes from -0.5 to -0.5 + 2.5 = 2; the north edge is 0.5 - 1 for the dropped
    // row - 2.5 = -3.
    EXPECT_NEAR(grid.planeExtent.xmin, 139.0 - 0.5 / 3600, 1e-12);
    EXPECT_NEAR(grid.planeExtent.ymin, 35.0 - 0.5 / 3600, 1e-9);
    EXPECT_NEAR(grid.planeExtent.xmax, 140.0 - 0.5 / 3600, 1e-9);
    EXPECT_NEAR(grid.extent.xmin, 139.0 + 2.0 / 3600, 1e-12);
    EXPECT_NEAR(grid.extent.ymax, 36.0 - 3.0 / 3600, 1e-9);
  }
  // Two files that each miss one condition: the first has the 16-bit samples but 3,600 a side, the
  // second the right size but 32-bit samples.
  TiffForm short3600 = aster;
  short3600.width = short3600.length = 3600;
  values.resize(3600u * 3600u);
  const std::string cut = WriteDemTiff(dir, "cut.tif", short3600, values);
  TiffForm floats = aster;
  floats.bits = 32;
  // Growing again fills the tail with zeros; the heights do not matter here, but WriteDemTiff
  // needs a value for each sample.
  values.resize(3601u * 3601u);
  const std::string wide = WriteDemTiff(dir, "wide.tif", floats, values);
  for (const std::string& refused : {cut, wide}) {
    SCOPED_TRACE(refused);
    ScopedMessageBoxes boxes;
    DemGrid grid;
    EXPECT_EQ(ReadAsterGrid(refused, 0, 0, grid), 0);
    EXPECT_NE(boxes.OnlyText().find("ASTER GDEMのファイルではありません。"_sj), std::string::npos);
    EXPECT_TRUE(grid.heights.empty());
  }
}

TEST(DemTiffReader, GeoTiffTenthsJoinTheSetAndReadBackAsHeights) {
  TempDir dir;
  TiffForm f;
  f.width = 2;
  f.bits = 64;
  const std::string fuji = WriteDemTiff(dir, "fuji.tif", f, {3776.1, 12.34});
  // Fuji covers two cells of 0.001 degrees from 139.0, so this places the second grid directly
  // against its east edge, without overlap.
  f.west = 139.002;
  f.bits = 32;
  const std::string flat = WriteDemTiff(dir, "flat.tif", f, {3776.1, 12.34});
  const std::string missing = dir.Path() + "missing.tif";

  GsiDem dem(12);
  ScopedMessageBoxes boxes;
  // Supplies zero offsets to fit the three-argument reader that LoadFiles calls.
  const auto read = [](const std::string& path, int kind, DemGrid& grid) {
    return ReadDemTiffFile(path, kind, 0, 0, grid);
  };
  ASSERT_EQ(dem.LoadFiles({fuji}, true, read), 1);
  const GsiDemMesh& mesh = *dem.GetMeshes().front();
  EXPECT_TRUE(mesh.IsDecimetre());
  EXPECT_EQ(mesh.Heights()[0], 37761 - 65536);
  EXPECT_EQ(dem::UnwrapTenths(mesh.Heights()[0]), 37761);
  EXPECT_EQ(dem.GetTint().unit, DEM_UNIT_TENTHS);
  double metres = 0;
  // The centre of the first cell of the first grid. Its wrapped -27775 has to be unwrapped to
  // 37761 before the division by ten.
  ASSERT_TRUE(dem.GetElevationAt(139.0005, 35.9995, metres, false));
  EXPECT_DOUBLE_EQ(metres, 3776.1);

  // A file that cannot be read stops the batch: the file after it is not read.
  EXPECT_EQ(dem.LoadFiles({missing, flat}, true, read), 0);
  // The one box is for the missing file, and the count of 0 shows that the good file after it was
  // not loaded.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(dem.LoadFiles({flat}, true, read), 1);
  EXPECT_EQ(dem.GetTint().unit, DEM_UNIT_METRES);
  // The point still lies in the first grid, outside the new one. It now reads 3776.0 instead of
  // 3776.1, because a grid in metres has joined and the set's unit is whole metres.
  ASSERT_TRUE(dem.GetElevationAt(139.0005, 35.9995, metres, false));
  EXPECT_DOUBLE_EQ(metres, 3776.0);
}
