#pragma once
// The list of the map titles or of the free legends: each window with a check box that shows or hides it,
// and buttons that create, change and delete them. Made once by the document's command and hidden on close.
#include <vector>

#include "document/DocWindows.h"
#include "mapview/decorations/DecorationListWindows.h"

class CheckListBox;
class CPuxDoc;
class QResizeEvent;

class CLegendShowDlg : public DecorationListDlg {
  Q_OBJECT
 public:
  enum : int { IDD = 484, IDC_LIST = 1011, IDC_CREATE = 1071, IDC_CHANGE = 1072, IDC_DELETE = 1073 };
  // Kind 0 lists the legends, 1 the titles.
  enum : int { KIND_LEGENDS = 0, KIND_TITLES = 1 };
  // The commands the listed windows take.
  enum : int { ID_TITLE_CHANGE = 32951, ID_TITLE_CLOSE = 32956, ID_LEGEND_CHANGE = 32962, ID_LEGEND_CLOSE = 32966 };

  // Builds the window at the mouse cursor and fills the list.
  CLegendShowDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);
  ~CLegendShowDlg() override;

  int Kind() const { return m_kind; }
  CheckListBox* List() const { return m_list; }
  int ButtonWidth() const { return m_buttonWidth; }
  int ButtonHeight() const { return m_buttonHeight; }

  // Empties the list, then adds every existing window of the kind in the document's order, checked while
  // it is shown; the change and delete buttons are disabled.
  void RefreshList() override;

  // The buttons.
  void OnCreate();
  // The window of the current item gets its change command.
  void OnChange();
  // The windows of every selected item, collected first, get their close command from the last to the first;
  // then the list is refilled once.
  void OnDelete();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Every item's window follows its check box.
  void OnCheckChanged();
  void OnSelectionChanged();
  // The window an item stands for while the document still has it, else null.
  vn::CDialog* ItemWindow(int index) const;
  std::vector<DecorationPtr>& Windows() const;

  CPuxDoc* m_pDoc;  // not owned
  int m_kind;
  int m_buttonWidth = 70;
  int m_buttonHeight = 23;
  CheckListBox* m_list = nullptr;
  bool m_bFilling = false;
  // While the close commands run, the refreshes they ask for wait for the one at the end.
  bool m_bDeleting = false;
};

// Whether a listed window counts as shown: a floating window also while hidden only because its pinned
// rectangle left the view.
bool IsDecorationShown(const vn::CDialog& window);
