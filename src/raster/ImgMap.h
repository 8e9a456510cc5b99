#pragma once
// An image the user lays on the map by hand: a scanned map or a photo without position data, placed in the
// view or by its scale, then moved, stretched, zoomed, rotated and registered by one or two points. Its
// position is four free corners (so it may be rotated and sheared), kept in degrees or Web-Mercator metres
// like every layer; every change is undoable through its pair of ImgMapUndo logs, and the corners are
// saved in the image's ".imw" file so that it opens in place next time.
#include <functional>
#include <vector>

#include "raster/Ras.h"

class ImgMapUndo;

// What a registered image asks of the map view while it is placed.
class ImgMapView {
 public:
  virtual ~ImgMapView() = default;
  // The image's aspect ratio centred in the client area shrunk by 5% on each side, in degrees; false when
  // the view cannot tell (no transform yet).
  virtual bool FitImageRect(int width, int height, MapRect& out) const = 0;
  // The client area in map coordinates (Web-Mercator metres in that display mode); false without one.
  virtual bool GetVisibleMapRect(MapRect& out) const = 0;
  virtual bool IsMercatorDisplay() const = 0;
};

class ImgMap : public Ras {
 public:
  // Open choices of LoadAndPlace: in the view, from the corner file, by scale and resolution; any other
  // value (0 from the work file) places the image by whatever it finds beside it.
  enum : int { PLACE_IN_VIEW = 54, PLACE_FROM_CORNER_FILE = 55, PLACE_BY_SCALE = 56 };
  // Registration kinds of RegisterByPoints.
  enum : int { REGISTER_ONE_POINT = 1, REGISTER_TWO_POINTS = 2 };

  ImgMap();
  ~ImgMap() override;

  // ---- Corners (map coordinates) -----------------------------------------------------------------------
  void GetCorners(MapPoint (&out)[4]) const;
  // Edge n (0 left, 1 top, 2 right, 3 bottom: corners n and n + 1) moves by (dx, dy); nothing for n > 3.
  void MoveEdge(int n, double dx, double dy);
  // All four corners move; counted as a change.
  void Move(double dx, double dy);
  // The base of Zoom and Rotate, taken before an interactive zoom or rotation.
  void SaveCorners();
  // Corners := saved corners; the extent is left as it is.
  void RestoreCorners();
  const MapPoint& GetSavedCorner(int i) const { return m_savedCorners[i & 3]; }
  // The pivot of Zoom and Rotate.
  void SetCentre(const MapPoint& p) { m_centre = p; }
  const MapPoint& GetCentre() const { return m_centre; }
  // From the saved corners, scaled about the centre along the map axes; not counted (the tools count).
  void Zoom(double fx, double fy);
  // From the saved corners, turned about the centre on the screen through the layer's transform; a
  // positive angle turns clockwise. Not counted.
  void Rotate(double radians);
  // One-point registration (points: source, destination) moves the image; two-point registration
  // (source 1, destination 1, source 2, destination 2) turns and scales it on the screen so that each
  // source lands on its destination. Asks first; false when the layer is read-only or locked, when the
  // user says No, and for two source (or destination) points less than a pixel apart on the screen (they
  // fix no turn, or would fold the image onto a point).
  // Another kind changes nothing and answers true.
  bool RegisterByPoints(int kind, const std::vector<MapPoint>& points);

  // ---- Loading (FileResult codes; 19 after a message or a cancel) ----------------------------------------
  // Loads the picture (a probe failure 0, the reader's code, 14 for a depth other than 1, 4, 8, 24, 32) and
  // places it by the open choice. Corner, world and GeoTIFF positions must be in degrees: otherwise
  // "経緯度座標系以外のワールドファイルを利用できません。" and 19. Without any of them the image is placed in
  // the view (19 without a view).
  FileResult LoadAndPlace(const char* path, const ImgMapView* view, int choice);
  // Loads the picture and places it by its world file in plane-rectangular zone `zone` (1-19, GRS80); the
  // image arrives locked.
  FileResult LoadWithPlaneWorldFile(const char* path, int zone);
  // A turned KML ground overlay: a file or an http(s) address, and its corners in degrees.
  FileResult LoadKmlOverlay(const char* reference, const MapPoint (&corners)[4]);
  // Writes the corner file after asking before replacing one: 1; 19 after No, or after a failure, which
  // is reported here.
  FileResult SaveCornerFile() override;

  // ---- Placement -----------------------------------------------------------------------------------------
  // Fits the image into the view, in degrees; counted as a change.
  void PlaceInView(const ImgMapView& view);
  // Asks the scale and resolution of the scan and lays the image at its ground size around the view's
  // centre, in degrees; false when cancelled.
  bool PlaceByScaleAndDpi(const ImgMapView& view);

  // ---- The layer's operations ----------------------------------------------------------------------------
  void UpdateExtent() override;
  bool HasLockedFeatures() const override { return m_nLock != 0; }
  void LockMarked() override { m_nLock = 1; }
  void UnlockAll() override { m_nLock = 0; }
  // What follows an OK in the properties dialog (shown through LayerUi), installed by whoever creates the
  // layer; `before` is the extent the dialog started from.
  using PropertiesChanged = std::function<void(ImgMap&, const MapRect& before)>;
  void SetPropertiesChanged(PropertiesChanged changed) { m_propertiesChanged = std::move(changed); }
  void ShowProperties() override;

  // Draws the image warped through its corners into the drawing rectangle (device; its top-left corner is
  // the DC's origin unless printing). False when hidden, out of its scale range or outside the rectangle;
  // without a DC nothing is drawn and the answer says whether it would be.
  bool DrawImage(CDC* dc, const VcTransform& t, const RECT& rect, const RECT& view) override;

  ImgMapUndo* GetImageUndo() const;
  ImgMapUndo* GetImageRedo() const;
  // The image menu's Undo (redo false) and Redo: moves the newest group of one log to the other, one
  // change fewer or more; the rectangles to repaint go to `rects`. False when there was nothing to apply.
  bool UndoPlacement(bool redo, std::vector<MapRect>& rects);

  // The corners (and the saved corners and centre, which belong to the same map) in the conversions.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  // The place of the four corners counted as one change: the extent follows them.
  void CornersChanged();
  // The picture of a file, in a depth the drawing takes.
  FileResult LoadPicture(const char* path);
  // The corners are in degrees now: the coordinate state, the extent and the ink colour follow.
  void FinishPlacement();

  MapPoint m_savedCorners[4] = {};
  MapPoint m_centre{};
  int m_nLock = 0;
  PropertiesChanged m_propertiesChanged;
};
