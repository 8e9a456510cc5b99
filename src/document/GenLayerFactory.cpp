/*
 * Creates a user layer together with the drawer that paints it, and passes feature copying on to
 * the target layer.
 */
#include "document/GenLayerFactory.h"

#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/draw/GenDraw.h"
#include "view/PuxDraw.h"

std::unique_ptr<PuxData> GenLayerFactory::CreateUserLayer(bool dbfBacked, CPuxView* view) {
  std::unique_ptr<Gen> layer;
  if (dbfBacked) {
    layer = std::make_unique<GenEx>();
  } else {
    layer = std::make_unique<Gen>();
  }
  AttachDrawer(*layer, view);
  return layer;
}

void GenLayerFactory::AttachDrawer(PuxData& layer, CPuxView* view) {
  // A GenEx passes this cast too, since it derives from Gen, so both kinds get GenDraw; other
  // layers fall back to PuxDraw.
  if (auto* gen = dynamic_cast<Gen*>(&layer)) {
    layer.SetDrawer(std::make_unique<GenDraw>(view, gen));
  } else {
    layer.SetDrawer(std::make_unique<PuxDraw>(view, &layer));
  }
}

void GenLayerFactory::CopySelectedFeatures(PuxData& target, PuxData& source, const char* undoName) {
  auto* to = dynamic_cast<Gen*>(&target);
  auto* from = dynamic_cast<Gen*>(&source);
  if (to && from) to->CopySelectedFrom(*from, undoName);
}
