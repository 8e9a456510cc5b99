// The lists of titles, legends and link menus: their commands, their refresh, and the creation of the
// windows they list through the installed creator.
#include <QCloseEvent>

#include <algorithm>

#include "document/PuxDoc.h"
#include "document/windows/DecorationWindows.h"
#include "platform/QtText.h"
#include "platform/windows/CommandRouter.h"
#include "util/windows/WindowUtil.h"

namespace {

enum : int { ID_TITLE_LIST = 32950, ID_LEGEND_LIST = 32961, ID_LINK_MENU_LIST = 33001 };

void RefreshIfMade(const DialogPtr& slot) {
  if (auto* list = dynamic_cast<DecorationList*>(slot.get())) list->RefreshList();
}

}  // namespace

std::string DecorationTitleText(const vn::CDialog& window) {
  if (const auto* listed = dynamic_cast<const ListedDecoration*>(&window)) return listed->GetTitleText();
  return vn::FromQString(window.windowTitle());
}

void DecorationList::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

bool SendDecorationCommand(vn::CDialog& window, int id) {
  auto* listed = dynamic_cast<ListedDecoration*>(&window);
  if (!listed) return false;
  listed->OnDecorationCommand(id);
  return true;
}

void CPuxDoc::RegisterDecorationListCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, ID_TITLE_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::TITLE_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LEGEND_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LEGEND_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LINK_MENU_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LINK_MENU_LIST); });
}

void CPuxDoc::ShowDecorationList(int list) {
  DialogPtr* slot = list == DecorationListFactory::TITLE_LIST    ? &m_windows.titleList
                    : list == DecorationListFactory::LEGEND_LIST ? &m_windows.legendList
                    : list == DecorationListFactory::LINK_MENU_LIST ? &m_windows.linkMenuList
                                                                    : nullptr;
  if (!slot) return;
  if (!*slot) {
    if (!m_pDecorationLists) return;
    std::unique_ptr<DecorationList> made =
        m_pDecorationLists->CreateList(static_cast<DecorationListFactory::List>(list));
    if (!made) return;
    slot->reset(made.release());
  } else {
    RefreshIfMade(*slot);
  }
  ActivateOrShow(**slot);
}

void CPuxDoc::RefreshTitleWindow() { RefreshIfMade(m_windows.titleList); }
void CPuxDoc::RefreshLegendWindow() { RefreshIfMade(m_windows.legendList); }
void CPuxDoc::RefreshLinkMenuWindow() { RefreshIfMade(m_windows.linkMenuList); }

std::vector<DialogPtr>& CPuxDoc::DecorationWindowsOf(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: return m_windows.titles;
    case DecorationKind::Legend: return m_windows.legends;
    case DecorationKind::LinkMenu: return m_windows.linkMenus;
    case DecorationKind::LinkButtonMenu: break;
  }
  return m_windows.linkButtons;
}

bool CPuxDoc::CanCreateDecoration(DecorationKind kind) const {
  return m_pDecorationCreator && m_pDecorationCreator->Offers(kind);
}

namespace {

void CreateDecoration(DecorationCreator* creator, DecorationKind kind, std::vector<DialogPtr>& windows) {
  if (!creator || !creator->Offers(kind)) return;
  std::unique_ptr<vn::CDialog> window = creator->Create(kind);
  if (!window) return;
  window->show();
  windows.emplace_back(window.release());
}

}  // namespace

void CPuxDoc::CreateTitleWindow() { CreateDecoration(m_pDecorationCreator, DecorationKind::Title, m_windows.titles); }

void CPuxDoc::CreateLegendWindow() {
  CreateDecoration(m_pDecorationCreator, DecorationKind::Legend, m_windows.legends);
}

void CPuxDoc::CreateLinkMenu() {
  CreateDecoration(m_pDecorationCreator, DecorationKind::LinkMenu, m_windows.linkMenus);
}

void CPuxDoc::CreateLinkBtnMenu() {
  CreateDecoration(m_pDecorationCreator, DecorationKind::LinkButtonMenu, m_windows.linkButtons);
}

void CPuxDoc::CloseDecorationWindow(vn::CDialog& window) {
  for (DecorationKind kind :
       {DecorationKind::Title, DecorationKind::Legend, DecorationKind::LinkMenu, DecorationKind::LinkButtonMenu}) {
    std::vector<DialogPtr>& windows = DecorationWindowsOf(kind);
    const auto held =
        std::find_if(windows.begin(), windows.end(), [&window](const DialogPtr& w) { return w.get() == &window; });
    if (held == windows.end()) continue;
    // The close may come from the window's own menu or close event, still on its stack.
    held->release()->deleteLater();
    windows.erase(held);
    switch (kind) {
      case DecorationKind::Title: RefreshTitleWindow(); break;
      case DecorationKind::Legend: RefreshLegendWindow(); break;
      case DecorationKind::LinkMenu:
      case DecorationKind::LinkButtonMenu: RefreshLinkMenuWindow(); break;
    }
    return;
  }
}
