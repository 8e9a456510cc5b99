#pragma once
// The nearest of the snap candidates a background layer offers within the pick radius.
#include "view/VcCoord.h"

class NearestSnap {
 public:
  explicit NearestSnap(double radiusSq) : m_best(radiusSq) {}
  // The first of equally near candidates is kept.
  void Offer(double distSq, int item, const MapPoint& at) {
    if (distSq < m_best) {
      m_best = distSq;
      m_found = item;
      m_at = at;
    }
  }
  // The item found, -1 for none; only an item found gives its position and squared distance.
  int Result(MapPoint& out, double& distSq) const {
    if (m_found > 0) {
      out = m_at;
      distSq = m_best;
    }
    return m_found;
  }

 private:
  double m_best;
  int m_found = -1;
  MapPoint m_at;
};
