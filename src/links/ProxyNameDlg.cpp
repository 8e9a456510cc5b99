/*
 * Lets the user switch the proxy on or off and edit a host and port for http and for https. The
 * texts travel from the AppSettings reference into the controls in OnInitDialog and back in OnOK,
 * which writes nothing until its checks have passed. Controls are found by id, so CreateControls
 * has to register them before the other methods run.
 */
#include "links/ProxyNameDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "view/AppSettings.h"

CProxyNameDlg::CProxyNameDlg(AppSettings& settings, QWidget* parent) : vn::CDialog(IDD, parent), m_settings(settings) {}

CProxyNameDlg::~CProxyNameDlg() = default;

void CProxyNameDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8("プロキシサーバーの設定"));
  auto* layout = new QVBoxLayout(this);
  auto* use = new QCheckBox(QString::fromUtf8("以下のプロキシサーバーを使用する"), this);
  RegisterControl(IDC_USE, use);
  layout->addWidget(use);
  auto* grid = new QGridLayout;
  const auto label = [this, grid](int id, const char* text, int row, int column) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    RegisterControl(id, l);
    grid->addWidget(l, row, column);
  };
  const auto edit = [this, grid](int id, int row, int column) {
    auto* e = new QLineEdit(this);
    RegisterControl(id, e);
    grid->addWidget(e, row, column);
  };
  label(1171, "アドレス", 0, 1);
  label(1172, "ポート", 0, 2);
  label(1173, "HTTP", 1, 0);
  edit(IDC_HTTP_HOST, 1, 1);
  edit(IDC_HTTP_PORT, 1, 2);
  label(1174, "Secure", 2, 0);
  edit(IDC_HTTPS_HOST, 2, 1);
  edit(IDC_HTTPS_PORT, 2, 2);
  label(1175, "：", 1, 3);
  label(1176, "：", 2, 3);
  label(1177, "（例）proxy.example.jp　8080", 3, 1);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  // Qt emits clicked for the user's action but not when the box is set from code, so OnInitDialog
  // has to call UpdateControls itself after filling the box.
  connect(use, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

bool CProxyNameDlg::OnInitDialog() {
  // Just the value 1 counts as on. With another value the box starts clear, and OnOK stores 0 if
  // it stays so.
  CheckDlgButton(IDC_USE, m_settings.proxyServer == 1);
  SetDlgItemText(IDC_HTTP_HOST, m_settings.proxyAdrsHttp);
  SetDlgItemText(IDC_HTTP_PORT, m_settings.proxyPortHttp);
  SetDlgItemText(IDC_HTTPS_HOST, m_settings.proxyAdrsHttps);
  SetDlgItemText(IDC_HTTPS_PORT, m_settings.proxyPortHttps);
  UpdateControls();
  return true;
}

void CProxyNameDlg::UpdateControls() {
  const bool on = IsDlgButtonChecked(IDC_USE);
  // Relies on the label ids running without a gap from 1171 to 1177. A label registered outside
  // that range would stay enabled while the fields are grey.
  for (int id = IDC_FIRST_LABEL; id <= IDC_LAST_LABEL; ++id) EnableDlgItem(id, on);
  for (int id : {IDC_HTTP_HOST, IDC_HTTP_PORT, IDC_HTTPS_HOST, IDC_HTTPS_PORT}) EnableDlgItem(id, on);
}

void CProxyNameDlg::OnOK() {
  const bool on = IsDlgButtonChecked(IDC_USE);
  struct Field {
    int id;
    const char* missing;
  };
  const Field fields[] = {
      {IDC_HTTP_HOST, "HTTPサーバーのアドレスを入力して下さい。"},
      {IDC_HTTP_PORT, "HTTPサーバーのポートを入力して下さい。"},
      {IDC_HTTPS_HOST, "Secureサーバーのアドレスを入力して下さい。"},
      {IDC_HTTPS_PORT, "Secureサーバーのポートを入力して下さい。"},
  };
  // With the proxy off, empty texts are accepted and stored. With it on, the first empty field in
  // table order is reported and the return skips the base OnOK, so the dialog stays open and the
  // settings are untouched.
  if (on) {
    for (const Field& f : fields) {
      if (GetDlgItemText(f.id).empty()) {
        vn::AfxMessageBox(vn::Utf8ToSjis(f.missing), vn::MB_OK);
        return;
      }
    }
  }
  m_settings.proxyServer = on ? 1 : 0;
  m_settings.proxyAdrsHttp = GetDlgItemText(IDC_HTTP_HOST);
  m_settings.proxyPortHttp = GetDlgItemText(IDC_HTTP_PORT);
  m_settings.proxyAdrsHttps = GetDlgItemText(IDC_HTTPS_HOST);
  m_settings.proxyPortHttps = GetDlgItemText(IDC_HTTPS_PORT);
  vn::CDialog::OnOK();
}
