// The per-layer list windows of the application.
#include "app/AttributeListWindows.h"

#include "attributes/lists/AtrListDlg.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

constexpr int kAttributeListCommand = 33071;
constexpr int kResultListCommand = 33057;

Gen* EditUserLayer(CPuxView& view) {
  PuxData* edit = view.GetDocument().GetEditLayer();
  if (!edit || edit->IsGroup()) return nullptr;
  return dynamic_cast<Gen*>(edit);
}

}  // namespace

AttributeListWindows::AttributeListWindows(CPuxView& view, vn::CommandRouter& router, QObject* parent)
    : QObject(parent), m_view(view) {
  router.OnCommand(vn::CmdTarget::View, kAttributeListCommand, [this](int) { ShowAttributeList(); });
  router.OnCommand(vn::CmdTarget::View, kResultListCommand, [this](int) { ShowResultList(); });
  PuxDraw::ListWindowHooks hooks;
  hooks.refresh = [this](PuxData& layer, vn::CDialog* window) { RefreshLayer(layer, window); };
  hooks.destroyed = [this](PuxData& layer) { Drop(layer); };
  hooks.listed = [this](PuxData& layer, std::vector<int>& features) {
    const CAtrListDlg* list = AttributeList(&layer);
    if (!list || !list->isVisible()) return false;
    features.clear();
    for (const AtrListRow& row : list->Rows()) features.push_back(row.feature);
    return true;
  };
  PuxDraw::SetListWindowHooks(std::move(hooks));
}

AttributeListWindows::~AttributeListWindows() { PuxDraw::SetListWindowHooks({}); }

CAtrListDlg* AttributeListWindows::AttributeList(PuxData* layer) const {
  auto it = m_lists.find(layer);
  return it == m_lists.end() ? nullptr : it->second.get();
}

CAtrListDlg* AttributeListWindows::ShowAttributeList() {
  Gen* layer = EditUserLayer(m_view);
  if (!layer) return nullptr;
  auto& slot = m_lists[layer];
  if (!slot) {
    slot = std::make_unique<CAtrListDlg>(&m_view.GetDocument(), layer, m_view.window());
    slot->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
  }
  slot->Refresh();
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot.get();
}

CFindListDlg* AttributeListWindows::ShowResultList() {
  Gen* layer = EditUserLayer(m_view);
  if (!layer || !layer->HasSelection()) return nullptr;
  auto& slot = m_results[layer];
  if (!slot) {
    slot = std::make_unique<CFindListDlg>(&m_view.GetDocument(), layer, m_view.window());
    slot->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
  }
  slot->Refresh(true);
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot.get();
}

void AttributeListWindows::RefreshLayer(PuxData& layer, QObject* except) {
  if (auto it = m_lists.find(&layer); it != m_lists.end()) {
    CAtrListDlg* list = it->second.get();
    if (list != except && list->isVisible()) list->Refresh();
    if (list == except) list->activateWindow();
  }
  if (auto it = m_results.find(&layer); it != m_results.end()) {
    CFindListDlg* list = it->second.get();
    if (list != except && list->isVisible()) list->Refresh(false);
    if (list == except) list->activateWindow();
  }
}

void AttributeListWindows::Drop(PuxData& layer) {
  m_lists.erase(&layer);
  m_results.erase(&layer);
}
