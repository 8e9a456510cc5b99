#pragma once
// What the document asks of a callout window (information, distance/area or terrain-profile window with a
// leader line to a feature) before the feature's layer closes. The callout windows above the document
// implement it beside vn::CDialog.
class PuxData;

class CalloutWindow {
 public:
  virtual ~CalloutWindow() = default;
  // The window belongs to the layer (and to feature `id`; -1 for any feature).
  virtual bool IsFor(const PuxData* layer, int id) const = 0;
  // Invalidates the leader line's area when leader lines are drawn for this kind of window.
  virtual void InvalidateLeaderIfEnabled() = 0;
};
