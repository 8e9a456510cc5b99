#pragma once
// Base of every image layer, and the plain picture holder of the photo, callout and print windows. It
// holds the bitmap, the display record and the image's place on the map (extent and four corners).
//
// The bitmap (GetDib) is always the picture as it was loaded. Tone and recolouring never touch it: they
// derive a shown copy (GetShownDib), so any change of tone can be undone exactly and saving writes the
// picture, not its lightened copy.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "layer/PuxData.h"
#include "picture/Dib.h"
#include "raster/ImageProbe.h"
#include "raster/RasterDispSettings.h"

class CDC;

// Writes the body of an http or https URL into the open file; true when the whole body was written.
using RasDownloader = std::function<bool(const char* url, FILE* file)>;

class Ras : public PuxData {
 public:
  Ras();
  ~Ras() override;

  // ---- Display record and colours ------------------------------------------------------------------------
  const RasterDispSettings& GetRasterSettings() const { return m_raster; }
  // Applies a new record: false when it equals the current one; else the shown copy follows the record's
  // tone and recolouring (for 1- and 8-bit images with 2 or 256 colours) and true.
  virtual bool SetDisplaySettings(const RasterDispSettings& settings);
  using PuxData::SetDisplaySettings;
  // Brings the shown copy to a tone level (0-2) without changing the record (tile images take the tone of
  // their tile set); true when the shown picture changed.
  bool ApplyColorSettings(int tone);
  // The tone level the shown copy carries.
  int GetAppliedTone() const { return m_appliedTone; }
  // The loaders call it after loading a 1- or 8-bit image: the record's recolour colour becomes the
  // image's ink colour (tables of exactly 2 or 256 colours only).
  void KeepPalette();
  // One lightening step of a bitmap: on its colour table when it has one (blue, green, red of each entry),
  // else on every byte of its rows: c + (255 - c) / 2.
  static void LightenOneStep(CDib& dib);
  // Recolours a 2- or 256-colour table: the ink entry of a 2-colour table takes the colour; a 256-colour
  // table becomes the ramp from the colour to white. Other bitmaps are left as they are.
  static void RecolorPalette(CDib& dib, COLORREF color);

  // The shown bit of the display record.
  bool IsVisible() const override;

  // ---- The picture ---------------------------------------------------------------------------------------
  // The picture as loaded.
  CDib& GetDib() { return m_dib; }
  const CDib& GetDib() const { return m_dib; }
  // What drawing shows: the picture with the tone and recolouring applied (the picture itself when
  // neither is). The readers keep it in step; call RefreshShown after changing pixels through GetDib.
  const CDib& GetShownDib() const { return m_shown.IsEmpty() ? m_dib : m_shown; }
  // The stretch mode the shown picture is drawn with (COLORONCOLOR or HALFTONE).
  void SetShownStretchMode(int mode) {
    m_dib.SetStretchMode(mode);
    m_shown.SetStretchMode(mode);
  }
  void RefreshShown();
  // Frees the picture (and the shown copy).
  void FreeImage();
  // 1 BMP, 2 JPEG, 3 PNG, 4 TIFF (a ".vnr" file: its payload's type); 0 before loading.
  int GetImageType() const { return m_imageType; }
  // The value a ".vnr" header keeps at offset 28; 0 for other files.
  int GetVnrValue() const { return m_vnrValue; }
  // "350dpi", "118dots/cm" or empty, from the last probe.
  const std::string& GetResolution() const { return m_resolution; }

