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

CPuxDoc& DocDecorations::Doc() { return static_cast<CPuxDoc&>(*this); }
const CPuxDoc& DocDecorations::Doc() const { return static_cast<const CPuxDoc&>(*this); }

void DocDecorations::SetDecorationListFactory(DecorationListFactory* factory) {
  Doc().m_pDecorationLists = factory;
}

void DocDecorations::SetDecorationCreator(DecorationCreator* creator) { Doc().m_pDecorationCreator = creator; }

void DocDecorations::RegisterDecorationListCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, ID_TITLE_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::TITLE_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LEGEND_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LEGEND_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LINK_MENU_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LINK_MENU_LIST); });
}

void DocDecorations::ShowDecorationList(int list) {
  DocWindows& w = Doc().m_windows;
  std::unique_ptr<DecorationList>* slot = list == DecorationListFactory::TITLE_LIST    ? &w.titleList
                    : list == DecorationListFactory::LEGEND_LIST ? &w.legendList
                    : list == DecorationListFactory::LINK_MENU_LIST ? &w.linkMenuList
                                                                    : nullptr;
  if (!slot) return;
  if (!*slot) {
    DecorationListFactory* lists = Doc().m_pDecorationLists;
    if (!lists) return;
    std::unique_ptr<DecorationList> made = lists->CreateList(static_cast<DecorationListFactory::List>(list));
    if (!made) return;
    *slot = std::move(made);
  } else {
    RefreshIfMade(*slot);
  }
  (*slot)->ActivateOrShow();
}

void DocDecorations::RefreshTitleWindow() { RefreshIfMade(Doc().m_windows.titleList); }
void DocDecorations::RefreshLegendWindow() { RefreshIfMade(Doc().m_windows.legendList); }
void DocDecorations::RefreshLinkMenuWindow() { RefreshIfMade(Doc().m_windows.linkMenuList); }

std::vector<DecorationPtr>& DocDecorations::DecorationWindowsOf(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: return Doc().m_windows.titles;
    case DecorationKind::Legend: return Doc().m_windows.legends;
    case DecorationKind::LinkMenu: return Doc().m_windows.linkMenus;
    default: break;
  }
  return Doc().m_windows.linkButtons;
}

bool DocDecorations::CanCreateDecoration(DecorationKind kind) const {
  const DecorationCreator* creator = Doc().m_pDecorationCreator;
  return creator && creator->Offers(kind);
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

void DocDecorations::CreateTitleWindow() {
  CreateDecoration(Doc().m_pDecorationCreator, DecorationKind::Title, Doc().m_windows.titles);
}

void DocDecorations::CreateLegendWindow() {
  CreateDecoration(Doc().m_pDecorationCreator, DecorationKind::Legend, Doc().m_windows.legends);
}

void DocDecorations::CreateLinkMenu() {
  CreateDecoration(Doc().m_pDecorationCreator, DecorationKind::LinkMenu, Doc().m_windows.linkMenus);
}

void DocDecorations::CreateLinkBtnMenu() {
  CreateDecoration(Doc().m_pDecorationCreator, DecorationKind::LinkButtonMenu, Doc().m_windows.linkButtons);
}

void DocDecorations::CloseDecorationWindow(DecorationWindow& window) {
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
