#pragma once
// The callouts the document holds (DocWindows::callouts): their leader lines drawn, invalidated, recomputed,
// moved and printed, the terrain-profile markers, and the information windows opened and closed. A base of
// CPuxDoc (as DocCallouts<CPuxDoc>, defined in paint/PuxDocLeaders.cpp), so callers ask the document itself.
#include <vector>

#include "platform/draw/Gdi.h"

class CalloutWindow;
class CDC;
class PuxData;
struct VcTransform;

template <class Doc>
class DocCallouts {
 public:
  // Command 32926: the information windows of the edit layer's features in view; false when none opened.
  bool OpenAllInfoWindows();
  // A record picked in an attribute card or list: its information window in place of the callout shown last.
  void ShowInfoWindowReplacing(PuxData* layer, int id);
  void CloseAllCallouts();
  // The callouts, and the user layers' own windows hidden.
  void OnCloseAllInfoWindows();

  // A null DC: each callout draws its own.
  void DrawLeaderLines(CDC* dc);
  // Id -1: any feature of the layer.
  void DrawLeaderLinesFor(PuxData* layer, int id);
  void InvalidateLeaderLinesFor(PuxData* layer, int id);
  void RecalcMeasureWindowsFor(PuxData* layer, int id);
  // The callouts of any of the features (ids need not be sorted; 0 names none).
  void InvalidateLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);
  void RecalcMeasureWindowsForIds(const PuxData* layer, const std::vector<int>& ids);
  void DrawLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);
  void MoveCalloutsBy(int dx, int dy);
  void PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect);
  bool AnyLeaderKindOn() const;
  // The markers of the visible terrain-profile callouts on the map, where FindLeaderAnchorAt finds them.
  void DrawProfileAnchors(CDC* dc, const VcTransform& t);
  // A profile callout whose marker lies within 8 units of the point; null when none.
  CalloutWindow* FindLeaderAnchorAt(const POINT& logical) const;

 protected:
  DocCallouts() = default;
  ~DocCallouts() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