  // ---- Loading (FileResult codes) ------------------------------------------------------------------------
  // Kind and size of a picture file from its header alone, chosen by extension: 1; 10 when the file
  // cannot be opened; 15 for an extension other than ".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff" and
  // ".vnr"; otherwise the header's refusal (ProbeImageHeader).
  static FileResult ProbeImageFile(const char* path, ImageHeaderInfo& info);
  // The same through each format's own probe, filling the resolution text; on 1 the image type is set.
  // Any output may be null.
  FileResult ProbeImageFile(const char* path, int* width, int* height, int* bits, std::string* resolution);
  // What a loader reports for a probe that failed: a file that cannot be opened says so, as the other
  // kinds do; any other refusal is 0 (no data or not the format).
  static FileResult ProbeFailure(FileResult probe) { return probe == FR_CANNOT_OPEN ? FR_CANNOT_OPEN : FR_NONE; }
  // The whole picture by extension (without regard to case): 1, the probe's or reader's code, or 0 when a
  // reader reports success without a bitmap. Then the layer takes the path, its name and the pixel grid
  // (0, 0, width, height) as extent.
  FileResult Load(const char* path);
  FileResult Read(const char* path) override { return Load(path); }
  // Decodes bytes: type 3 PNG, 2 JPEG, anything else PNG and then JPEG. The decoder's code; 18 for a
  // picture without width or height.
  FileResult LoadFromMemory(const std::uint8_t* data, std::size_t size, int type);
  // Downloads an http or https URL whose path ends in ".png", ".jpg", ".jpeg", ".bmp", ".tif" or ".tiff"
  // into a new file of the private temporary folder, then loads it (Read); the file is deleted afterwards
  // in every case. 0 for any other URL or a failed download, 15 for another extension, 11 when no
  // temporary file can be made, 10 when it cannot be opened, 14 when the download is no picture.
  FileResult LoadFromUrl(const char* url);
  // Replaces the downloader every LoadFromUrl uses; returns the previous one. The default is the HTTP
  // client's single GET, capped at 512 MiB.
  static RasDownloader SetDownloader(RasDownloader downloader);

  // Format readers into the picture (the picture is replaced only on success).
  FileResult ReadJpegFile(const char* path);
  FileResult ReadPngFile(const char* path);
  FileResult ReadJpegMemory(const std::uint8_t* data, std::size_t size);
  FileResult ReadPngMemory(const std::uint8_t* data, std::size_t size);
  // The first image of a TIFF into the bitmap (ReadTiffImage's results).
  FileResult ReadTiff(const char* path);
  // A ".vnr" file: its header's extent becomes the layer's extent, its payload the picture. 1; the
  // header's refusal (ReadVnrHeader); 14 for a payload type other than PNG (3) or JPEG (2); 17, 10 or 11
  // when the file cannot be read into memory; else the payload decoder's result.
  FileResult ReadVnr(const char* path);

  // ---- Writing -------------------------------------------------------------------------------------------
  // The picture by extension, without regard to case: ".bmp", ".jpg"/".jpeg" (quality 80), ".png" (level
  // 6), ".tif"/".tiff" (WriteTiff with the compression and dpi); 15 for any other extension.
  FileResult SaveAs(const char* path, int tiffCompression, int dpi) const;
  // The bitmap as an RGB TIFF (compression TIFF_WRITE_*; dpi 0 or less: none). Georeferenced only when the
  // layer is placed in degrees or Web Mercator (converted back to degrees); an unplaced image's pixel-grid
  // extent and plane or UTM metres get none. 1, 12 or 19 (WriteTiffImage's results).
  FileResult WriteTiff(const char* path, int compression, int dpi) const;

