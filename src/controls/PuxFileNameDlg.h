#pragma once
// Dialog 504 "ファイルの指定": asks for one file, typed or picked with "参照". The kind sets the prompt and
// what the browse dialog offers; for the navigation program (kinds 0 and 1) OK takes only an existing
// executable file, other paths are not checked.
#include <string>

#include "platform/windows/Dialog.h"
#include "util/PathPrompts.h"

class CPuxFileNameDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int { IDD = 504, IDC_PATH = 1121, IDC_PROMPT = 1171, IDC_BROWSE = 1071 };
  enum Kind : int { kExe32 = 0, kExe64 = 1, kCsv = 2, kLookupTable = 3 };

  CPuxFileNameDlg(const std::string& initialPath, int kind, QWidget* parent = nullptr);
  // What OK says of a navigation program path that is not an executable file.
  static std::string NotExecutableMessage(const std::string& path);
  ~CPuxFileNameDlg() override;

  // The path given; after IDOK the entry.
  std::string m_path;
  int m_kind;
  // The prompt of the kind (empty for an unknown kind).
  std::string m_prompt;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnBrowse();
};

// Installs the dialog as the file prompt of util/PathPrompts.h (vn::AskFileName).
void InstallFileNamePromptDialog();
