/*
 * Turns TIFF pictures into the program's bottom-up bitmaps and writes 24-bit bitmaps back out as
 * TIFF. The reading functions open a handle and pass it to DecodeTiff, which picks the cheapest
 * path that fits: palette rows, one-bit tiles, RGB rows, or libtiff's RGBA conversion for the
 * rest. When rows are wanted on demand, the handle moves into a TiffStripRows that the bitmap
 * calls later; if that is declined, the file is opened again and decoded whole. Writing sets the
 * tags, then any GeoKeys, then the rows, all through stream callbacks onto a temporary file, which
 * is committed only after the TIFF is closed.
 */
#include "picture/TiffImage.h"

#include <geo_tiffp.h>
#include <geokeys.h>
#include <geotiff.h>
#include <geovalues.h>
#include <xtiffio.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "picture/Dib.h"
#include "picture/TiffOpen.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"

namespace {

// Bounds both the sides and the block size. A width or length up to this value still fits the int
// casts made for Attach, while a block must stay below it.
constexpr std::int64_t kTiffLimit = 2147483647;  // 2^31 - 1

// Returning 0 tells libtiff that no mapping is available, so it uses the read, write and seek
// callbacks instead.
int TiffNoMap(thandle_t, void**, toff_t*) { return 0; }
void TiffNoUnmap(thandle_t, void*, toff_t) {}

// One colour-table channel as 8-bit values: the low bytes when every entry of the three channels is below
// 256 (an 8-bit map stored in 16-bit fields), otherwise the high bytes.
void CopyTiffColorMap(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b, int n,
                      std::uint8_t* table) {
  // One entry of 256 or more in any channel switches all three to the high bytes. With 65535 in
  // the map, that entry becomes 65535 >> 8 = 255; in a map where nothing exceeds 255, an entry of
  // 200 stays 200.
  bool small = true;
  for (int i = 0; i < n; ++i) small = small && r[i] < 256 && g[i] < 256 && b[i] < 256;
  const int shift = small ? 0 : 8;
  for (int i = 0; i < n; ++i) {
    // Entries are stored blue, green, red, zero, the order of a bitmap's colour table.
    table[4 * i] = static_cast<std::uint8_t>(b[i] >> shift);
    table[4 * i + 1] = static_cast<std::uint8_t>(g[i] >> shift);
    table[4 * i + 2] = static_cast<std::uint8_t>(r[i] >> shift);
    table[4 * i + 3] = 0;
  }
}

void SetTiffColor(std::uint8_t* table, int i, int grey) {
  table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<std::uint8_t>(grey);
  table[4 * i + 3] = 0;
}

// The colour table of a one-sample picture; the entry count, 0 when it has none.
int MakeTiffPalette(TIFF* tif, int bits, int samples, int photometric, std::uint8_t table[256 * 4]) {
  // The three pointers are set to arrays that libtiff owns, so they are not freed here. Each array
  // holds 2^bits entries, which is why the copies below take 2, 16 and 256 for 1, 4 and 8 bits.
  std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (samples != 1) return 0;
  const bool hasMap = TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) == 1 && r && g && b;
  // The polarity of a one-bit picture is expressed in the table alone; its pixel bits are copied
  // unchanged. A palette picture without a colour map falls back to black and white.
  if (bits == 1) {
    if (photometric == PHOTOMETRIC_PALETTE && hasMap) {
      CopyTiffColorMap(r, g, b, 2, table);
    } else if (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK) {
      SetTiffColor(table, 0, 0);
      SetTiffColor(table, 1, 255);
    } else if (photometric == PHOTOMETRIC_MINISWHITE) {
      SetTiffColor(table, 0, 255);
      SetTiffColor(table, 1, 0);
    } else {
      return 0;
    }
    return 2;
  }
  // Four-bit grey pictures do not match here and end with 0, which sends them to the RGBA path in
  // DecodeTiff.
  if (bits == 4 && photometric == PHOTOMETRIC_PALETTE) {
    if (!hasMap) return 0;
    CopyTiffColorMap(r, g, b, 16, table);
    return 16;
  }
  if (bits == 8 && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                    photometric == PHOTOMETRIC_PALETTE)) {
    // A colour map that is present wins even when the picture is declared as grey. Without one a
    // grey ramp is built: index 10 becomes 10, or 245 when the minimum is white.
    if (hasMap) {
      CopyTiffColorMap(r, g, b, 256, table);
    } else {
      for (int j = 0; j < 256; ++j) SetTiffColor(table, j, photometric == PHOTOMETRIC_MINISWHITE ? 255 - j : j);
    }
    return 256;
  }
  return 0;
}