  // ---- Place on the map ----------------------------------------------------------------------------------
  // The image's four corners in the layer's coordinates: 0 lower-left, 1 upper-left, 2 upper-right,
  // 3 lower-right.
  const MapPoint& GetCorner(int i) const { return m_corners[i & 3]; }
  // One corner (0-3); the extent becomes the corners' bounding box and one change is counted. False, with
  // nothing changed, for another number.
  virtual bool SetCorner(int i, const MapPoint& p);
  // All four corners; the extent becomes their bounding box. The caller counts the change.
  void SetCorners(const MapPoint (&corners)[4]);
  // Extent = (upper-left x, lower-left y, upper-right x, upper-left y), for untilted corners.
  void ExtentFromCorners();
  // Whether the corners do not form an axis-parallel rectangle.
  bool IsTilted() const;
  // Whether the corners can be longitude and latitude: lower-left x within -720..720 and upper-left y
  // within -91..91.
  bool HasGeographicCorners() const;
  // HasGeographicCorners, else shows "経緯度座標系以外のワールドファイルを利用できません。" and answers false.
  bool CheckGeographicCorners() const;
  // Tells that the GeoTIFF at `path` is not in longitude and latitude, so its georeference cannot place it;
  // with `placedInView` also that it is put in the middle of the view for the user to place.
  static void ShowProjectedGeoTiff(const char* path, bool placedInView);
  // The extent becomes the pixel grid (0, 0, width, height).
  void UpdateExtent() override;
  // Pixels per map unit from the extent and the bitmap.
  virtual void UpdatePixelScale();
  double GetPixelsPerUnitX() const { return m_pixelsPerUnitX; }
  double GetPixelsPerUnitY() const { return m_pixelsPerUnitY; }
  // The largest size of the image's shape inside the box (integer arithmetic); the box without a bitmap.
  void FitToBox(int boxWidth, int boxHeight, int& width, int& height) const;

  // ---- Position files ------------------------------------------------------------------------------------
  // The image's folder and name with ".imw"; set by Load.
  const std::string& GetCornerFilePath() const { return m_cornerFilePath; }
  void SetCornerFilePath(const char* path) { m_cornerFilePath = path ? path : ""; }
  // The KML file a ground-overlay image came from.
  const std::string& GetSourcePath() const { return m_sourcePath; }
  void SetSourcePath(const char* path) { m_sourcePath = path ? path : ""; }
  // The corners from the image's world file (width and height in pixels, 0: the bitmap's), in the world
  // file's own units. 1; 10 without a world file; the open's code; 0 with fewer than six numbers.
  FileResult ReadWorldFile(const char* imagePath, int width = 0, int height = 0);
  // The corners from a corner file (null: the layer's own), in degrees. 1; 14 without a data line; the
  // open's code.
  FileResult ReadCornerFile(const char* path = nullptr);
  // The corners of a GeoTIFF's georeference, in the file's own units: 1, or ReadGeoTiffInfo's refusal.
  FileResult ReadGeoTiffCorners(const char* path);
  // Writes the corners (in degrees; a Web-Mercator layer's converted back) as a corner file, replacing the
  // file only once it is written whole: 1; 10 when it cannot be created; 12 when a write fails.
  FileResult WriteCornerFile(const char* path) const;
  // Writes the position file of a moved image (clearing its edit count); the file result. The base has no
  // position file to write: 14.
  virtual FileResult SaveCornerFile();

  // ---- Drawing -------------------------------------------------------------------------------------------
  // Draws the image into the drawing rectangle (device coordinates of the view; the view rectangle is the
  // whole view). The base draws nothing: false.
  virtual bool DrawImage(CDC* dc, const VcTransform& transform, const RECT& drawRect, const RECT& viewRect);
  void PaintRaster(const LayerPaint& p, bool& opaque) override;

 protected:
  // The registered image's save of its corner file: asks before replacing an existing file (No: 19), then
  // writes it; only a written file marks the layer unmodified and clears its undo and redo logs. 1, 19,
  // or WriteCornerFile's failure (after the message).
  FileResult SaveCornerFileAsking();

  RasterDispSettings m_raster;
  CDib m_dib;
  MapPoint m_corners[4] = {};

 private:
  bool RecolorActive() const;
  // Derives the shown copy from the picture, the recolouring and the applied tone.
  void DeriveShown();
  // A reader's result; a new picture gets its shown copy.
  FileResult Decoded(FileResult result);

  CDib m_shown;  // empty when the picture is shown as it is
  int m_appliedTone = 0;
  int m_imageType = 0;
  int m_vnrValue = 0;
  std::string m_resolution;
  std::string m_cornerFilePath;
  std::string m_sourcePath;
  double m_pixelsPerUnitX = 0.0;
  double m_pixelsPerUnitY = 0.0;
};
