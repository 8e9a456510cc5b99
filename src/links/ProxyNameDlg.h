#pragma once
// The proxy server every download uses: on or off, and host and port for http and for https. Stored in
// the application's settings only when every text is given while the proxy is on.
#include "platform/windows/Dialog.h"

struct AppSettings;

class CProxyNameDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 536,
    IDC_USE = 1021,
    IDC_HTTP_HOST = 1121,
    IDC_HTTP_PORT = 1122,
    IDC_HTTPS_HOST = 1123,
    IDC_HTTPS_PORT = 1124,
    IDC_FIRST_LABEL = 1171,
    IDC_LAST_LABEL = 1177
  };
  explicit CProxyNameDlg(AppSettings& settings, QWidget* parent = nullptr);
  ~CProxyNameDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateControls();
  AppSettings& m_settings;
};
