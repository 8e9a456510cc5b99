#pragma once
// Dialog 504 "フォルダーの指定": asks for a folder, typed or picked with "参照". The folder is not checked.
#include <string>

#include "platform/windows/Dialog.h"

class QPushButton;
class QVBoxLayout;

class CPuxFolderNameDlg : public vn::CDialog {
 public:
  enum : int { IDD = 504, IDC_FOLDER = 1121, IDC_PROMPT = 1171, IDC_BROWSE = 1071 };

  // itemName names what the folder holds ("%s を入力して下さい。").
  CPuxFolderNameDlg(const std::string& itemName, const std::string& initialFolder, QWidget* parent = nullptr);
  ~CPuxFolderNameDlg() override;

  // After IDOK: the folder as entered.
  std::string m_folder;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnBrowse();

  std::string m_itemName;
};

// The body the folder and file prompts share: the prompt label over an edit with its "参照" button beside
// it, the controls registered under the given ids. Returns the browse button for the caller to connect.
QPushButton* AddPromptAndPathRow(vn::CDialog& dialog, QVBoxLayout* layout, int promptId, int pathId, int browseId);
