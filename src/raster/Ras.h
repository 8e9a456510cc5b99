#pragma once
// Base of every image layer, and the plain layer object of a raster group. Only the display record and
// the visibility it gives are here so far; the bitmap, loading and drawing come with the image readers.
#include "layer/PuxData.h"
#include "picture/Dib.h"
#include "raster/ImageProbe.h"
#include "raster/RasterDispSettings.h"

class Ras : public PuxData {
 public:
  Ras();
  ~Ras() override;

  const RasterDispSettings& GetRasterSettings() const { return m_raster; }
  // Keeps the record when it differs from the current one; true when it did.
  virtual bool SetDisplaySettings(const RasterDispSettings& settings);
  using PuxData::SetDisplaySettings;

  // The shown bit of the display record.
  bool IsVisible() const override;
  // Writes the position file of a moved image (clearing its edit count); the file result. The base has no
  // position file to write: 14.
  virtual FileResult SaveCornerFile();

  // Kind and size of a picture file from its header alone, chosen by extension: 1; 10 when the file
  // cannot be opened; 15 for an extension other than ".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff" and
  // ".vnr"; otherwise the header's refusal (ProbeImageHeader).
  static FileResult ProbeImageFile(const char* path, ImageHeaderInfo& info);

  // The image's four corners in the layer's coordinates: 0 lower-left, 1 upper-left, 2 upper-right,
  // 3 lower-right.
  const MapPoint& GetCorner(int i) const { return m_corners[i & 3]; }
  // One corner (0-3); the extent becomes the corners' bounding box and one change is counted. False, with
  // nothing changed, for another number.
  virtual bool SetCorner(int i, const MapPoint& p);
  // All four corners; the extent becomes their bounding box. The caller counts the change.
  void SetCorners(const MapPoint (&corners)[4]);
  // Pixel size from the extent and the bitmap, for the image kinds that keep one.
  virtual void UpdatePixelScale() {}

  CDib& GetDib() { return m_dib; }
  const CDib& GetDib() const { return m_dib; }
  // The first image of a TIFF into the bitmap (ReadTiffImage's results).
  FileResult ReadTiff(const char* path);
  // The bitmap as an RGB TIFF (compression TIFF_WRITE_*; dpi 0 or less: none). Georeferenced only when the
  // layer is placed in degrees or Web Mercator (converted back to degrees); an unplaced image's pixel-grid
  // extent and plane or UTM metres get none. 1, 12 or 19 (WriteTiffImage's results).
  FileResult WriteTiff(const char* path, int compression, int dpi) const;

 protected:
  RasterDispSettings m_raster;
  CDib m_dib;
  MapPoint m_corners[4] = {};

 private:
  void ExtentFromCorners();
};
