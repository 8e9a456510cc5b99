#pragma once
// An image laid on the map by an axis-parallel extent known when it is opened: from codes in its file name
// (Watchizu sheets, GSI map tiles, colour-relief sheets, mesh codes), from a ".vnr" header, a corner file,
// a world file or GeoTIFF tags, from the box of a KML ground overlay, or, failing all of these, from the
// user. The user cannot move it afterwards. The web-tile layer derives from it and shares its drawing.
#include <functional>
#include <string>

#include "raster/Ras.h"

class CDC;

// What a loader that places an image by hand borrows from the map view.
class ImagePlacementHost {
 public:
  virtual ~ImagePlacementHost() = default;
  // The rectangle of the image's aspect ratio inside the view shrunk by 5% on each side, in map
  // coordinates; false when the view cannot tell.
  virtual bool FitImageRectInView(MapRect& out, int imageWidth, int imageHeight) = 0;
  // The properties dialog on the layer, whose extent it may change; true on OK.
  virtual bool EditImageProperties(Ras& layer) = 0;
};

class ImgNrm : public Ras {
 public:
  ImgNrm();
  ~ImgNrm() override;

  // ---- Loaders (19: a message was shown; the caller shows other codes) ----------------------------------
  // Watchizu images, named by their south-west corner or a third-mesh code; always decoded as PNG.
  FileResult LoadWatchizu(const char* path);
  // A GSI map tile under .../<std|pale|seamlessphoto>/<z>/<x>/<y>.<png|jpg>.
  FileResult LoadGsiTile(const char* path);
  // A colour-relief sheet: an image named by its secondary mesh, or the sheet's index ".csv".
  FileResult LoadReliefSheet(const char* path);
  // An image placed by ".vnr" header, corner file, world file, GeoTIFF tags or mesh code; failing all of
  // these, by the user through the view (without a view: 19).
  FileResult LoadMeshImage(const char* path, ImagePlacementHost* view);
  // The image of an unrotated ground overlay (a path or an http/https address) with the overlay's box.
  FileResult LoadKmlOverlay(const char* pathOrUrl, double west, double south, double east, double north);

  // The extent of a background-image file from its name or ".vnr" header alone; loads no pixels.
  bool ProbeBackgroundFile(const char* path);
  // The relief-sheet index at the layer's path: display name and extent; 1, the open result, or 14.
  FileResult ReadReliefSheetIndex();

  // ---- Layer operations ---------------------------------------------------------------------------------
  bool LatLonToMercator() override;
  void ShowProperties() override;
  bool IsWhiteTransparent() const { return m_whiteTransparent; }
  void SetWhiteTransparent(bool on) { m_whiteTransparent = on; }

  // The repaint after the properties dialog (shown through LayerUi), installed by the document.
  struct PropertiesHooks {
    std::function<void(const MapRect& before, const MapRect& after)> repaint;
  };
  static void SetPropertiesHooks(PropertiesHooks hooks);

  // ---- Drawing ------------------------------------------------------------------------------------------
  // Stretches the image (or its visible part) into its device rectangle. `draw` is the device rectangle
  // painted (its top-left corner the DC's origin), `view` the whole view's. True when the image is in the
  // drawing (or would be, without a DC); false when hidden, out of its scale range or outside. Without a
  // DC nothing is drawn and `opaqueBackground`, when given, is cleared for a drawing that blends.
  bool DrawImage(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view, bool* opaqueBackground);
  bool DrawImage(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view) override {
    return DrawImage(dc, t, draw, view, nullptr);
  }
  void PaintRaster(const LayerPaint& p, bool& opaque) override;
  // An image placed in degrees drawn in a plane-rectangular (COORD_PLANE, zone 1-19) or UTM (COORD_UTM,
  // zone 1-60) view through its projected corners; any other coordinate kind: false. 32-bit bitmaps are
  // not drawn.
  bool DrawReprojected(CDC* dc, const VcTransform& t, const RECT& draw, int coordKind, int zone,
                       bool* opaqueBackground = nullptr);
  // The display name, centred just above the middle of the rectangle.
  void DrawNameLabel(CDC* dc, const RECT& rect) const;
  // Whole source pixels under a map rectangle (rows counted from the bottom), clamped to the image.
  void MapRectToSourcePixels(const MapRect& r, RECT& out) const;
  // The bitmap's stretch mode for a partial drawing: fast for more than 400 million source pixels in view.
  void ChooseStretchMode(const RECT& view);
  // Whether an image is drawn whole: its extent strictly inside the visible rectangle on every side.
  static bool IsWholeImageInside(const MapRect& extent, const MapRect& visible) {
    return extent.xmin > visible.xmin && extent.ymin > visible.ymin && visible.xmax > extent.xmax &&
           visible.ymax > extent.ymax;
  }

 private:
  // Common first steps of the drawings: shown, scale range, visible rectangle; false when not drawn.
  bool BeginImageDraw(const VcTransform& t, const RECT& draw, const MapRect& extent);
  RECT ShiftedDeviceRect(const MapRect& r, const RECT& draw, const VcTransform& t) const;
  // The extent from corners read from a corner file, world file or GeoTIFF: false, after the message,
  // when they are not longitude and latitude.
  bool PlaceFromCorners(const char* path);
  // The corners of the axis-parallel extent.
  void CornersFromExtent();

  bool m_whiteTransparent = false;
};

// The extent of a GSI map tile from its path (.../<layer>/<z>/<x>/<y>.<ext>, layer "std", "pale" or
// "seamlessphoto", case-sensitive); false when the path does not follow it.
bool ParseGsiTileFileName(MapRect& extent, const char* path);
// The south-west corner of a Watchizu coordinate name (longitude in characters 1-8, latitude in 10-17, in
// hundredths of a second); false unless within 120-155 E and 20-46 N.
bool ParseWatchizuCoordName(const std::string& name, double& lon, double& lat);
// The relief-sheet index text: sheet name and extent; 14 when it is not such an index.
FileResult ParseReliefSheetIndex(const char* text, std::size_t size, std::string& sheetName, MapRect& extent);

// A URL without the "user:password@" of its authority; other texts unchanged.
std::string StripUrlUserInfo(const char* url);

// Where the image reference of a KML ground overlay leads. A relative path that stays inside the KML's
// folder opens at once; an absolute path, a relative one climbing out of the folder, or an http/https URL
// opens only after the user agrees; any other scheme, a drive-letter path or an empty reference never.
enum class OverlayRef { Inside, Ask, Refused };
OverlayRef ResolveOverlayReference(const char* kmlPath, const char* href, std::string& out);
