/*
 * Lets the selection, snapping, visibility and counting code of PuxData run in a test without a
 * real layer format. A test sets the public fields, calls a PuxData operation, and the operation
 * reaches the overrides here, which answer from those fields. The results are then read back from
 * status and from the calls map. AttachDrawer connects a FakeDraw, whose settings feed the base
 * visibility rule and whose counters record refreshes. Without it the layer has no drawer, and the
 * operations run with nothing to redraw.
 */
#pragma once
// A small layer for the tests: features with a status word each, the status contracts of the selection
// operations, and configurable picks, snaps and counts. Every call it receives is counted by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layer/PuxData.h"
#include "view/PuxDraw.h"

// Refresh and legend requests are only counted here, so a test can tell that a redraw was asked
// for without a window existing.
class FakeDraw : public PuxDraw {
 public:
  explicit FakeDraw(PuxData* layer) : PuxDraw(nullptr, layer) {}
  void RefreshLayerWindows(vn::CDialog* window) override {
    ++refreshes;
    lastWindow = window;
  }
  bool UsesVectorSymbols() const override { return vectorSymbols; }
  // The conditional yields one of the two counters itself, not its value, so the single ++ changes
  // the right member.
  void ShowClassLegendWindow(bool show) override { ++(show ? classLegendShown : classLegendHidden); }
  void ShowChartLegendWindow(bool show) override { ++(show ? chartLegendShown : chartLegendHidden); }
  bool IsPointInWindows(const POINT&) const override { return overWindows; }
  // A writable reference, so a test edits the drawer's own settings in place and bypasses the
  // change detection of the layer's setter.
  VectorDispInfo& Disp() { return m_disp; }
  int refreshes = 0;
  int classLegendShown = 0;
  int chartLegendShown = 0;
  int classLegendHidden = 0;
  int chartLegendHidden = 0;
  bool overWindows = false;
  vn::CDialog* lastWindow = nullptr;
  bool vectorSymbols = false;
};

// Feature ids run from 1, matching the pick results where 0 means that nothing was hit. Methods
// that take an id use it directly as an index into status.
class FakeLayer : public PuxData {
 public:
  // One entry more than there are features: FakeLayer(5) has ids 1 to 5 and leaves slot 0 unused.
  // The deletions counter belongs to the caller and must outlive the layer; null turns the
  // counting off.
  explicit FakeLayer(int features = 0, int* deletions = nullptr) : status(features + 1, ST_NORMAL), m_deletions(deletions) {}
  ~FakeLayer() override {
    if (m_deletions) ++*m_deletions;
  }

  // Ownership goes to the layer. The raw pointer is taken before the move, since d is empty
  // afterwards, and it is valid only while the layer keeps this drawer.
  FakeDraw* AttachDrawer() {
    auto d = std::make_unique<FakeDraw>(this);
    FakeDraw* raw = d.get();
    SetDrawer(std::move(d));
    return raw;
  }

  // Status contracts.
  void SelectFeature(int, int id) override {
    ++calls["SelectFeature"];
    // The range is tested before status[id] is read. Id 0, ids past the end and locked features
    // are ignored without an error.
    if (id > 0 && id < static_cast<int>(status.size()) && status[id] != ST_LOCKED) status[id] = ST_SELECTED;
  }
  // Returns whether anything was selected. Selected features end as ST_DESELECTED, a mark that
  // stays until ClearRedrawMarks or LockMarked uses it up.
  bool DeselectAll() override {
    bool any = false;
    for (int& s : status) {
      // Has to come before the next line, which changes s; the other way round any would stay
      // false.
      if (s == ST_SELECTED) any = true;
      if (s == ST_SELECTED) s = NextStatusOnDeselect(s);
    }
    return any;
  }
  void ClearRedrawMarks() override {
    ++calls["ClearRedrawMarks"];
    for (int& s : status) {
      if (s == ST_DESELECTED) s = ST_NORMAL;
    }
  }
  // Locks what carries the deselected mark, not what is selected. A deselection must therefore run
  // first, with no ClearRedrawMarks in between, or there is nothing left to lock.
  void LockMarked() override {
    for (int& s : status) {
      if (s == ST_DESELECTED) s = ST_LOCKED;
    }
  }
  void UnlockAll() override {
    for (int& s : status) {
      if (s == ST_LOCKED) s = ST_NORMAL;
    }
  }
  void MarkSelected(int, const std::vector<int>& ids) override {
    ++calls["MarkSelected"];
    // Unlike SelectFeature this neither checks the range nor spares locked features, so the ids
    // must be valid indexes into status.
    for (int id : ids) status[id] = ST_SELECTED;
  }

