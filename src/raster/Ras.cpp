#include "raster/Ras.h"

Ras::Ras() = default;

Ras::~Ras() = default;

bool Ras::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_raster) return false;
  m_raster = settings;
  return true;
}

bool Ras::IsVisible() const { return (m_raster.flags & RDS_SHOWN) != 0; }

FileResult Ras::SaveCornerFile() { return FR_UNSUPPORTED_FORMAT; }
