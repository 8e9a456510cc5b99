#pragma once
// The map decorations (north arrow, scale bar, titles, legends, link menus) and the lists of them as the
// document keeps them, through window-free handles, and the two factories the application installs above
// the document: one makes the list windows, the other the decorations themselves.
#include <memory>
#include <string>
#include <vector>

#include "view/WindowHandle.h"

class QWidget;

// The kinds of decoration: the lists manage the first four.
enum class DecorationKind : int { Title, Legend, LinkMenu, LinkButtonMenu, NorthArrow, ScaleBar };

// A decoration window; the window derives from it beside its dialog class.
class DecorationWindow : public WindowHandle {
 public:
  // Whether the decoration has its window: made by its command or its work-file line, gone when the user
  // closes it while the document keeps the object (the north arrow and the scale bar).
  bool HasWindow() const { return m_hasWindow; }
  void SetHasWindow(bool on) { m_hasWindow = on; }
  // Visible and holding the screen point.
  virtual bool ContainsScreenPoint(int x, int y) const = 0;
  // Deleted once its own events are done (a close may come from its own menu, still on its stack).
  virtual void DeleteLater() = 0;
  // The first layout of a window its command made (the north arrow and the scale bar).
  virtual void LayOutNew() {}
  // Laid out again for the view's scale (the scale bar).
  virtual void FollowScale() {}
  // Applies the fields of a work-file line of key `key` (links made absolute from `folder`): the window is
  // placed and shown as the line says. False, nothing changed, for a line the window refuses.
  virtual bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) = 0;
  // The whole work-file line under `key` with its line end, links relative to the work file `workPath`;
  // empty when the window writes none.
  virtual std::string FormatWorkLine(const char* key, const std::string& workPath) const = 0;

 private:
  bool m_hasWindow = false;
};
using DecorationPtr = std::unique_ptr<DecorationWindow>;

// A title, legend or link-menu window as its list sees it; such a window derives from it beside its dialog
// class. A window that does not is listed by its window title and takes no command from the list.
class ListedDecoration {
 public:
  virtual ~ListedDecoration() = default;
  // The title text (CP932) the list shows for the window.
  virtual std::string GetTitleText() const = 0;
  // One of the window's own commands ("変更", "閉じる"), run as its context menu runs it.
  virtual void OnDecorationCommand(int id) = 0;
};

// A list window the document keeps (DocWindows::titleList, legendList, linkMenuList).
class DecorationList : public WindowHandle {
 public:
  // Refills the list from the document's windows.
  virtual void RefreshList() = 0;
  // Raised and activated while visible, else shown.
  virtual void ActivateOrShow() = 0;
};

class DecorationListFactory {
 public:
  enum List : int { TITLE_LIST, LEGEND_LIST, LINK_MENU_LIST };
  virtual ~DecorationListFactory() = default;
  // A new list window, made hidden; null when it could not be made.
  virtual std::unique_ptr<DecorationList> CreateList(List list) = 0;
};

// The hook that makes decorations. Until one is installed that offers a kind, the lists' "作成" buttons for
// it stay disabled and the document makes none of it (its work-file lines are passed over).
class DecorationCreator {
 public:
  virtual ~DecorationCreator() = default;
  virtual bool Offers(DecorationKind kind) const = 0;
  // Makes a new window of a listed kind and runs its editor on it: the window (not yet shown) after OK,
  // null after Cancel or when the window could not be made.
  virtual DecorationPtr Create(DecorationKind kind) = 0;
  // A new hidden window of the kind without its editor (for a work-file line, or the north arrow and the
  // scale bar, which their commands make once); null when it could not be made.
  virtual DecorationPtr Make(DecorationKind kind) = 0;
  // The editor of the north arrow or the scale bar on its window, over `parent`; true on OK.
  virtual bool Edit(DecorationKind kind, DecorationWindow& window, QWidget* parent) = 0;
};
