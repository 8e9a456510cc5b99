#pragma once
// "VeldeNokaのバージョン情報": the program's icon, name, version and copyright, and a button that opens the
// product's web page.
#include <string>

#include "platform/windows/Dialog.h"

class CAboutDlg : public vn::CDialog {
 public:
  enum : int { IDD = 100, IDC_VERSION = 1171, IDC_PRODUCT_PAGE = 1071 };

  // `productPage`: the web address the button opens (UTF-8); the button is greyed without one.
  explicit CAboutDlg(std::string productPage, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  std::string m_productPage;
};
