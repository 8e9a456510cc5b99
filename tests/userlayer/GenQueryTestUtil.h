#pragma once
// A user layer with a drawer and a transform of one device unit per map unit, for the hit-test and find
// tests: the 16-unit pick box reaches 8 map units each way (r² 128), the 12-unit snap box 6 (r² 72), the
// 8-unit segment box 4 (r² 32).
#include <memory>

#include "GenTestUtil.h"
#include "styling/VectorDispInfo.h"
#include "view/PuxDraw.h"

namespace gentest {

inline PuxDraw& AttachDrawer(Gen& g) {
  g.SetDrawer(std::make_unique<PuxDraw>(nullptr, &g));
  g.SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  return *g.GetDrawer();
}

// A classification shown on the layer; features in no class stay hidden unless `unmatch`.
inline void ShowClasses(Gen& g, bool unmatch) {
  PuxDraw& draw = *g.GetDrawer();
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  draw.SetDisplaySettings(disp);
  draw.CreateRankSettings().unmatch = unmatch ? 1 : 0;
}

inline int AddText(Gen& g, double x, double y, int status = ST_NORMAL) {
  GENTXT* t = g.Texts().Append();
  t->x = x;
  t->y = y;
  t->status = status;
  return g.Texts().Count();
}

}  // namespace gentest
