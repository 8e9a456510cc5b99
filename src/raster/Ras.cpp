/*
 * Loads a picture into one bitmap, keeps a separate tinted or lightened copy for display, and
 * places the image on the map by four corners and an extent. A load first probes the header, then
 * decodes into m_dib; a successful decode passes through Decoded, which rebuilds m_shown from
 * m_dib, the display record and the applied tone. Code that changes one of those inputs has to run
 * DeriveShown afterwards, or drawing shows a stale copy. URL loads go through a temporary file and
 * then follow the same route as local files.
 */
#include "raster/Ras.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "picture/TiffHeader.h"
#include "layer/LayerPaint.h"
#include "picture/TiffImage.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "raster/RasVnr.h"
#include "util/ColorSpace.h"
#include "util/PathUtil.h"
#include "util/net/HttpClient.h"

namespace {

// Borrows the open file and does not close it, so the FILE must outlive this object.
class FileImageSource : public ImageByteSource {
 public:
  FileImageSource(FILE* f, std::uint64_t size) : m_file(f), m_size(size) {}
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    // Testing the offset first keeps the unsigned subtraction from wrapping, and comparing n with
    // the remainder avoids an overflowing offset + n. With size 100 and offset 90, a request for
    // 20 bytes fails because only 10 remain; nothing is read partially on purpose.
    if (offset > m_size || n > m_size - offset) return false;
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, n, m_file) == n;
  }
  std::uint64_t Size() const override { return m_size; }

 private:
  FILE* m_file;
  std::uint64_t m_size;
};

// A picture by URL is an overlay's image, never a whole tile set: a cap keeps a runaway server from filling the disk.
constexpr std::uint64_t kMaxDownloadBytes = 512ull << 20;

// The function-local static is built on first use, and callers get a reference, so SetDownloader
// can replace it in place.
RasDownloader& Downloader() {
  static RasDownloader downloader = [](const char* url, FILE* file) {
    return HttpGetToFile(url, file, kMaxDownloadBytes);
  };
  return downloader;
}

// The mask drops the top byte of the COLORREF, which is not part of the RGB colour.
bool IsWhite(COLORREF c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// A plain brightness measure from 0 (black) to 765 (white), used only to tell which end of a
// palette is darker.
int ChannelSum(COLORREF c) {
  return static_cast<int>(GetRValue(c)) + static_cast<int>(GetGValue(c)) + static_cast<int>(GetBValue(c));
}

// Both the bit depth and the table size must match: an 8-bit image with 16 colours is refused,
// because the recolouring writes either one entry or all 256.
bool HasRecolorableTable(const CDib& dib) {
  const int bits = dib.BitCount();
  const std::uint32_t colors = dib.ColorCount();
  return (bits == 1 || bits == 8) && (colors == 2 || colors == 256);
}

// Lower-case ASCII, for extension comparisons.
std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return s.size() >= n && LowerAscii(s.substr(0, n)) == prefix;
}

// The extension of an http or https URL's path (query and fragment dropped), lower-case; empty for any
// other URL or a path without one.
std::string UrlExtension(const char* url) {
  const std::string text = url ? url : "";
  std::size_t start;
  if (StartsWithNoCase(text, "http://")) {
    start = 7;
  } else if (StartsWithNoCase(text, "https://")) {
    start = 8;
  } else {
    return std::string();
  }
  // The query and fragment are cut off before looking for slashes and dots, since they may contain
  // both. A path ending in "/maps/Area.PNG?v=1.2" therefore gives ".png", not ".2".
  const std::size_t end = text.find_first_of("?#", start);
  const std::string rest = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::size_t slash = rest.find('/');
  // Without a slash there is only a host name, whose last label would otherwise be taken for an
  // extension.
  if (slash == std::string::npos) return std::string();
  const std::string name = rest.substr(rest.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  return LowerAscii(name.substr(dot));
}

// Expects the lower-case form with its dot, as UrlExtension returns it.
bool IsDownloadExtension(const std::string& ext) {
  static const char* const kAllowed[] = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff"};
  return std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const char* a) { return ext == a; });
}

// Owns a file on disk by its path and deletes it at the end of the scope; copying is disabled so
// that two objects cannot delete the same path.
class DeleteOnExit {
 public:
  explicit DeleteOnExit(std::string path) : m_path(std::move(path)) {}
  ~DeleteOnExit() { vn::DeleteFile(m_path.c_str()); }
  DeleteOnExit(const DeleteOnExit&) = delete;
  DeleteOnExit& operator=(const DeleteOnExit&) = delete;

