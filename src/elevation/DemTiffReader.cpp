/*
 * Turns single-band elevation TIFFs into a DemGrid of 16-bit heights, from a path or from bytes in
 * memory. The entry points wrap their input in a DemTiffSource and hand it to ReadAsterFrom or
 * ReadGeoTiffFrom, which locate the image, check its layout, allocate the heights and only then
 * decode. DemTiffRows hides strips and tiles behind one call per row; for GeoTIFFs, ReadRows feeds
 * those rows to a converter chosen by sample size. The path and byte entry points clear the grid
 * after a result other than 1, so the inner steps may leave it half filled.
 */
#include "elevation/DemTiffReader.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "picture/TiffHeader.h"
#include "picture/TiffOpen.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

constexpr std::int64_t kPictureLimit = 2147483647;  // 2^31 - 1 bytes of a 24-bit picture
constexpr std::uint32_t kAsterSide = 3601;
constexpr int kAsterCells = 3600;
constexpr int kWater = -9999;
constexpr std::uint32_t kGdalNoDataTag = 42113;
// A tile buffer beyond this is not a height grid anyone writes.
constexpr std::uint64_t kMaxTileBytes = 256u << 20;

// A file given by path, or by its bytes in memory.
struct DemTiffSource {
  // Held by reference, so the caller's string must outlive the source. A null data pointer means
  // that the file is opened by path.
  const std::string& path;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // Kept here and not in a local of OpenSource, so that what the memory open was given lasts as
  // long as the source, which outlives the TIFF handle in both readers.
  TiffMemory memory{};
};

FileResult ReadSourceInfo(DemTiffSource& source, GeoTiffInfo& info) {
  if (source.data) return ReadGeoTiffInfoBytes(info, source.data, source.size);
  return ReadGeoTiffInfo(info, source.path.c_str());
}

TiffHandle OpenSource(DemTiffSource& source) {
  if (!source.data) return OpenTiffQuiet(source.path.c_str());
  source.memory = TiffMemory{source.data, source.size, 0};
  return OpenTiffMemoryQuiet(source.memory);
}

// The rows of the first image, top down, whether stored in strips or in tiles.
class DemTiffRows {
 public:
  // The caller has checked that the image has these dimensions and that a sample takes
  // bytesPerSample bytes; the buffer sizes and offsets below are computed from them.
  DemTiffRows(TIFF* tif, std::uint32_t width, std::uint32_t length, int bytesPerSample)
      : m_tif(tif), m_width(width), m_length(length), m_sample(bytesPerSample) {}

  // Row `row` (asked in increasing order); null when it cannot be read.
  const std::uint8_t* Row(std::uint32_t row) {
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * m_sample;
    if (!TIFFIsTiled(m_tif)) {
      const tmsize_t scan = TIFFScanlineSize(m_tif);
      // A scanline shorter than the row would let the converter read past the buffer.
      if (scan <= 0 || static_cast<std::size_t>(scan) < rowBytes) return nullptr;
      // The pointer returned leads into m_band, which the next call may overwrite, so a row has to
      // be used before the next one is asked for.
      m_band.resize(static_cast<std::size_t>(scan));
      return TIFFReadScanline(m_tif, m_band.data(), row, 0) == 1 ? m_band.data() : nullptr;
    }
    if (!m_tiled && !SetUpTiles()) return nullptr;
    // A band is one row of tiles across the image. With tiles 256 rows long, row 600 lies in band
    // 2, at row 600 - 512 = 88 of the buffer, and rows 512 to 767 share one read.
    const std::uint32_t band = row / m_tileLength;
    if (band != m_bandIndex && !ReadBand(band)) return nullptr;
    return m_band.data() + static_cast<std::size_t>(row - band * m_tileLength) * rowBytes;
  }

 private:
  bool SetUpTiles() {
    if (TIFFGetField(m_tif, TIFFTAG_TILEWIDTH, &m_tileWidth) != 1 ||
        TIFFGetField(m_tif, TIFFTAG_TILELENGTH, &m_tileLength) != 1 || m_tileWidth == 0 || m_tileLength == 0)
      return false;
    const std::uint64_t tileBytes = TIFFTileSize64(m_tif);
    const std::uint64_t needed = static_cast<std::uint64_t>(m_tileWidth) * m_tileLength * m_sample;
    // The lower bound keeps the copies in ReadBand inside the tile buffer; the upper one, 256 MiB,
    // stops a huge declared tile before it is allocated.
    if (tileBytes < needed || tileBytes > kMaxTileBytes) return false;
    m_tile.resize(static_cast<std::size_t>(tileBytes));
    const std::uint32_t bandRows = std::min(m_tileLength, m_length);
    m_band.resize(static_cast<std::size_t>(m_width) * m_sample * bandRows);
    m_tiled = true;
    return true;
  }

