#pragma once
// A user layer of one geometry kind in degrees (100,000 pixels a degree) made a document's edit layer.
#include <memory>

#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "view/PuxDraw.h"

inline Gen* AddGenEditLayer(CPuxDoc& doc, int kind) {
  auto layer = std::make_unique<Gen>();
  genedit::MakeEditLayer(*layer, kind);
  layer->SetKind(LK_GEN);
  layer->SetPathName("/data/edit.gen");
  layer->SetDrawer(std::make_unique<PuxDraw>(nullptr, layer.get()));
  Gen* g = static_cast<Gen*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
  doc.SetEditLayer(g);
  return g;
}
