#pragma once
// The document's own user-layer factory: the user layer Gen, or the Shapefile-backed GenEx, with its drawer.
#include "document/UserLayerFactory.h"

class GenLayerFactory : public UserLayerFactory {
 public:
  std::unique_ptr<PuxData> CreateUserLayer(bool dbfBacked, CPuxView* view) override;
  // The user layer's drawer is the drawer base until the user-layer drawer takes its place here.
  void AttachDrawer(PuxData& layer, CPuxView* view) override;
  // Both layers must be user layers (Gen); anything else copies nothing.
  void CopySelectedFeatures(PuxData& target, PuxData& source, const char* undoName) override;
};
