#pragma once
// The choice of the foreign format whose files are imported as user layers: each button ends the dialog
// with the format's import code.
#include "platform/windows/Dialog.h"

class CImportMenuDlg : public vn::CDialog {
 public:
  enum : int { IDD = 341, IDC_FIRST = 1071, IDC_LAST = 1083 };
  static constexpr int kFormatCount = IDC_LAST - IDC_FIRST + 1;

  explicit CImportMenuDlg(QWidget* parent = nullptr);
  ~CImportMenuDlg() override;

  // The import code of a button id, 0 for none.
  static int CodeOfButton(int id);
  // Whether a code is one of the buttons' (Cancel and a closed window give none).
  static bool IsFormatCode(int code);

 protected:
  void CreateControls() override;
};
