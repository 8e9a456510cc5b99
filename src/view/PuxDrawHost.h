#pragma once
// What the layer drawers ask of the map view and the document when they redraw a layer straight into the
// view after a selection change or show marker points. The map view installs it; until then a drawer
// repaints nothing of its own accord.
#include <memory>
#include <vector>

#include "util/Geometry.h"

class CDC;
class PuxData;

class PuxDrawHost {
 public:
  virtual ~PuxDrawHost() = default;

  // ---- View -----------------------------------------------------------------------------------------------
  // The view-moved flag: set when a window refresh scrolled or zoomed the view.
  virtual void ClearViewMoved() = 0;
  virtual bool WasViewMoved() const = 0;
  // A client DC of the view prepared for logical coordinates; null when the view cannot draw.
  virtual std::unique_ptr<CDC> GetPreparedClientDC() = 0;
  // The next paint rebuilds the whole cached map.
  virtual void SetFullRedraw() = 0;
  virtual void InvalidateView() = 0;
  // Each map rectangle invalidated with a 12-pixel margin.
  virtual void InvalidateLayersInRects(const std::vector<MapRect>& rects) = 0;
  // Paints what is invalid now.
  virtual void UpdateView() = 0;
  // While a scroll-bar thumb is dragged the drawers leave out the labels that cost most to place.
  virtual bool IsTrackingThumb() const { return false; }

  // ---- Document -------------------------------------------------------------------------------------------
  virtual void MarkLayerCacheDirty() = 0;
  // Whether the layer is the first of the document's user-layer list.
  virtual bool IsFirstUserLayer(const PuxData* layer) const = 0;
  // 1 point, 2 line, 3 polygon, 5 annotation.
  virtual int GetGeometryKind(const PuxData* layer) const = 0;
  // Records of the table attached to the layer (joined CSV or DBF); above 0 when one is attached.
  virtual int GetJoinedRecordCount(const PuxData* layer) const = 0;
  // The map rectangles of the layer's features changed since the last redraw.
  virtual void CollectChangedRects(PuxData* layer, std::vector<MapRect>& rects) = 0;
  // Hands the drawer's current scales and offsets to its layer.
  virtual void PassTransformToLayer(PuxData* layer, double sx, double sy, double ox, double oy) = 0;
};

PuxDrawHost* GetPuxDrawHost();
// Returns the previous host.
PuxDrawHost* InstallPuxDrawHost(PuxDrawHost* host);
