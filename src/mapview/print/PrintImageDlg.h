#pragma once
// The two picture-export dialogs: "印刷イメージの作成" (553) with scale, resolution and the size it gives,
// and "画面イメージの作成" (554) with the framing option. Both take the file name, world file, KML and
// GeoTIFF compression and check the name before they close.
#include <string>

#include "platform/windows/Dialog.h"
#include "view/print/ImageExportSettings.h"

class CPuxView;

// The scales of the print dialogs' lists, "1,000" to "10,000,000".
extern const char* const kPrintScaleList[13];

// The file-name checks both dialogs share, in order: empty, existing (asks), extension. True to go on.
bool CheckExportFileName(const std::string& path);

class CPrintImageDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 553,
    IDC_SCALE = 1231,
    IDC_DPI = 1121,
    IDC_SIZE = 1122,
    IDC_WIDTH = 1123,
    IDC_HEIGHT = 1124,
    IDC_PATH = 1125,
    IDC_BROWSE = 1071,
    IDC_WORLD = 1021,
    IDC_KML = 1022,
    IDC_NONE = 1301,
    IDC_LZW = 1302,
    IDC_ZIP = 1303,
  };
  CPrintImageDlg(CPuxView& view, ImageExportSettings& settings, QWidget* parent = nullptr);

  // Width, height and data-size text from the controls.
  void UpdateSize();
  double m_scale = 0.0;
  int m_width = 0;
  int m_height = 0;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CPuxView& m_view;
  ImageExportSettings& m_settings;
};

class CPrintImageDlg2 : public vn::CDialog {
 public:
  enum : int {
    IDD = 554,
    IDC_PATH = 1121,
    IDC_BROWSE = 1071,
    IDC_DECORATIONS = 1023,
    IDC_WORLD = 1021,
    IDC_KML = 1022,
    IDC_NONE = 1301,
    IDC_LZW = 1302,
    IDC_ZIP = 1303,
  };
  explicit CPrintImageDlg2(ImageExportSettings& settings, QWidget* parent = nullptr);

  // World file and KML cleared and disabled while the decorations are on.
  void UpdateOptionStates();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  ImageExportSettings& m_settings;
};
