#pragma once
// Layers and a runner for the attribute-form tests: a form is run through the modal-dialog hook, which
// hands it to the test's actions (set fields, press OK or Cancel).
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "layer/LayerKind.h"
#include "platform/windows/Dialog.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace formtest {

inline std::unique_ptr<Gen> NewLayer(int geom, const char* path = "/tmp/forms.gen") {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetCoordSystem(COORD_LATLON);
  g->SetCoordUnit(UNIT_DEGREE);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  return g;
}

// One feature of the layer's kind with an attribute record; its index (1).
inline int AddFeature(Gen& g) {
  if (g.Attributes().empty()) g.Attributes().push_back(std::make_unique<GENATR>());
  g.Attributes().push_back(std::make_unique<GENATR>());
  switch (g.GetGeomType()) {
    case GEOM_POINT: g.Points().Append()->userId = 7; return g.Points().Count();
    case GEOM_LINE: {
      GENARC* a = g.Lines().Append();
      a->userId = 7;
      a->points = {MapPoint{139.0, 35.0}, MapPoint{139.1, 35.0}};
      a->UpdateExtent();
      return g.Lines().Count();
    }
    case GEOM_POLYGON: g.Polygons().Append()->userId = 7; return g.Polygons().Count();
    default: {
      GENTXT* t = g.Texts().Append();
      t->backMode = 2;
      return g.Texts().Count();
    }
  }
}

// Runs the dialog modally; `act` gets it (as the dialog's class) when the hook receives it. Dialogs the
// form opens itself go to `nested`. The result of DoModal.
template <class Dialog>
int RunModal(Dialog& dialog, const std::function<void(Dialog&)>& act,
             const std::function<void(vn::CDialog&)>& nested = nullptr) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (&d == &dialog) act(dialog);
    else if (nested) nested(d);
  });
  return dialog.DoModal();
}

}  // namespace formtest
