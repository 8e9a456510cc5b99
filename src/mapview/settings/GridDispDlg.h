#pragma once
// What the graticule, outline-map and regional-mesh settings dialogs share: every change is handed to the
// view's drawer at once, so there is no OK or Cancel, and closing keeps what was applied. They open beside
// the mouse cursor, with colour buttons and line-style combos whose item data is the line-style code.
#include "platform/windows/Dialog.h"

class CPuxView;
class ColorButton;
class ComboBoxImageList;
class QComboBox;
class QKeyEvent;

class CGridDispDlg : public vn::CDialog {
 public:
  // The view is the parent when none is given.
  CGridDispDlg(int templateId, CPuxView* view, QWidget* parent);
  ~CGridDispDlg() override;

 protected:
  // Reads the controls and hands the record to the drawer.
  virtual void Apply() = 0;
  // A colour was chosen with one of the colour buttons.
  virtual void OnColorChanged() { Apply(); }

  // Top-left corner 100 pixels left of and 16 above the cursor, on top of the other windows.
  void PlaceBesideCursor();

  // Controls that apply when the user changes them (not while OnInitDialog fills them).
  ColorButton* AddColorButton(int id);
  QComboBox* AddStyleCombo(int id, const ComboBoxImageList& styles);
  // A check box or radio button.
  void ApplyOnClick(int id);
  void ApplyOnSelChange(int id);

  ColorButton* Colour(int id) const;
  // Selects the item of a line-style code; none when the combo does not offer it.
  void SelectStyle(int id, const ComboBoxImageList& styles, int code);
  // The selected line-style code, 1 when nothing is selected.
  int SelectedStyle(int id) const;
  int Checked(int id) const { return IsDlgButtonChecked(id) ? 1 : 0; }

  // Set while OnInitDialog fills the controls.
  bool m_bFilling = false;
  CPuxView* m_pView;

  // Enter closes the dialog unless a focused button takes it.
  void keyPressEvent(QKeyEvent* event) override;
};
