// The document's clipboard commands: the edit layer's selected features go out, and features of the edit
// layer's own format come in as one undoable step.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/CommandRouter.h"
#include "resources/ResourceIds.h"

void CPuxDoc::OnEditCopy() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || EditLayerHasCustomFields() || !edit->HasSelection()) return;
  edit->CopyToClipboard();
}

void CPuxDoc::OnEditPaste() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->IsReadOnly() || EditLayerHasCustomFields()) return;
  std::vector<MapRect> rects;
  if (edit->PasteFromClipboard(rects) <= 0) return;
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  edit->UpdateExtent();
  edit->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  if (m_pHooks) m_pHooks->InvalidateLayersInRects(rects);
}

void CPuxDoc::RegisterClipboardCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, res::ID_EDIT_COPY, [this](int) { OnEditCopy(); });
  router.OnCommand(CmdTarget::Document, res::ID_EDIT_PASTE, [this](int) { OnEditPaste(); });
  for (int id : {res::ID_EDIT_COPY, res::ID_EDIT_PASTE}) RegisterCommandUpdate(router, id);
}
