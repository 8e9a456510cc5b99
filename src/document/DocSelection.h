#pragma once
// Picking features with the mouse: the nearest features across the user layers, the select tool's click,
// rectangle and drawn area, the lasso over callouts, the line-join tool's node picks, the report when nothing
// was found, and the select and lock commands of the search menu. A base of CPuxDoc (as
// DocSelection<CPuxDoc>, defined in edit/PuxDocSelect.cpp), so callers ask the document itself.
#include <vector>

#include "document/DocRecords.h"
#include "view/VcCoord.h"

namespace vn {
class CommandRouter;
}

template <class Doc>
class DocSelection {
 public:
  // Flags are the tools' mouse flags; MKF_CONTROL (8) adds to the selection. Kinds: 1 point, 2 line,
  // 3 polygon, 4 node, 5 annotation. Appends one record per layer (newest first); the number of records.
  int FindNearestFeatures(int kind, const MapPoint& p, std::vector<DocNearestFeatures>& found);
  int SelectNearestOfKind(int kind, const MapPoint& p, std::vector<DocNearestFeatures>& found, int flags);
  void SelectAt(int flags, const MapPoint& p);
  void SelectInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  void SelectInPolygon(int flags, const std::vector<MapPoint>& polygon);
  void SelectByCalloutsInPolygon(int flags, const std::vector<MapPoint>& polygon);
  // Metres; -1 without user layers or for a radius the centre does not support.
  int SelectWithinRadius(int flags, const MapPoint& centre, double metres, bool allLayers, bool includeHidden,
                         std::vector<MapPoint>& circle);
  void PickJoinNodeAt(int flags, const MapPoint& p);
  void PickJoinNodesInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  void RefreshEditLayerDisplay();
  void RefreshUserLayersDisplay();
  // Hint 0 (click near the middle), 1 (or drag round it), 2 (check the target layer).
  void ReportNothingFound(int hint);
  // The select and lock commands.
  void OnSelectAll();
  void OnInvertSelection();
  void OnDeselectAll();
  void OnLockSelection();
  void OnUnlockAll();
  void RegisterSelectionCommands(vn::CommandRouter& router);

 protected:
  DocSelection() = default;
  ~DocSelection() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
};
