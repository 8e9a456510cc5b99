// The command that makes a new, empty user layer and goes straight to drawing in it.
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/files/FilesUi.h"
#include "layer/PuxData.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "resources/ResourceIds.h"

void CPuxDoc::OnNewUserLayer(vn::CommandRouter& router) {
  std::string name;
  int geometry = 0;
  if (!FilesUi::Get().AskNewLayer(*this, name, geometry, m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) return;
  if (geometry == 0) return;
  if (!NewUserLayer(name.c_str(), LK_GEN, geometry, 0)) return;
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  router.Send(res::ID_ADD_FEATURE);
}