  bool ReadBand(std::uint32_t band) {
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * m_sample;
    const std::uint32_t top = band * m_tileLength;
    // The last band may be cut short by the image: with 1000 rows and tiles of 256, band 3 starts
    // at 768 and has 232 rows.
    const std::uint32_t rows = std::min(m_tileLength, m_length - top);
    for (std::uint32_t x = 0; x < m_width; x += m_tileWidth) {
      if (TIFFReadTile(m_tif, m_tile.data(), x, top, 0, 0) < 0) return false;
      // Tiles at the right edge are stored at full width, but only the samples inside the image
      // are copied. The source rows lie m_tileWidth samples apart, the band's rows m_width.
      const std::size_t bytes = static_cast<std::size_t>(std::min(m_tileWidth, m_width - x)) * m_sample;
      for (std::uint32_t r = 0; r < rows; ++r) {
        std::memcpy(m_band.data() + r * rowBytes + static_cast<std::size_t>(x) * m_sample,
                    m_tile.data() + static_cast<std::size_t>(r) * m_tileWidth * m_sample, bytes);
      }
      // Leaving here keeps x += m_tileWidth from wrapping past 32 bits, which would send the loop
      // back to a low x.
      if (m_width - x <= m_tileWidth) break;
    }
    // Set last, so a band counts as loaded only when each of its tiles was read.
    m_bandIndex = band;
    return true;
  }

  TIFF* m_tif;
  std::uint32_t m_width;
  std::uint32_t m_length;
  int m_sample;
  bool m_tiled = false;
  std::uint32_t m_tileWidth = 0;
  std::uint32_t m_tileLength = 0;
  // A number that no real band reaches, so the first row asked for loads its band.
  std::uint32_t m_bandIndex = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint8_t> m_tile;
  std::vector<std::uint8_t> m_band;
};

template <class T>
T SampleAt(const std::uint8_t* row, std::uint32_t i) {
  T v;
  // Copied because the row is a plain byte buffer with no promise of alignment for T. libtiff has
  // already put the bytes into the machine's order.
  std::memcpy(&v, row + static_cast<std::size_t>(i) * sizeof(T), sizeof(T));
  return v;
}

// Half away from zero, held to the 16-bit range.
std::int16_t RoundToInt16(double v) {
  const double r = std::round(v);
  // The limits are tested before the cast, since converting a double outside the 16-bit range is
  // undefined. 40000.2 becomes 32767 and -2.5 becomes -3.
  if (r <= -32768.0) return -32768;
  if (r >= 32767.0) return 32767;
  return static_cast<std::int16_t>(r);
}

// The value of the GDAL_NODATA tag, when there is one that reads as a number (or "nan").
std::optional<double> ReadGdalNoData(TIFF* tif) {
  const TIFFField* field = TIFFFindField(tif, kGdalNoDataTag, TIFF_ANY);
  if (!field) return std::nullopt;
  const char* text = nullptr;
  int got = 0;
  // TIFFGetField takes variable arguments, so their number and types must match the way the tag is
  // registered: a 32-bit count for TIFF_VARIABLE2, a 16-bit count for other counted fields, or the
  // text pointer alone.
  if (TIFFFieldPassCount(field)) {
    if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
      std::uint32_t count = 0;
      got = TIFFGetField(tif, kGdalNoDataTag, &count, &text);
    } else {
      std::uint16_t count = 0;
      got = TIFFGetField(tif, kGdalNoDataTag, &count, &text);
    }
  } else {
    got = TIFFGetField(tif, kGdalNoDataTag, &text);
  }
  // The type is tested before the text is parsed, because strtod needs a character string. The
  // string belongs to libtiff and is not freed here.
  if (got != 1 || !text || TIFFFieldDataType(field) != TIFF_ASCII) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // Nothing numeric at the front means no value; text after a number is ignored.
  if (end == text) return std::nullopt;
  return v;
}

