#pragma once
// The map view: the one widget that fills the main frame's client area. It owns the view tracker with its
// tools, keeps a client-sized back buffer and paints the document's map into it from the document's caches,
// then the view's own overlays and last the current tool's overlay. It answers the document's requests
// (DocViewHooks; the frame's part is passed on to the frame's hooks), the tracker's (VcTrackHost), the
// layer drawers' (PuxDrawHost) and the floating windows' (OverlayViewHost), and converts between map, logical, client and screen coordinates.
//
// Logical coordinates are those of the whole scroll area the tracker lays out; client coordinates are
// logical ones minus the scroll position.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/MapViewWindow.h"
#include "gui/windows/LeadDlg.h"
#include "platform/draw/BackBuffer.h"
#include "view/OverlayViewHost.h"
#include "view/PuxDrawHost.h"
#include "view/print/ImageExportSettings.h"
#include "view/print/PrintSettings.h"
#include "view/track/VcTrack.h"
#include "view/track/VcTrackHost.h"

class BlDraw;
class CMainFrame;
class CViewToolTip;
class QFont;
class QLabel;
class QPrinter;
class QTimer;
struct ToolTipTextRequest;
class CLeadInfoDlg;
class CPuxDoc;
struct LeadTarget;
class GpsDraw;
class GpsNmea;
class GyoDraw;
class MeshDraw;
class PuxData;
class QTimer;
class WtzDraw;
namespace vn {
class CCmdUI;
class CommandRouter;
}  // namespace vn

// The scale bar of the status bar's pane: it ends 8 pixels left of the pane's right edge and stands for a
// length of one significant digit; `drawn` is false when it would start left of the pane.
struct ScaleBarLayout {
  bool drawn = false;
  int start = 0;
  int end = 0;
  double metres = 0.0;
  std::string label;
};
// The "ＭＳ Ｐゴシック" font of the framed screen picture, the page label and the page numbers of the print
// preview, at a pixel height (negative).
void CreateOutputTextFont(int height, CFont& font, int weight = FW_NORMAL);
ScaleBarLayout LayoutScaleBar(double metresPerPixel, int paneLeft, int paneRight);
// " 1：25,000" for the scale pane, centred with blanks in a pane sized for " 1：340,000,000" in that font.
std::string ScalePaneText(double denominator, const QFont& font);

// The ground length of a polyline of map points with its text for the measuring tools.
double MeasureLengthText(const MapPoint* points, int count, std::string& text);
// The area of a ring of map points (too wide rings measured on the sphere) with its text.
double MeasureAreaText(const MapPoint* points, int count, std::string& text);

// What the view takes from the application.
struct PuxViewLinks {
  // The main frame the document keeps (null in tests without one).
  CMainFrame* mainFrame = nullptr;
  // The main frame's part of the document's requests (title, menus, edit-layer selector).
  DocViewHooks* frameHooks = nullptr;
  // Open the command line's work file and its user-layer files (the document's own operations without them).
  std::function<void(const std::string&)> openWorkFile;
  std::function<void(const std::vector<std::string>&)> openUserLayerFiles;
  // The application has map drawing suspended (start-up, shut-down).
  std::function<bool()> isDrawingSuspended;
  // Makes the tracker's tools; do-nothing tools without it.
  VcToolFactory toolFactory;
  // Shows a tool's prompt in the message pane of the status bar.
  std::function<void(const std::string&)> showPrompt;
  // A pane of the status bar by index (1 scale bar, 2 scale); null without a status bar.
  std::function<QLabel*(int)> statusPane;
  // The mouse cursor lies over the scale pane, which then shows raised.
  std::function<bool()> isCursorOverScalePane;
};

