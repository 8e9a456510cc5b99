// libpng reports errors through our handler, which jumps back to the recovery point of the function that
// called the library. Those functions hold only plain data (no destructors between the recovery point and
// the library) and free what they malloc'ed at the recovery point; files, writers and row pointer arrays
// of the writer live in the callers' frames, above the jump.
#include "picture/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/PathUtil.h"

namespace {

const png_byte kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A read cursor over the caller's bytes, which are not copied and must outlive the decode. pos
// never passes size, and PngMemoryRead relies on that.
struct PngMemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

// libpng requires that an error handler does not return, so the jump is the only way out. The 1
// merely makes setjmp yield non-zero; the function holding the recovery point chooses the result
// code.
void PngErrorHandler(png_structp png, png_const_charp message) {
  DebugPrint("ERROR(libpng): %s\n", message ? message : "");
  png_longjmp(png, 1);
}

// Warnings are dropped and the work goes on.
void PngWarningHandler(png_structp, png_const_charp) {}

void PngMemoryRead(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
  // Comparing with the bytes left cannot wrap, while pos + count could. png_error does not return,
  // so a short input copies nothing.
  if (count > in->size - in->pos) png_error(png, "data ends early");
  std::memcpy(out, in->data + in->pos, count);
  in->pos += count;
}

// Widens a row of 2-bit samples to 4-bit samples of the same values, in place from the end.
void ExpandTwoBitRow(png_structp, png_row_infop row, png_bytep data) {
  if (row->bit_depth != 2 || row->channels != 1) return;
  // Indexed by a nibble holding two samples: binary 0110 (samples 1 and 2) is entry 6, which is 18
  // = 0x12.
  static const png_byte pairs[16] = {0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51};
  const png_uint_32 width = row->width;
  const std::size_t inBytes = (static_cast<std::size_t>(width) + 3) / 4;
  // Byte i spreads to 2i and 2i + 1, so going backwards overwrites only bytes already consumed.
  // Forwards, byte 0 would destroy byte 1 before it was read.
  for (std::size_t i = inBytes; i-- > 0;) {
    const png_byte in = data[i];
    data[2 * i + 1] = pairs[in & 15];
    data[2 * i] = pairs[in >> 4];
  }
  // libpng takes the new row layout from these fields, so they must match the data. A width of 5
  // goes from 2 bytes to 3.
  row->bit_depth = 4;
  row->pixel_depth = 4;
  row->rowbytes = (static_cast<std::size_t>(width) + 1) / 2;
}

// Deflate's best: a match of 258 bytes in two bits (a one-bit length code and a one-bit distance code).
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Decodes from the file or memory into a new packed block (*out).
FileResult DecodePng(FILE* file, PngMemoryInput* memory, std::uint8_t** out) {
  // The file stands at its start, where GetStreamSize leaves it.
  const std::uint64_t inputBytes = file ? static_cast<std::uint64_t>(GetStreamSize(file)) : memory->size;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler);
  if (!png) return FR_OUT_OF_MEMORY;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return FR_OUT_OF_MEMORY;
  }
  // Volatile because all three change after setjmp; otherwise their values would be indeterminate
  // after the jump, and the recovery code could free a wrong pointer or return a wrong code.
  std::uint8_t* volatile block = nullptr;
  png_bytep* volatile rows = nullptr;
  volatile FileResult failure = FR_READ_FAILED;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    // Both pointers start null and free ignores null, so this one exit serves errors before,
    // between and after the allocations.
    std::free(block);
    std::free(rows);
    return failure;
  }
  // Our own size limit (bytes of pixels) holds; libpng's default of a million pixels a side does not.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  if (file) {
    png_init_io(png, file);
  } else {
    png_set_read_fn(png, memory, PngMemoryRead);
  }
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  // Truecolour ends at 24 bits whatever its sample depth; 16-bit samples are narrowed by
  // png_set_strip_16 below.
  int bits = 24;
  if (colorType == PNG_COLOR_TYPE_PALETTE || colorType == PNG_COLOR_TYPE_GRAY ||
      colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    bits = depth == 16 ? 8 : depth == 2 ? 4 : depth;
  }
  const int colors = bits <= 8 ? 1 << bits : 0;
  const std::int64_t stride = CDib::CalcStride(width, bits);
  // A negative stride is tested first, so it never enters the product. failure is set before the
  // jump because the recovery point returns whatever it holds.
  if (stride < 0 || !CDib::FitsMemory(stride * static_cast<std::int64_t>(height)) || width == 0 || height == 0) {
    failure = FR_OUT_OF_MEMORY;
    png_longjmp(png, 1);
  }
  // The file's rows, each with its filter byte, compressed by deflate: more than the data can hold is a
  // damaged header, refused before the bitmap is allocated.
  const std::uint64_t rawBytes = (static_cast<std::uint64_t>(png_get_rowbytes(png, info)) + 1) * height;
  if (!CDib::CanHoldClaim(rawBytes, inputBytes, kDeflateMaxRatio)) png_error(png, "size beyond the data");

  if ((colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background)) {
      // The bKGD colour comes in the file's own sample format, so libpng is told to expand it (1);
      // the white below is already in working samples (0).
      png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else {
      // White in the samples the composition works on.
      png_color_16 white{};
      // Grey below 8 bits is composed at its own depth, so white is 3 for 2 bits and 15 for 4.
      // Palette images are composed in 8-bit colours, hence 255.
      const png_uint_16 top = depth == 16 ? 65535 : depth < 8 && colorType == PNG_COLOR_TYPE_GRAY
                                                        ? static_cast<png_uint_16>((1 << depth) - 1)
                                                        : 255;
      white.red = white.green = white.blue = white.gray = top;
      png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
  }
  if (depth == 2) {
    // The user transform runs last among libpng's read steps, so any composition has already
    // worked on the 2-bit samples. The 4 and 1 announce the depth and channels that the callback
    // leaves.
    png_set_read_user_transform_fn(png, ExpandTwoBitRow);
    png_set_user_transform_info(png, nullptr, 4, 1);
  }
  if (depth == 16) png_set_strip_16(png);
  if (bits == 24) png_set_bgr(png);
  png_set_interlace_handling(png);
  // Applies the requests above to info: from here on, channels and row bytes describe the output,
  // so transformations must be requested before this call.
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  // Last check before libpng writes through the row pointers. A row longer than the stride would
  // run into its neighbour, or past the block in the case of the image's top row.
  if ((bits == 24 && channels != 3) || (bits != 24 && channels != 1) ||
      png_get_rowbytes(png, info) > static_cast<std::size_t>(stride)) {
    png_error(png, "unexpected row layout");
  }

  const std::size_t tableBytes = 4 * static_cast<std::size_t>(colors);
  // One block holds 40 bytes of header, the colour table and the rows. An 8-bit image with a
  // stride of 100 and 100 rows takes 40 + 1024 + 10000 bytes.
  block = static_cast<std::uint8_t*>(CDib::AllocateBlock(40 + tableBytes + static_cast<std::size_t>(stride * height), true));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  // One of the two may have succeeded; the recovery point frees it.
  if (!block || !rows) {
    failure = FR_OUT_OF_MEMORY;
    png_longjmp(png, 1);
  }
  std::uint8_t* table = block + 40;
  std::uint8_t* bitsStart = table + tableBytes;
  // Bitmap rows run bottom-up: with a height of 3, PNG row 0 points at the third stride and row 2
  // at the first. libpng then decodes straight into the block and no flip is needed.
  for (png_uint_32 i = 0; i < height; ++i) rows[i] = bitsStart + static_cast<std::size_t>(height - 1 - i) * stride;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count)) {
      // The smaller count bounds both sides: a short palette leaves the remaining entries as
      // allocated, and a long one cannot write into the pixels.
      for (int i = 0; i < std::min(count, colors); ++i) {
        table[4 * i] = palette[i].blue;
        table[4 * i + 1] = palette[i].green;
        table[4 * i + 2] = palette[i].red;
      }
    }
  } else if (colors) {
    // The grey ramp of the file's depth: 2 bits fill the first 4 of 16 entries.
    const int levels = depth == 2 ? 4 : colors;
    // Even steps from 0 to 255: 2 bits give 0, 85, 170, 255 and 4 bits give multiples of 17.
    // levels is at least 2, so the divisor is not zero.
    for (int i = 0; i < levels; ++i) {
      const auto v = static_cast<std::uint8_t>(i * 255 / (levels - 1));
      table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = v;
    }
  }
  png_read_image(png, rows);
  // Reads the chunks behind the pixels; an error here still discards the decoded image through the
  // recovery point.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  DibHeader header;
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  header.bitCount = static_cast<std::uint16_t>(bits);
  header.sizeImage = static_cast<std::uint32_t>(stride * height);
  header.clrUsed = static_cast<std::uint32_t>(colors);
  // *out is assigned only after the whole decode, so the callers' pointer stays null on failure.
  // On success the caller owns the block.
  std::memcpy(block, &header, sizeof header);
  *out = block;
  return FR_SUCCESS;
}