// Whether a sample equals the no-data value, compared in the sample's own type.
template <class T>
bool IsNoDataSample(T v, const std::optional<double>& noData) {
  if (!noData) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // NaN never equals itself, so a "nan" tag needs its own test.
    if (std::isnan(*noData)) return std::isnan(v);
    // The tag is narrowed to the sample type first: a tag of 0.1 read as a double differs from the
    // float 0.1 in the file, and would not match without the cast.
    return v == static_cast<T>(*noData);
  } else {
    // Integers of up to 32 bits are exact as doubles, so a fractional or out-of-range tag simply
    // matches no sample.
    return static_cast<double>(v) == *noData;
  }
}

bool AllocateHeights(DemGrid& grid, std::size_t cells, const std::string& path) {
  try {
    // Cells start as no data. Columns and rows are already set when this fails, and the entry
    // point clears them.
    dem::AssignGrid(grid.heights, cells, static_cast<std::int16_t>(dem::kNoData));
    return true;
  } catch (const std::bad_alloc&) {
    grid.heights = {};
    ShowWarning("%s\nメモリの確保に失敗しました。"_sj, path.c_str());
    return false;
  }
}

void ShowUnsupported(const std::string& path) { ShowWarning("%s\nサポートしていないデータです。"_sj, path.c_str()); }

// kOutOfTenths is kept apart from kFailed because ReadTiff64 answers it with a second pass, while
// a failed read ends the file.
enum class SampleRead { kDone, kFailed, kOutOfTenths };

// Reads every row through `convert` (row bytes, output row), which answers false for a height it cannot
// hold.
template <class Convert>
SampleRead ReadRows(TIFF* tif, DemGrid& grid, int bytesPerSample, Convert convert) {
  // The grid's columns, rows and heights must be set beforehand, and convert has to write one
  // output row of that width. Each call makes its own DemTiffRows and starts again at row 0, which
  // lets ReadTiff64 run twice.
  const auto width = static_cast<std::uint32_t>(grid.columns);
  const auto length = static_cast<std::uint32_t>(grid.rows);
  DemTiffRows rows(tif, width, length, bytesPerSample);
  for (std::uint32_t r = 0; r < length; ++r) {
    const std::uint8_t* row = rows.Row(r);
    if (!row) return SampleRead::kFailed;
    if (!convert(row, grid.heights.data() + static_cast<std::size_t>(r) * width)) return SampleRead::kOutOfTenths;
  }
  return SampleRead::kDone;
}

bool ReadTiff8(TIFF* tif, DemGrid& grid, const std::optional<double>& noData) {
  const auto width = static_cast<std::uint32_t>(grid.columns);
  return ReadRows(tif, grid, 1, [&](const std::uint8_t* row, std::int16_t* out) {
           for (std::uint32_t i = 0; i < width; ++i) {
             const auto v = SampleAt<std::int8_t>(row, i);
             // An 8-bit file has no room for a no-data code of its own: 0 m stands for it.
             out[i] = v == 0 || IsNoDataSample(v, noData) ? static_cast<std::int16_t>(dem::kNoData) : v;
           }
           return true;
         }) == SampleRead::kDone;
}

bool ReadTiff16(TIFF* tif, DemGrid& grid, const std::optional<double>& noData) {
  const auto width = static_cast<std::uint32_t>(grid.columns);
  return ReadRows(tif, grid, 2, [&](const std::uint8_t* row, std::int16_t* out) {
           for (std::uint32_t i = 0; i < width; ++i) {
             const auto v = SampleAt<std::int16_t>(row, i);
             // Samples are kept as stored, in metres; -9999 turns into no data only when the tag
             // names it.
             out[i] = IsNoDataSample(v, noData) ? static_cast<std::int16_t>(dem::kNoData) : v;
           }
           return true;
         }) == SampleRead::kDone;
}

