// The lists of titles, legends and link menus: their commands, their refresh, and the creation of the
// windows they list through the installed creator.
#include <algorithm>

#include "document/PuxDoc.h"
#include "document/windows/DecorationWindows.h"
#include "platform/CommandRouter.h"

namespace {

enum : int { ID_TITLE_LIST = 32950, ID_LEGEND_LIST = 32961, ID_LINK_MENU_LIST = 33001 };

// A list exists only after ShowDecorationList has made it once, so a refresh before that has
// nothing to do.
void RefreshIfMade(const std::unique_ptr<DecorationList>& list) {
  if (list) list->RefreshList();
}

}  // namespace

// Only the pointer is kept, so the factory has to outlive its use here. With null,
// ShowDecorationList can still show lists already made but makes no new ones.
template <class Doc>
void DocDecorations<Doc>::SetDecorationListFactory(DecorationListFactory* factory) {
  Self().m_pDecorationLists = factory;
}

// Kept as a bare pointer too; with null, CanCreateDecoration answers false and the Create
// functions add nothing.
template <class Doc>
void DocDecorations<Doc>::SetDecorationCreator(DecorationCreator* creator) { Self().m_pDecorationCreator = creator; }

// The handlers capture this, so the router must not dispatch these commands once the document is
// gone.
template <class Doc>
void DocDecorations<Doc>::RegisterDecorationListCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, ID_TITLE_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::TITLE_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LEGEND_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LEGEND_LIST); });
  router.OnCommand(CmdTarget::Document, ID_LINK_MENU_LIST,
                   [this](int) { ShowDecorationList(DecorationListFactory::LINK_MENU_LIST); });
}

// Makes the list on first use and keeps it in its DocWindows slot; later calls refresh and show
// that same object.
template <class Doc>
void DocDecorations<Doc>::ShowDecorationList(int list) {
  DocWindows& w = Self().m_windows;
  std::unique_ptr<DecorationList>* slot = list == DecorationListFactory::TITLE_LIST    ? &w.titleList
                    : list == DecorationListFactory::LEGEND_LIST ? &w.legendList
                    : list == DecorationListFactory::LINK_MENU_LIST ? &w.linkMenuList
                                                                    : nullptr;
  // A number that is none of the three lists leaves slot null and the call does nothing.
  if (!slot) return;
  if (!*slot) {
    DecorationListFactory* lists = Self().m_pDecorationLists;
    if (!lists) return;
    std::unique_ptr<DecorationList> made = lists->CreateList(static_cast<DecorationListFactory::List>(list));
    // The slot is filled only with a real list, so after a failed creation the next command tries
    // again.
    if (!made) return;
    *slot = std::move(made);
  } else {
    // A list that already exists is brought up to date before it comes to the front.
    RefreshIfMade(*slot);
  }
  (*slot)->ActivateOrShow();
}

template <class Doc>
void DocDecorations<Doc>::RefreshTitleWindow() { RefreshIfMade(Self().m_windows.titleList); }
template <class Doc>
void DocDecorations<Doc>::RefreshLegendWindow() { RefreshIfMade(Self().m_windows.legendList); }
template <class Doc>
void DocDecorations<Doc>::RefreshLinkMenuWindow() { RefreshIfMade(Self().m_windows.linkMenuList); }

// Hands out the document's own vector, not a copy: what a caller adds or erases changes the
// document, and such a change invalidates iterators into it.
template <class Doc>
std::vector<DecorationPtr>& DocDecorations<Doc>::DecorationWindowsOf(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::Title: return Self().m_windows.titles;
    case DecorationKind::Legend: return Self().m_windows.legends;
    case DecorationKind::LinkMenu: return Self().m_windows.linkMenus;
    // Link button menus, and a kind with no case of its own, get the linkButtons vector below.
    default: break;
  }
  return Self().m_windows.linkButtons;
}

// Makes the same test as CreateDecoration, so a command enabled by this answer is not refused
// there for its kind.
template <class Doc>
bool DocDecorations<Doc>::CanCreateDecoration(DecorationKind kind) const {
  const DecorationCreator* creator = Self().m_pDecorationCreator;
  return creator && creator->Offers(kind);
}

