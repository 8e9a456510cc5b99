#pragma once
// What the document asks of the map view and the main frame: repaints, the transform and scale, the
// browse tool, the tools' command mode and selection target, the windows its clicks open, the settings of
// the map decorations, the window title, the edit-layer selector and the data menu's title. The application
// installs an implementation once the view and the frame exist (CPuxDoc::SetViewHooks); until then the
// document asks nothing of them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/Dc.h"
#include "view/DecorationSettings.h"
#include "view/track/EditCommandMode.h"
#include "view/VcCoord.h"

class CalloutWindow;
class GsiDem;
class PuxData;
class QWidget;

class DocViewHooks {
 public:
  virtual ~DocViewHooks() = default;

  // ---- View -----------------------------------------------------------------------------------------------
  // The framework's update of every view (a repaint from the caches, rebuilt where they are marked dirty).
  virtual void UpdateAllViews() = 0;
  // Invalidates the whole client area.
  virtual void InvalidateView() = 0;
  // Starts the view's timer of the navigation-application link (id 3) unless it runs.
  virtual void StartAppLinkTimer(int seconds) {}
  // Each map rectangle redrawn in the layer cache (12-pixel margin); an empty list invalidates nothing.
  virtual void InvalidateLayersInRects(const std::vector<MapRect>& rects) = 0;
  // Each map rectangle redrawn in the background cache (3-pixel margin); an empty list invalidates nothing.
  virtual void InvalidateBackgroundInRects(const std::vector<MapRect>& rects) = 0;
  virtual void InvalidateBackgroundInRect(const MapRect& rect) = 0;
  // The layer's whole extent redrawn in the layer cache.
  virtual void InvalidateLayerExtent(PuxData* layer) = 0;
  // Makes the browse tool current.
  virtual void SelectBrowseTool() = 0;
  // Restarts the image tool (after the image under registration was hidden).
  virtual void RestartImageTool() {}
  // Recomputes the full extent and refits the transform; zooms to the full extent when asked.
  virtual void RefitView(bool zoomToFullExtent) = 0;
  // The view's current scale denominator (1 before the tracker exists).
  virtual double GetScaleDenominator() const = 0;
  // The map rectangle of the candidate-file frames the view shows; false when it shows none.
  virtual bool GetImageOverlayRect(MapRect& out) const = 0;
  // The extent of the built-in coastline.
  virtual void GetCoastlineExtent(MapRect& out) const = 0;
  // The tracker's current transform; none before the tracker exists.
  virtual std::optional<VcTransform> GetTransform() const = 0;
  // The wait cursor around long updates.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // The map position of the mouse cursor; false when it lies outside the view's client area.
  virtual bool GetCursorMapPos(MapPoint& out) const { return false; }
  // The candidate-file frames drawn over the map, rebuilt from the meshes an elevation handler holds, or
  // from the files named (their extents read from the files or their names).
  virtual void SetFileFramesFromDem(const GsiDem* handler) {}
  virtual void SetFileFramesFromPaths(const std::vector<std::string>& paths) {}