bool ReadTiff32(TIFF* tif, DemGrid& grid, int format, const std::optional<double>& noData) {
  const auto width = static_cast<std::uint32_t>(grid.columns);
  return ReadRows(tif, grid, 4, [&](const std::uint8_t* row, std::int16_t* out) {
           for (std::uint32_t i = 0; i < width; ++i) {
             if (format == SAMPLEFORMAT_IEEEFP) {
               // Floating-point heights are rounded to whole metres and held to the 16-bit range;
               // NaN is no data even without a tag.
               const auto v = SampleAt<float>(row, i);
               out[i] = std::isnan(v) || IsNoDataSample(v, noData) ? static_cast<std::int16_t>(dem::kNoData)
                                                                   : RoundToInt16(v);
             } else {
               const auto raw = SampleAt<std::uint32_t>(row, i);
               // The same bits are compared as signed or unsigned according to the format: with a
               // tag of -9999, the raw value 4294957297 matches only as a signed sample.
               const bool none = format == SAMPLEFORMAT_INT ? IsNoDataSample(static_cast<std::int32_t>(raw), noData)
                                                            : IsNoDataSample(raw, noData);
               // The low 16 bits are kept, so a signed -5, stored as 0xFFFFFFFB, comes out as -5.
               out[i] = none ? static_cast<std::int16_t>(dem::kNoData)
                             : static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
             }
           }
           return true;
         }) == SampleRead::kDone;
}

// 64-bit heights: tenths of a metre while every height fits the wrapped 16-bit range, else read again in
// metres.
bool ReadTiff64(TIFF* tif, DemGrid& grid, const std::optional<double>& noData) {
  const auto width = static_cast<std::uint32_t>(grid.columns);
  // The limits give tenths from -20000 to 45535, exactly 65536 values, so no two heights share a
  // code after wrapping. 3500.0 m is 35000 tenths and is stored as -30536, below the lowest true
  // negative. The cast goes through int because a negative double cannot be converted to an
  // unsigned type directly.
  const auto tenths = [&](const std::uint8_t* row, std::int16_t* out) {
    for (std::uint32_t i = 0; i < width; ++i) {
      const auto v = SampleAt<double>(row, i);
      if (std::isnan(v) || IsNoDataSample(v, noData)) {
        out[i] = static_cast<std::int16_t>(dem::kNoData);
      } else if (v >= -2000.0 && v <= 4553.5) {
        // 3276.8 m and up are kept 65536 lower, as the decimetre kinds keep them.
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<int>(std::round(v * 10.0))));
      } else {
        // One height outside the limits gives up tenths for the whole grid, since the unit is a
        // single flag on the grid.
        return false;
      }
    }
    return true;
  };
  const SampleRead first = ReadRows(tif, grid, 8, tenths);
  if (first == SampleRead::kDone) {
    grid.decimetre = true;
    return true;
  }
  if (first == SampleRead::kFailed) return false;
  // The first pass may have left rows in tenths; the second starts at row 0 and writes each cell
  // anew, in metres.
  grid.decimetre = false;
  return ReadRows(tif, grid, 8, [&](const std::uint8_t* row, std::int16_t* out) {
           for (std::uint32_t i = 0; i < width; ++i) {
             const auto v = SampleAt<double>(row, i);
             out[i] = std::isnan(v) || IsNoDataSample(v, noData) ? static_cast<std::int16_t>(dem::kNoData)
                                                                 : RoundToInt16(v);
           }
           return true;
         }) == SampleRead::kDone;
}

struct TiffLayout {
  std::uint32_t width = 0;
  std::uint32_t length = 0;
  std::uint16_t bits = 0;
  std::uint16_t samples = 1;
  std::uint16_t photometric = 0;
  std::uint64_t scanline = 0;
};

TiffLayout ReadLayout(TIFF* tif) {
  TiffLayout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.length);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  // A file without the tag has one sample per pixel, the TIFF default.
  if (TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples) != 1) l.samples = 1;
  // Zero is not PHOTOMETRIC_MINISBLACK, so both readers refuse a file without this tag.
  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 1) l.photometric = 0;
  const tmsize_t scan = TIFFScanlineSize(tif);
  l.scanline = scan > 0 ? static_cast<std::uint64_t>(scan) : 0;
  return l;
}

void ClearGrid(DemGrid& grid) { grid = DemGrid(); }

