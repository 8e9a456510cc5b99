/*
 * Checks a raster layer from reading a picture, out of a file, memory or a URL, through toning,
 * recolouring and saving to its placement on the map. Pictures are filled in memory with a known
 * byte pattern, encoded into a temporary directory where a reader needs a file, and compared as
 * packed blocks of header, colour table and rows. The display tests rest on one split: GetDib
 * holds the picture as loaded, GetShownDib the picture with tone and recolouring applied, and a
 * change of settings may alter only the second. The downloader is shared by all layers, so the URL
 * test puts the previous one back after each case.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"
#include "raster/Ras.h"

namespace {

// A bitmap of the depth whose row bytes run through every value 0..255 (padding included).
void RlFill(CDib& dib, int width, int height, int bits) {
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = static_cast<std::uint16_t>(bits);
  // Up to 8 bits the table is full, 2 entries for 1 bit and 256 for 8 bits; at 24 bits there is
  // none. The count must be set before CalcPackedSize, which sizes the block from this header.
  h.clrUsed = bits <= 8 ? (1u << bits) : 0;
  void* block = std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(h)), 1);
  ASSERT_TRUE(dib.Attach(width, height, bits, block));
  const std::size_t n = static_cast<std::size_t>(dib.Stride()) * height;
  // 7 and 256 share no factor, so the values repeat only after 256 bytes: 0, 7, 14 and so on, with
  // byte 37 wrapping to 3.
  for (std::size_t i = 0; i < n; ++i) dib.Bits()[i] = static_cast<std::uint8_t>(i * 7 % 256);
  for (std::uint32_t i = 0; i < dib.ColorCount(); ++i) {
    // Dividing by the count less one makes v run from 255 to exactly 0 at 1 and at 8 bits alike.
    // Entry 0 becomes RGB(255, 127, 0) and the last entry RGB(0, 0, 255), so the three channels
    // differ and a swap of them would show.
    const int v = static_cast<int>(255 - i * 255 / (dib.ColorCount() - 1));  // white first, black last
    dib.SetPaletteColor(i, RGB(v, v / 2, 255 - v));
  }
}

// Copies the whole block, so one comparison covers header, colour table and rows with their
// padding. The header takes the first 40 bytes, which is why tests index the copy from 40: rows
// start there at 24 bits, the table at lower depths.
std::vector<std::uint8_t> RlPacked(const CDib& dib) {
  const std::size_t n = static_cast<std::size_t>(CDib::CalcPackedSize(*dib.Header()));
  return std::vector<std::uint8_t>(dib.Packed(), dib.Packed() + n);
}

std::string RlReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a small PNG or JPEG file of a 24-bit picture.
std::string RlEncoded(const vntest::TempDir& dir, const char* name, int width, int height) {
  CDib dib;
  RlFill(dib, width, height, 24);
  const std::string path = dir.Path() + name;
  const FileResult r = ImageKindOfPath(name) == IMG_PNG ? WritePngFile(dib, path.c_str(), 6)
                                                       : WriteJpegFile(dib, path.c_str(), 80);
  EXPECT_EQ(r, FR_SUCCESS) << name;
  return RlReadAll(path);
}

// The PNG with its header's width and height set to 0 (checksum mended, so only the size is wrong).
std::string RlZeroSizePng(std::string png) {
  for (int i = 16; i < 24; ++i) png[i] = 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  // The chunk checksum covers the type and the 13 data bytes, 12 to 28, but not the length before
  // them.
  for (int i = 12; i < 29; ++i) {
    crc ^= static_cast<std::uint8_t>(png[i]);
    // The bracket turns the low bit into a mask of all ones or all zeros, so the polynomial is
    // applied only when that bit is set.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // PNG stores the checksum with its high byte first: the shifts are 24, 16, 8 and 0.
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// Counts the entries whose names begin with "download"; rfind from position 0 can match only at
// the start. Other files in the folder do not count.
int RlTempFilesLeft() {
  std::vector<vn::DirEntry> entries;
  vn::ListDirectory(vn::PrivateTempFolder().c_str(), entries);
  int n = 0;
  for (const vn::DirEntry& e : entries) n += e.name.rfind("download", 0) == 0 ? 1 : 0;
  return n;
}

TEST(Ras, LoadChoosesTheReaderByExtensionWithoutRegardToCase) {
  vntest::TempDir dir;
  const std::string png = RlEncoded(dir, "src.png", 30, 20);
  const std::string jpg = RlEncoded(dir, "src.jpg", 30, 20);
  CDib bmpDib;
  RlFill(bmpDib, 30, 20, 24);
  ASSERT_EQ(bmpDib.WriteBmp((dir.Path() + "pic.Bmp").c_str()), FR_SUCCESS);
  dir.Write("upper.PNG", png);
  dir.Write("photo.JPEG", jpg);
  dir.Write("photo.jpg", jpg);
  // The bytes are a valid PNG, so the refusal expected below can come only from the extension.
  dir.Write("icon.ico", png);
  dir.Write("broken.png", "not a png at all");
  struct Case {
    const char* name;
    FileResult result;
    int type;
  };
  const Case cases[] = {
      {"upper.PNG", FR_SUCCESS, IMG_PNG},   {"photo.JPEG", FR_SUCCESS, IMG_JPEG},
      {"photo.jpg", FR_SUCCESS, IMG_JPEG},  {"pic.Bmp", FR_SUCCESS, IMG_BMP},
      {"icon.ico", FR_UNSUPPORTED_EXT, 0},  {"missing.png", FR_CANNOT_OPEN, 0},
      {"broken.png", FR_UNSUPPORTED_FORMAT, 0},
  };
  for (const Case& c : cases) {
    Ras layer;
    const std::string path = dir.Path() + c.name;
    EXPECT_EQ(layer.Load(path.c_str()), c.result) << c.name;
    EXPECT_EQ(layer.GetImageType(), c.type) << c.name;
    // After any failure the type stays 0 and the layer holds no picture, whichever step refused
    // the file.
    if (c.result != FR_SUCCESS) {
      EXPECT_TRUE(layer.GetDib().IsEmpty()) << c.name;
      continue;
    }
    EXPECT_EQ(layer.GetDib().Width(), 30) << c.name;
    EXPECT_EQ(layer.GetPathName(), path) << c.name;
    EXPECT_EQ(layer.GetName(), c.name);
    // Without a georeference the extent is the pixel grid, 30 by 20 units from the origin.
    EXPECT_EQ(layer.GetExtent(), (MapRect{0, 0, 30, 20})) << c.name;
    // The corner file's name is the picture's with everything from the dot replaced, so upper.PNG
    // gives upper.imw.
    EXPECT_EQ(layer.GetCornerFilePath(), dir.Path() + std::string(c.name, std::strchr(c.name, '.')) + ".imw");
  }
}

// Tone is derived from the picture as loaded: every way back to tone 0 gives every byte back, and the
// shown copy carries c + (255 - c) / 2 per step.
TEST(Ras, ToneStepsAreUndoneExactly) {
  struct Case {
    const char* name;
    int bits;
  };
  for (const Case& c : {Case{"24-bit rows with padding", 24}, Case{"8-bit table", 8}, Case{"1-bit table", 1}}) {
    Ras layer;
    RlFill(layer.GetDib(), 13, 5, c.bits);
    const std::vector<std::uint8_t> original = RlPacked(layer.GetDib());
    RasterDispSettings s = layer.GetRasterSettings();
    // Neighbouring tones in a path differ, since setting an identical record returns false. Each
    // path ends at 0, so the next one starts from the plain picture and the comparison after the
    // inner loop sees tone 0.
    for (const std::vector<int>& path : {std::vector<int>{1, 0}, {2, 0}, {2, 1, 0}, {1, 2, 0}}) {
      for (int tone : path) {
        s.tone = tone;
        EXPECT_TRUE(layer.SetDisplaySettings(s)) << c.name;
        EXPECT_EQ(RlPacked(layer.GetDib()), original) << c.name << ": the picture itself never changes";
        if (tone == 0) continue;
        const CDib& shown = layer.GetShownDib();
        // While a tone is applied the shown picture must be a block of its own; sharing the loaded
        // one would lighten the original.
        ASSERT_NE(shown.Packed(), layer.GetDib().Packed()) << c.name;
        auto step = [tone](int v) {
          // The halving is in integers and repeated per step: 0 becomes 127, then 127 + 128 / 2 =
          // 191. It must not be folded into one formula, because each step rounds down.
          for (int i = 0; i < tone; ++i) v += (255 - v) / 2;
          return v;
        };
        if (c.bits == 24) {
          // A row of 13 pixels has 39 bytes padded to 40, so index 38 is the last colour byte and
          // 39 is padding, which is lightened as well: 39 * 7 % 256 = 17 becomes 136.
          for (int i : {0, 1, 4, 5, 38, 39}) EXPECT_EQ(shown.Bits()[i], step(original[40 + i])) << c.name << " " << i;
        } else {
          // With a colour table only the table is lightened; the rows hold indexes, and changing
          // those would pick other colours.
          EXPECT_EQ(std::memcmp(shown.Bits(), layer.GetDib().Bits(), shown.Stride() * 5), 0) << c.name;
          // Entries take 4 bytes, so 4 to 6 are the colours of entry 1, found at 44 in the packed
          // copy behind the 40-byte header. Byte 7 is that entry's reserved byte and must stay 0.
          for (int k = 0; k < 3; ++k) EXPECT_EQ(shown.ColorTable()[4 + k], step(original[44 + k])) << c.name;
          EXPECT_EQ(shown.ColorTable()[7], 0) << c.name;
        }
      }
      EXPECT_EQ(RlPacked(layer.GetShownDib()), original) << c.name;
    }
  }
}

// A picture read into a toned layer is shown with that tone, never with the old picture's copy.
TEST(Ras, ANewPictureTakesTheAppliedTone) {
  vntest::TempDir dir;
  // At 5 by 3 the new picture differs in size from the 16 by 8 one, so a kept copy of the old
  // picture could not pass.
  dir.Write("next.png", RlEncoded(dir, "enc.png", 5, 3));
  Ras layer;
  RlFill(layer.GetDib(), 16, 8, 24);
  RasterDispSettings s = layer.GetRasterSettings();
  s.tone = 1;
  ASSERT_TRUE(layer.SetDisplaySettings(s));
  ASSERT_EQ(layer.Load((dir.Path() + "next.png").c_str()), FR_SUCCESS);
  Ras expected;
  ASSERT_EQ(expected.Load((dir.Path() + "next.png").c_str()), FR_SUCCESS);
  // LightenOneStep works on the picture it is given, so the expected layer gets the tone in its
  // loaded bytes and has no tone setting.
  Ras::LightenOneStep(expected.GetDib());
  EXPECT_EQ(RlPacked(layer.GetShownDib()), RlPacked(expected.GetDib()));
}

TEST(Ras, SavingWritesThePictureNotItsLightenedCopy) {
  vntest::TempDir dir;
  Ras layer;
  // 16 pixels of 3 bytes make a 48-byte row without padding. PNG rows carry no padding, so padding
  // values would be lost on the way and the comparison of all row bytes would fail.
  RlFill(layer.GetDib(), 16, 8, 24);
  const std::vector<std::uint8_t> original = RlPacked(layer.GetDib());
  RasterDispSettings s = layer.GetRasterSettings();
  s.tone = 2;
  ASSERT_TRUE(layer.SetDisplaySettings(s));
  for (const char* name : {"out.bmp", "out.PNG", "out.tif"}) {
    const std::string path = dir.Path() + name;
    ASSERT_EQ(layer.SaveAs(path.c_str(), 0, 0), FR_SUCCESS) << name;
    Ras back;
    ASSERT_EQ(back.Load(path.c_str()), FR_SUCCESS) << name;
    // Only the bytes behind the 40-byte header are compared, as header fields may differ between
    // file formats while the pixels may not.
    EXPECT_EQ(std::memcmp(back.GetDib().Bits(), original.data() + 40, original.size() - 40), 0) << name;
  }
  EXPECT_EQ(layer.SaveAs((dir.Path() + "out.gif").c_str(), 0, 0), FR_UNSUPPORTED_EXT);
}

TEST(Ras, OnlyToneAndRecolourTouchTheShownPixels) {
  Ras layer;
  RlFill(layer.GetDib(), 10, 10, 24);
  RasterDispSettings s = layer.GetRasterSettings();
  s.tone = 1;
  ASSERT_TRUE(layer.SetDisplaySettings(s));
  // The address is kept besides the bytes, so the cases show that the copy is not even rebuilt,
  // not merely that it comes out equal.
  const std::uint8_t* shownBlock = layer.GetShownDib().Packed();
  const std::vector<std::uint8_t> shown = RlPacked(layer.GetShownDib());
  struct Case {
    const char* name;
    void (*change)(RasterDispSettings&);
    bool applied;
  };
  const Case cases[] = {
      {"identical record", [](RasterDispSettings&) {}, false},
      {"opacity", [](RasterDispSettings& r) { r.alpha = 100; }, true},
      {"multiply", [](RasterDispSettings& r) { r.multiply = 1; }, true},
      {"recolour of a 24-bit image", [](RasterDispSettings& r) { r.recolor = 1; r.recolorColor = RGB(255, 0, 0); }, true},
  };
  for (const Case& c : cases) {
    // Each case starts from the layer's current settings, so changes add up: the multiply case
    // still has the opacity of 100.
    RasterDispSettings next = layer.GetRasterSettings();
    c.change(next);
    EXPECT_EQ(layer.SetDisplaySettings(next), c.applied) << c.name;
    EXPECT_EQ(layer.GetShownDib().Packed(), shownBlock) << c.name;
    EXPECT_EQ(RlPacked(layer.GetShownDib()), shown) << c.name;
  }
}

TEST(Ras, RecolouringOffRestoresTheTableWithTheToneReapplied) {
  Ras layer;
  RlFill(layer.GetDib(), 8, 4, 8);
  // The layer was filled directly and not through Load, so the palette has to be kept by hand
  // before recolouring can be taken back.
  layer.KeepPalette();
  // Entry 255 is the darker end: the ink.
  EXPECT_EQ(layer.GetRasterSettings().recolorColor, layer.GetDib().GetPaletteColor(255));
  const std::vector<std::uint8_t> original = RlPacked(layer.GetDib());
  RasterDispSettings s = layer.GetRasterSettings();
  s.recolor = 1;
  s.recolorColor = RGB(0, 0, 255);
  s.tone = 1;
  ASSERT_TRUE(layer.SetDisplaySettings(s));
  // Recolouring comes first and the tone after it: entry 0 takes RGB(0, 0, 255), then 0 + 255 / 2
  // gives 127 while 255 stays. In the other order the entry would be plain blue.
  EXPECT_EQ(layer.GetShownDib().GetPaletteColor(0), RGB(127, 127, 255));  // blue, one step lighter
  EXPECT_EQ(layer.GetShownDib().GetPaletteColor(255), RGB(255, 255, 255));
  s.recolor = 0;
  ASSERT_TRUE(layer.SetDisplaySettings(s));
  Ras expected;
  RlFill(expected.GetDib(), 8, 4, 8);
  Ras::LightenOneStep(expected.GetDib());
  EXPECT_EQ(RlPacked(layer.GetShownDib()), RlPacked(expected.GetDib()));
  EXPECT_EQ(RlPacked(layer.GetDib()), original);

  // A two-colour image: the entry that is not white takes the colour.
  Ras mono;
  RlFill(mono.GetDib(), 8, 4, 1);
  mono.GetDib().SetPaletteColor(0, RGB(255, 255, 255));
  mono.GetDib().SetPaletteColor(1, RGB(0, 0, 255));
  // Must follow the two palette changes, as the default recolour is read from the table as it
  // stands here.
  mono.KeepPalette();
  EXPECT_EQ(mono.GetRasterSettings().recolorColor, mono.GetDib().GetPaletteColor(1));
  RasterDispSettings m = mono.GetRasterSettings();
  m.recolor = 1;
  m.recolorColor = RGB(0, 128, 0);
  ASSERT_TRUE(mono.SetDisplaySettings(m));
  EXPECT_EQ(mono.GetShownDib().GetPaletteColor(0), RGB(255, 255, 255));
  EXPECT_EQ(mono.GetShownDib().GetPaletteColor(1), RGB(0, 128, 0));
}

TEST(Ras, ApplyColorSettingsBringsTheShownCopyToATone) {
  Ras tile;
  RlFill(tile.GetDib(), 4, 4, 24);
  const std::vector<std::uint8_t> original = RlPacked(tile.GetDib());
  // A layer starts at tone 0, so asking for 0 changes nothing and returns false; the later calls
  // return true because the tone differs.
  EXPECT_FALSE(tile.ApplyColorSettings(0));
  EXPECT_TRUE(tile.ApplyColorSettings(2));
  EXPECT_EQ(tile.GetAppliedTone(), 2);
  EXPECT_NE(RlPacked(tile.GetShownDib()), original);
  EXPECT_TRUE(tile.ApplyColorSettings(0));
  EXPECT_EQ(RlPacked(tile.GetShownDib()), original);
  EXPECT_EQ(tile.GetRasterSettings().tone, 0);
}

TEST(Ras, LoadFromMemory) {
  vntest::TempDir dir;
  const std::string png = RlEncoded(dir, "m.png", 12, 7);
  const std::string jpg = RlEncoded(dir, "m.jpg", 12, 7);
  auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
  struct Case {
    const char* name;
    const std::string& data;
    int type;
    FileResult result;
  };
  const std::string junk = "junk";
  const std::string empty = RlZeroSizePng(png);
  // Type 0 leaves the format to be found from the bytes, while a stated type is binding: JPEG
  // bytes given as PNG are refused, not detected.
  const Case cases[] = {
      {"PNG as PNG", png, IMG_PNG, FR_SUCCESS},
      {"JPEG as JPEG", jpg, IMG_JPEG, FR_SUCCESS},
      {"JPEG of unknown type", jpg, 0, FR_SUCCESS},
      {"PNG of unknown type", png, 0, FR_SUCCESS},
      {"JPEG as PNG", jpg, IMG_PNG, FR_UNSUPPORTED_FORMAT},
      {"junk", junk, 0, FR_UNSUPPORTED_FORMAT},
      // The decoders refuse a picture without pixels before the layer's own check could give 18.
      {"PNG of 0 x 0", empty, IMG_PNG, FR_READ_FAILED},
  };
  for (const Case& c : cases) {
    Ras layer;
    EXPECT_EQ(layer.LoadFromMemory(bytes(c.data), c.data.size(), c.type), c.result) << c.name;
    EXPECT_EQ(layer.GetDib().Width(), c.result == FR_SUCCESS ? 12 : 0) << c.name;
  }
}

// Downloads go to a new file of the private temporary folder named with the URL's (allowed) extension,
// which never outlives the load.
TEST(Ras, LoadFromUrlThroughTheDownloader) {
  vntest::TempDir dir;
  const std::string png = RlEncoded(dir, "u.png", 9, 6);
  struct Case {
    const char* name;
    const char* url;
    bool succeed;
    std::string body;
    FileResult result;
    const char* extension;  // of the temporary file; null: no download
  };
  const Case cases[] = {
      {"png", "https://tiles.example/1/2/3.png", true, png, FR_SUCCESS, ".png"},
      {"capitals, query dropped", "HTTP://example.com/a/b.PNG?x=1.exe#f", true, png, FR_SUCCESS, ".png"},
      {"failed download", "https://example.com/a.jpg", false, "", FR_NONE, ".jpg"},
      {"not a picture", "https://example.com/a.tiff", true, "<html>", FR_UNSUPPORTED_FORMAT, ".tiff"},
      {"extension not allowed", "https://example.com/run.sh", true, png, FR_UNSUPPORTED_EXT, nullptr},
      {"extension only in the query", "https://example.com/get?f=a.png", true, png, FR_UNSUPPORTED_EXT, nullptr},
      {"no path", "https://example.png", true, png, FR_UNSUPPORTED_EXT, nullptr},
      {"other scheme", "file:///etc/a.png", true, png, FR_NONE, nullptr},
  };
  for (const Case& c : cases) {
    std::string seenPath;
    std::string seenUrl;
    RasDownloader previous = Ras::SetDownloader([&](const char* url, FILE* f) {
      seenUrl = url;
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
      char target[4096] = {};
      // readlink adds no terminator; the zeroed buffer and the one byte held back supply it.
      if (readlink(link, target, sizeof target - 1) > 0) seenPath = target;
      if (!c.succeed) return false;
      return std::fwrite(c.body.data(), 1, c.body.size(), f) == c.body.size();
    });
    Ras layer;
    EXPECT_EQ(layer.LoadFromUrl(c.url), c.result) << c.name;
    Ras::SetDownloader(std::move(previous));
    if (!c.extension) {
      // An empty URL shows that the downloader was not called, so the address was refused before
      // any request.
      EXPECT_TRUE(seenUrl.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(seenUrl, c.url) << c.name;
    // The link gives a native path, so the folder is converted before it is compared as a prefix.
    EXPECT_EQ(seenPath.rfind(vn::ToNativePath(vn::PrivateTempFolder()), 0), 0u) << c.name << " " << seenPath;
    // The temporary extension is in small letters even where the URL has capitals: b.PNG?x=1.exe#f
    // ends in .png, taken from the path without query or fragment.
    EXPECT_EQ(seenPath.substr(seenPath.size() - std::strlen(c.extension)), c.extension) << c.name;
    EXPECT_FALSE(vn::PathExists(seenPath.c_str())) << c.name;
    EXPECT_EQ(RlTempFilesLeft(), 0) << c.name;
    if (c.result == FR_SUCCESS) {
      EXPECT_EQ(layer.GetDib().Width(), 9) << c.name;
    }
  }
  // Until an HTTP client is installed every URL is refused.
  Ras layer;
  // This relies on each case having put the previous downloader back; otherwise the last case's
  // lambda would answer here.
  EXPECT_EQ(layer.LoadFromUrl("https://tiles.example/1/2/3.png"), FR_NONE);
  EXPECT_EQ(RlTempFilesLeft(), 0);
}

TEST(Ras, PlacementHelpers) {
  Ras layer;
  int w = 0;
  int h = 0;
  // Without a picture there is no aspect ratio to keep, so the box itself is returned.
  layer.FitToBox(100, 100, w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  RlFill(layer.GetDib(), 400, 200, 8);
  // The tighter side decides: 400 by 200 in 100 by 100 is held by the width and gives 100 by 50,
  // and in 100 by 30 by the height, 30 * 400 / 200 = 60.
  layer.FitToBox(100, 100, w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  layer.FitToBox(100, 30, w, h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 30);

  // Corners go lower-left, upper-left, upper-right, lower-right, with longitude as x.
  const MapPoint square[4] = {{139, 35}, {139, 36}, {140, 36}, {140, 35}};
  layer.SetCorners(square);
  EXPECT_FALSE(layer.IsTilted());
  EXPECT_EQ(layer.GetExtent(), (MapRect{139, 35, 140, 36}));
  layer.UpdatePixelScale();
  // The scale is the picture's size over the extent's: 400 pixels over 1 degree across and 200
  // over 1 degree up.
  EXPECT_DOUBLE_EQ(layer.GetPixelsPerUnitX(), 400.0);
  EXPECT_DOUBLE_EQ(layer.GetPixelsPerUnitY(), 200.0);
  // Only the lower-left corner moves, to 139.1, so the left edge leans. The bounding extent still
  // starts at 139 because of the upper-left corner.
  const MapPoint tilted[4] = {{139.1, 35}, {139, 36}, {140, 36}, {140, 35}};
  layer.SetCorners(tilted);
  EXPECT_TRUE(layer.IsTilted());
  layer.ExtentFromCorners();
  EXPECT_EQ(layer.GetExtent(), (MapRect{139, 35, 140, 36}));
  // UpdateExtent drops the placement and returns to the pixel grid, unlike ExtentFromCorners.
  layer.UpdateExtent();
  EXPECT_EQ(layer.GetExtent(), (MapRect{0, 0, 400, 200}));
}

}  // namespace