// Rounds a row up to whole 32-bit words, as bitmaps require: 5 pixels of 24 bits are 120 bits,
// (120 + 31) / 32 = 4 words, so 16 bytes for 15 bytes of samples.
std::int64_t TiffStride(std::int64_t bits, std::int64_t width) { return (bits * width + 31) / 32 * 4; }

// Scanline i of the file into row length - 1 - i of the block (rows are stored bottom-up).
bool ReadTiffPaletteRows(TIFF* tif, std::uint8_t* rows, std::int64_t stride, std::uint32_t length) {
  const std::uint64_t line = TIFFScanlineSize64(tif);
  if (line == 0) return false;
  std::vector<std::uint8_t> buffer;
  // Decoding straight into the bitmap is allowed only when a scanline fits in a stride. The first
  // scanline goes to the last row of the block, so a longer one would run past its end; the buffer
  // takes it instead and the excess is dropped.
  const bool direct = line <= static_cast<std::uint64_t>(stride);
  if (!direct) buffer.resize(static_cast<std::size_t>(line));
  for (std::uint32_t i = 0; i < length; ++i) {
    // With a length of 3, scanline 0 lands in row 2 and scanline 2 in row 0. The operands are
    // widened before the multiplication so that the offset is not cut to 32 bits.
    std::uint8_t* row = rows + static_cast<std::size_t>(length - 1 - i) * static_cast<std::size_t>(stride);
    if (TIFFReadScanline(tif, direct ? row : buffer.data(), i, 0) < 0) return false;
    if (!direct) std::memcpy(row, buffer.data(), static_cast<std::size_t>(stride));
  }
  return true;
}

// A tiled one-bit picture, tile by tile; tile widths are multiples of 16 pixels, so tiles start on bytes.
bool ReadTiffBitTiles(TIFF* tif, std::uint8_t* rows, std::int64_t stride, std::uint32_t width, std::uint32_t length) {
  std::uint32_t tw = 0, th = 0;
  if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) || tw == 0 ||
      th == 0 || tw % 8 != 0) {
    return false;
  }
  const tmsize_t tileSize = TIFFTileSize(tif);
  const tmsize_t tileRow = TIFFTileRowSize(tif);
  // Guarantees that all th rows of a tile lie inside the buffer, since the copy below reads from r
  // * tileRow for every r below th.
  if (tileSize <= 0 || tileRow <= 0 || static_cast<std::uint64_t>(tileRow) * th > static_cast<std::uint64_t>(tileSize)) {
    return false;
  }
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) + 7) / 8;
  for (std::uint32_t y = 0; y < length; y += th) {
    for (std::uint32_t x = 0; x < width; x += tw) {
      if (TIFFReadTile(tif, tile.data(), x, y, 0, 0) < 0) return false;
      const std::uint64_t at = x / 8;
      // Tiles at the right edge are stored at full width, so the copy stops at the picture's last
      // byte. For width 20 and tiles of 16, rowBytes is 3; the second tile starts at byte 2 and
      // gives min(2, 3 - 2) = 1 byte.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(tileRow, rowBytes - at));
      for (std::uint32_t r = 0; r < th && y + r < length; ++r) {
        std::uint8_t* row = rows + static_cast<std::size_t>(length - 1 - (y + r)) * static_cast<std::size_t>(stride);
        std::memcpy(row + at, tile.data() + static_cast<std::size_t>(r) * tileRow, n);
      }
    }
  }
  return true;
}

