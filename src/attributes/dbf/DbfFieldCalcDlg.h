#pragma once
// "DBFのフィールド演算": one DBF field of every record (or of the selected features' records) computed from
// an expression over the other fields, numeric or text. The dialogs build the expression with operator
// buttons and field double-clicks; OK hands it to the layer, which records one undo group.
#include <string>

#include "platform/windows/Dialog.h"

class GenEx;
namespace vn {
class CListCtrl;
}

class CDbfFieldCalcDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 516,
    IDC_LIST = 1011,
    IDC_SELECTED_ONLY = 1021,
    IDC_FIRST_OPERATOR = 1071,
    IDC_EXPRESSION = 1121,
    IDC_OUTPUT = 1231,
  };
  // One operator button: its caption, the token it inserts, its tooltip.
  struct Operator {
    const char* caption;
    const char* token;
    const char* tip;
  };

  CDbfFieldCalcDlg(GenEx& layer, QWidget* parent = nullptr);
  ~CDbfFieldCalcDlg() override;

  // The button of operator k (id IDC_FIRST_OPERATOR + k) pressed.
  void InsertOperator(int k);
  // A double-click on field row `field`.
  void InsertField(int field);

 protected:
  CDbfFieldCalcDlg(int idd, bool stringMode, GenEx& layer, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The token at the caret: with blanks around it in a non-empty expression, alone in an empty one.
  void InsertToken(const std::string& token, const std::string& spaced);
  int OperatorCount() const;
  const Operator* Operators() const;

  GenEx& m_layer;
  bool m_stringMode;
  vn::CListCtrl* m_list = nullptr;
};

class CDbfFieldCalcStrDlg : public CDbfFieldCalcDlg {
 public:
  enum : int { IDD = 517 };
  CDbfFieldCalcStrDlg(GenEx& layer, QWidget* parent = nullptr);
};
