#pragma once
// Dialog 331: the choice of format for "他形式で編集レイヤを書き出し". Each button ends the dialog with its
// export code; buttons the edit layer's geometry cannot use are disabled.
#include "document/imports/ImportsUi.h"
#include "platform/windows/Dialog.h"

// DoModal returns the code of the format (ExportFormats).
class CExportMenuDlg : public vn::CDialog, public ExportFormats {
 public:
  enum : int { IDD = 331 };
  // `geomType` is the edit layer's GEOM_* kind.
  explicit CExportMenuDlg(int geomType, QWidget* parent = nullptr);
  ~CExportMenuDlg() override;

  // The code of the button with that control id (1071-1079), 0 for none.
  static int CodeOfButton(int id);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  int m_geomType;
};
