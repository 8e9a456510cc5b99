#pragma once
// What the view tracker asks of the map view and the document it serves. The map view implements it; tests
// use a fake. Device points are the view's logical coordinates (the whole scroll area).
#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class CCursor;

class VcTrackHost {
 public:
  virtual ~VcTrackHost() = default;

  // ---- View -----------------------------------------------------------------------------------------------
  virtual void GetClientSize(int& width, int& height) const = 0;
  // With window updates locked: scroll sizes of the whole area (page 64 x 64, line 16 x 16 pixels), the
  // scroll position, the whole view invalidated.
  virtual void SetScrollState(int totalWidth, int totalHeight, POINT position) = 0;
  virtual POINT GetScrollPosition() const = 0;
  virtual void InvalidateView() = 0;
  virtual void SetCursor(const CCursor& cursor) = 0;
  // The view's command mode and selection target (0 the edit layer, 1 every user layer).
  virtual int GetCommandMode() const = 0;
  virtual int GetSelectTarget() const = 0;
  // After a tool change: the user layers' vertex display, edit marks, annotation marks and file frames.
  virtual bool IsMoveToolOnPointLayer() const = 0;
  virtual void UpdateVertexDisplay() = 0;
  virtual void UpdateEditMarksForTool() = 0;
  virtual void UpdateAnnotationMarks() = 0;
  virtual void RefreshFileFrames() = 0;

  // ---- Document -------------------------------------------------------------------------------------------
  // The map is shown in latitude/longitude degrees (else Web-Mercator metres).
  virtual bool IsLatLonDisplay() const = 0;
  // False when there is no extent.
  virtual bool GetFullExtent(MapRect& out) const = 0;
  virtual bool GetEditLayerExtent(MapRect& out) const = 0;
  virtual bool HasUserLayer() const = 0;
  // Geometry kind of the edit layer: 1 point, 2 line, 3 polygon, 5 annotation (0 none).
  virtual int GetEditLayerKind() const = 0;
  virtual void UpdateScaleBarWindow() = 0;
};