 private:
  std::string m_path;
};

}  // namespace

Ras::Ras() = default;

Ras::~Ras() = default;

// ---- Display record and colours ------------------------------------------------------------------------

bool Ras::RecolorActive() const { return m_raster.recolor != 0 && HasRecolorableTable(m_dib); }

// Starts from the untouched m_dib each time, so lightening steps do not add up over repeated
// calls. With no tone and no active recolouring the copy is dropped, and GetShownDib falls back to
// the picture itself.
void Ras::DeriveShown() {
  if (m_dib.IsEmpty() || (m_appliedTone == 0 && !RecolorActive())) {
    m_shown.Free();
    return;
  }
  const std::int64_t bytes = CDib::CalcPackedSize(*m_dib.Header());
  void* block = bytes > 0 ? CDib::AllocateBlock(static_cast<std::size_t>(bytes)) : nullptr;
  if (!block) {
    // Without memory for the copy the picture is shown as it is.
    m_shown.Free();
    return;
  }
  std::memcpy(block, m_dib.Packed(), static_cast<std::size_t>(bytes));
  // AttachPacked takes over the new block and hands back the previous one, which has to be freed
  // here.
  std::free(m_shown.AttachPacked(block));
  // Recolouring comes before the tone because it overwrites table entries; in the other order it
  // would wipe out their lightening.
  if (RecolorActive()) RecolorPalette(m_shown, m_raster.recolorColor);
  for (int i = 0; i < m_appliedTone; ++i) LightenOneStep(m_shown);
}

void Ras::RefreshShown() { DeriveShown(); }

// The record keeps the tone as given while the applied tone is limited to 0-2, so a tone of 5 is
// stored as 5 and shown as 2. True means that the record changed, even if the shown picture did
// not.
bool Ras::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_raster) return false;
  const bool recolorChanged = settings.recolor != m_raster.recolor || settings.recolorColor != m_raster.recolorColor;
  const bool affectsTable = recolorChanged && (m_dib.BitCount() == 1 || m_dib.BitCount() == 8);
  const int tone = std::clamp(settings.tone, 0, 2);
  const bool derive = affectsTable || tone != m_appliedTone;
  // Both members are set before DeriveShown, which reads them.
  m_raster = settings;
  m_appliedTone = tone;
  if (derive) DeriveShown();
  return true;
}

// Leaves the tone in m_raster alone, so the record and the applied tone may differ until
// SetDisplaySettings receives a different record.
bool Ras::ApplyColorSettings(int tone) {
  tone = std::clamp(tone, 0, 2);
  if (tone == m_appliedTone) return false;
  m_appliedTone = tone;
  DeriveShown();
  return !m_dib.IsEmpty();
}

void Ras::KeepPalette() {
  if (!HasRecolorableTable(m_dib)) return;
  COLORREF ink;
  if (m_dib.ColorCount() == 2) {
    // In a 2-colour table the ink is the entry that is not white; if neither is white, entry 0 is
    // taken.
    ink = IsWhite(m_dib.GetPaletteColor(0)) ? m_dib.GetPaletteColor(1) : m_dib.GetPaletteColor(0);
  } else {
    const COLORREF first = m_dib.GetPaletteColor(0);
    const COLORREF last = m_dib.GetPaletteColor(255);
    // Only the two ends of a 256-colour table are compared, and the darker one is the ink. Equal
    // sums choose entry 0.
    ink = ChannelSum(last) < ChannelSum(first) ? last : first;
  }
  m_raster.recolorColor = ink;
  // The colour matters to the shown copy only while recolouring is on, so otherwise the copy is
  // left as it is.
  if (RecolorActive()) DeriveShown();
}

void Ras::LightenOneStep(CDib& dib) {
  if (dib.IsEmpty()) return;
  // Each step halves the distance to white, rounding down: 0 becomes 127, then 191, while 255
  // stays 255. The result cannot exceed a byte.
  auto lighten = [](std::uint8_t& c) { c = static_cast<std::uint8_t>(c + (255 - c) / 2); };
  const std::uint32_t colors = dib.ColorCount();
  if (colors > 0) {
    std::uint8_t* table = dib.ColorTable();
    for (std::uint32_t i = 0; i < colors; ++i) {
      // Table entries are four bytes wide; the fourth is not a colour channel and keeps its value.
      for (int k = 0; k < 3; ++k) lighten(table[i * 4 + k]);
    }
    return;
  }
  std::uint8_t* bits = dib.Bits();
  // The count covers whole rows including their padding, whose bytes are changed too without
  // showing.
  const std::size_t n = static_cast<std::size_t>(dib.Stride()) * static_cast<std::size_t>(dib.Height());
  for (std::size_t i = 0; i < n; ++i) lighten(bits[i]);
}

