// libjpeg reports errors by calling an exit that must not return: ours jumps back to the recovery point
// of the function that called the library. Those functions hold only plain data (no destructors between
// the recovery point and the library), and whatever they allocate is malloc'ed and freed at the recovery
// point. Files, writers and row buffers live in the callers' frames, above the jump.
#include "picture/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/PathUtil.h"

namespace {

struct JpegErrorJump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Jump values: a libjpeg error, memory (or a refused size), and data too short for the size claimed.
constexpr int kJpegJumpError = 1;
constexpr int kJpegJumpMemory = 2;
constexpr int kJpegJumpShort = 3;

void JpegOutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  DebugPrint("libjpeg: %s\n", text);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, kJpegJumpError);
}

jpeg_error_mgr* SetUpJpegErrors(JpegErrorJump& err) {
  jpeg_error_mgr* mgr = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.output_message = JpegOutputMessage;
  return mgr;
}

// The whole block is the input; past its end an end-of-image marker, so that cut data ends the image.
const JOCTET kJpegEndOfImage[2] = {0xFF, JPEG_EOI};

void JpegMemInitSource(j_decompress_ptr) {}

boolean JpegMemFillInput(j_decompress_ptr cinfo) {
  cinfo->src->next_input_byte = kJpegEndOfImage;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

void JpegMemSkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  const std::size_t skip = std::min(static_cast<std::size_t>(count), src->bytes_in_buffer);
  src->next_input_byte += skip;
  src->bytes_in_buffer -= skip;
}

void JpegMemTermSource(j_decompress_ptr) {}

void SetJpegMemorySource(j_decompress_ptr cinfo, jpeg_source_mgr* src, const std::uint8_t* data, std::size_t size) {
  src->init_source = JpegMemInitSource;
  src->fill_input_buffer = JpegMemFillInput;
  src->skip_input_data = JpegMemSkipInput;
  src->resync_to_restart = jpeg_resync_to_restart;
  src->term_source = JpegMemTermSource;
  src->next_input_byte = data;
  src->bytes_in_buffer = size;
  cinfo->src = src;
}

struct JpegMemDest {
  jpeg_destination_mgr pub;
  std::uint8_t* buffer;
  std::size_t size;
};

void JpegMemDestInit(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegMemDest*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->size;
}

// The buffer is full and the data goes on: an error, so nothing truncated is ever returned.
boolean JpegMemEmptyOutput(j_compress_ptr cinfo) {
  ERREXIT(cinfo, JERR_BUFFER_SIZE);
  return FALSE;
}

void JpegMemTermDest(j_compress_ptr) {}

// Whether `inputBytes` can hold the picture the header describes. Huffman coding spends at least one bit
// on every 8 x 8 block of a component (its DC code; a sequential file also its end of block), so the
// component of most blocks needs that many bits. Arithmetic coding has no such floor: only memory
// bounds it.
bool JpegDataCanHold(const jpeg_decompress_struct& cinfo, std::uint64_t inputBytes) {
  if (cinfo.arith_code) return true;
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    blocks = std::max<std::uint64_t>(blocks, static_cast<std::uint64_t>(c.width_in_blocks) * c.height_in_blocks);
  }
  return CDib::CanHoldClaim(blocks, inputBytes, 8);
}