int ReadAsterFrom(DemTiffSource& source, double offsetLon, double offsetLat, DemGrid& grid) {
  const std::string& path = source.path;
  GeoTiffInfo info;
  const FileResult located = ReadSourceInfo(source, info);
  if (located != FR_SUCCESS) {
    ShowFileError(located, path.c_str());
    return 0;
  }
  // One cell, 1/3600 of a degree, comes off the east and north sides to match the column and row
  // that are dropped below.
  MapRect extent{info.corners[0].x, info.corners[0].y, info.corners[2].x - 1.0 / 3600.0,
                 info.corners[2].y - 1.0 / 3600.0};
  // Western longitudes are carried on past 180, so that -170 becomes 190 and joins the eastern
  // ones without a jump.
  if (extent.xmax < -30.0) {
    extent.xmin += 360.0;
    extent.xmax += 360.0;
  }
  TiffHandle tif = OpenSource(source);
  if (!tif) return 0;
  const TiffLayout l = ReadLayout(tif.get());
  // The sizes used below are fixed, so the layout has to match exactly, down to a scanline of 7202
  // bytes.
  if (l.width != kAsterSide || l.length != kAsterSide || l.bits != 16 || l.samples != 1 ||
      l.photometric != PHOTOMETRIC_MINISBLACK || l.scanline != 2u * kAsterSide) {
    ShowWarning("%s\nASTER GDEMのファイルではありません。"_sj, path.c_str());
    return 0;
  }
  grid.columns = kAsterCells;
  grid.rows = kAsterCells;
  if (!AllocateHeights(grid, static_cast<std::size_t>(kAsterCells) * kAsterCells, path)) return 0;
  DemTiffRows rows(tif.get(), kAsterSide, kAsterSide, 2);
  // The file's northern row and eastern column repeat the neighbouring tiles' edges.
  for (std::uint32_t r = 1; r < kAsterSide; ++r) {
    const std::uint8_t* row = rows.Row(r);
    if (!row) {
      ClearGrid(grid);
      return 0;
    }
    // File row r goes to grid row r - 1, and the loop over 3600 cells leaves out the last sample
    // of the row.
    std::int16_t* out = grid.heights.data() + static_cast<std::size_t>(r - 1) * kAsterCells;
    for (int i = 0; i < kAsterCells; ++i) {
      const auto v = SampleAt<std::int16_t>(row, static_cast<std::uint32_t>(i));
      // Both tests look at the stored sample, so the -9999 written for a 0 is never taken for the
      // file's own -9999, which means no data.
      out[i] = v == 0 ? static_cast<std::int16_t>(kWater) : v == kWater ? static_cast<std::int16_t>(dem::kNoData) : v;
    }
  }
  grid.kind = 11;
  grid.path = path;
  grid.name = GetFileBaseName(path.c_str());
  // The plane extent stays without the offset; only grid.extent is moved.
  grid.planeExtent = extent;
  grid.blocked = true;
  grid.extent = {extent.xmin + offsetLon, extent.ymin + offsetLat, extent.xmax + offsetLon, extent.ymax + offsetLat};
  return 1;
}

