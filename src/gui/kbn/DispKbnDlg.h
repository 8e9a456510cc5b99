#pragma once
// "基盤地図": the display record of one fundamental geodata set (kinds 27-29): which feature classes are
// drawn and named, their label styles and the set's scale range. Every change is stored in the document at
// once; there is no OK or Cancel.
#include "platform/windows/Dialog.h"

class CPuxDoc;
struct KbnDispSettings;

class CDispKbnDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 721 };
  enum : int {
    IDC_LABEL_FIRST = 1171,   // 23 row labels
    IDC_SHAPE_FIRST = 1021,   // 23 shape checks, 1021-1043
    IDC_NAME_FIRST = 1044,    // 18 name checks, 1044-1061
    IDC_SCALE_LIMIT = 1062,
    IDC_DETAIL_FIRST = 1071,  // 23 "詳細" buttons
    IDC_FONT_FIRST = 1094,    // 18 "文字設定" buttons
    IDC_SHAPES_ON = 1112,
    IDC_SHAPES_OFF = 1113,
    IDC_NAMES_ON = 1114,
    IDC_NAMES_OFF = 1115,
    IDC_MIN = 1231,
    IDC_MAX = 1232,
  };
  static constexpr int kRows = 23;

  CDispKbnDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void Store(const KbnDispSettings& settings);
  KbnDispSettings Current() const;
  void OnSwitch();
  void OnAll(bool shapes, bool on);
  void OnFont(int slot);
  void OnDetail(int row);

  CPuxDoc* m_pDoc;
  int m_kind;
};