namespace {

// Shared by the four Create functions. The vector becomes the owner of the new window; a missing
// creator, a kind not offered or a null result leaves the vector as it was.
void CreateDecoration(DecorationCreator* creator, DecorationKind kind, std::vector<DecorationPtr>& windows) {
  if (!creator || !creator->Offers(kind)) return;
  DecorationPtr window = creator->Create(kind);
  if (!window) return;
  // Shown while the local pointer still holds it, as the move on the next line empties that
  // pointer.
  window->SetShown(true);
  windows.push_back(std::move(window));
}

}  // namespace

template <class Doc>
void DocDecorations<Doc>::CreateTitleWindow() {
  CreateDecoration(Self().m_pDecorationCreator, DecorationKind::Title, Self().m_windows.titles);
}

template <class Doc>
void DocDecorations<Doc>::CreateLegendWindow() {
  CreateDecoration(Self().m_pDecorationCreator, DecorationKind::Legend, Self().m_windows.legends);
}

template <class Doc>
void DocDecorations<Doc>::CreateLinkMenu() {
  CreateDecoration(Self().m_pDecorationCreator, DecorationKind::LinkMenu, Self().m_windows.linkMenus);
}

template <class Doc>
void DocDecorations<Doc>::CreateLinkBtnMenu() {
  CreateDecoration(Self().m_pDecorationCreator, DecorationKind::LinkButtonMenu, Self().m_windows.linkButtons);
}

// Finds the window by address in the four vectors, takes it out and refreshes the list that shows
// its kind. A window in none of them is left alone.
template <class Doc>
void DocDecorations<Doc>::CloseDecorationWindow(DecorationWindow& window) {
  for (DecorationKind kind :
       {DecorationKind::Title, DecorationKind::Legend, DecorationKind::LinkMenu, DecorationKind::LinkButtonMenu}) {
    std::vector<DecorationPtr>& windows = DecorationWindowsOf(kind);
    const auto held = std::find_if(windows.begin(), windows.end(),
                                   [&window](const DecorationPtr& w) { return w.get() == &window; });
    if (held == windows.end()) continue;
    // Ownership is given up before the erase, so the erase drops an empty pointer instead of
    // destroying the window; DeleteLater then takes care of the object.
    held->release()->DeleteLater();
    windows.erase(held);
    switch (kind) {
      case DecorationKind::Title: RefreshTitleWindow(); break;
      case DecorationKind::Legend: RefreshLegendWindow(); break;
      // Link menus and link button menus share one list window.
      case DecorationKind::LinkMenu:
      case DecorationKind::LinkButtonMenu: RefreshLinkMenuWindow(); break;
      default: break;
    }
    // The search ends with the first hit; the erase has also invalidated held.
    return;
  }
}

// The member bodies are visible only in this source file, so a member called from elsewhere needs
// its instantiation here or the program does not link.
template void DocDecorations<CPuxDoc>::SetDecorationListFactory(DecorationListFactory* factory);
template void DocDecorations<CPuxDoc>::SetDecorationCreator(DecorationCreator* creator);
template void DocDecorations<CPuxDoc>::RegisterDecorationListCommands(vn::CommandRouter& router);
template void DocDecorations<CPuxDoc>::ShowDecorationList(int list);
template void DocDecorations<CPuxDoc>::RefreshTitleWindow();
template void DocDecorations<CPuxDoc>::RefreshLegendWindow();
template void DocDecorations<CPuxDoc>::RefreshLinkMenuWindow();
template std::vector<DecorationPtr>& DocDecorations<CPuxDoc>::DecorationWindowsOf(DecorationKind kind);
template bool DocDecorations<CPuxDoc>::CanCreateDecoration(DecorationKind kind) const;
template void DocDecorations<CPuxDoc>::CreateTitleWindow();
template void DocDecorations<CPuxDoc>::CreateLegendWindow();
template void DocDecorations<CPuxDoc>::CreateLinkMenu();
template void DocDecorations<CPuxDoc>::CreateLinkBtnMenu();
template void DocDecorations<CPuxDoc>::CloseDecorationWindow(DecorationWindow& window);