void Ras::RecolorPalette(CDib& dib, COLORREF color) {
  if (!HasRecolorableTable(dib)) return;
  if (dib.ColorCount() == 2) {
    dib.SetPaletteColor(IsWhite(dib.GetPaletteColor(0)) ? 1 : 0, color);
    return;
  }
  COLORREF ramp[256];
  MakeColorRamp(color, RGB(255, 255, 255), 256, ramp);
  for (std::uint32_t i = 0; i < 256; ++i) dib.SetPaletteColor(i, ramp[i]);
}

bool Ras::IsVisible() const { return (m_raster.flags & RDS_SHOWN) != 0; }

// ---- The picture ---------------------------------------------------------------------------------------

void Ras::FreeImage() {
  m_dib.Free();
  m_shown.Free();
}

// ---- Loading -------------------------------------------------------------------------------------------

FileResult Ras::ProbeImageFile(const char* path, ImageHeaderInfo& info) {
  info = ImageHeaderInfo();
  const int kind = ImageKindOfPath(path);
  if (kind == IMG_NONE) return FR_UNSUPPORTED_EXT;
  std::unique_ptr<FILE, int (*)(FILE*)> f(vn::OpenFile(path, "rb"), &std::fclose);
  if (!f) return FR_CANNOT_OPEN;
  const std::int64_t size = vn::FileSize(path);
  if (size < 0) return FR_CANNOT_OPEN;
  FileImageSource source(f.get(), static_cast<std::uint64_t>(size));
  return ProbeImageHeader(kind, source, info);
}

// Results are gathered in locals, so a refusal leaves the outputs and the image type as they were.
// BMP and VNR supply no resolution text, so a successful probe of one clears the caller's string.
FileResult Ras::ProbeImageFile(const char* path, int* width, int* height, int* bits, std::string* resolution) {
  int w = 0;
  int h = 0;
  int b = 0;
  int type = IMG_NONE;
  std::string res;
  FileResult r;
  switch (ImageKindOfPath(path)) {
    case IMG_BMP:
      r = CDib::ProbeBmpFile(path, &w, &h, &b);
      type = IMG_BMP;
      break;
    case IMG_JPEG:
      r = GetJpegInfo(path, &w, &h, &b, &res);
      type = IMG_JPEG;
      break;
    case IMG_PNG:
      r = GetPngInfo(path, &w, &h, &b, &res);
      type = IMG_PNG;
      break;
    case IMG_TIFF: {
      TiffProbeInfo info;
      r = ProbeTiff(path, info);
      w = info.width;
      h = info.height;
      b = info.bits;
      res = info.resolution;
      type = IMG_TIFF;
      break;
    }
    case IMG_VNR: {
      VnrHeader header;
      r = ReadVnrHeader(path, header);
      w = header.width;
      h = header.height;
      b = header.bits;
      // The container reports the type of the picture inside it, not a type of its own.
      type = header.payloadType;
      break;
    }
    default: return FR_UNSUPPORTED_EXT;
  }
  if (r != FR_SUCCESS) return r;
  m_imageType = type;
  if (width) *width = w;
  if (height) *height = h;
  if (bits) *bits = b;
  if (resolution) *resolution = res;
  return FR_SUCCESS;
}

// A failed read leaves the shown copy alone, so it still matches the picture that the readers keep
// on failure.
FileResult Ras::Decoded(FileResult result) {
  if (result == FR_SUCCESS) DeriveShown();
  return result;
}

FileResult Ras::ReadJpegFile(const char* path) { return Decoded(::ReadJpegFile(m_dib, path)); }

FileResult Ras::ReadPngFile(const char* path) { return Decoded(::ReadPngFile(m_dib, path)); }

FileResult Ras::ReadJpegMemory(const std::uint8_t* data, std::size_t size) {
  return Decoded(::ReadJpegMemory(m_dib, data, size));
}

FileResult Ras::ReadPngMemory(const std::uint8_t* data, std::size_t size) {
  return Decoded(::ReadPngMemory(m_dib, data, size));
}

