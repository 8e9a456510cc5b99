#pragma once
// What the document asks of a callout window (information, distance/area or terrain-profile window with a
// leader line to a feature) when the feature is edited, picked by a lasso or its layer closes. The callout windows
// above the document implement it beside vn::CDialog.
#include "util/Geometry.h"

class PuxData;

class CalloutWindow {
 public:
  virtual ~CalloutWindow() = default;
  // The window belongs to the layer (and to feature `id`; -1 for any feature).
  virtual bool IsFor(const PuxData* layer, int id) const = 0;
  // Invalidates the leader line's area when leader lines are drawn for this kind of window.
  virtual void InvalidateLeaderIfEnabled() = 0;
  // After an edit of the feature: distance, area and profile windows measure it afresh, and the leader
  // line is drawn again at once.
  virtual void RecalcMeasure() {}
  virtual void DrawLeaderLine() {}
  // The window still shows (not hidden, not minimised) and its map rectangle, as the view last brought it
  // up to date; false when it has none.
  virtual bool IsShownOnMap() const { return false; }
  virtual bool GetMapRect(MapRect& out) const { return false; }
  // The layer and feature it refers to.
  virtual PuxData* GetLayer() const { return nullptr; }
  virtual int GetFeatureId() const { return 0; }
};