// 8-bit RGB scanlines bottom-up, red and blue swapped; the padding of the rows stays zero.
bool ReadTiffRgbRows(TIFF* tif, std::uint8_t* rows, std::int64_t stride, std::uint32_t width, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint8_t* row = rows + static_cast<std::size_t>(length - 1 - i) * static_cast<std::size_t>(stride);
    // Reads directly into the bitmap row, which relies on DecodeTiff having checked that a
    // scanline is exactly 3 * width bytes.
    if (TIFFReadScanline(tif, row, i, 0) < 0) return false;
    for (std::uint32_t x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
  return true;
}

// The rows of a stripped file, strip by strip as they are asked for; the file stays open until every row is
// decoded.
class TiffStripRows final : public DibRowSource {
 public:
  TiffStripRows(TiffHandle tif, std::uint32_t width, bool rgb)
      : m_tif(std::move(tif)), m_width(width), m_rgb(rgb), m_line(TIFFScanlineSize64(m_tif.get())) {
    // libtiff cuts a large uncompressed single strip into strips of a few rows, so reading whole strips
    // costs little more than the rows asked for.
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(m_tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The value is a divisor in DecodeRowsAround, so a stored 0 must not get through.
    m_rowsPerStrip = std::max<std::uint32_t>(rowsPerStrip, 1);
  }

  // Decodes the whole strip that holds file row y, counted from the top, and reports the range as
  // first up to but not including end. With 16 rows per strip and a height of 40, y = 37 gives
  // start 32 and stop min(48, 40) = 40. The range is set before any reading, so it is valid on
  // failure too, when the rows ahead of the bad one have already been copied.
  bool DecodeRowsAround(int y, std::uint8_t* bits, std::int64_t stride, int height, int& first, int& end) override {
    const std::uint32_t start = static_cast<std::uint32_t>(y) / m_rowsPerStrip * m_rowsPerStrip;
    // The sum is made in 64 bits because a file without the tag gets libtiff's default of 2^32 - 1
    // rows per strip, which would wrap in 32 bits.
    const std::uint32_t stop = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(start) + m_rowsPerStrip, static_cast<std::uint64_t>(height)));
    first = static_cast<int>(start);
    end = static_cast<int>(stop);
    // Row by row from the strip's start, as the whole decoding reads them, so both give the same rows.
    m_buffer.resize(static_cast<std::size_t>(m_line));
    const std::size_t copy = static_cast<std::size_t>(std::min<std::uint64_t>(m_line, static_cast<std::uint64_t>(stride)));
    for (std::uint32_t r = start; r < stop; ++r) {
      if (TIFFReadScanline(m_tif.get(), m_buffer.data(), r, 0) < 0) return false;
      std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - static_cast<int>(r)) * static_cast<std::size_t>(stride);
      std::memcpy(row, m_buffer.data(), copy);
      if (m_rgb) {
        for (std::uint32_t x = 0; x < m_width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
      }
    }
    return true;
  }

 private:
  // Must stay declared ahead of m_line: members are initialised in this order, and m_line is
  // computed from m_tif after the constructor's argument has been moved from.
  TiffHandle m_tif;
  std::uint32_t m_width;
  bool m_rgb;
  std::uint64_t m_line;
  std::uint32_t m_rowsPerStrip = 1;
  std::vector<std::uint8_t> m_buffer;
};

// Whether every strip of an uncompressed picture holds all its rows; a short one reads differently when
// strips are read out of order, so such a file is decoded whole. Compressed files are not asked.
bool UncompressedStripsWhole(TIFF* tif, std::uint32_t length) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (compression != COMPRESSION_NONE) return true;
  std::uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // Clamping to the picture's length keeps the rounding sum below from wrapping and turns the "one
  // strip for everything" default into a single strip. For 100 rows in strips of 30 there are 4
  // strips, the last with 100 - 90 = 10 rows.
  rowsPerStrip = std::max<std::uint32_t>(std::min(rowsPerStrip, length), 1);
  const std::uint32_t strips = (length + rowsPerStrip - 1) / rowsPerStrip;
  // Extra strips are tolerated, missing ones are not. The count assumes interleaved samples or
  // just one sample, which DecodeTiff tests before it calls this.
  if (TIFFNumberOfStrips(tif) < strips) return false;
  for (std::uint32_t i = 0; i < strips; ++i) {
    const std::uint32_t rows = std::min(rowsPerStrip, length - i * rowsPerStrip);
    if (TIFFGetStrileByteCount(tif, i) < TIFFVStripSize64(tif, rows)) return false;
  }
  return true;
}