// Reads the chunks up to the pixel data, so no image is decoded. bits describes the file, not the
// bitmap a decode yields: 8-bit RGBA reports 4 x 8 = 32, while DecodePng makes 24.
FileResult ReadPngHeader(FILE* file, int* width, int* height, int* bits, int* pixelsPerMetre) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler);
  if (!png) return FR_OUT_OF_MEMORY;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return FR_OUT_OF_MEMORY;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return FR_READ_FAILED;
  }
  // The limit also keeps both sides within int for the casts below.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_init_io(png, file);
  png_read_info(png, info);
  *width = static_cast<int>(png_get_image_width(png, info));
  *height = static_cast<int>(png_get_image_height(png, info));
  *bits = png_get_channels(png, info) * png_get_bit_depth(png, info);
  *pixelsPerMetre = static_cast<int>(std::min<png_uint_32>(png_get_pixels_per_meter(png, info), 0x7FFFFFFF));
  png_destroy_read_struct(&png, &info, nullptr);
  return FR_SUCCESS;
}

// rows must list the source rows from the top and stay valid throughout the call. A failure can
// leave part of a PNG in the file, so the caller must commit only on success.
FileResult EncodePng(const CDib& dib, FILE* file, int level, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler);
  if (!png) return FR_OUT_OF_MEMORY;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return FR_OUT_OF_MEMORY;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return FR_WRITE_FAILED;
  }
  png_init_io(png, file);
  png_set_compression_level(png, std::clamp(level, 0, 9));
  const int bits = dib.BitCount();
  // Raised as a libpng error so that the recovery point cleans up and returns FR_WRITE_FAILED.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) png_error(png, "depth not writable");
  png_color palette[256];
  if (bits == 24) {
    png_set_compression_mem_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dib.Width()), static_cast<png_uint_32>(dib.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  } else {
    // Caps the count at what the depth can index, and so at the 256 entries of palette.
    const int count = static_cast<int>(std::min<std::uint32_t>(dib.ColorCount(), 1u << bits));
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* e = dib.ColorTable() + 4 * i;
      palette[i].red = e[2];
      palette[i].green = e[1];
      palette[i].blue = e[0];
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(dib.Width()), static_cast<png_uint_32>(dib.Height()), bits,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, count);
  }
  png_write_info(png, info);
  // Bitmap rows hold blue first. Palette images need no swap here, as the loop above has reordered
  // their entries.
  if (bits == 24) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return FR_SUCCESS;
}

