#pragma once
// How the document makes user layers and their drawers. The document installs its own (GenLayerFactory);
// tests install stand-ins (CPuxDoc::SetUserLayerFactory).
#include <memory>

class CPuxView;
class PuxData;

class UserLayerFactory {
 public:
  virtual ~UserLayerFactory() = default;
  // An empty user layer (the Shapefile-backed kind when dbfBacked, else the text kind) with its drawer
  // attached and bound to the view; null when that kind cannot be made.
  virtual std::unique_ptr<PuxData> CreateUserLayer(bool dbfBacked, CPuxView* view) = 0;
  // Gives a user layer made elsewhere (a reader, an import) its drawer bound to the view.
  virtual void AttachDrawer(PuxData& layer, CPuxView* view) = 0;
  // Copies the selected features of `source` with their attributes into `target`; with a group name the
  // copies are recorded in the target's undo log as one step of that name, with none nothing is recorded.
  virtual void CopySelectedFeatures(PuxData& target, PuxData& source, const char* undoName) = 0;
};
