// The command that makes a new, empty user layer and goes straight to drawing in it.
#include "document/DocViewHooks.h"
#include "document/files/LayerNewDlg.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/windows/CommandRouter.h"
#include "platform/MessageBox.h"
#include "resources/ResourceIds.h"

void CPuxDoc::OnNewUserLayer(vn::CommandRouter& router) {
  CLayerNewDlg dlg(this, m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
  if (dlg.DoModal() != vn::IDOK) return;
  const int geometry = GeometryOfLayerChoice(dlg.m_geometryChoice);
  if (geometry == 0) return;
  if (!NewUserLayer(dlg.m_name.c_str(), LK_GEN, geometry, 0)) return;
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  router.Send(res::ID_ADD_FEATURE);
}
