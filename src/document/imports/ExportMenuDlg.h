#pragma once
// Dialog 331: the choice of format for "他形式で編集レイヤを書き出し". Each button ends the dialog with its
// export code; buttons the edit layer's geometry cannot use are disabled.
#include "platform/windows/Dialog.h"

class CExportMenuDlg : public vn::CDialog {
 public:
  enum : int { IDD = 331 };
  // Export codes returned by DoModal.
  enum Code : int {
    kBackLine = 5,
    kShpLatLon = 7,
    kShpPlane = 8,
    kGeoJson = 21,
    kKml = 22,
    kKmz = 23,
    kGpx = 24,
    kCsvLatLon = 30,
    kCsvPlane = 31,
  };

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
