#pragma once
// The list of the link menus, text type first, then button type: each with a check box that shows or hides
// it, and buttons that create either type, change and delete them. Made once by the document's command and
// hidden on close.
#include <vector>

#include "document/DocWindows.h"
#include "mapview/decorations/DecorationListWindows.h"

class CPuxDoc;
class QResizeEvent;
namespace vn {
class CListCtrl;
struct ListNotify;
}  // namespace vn

class CLinkMenuShowDlg : public DecorationListDlg {
  Q_OBJECT
 public:
  enum : int {
    IDD = 494,
    IDC_LIST = 1011,
    IDC_CREATE_TEXT = 1071,
    IDC_CREATE_BUTTON = 1072,
    IDC_CHANGE = 1073,
    IDC_DELETE = 1074,
  };
  // The commands the listed menus take.
  enum : int { ID_LINK_MENU_CHANGE = 33002, ID_LINK_MENU_CLOSE = 33004 };

  // Builds the window at the mouse cursor and fills the list.
  explicit CLinkMenuShowDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLinkMenuShowDlg() override;

  vn::CListCtrl* List() const { return m_list; }
  int CreateButtonWidth() const { return m_createWidth; }
  int OtherButtonWidth() const { return m_otherWidth; }
  int ButtonHeight() const { return m_buttonHeight; }

  // While notifications are on: deletes all rows, then adds the text-type menus and the button-type menus
  // that exist, with their type and check state; the change and delete buttons are disabled.
  void RefreshList() override;

  // The buttons: a new text-type or button-type menu; the first selected row's menu gets its change command;
  // with notifications off, the menus of every selected row, collected first, get their close command from
  // the last to the first, and the list is refilled once.
  void OnCreateText();
  void OnCreateButton();
  void OnChange();
  void OnDelete();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  int OnListNotify(vn::ListNotify& n);
  void OnCheckChanged(int row);
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  vn::CDialog* RowWindow(int row) const;

  CPuxDoc* m_pDoc;  // not owned
  int m_createWidth = 80;
  int m_otherWidth = 50;
  int m_buttonHeight = 37;
  vn::CListCtrl* m_list = nullptr;
  bool m_bNotify = true;
};
