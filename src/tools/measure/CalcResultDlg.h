#pragma once
// The results of the measuring tools: a measured distance, or an area with its perimeter, shown beside the
// cursor until the user closes the window (close box or Esc).
#include <string>

#include "platform/windows/Dialog.h"

class CCalcDistDlg : public vn::CDialog {
 public:
  enum : int { IDD = 462, IDC_DISTANCE = 1171 };
  explicit CCalcDistDlg(std::string distance, QWidget* parent = nullptr);
  ~CCalcDistDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  std::string m_distance;
};

class CCalcAreaDlg : public vn::CDialog {
 public:
  enum : int { IDD = 461, IDC_AREA = 1171, IDC_PERIMETER = 1172 };
  CCalcAreaDlg(std::string area, std::string perimeter, QWidget* parent = nullptr);
  ~CCalcAreaDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  std::string m_area;
  std::string m_perimeter;
};
