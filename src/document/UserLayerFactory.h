#pragma once
// How the document makes user layers without knowing their classes: the user-layer subsystem installs an
// implementation (CPuxDoc::SetUserLayerFactory).
#include <memory>

class CPuxView;
class PuxData;

class UserLayerFactory {
 public:
  virtual ~UserLayerFactory() = default;
  // An empty user layer (the Shapefile-backed kind when dbfBacked, else the text kind) with its drawer
  // attached and bound to the view.
  virtual std::unique_ptr<PuxData> CreateUserLayer(bool dbfBacked, CPuxView* view) = 0;
  // Copies the selected features of `source` with their attributes into `target`, recording no undo step.
  virtual void CopySelectedFeatures(PuxData& target, PuxData& source) = 0;
};
