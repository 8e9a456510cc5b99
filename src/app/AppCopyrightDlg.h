#pragma once
// "著作権や制限事項等について": what the program is, the data it ships and their licences, its restrictions, where
// the manual is looked for and what it needs to run, in four read-only fields under bold labels.
#include <string>

#include "platform/windows/Dialog.h"

class CAppCopyrightDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 562,
    IDC_NOTICES_LABEL = 1171,
    IDC_RESTRICTIONS_LABEL = 1172,
    IDC_MANUAL_LABEL = 1173,
    IDC_REQUIREMENTS_LABEL = 1174,
    IDC_NOTICES = 1121,
    IDC_RESTRICTIONS = 1122,
    IDC_MANUAL = 1123,
    IDC_REQUIREMENTS = 1124,
  };
  // The read-only fields' background (COLORREF 0xE0E4E6).
  static constexpr unsigned kFieldColor = 0xE0E4E6;

  // `manualPath`: where the manual's index page is looked for (CP932).
  explicit CAppCopyrightDlg(std::string manualPath, QWidget* parent = nullptr);

  // The four texts (CP932, lines ended by LF).
  static std::string NoticesText();
  static std::string RestrictionsText();
  static std::string ManualText(const std::string& manualPath);
  static std::string RequirementsText();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  std::string m_manualPath;
};
