#pragma once
// The lists of titles, legends and link menus the document keeps (DocWindows), and the making and closing of
// the windows they list through the creator the application installs. A base of CPuxDoc, so callers ask the
// document itself.
#include <vector>

#include "document/windows/DecorationWindows.h"

class CPuxDoc;
namespace vn {
class CommandRouter;
}

class DocDecorationLists {
 public:
  void SetDecorationListFactory(DecorationListFactory* factory);
  // The maker of new titles, legends and link menus; null for none.
  void SetDecorationCreator(DecorationCreator* creator);
  void RegisterDecorationListCommands(vn::CommandRouter& router);
  // Commands 32950, 32961, 33001 (DecorationListFactory::List): the list is made once, later activated
  // while visible and shown otherwise. The refreshes refill a list that exists.
  void ShowDecorationList(int list);
  void RefreshTitleWindow();
  void RefreshLegendWindow();
  void RefreshLinkMenuWindow();
  // The document's windows of a kind in their order; an entry may be null (its window is gone).
  std::vector<DecorationPtr>& DecorationWindowsOf(DecorationKind kind);
  bool CanCreateDecoration(DecorationKind kind) const;
  // Run the editor of a new window; after OK it is shown and appended to its kind's windows.
  void CreateTitleWindow();
  void CreateLegendWindow();
  void CreateLinkMenu();
  void CreateLinkBtnMenu();
  // A title, legend or link menu the user closed leaves its kind's windows (deleted once its own events are
  // done) and its list is refreshed; nothing for a window the document does not hold.
  void CloseDecorationWindow(DecorationWindow& window);

 protected:
  DocDecorationLists() = default;
  ~DocDecorationLists() = default;

 private:
  CPuxDoc& Doc();
  const CPuxDoc& Doc() const;
};
