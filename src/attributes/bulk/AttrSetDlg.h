#pragma once
// "属性情報の一括変更" of the selected features of the edit layer: one dialog per geometry kind. A property
// takes part only when its box is ticked (choosing a value ticks it); OK hands every ticked property, -1 for
// the others, to the layer's one bulk operation, which records one undo group. Nothing changes on Cancel.
#include <memory>
#include <string>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"

class ComboBrush;
class ComboLine;
class ComboLinePol;
class Gen;

// The dialogs open beside the mouse cursor, this far from it.
inline constexpr int kBulkDialogOffsetX = 10;
inline constexpr int kBulkDialogOffsetY = -20;

// Points and lines (dialog 429).
class CAttrSetDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 429,
    IDC_CHECK_ATTRIBUTE = 1021,
    IDC_CHECK_STYLE = 1022,
    IDC_CHECK_COLOR = 1023,
    IDC_CHECK_ARROW = 1024,
    IDC_COLOR = 1071,
    IDC_MARK = 1072,
    IDC_VALUE = 1121,
    IDC_ARROW_FRAME = 1171,
    IDC_ITEM = 1231,
    IDC_LINE_TYPE = 1281,
    IDC_ARROW_ON = 1301,
    IDC_ARROW_OFF = 1302,
  };

  CAttrSetDlg(Gen& layer, QWidget* parent = nullptr);
  ~CAttrSetDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // A chosen symbol: a drawn map symbol takes its family's colour and fixes it.
  void OnMarkChosen();

  Gen& m_layer;
  std::unique_ptr<ComboLine> m_lineImages;
};

// Polygons (dialog 430).
class CAttrSetPolDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 430,
    IDC_CHECK_ATTRIBUTE = 1021,
    IDC_CHECK_FILL = 1022,
    IDC_CHECK_FILL_COLOR = 1023,
    IDC_CHECK_BORDER = 1024,
    IDC_CHECK_BORDER_COLOR = 1025,
    IDC_FILL_COLOR = 1071,
    IDC_BORDER_COLOR = 1072,
    IDC_VALUE = 1121,
    IDC_ITEM = 1231,
    IDC_FILL_PATTERN = 1281,
    IDC_BORDER_LINE = 1282,
  };

  CAttrSetPolDlg(Gen& layer, QWidget* parent = nullptr);
  ~CAttrSetPolDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Gen& m_layer;
  std::unique_ptr<ComboBrush> m_fillImages;
  std::unique_ptr<ComboLinePol> m_borderImages;
};

// Annotations (dialog 431).
class CAttrSetTxtDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 431,
    IDC_CHECK_TEXT = 1021,
    IDC_CHECK_REAL_SIZE = 1022,
    IDC_CHECK_VERTICAL = 1023,
    IDC_CHECK_FONT = 1024,
    IDC_CHECK_TEXT_COLOR = 1025,
    IDC_CHECK_TRANSPARENT = 1026,
    IDC_CHECK_BACK_COLOR = 1027,
    IDC_CHECK_PLACEMENT = 1028,
    IDC_REAL_SIZE = 1031,
    IDC_VERTICAL = 1032,
    IDC_TRANSPARENT = 1033,
    IDC_FONT = 1071,
    IDC_TEXT_COLOR = 1072,
    IDC_BACK_COLOR = 1073,
    IDC_TEXT = 1121,
    IDC_HEIGHT = 1122,
    IDC_PLACEMENT = 1301,  // nine radios, value = vertical x 3 + horizontal
  };

  CAttrSetTxtDlg(Gen& layer, QWidget* parent = nullptr);
  ~CAttrSetTxtDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnFont();

  Gen& m_layer;
  // The working font.
  char m_face[32] = {};
  int m_fontHeight = 0;
  int m_fontWeight = 0;
  int m_italic = 0;
};

// "結合CSVの一括変更" / "DBFの一括変更" (dialog 524): one joined-table column or DBF field of the selected
// features set to one value.
class CCsvSetDlg : public vn::CDialog {
 public:
  enum : int { IDD = 524, IDC_VALUE = 1121, IDC_ITEM = 1231 };

  CCsvSetDlg(Gen& layer, QWidget* parent = nullptr);
  ~CCsvSetDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  Gen& m_layer;
};