int ReadGeoTiffFrom(DemTiffSource& source, DemGrid& grid) {
  const std::string& path = source.path;
  GeoTiffInfo info;
  const FileResult located = ReadSourceInfo(source, info);
  if (located != FR_SUCCESS) {
    ShowFileError(located, path.c_str());
    return 0;
  }
  MapRect extent{info.corners[0].x, info.corners[0].y, info.corners[2].x, info.corners[2].y};
  if (extent.xmax < -30.0) {
    extent.xmin += 360.0;
    extent.xmax += 360.0;
  }
  // Written so that a corner that is not a number fails too.
  if (!(std::fabs(extent.xmin) <= 720.0 && std::fabs(extent.xmax) <= 720.0 && std::fabs(extent.ymin) <= 100.0 &&
        std::fabs(extent.ymax) <= 100.0)) {
    // Projected coordinates in metres, such as an easting of 500000, end up here.
    ShowWarning("\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度（度単位）ではありません。\n"_sj,
                path.c_str());
    return 0;
  }
  TiffHandle tif = OpenSource(source);
  if (!tif) return 0;
  const TiffLayout l = ReadLayout(tif.get());
  // The scanline must be exactly the width times the sample size, because the converters step
  // through a row without padding.
  if (l.samples != 1 || l.photometric != PHOTOMETRIC_MINISBLACK || l.bits % 8 != 0 || l.width == 0 ||
      l.length == 0 || l.scanline != static_cast<std::uint64_t>(l.bits / 8) * l.width) {
    ShowUnsupported(path);
    return 0;
  }
  // Bytes of a 24-bit picture row, rounded up to a multiple of four: a width of 3 needs 9 bytes
  // and takes 12. The limit is on a picture of the grid, not on the heights: 30000 x 30000 gives
  // 90000 * 30000 = 2.7 billion bytes and is refused.
  const std::int64_t stride = ((24 * static_cast<std::int64_t>(l.width) + 31) / 32) * 4;
  if (40 + stride * static_cast<std::int64_t>(l.length) >= kPictureLimit) {
    ShowWarning("%s", "データが大きくて処理できませんでした。"_sj);
    return 0;
  }
  std::uint16_t format = 0;
  const bool hasFormat = TIFFGetField(tif.get(), TIFFTAG_SAMPLEFORMAT, &format) == 1;
  // Without a format tag, 8-bit and 16-bit samples are taken as signed integers.
  const bool signedInt = !hasFormat || format == SAMPLEFORMAT_INT;
  bool supported = false;
  switch (l.bits) {
    case 8:
    case 16: supported = signedInt; break;
    case 32:
      // Without a format tag, 32-bit samples are taken as floating point. The value is written
      // back because ReadTiff32 chooses its conversion by it.
      if (!hasFormat) format = SAMPLEFORMAT_IEEEFP;
      supported = format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT || format == SAMPLEFORMAT_IEEEFP;
      break;
    case 64: supported = !hasFormat || format == SAMPLEFORMAT_IEEEFP; break;
    default: break;
  }
  // Refusing here, before the allocation, also means that the default branch of the next switch
  // can only be 64 bits.
  if (!supported) {
    ShowUnsupported(path);
    return 0;
  }
  grid.columns = static_cast<int>(l.width);
  grid.rows = static_cast<int>(l.length);
  if (!AllocateHeights(grid, static_cast<std::size_t>(l.width) * l.length, path)) return 0;
  const std::optional<double> noData = ReadGdalNoData(tif.get());
  bool read = false;
  switch (l.bits) {
    case 8: read = ReadTiff8(tif.get(), grid, noData); break;
    case 16: read = ReadTiff16(tif.get(), grid, noData); break;
    case 32: read = ReadTiff32(tif.get(), grid, format, noData); break;
    default: read = ReadTiff64(tif.get(), grid, noData); break;
  }
  if (!read) {
    ClearGrid(grid);
    return 0;
  }
  grid.kind = 12;
  grid.path = path;
  grid.name = GetFileBaseName(path.c_str());
  grid.extent = extent;
  return 1;
}

}  // namespace

int ReadAsterGrid(const std::string& path, double offsetLon, double offsetLat, DemGrid& grid) {
  DemTiffSource source{path};
  const int result = ReadAsterFrom(source, offsetLon, offsetLat, grid);
  // Covers the early returns too, such as a failed allocation after the grid's size was set.
  if (result != 1) ClearGrid(grid);
  return result;
}

int ReadGeoTiffGrid(const std::string& path, DemGrid& grid) {
  DemTiffSource source{path};
  const int result = ReadGeoTiffFrom(source, grid);
  if (result != 1) ClearGrid(grid);
  return result;
}

int ReadAsterGridBytes(const std::uint8_t* data, std::size_t size, const std::string& path, double offsetLon,
                       double offsetLat, DemGrid& grid) {
  // A null data pointer in the source means "open by path". Pointing at this byte with size 0
  // keeps a null buffer on the memory route, so the file named by path is not opened instead.
  static const std::uint8_t kEmpty = 0;
  DemTiffSource source{path, data ? data : &kEmpty, data ? size : 0};
  const int result = ReadAsterFrom(source, offsetLon, offsetLat, grid);
  if (result != 1) ClearGrid(grid);
  return result;
}

int ReadGeoTiffGridBytes(const std::uint8_t* data, std::size_t size, const std::string& path, DemGrid& grid) {
  // As in ReadAsterGridBytes, a null buffer is passed on as zero bytes in memory and not as a path
  // to open.
  static const std::uint8_t kEmpty = 0;
  DemTiffSource source{path, data ? data : &kEmpty, data ? size : 0};
  const int result = ReadGeoTiffFrom(source, grid);
  if (result != 1) ClearGrid(grid);
  return result;
}

int ReadDemTiffFile(const std::string& path, int kind, double asterOffsetLon, double asterOffsetLat,
                    DemGrid& grid) {
  // The offset applies to kind 11 alone. A kind other than 11 or 12 returns 0 without a message
  // and leaves the grid untouched.
  if (kind == 11) return ReadAsterGrid(path, asterOffsetLon, asterOffsetLat, grid);
  if (kind == 12) return ReadGeoTiffGrid(path, grid);
  return 0;
}
