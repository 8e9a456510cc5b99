#pragma once
// The print-area dialogs: "印刷範囲の設定" (555) shows and edits the view's print area, "印刷範囲の新規作成"
// (556) asks how a new one is made, and "用紙サイズと縮尺を指定して作成" (557) takes the scale and margins of
// an area made from one printable page.
#include <string>

#include "platform/windows/Dialog.h"
#include "util/Geometry.h"

class CPuxView;
class QEvent;
class QObject;

// Corner-set mask bits of dialog 555.
enum : int { kUpperLeftSet = 1, kLowerRightSet = 2 };

// Whether a corner entered at (x, y) keeps the area a rectangle against the other corner, when that one is
// set in `mask`; `lonLat` is the area in degrees.
bool IsPrintAreaCornerAccepted(bool upperLeft, double x, double y, const MapRect& lonLat, int mask);

class CPrintAreaDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 555,
    IDC_SHOW = 1021,
    IDC_NEW = 1071,
    IDC_CHANGE = 1072,
    IDC_CLEAR = 1073,
    IDC_UPPER_LEFT = 1074,
    IDC_LOWER_RIGHT = 1075,
    IDC_LOAD = 1076,
    IDC_SAVE = 1077,
    IDC_UPPER_LEFT_TEXT = 1121,
    IDC_LOWER_RIGHT_TEXT = 1122,
  };
  explicit CPrintAreaDlg(CPuxView& view, QWidget* parent = nullptr);

  void UpdateControls();
  int CornerMask() const { return m_cornerMask; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnShow();
  void OnClear();
  void OnNew();
  void OnChange();
  void OnCorner(bool upperLeft);
  void OnSave();
  void OnLoad();
  // The area in degrees, and storing one given in degrees.
  MapRect AreaLonLat() const;
  void StoreAreaLonLat(const MapRect& lonLat);
  void ShowCorners(const MapRect& lonLat);
  void Redraw();

  CPuxView& m_view;
  bool m_mercator;
  int m_cornerMask = 0;
  bool m_decimalInput = false;
};

class CPrintAreaNewDlg : public vn::CDialog {
 public:
  enum : int { IDD = 556, IDC_ON_MAP = 1301, IDC_FROM_PAPER = 1302 };
  explicit CPrintAreaNewDlg(int method, QWidget* parent = nullptr);
  int m_method;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};

class CPrintAreaNewDlg2 : public vn::CDialog {
 public:
  enum : int {
    IDD = 557,
    IDC_SETUP = 1071,
    IDC_SCALE = 1231,
    IDC_NO_LIMIT = 1021,
    IDC_TOP = 1121,
    IDC_BOTTOM = 1122,
    IDC_LEFT = 1123,
    IDC_RIGHT = 1124,
  };
  explicit CPrintAreaNewDlg2(CPuxView& view, QWidget* parent = nullptr);

  // Unless the limit is lifted, margins below the printer's unprintable border are raised to it.
  void ApplyMinimumMargins();
  // The scale (100 to 400,000,000) and, under the limit, margins of 0 or more; on success both are taken.
  bool ValidateInput();

  int m_scale;
  bool m_noMarginLimit;
  double m_margins[4];  // mm: top, bottom, left, right

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMargins();
  void OnSetup();

  CPuxView& m_view;
  bool m_checking = false;  // a message box of the check takes the focus too
};
