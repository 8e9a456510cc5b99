#pragma once
// How DXF files are chosen: by name in the file dialog (or the close list), or by their sheet frames on the
// map. Ends with 1 for the names and 2 for the map; closing the dialog also gives 2.
#include "platform/windows/Dialog.h"

class CFileDxfDlg : public vn::CDialog {
 public:
  enum : int { IDD = 327, IDC_BY_NAME = 1071, IDC_ON_MAP = 1072 };
  enum : int { BY_NAME = 1, ON_MAP = 2 };

  explicit CFileDxfDlg(QWidget* parent = nullptr);
  ~CFileDxfDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
};