// On success the target takes over the block, and the pointer AttachPacked returns is freed. On
// failure the target is not touched, and there is no block to release because DecodePng has freed
// it.
FileResult AdoptPng(CDib& target, FileResult result, std::uint8_t* block) {
  if (result == FR_SUCCESS) std::free(target.AttachPacked(block));
  return result;
}

}  // namespace

FileResult CheckPngSignature(FILE* file) {
  png_byte head[8];
  if (!file || std::fread(head, 1, 8, file) != 8) return FR_READ_FAILED;
  if (std::memcmp(head, kPngSignature, 8) != 0) return FR_UNSUPPORTED_FORMAT;
  // libpng checks the signature again itself, so it must get the file from its first byte. After a
  // failure the position is not restored.
  std::rewind(file);
  return FR_SUCCESS;
}

FileResult GetPngInfo(const char* path, int* width, int* height, int* bits, std::string* resolution) {
  FILE* file = vn::OpenFile(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  FileResult r = CheckPngSignature(file);
  int w = 0, h = 0, b = 0, ppm = 0;
  if (r == FR_SUCCESS) r = ReadPngHeader(file, &w, &h, &b, &ppm);
  std::fclose(file);
  if (r != FR_SUCCESS) return r;
  // Outputs are written only once everything has succeeded, so a failed call leaves the caller's
  // values alone.
  if (width) *width = w;
  if (height) *height = h;
  if (bits) *bits = b;
  // Rounds to whole dots per inch: 11811 per metre x 0.0254 = 299.9994, and adding 0.5 before the
  // cut gives 300. Without a density the string keeps its old value.
  if (resolution && ppm > 0) *resolution = std::to_string(static_cast<int>(ppm * 0.0254 + 0.5)) + "dpi";
  return FR_SUCCESS;
}

FileResult ReadPngFile(CDib& target, const char* path) {
  FILE* file = vn::OpenFile(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  std::uint8_t* block = nullptr;
  FileResult r = CheckPngSignature(file);
  if (r == FR_SUCCESS) r = DecodePng(file, nullptr, &block);
  std::fclose(file);
  return AdoptPng(target, r, block);
}

FileResult ReadPngMemory(CDib& target, const std::uint8_t* data, std::size_t size) {
  // Fewer than 8 bytes count as not a PNG (14) here, while a file that short gives 11.
  if (!data || size < 8 || std::memcmp(data, kPngSignature, 8) != 0) return FR_UNSUPPORTED_FORMAT;
  PngMemoryInput input{data, size, 0};
  std::uint8_t* block = nullptr;
  const FileResult r = DecodePng(nullptr, &input, &block);
  return AdoptPng(target, r, block);
}

FileResult WritePngFile(const CDib& source, const char* path, int compressionLevel) {
  if (source.IsEmpty()) return FR_WRITE_FAILED;
  std::vector<png_bytep> rows(static_cast<std::size_t>(source.Height()));
  // libpng's row pointers are not const, but it transforms a copy of each row, so the source stays
  // unchanged.
  for (int y = 0; y < source.Height(); ++y) rows[y] = const_cast<png_bytep>(source.RowFromTop(y));
  vn::AtomicFileWriter out(path);
  if (!out.File()) return FR_CANNOT_OPEN;
  const FileResult r = EncodePng(source, out.File(), compressionLevel, rows.data());
  // Leaves without Commit, so a partly encoded file is never committed.
  if (r != FR_SUCCESS) return r;
  return out.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}
