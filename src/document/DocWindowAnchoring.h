#pragma once
// How the floating windows the document holds (DocWindows, the legends of layers and elevation data) keep
// their place: the map rectangle under each decoration stored, the windows following the map, and the tool
// windows moving with the main frame. A base of CPuxDoc (as DocWindowAnchoring<CPuxDoc>, defined in
// windows/PuxDocOverlayRects.cpp), so callers ask the document itself.
#include "platform/draw/Gdi.h"

class CDC;
struct VcTransform;

template <class Doc>
class DocWindowAnchoring {
 public:
  // The map rectangle under every decoration window into its pinned rectangle (`pinned`) or its snapshot,
  // by the view's prepared client DC, its client rectangle and transform. A pinned window hidden because its
  // rectangle left the view is first put back on it and shown, so that it reaches the output.
  void StoreOverlayMapRects(const CDC& dc, const RECT& client, const VcTransform& t, bool pinned);
  // Every floating window put back over its map rectangle after the view changed.
  void UpdateFloatingWindows();
  // The main frame moved by (dx, dy): the modeless tool windows and the layers' own top-level windows move
  // with it when the setting asks, and the leader lines are redrawn. Decorations are children of the view
  // and go with it by themselves.
  void MoveOverlayWindows(int dx, int dy);

 protected:
  DocWindowAnchoring() = default;
  ~DocWindowAnchoring() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
};
