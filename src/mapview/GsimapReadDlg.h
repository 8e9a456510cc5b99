#pragma once
// The folder, map kind and zoom level of GSI map tiles saved earlier, before they are framed on the map
// and picked by an area. The tiles lie in "<folder>/<kind>/<zoom>/<x>/<y>.<ext>".
#include <string>

#include "platform/windows/Dialog.h"

class CGsimapReadDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 534,
    IDC_FOLDER = 1121,
    IDC_BROWSE = 1071,
    IDC_KIND_STD = 1301,
    IDC_KIND_PALE = 1302,
    IDC_KIND_PHOTO = 1303,
    IDC_ZOOM = 1231
  };
  static constexpr int kMinZoom = 2;
  static constexpr int kMaxZoom = 18;

  // kind: 0 "std", 1 "pale", 2 "seamlessphoto", anything else none chosen.
  CGsimapReadDlg(const std::string& folder, int kind, int zoom, QWidget* parent = nullptr);
  ~CGsimapReadDlg() override;

  // After OK: the folder with its trailing separator, the kind and the zoom level.
  const std::string& GetFolder() const { return m_folder; }
  int GetKind() const { return m_nKind; }
  int GetZoom() const { return m_nZoom; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnBrowse();

  std::string m_folder;
  int m_nKind;
  int m_nZoom;
};

// The layer name of a GSI map kind (0-2) and the extension of its tile files; null for another kind.
const char* GsimapKindName(int kind);
const char* GsimapKindExt(int kind);
