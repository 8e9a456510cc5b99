// The lists of titles, legends and link menus: their commands, their refresh, and the creation of the
// windows they list through the installed creator.
#include <algorithm>

#include "document/PuxDoc.h"
#include "document/windows/DecorationWindows.h"
#include "platform/CommandRouter.h"

namespace {

enum : int { ID_TITLE_LIST = 32950, ID_LEGEND_LIST = 32961, ID_LINK_MENU_LIST = 33001 };

void RefreshIfMade(const std::unique_ptr<DecorationList>& list) {
  if (list) list->RefreshList();
}

}  // namespace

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
  std::unique_ptr<DecorationList>* slot = list == DecorationListFactory::TITLE_LIST    ? &m_windows.titleList
                    : list == DecorationListFactory::LEGEND_LIST ? &m_windows.legendList
                    : list == DecorationListFactory::LINK_MENU_LIST ? &m_windows.linkMenuList
                                                                    : nullptr;
  if (!slot) return;
  if (!*slot) {
    if (!m_pDecorationLists) return;
    std::unique_ptr<DecorationList> made =
        m_pDecorationLists->CreateList(static_cast<DecorationListFactory::List>(list));
    if (!made) return;
    *slot = std::move(made);
  } else {
    RefreshIfMade(*slot);
  }
  (*slot)->ActivateOrShow();
}

void CPuxDoc::RefreshTitleWindow() { RefreshIfMade(m_windows.titleList); }
void CPuxDoc::RefreshLegendWindow() { RefreshIfMade(m_windows.legendList); }
void CPuxDoc::RefreshLinkMenuWindow() { RefreshIfMade(m_windows.linkMenuList); }

std::vector<DecorationPtr>& CPuxDoc::DecorationWindowsOf(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: return m_windows.titles;
    case DecorationKind::Legend: return m_windows.legends;
    case DecorationKind::LinkMenu: return m_windows.linkMenus;
    default: break;
  }
  return m_windows.linkButtons;
}

bool CPuxDoc::CanCreateDecoration(DecorationKind kind) const {
  return m_pDecorationCreator && m_pDecorationCreator->Offers(kind);
}

namespace {

void CreateDecoration(DecorationCreator* creator, DecorationKind kind, std::vector<DecorationPtr>& windows) {
  if (!creator || !creator->Offers(kind)) return;
  DecorationPtr window = creator->Create(kind);
  if (!window) return;
  window->SetShown(true);
  windows.push_back(std::move(window));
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

void CPuxDoc::CloseDecorationWindow(DecorationWindow& window) {
  for (DecorationKind kind :
       {DecorationKind::Title, DecorationKind::Legend, DecorationKind::LinkMenu, DecorationKind::LinkButtonMenu}) {
    std::vector<DecorationPtr>& windows = DecorationWindowsOf(kind);
    const auto held = std::find_if(windows.begin(), windows.end(),
                                   [&window](const DecorationPtr& w) { return w.get() == &window; });
    if (held == windows.end()) continue;
    held->release()->DeleteLater();
    windows.erase(held);
    switch (kind) {
      case DecorationKind::Title: RefreshTitleWindow(); break;
      case DecorationKind::Legend: RefreshLegendWindow(); break;
      case DecorationKind::LinkMenu:
      case DecorationKind::LinkButtonMenu: RefreshLinkMenuWindow(); break;
      default: break;
    }
    return;
  }
}
