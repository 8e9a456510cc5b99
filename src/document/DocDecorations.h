#pragma once
// The map decorations the document keeps (DocWindows): the north arrow and the scale bar, the titles, legends
// and link menus and their lists, made and closed through the creator the application installs, and their
// work-file lines. A base of CPuxDoc (as DocDecorations<CPuxDoc>), so callers ask the document itself.
#include <string>
#include <vector>

#include "document/windows/DecorationWindows.h"

class WorkFileValue;
namespace vn {
class CommandRouter;
}

template <class Doc>
class DocDecorations {
 public:
  // ---- The north arrow and the scale bar (decorations/PuxDocDecorations.cpp) ----------------------------------
  // Commands 32991 "方位記号作成" and 32996 "スケールバー作成".
  void RegisterDecorationCommands(vn::CommandRouter& router);
  void OnCreateNorthArrow();
  void OnCreateScaleBar();
  // Lays a shown scale bar out again for the view's scale.
  void UpdateScaleBarWindow();
  // The scale bar it hid (to show again after printing), or null.
  DecorationWindow* HideScaleBarWindow();
  void CloseAllTitleWindows();
  void CloseAllLegendWindows();
  void CloseAllLinkMenus();
  // The work-file lines of the decorations of one key (WK_AZIMUTH, WK_SCALE_WND, WK_TITLE, WK_LINK_MENU,
  // WK_LINK_BTN_MENU), links relative to the work file `workPath`.
  std::string FormatDecorationLines(int key, const std::string& workPath) const;
  // Makes the decoration of a line of one of those keys; links made absolute from `folder`. False when no
  // installed creator makes decorations of its kind (the line is then kept as read).
  bool ReadDecorationLine(int key, const WorkFileValue& value, const std::string& folder);

  // ---- The title, legend and link-menu lists (windows/PuxDocDecorationLists.cpp) ------------------------------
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
  DocDecorations() = default;
  ~DocDecorations() = default;

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }
};
