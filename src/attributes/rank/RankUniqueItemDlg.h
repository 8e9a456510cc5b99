#pragma once
// The row dialogs of the unique-value classification: one value row's values, legend name and style, for
// point and line layers (CRankUniqueItemDlg) and for polygons (CRankUniqueItemPolDlg); and the question
// whether a chosen second item is to be changed or deleted (CRankUniqueSelDlg).
#include <memory>

#include "platform/windows/Dialog.h"

struct Legend;
class ComboBoxImageList;
class ComboBrush;
class ComboLinePol;

// OK writes the edited texts, colour and style into the row; Cancel leaves it alone. The row's alpha only
// tints the colour button.
class CRankUniqueItemDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 456 };
  enum : int {
    IDC_COLOR = 1071,
    IDC_MARK = 1072,  // polygons: the boundary colour
    IDC_VALUE1 = 1121,
    IDC_VALUE2 = 1122,
    IDC_NAME = 1123,
    IDC_STYLE_LABEL = 1171,
    IDC_LINE_STYLE = 1281,  // polygons: the fill pattern
    IDC_BOUNDARY_LINE = 1282,
  };
  // Texts of this many bytes or more are refused.
  static constexpr int kTextLimit = 64;

  CRankUniqueItemDlg(Legend& row, QWidget* parent = nullptr);
  ~CRankUniqueItemDlg() override;

 protected:
  CRankUniqueItemDlg(Legend& row, bool polygon, int templateId, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnMarkChanged(int code);
  // False, with the warning shown, when a text is too long.
  bool CheckTexts();

  Legend& m_row;
  bool m_polygon;
  std::unique_ptr<ComboBoxImageList> m_lineImages;
  std::unique_ptr<ComboBrush> m_fillImages;
  std::unique_ptr<ComboLinePol> m_boundaryImages;
};

class CRankUniqueItemPolDlg : public CRankUniqueItemDlg {
  Q_OBJECT
 public:
  enum { IDD = 457 };
  enum : int { IDC_FILL_COLOR = IDC_COLOR, IDC_BOUNDARY_COLOR = IDC_MARK, IDC_FILL = IDC_LINE_STYLE };
  CRankUniqueItemPolDlg(Legend& row, QWidget* parent = nullptr);
};

// Ends with kChange for "項目2 の変更", kDelete for "項目2 の削除", or Cancel.
class CRankUniqueSelDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 455 };
  enum : int { IDC_CHANGE = 1071, IDC_DELETE = 1072 };
  enum : int { kChange = 101, kDelete = 102 };
  explicit CRankUniqueSelDlg(QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
};