FileResult TooLargeTiff() {
  ShowWarning("%s", "データが大きくて処理できませんでした。"_sj);
  return FR_CANCELLED;
}

// Gives back blocks from both std::calloc and CDib::AllocateBlock on every early return. Once the
// bitmap has accepted a block, release() must follow, or the memory would be freed while the
// bitmap still uses it.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

// With `onDemand` (a file's own handle, opened unmapped), a stripped picture of rows libtiff reads as they
// are stored takes the handle and decodes its rows when they are first read; for anything else `declined`
// is set and nothing read, as libtiff reads damaged files differently without the mapping.
FileResult DecodeTiff(TIFF* tif, CDib& dib, TiffHandle* onDemand = nullptr, bool* declined = nullptr) {
  std::uint32_t width = 0, length = 0;
  std::uint16_t bits = 0, photometric = 0, samples = 1;
  // A missing tag leaves its variable at the initial value, so a picture without a width or length
  // is refused by the check below.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (width == 0 || length == 0 || width > kTiffLimit || length > kTiffLimit) return FR_UNSUPPORTED_FORMAT;
  const bool tiled = TIFFIsTiled(tif) != 0;

  std::uint8_t palette[256 * 4];
  const int colors = MakeTiffPalette(tif, bits, samples, photometric, palette);
  const int depth = samples * bits;
  // Tiles are taken directly only at one bit per pixel, because ReadTiffBitTiles places them by x
  // / 8. Other tiled pictures go through the RGBA reader.
  const bool paletteRows = colors > 0 && (!tiled || depth == 1);
  // The scanline size is what proves the samples are interleaved: with separate planes a scanline
  // holds a single sample per pixel, so width bytes rather than 3 * width.
  const bool rgbRows = !paletteRows && bits == 8 && samples == 3 &&
                       (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK) && !tiled &&
                       TIFFScanlineSize64(tif) == 3ull * width;
  if (paletteRows || rgbRows) {
    const int outColors = paletteRows ? colors : 0;
    const std::int64_t stride = TiffStride(depth, width);
    // The block is a 40-byte header, the colour table, then the rows. A 1000 x 500 grey picture of
    // 8 bits takes 40 + 1024 + 1000 * 500 = 501064 bytes.
    const std::int64_t size = 40 + 4 * outColors + stride * static_cast<std::int64_t>(length);
    if (size >= kTiffLimit) return TooLargeTiff();
    if (!CDib::FitsMemory(size)) return FR_OUT_OF_MEMORY;
    // A size the file cannot hold is a damaged header: refused before anything is allocated.
    if (!TiffDataCanHold(tif)) return FR_READ_FAILED;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const bool lazy = onDemand && !tiled && (samples == 1 || planar == PLANARCONFIG_CONTIG) &&
                      TIFFScanlineSize64(tif) > 0 && UncompressedStripsWhole(tif, length);
    // Declining comes before the handle is moved, so the caller still owns it and can start over.
    if (onDemand && !lazy) {
      *declined = true;
      return FR_NONE;
    }
    // Pages of a lazy block are touched only where rows get decoded, so it is not advised for huge pages.
    std::unique_ptr<std::uint8_t, FreeBlock> block(static_cast<std::uint8_t*>(
        lazy ? std::calloc(static_cast<std::size_t>(size), 1) : CDib::AllocateBlock(static_cast<std::size_t>(size), true)));
    if (!block) return FR_OUT_OF_MEMORY;
    std::memcpy(block.get() + 40, palette, static_cast<std::size_t>(4 * outColors));
    if (lazy) {
      // From here the row source owns the open file and the caller's handle is empty, so nothing
      // after this may read through that handle.
      auto rows = std::make_unique<TiffStripRows>(std::move(*onDemand), width, rgbRows);
      if (!dib.AttachOnDemand(static_cast<int>(width), static_cast<int>(length), depth, block.get(), std::move(rows))) {
        return FR_UNSUPPORTED_FORMAT;
      }
      block.release();
      return FR_SUCCESS;
    }
    std::uint8_t* rows = block.get() + 40 + 4 * outColors;
    bool ok;
    // The order of the tests matters only for tiles: a tiled picture that gets this far has one
    // bit per pixel.
    if (rgbRows) ok = ReadTiffRgbRows(tif, rows, stride, width, length);
    else if (tiled) ok = ReadTiffBitTiles(tif, rows, stride, width, length);
    else ok = ReadTiffPaletteRows(tif, rows, stride, length);
    if (!ok) return FR_READ_FAILED;
    if (!dib.Attach(static_cast<int>(width), static_cast<int>(length), depth, block.get())) return FR_UNSUPPORTED_FORMAT;
    block.release();
    return FR_SUCCESS;
  }

  // Declined ahead of the size checks, so that the too-large message is shown once, by the second,
  // whole decoding.
  if (onDemand) {
    *declined = true;
    return FR_NONE;
  }
  // Anything else through libtiff's RGBA reader, kept as 24 bits.
  const std::int64_t pixels = static_cast<std::int64_t>(width) * length;
  // The intermediate raster takes 4 bytes per pixel and can be the tighter limit: 30000 x 20000
  // pixels need 2.4 billion bytes here and are refused, although their 24-bit rows would take only
  // 1.8 billion.
  if (pixels * 4 + 40 >= kTiffLimit) return TooLargeTiff();
  const std::int64_t stride = TiffStride(24, width);
  const std::int64_t size = 40 + stride * static_cast<std::int64_t>(length);
  if (size >= kTiffLimit) return TooLargeTiff();
  if (!CDib::FitsMemory(pixels * 4) || !CDib::FitsMemory(size)) return FR_OUT_OF_MEMORY;
  if (!TiffDataCanHold(tif)) return FR_READ_FAILED;
  std::unique_ptr<std::uint32_t, FreeBlock> raster(
      static_cast<std::uint32_t*>(CDib::AllocateBlock(static_cast<std::size_t>(pixels) * 4)));
  std::unique_ptr<std::uint8_t, FreeBlock> block(
      static_cast<std::uint8_t*>(CDib::AllocateBlock(static_cast<std::size_t>(size), true)));
  if (!raster || !block) return FR_OUT_OF_MEMORY;
  // Asking for a bottom-left origin makes libtiff deliver the bottom row first, so raster row y is
  // bitmap row y and the loop below needs no flip. The final 0 asks it to carry on after read
  // errors where it can.
  if (!TIFFReadRGBAImageOriented(tif, width, length, raster.get(), ORIENTATION_BOTLEFT, 0)) {
    return FR_UNSUPPORTED_FORMAT;
  }
  for (std::uint32_t y = 0; y < length; ++y) {
    const std::uint32_t* src = raster.get() + static_cast<std::size_t>(y) * width;
    std::uint8_t* row = block.get() + 40 + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (std::uint32_t x = 0; x < width; ++x) {
      // Bitmap pixels are blue, green, red; the raster's alpha is dropped.
      row[3 * x] = static_cast<std::uint8_t>(TIFFGetB(src[x]));
      row[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(src[x]));
      row[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(src[x]));
    }
  }
  if (!dib.Attach(static_cast<int>(width), static_cast<int>(length), 24, block.get())) return FR_UNSUPPORTED_FORMAT;
  block.release();
  return FR_SUCCESS;
}