FileResult Ras::Load(const char* path) {
  const int kind = ImageKindOfPath(path);
  FileResult r = ProbeImageFile(path, nullptr, nullptr, nullptr, &m_resolution);
  if (r != FR_SUCCESS) return r;
  // Kept aside and stored again after the read, so that the reported type is the probe's whatever
  // the reader does.
  const int type = m_imageType;
  switch (kind) {
    case IMG_BMP: r = Decoded(m_dib.ReadBmp(path)); break;
    case IMG_JPEG: r = ReadJpegFile(path); break;
    case IMG_PNG: r = ReadPngFile(path); break;
    case IMG_TIFF: r = ReadTiff(path); break;
    // The probe has already refused unknown extensions, so what remains here is the VNR kind.
    default: r = ReadVnr(path); break;
  }
  if (r != FR_SUCCESS) return r;
  if (m_dib.IsEmpty()) return FR_NONE;
  SetPathName(path);
  m_imageType = type;
  m_cornerFilePath = ChangeFileExt(path, ".imw");
  UpdateExtent();
  return FR_SUCCESS;
}

// Sets only the picture and its shown copy; unlike Load it records no path, image type or extent.
FileResult Ras::LoadFromMemory(const std::uint8_t* data, std::size_t size, int type) {
  FileResult r;
  if (type == IMG_PNG) {
    r = ReadPngMemory(data, size);
  } else if (type == IMG_JPEG) {
    r = ReadJpegMemory(data, size);
  } else {
    r = ReadPngMemory(data, size);
    // For an unspecified type the JPEG attempt decides the code, so the PNG decoder's error is
    // lost when both fail.
    if (r != FR_SUCCESS) r = ReadJpegMemory(data, size);
  }
  if (r != FR_SUCCESS) return r;
  if (m_dib.Width() == 0 || m_dib.Height() == 0) return FR_NO_DATA;
  return FR_SUCCESS;
}

RasDownloader Ras::SetDownloader(RasDownloader downloader) {
  RasDownloader previous = std::move(Downloader());
  Downloader() = std::move(downloader);
  return previous;
}

FileResult Ras::LoadFromUrl(const char* url) {
  const std::string text = url ? url : "";
  if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://")) return FR_NONE;
  const std::string ext = UrlExtension(url);
  if (!IsDownloadExtension(ext)) return FR_UNSUPPORTED_EXT;
  const std::string temp = vn::MakeTempFile("download", ext.c_str());
  if (temp.empty()) return FR_READ_FAILED;
  // Created before the file is opened, so every return below removes the temporary file, including
  // a failure to open it.
  const DeleteOnExit remove(temp);
  FILE* file = vn::OpenFile(temp.c_str(), "wb");
  if (!file) return FR_CANNOT_OPEN;
  // Calling an empty std::function throws, so an unset downloader counts as a failed download.
  const bool downloaded = Downloader() && Downloader()(url, file);
  // The file is closed whether or not the download worked, and before it is read again, so
  // buffered bytes reach the disk. A failing close means data may be lost and also fails the
  // download.
  const bool closed = std::fclose(file) == 0;
  if (!downloaded || !closed) return FR_NONE;
  // Probing here turns any header refusal into one code; Read would pass on the probe's own.
  if (ProbeImageFile(temp.c_str(), nullptr, nullptr, nullptr, nullptr) != FR_SUCCESS) return FR_UNSUPPORTED_FORMAT;
  // Read is virtual, so a derived layer's own loading applies. It finishes before the guard
  // deletes the file.
  return Read(temp.c_str());
}

// ---- Writing -------------------------------------------------------------------------------------------

FileResult Ras::SaveAs(const char* path, int tiffCompression, int dpi) const {
  switch (ImageKindOfPath(path)) {
    case IMG_BMP: return m_dib.WriteBmp(path);
    case IMG_JPEG: return WriteJpegFile(m_dib, path, 80);
    case IMG_PNG: return WritePngFile(m_dib, path, 6);
    case IMG_TIFF: {
      const int compression =
          tiffCompression == TIFF_WRITE_LZW || tiffCompression == TIFF_WRITE_DEFLATE ? tiffCompression : TIFF_WRITE_NONE;
      return WriteTiff(path, compression, dpi);
    }
    default: return FR_UNSUPPORTED_EXT;
  }
}

// ---- Place on the map ----------------------------------------------------------------------------------

bool Ras::SetCorner(int i, const MapPoint& p) {
  if (i < 0 || i > 3) return false;
  m_corners[i] = p;
  MapRect r{p.x, p.y, p.x, p.y};
  for (const MapPoint& c : m_corners) {
    r.xmin = std::min(r.xmin, c.x);
    r.ymin = std::min(r.ymin, c.y);
    r.xmax = std::max(r.xmax, c.x);
    r.ymax = std::max(r.ymax, c.y);
  }
  SetExtent(r);
  SetModifiedCount(GetModifiedCount() + 1);
  return true;
}

