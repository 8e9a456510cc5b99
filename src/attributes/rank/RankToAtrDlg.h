#pragma once
// "色分けを属性情報へ転記": which of the classification's styles are copied into the features' own styles.
// Flag bits: 1 the class colour, 2 the style (mark, line style or fill), 4 the boundary colour and 8 the
// boundary style (polygon layers only).
#include "platform/windows/Dialog.h"

class PuxData;

class CRankToAtrDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 458 };
  enum : int { IDC_COLOR = 1021, IDC_STYLE = 1022, IDC_BOUNDARY_COLOR = 1023, IDC_BOUNDARY_STYLE = 1024 };

  CRankToAtrDlg(const PuxData& layer, int flags, QWidget* parent = nullptr);

  // The flags as checked at OK.
  int GetFlags() const { return m_flags; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  bool m_polygon;
  bool m_point;
  int m_flags;
};