// Decodes into a new packed block (*out). The size is checked before anything is allocated.
FileResult DecodeJpeg(FILE* file, const std::uint8_t* data, std::size_t size, std::uint8_t** out) {
  // The file stands at its start, where GetStreamSize leaves it.
  const std::uint64_t inputBytes = file ? static_cast<std::uint64_t>(GetStreamSize(file)) : size;
  jpeg_decompress_struct cinfo;
  JpegErrorJump err;
  jpeg_source_mgr memorySource;
  std::uint8_t* volatile block = nullptr;
  cinfo.err = SetUpJpegErrors(err);
  if (const int code = setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(block);
    return code == kJpegJumpMemory ? FR_OUT_OF_MEMORY : code == kJpegJumpShort ? FR_READ_FAILED : FR_NONE;
  }
  jpeg_create_decompress(&cinfo);
  if (file) {
    jpeg_stdio_src(&cinfo, file);
  } else {
    SetJpegMemorySource(&cinfo, &memorySource, data, size);
  }
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.out_color_space == JCS_RGB) cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_calc_output_dimensions(&cinfo);
  const int components = cinfo.output_components;
  if (components != 1 && components != 3) std::longjmp(err.jump, kJpegJumpError);
  const int bits = components * 8;
  const int width = static_cast<int>(cinfo.output_width), height = static_cast<int>(cinfo.output_height);
  const std::int64_t stride = CDib::CalcStride(width, bits);
  if (stride < 0 || !CDib::FitsMemory(stride * height)) std::longjmp(err.jump, kJpegJumpMemory);
  if (!JpegDataCanHold(cinfo, inputBytes)) std::longjmp(err.jump, kJpegJumpShort);
  const std::int64_t tableBytes = bits == 8 ? 1024 : 0;
  block = static_cast<std::uint8_t*>(CDib::AllocateBlock(static_cast<std::size_t>(40 + tableBytes + stride * height)));
  if (!block) std::longjmp(err.jump, kJpegJumpMemory);
  std::uint8_t* rows = block + 40 + tableBytes;
  const std::size_t used = static_cast<std::size_t>(width) * components;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    // The file's first row is the bitmap's last.
    JSAMPROW pointers[16];
    const int first = static_cast<int>(cinfo.output_scanline);
    const int count = std::min(16, height - first);
    for (int i = 0; i < count; ++i) pointers[i] = rows + static_cast<std::size_t>(height - 1 - first - i) * stride;
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, pointers, static_cast<JDIMENSION>(count));
    for (JDIMENSION i = 0; i < got; ++i) std::memset(pointers[i] + used, 0, static_cast<std::size_t>(stride) - used);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = static_cast<std::uint16_t>(bits);
  header.sizeImage = static_cast<std::uint32_t>(stride * height);
  header.clrUsed = bits == 8 ? 256 : 0;
  std::memcpy(block, &header, sizeof header);
  for (int i = 0; i < static_cast<int>(header.clrUsed); ++i) {
    std::uint8_t* e = block + 40 + 4 * i;
    e[0] = e[1] = e[2] = static_cast<std::uint8_t>(i);
    e[3] = 0;
  }
  *out = block;
  return FR_SUCCESS;
}

FileResult ReadJpegInfo(FILE* file, int* width, int* height, int* bits, int* xDensity, int* yDensity, int* unit) {
  jpeg_decompress_struct cinfo;
  JpegErrorJump err;
  cinfo.err = SetUpJpegErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return FR_NONE;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  const int components = cinfo.num_components;
  *width = static_cast<int>(cinfo.image_width);
  *height = static_cast<int>(cinfo.image_height);
  *bits = components * 8;
  *xDensity = cinfo.X_density;
  *yDensity = cinfo.Y_density;
  *unit = cinfo.density_unit;
  jpeg_destroy_decompress(&cinfo);
  return components == 1 || components == 3 ? FR_SUCCESS : FR_NONE;
}

// Encodes into the file or the buffer. `row` holds 3 x width bytes for bitmaps of other depths than 24.
FileResult EncodeJpeg(const CDib& dib, FILE* file, std::uint8_t* buffer, std::size_t size, int quality,
                      std::uint8_t* row, std::size_t* written) {
  jpeg_compress_struct cinfo;
  JpegErrorJump err;
  JpegMemDest memoryDest;
  cinfo.err = SetUpJpegErrors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return FR_WRITE_FAILED;
  }
  jpeg_create_compress(&cinfo);
  if (file) {
    jpeg_stdio_dest(&cinfo, file);
  } else {
    memoryDest.pub.init_destination = JpegMemDestInit;
    memoryDest.pub.empty_output_buffer = JpegMemEmptyOutput;
    memoryDest.pub.term_destination = JpegMemTermDest;
    memoryDest.buffer = buffer;
    memoryDest.size = size;
    cinfo.dest = &memoryDest.pub;
  }
  const int width = dib.Width(), height = dib.Height();
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const bool direct = dib.BitCount() == 24;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    JSAMPROW pointer = const_cast<JSAMPROW>(dib.RowFromTop(y));
    if (!direct) {
      for (int x = 0; x < width; ++x) {
        const COLORREF c = dib.GetPixelColor(x, y);
        row[3 * x] = GetBValue(c);
        row[3 * x + 1] = GetGValue(c);
        row[3 * x + 2] = GetRValue(c);
      }
      pointer = row;
    }
    jpeg_write_scanlines(&cinfo, &pointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  if (written) *written = size - memoryDest.pub.free_in_buffer;
  jpeg_destroy_compress(&cinfo);
  return FR_SUCCESS;
}