// A file being written: libtiff writes through the temporary file's stream, and a short write is kept.
struct TiffOut {
  // Borrowed from the AtomicFileWriter in WriteTiffImage, which must outlive the TIFF.
  FILE* file;
  // Once set it stays set, and it is examined after the TIFF is closed.
  bool failed;
};

tmsize_t TiffOutRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* o = static_cast<TiffOut*>(h);
  return static_cast<tmsize_t>(std::fread(buffer, 1, static_cast<std::size_t>(n), o->file));
}

tmsize_t TiffOutWrite(thandle_t h, void* buffer, tmsize_t n) {
  auto* o = static_cast<TiffOut*>(h);
  const std::size_t done = std::fwrite(buffer, 1, static_cast<std::size_t>(n), o->file);
  // The short count alone is not enough: TIFFClose returns nothing, so a failure while it writes
  // would be lost without this flag.
  if (done != static_cast<std::size_t>(n)) o->failed = true;
  return static_cast<tmsize_t>(done);
}

toff_t TiffOutSeek(thandle_t h, toff_t offset, int whence) {
  auto* o = static_cast<TiffOut*>(h);
  if (fseeko(o->file, static_cast<off_t>(offset), whence) != 0) {
    o->failed = true;
    return static_cast<toff_t>(-1);
  }
  return static_cast<toff_t>(ftello(o->file));
}

