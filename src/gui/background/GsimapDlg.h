#pragma once
// The folder, map kind and zoom level of a GSI tile download ("地理院地図のダウンロード"); the read dialog of
// the map view shares its controls.
#include <string>

#include "platform/windows/Dialog.h"

class CGsimapDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 533,
    IDC_FOLDER = 1121,
    IDC_BROWSE = 1071,
    IDC_KIND_STD = 1301,
    IDC_KIND_PALE = 1302,
    IDC_KIND_PHOTO = 1303,
    IDC_ZOOM = 1231
  };
  static constexpr int kMinZoom = 2;
  static constexpr int kMaxZoom = 18;

  // kind: 0 standard map, 1 pale map, 2 seamless photos, anything else none chosen.
  CGsimapDlg(const std::string& folder, int kind, int zoom, QWidget* parent = nullptr);
  ~CGsimapDlg() override;

  // After OK: the folder with its trailing separator, the kind and the zoom level.
  const std::string& GetFolder() const { return m_folder; }
  int GetKind() const { return m_nKind; }
  int GetZoom() const { return m_nZoom; }

 protected:
  CGsimapDlg(int idd, const std::string& folder, int kind, int zoom, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  virtual const char* Caption() const;      // UTF-8
  virtual const char* FolderLabel() const;  // UTF-8
  virtual const char* PickerTitle() const;  // UTF-8
  // The ticked kind; -1 after the warning when none is.
  int TakeKind();
  int TakeZoom() { return GetCurSel(IDC_ZOOM) + kMinZoom; }
  void Store(const std::string& folder, int kind, int zoom);

 private:
  void OnBrowse();

  std::string m_folder;
  int m_nKind;
  int m_nZoom;
};
