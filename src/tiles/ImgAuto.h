#pragma once
// One map tile: its picture, where it lies and whether it is in the current view. Made and owned by a
// tile manager; a tile without data carries the small ivory placeholder picture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "geodesy/GeoTypes.h"
#include "raster/ImgNrm.h"

class CDC;
class RasManager;
class Shader;

// "No Data" centred in the device rectangle `d` of a tile when that meets the drawing rectangle `draw` (whose
// top-left corner is the DC's origin unless printing).
void DrawNoDataText(CDC* dc, RECT d, const RECT& draw, bool printing);

class ImgAuto : public ImgNrm {
 public:
  // A tile of a layer at a zoom; Web-Mercator tiles are placed in metres.
  ImgAuto(int layerIndex, int zoom, bool mercator, int imageType);
  ~ImgAuto() override;

  bool inView = false;
  bool noData = false;
  int GetZoom() const { return m_nZoom; }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }
  int GetImageType() const { return m_nImageType; }
  int GetLayerIndex() const { return m_nLayerIndex; }

  // The picture from downloaded bytes, decoded by the image type (unknown: PNG, then JPEG): 1, or 18 for
  // no bytes or an empty picture, 17 without memory, 14 for a header claiming more than kMaxTileSide
  // pixels a side (or a damaged header), the decoder's failure otherwise. The picture is unchanged on
  // failure.
  FileResult LoadTileBytes(const std::uint8_t* bytes, std::size_t length);
  // The picture from a cache file, decoded the same way; 10 when the file cannot be read.
  FileResult LoadTileFile(const char* path);
  // Marks the tile as having no data and gives it the placeholder picture; false without memory.
  bool SetNoDataPicture();

  // Path, name "zoom/x/y", cell and extent (bounds in degrees, converted for a Web-Mercator tile).
  void SetTile(const std::string& path, int x, int y, const GeoRect& bounds, RasManager* manager);

  // True when the point lies in the tile: west and south edges inclusive, east and north exclusive.
  bool Contains(const MapPoint& p) const;
  // The height (0.01 m) of the picture at a point of the tile; -10000 where there is none.
  int GetElevation(const MapPoint& p) const;

  // The hill shader of an elevation tile, made by its source; none for other tiles. Once the picture has
  // been painted over, heights come from the shader.
  Shader* GetShader() const { return m_shader.get(); }
  void SetShader(std::unique_ptr<Shader> shader);
  // The picture shows the shaded tint rather than the decoded colours.
  bool painted = false;

  // "No Data" centred in the tile's device rectangle when that meets the drawing rectangle `draw` (whose
  // top-left corner is the DC's origin).
  void DrawNoDataLabel(CDC* dc, const VcTransform& t, const RECT& draw);

 private:
  int m_nZoom;
  int m_nX = 0;
  int m_nY = 0;
  int m_nImageType;
  int m_nLayerIndex;
  std::unique_ptr<Shader> m_shader;
};
