#pragma once
// "属性表示" (dialog 518): the label expression of a user layer built by double-clicking field names and
// pressing operator buttons. `CFieldDispGenDlg` offers the attribute items or the joined CSV's columns,
// `CFieldDispGenExDlg` the attribute items or the DBF's fields, by the layer's label source; after OK the
// caller reads Expression().
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class Gen;
class PuxData;
class QKeyEvent;

class CFieldDispDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDD = 518,
    IDC_FIELDS = 1011,
    IDC_EXPRESSION = 1121,
    IDC_AND = 1071,
    IDC_HYPHEN = 1072,
    IDC_UNDERSCORE = 1073,
    IDC_SPACE = 1074,
    IDC_NEWLINE = 1075,
  };
  // The longest expression the display record holds, in CP932 bytes.
  static constexpr std::size_t kMaxExpressionBytes = 255;
  ~CFieldDispDlg() override;

  // The expression (CP932): the caller's at opening, the user's after OK.
  const std::string& Expression() const { return m_expression; }
  const std::vector<std::string>& FieldNames() const { return m_fieldNames; }

  // A double-click on field row `row` (out of range: nothing).
  void OnFieldDblClk(int row);
  // One of the buttons 1071-1075.
  void OnOperatorButton(int id);

 protected:
  explicit CFieldDispDlg(QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  PuxData* m_pLayer = nullptr;  // not owned: the layer that checks the expression, or none
  std::string m_expression;
  std::vector<std::string> m_fieldNames;

 private:
  // " text " at the edit's selection, or the text alone into an empty expression with the caret at the end.
  void InsertAtCaret(const std::string& padded, const std::string& alone);
};

class CFieldDispGenDlg : public CFieldDispDlg {
  Q_OBJECT
 public:
  explicit CFieldDispGenDlg(Gen* layer, QWidget* parent = nullptr);
};

// For a layer with a DBF table: the table's field names are the DBF's.
class CFieldDispGenExDlg : public CFieldDispDlg {
  Q_OBJECT
 public:
  explicit CFieldDispGenExDlg(Gen* layer, QWidget* parent = nullptr);
};
