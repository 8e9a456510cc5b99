// The document's undo and redo commands: one named step of the edit layer's logs at a time.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "layer/PuxUndo.h"
#include "platform/CommandRouter.h"
#include "resources/ResourceIds.h"

namespace {

// One step of the edit layer's undo (redo) log.
void ApplyEditLayerStep(CPuxDoc& doc, bool redo) {
  PuxData* edit = doc.UserLayers().empty() ? nullptr : doc.GetEditLayer();
  if (!edit) return;
  PuxUndo* log = redo ? edit->GetRedoLog() : edit->GetUndoLog();
  if (!log) return;
  std::vector<MapRect> rects;
  std::vector<int> restored;
  std::vector<int> removed;
  int features = 0;
  int rows = 0;
  if (!log->Apply(rects, restored, removed, features, rows)) return;
  const int step = redo ? 1 : -1;
  if (features > 0) edit->SetModifiedCount(edit->GetModifiedCount() + step);
  if (rows > 0) edit->SetJoinedModifiedCount(edit->GetJoinedModifiedCount() + step);
  edit->RefreshAttributeWindows(nullptr);
  edit->UpdateExtent();
  // Undo names the layer unmodified again only once it is back where it was saved.
  if (redo || edit->GetModifiedCount() == 0) doc.UpdateFrameTitle();
  if (DocViewHooks* hooks = doc.GetViewHooks()) hooks->InvalidateLayersInRects(rects);
}

}  // namespace

void CPuxDoc::OnEditUndo() { ApplyEditLayerStep(*this, false); }

void CPuxDoc::OnEditRedo() { ApplyEditLayerStep(*this, true); }

void CPuxDoc::RegisterUndoCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, res::ID_EDIT_UNDO, [this](int) { OnEditUndo(); });
  router.OnCommand(CmdTarget::Document, res::ID_EDIT_REDO, [this](int) { OnEditRedo(); });
  for (int id : {res::ID_EDIT_UNDO, res::ID_EDIT_REDO}) RegisterCommandUpdate(router, id);
}
