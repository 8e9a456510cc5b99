#include "raster/Ras.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/files/FileSys.h"

namespace {

class FileImageSource : public ImageByteSource {
 public:
  FileImageSource(FILE* f, std::uint64_t size) : m_file(f), m_size(size) {}
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    if (offset > m_size || n > m_size - offset) return false;
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, n, m_file) == n;
  }
  std::uint64_t Size() const override { return m_size; }

 private:
  FILE* m_file;
  std::uint64_t m_size;
};

}  // namespace

Ras::Ras() = default;

Ras::~Ras() = default;

void Ras::ExtentFromCorners() {
  MapRect r{m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y};
  for (const MapPoint& p : m_corners) {
    r.xmin = std::min(r.xmin, p.x);
    r.ymin = std::min(r.ymin, p.y);
    r.xmax = std::max(r.xmax, p.x);
    r.ymax = std::max(r.ymax, p.y);
  }
  SetExtent(r);
}

bool Ras::SetCorner(int i, const MapPoint& p) {
  if (i < 0 || i > 3) return false;
  m_corners[i] = p;
  ExtentFromCorners();
  SetModifiedCount(GetModifiedCount() + 1);
  return true;
}

void Ras::SetCorners(const MapPoint (&corners)[4]) {
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
  ExtentFromCorners();
}

bool Ras::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_raster) return false;
  m_raster = settings;
  return true;
}

bool Ras::IsVisible() const { return (m_raster.flags & RDS_SHOWN) != 0; }

FileResult Ras::SaveCornerFile() { return FR_UNSUPPORTED_FORMAT; }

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
