// Decoding a generated 8,000 x 8,000 colour picture from JPEG and PNG bytes into a CDib, against a bare
// decode loop of the same library into one row buffer: filling the bitmap should cost little beyond the
// library itself.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "picture/Dib.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"

namespace {

// Measures what decoding into a CDib adds to the plain library work, once for JPEG and once for
// PNG. One generated picture is encoded by our own writers on first use, and the bytes are kept in
// statics, so encoding happens before the loops and both sides of a pair decode the same stream.
// The bare loops overwrite a single row again and again, while the CDib versions keep the whole
// picture.
constexpr int kBenchSide = 8000;

// Smooth gradients with a little texture, so both codecs meet something like a scanned map.
void FillBenchPicture(CDib& dib) {
  DibHeader h;
  h.width = h.height = kBenchSide;
  h.bitCount = 24;
  // The size is computed from the header; the pixels alone take 8,000 x 24,000 = 192,000,000
  // bytes, with no row padding since 24,000 divides by 4.
  dib.Attach(kBenchSide, kBenchSide, 24, std::malloc(static_cast<std::size_t>(CDib::CalcPackedSize(h))));
  std::uint32_t noise = 12345;
  for (int y = 0; y < kBenchSide; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < kBenchSide; ++x) {
      // Unsigned overflow wraps by definition, which this generator relies on. The next line takes
      // bits 16 to 19, giving 0 to 15, because the lowest bits repeat after very few steps.
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 15);
      // Near the right edge the sum passes 255 and wraps: x = 7999 gives 249, and with n = 15 the
      // 264 becomes 8.
      row[3 * x] = static_cast<std::uint8_t>((x / 32 + n) & 255);
      row[3 * x + 1] = static_cast<std::uint8_t>((y / 32 + n) & 255);
      // No noise and no wrap in this channel, as (7999 + 7999) / 64 is 249.
      row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 64) & 255);
    }
  }
}

const std::string& BenchJpeg() {
  static const std::string bytes = [] {
    CDib dib;
    FillBenchPicture(dib);
    // As large as the uncompressed picture, which leaves ample room for the JPEG; n then tells how
    // much of it was filled.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(CDib::CalcPackedSize(*dib.Header())));
    const std::size_t n = WriteJpegToMemory(dib, buffer.data(), buffer.size(), 85);
    return std::string(reinterpret_cast<const char*>(buffer.data()), n);
  }();
  return bytes;
}

const std::string& BenchPng() {
  static const std::string bytes = [] {
    CDib dib;
    FillBenchPicture(dib);
    // The PNG takes a detour through a temporary file, which is read back in blocks of 64 KiB and
    // removed.
    const std::string path = vn::MakeTempFile("bench", ".png");
    WritePngFile(dib, path.c_str(), 1);
    FILE* f = vn::OpenFile(path.c_str(), "rb");
    std::string out;
    char chunk[1 << 16];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, f)) out.append(chunk, got);
    std::fclose(f);
    std::remove(path.c_str());
    return out;
  }();
  return bytes;
}

void BM_JpegIntoDib(benchmark::State& state) {
  const std::string& bytes = BenchJpeg();
  for (auto _ : state) {
    // A new CDib per iteration puts allocating and freeing the bitmap into the measured time, a
    // cost the bare loop does not have.
    CDib dib;
    if (ReadJpegMemory(dib, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != FR_SUCCESS) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(dib.Bits());
  }
}
BENCHMARK(BM_JpegIntoDib)->Unit(benchmark::kMillisecond);

void BM_JpegBareLoop(benchmark::State& state) {
  const std::string& bytes = BenchJpeg();
  std::vector<unsigned char> row(3 * kBenchSide);
  for (auto _ : state) {
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal error, so the calls below need no checks.
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    // The library reads straight from this memory without copying it, so bytes must outlive the
    // decompressor.
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    // jpeg_read_scanlines advances output_scanline, which is what ends the loop;
    // jpeg_finish_decompress needs all rows to have been read.
    while (c.output_scanline < c.output_height) {
      JSAMPROW p = row.data();
      jpeg_read_scanlines(&c, &p, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(row.data());
  }
}
BENCHMARK(BM_JpegBareLoop)->Unit(benchmark::kMillisecond);

void BM_PngIntoDib(benchmark::State& state) {
  const std::string& bytes = BenchPng();
  for (auto _ : state) {
    CDib dib;
    if (ReadPngMemory(dib, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != FR_SUCCESS) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(dib.Bits());
  }
}
BENCHMARK(BM_PngIntoDib)->Unit(benchmark::kMillisecond);

struct BenchPngInput {
  const std::string* bytes;
  std::size_t pos;
};

// Called by libpng whenever it wants exactly n more bytes; pos carries the place in the stream
// from one call to the next.
void BenchPngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<BenchPngInput*>(png_get_io_ptr(png));
  std::memcpy(out, in->bytes->data() + in->pos, n);
  in->pos += n;
}

void BM_PngBareLoop(benchmark::State& state) {
  const std::string& bytes = BenchPng();
  std::vector<unsigned char> row(3 * kBenchSide);
  for (auto _ : state) {
    // Set up anew in each iteration so that reading starts at the first byte again.
    BenchPngInput input{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &input, BenchPngRead);
    png_read_info(png, info);
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, row.data(), nullptr);
    // Reads on to the end of the stream after the last row, so the bare loop also pays for the
    // closing chunks.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(row.data());
  }
}
BENCHMARK(BM_PngBareLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
