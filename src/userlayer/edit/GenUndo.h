#pragma once
// The undo and redo logs of a user layer. Saved entries copy a record of the layer as it is at the moment
// of the call; applying a group walks its entries from the newest to the oldest, writes the inverse of each
// into the partner log and changes the layer's tables.
//
// Payloads, field by field: a line's fixed part and then its vertices, a polygon's fixed part and then its
// ring list and rings-per-part counts (a record saved while deleted keeps only its fixed part), a point or
// an annotation record, an attribute record's status and its nine NUL-terminated texts, a joined row's
// packed values, a DBF row's bytes.
#include <vector>

#include "layer/PuxUndo.h"

class Gen;

class GenUndo : public PuxUndo {
 public:
  explicit GenUndo(Gen* layer) : m_pLayer(layer) {}
  ~GenUndo() override;

  Gen* GetLayer() const { return m_pLayer; }

  // A record restored from a saved entry comes back with status 0, or deleted (8, without vertices or
  // rings) when it was deleted when saved. The node table is rebuilt once when a line or polygon entry was
  // applied.
  bool Apply(std::vector<MapRect>& rects, std::vector<int>& restoredIds, std::vector<int>& removedIds,
             int& featureCounter, int& rowCounter) override;
  void Revert() override;
  void SaveLine(int index) override;
  void SavePolygon(int index) override;
  void SavePoint(int index) override;
  void SaveText(int index) override;
  void SaveAttributes(int index) override;
  void SaveJoinedRow(int index) override;
  void SaveDbfRow(int index) override;

  // The map rectangle of record `index` of an element type (1 point, 2 line, 3 polygon, 5 annotation):
  // a point's or annotation's position as a degenerate rectangle, a line's or polygon's stored extent.
  // Nothing for another type or an index outside the table.
  void AddFeatureRect(int type, int index, std::vector<MapRect>& rects) const;
  // The rectangles of the live points, lines or polygons whose UserID equals the key.
  void AddKeyRects(int key, std::vector<MapRect>& rects) const;

 private:
  void ApplyEntry(int offset, std::vector<MapRect>& rects, std::vector<int>& restoredIds,
                  std::vector<int>& removedIds, int& featureCounter, int& rowCounter, bool& topologyChanged);

  Gen* m_pLayer = nullptr;  // not owned
};
