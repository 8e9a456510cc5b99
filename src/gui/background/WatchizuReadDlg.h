#pragma once
// The first step of reading files of one kind by an area dragged on the map: the folder that holds them.
// OK only when the folder holds files of the kind (DXF and Watchizu images in the folder itself, elevation
// meshes also one subfolder down).
#include <string>

#include "platform/windows/Dialog.h"

class CWatchizuReadDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 535,
    IDC_FOLDER = 1121,
    IDC_BROWSE = 1071,
    IDC_STEP1 = 1171,
    IDC_STEP2 = 1172,
    IDC_STEP3 = 1173
  };

  // Kind 20 (DXF), 37-47 (elevation meshes) or 51 (Watchizu images).
  CWatchizuReadDlg(const std::string& folder, int kind, QWidget* parent = nullptr);
  ~CWatchizuReadDlg() override;

  // The folder after OK.
  const std::string& GetFolder() const { return m_folder; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnBrowse();

  std::string m_folder;
  int m_nKind;
  std::string m_caption;  // the kind's caption, while open
};
