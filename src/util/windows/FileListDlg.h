#pragma once
// Dialog 505 "ファイルを開く": a resizable list of file names; "開く" opens the selected ones, "全て開く"
// every one.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CFileListDlg : public vn::CDialog {
 public:
  enum : int { IDD = 505, IDC_LIST = 1011, IDC_OPEN = 1071, IDC_OPEN_ALL = 1072 };

  // caption: the window title; names: the entries in list order.
  CFileListDlg(const std::string& caption, const std::vector<std::string>& names, QWidget* parent = nullptr);
  ~CFileListDlg() override;

  // After IDOK: the indexes to open, ascending; empty after Cancel.
  std::vector<int> m_result;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnCancel() override;

 private:
  void OnOpen();
  void OnOpenAll();

  std::string m_caption;
  std::vector<std::string> m_names;
};