// Leaves the stream open on purpose, as it belongs to the AtomicFileWriter and is still needed for
// Commit.
int TiffOutClose(thandle_t) { return 0; }

// Finds the size by seeking to the end, then restores the position so that libtiff's next access
// is undisturbed. A failed query counts as size 0.
toff_t TiffOutSize(thandle_t h) {
  auto* o = static_cast<TiffOut*>(h);
  const off_t at = ftello(o->file);
  fseeko(o->file, 0, SEEK_END);
  const off_t end = ftello(o->file);
  fseeko(o->file, at, SEEK_SET);
  return end < 0 ? 0 : static_cast<toff_t>(end);
}

// Ties pixel (0, 0) to the upper-left corner (xmin, ymax) and derives degrees per pixel. An extent
// of 139 to 140 by 35 to 36 on 1000 x 500 pixels gives scales of 0.001 and 0.002. The vertical
// scale is positive although rows run south, as GeoTIFF expects. The handle must come from
// XTIFFClientOpen, which makes the GeoTIFF tags known to libtiff.
bool WriteGeoKeys(TIFF* tif, const CDib& dib, const TiffDegreeExtent& e) {
  double tie[6] = {0, 0, 0, e.xmin, e.ymax, 0};
  double scale[3] = {(e.xmax - e.xmin) / dib.Width(), (e.ymax - e.ymin) / dib.Height(), 0};
  if (!TIFFSetField(tif, TIFFTAG_GEOTIEPOINTS, 6, tie) || !TIFFSetField(tif, TIFFTAG_GEOPIXELSCALE, 3, scale)) {
    return false;
  }
  GTIF* gt = GTIFNew(tif);
  if (!gt) return false;
  double towgs84[3] = {0, 0, 0};
  GTIFKeySet(gt, GTModelTypeGeoKey, TYPE_SHORT, 1, ModelTypeGeographic);
  // Agrees with the scale above: the extent is divided by the full pixel count, so its limits are
  // the outer edges of the border pixels, not their centres.
  GTIFKeySet(gt, GTRasterTypeGeoKey, TYPE_SHORT, 1, RasterPixelIsArea);
  GTIFKeySet(gt, GeographicTypeGeoKey, TYPE_SHORT, 1, 6668);
  GTIFKeySet(gt, GeogCitationGeoKey, TYPE_ASCII, 0, "JGD2011");
  GTIFKeySet(gt, GeogAngularUnitsGeoKey, TYPE_SHORT, 1, Angular_Degree);
  GTIFKeySet(gt, GeogSemiMajorAxisGeoKey, TYPE_DOUBLE, 1, 6378137.0);
  GTIFKeySet(gt, GeogInvFlatteningGeoKey, TYPE_DOUBLE, 1, 298.257222101);
  GTIFKeySet(gt, GeogTOWGS84GeoKey, TYPE_DOUBLE, 3, towgs84);
  // Transfers the collected keys into the TIFF's tags, so it must happen before GTIFFree and
  // before the directory is written.
  const bool ok = GTIFWriteKeys(gt) != 0;
  GTIFFree(gt);
  return ok;
}

bool WriteTiffTags(TIFF* tif, const CDib& dib, int compression, int dpi) {
  // An unknown compression value falls through to uncompressed rather than failing.
  const std::uint16_t code = compression == TIFF_WRITE_LZW       ? COMPRESSION_LZW
                             : compression == TIFF_WRITE_DEFLATE ? COMPRESSION_ADOBE_DEFLATE
                                                                 : COMPRESSION_NONE;
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(dib.Width())) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(dib.Height())) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, code) && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
            TIFFSetField(tif, TIFFTAG_SOFTWARE, "VeldeNoka");
  if (ok && dpi > 0) {
    ok = TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi)) &&
         TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi)) &&
         TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  return ok;
}