class CPuxView : public QWidget,
                 public MapViewWindow,
                 public DocViewHooks,
                 public VcTrackHost,
                 public OverlayViewHost,
                 public PuxDrawHost {
  Q_OBJECT
 public:
  static constexpr int kPrintAreaMoveTool = TOOL_PRINT_AREA_MOVE;

  CPuxView(CPuxDoc& doc, QWidget* frame, PuxViewLinks links);
  ~CPuxView() override;

  CPuxDoc& GetDocument() const { return m_doc; }
  VcTrack* GetTrack() const { return m_pTrack.get(); }
  CBackBuffer& BackBuffer() { return m_back; }

  // ---- MapViewWindow ----------------------------------------------------------------------------------------
  QWidget* Widget() override { return this; }
  void OnInitialUpdate() override;
  void OpenCommandLineFiles(const std::vector<std::string>& args) override;
  void SetWebMercatorDisplay() override;
  void RefitView(bool zoomToFullExtent) override;
  void KeepCentreOnResize() override;
  double GetScaleDenominator() const override;
  void SetScaleDenominator(double denominator) override;
  bool IsAppLinkTimerRunning() const override;

  // ---- Painting -------------------------------------------------------------------------------------------
  // Paints the clip box (logical coordinates) into a DC prepared for logical coordinates: the map, the
  // document's overlays, the position marker and last the current tool's overlay.
  void OnDraw(CDC* dc, const RECT& clipBox);
  // The map without the overlays; also used by printing and image export.
  void DrawMapContents(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint);
  void DrawPositionMarker(CDC* dc);
  void DrawPrintAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint) override;
  // The outline map's lines (part 0) and prefecture names (part 1) between the document's layer passes.
  void DrawCoastline(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int part) override;
  // The next paint renders the whole client area.
  void SetFullRedraw() override { m_bFullRedraw = true; }
  bool IsFullRedrawPending() const { return m_bFullRedraw; }
  void SetWaitCursorWhilePainting(bool on) { m_bWaitCursor = on; }
  // The last paint rectangle (logical), for inspection.
  const RECT& GetLastPaintRect() const { return m_lastPaint; }
  // Client rectangles waiting for the map to be painted into the back buffer.
  const QRegion& GetPendingRepaint() const { return m_pending; }

  // ---- Position marker and print area -----------------------------------------------------------------------
  void SetPositionMarker(const MapPoint& lonLat, bool shown);
  bool IsPositionMarkerShown() const { return m_bMarkerShown; }
  // Mode 0 means no print area; the rectangle is in map coordinates of the display.
  void SetPrintArea(int mode, const MapRect& area);
  int GetPrintAreaMode() const { return m_print.areaShown; }
  const MapRect& GetPrintArea() const { return m_print.area; }

  // ---- Print settings (print/PuxViewPrintSettings.cpp) ------------------------------------------------------
  PrintSettings& GetPrintSettings() { return m_print; }
  // The print area when it is valid, else the visible map rectangle.
  MapRect GetOutputMapRect() const;
  // The application printer's unprintable border in mm (top, bottom, left, right) and its dpi; both left
  // as they are when the printer cannot be measured.
  void GetPrinterMinMargins(double margins[4], int& dpi) const;
  // Margins in mm from the paper edge as dots from the printable area's edge on the application printer.
  void MarginsToPrinterDots(const double margins[4], int dots[4]) const;
  // The application printer's printable width and height in whole mm; left as they are when it cannot be
  // measured.
  void GetPrinterPaperSizeMm(int& width, int& height) const;
  // The pages of the output rectangle on `printer` at 1:scale; the page count (1 for scale 0).
  double ComputePageGrid(const QPrinter& printer, const double margins[4], int scale, PageGrid& grid) const;
  // The same on the application printer without the transform: 0 for scale 0, 1 when it cannot be measured.
  double CountPrintPages(const double margins[4], int scale, PageGrid& grid) const;
  // The value of the "PrintEnv" line, and applying one.
  std::string FormatPrintEnvLine() const override;
  bool ReadPrintEnvLine(const char* value) override;

  // ---- Map output and image export (print/PuxViewOutput.cpp, print/PuxViewImageExport.cpp) -----------------
  // Anchors, print readiness, the floating windows' map rectangles and the windows to put on the output.
  void PrepareMapOutput();
  // The document's floating windows follow the map; the keyboard focus stays where it was.
  void UpdateFloatingWindows();
  // The view as it shows, rendered with its floating windows (the scale-bar window left out); false
  // without a client area.
  bool CaptureClientArea(CBitmap& out);
  // The capture framed on a picture 60 pixels taller, with a scale bar and the corner coordinates.
  void ComposeScreenImage(CBitmap& out, const CBitmap& capture);
  // The map for a page transform: straight (printing flag 1) or through bitmaps in bands (2).
  bool RenderMapForOutput(CDC* dc, const VcTransform& t, const RECT& clip);
  // The collected floating windows at their map rectangles, bottom window first.
  void PrintFloatingWindows(CDC* dc, const VcTransform& t);
  static void DrawNeatline(CDC* dc, const RECT& r);
  // The output rectangle at 1:scale and dpi into a picture DC.
  void RenderPrintImage(CDC* dc, double scale, int dpi);
  void GetImageSizeForScale(double scale, int dpi, int& width, int& height) const;
  // The neatline's width over the output rectangle's width on screen.
  double GetPrintPixelRatio() const;
  const RECT& GetPrintRect() const { return m_printRect; }
  bool IsDirectPrint() const { return m_directPrint; }
  // The windows PrepareMapOutput collected, bottom first.
  const std::vector<QPointer<QWidget>>& GetOutputWindows() const { return m_outputWindows; }
  // Commands 32779 and 32780 with the settings kept for the run.
  void RegisterOutputCommands(vn::CommandRouter& router);
  void OnExportPrintImage();
  void OnExportScreenImage();
  // ---- Printing (print/PuxViewPrint.cpp) -------------------------------------------------------------------
  // Command 32777 (the print settings dialog, which goes on to 57607 or 57609), 57606 (the page setup),
  // 57607 (the print dialog, then the job) and 57609 (the preview).
  void RegisterPrintCommands(vn::CommandRouter& router);
  void OnPrintSettings();
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  // The output rectangle as the view draws it, with leader lines, floating windows and neatline: the
  // print area drawn afresh at the view's scale, else the client area from the map cache.
  void MakePrintAreaPicture(CBitmap& out);
  // Every page of the present mode on `printer`, then the end of printing; `preview` records no pages.
  bool PrintAllPages(QPrinter& printer, bool preview);
  // The pages the present mode prints on `printer`.
  int CountPagesOn(QPrinter& printer);
  void PrintOnePage(CDC* dc, const RECT& page, const int margins[4]);
  void PrintTiledPage(CDC* dc, QPrinter& printer, int page, bool recordPage);
  void PrintScreenCopyPage(CDC* dc, const RECT& page, const int margins[4]);
  static void DrawPageLabel(CDC* dc, int width, int height, const std::string& text);
  // Writes the page files when a path is set and pages were recorded; both are then cleared.
  void OnEndPrinting();
  const std::vector<MapRect>& GetPrintedPages() const { return m_printedPages; }
  // The print-area file: loading keeps the area on any refusal (the file-error message) and leaves the
  // shown flag alone; the area is saved in longitude/latitude.
  bool LoadPrintAreaFile(const std::string& path);
  bool SavePrintAreaFile(const std::string& path) const;
  // Command 32778 (the print-area dialog) and, when nothing else handles it, the printer setup 57606.
  void RegisterPrintAreaCommands(vn::CommandRouter& router);
  void OnPrintArea();
  // One printable page of the application printer at the new-area scale and margins, around the view's
  // centre, becomes the shown print area; nothing without a printer.
  void MakePrintAreaFromPaper();
  ImageExportSettings& PrintImageSettings() { return m_printImage; }
  ImageExportSettings& ScreenImageSettings() { return m_screenImage; }

  // ---- The view's drawers over the map ----------------------------------------------------------------------
  GyoDraw& Coastline() { return *m_pGyo; }
  MeshDraw& Mesh() { return *m_pMesh; }
  BlDraw& Graticule() { return *m_pBl; }
  WtzDraw& FileFrames() { return *m_pWtz; }
  // The coastline, mesh and graticule settings back at their defaults (a work file is being read).
  void ResetGridSettings() override;
  bool GetDecorationSettings(DecorationSettings& out) const override;
  void SetDecorationSettings(const DecorationSettings& settings) override;
  void SetFileFramesFromDem(const GsiDem* handler) override;
  void SetFileFramesFromPaths(const std::vector<std::string>& paths) override;

  // ---- Reading and closing by map area (PuxViewArea.cpp) -----------------------------------------------------
  // A start that is cancelled or finds nothing to frame leaves the tool and the mode as they were.
  void StartGsimapReadArea(std::string& folder) override;
  void StartWatchizuReadArea(std::string& folder) override;
  void StartDxfReadArea(std::string& folder) override;
  void StartDemReadArea(std::string& folder, int demKind) override;
  void StartDxfCloseArea(const std::vector<std::string>& paths) override;
  void StartDemCloseArea(GsiDem* handler) override;
  void StartGsimapDownloadArea(bool overviewScale = false) override;
  // The download tool's rectangle goes to the document's GSI tile download.
  void DownloadTilesInRect(const MapPoint& p1, const MapPoint& p2) override;
  // Second-level mesh lines and codes while files are picked by area; the user's mesh settings come back
  // at the next tool change outside the area modes.
  void ShowMeshForAreaSelection();
  // The GSI tile kind (0 "std", 1 "pale", 2 "seamlessphoto") and zoom the tile start last used.
  int GetGsimapReadKind() const { return m_nGsimapReadKind; }
  int GetGsimapReadZoom() const { return m_nGsimapReadZoom; }

  // ---- Invalidation (map rectangles in the display's coordinates) ------------------------------------------
  void InvalidateMap();
  void InvalidateMapRect(const MapRect& r, int margin);
  void InvalidateMapRects(const std::vector<MapRect>& rects, int margin);
  void InvalidateLayersInRect(const MapRect& r);
  void InvalidateLayersInRects(const std::vector<MapRect>& rects) override;
  void InvalidateBackgroundInRect(const MapRect& r) override;
  void InvalidateBackgroundInRects(const std::vector<MapRect>& rects) override;
  void InvalidateLayerRect(PuxData* layer, const MapRect& r);
  void InvalidateLayerRects(PuxData* layer, const std::vector<MapRect>& rects);
  void InvalidateLayerExtent(PuxData* layer) override;
  void InvalidateEditLayerRect(const MapRect& r);
  void InvalidateLayerForSettings(PuxData* layer);
  void InvalidateSelection(PuxData* layer);
  // A square of half-size h around a logical point.
  void InvalidateAroundPoint(const POINT& logical, int h);
  // Marks a client rectangle for repainting from the caches.
  void InvalidateClientRect(const RECT& r);
  // The same around a map point, painted at once without the wait cursor.
  void RedrawAroundMapPoint(const MapPoint& p, int h) override;
  // Squares of +-8 pixels around each point moved by (dx, dy) pixels, the whole window for more than 100
  // points; painted at once without the wait cursor.
  void RedrawMovedMarks(const std::vector<MapPoint>& points, int dx, int dy);
  void InvalidateSegmentBand(const POINT& p, const POINT& q, int halfWidth) override;

  // ---- Coordinates and queries ---------------------------------------------------------------------------
  bool GetVisibleMapRect(MapRect& out) const override;
  bool GetCursorMapPos(MapPoint& out) const override;
  // View client positions stand for screen positions (floating windows are children of the view).
  bool MapToScreen(const FPOINT& p, POINT& out) const override;
  void LogicalToScreen(POINT& p) const;
  bool EnsureMapPointVisible(const MapPoint& p) override;
  void RequestFullMapRedraw() override;
  bool AskProfileInterval(double proposed, double& interval, bool& vertices) override;
  bool CentreOnPointOnce(const MapPoint& p);
  bool CentreOnRect(const MapRect& r);
  // The map rectangle in which an image of w x h pixels is placed (longitude/latitude in Web Mercator).
  void FitImageRectInView(MapRect& out, int w, int h) const;
  bool FitImageRect(int width, int height, MapRect& out) const override;
  double MetresPerPixel() const override;
  // The position as latitude/longitude text with two decimals of seconds; beyond 89 degrees in Web Mercator
  // (90 in degrees) the empty placeholder and false.
  bool FormatLatLonText(const MapPoint& p, std::string& out) const;
  std::optional<VcTransform> GetTransform() const override;
  int GetScreenDpi() const;
  void ZoomToRect(const MapRect& r) override;
  bool ZoomBack();
  bool ZoomForward();
  void ClearZoomHistory() override;
  bool IsFindAreaToolActive() const override;
  bool IsAttributeEditModeActive() const;
  bool IsMoveToolOnPointLayer() const override;
  bool IsCursorOverMap() const;
  bool WasRecentred() const { return m_bRecentred; }
  // Scrolls one line (16 pixels) in the direction of an arrow key when the scroll area allows it, then
  // turns the scrolled position into the new view rectangle; false when it does not move.
  bool AutoScrollByKey(int key);
  void ClearRecentred() { m_bRecentred = false; }

  // ---- Keys and mouse ------------------------------------------------------------------------------------
  // Virtual key 229 stands for a key the input method took; with the space bar's scan code it still pans.
  static constexpr int kProcessKey = 229;
  static constexpr unsigned kSpaceScanCode = 0x39;
  // The keys that work in every tool; the low byte of the flags is the key's scan code. True when handled.
  bool OnToolKeyDown(int key, unsigned flags);
  bool OnToolKeyUp(int key, unsigned flags);
  // One wheel step around a client point: zoom in for a positive delta (reversed by the mouseWheel
  // setting), zoom out otherwise.
  void OnMouseWheel(int delta, const POINT& client);
  // Runs the mouse-move handling at the cursor's position with no keys, for a view that moved under it.
  void SimulateMouseMove();
  // The main window became active (at start, after a dialog): the view takes the keyboard focus unless it or
  // a window on it holds it.
  void TakeFocusOnActivation();

  // ---- Timers (PuxViewTimers.cpp) ---------------------------------------------------------------------------
  static constexpr int kAppLinkTimerId = 3;
  // One tick of a view timer.
  void OnTimer(int id);
  // Starts the link timer (id 3) with a period of that many seconds, unless it runs already; it runs until
  // the view goes.
  void StartAppLinkTimer(int seconds) override;
  // What a tick of the link timer does: the link installs its poll of the linked application's request file.
  void SetAppLinkPoll(std::function<void()> poll);
  // The link timer's period in milliseconds, 0 while it does not run.
  int GetAppLinkTimerPeriod() const;

  // ---- Command-line files (PuxViewCommandLine.cpp) ---------------------------------------------------------
  // The command line as one text: split into arguments, then opened as OpenCommandLineFiles does.
  void OnOpenCommandLineFiles(const std::string& commandLine);

  // ---- Attribute tooltip (PuxViewTooltip.cpp) ---------------------------------------------------------------
  // Relays the mouse messages addressed to the view to the tooltip; false: the message goes on.
  bool PreTranslateMessage(QEvent* event);
  // The tooltip's text request: 1 when the stored text was supplied.
  int OnToolTipNeedText(ToolTipTextRequest& request);
  // Builds the tooltip text for a client point; true when it differs from the stored one.
  bool UpdateTooltipText(const POINT& client);
  // Activates or deactivates the tooltip and keeps the flag; the previous flag.
  int EnableAttributeTooltip(int flag);
  // The command "情報ツールチップの設定" and its state.
  void OnTooltipSettings();
  bool CanOpenTooltipSettings() const;
  // The tooltip control (null before the first update) and its stored text (CP932, at most 79 bytes).
  CViewToolTip* GetAttributeTooltip() const { return m_pToolTip.get(); }
  const std::string& GetAttributeTooltipText() const { return m_tooltipText; }

  // ---- Live GPS (PuxViewGps.cpp) ---------------------------------------------------------------------------
  static constexpr int kGpsTimerId = 1;
  static constexpr int kGpsTimerMs = 1000;
  // Commands 33015 and 33016 with their states.
  void RegisterGpsCommands(vn::CommandRouter& router);
  void OnGpsStart();
  void OnGpsStop();
  bool IsGpsRunning() const { return m_nGpsTimer != 0; }
  // One tick of the GPS timer: polls the receiver and moves the position.
  void OnGpsTimer();
  // Repaints around the position (longitude/latitude) or re-centres on it.
  void FollowGpsPosition(const MapPoint& lonLat);
  GpsNmea& Gps() { return *m_pGps; }
  GpsDraw& GpsDrawer() { return *m_pGpsDraw; }

  // ---- DocViewHooks: the view's part ---------------------------------------------------------------------
  void UpdateAllViews() override;
  void InvalidateView() override;
  void SelectBrowseTool() override;
  bool GetImageOverlayRect(MapRect& out) const override;
  void GetCoastlineExtent(MapRect& out) const override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool IsTrackingThumb() const override { return m_bTrackingThumb; }
  bool IsRenderingPrintArea() const override { return m_bRenderingPrintArea; }
  std::unique_ptr<CDC> GetPreparedClientDC() override;
  QWidget* GetMainWindow() const override;
  bool CreateLayerWindow(int workFileKey) override;  // layers/LayerWindowCommands.cpp
  void ActivateMainWindow() override;
  bool GetMainWindowPlacement(bool& maximized, RECT& rect) const override;
  void PlaceMainWindow(bool maximized, const RECT& rect) override;
  POINT GetMainClientOrigin() const override;
  bool ReadEnvLine(const char* value) override;
  int GetSelectionTarget() const override { return m_nSelectTarget; }
  void UpdateViewNow() override { PaintNow(); }
  // The free map rectangles of every floating window.
  void UpdateOverlayMapRects() override { UpdateOverlayMapRects(0); }
  // The rectangle tool's print area: the two corners in any order.
  void SetPrintArea(const MapPoint& p1, const MapPoint& p2) override;
  std::vector<std::string> FramedFilesInRect(const MapRect& rect) const override;
  // Opens the map point in the external web map of a web-map command mode (PuxViewWebMap.cpp).
  void OpenWebMapAt(int mode, const MapPoint& p) override;
  // One distance, area or position callout per feature nearest the point (PuxViewCallouts.cpp).
  bool OpenMeasureWindowAt(const MapPoint& p) override;
  bool OpenProfileWindowAt(const MapPoint& p) override;
  CLeadDlg* CreateMeasureCallout(PuxData* layer, int id, int content, int form) override;
  // Information windows: at the features nearest the point, for every feature of the edit layer in view,
  // and one in place of the callout shown last; OpenInfoWindow opens one for a target (null on failure).
  bool OpenInfoWindowsAt(const MapPoint& p) override;
  bool OpenAllInfoWindows() override;
  void ShowInfoWindowReplacing(PuxData* layer, int id) override;
  CLeadInfoDlg* OpenInfoWindow(const LeadTarget& target);
  CLeadDlg* RestoreInfoWindow(PuxData* layer, int id, const std::vector<std::string>& fields) override;
  // ---- DocViewHooks: the frame's part, passed on ----------------------------------------------------------
  std::string GetFrameTitle() const override;
  void SetWindowTitle(const std::string& title) override;
  void FillLayerCombo() override;
  bool GetMenuItemText(int position, std::string& text) const override;
  void SetMenuItemText(int position, const std::string& text) override;
  bool GetFocusedLayerComboSelection(PuxData*& layer) const override;
  void FocusLayerCombo() override;

  // ---- VcTrackHost -----------------------------------------------------------------------------------------
  void GetClientSize(int& width, int& height) const override;
  void SetScrollState(int totalWidth, int totalHeight, POINT position) override;
  POINT GetScrollPosition() const override { return m_scroll; }
  void SetCursor(const CCursor& cursor) override;
  int GetCommandMode() const override { return m_nCommandMode; }
  // The editing command the current tool serves (view/track/EditCommandMode.h), as its command sets it.
  void SetCommandMode(int mode) { m_nCommandMode = mode; }
  int GetSelectTarget() const override { return m_nSelectTarget; }
  void UpdateVertexDisplay() override;
  void UpdateEditMarksForTool() override;
  void UpdateAnnotationMarks() override;
  // Every tool change: outside the area modes the frames go and the mesh settings come back.
  void RefreshFileFrames() override;
  bool IsLatLonDisplay() const override;
  bool GetFullExtent(MapRect& out) const override;
  bool GetEditLayerExtent(MapRect& out) const override;
  bool HasUserLayer() const override;
  int GetEditLayerKind() const override;
  void UpdateScaleBarWindow() override;

  // ---- Tool commands and their states (PuxViewCommands.cpp) ------------------------------------------------
  // The handlers and update handlers of the tool commands, registered for the view until it goes.
  void RegisterToolCommands(vn::CommandRouter& router);
  static bool IsToolCommand(int id);
  // Runs a tool command as the router does; false for an id that is not one.
  bool OnToolCommand(int id);
  // Enables and checks a tool command's menu item and button.
  void OnUpdateToolCommand(vn::CCmdUI& ui) const;
  void SetSelectTarget(int target) { m_nSelectTarget = target; }
  // The prompt last shown in the status bar's message pane.
  const std::string& GetPrompt() const { return m_prompt; }
  void ShowPrompt(const std::string& text);
  // Tool selectors of the tools and dialogs; each does nothing before the tracker exists.
  void SelectPrintAreaRectTool();
  void SelectPrintAreaMoveTool();
  void SelectMoveObjectTool();
  void SelectOriginTool();
  void SelectScaleObjectTool();
  void SelectRotateObjectTool();
  void SelectRotateTextTool();
  void SelectCircleTool();
  // After TOOL_IMAGE_SELECT picked an image: the image tool of the command mode.
  void ContinueImageTool();
  // The image scale or rotate tool back to picking an image.
  void RestartImageTool() override;
  // Asks for the selection target when setSelectLayer is on and there is not exactly one plain user layer;
  // Cancel selects the browse tool. False when cancelled.
  bool AskSelectTarget();
  // The stored web-map choice (0-3) and the image scale tool's constraint (0 aspect, 1 width, 2 height).
  int GetWebMapChoice() const { return m_nWebMapChoice; }
  int GetImageAspectMode() const { return m_nImageAspectMode; }
  void SetImageAspectMode(int mode) { m_nImageAspectMode = mode; }

  // ---- Display commands and status-bar panes (PuxViewDisplay.cpp) ----------------------------------------
  // The commands of the 表示 menu that move the view or set its drawers, and the idle updates of the panes.
  void RegisterDisplayCommands(vn::CommandRouter& router);
  // The print area with a margin of 5 % when one is set, else the full extent of all layers.
  void OnFullExtent();
  void OnGotoCoordinate();
  // Hides the position marker, repainting only its pin.
  void OnClearMarker();
  void OnSetScale();
  void OnCoastlineSettings();
  void OnMeshSettings();
  void OnGraticuleSettings();
  void OnUpdateScaleBarPane(vn::CCmdUI& ui);
  void OnUpdateScalePane(vn::CCmdUI& ui);
  void OnUpdateCoordinatePane(vn::CCmdUI& ui);
  void OnUpdateElevationPane(vn::CCmdUI& ui);
  // The marker's position (longitude/latitude; latitude 9999 before one was entered).
  const MapPoint& GetPositionMarker() const { return m_marker; }
  // The client rectangle of the marker's pin; false before a marker position or a transform.
  bool GetPositionMarkerPinRect(RECT& out) const;
  // The picture of the scale-bar pane as last drawn.
  const QImage& GetScaleBarImage() const { return m_scaleBarImage; }

  // ---- OverlayViewHost -----------------------------------------------------------------------------------
  QWidget* OverlayParent() override { return this; }
  bool ForwardToolKey(const QKeyEvent& event) override;
  void UpdateOverlayMapRects(int mode) override;

  // ---- PuxDrawHost: a layer drawer's direct redraw after a selection change ---------------------------------
  void ClearViewMoved() override { m_bRecentred = false; }
  bool WasViewMoved() const override { return m_bRecentred; }
  void UpdateView() override { PaintNow(); }
  void MarkLayerCacheDirty() override { MarkLayersDirty(); }
  bool IsFirstUserLayer(const PuxData* layer) const override;
  int GetGeometryKind(const PuxData* layer) const override;
  int GetJoinedRecordCount(const PuxData* layer) const override;
  // The rectangles of the features just deselected (status 1) and selected (status 2).
  void CollectChangedRects(PuxData* layer, std::vector<MapRect>& rects) override;
  void PassTransformToLayer(PuxData* layer, double sx, double sy, double ox, double oy) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The client rectangle in logical coordinates.
  RECT ClientLogicalRect() const;
  // A map rectangle to client coordinates (top from ymax); false without a transform.
  bool MapRectToClient(const MapRect& r, RECT& out) const;
  // Paints what is pending now, without the wait cursor.
  void PaintNow();
  // Makes the back buffer the client's size at the window's device pixel ratio (always, or when either
  // differs), all of it pending; true when it was made.
  bool FitBackBuffer(bool always);
  // The drawers over the cached map: candidate-file frames, regional mesh, graticule, GPS track.
  void DrawViewDrawers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  bool IsDrawingSuspended() const;
  // The position the status bar shows: the current tool's last mouse move.
  bool GetStatusMapPos(MapPoint& out) const;
  // Sets the document's layers-dirty flag.
  void MarkLayersDirty();
  void MarkBackgroundDirty();

  // The tooltip control, shown once the first update made it, and the commands of the view's own windows.
  void CreateAttributeTooltip();
  void RegisterTooltipCommands();
  // The tooltip's part of a mouse move at a client point.
  void TrackAttributeTooltip(const POINT& client);
  // The queryable vector tiles or an attribute tooltip of a user layer holding features.
  bool HasTooltipSource() const;

  // Live GPS: the receiver link and its drawer, the timer standing in for the window's timer 1.
  void CreateGps();
  void DestroyGps();
  // The end of a run: layers and GPX file as the settings ask, then the track is emptied. The drawn track
  // is cleared only when the user ended the run.
  void FinishGpsRun(bool clearDrawnTrack);
  std::unique_ptr<GpsNmea> m_pGps;
  std::unique_ptr<GpsDraw> m_pGpsDraw;
  std::unique_ptr<QTimer> m_pGpsTimer;
  int m_nGpsTimer = 0;
  int m_nGpsEmptyTicks = 0;
  int m_nGpsLastResult = -1;
  int m_nGpsRedraw = 1;  // 1 the new position alone, 2 old and new, 0 only when it moved
  MapPoint m_gpsLastDrawn;
  POINT m_gpsLastClient{};

  CPuxDoc& m_doc;
  QWidget* m_pFrame = nullptr;  // not owned
  PuxViewLinks m_links;
  OverlayViewHost* m_pPreviousOverlayHost = nullptr;
  PuxDrawHost* m_pPreviousDrawHost = nullptr;
  std::unique_ptr<VcTrack> m_pTrack;
  std::unique_ptr<GyoDraw> m_pGyo;
  std::unique_ptr<MeshDraw> m_pMesh;
  std::unique_ptr<BlDraw> m_pBl;
  std::unique_ptr<WtzDraw> m_pWtz;
  // Reading by area: the tile choices kept for the run and the user's mesh settings while they are replaced.
  int m_nGsimapReadKind = 0;
  int m_nGsimapReadZoom = 15;
  MeshDispSettings m_savedMesh;
  bool m_bRestoreMesh = false;
  int m_nCommandMode = CM_NONE;
  int m_nSelectTarget = 0;
  // Tool commands: the last prompt and the choices kept for the run.
  std::string m_prompt;
  int m_nWebMapChoice = 0;
  int m_nImageAspectMode = 0;
  bool m_bToolCommandsRegistered = false;
  bool m_bTrackingThumb = false;
  bool m_bRenderingPrintArea = false;
  bool m_bFullRedraw = false;
  bool m_bRecentred = false;
  bool m_bWaitCursor = true;
  MapPoint m_marker{0.0, 9999.0};
  // The scale-bar pane: its picture and the metres per pixel it was last drawn for.
  QImage m_scaleBarImage;
  double m_scaleBarMetresPerPixel = 0.0;
  bool m_bMarkerShown = false;
  PrintSettings m_print;
  // Output: the neatline on the page, whether the map draws straight, the windows to print (bottom first).
  RECT m_printRect{};
  bool m_directPrint = true;
  std::vector<QPointer<QWidget>> m_outputWindows;
  ImageExportSettings m_printImage;
  ImageExportSettings m_screenImage;
  bool m_screenCopyCaptured = false;
  CBitmap m_screenCopy;
  std::vector<MapRect> m_printedPages;
  MapRect m_visibleMap;
  POINT m_scroll{};
  SIZE m_total{};
  // The client size the tracker last fitted the map to.
  SIZE m_fitClient{};
  CBackBuffer m_back;
  QRegion m_pending;
  RECT m_lastPaint{};
  int m_nWaitDepth = 0;
  // CentreOnPointOnce: the last point centred on and the visible rectangle after it.
  MapPoint m_lastCentred{-999999999.999, -999999999.999};
  MapRect m_lastCentredView;
  // Attribute tooltip: the control, the enabled flag, the text and where it was last re-activated.
  std::unique_ptr<CViewToolTip> m_pToolTip;
  int m_bToolTipEnabled = 1;
  std::string m_tooltipText;
  POINT m_tooltipAnchor{0, 0};
  // Link timer and its poll.
  std::unique_ptr<QTimer> m_pLinkTimer;
  int m_nLinkTimer = 0;
  std::function<void()> m_appLinkPoll;
};

class QKeyEvent;
// The virtual-key code of a Qt key event with its flags (the scan code in the low byte); 0 for keys the view
// does not look at. A key the input method holds arrives as 229.
int ToolKeyFromQt(const QKeyEvent& event, unsigned& flags);
// For floating windows that hold the focus: Space and Shift (also Space taken by the input method) go to the
// map view, so that panning and zooming work there too. True when the event was consumed; false without a view.
bool ForwardToolModifierKeys(CPuxView* view, const QKeyEvent& event);
