#pragma once
// Merges the single rings of several polygons into the rings of their union: every ring becomes an arc,
// arcs are cut wherever they touch or cross, duplicate arcs and the arcs two polygons share are thrown
// away, and what is left is chained into closed rings, each tagged with the polygon whose attributes it
// takes. Rings follow the library's rule: clockwise outer rings have a positive area.
#include <functional>
#include <vector>

#include "util/Geometry.h"

class PolygonMerge {
 public:
  // Picks the polygon a merged ring takes when several qualify; an answer that is none of the candidates
  // cancels the merge.
  using IdChooser = std::function<int(const std::vector<int>& candidates)>;

  // Room for n arcs. mercator: the points are Web Mercator metres; latLon: longitude/latitude degrees.
  // Either makes the area test project the rings to UTM (square metres); otherwise areas are in the
  // points' own units.
  PolygonMerge(int n, bool mercator, bool latLon);
  ~PolygonMerge();
  PolygonMerge(const PolygonMerge&) = delete;
  PolygonMerge& operator=(const PolygonMerge&) = delete;

  // Adds one polygon's ring as an arc tagged with `index`; repeated points and spikes (A, B, A) go.
  void AddPolygon(int index, int pointCount, const FPOINT* points);
  // Asked when a merged ring borders several polygons; without one the first of them is taken.
  void SetIdChooser(IdChooser chooser) { m_chooser = std::move(chooser); }
  // Number of merged rings; 0 on failure (after the warnings) or when the merge was cancelled.
  int Run();
  int RingCount() const { return static_cast<int>(m_rings.size()) - 1; }
  // The closed point list of ring i (1..RingCount) and the polygon it takes; 0 and no points outside.
  int GetRing(int i, std::vector<FPOINT>& out) const;
  void Clear();

 private:
  struct MergeArc {
    int deleted = 0;
    int polygon = 0;
    int used = 0;   // 1 walked forwards, 2 backwards
    int right = 0;  // polygon on the right when walking forwards; 0 none
    int left = 0;
    int startNode = 0;
    int endNode = 0;
    std::vector<FPOINT> points;
    double box[4] = {0.0, 0.0, 0.0, 0.0};
  };
  struct MergeNode {
    double x = 0.0;
    double y = 0.0;
    std::vector<int> arcs;  // +a: arc a starts here, -a: it ends here
  };
  struct MergeRing {
    int id = 0;
    std::vector<int> arcs;  // signed, in walking order
  };

  bool IsLive(int a) const { return a >= 1 && a < static_cast<int>(m_arcs.size()) && !m_arcs[a].deleted; }
  static void UpdateBox(MergeArc& arc);
  int SplitArc(int a, int k, const FPOINT* point);
  bool SplitArcAtPoint(int a, const FPOINT& p);
  bool FindPointOnArcs(int a, const FPOINT& p);
  void SplitAtTouchPoints();
  void SplitArcsAtCrossings();
  bool BuildNodes();
  bool RemoveDuplicateArcs();
  bool DeleteArc(int a);
  int NextArcAroundNode(int node, int key);
  bool TraceRing(int start, int startNode, std::vector<int>& ring);
  bool TraceRings(bool ask);
  void RingPoints(const std::vector<int>& ring, std::vector<FPOINT>& out) const;
  double RingArea(const std::vector<int>& ring) const;

  bool m_mercator = false;
  bool m_latLon = false;
  std::vector<MergeArc> m_arcs;    // 1-based
  std::vector<MergeNode> m_nodes;  // 1-based
  std::vector<MergeRing> m_rings;  // 1-based
  IdChooser m_chooser;
};
