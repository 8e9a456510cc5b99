#pragma once
// The map view's tracker: it owns the view's transform. It knows the full extent of the data (with a 5 %
// margin), the visible map rectangle, the scale 1:N and a history of visible rectangles; it fits the
// visible rectangle to the client area and computes the scales, offsets and scroll sizes. It also owns
// the 52 tools and the current one, chooses the cursor for each tool and mode, and keeps the Space
// (pan), Shift (zoom) and Ctrl (copy) modifier modes.
#include <memory>
#include <vector>

#include "platform/draw/Cursor.h"
#include "view/track/ToolIds.h"
#include "view/track/TrackCursorIds.h"
#include "view/VcCoord.h"
#include "view/track/VcTrackTool.h"
#include "view/track/VcTrackHost.h"

class VcTrack : public VcCoord {
 public:
  static constexpr int kToolCount = 52;
  static constexpr int kBrowseTool = TOOL_BROWSE;
  static constexpr int kScaleObjectTool = TOOL_SCALE_OBJECT;
  static constexpr int kRotateObjectTool = TOOL_ROTATE_OBJECT;
  static constexpr int kHistoryLimit = 21;

  // Makes the 52 tools through the factory (do-nothing tools without one) and activates the browse tool.
  explicit VcTrack(VcTrackHost* host, const VcToolFactory& factory = {});
  ~VcTrack() override;
  VcTrack(const VcTrack&) = delete;
  VcTrack& operator=(const VcTrack&) = delete;

  VcTrackHost* Host() const { return m_pHost; }

  // ---- Tools ----------------------------------------------------------------------------------------------
  int GetToolId() const { return m_toolId; }
  VcTrackTool* GetTool() const { return m_pTool; }
  VcTrackTool* GetToolAt(int id) const;
  void SetTool(int id);
  // The add tool of the edit layer's kind in its own command mode.
  bool IsAddToolOfLayerKind() const;
  bool IsSquareTool() const { return m_toolId == TOOL_SQUARE_LINE || m_toolId == TOOL_SQUARE_POLYGON; }
  // The origin of the next scale or rotation of the selection, handed to that tool.
  void SetScaleOrigin(const MapPoint& p);
  void SetRotateOrigin(const MapPoint& p);

  // ---- Extent, scale and history --------------------------------------------------------------------------
  void ComputeFullExtent(bool all);
  const MapRect& GetFullExtent() const { return m_fullExtent; }
  const MapRect& GetViewRect() const { return m_viewRect; }
  const std::vector<MapRect>& GetBackHistory() const { return m_back; }
  const std::vector<MapRect>& GetForwardHistory() const { return m_forward; }
  void PushViewRect(const MapRect& r);
  bool ZoomBack(MapRect& out);
  bool ZoomForward(MapRect& out);
  bool CanZoomBack() const { return !m_back.empty(); }
  bool CanZoomForward() const { return !m_forward.empty(); }
  void ClearBackHistory() { m_back.clear(); }
  // Fits the visible rectangle to the client area; 1 when fitted, 0 when not (no transform, or a scale
  // coarser than 100 km a pixel, which is reverted).
  int FitViewRect(bool keepScales, double sx, double sy);
  // Scale N / factor about the map point p.
  int ZoomAt(const MapPoint& p, double factor);
  // Scale 1:N about the centre of the visible rectangle.
  int SetScaleDenominator(double denominator);
  void RevertScale();
  void ZoomToFullExtent(bool show);
  void ZoomToRect(const MapRect& r);
  // Shows the rectangle without touching the history (back, forward, restored views).
  void ShowRect(const MapRect& r);
  void ShowFullExtent();
  void ShowEditLayerExtent();

  // ---- Gestures (device points in the view's logical coordinates) -----------------------------------------
  // A drag of more than 7 pixels in both directions zooms to its rectangle, else a click zooms in x2.
  void ZoomInClickOrDrag(const POINT& press, const POINT& release);
  void ZoomOutClick(const POINT& device);
  void WheelZoomIn(const POINT& device);
  void WheelZoomOut(const POINT& device);
  // Moves: the map slides under the view without a zoom.
  void PanBy(double dx, double dy);
  void CentreOn(const MapPoint& p);

  // ---- Measures -------------------------------------------------------------------------------------------
  // Ground metres per device pixel at map y for the x scale s (0: the current one).
  double MetresPerPixel(double y, double s = 0.0) const;
  double ArcSecondsPerPixel() const;
  // Ground length of a unit of x over a unit of y at a latitude (1 in Web Mercator).
  double AspectAtLatitude(double latitude) const;
  bool IsLatLonDisplay() const;

  // ---- Cursors and modifier modes -------------------------------------------------------------------------
  // Sets the cursor of the current tool and mode; false when it leaves the cursor to the view.
  bool OnSetCursor();
  void EnterPanMode();
  void EnterZoomMode();
  void ShowCopyCursor();
  void LeaveModifierMode();
  void LeaveCopyMode();
  bool IsModeActive() const { return m_bModeActive; }
  bool IsPanMode() const { return m_bPan; }
  // The id of the cursor last set (an IDC id for system cursors), 0 before any.
  int GetCurrentCursorId() const { return m_cursorId; }
  // The cursor of a resource id (151-246) or IDC id; an invalid cursor for others.
  static const CCursor& GetCursor(int id);

 private:
  // A rectangle of zero width or height made usable: a line gets the height (or width) of a square on the
  // ground; a point the client area at the current scale (1:10,000 before there is one).
  MapRect UsableRect(const MapRect& r) const;
  // Centres the view on p at the map's present scale.
  int MoveCentreTo(const MapPoint& p);
  bool ModifierBlocked() const;
  void SetCursorId(int id);
  int SelectionCursor() const;

  VcTrackHost* m_pHost;  // not owned
  int m_toolId = kBrowseTool;
  std::vector<std::unique_ptr<VcTrackTool>> m_tools;
  VcTrackTool* m_pTool = nullptr;
  bool m_bModeActive = false;
  bool m_bPan = false;
  MapRect m_fullExtent;
  MapRect m_viewRect;
  MapRect m_lastFitted;
  std::vector<MapRect> m_back;
  std::vector<MapRect> m_forward;
  int m_cursorId = 0;
  int m_fitDepth = 0;
};

// The tracker's cursor pictures, drawn by us (cross-hairs with a caption on a yellow tag, hands,
// magnifiers, badges).
CCursor MakeTrackCursor(int id);
// Resource ids of every tracker cursor picture.
const std::vector<int>& TrackCursorIds();
