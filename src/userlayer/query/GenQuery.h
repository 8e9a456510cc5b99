#pragma once
// What hides a user layer's records from its hit tests and finds, read once per query from the layer's
// drawer, and the running-best rule of the finds at a point. Used by the query sources of Gen only.
#include <vector>

#include "userlayer/Gen.h"

class GenVisibility {
 public:
  explicit GenVisibility(const Gen& gen);

  bool SelectedOnly() const { return m_selectedOnly; }
  // Deleted, locked (unless locked records count) or, while only the selection is shown, unselected.
  bool StatusHides(int status, bool lockedCounts) const {
    return status == ST_DELETED || (status == ST_LOCKED && !lockedCounts) ||
           (m_selectedOnly && status != ST_SELECTED);
  }
  // The status rule and the classification rule together.
  bool PointHidden(const GENPNT& p, bool lockedCounts = false) const {
    return StatusHides(p.status, lockedCounts) || (m_hideUnclassified && p.classColor == -1);
  }
  bool LineHidden(int line, bool lockedCounts = false) const;
  bool PolygonHidden(const GENPOL& p, bool lockedCounts = false) const {
    return StatusHides(p.status, lockedCounts) || (m_hideUnclassified && p.classFillColor == -1);
  }
  // The classification rule alone for a line (a ring by its first polygon).
  bool LineHiddenByClass(int line) const;

 private:
  const Gen& m_gen;
  bool m_selectedOnly = false;
  bool m_hideUnclassified = false;
  mutable std::vector<int> m_ringOwner;  // first polygon listing each line, built on first use
  mutable bool m_ringOwnerBuilt = false;
};

// The running-best rule of the finds at a point: a distance within 1e-12 of the best is a tie (true: list the
// candidate), a smaller one becomes the best and empties the list (true), anything else is ignored (false).
inline bool GenTakeCandidate(double d, double& best, std::vector<int>& list) {
  if (IsNearlyEqual(d, best)) return true;
  if (d < best) {
    best = d;
    list.clear();
    return true;
  }
  return false;
}

// The nearest record of a table of placed records (points, annotations, nodes) inside the layer's test box
// and strictly nearer than `best`, which it lowers; records for which `skip(index)` holds are passed over.
// Walking down the higher index wins a tie, walking up the lower. 0 for none.
template <class Table, class Skip>
int GenNearestInBox(const Gen& gen, const Table& table, const MapPoint& p, double& best, bool walkDown, Skip&& skip) {
  const int n = table.Count();
  int found = 0;
  for (int k = 0; k < n; ++k) {
    const int i = walkDown ? n - k : k + 1;
    const auto& r = table[i];
    if (skip(i) || gen.OutCodeXY(r.x, r.y)) continue;
    const double d = PuxData::DistanceSq(p, MapPoint{r.x, r.y});
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}
