#pragma once
// Picks the text form of coordinates for the CSV import: decimal degrees, minutes or seconds, or one of
// six degree-minute-second forms shown with a latitude and a longitude sample.
#include "platform/windows/Dialog.h"

class QButtonGroup;

class CCoordFormDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 471,
    IDC_DEGREES = 1301,
    IDC_MINUTES = 1302,
    IDC_SECONDS = 1303,
    IDC_DMS_COLON = 1311,    // 1311 to 1316: the degree-minute-second forms
    IDC_LAT_SAMPLE1 = 1171,  // 1171 to 1176: latitude samples
    IDC_LON_SAMPLE1 = 1181,  // 1181 to 1186: longitude samples
  };
  static constexpr int kFormatCount = 9;
  static constexpr int kDmsFormatCount = 6;

  // format: the index of the chosen button (0 to 8 in the order of the ids; -1 none).
  explicit CCoordFormDlg(int format, QWidget* parent = nullptr);
  ~CCoordFormDlg() override;

  // The button id of a format index, 0 for none.
  static int FormatButtonId(int format);

  int m_format;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  QButtonGroup* m_group = nullptr;
};
