#pragma once
// The feature an information, distance/area or terrain-profile window refers to.
#include "platform/draw/Gdi.h"

class GENATR;
class PuxData;

struct LeadTarget {
  PuxData* layer = nullptr;  // not owned
  int id = 0;
  int mode = 0;              // placement mode, 0
  RECT anchor;               // device rectangle of the anchor, empty when not placed

  void Clear() { *this = LeadTarget{}; }
  void Set(PuxData* target, int featureId) {
    Clear();
    layer = target;
    id = featureId;
  }
  // The attribute record of the feature on a user layer; null for another layer or an id outside the
  // layer's attribute table.
  GENATR* GetAttributes() const;
};
