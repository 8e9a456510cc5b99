#pragma once
// The two side lengths of a rectangle added from two clicked points, in metres.
#include <string>

#include "platform/windows/Dialog.h"

class CAddRectDlg : public vn::CDialog {
 public:
  enum : int { IDD = 467, IDC_LENGTH = 1121, IDC_WIDTH = 1122 };
  static constexpr double kMinSide = 0.1;
  static constexpr double kMaxSide = 10000.0;

  CAddRectDlg(const std::string& length, const std::string& width, QWidget* parent = nullptr);
  ~CAddRectDlg() override;

  // In and, after OK, out.
  std::string m_length;
  std::string m_width;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};
