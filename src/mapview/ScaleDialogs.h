#pragma once
// The three scale dialogs: the captionless list over the scale pane of the status bar (406), "縮尺の設定"
// with the screen resolution the scale is computed for (407), and "dpiの算出" (408), which derives that
// resolution from the screen's width in pixels and in millimetres.
#include "platform/windows/Dialog.h"
#include "platform/draw/Gdi.h"

// The largest denominator the dialogs accept.
inline constexpr int kMaxScaleDenominator = 370000000;

// The denominator the status-bar list gives for a typed or chosen text: above 370,000,000 it is
// 370,000,000, below 1 (an empty text too) it is 1, otherwise rounded half away from zero.
int ScaleComboResult(const char* sjisText);

class CScaleComboDlg : public vn::CDialog {
 public:
  enum : int { IDD = 406, IDC_SCALE = 1231 };

  // `paneRect`: the scale pane in screen coordinates; the window covers it exactly.
  CScaleComboDlg(int denominator, const RECT& paneRect, QWidget* parent = nullptr);

  // The view's scale on entry; the chosen scale after OK.
  int m_denominator;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  RECT m_paneRect;
  bool m_accepted = false;
};

class CScaleSetDlg : public vn::CDialog {
 public:
  enum : int { IDD = 407, IDC_SCALE = 1231, IDC_DPI = 1121, IDC_CALC_DPI = 1071 };

  CScaleSetDlg(int denominator, int dpi, QWidget* parent = nullptr);

  // Read after OK.
  int m_denominator;
  int m_dpi;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnCalcDpi();
};

class CScaleDpiDlg : public vn::CDialog {
 public:
  enum : int { IDD = 408, IDC_PIXELS = 1121, IDC_MILLIMETRES = 1122 };

  explicit CScaleDpiDlg(QWidget* parent = nullptr);

  // Read after OK: pixel width * 25.4 / millimetre width, rounded half away from zero.
  int m_dpi = 0;

 protected:
  void CreateControls() override;
  void OnOK() override;
};
