#pragma once
// The map titles, legends and link menus as the document's lists of them see them, and the two factories the
// application installs above the document: one makes the list windows, the other the decorations themselves
// (each new window with its editor run on it).
#include <memory>
#include <string>

#include "platform/windows/Dialog.h"

class QCloseEvent;

// The kinds of decoration the lists manage.
enum class DecorationKind : int { Title, Legend, LinkMenu, LinkButtonMenu };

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
class DecorationList : public vn::CDialog {
 public:
  using vn::CDialog::CDialog;
  // Refills the list from the document's windows.
  virtual void RefreshList() = 0;

 protected:
  // Enter does nothing; Esc and the close box only hide the list.
  void OnOK() override {}
  void OnCancel() override { hide(); }
  void closeEvent(QCloseEvent* event) override;
};

class DecorationListFactory {
 public:
  enum List : int { TITLE_LIST, LEGEND_LIST, LINK_MENU_LIST };
  virtual ~DecorationListFactory() = default;
  // A new list window, made hidden; null when it could not be made.
  virtual std::unique_ptr<DecorationList> CreateList(List list) = 0;
};

// The hook that makes new decorations. Until one is installed that offers a kind, the lists' "作成" buttons
// for it stay disabled.
class DecorationCreator {
 public:
  virtual ~DecorationCreator() = default;
  virtual bool Offers(DecorationKind kind) const = 0;
  // Makes a new window of the kind and runs its editor on it: the window (not yet shown) after OK, null
  // after Cancel or when the window could not be made.
  virtual std::unique_ptr<vn::CDialog> Create(DecorationKind kind) = 0;
};

// The title text of a listed window: its own, else its window title.
std::string DecorationTitleText(const vn::CDialog& window);
// Runs a command of a listed window; false for a window that takes none.
bool SendDecorationCommand(vn::CDialog& window, int id);