void Ras::SetCorners(const MapPoint (&corners)[4]) {
  MapRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 0; i < 4; ++i) {
    m_corners[i] = corners[i];
    r.xmin = std::min(r.xmin, corners[i].x);
    r.ymin = std::min(r.ymin, corners[i].y);
    r.xmax = std::max(r.xmax, corners[i].x);
    r.ymax = std::max(r.ymax, corners[i].y);
  }
  SetExtent(r);
}

// Takes the coordinates as they stand without sorting them, so corners in mirrored order would
// give an extent whose minimum exceeds its maximum.
void Ras::ExtentFromCorners() {
  SetExtent(MapRect{m_corners[1].x, m_corners[0].y, m_corners[2].x, m_corners[1].y});
}

// Checks that the left and right edges are vertical and the top and bottom horizontal. The
// comparison is exact, so even a rounding difference counts as tilt.
bool Ras::IsTilted() const {
  return m_corners[0].x != m_corners[1].x || m_corners[2].x != m_corners[3].x || m_corners[1].y != m_corners[2].y ||
         m_corners[0].y != m_corners[3].y;
}

// A plausibility test on two corners only: typical metre coordinates such as 500000 fail it, but
// corners still at zero pass.
bool Ras::HasGeographicCorners() const {
  return m_corners[0].x >= -720.0 && m_corners[0].x <= 720.0 && m_corners[1].y >= -91.0 && m_corners[1].y <= 91.0;
}

bool Ras::CheckGeographicCorners() const {
  if (HasGeographicCorners()) return true;
  ShowWarning("%s", "経緯度座標系以外のワールドファイルを利用できません。"_sj);
  return false;
}

void Ras::ShowProjectedGeoTiff(const char* path, bool placedInView) {
  const char* file = path ? path : "";
  if (placedInView) {
    ShowWarning("%s\nこのGeoTIFFの座標系は経緯度座標系ではないため、位置情報を利用できません。\n"
                "画面の中央に配置しますので、画像の位置を設定して下さい。"_sj,
                file);
  } else {
    ShowWarning("%s\nこのGeoTIFFの座標系は経緯度座標系ではないため、位置情報を利用できません。"_sj, file);
  }
}

void Ras::UpdateExtent() {
  SetExtent(MapRect{0.0, 0.0, static_cast<double>(m_dib.Width()), static_cast<double>(m_dib.Height())});
}

// An image 1000 pixels wide over 2 map units gives 500 pixels per unit. An extent without width or
// height gives 0 instead of a division by zero, so callers must not divide by the result
// unchecked.
void Ras::UpdatePixelScale() {
  const MapRect& e = GetExtent();
  const double w = e.xmax - e.xmin;
  const double h = e.ymax - e.ymin;
  m_pixelsPerUnitX = w != 0.0 ? m_dib.Width() / w : 0.0;
  m_pixelsPerUnitY = h != 0.0 ? m_dib.Height() / h : 0.0;
}

void Ras::FitToBox(int boxWidth, int boxHeight, int& width, int& height) const {
  const std::int64_t iw = m_dib.Width();
  const std::int64_t ih = m_dib.Height();
  if (iw <= 0 || ih <= 0) {
    width = boxWidth;
    height = boxHeight;
    return;
  }
  // Tries the full box width first and falls back to the full height if that is too tall. A 4000 x
  // 3000 image in an 800 x 500 box would need height 600, so it becomes 666 x 500. The 64-bit
  // products avoid overflow; division rounds down, so a very thin image can get a side of 0.
  const std::int64_t h = static_cast<std::int64_t>(boxWidth) * ih / iw;
  if (boxHeight < h) {
    width = static_cast<int>(static_cast<std::int64_t>(boxHeight) * iw / ih);
    height = boxHeight;
  } else {
    width = boxWidth;
    height = static_cast<int>(h);
  }
}

// ---- Position files and drawing ------------------------------------------------------------------------

FileResult Ras::SaveCornerFile() { return FR_UNSUPPORTED_FORMAT; }

bool Ras::DrawImage(CDC*, const VcTransform&, const RECT&, const RECT&) { return false; }

void Ras::PaintRaster(const LayerPaint& p, bool& opaque) {
  // The flag is only ever cleared here, when an image was drawn without a device context;
  // otherwise the caller's value stands.
  if (DrawImage(p.dc, p.t, p.paint, p.client) && !p.dc) opaque = false;
}
