#pragma once
// The close list of one background kind: what is open of the kind, one row per layer, file, set member or
// mesh (one row per folder for Digital Map 2500 and 25000); "閉じる" closes the selected rows and keeps the
// dialog, "全て閉じる" closes the whole kind and ends it.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;

class CBakAdminDlg : public vn::CDialog {
 public:
  enum : int { IDD = 505, IDC_LIST = 1011, IDC_CLOSE = 1071, IDC_CLOSE_ALL = 1072 };

  CBakAdminDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);
  ~CBakAdminDlg() override;

  // The row texts, top row first.
  std::vector<std::string> RowTexts() const;
  // Selects a row as the user would (the selection change handler runs).
  void SelectRow(int row, bool selected = true);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillList();
  void OnSelChange();
  void OnCloseSelected();
  void OnCloseAll();

  CPuxDoc* m_pDoc;  // not owned
  int m_nKind;
  std::vector<std::string> m_paths;  // kinds 13 and 15: the folder path of each row
  std::vector<const void*> m_rowData;  // other kinds: the layer or mesh of each row
};
