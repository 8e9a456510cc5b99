#pragma once
// What the layer kinds ask the user through a window: the plane zone of coordinates that do not name one, and
// a layer's properties. The application installs the dialogs; with none installed nothing is shown and every
// question counts as cancelled, so model code runs and tests without a window system.
class PuxData;
struct VectorDispInfo;

class LayerUi {
 public:
  // The plane zone (1 to 19) of the data named by the caption (CP932); 0 when cancelled.
  virtual int AskPlaneZone(const char* caption) = 0;
  // Shows the layer's property dialog; true when it was closed with OK.
  virtual bool EditProperties(PuxData& layer) = 0;
  // The scale, resolution and coordinate system a scanned map is laid on the map with (plane: 0 geographic,
  // 1 plane rectangular; zone 1 to 19, 0 for none); written back and true only on OK.
  virtual bool AskImageScale(int& scale, int& dpi, int& plane, int& zone) = 0;
  // The style dialog with OK and Cancel that follows reading a Shapefile; false (Cancel) drops the layer.
  virtual bool ConfirmShpDisplay(PuxData& layer) { return true; }
  // The polygon style of the layers a SIMA import makes, edited in place; false (Cancel) abandons the import.
  virtual bool AskSimaPolygonStyle(VectorDispInfo& disp) { return true; }
  // The line style, with OK and Cancel, of background lines about to be written; false (Cancel) writes nothing.
  virtual bool ConfirmBackLineStyle(PuxData& lines) { return true; }

  // The installed one, or nullptr; Install(nullptr) takes it away.
  static LayerUi* Get();
  static void Install(LayerUi* ui);

 protected:
  ~LayerUi() = default;
};