bool WriteTiffRows(TIFF* tif, const CDib& dib) {
  // Holds exactly the samples of one row without the bitmap's padding: 15 bytes for 5 pixels,
  // where the bitmap's row has 16. The bitmap is const, so red and blue are exchanged here.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(dib.Width()) * 3);
  // Rows go out from the top down, matching the top-left orientation set in WriteTiffTags and the
  // ascending order compressed strips need.
  for (int y = 0; y < dib.Height(); ++y) {
    const std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < dib.Width(); ++x) {
      line[3 * x] = row[3 * x + 2];
      line[3 * x + 1] = row[3 * x + 1];
      line[3 * x + 2] = row[3 * x];
    }
    if (TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
  }
  return true;
}

}  // namespace

FileResult ReadTiffImage(const char* path, CDib& dib) {
  TiffHandle tif = OpenTiffQuiet(path);
  if (!tif) return FR_CANNOT_OPEN;
  return DecodeTiff(tif.get(), dib);
}

FileResult ReadTiffImageOnDemand(const char* path, CDib& dib) {
  TiffHandle tif = OpenTiffQuiet(path, false);
  if (!tif) return FR_CANNOT_OPEN;
  // The raw pointer is taken first because DecodeTiff may empty tif through the pointer passed
  // with it.
  TIFF* t = tif.get();
  bool declined = false;
  const FileResult r = DecodeTiff(t, dib, &tif, &declined);
  // Only a declined picture is opened again, this time mapped. Any other result is final,
  // including failures, so a message already shown is not repeated.
  return declined ? ReadTiffImage(path, dib) : r;
}

FileResult ReadTiffImageMemory(const std::uint8_t* data, std::size_t size, CDib& dib) {
  // Declared before the handle so that it is destroyed after it; libtiff keeps a pointer to this
  // record. Null data is given size 0 whatever the caller passed.
  TiffMemory memory{data, data ? size : 0, 0};
  TiffHandle tif = OpenTiffMemoryQuiet(memory);
  if (!tif) return FR_CANNOT_OPEN;
  return DecodeTiff(tif.get(), dib);
}

FileResult WriteTiffImage(const char* path, const CDib& dib, int compression, int dpi,
                          const TiffDegreeExtent* degrees) {
  // An empty bitmap is turned away with the same message, before the output file is created.
  if (dib.IsEmpty() || dib.BitCount() != 24) {
    ShowWarning("TIFF形式は、RGBカラー以外はサポートしていません。（%d ビット）"_sj, dib.BitCount());
    return FR_CANCELLED;
  }
  // Strict comparisons keep both pixel scales above zero. An empty, reversed or NaN extent gives a
  // plain TIFF rather than an error.
  const bool geo = degrees && degrees->xmax > degrees->xmin && degrees->ymax > degrees->ymin;
  vn::AtomicFileWriter out(path);
  if (!out.File()) return FR_WRITE_FAILED;
  TiffOut sink{out.File(), false};
  // Serves libtiff as a label only, since all input and output goes through the callbacks.
  const std::string name = path ? path : "";
  TIFF* tif = geo ? XTIFFClientOpen(name.c_str(), "w", &sink, &TiffOutRead, &TiffOutWrite, &TiffOutSeek,
                                    &TiffOutClose, &TiffOutSize, &TiffNoMap, &TiffNoUnmap)
                  : TIFFClientOpen(name.c_str(), "w", &sink, &TiffOutRead, &TiffOutWrite, &TiffOutSeek,
                                   &TiffOutClose, &TiffOutSize, &TiffNoMap, &TiffNoUnmap);
  if (!tif) return FR_WRITE_FAILED;
  bool ok = WriteTiffTags(tif, dib, compression, dpi);
  if (ok && geo) ok = WriteGeoKeys(tif, dib, *degrees);
  if (ok) ok = WriteTiffRows(tif, dib);
  // An explicit flush yields a result that can be tested, which closing does not.
  if (ok) ok = TIFFFlush(tif) != 0;
  // The close has to match the open: XTIFFClose goes with XTIFFClientOpen.
  if (geo) XTIFFClose(tif);
  else TIFFClose(tif);
  // Checked after the close, which may still write through the sink. Commit is evaluated last, so
  // it is not reached when an earlier step failed.
  if (!ok || sink.failed || !out.Commit()) return FR_WRITE_FAILED;
  return FR_SUCCESS;
}