FileResult AdoptJpeg(CDib& target, FileResult result, std::uint8_t* block) {
  if (result == FR_SUCCESS) std::free(target.AttachPacked(block));
  return result;
}

}  // namespace

FileResult CheckJpegSignature(FILE* file) {
  unsigned char head[2];
  if (!file || std::fread(head, 1, 2, file) != 2) return FR_READ_FAILED;
  if (head[0] != 0xFF || head[1] != 0xD8) return FR_UNSUPPORTED_FORMAT;
  std::rewind(file);
  return FR_SUCCESS;
}

FileResult GetJpegInfo(const char* path, int* width, int* height, int* bits, std::string* resolution) {
  FILE* file = vn::OpenFile(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  FileResult r = CheckJpegSignature(file);
  int w = 0, h = 0, b = 0, xd = 0, yd = 0, unit = 0;
  if (r == FR_SUCCESS) r = ReadJpegInfo(file, &w, &h, &b, &xd, &yd, &unit);
  std::fclose(file);
  if (r != FR_SUCCESS) return r;
  if (width) *width = w;
  if (height) *height = h;
  if (bits) *bits = b;
  if (resolution) {
    *resolution = std::to_string(std::max(xd, yd));
    if (unit == 1) *resolution += "dpi";
    if (unit == 2) *resolution += "dots/cm";
  }
  return FR_SUCCESS;
}

FileResult ReadJpegFile(CDib& target, const char* path) {
  FILE* file = vn::OpenFile(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  std::uint8_t* block = nullptr;
  FileResult r = CheckJpegSignature(file);
  if (r == FR_SUCCESS) r = DecodeJpeg(file, nullptr, 0, &block);
  std::fclose(file);
  return AdoptJpeg(target, r, block);
}

FileResult ReadJpegMemory(CDib& target, const std::uint8_t* data, std::size_t size) {
  if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8) return FR_UNSUPPORTED_FORMAT;
  std::uint8_t* block = nullptr;
  const FileResult r = DecodeJpeg(nullptr, data, size, &block);
  return AdoptJpeg(target, r, block);
}

FileResult WriteJpegFile(const CDib& source, const char* path, int quality) {
  if (source.IsEmpty()) return FR_WRITE_FAILED;
  std::vector<std::uint8_t> row(source.BitCount() == 24 ? 0 : 3 * static_cast<std::size_t>(source.Width()));
  vn::AtomicFileWriter out(path);
  if (!out.File()) return FR_CANNOT_OPEN;
  const FileResult r = EncodeJpeg(source, out.File(), nullptr, 0, quality, row.data(), nullptr);
  if (r != FR_SUCCESS) return r;
  return out.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

std::size_t WriteJpegToMemory(const CDib& source, std::uint8_t* buffer, std::size_t bufferSize, int quality) {
  if (source.IsEmpty() || !buffer || bufferSize == 0) return 0;
  std::vector<std::uint8_t> row(source.BitCount() == 24 ? 0 : 3 * static_cast<std::size_t>(source.Width()));
  std::size_t written = 0;
  if (EncodeJpeg(source, nullptr, buffer, bufferSize, quality, row.data(), &written) != FR_SUCCESS) return 0;
  return written;
}