  // ---- Map painting ---------------------------------------------------------------------------------------
  // A scroll-bar thumb is being dragged: backgrounds are drawn for the paint rectangle only, without
  // attribution lines.
  virtual bool IsTrackingThumb() const { return false; }
  // The print area is being rendered into a memory bitmap: no attribution lines.
  virtual bool IsRenderingPrintArea() const { return false; }
  // The view's own print-area darkening and outline over a freshly rendered map bitmap whose origin is the
  // paint rectangle's top-left corner.
  virtual void DrawPrintAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint) {}
  // The view's coastline drawer between the passes of the vector layers: part 0 the outlines (after the
  // polygons), part 1 the prefecture names (after the lines).
  virtual void DrawCoastline(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int part) {}
  // A client DC of the view prepared for logical coordinates (its viewport origin is minus the scroll
  // position); null when the view cannot draw.
  virtual std::unique_ptr<CDC> GetPreparedClientDC() { return nullptr; }
  // Invalidates the band of half-width `halfWidth` around the segment p-q (logical coordinates), ends
  // included.
  virtual void InvalidateSegmentBand(const POINT& p, const POINT& q, int halfWidth) {}

  // ---- Work file -----------------------------------------------------------------------------------------
  // The map rectangle of the view's client area in the view's coordinates; false while no view can tell.
  virtual bool GetVisibleMapRect(MapRect& out) const { return false; }
  // The image's aspect ratio (width x height pixels) centred in the client area shrunk by 5% on each side,
  // in degrees; false before the view has a transform.
  virtual bool FitImageRect(int width, int height, MapRect& out) const { return false; }
  // Shows a map rectangle (view coordinates); a view that cannot shows the full extent.
  virtual void ZoomToRect(const MapRect& rect) { RefitView(true); }
  // Empties the view's zoom-back history.
  virtual void ClearZoomHistory() {}
  // The main window, whose placement the work file keeps; null when there is none. The document passes it
  // on as the parent of dialogs and asks the rest through the three below.
  virtual QWidget* GetMainWindow() const { return nullptr; }
  // The main window's placement: maximised, and its rectangle in screen coordinates; false without one.
  virtual bool GetMainWindowPlacement(bool& maximized, RECT& rect) const { return false; }
  // Shows the main window maximised, or normal with the rectangle (screen coordinates).
  virtual void PlaceMainWindow(bool maximized, const RECT& rect) {}
  // The screen position of the main window's client origin, to which the work file's window rectangles are
  // relative; (0, 0) without a main window.
  virtual POINT GetMainClientOrigin() const { return POINT{}; }
  // Creates the layer window a work-file window line (its key) names, which the document then keeps;
  // false when the view has no such window.
  virtual bool CreateLayerWindow(int workFileKey) { return false; }
  // A measuring callout of feature `id` (content 1 a point, 2 a line, 3 a polygon; `form` how a polygon's
  // measures are shown), measured, taken into the document's callouts and not shown yet; null when the view
  // has none.
  virtual CalloutWindow* CreateMeasureCallout(PuxData* layer, int id, int content, int form) { return nullptr; }
  // An information window of feature `id` restored from the fields of its work-file line after the feature
  // (layout, photo shown, leader shown, rectangle, text style, pin and design-size groups), shown and taken
  // into the document's callouts; null when the view has none.
  virtual CalloutWindow* RestoreInfoWindow(PuxData* layer, int id, const std::vector<std::string>& fields) {
    return nullptr;
  }
  // Takes a work file's environment line (the value after "=") into the application's settings when the
  // settings allow it; true when it was taken.
  virtual bool ReadEnvLine(const char* value) { return false; }
  // The value of the "PrintEnv" line from the view's print settings; empty when the view holds none.
  virtual std::string FormatPrintEnvLine() const { return {}; }
  // Applies a "PrintEnv" value; false when the view holds no print settings.
  virtual bool ReadPrintEnvLine(const char* value) { return false; }
  // The settings of the view's outline map, mesh and graticule back at their defaults.
  virtual void ResetGridSettings() {}
  // The settings those drawers hold; false when there are no such drawers (the work file then keeps their
  // lines as read).
  virtual bool GetDecorationSettings(DecorationSettings& out) const { return false; }
  // Gives each drawer its record; the caller repaints.
  virtual void SetDecorationSettings(const DecorationSettings& settings) {}

  // ---- Main frame -----------------------------------------------------------------------------------------
  // The frame's own title, the application title that ends every window title.
  virtual std::string GetFrameTitle() const = 0;
  virtual void SetWindowTitle(const std::string& title) = 0;
  // Refills the edit-layer selector from the user-layer list and selects the edit layer.
  virtual void FillLayerCombo() = 0;
  // The text of the main menu's top-level item at a position (counted from 0); false when the frame has no
  // menu.
  virtual bool GetMenuItemText(int position, std::string& text) const = 0;
  // Retitles that top-level item, keeping its submenu, and rebuilds the menu bar from the menu.
  virtual void SetMenuItemText(int position, const std::string& text) = 0;
  // The layer of the current entry of the edit-layer selector when the selector holds the keyboard focus
  // or is ending a choice (the layer may be null); false when no selector has the focus.
  virtual bool GetFocusedLayerComboSelection(PuxData*& layer) const {
    layer = nullptr;
    return false;
  }
  // Puts the keyboard focus into the edit-layer selector.
  virtual void FocusLayerCombo() {}
  // The radius-search tool is the current tool.
  virtual bool IsFindAreaToolActive() const { return false; }

  // ---- Tools and edits -----------------------------------------------------------------------------------
  // The number of the editing command the current tool serves (EditCommandMode.h); 0 for none.
  virtual int GetCommandMode() const { return CM_NONE; }
  // Whom the selecting commands select in: 0 the edit layer only, 1 every user layer.
  virtual int GetSelectionTarget() const { return 0; }
  // Repaints what was invalidated at once, so that what is drawn next lies on the new map.
  virtual void UpdateViewNow() {}
  // Brings the main window to the front before a message.
  virtual void ActivateMainWindow() {}
  // Brings the map rectangles of the floating windows (callouts included) up to date.
  virtual void UpdateOverlayMapRects() {}
  // The standard tool's clicks that open windows above the document; each answers whether something was
  // found.
  virtual bool OpenInfoWindowsAt(const MapPoint& p) { return false; }
  virtual bool OpenMeasureWindowAt(const MapPoint& p) { return false; }
  virtual bool OpenProfileWindowAt(const MapPoint& p) { return false; }
  // The information windows of the edit layer's features in view; false when none could open.
  virtual bool OpenAllInfoWindows() { return false; }
  // The information window of a feature in place of the callout shown last.
  virtual void ShowInfoWindowReplacing(PuxData* layer, int id) {}
  // The external web map of a command mode (59-62) centred on the point.
  virtual void OpenWebMapAt(int mode, const MapPoint& p) {}
  // The rectangle tool's commands that the view and the download serve.
  virtual void SetPrintArea(const MapPoint& p1, const MapPoint& p2) {}
  virtual void DownloadTilesInRect(const MapPoint& p1, const MapPoint& p2) {}
  // The rectangle tool for a GSI tile download; the scale 1:500,000 first when asked.
  virtual void StartGsimapDownloadArea(bool overviewScale) {}
  // The paths of the candidate-file frames shown that meet the map rectangle.
  virtual std::vector<std::string> FramedFilesInRect(const MapRect& rect) const { return {}; }

  // ---- Opening and closing by map area ----------------------------------------------------------------
  // Each starts the rectangle tool over frames of candidate files when there are any. The open modes take
  // the last folder of their data and write the folder the user chose back into it.
  virtual void StartGsimapReadArea(std::string& folder) {}
  virtual void StartWatchizuReadArea(std::string& folder) {}
  virtual void StartDxfReadArea(std::string& folder) {}
  virtual void StartDemReadArea(std::string& folder, int kind) {}
  // Frames of the open DXF files, or of the meshes the elevation handler holds.
  virtual void StartDxfCloseArea(const std::vector<std::string>& paths) {}
  virtual void StartDemCloseArea(GsiDem* handler) {}
};