  // Picks and finds.
  int PickPoint(const MapPoint&) override { return ++calls["PickPoint"], pick; }
  // The comma operator counts the call first and then answers with pick, the one result shared by
  // all the pick methods. The counted name is what tells them apart.
  int PickLine(const MapPoint&) override { return ++calls["PickLine"], pick; }
  int PickPolygon(const MapPoint&) override { return ++calls["PickPolygon"], pick; }
  int PickNode(const MapPoint&) override { return ++calls["PickNode"], pick; }
  int PickText(const MapPoint&) override { return ++calls["PickText"], pick; }
  int PickType7(const MapPoint&) override { return ++calls["PickType7"], pick; }
  int PickLineVertex(const MapPoint&, MapPoint&, int& vertex) override {
    ++calls["PickLineVertex"];
    // Handed out even when lineVertexFound is 0, so the caller has to look at the return value
    // first.
    vertex = vertexFound;
    return lineVertexFound;
  }
  int FindLineEndAt(const MapPoint&, MapPoint&, int& line, int& endVertex) override {
    ++calls["FindLineEndAt"];
    // The same number serves as the line and as the return value; 0 means no line end was found.
    line = lineEndFound;
    endVertex = 0;
    return lineEndFound;
  }
  // The find methods ignore the place asked about and leave the distance argument as it was; each
  // reports the same found list.
  void FindPointsAt(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindPointsAt", ids); }
  void FindLinesAt(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindLinesAt", ids); }
  void FindPolygonsAt(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindPolygonsAt", ids); }
  void FindNodesAt(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindNodesAt", ids); }
  void FindTextsAt(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindTextsAt", ids); }
  void FindType6At(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindType6At", ids); }
  void FindType7At(const MapPoint&, double&, std::vector<int>& ids) override { Found("FindType7At", ids); }
  void FindPointsInRect(const MapRect&, std::vector<int>& ids) override { Found("FindPointsInRect", ids); }
  void FindLinesInRect(const MapRect&, std::vector<int>& ids) override { Found("FindLinesInRect", ids); }
  void FindPolygonsInRect(const MapRect&, std::vector<int>& ids) override { Found("FindPolygonsInRect", ids); }
  void FindNodesInRect(const MapRect&, std::vector<int>& ids) override { Found("FindNodesInRect", ids); }
  void FindTextsInRect(const MapRect&, std::vector<int>& ids) override { Found("FindTextsInRect", ids); }
  void FindType7InRect(const MapRect&, std::vector<int>& ids) override { Found("FindType7InRect", ids); }
  void FindPointsInPolygon(const std::vector<MapPoint>&, std::vector<int>& ids) override {
    Found("FindPointsInPolygon", ids);
  }
  void FindLinesInPolygon(const std::vector<MapPoint>&, std::vector<int>& ids) override {
    Found("FindLinesInPolygon", ids);
  }

  // Snaps: 1-based element numbers, -1 for none.
  int SnapToVertex(const MapPoint&, MapPoint& out, double& d, int, int) override {
    ++calls["SnapToVertex"];
    // Written even when the answer is -1. Point and distance differ from those of SnapToSegment,
    // (1,1) and 0.5 against (2,2) and 0.25, so the output shows which of the two ran last.
    out = MapPoint{1, 1};
    d = 0.5;
    return vertexSnap;
  }
  int SnapToSegment(const MapPoint&, MapPoint& out, double& d) override {
    ++calls["SnapToSegment"];
    out = MapPoint{2, 2};
    d = 0.25;
    return segmentSnap;
  }

  bool HasSelection() const override {
    for (int s : status) {
      if (s == ST_SELECTED) return true;
    }
    return false;
  }
  bool HasLockedFeatures() const override {
    for (int s : status) {
      if (s == ST_LOCKED) return true;
    }
    return false;
  }
  // -1: the base rule from the drawer's display settings.
  bool IsVisible() const override { return visible < 0 ? PuxData::IsVisible() : visible != 0; }
  void UpdateExtent() override { ++calls["UpdateExtent"]; }
  void ResetSelection() override { ++calls["ResetSelection"]; }
  int GetJoinedRecordCount() const override { return joinedRecords; }

  // Counts.
  int GetLineCount() const override { return counts[0]; }
  int GetPositionRecordCount() const override { return counts[1]; }
  int GetPolygonCount() const override { return counts[2]; }
  int GetPointCount() const override { return counts[3]; }
  int GetTextCount() const override { return counts[4]; }
  int GetGridCellCount() const override { return counts[5]; }
  int GetExtraCount() const override { return counts[6]; }
  int GetCircleCount() const override { return counts[7]; }
  int GetArcCount() const override { return counts[8]; }

  // Indexed by feature id.
  std::vector<int> status;
  std::vector<int> found;  // ids the find operations report
  // Reading a name that was not counted yet adds it with 0, so a test can compare any name
  // directly.
  std::map<std::string, int> calls;
  int pick = 0;
  int lineEndFound = 0;
  int lineVertexFound = 0;
  int vertexFound = 0;
  // A value of 0 is a hit, not a miss, which the snapping tests use for kinds that count from 0.
  int vertexSnap = -1;
  int segmentSnap = -1;
  // The positions follow the getters above: lines at 0, position records at 1, and so on up to
  // arcs at 8.
  int counts[9] = {};
  // 0 hides the layer and a positive value shows it, in both cases without consulting a drawer.
  int visible = -1;
  int joinedRecords = 0;

 private:
  // Appends and does not clear, so ids already in the caller's list remain in front.
  void Found(const char* name, std::vector<int>& ids) {
    ++calls[name];
    ids.insert(ids.end(), found.begin(), found.end());
  }
  int* m_deletions;
};
