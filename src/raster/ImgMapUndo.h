#pragma once
// The undo and redo logs of a registered image. Every step records the four corners as they were before
// it (one entry of kind UNDO_IMAGE_PLACEMENT_SAVED: lower-left, upper-left, upper-right, lower-right, x
// then y), so applying a group puts the corners back and records the ones it replaces in the partner.
#include <vector>

#include "layer/PuxUndo.h"

class ImgMap;

class ImgMapUndo : public PuxUndo {
 public:
  explicit ImgMapUndo(ImgMap* layer) : m_pLayer(layer) {}
  ~ImgMapUndo() override;

  ImgMap* GetLayer() const { return m_pLayer; }

  // Appends one entry with the layer's corners as they are now.
  void LogCorners();
  // Takes back the newest group: its entries, newest first, restore the corners they hold, and the
  // corners they replace go into the partner under the same name. The extent before and after each entry
  // is appended to `rects`. False without a group, or for a group without entries (which is dropped).
  bool ApplyLastGroup(std::vector<MapRect>& rects);

  bool ApplyImage(std::vector<MapRect>& rects) override { return ApplyLastGroup(rects); }
  void SaveImagePlacement() override { LogCorners(); }

  // Bytes of one corner entry, header included.
  static constexpr int kCornerEntryBytes = kUndoHeaderBytes + 64;

 private:
  ImgMap* m_pLayer;  // not owned: the layer owns its logs
};
