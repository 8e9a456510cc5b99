/*
 * Edits the settings of the GpsNmea object it is given: the serial port, screen following, track
 * display and the optional point, line, GPX and log outputs. CreateControls registers the widgets
 * that the other methods reach by id, so it has to run before OnInitDialog copies the settings
 * into them. OnOK checks the input and is the one place that writes the settings, so closing the
 * dialog another way leaves them as they were. The port list and m_devices share one order, which
 * lets a combo box index select a device path. Paths in m_devices are UTF-8, while the settings
 * hold Shift-JIS text.
 */
#include "gui/exchange/GpsNmeaDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "exchange/GpsNmea.h"
#include "platform/ComPort.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"

CGpsNmeaDlg::CGpsNmeaDlg(GpsNmea& gps, QWidget* parent) : vn::CDialog(IDD, parent), m_gps(gps) {}

CGpsNmeaDlg::~CGpsNmeaDlg() = default;

void CGpsNmeaDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(new QLabel(vn::ToQString("COMポート"_sj), this));
  auto* port = new QComboBox(this);
  RegisterControl(IDC_PORT, port);
  portRow->addWidget(port, 1);
  // Receivers come and go while the dialog is open: the list is read again on request.
  auto* refresh = new QPushButton(vn::ToQString("更新"_sj), this);
  RegisterControl(IDC_REFRESH_PORTS, refresh);
  connect(refresh, &QPushButton::clicked, this, [this] {
    // The selection is read before the refill, because FillPortList replaces m_devices. The
    // conditional expression yields a temporary string, so the path passed on is a copy and
    // survives that replacement.
    const int sel = GetCurSel(IDC_PORT);
    FillPortList(sel >= 0 && sel < static_cast<int>(m_devices.size()) ? m_devices[static_cast<std::size_t>(sel)]
                                                                        : std::string());
  });
  portRow->addWidget(refresh);
  layout->addLayout(portRow);

  const auto addCheck = [&](int id, const char* text) {
    auto* box = new QCheckBox(vn::ToQString(text), this);
    RegisterControl(id, box);
    // Qt emits clicked for user clicks but not for setChecked, so OnInitDialog calls UpdateEnables
    // itself once the boxes are set.
    connect(box, &QCheckBox::clicked, this, [this] { UpdateEnables(); });
    return box;
  };
  layout->addWidget(addCheck(IDC_FOLLOW, "現在位置を画面の中心にする"_sj));
  layout->addWidget(addCheck(IDC_SHOW_TRACK, "軌跡を表示する"_sj));

  auto* grid = new QGridLayout;
  // A browseId of 0 leaves the third column empty, as for the two layer names, which are typed in
  // rather than picked.
  const auto addRow = [&](int row, int checkId, const char* text, int editId, int browseId) {
    grid->addWidget(addCheck(checkId, text), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setMinimumWidth(280);
    RegisterControl(editId, edit);
    grid->addWidget(edit, row, 1);
    if (browseId != 0) {
      auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
      RegisterControl(browseId, browse);
      grid->addWidget(browse, row, 2);
    }
  };
  addRow(0, IDC_MAKE_POINTS, "点データを作成する"_sj, IDC_POINT_LAYER, 0);
  addRow(1, IDC_MAKE_LINES, "線データを作成する"_sj, IDC_LINE_LAYER, 0);
  addRow(2, IDC_WRITE_GPX, "GPXファイルを作成する"_sj, IDC_GPX_PATH, IDC_GPX_BROWSE);
  addRow(3, IDC_WRITE_LOG, "NMEAログファイルを作成する"_sj, IDC_LOG_PATH, IDC_LOG_BROWSE);
  layout->addLayout(grid);
  // Item looks the button up by id, so this has to follow the addRow call that registers it.
  connect(Item<QPushButton>(IDC_GPX_BROWSE), &QPushButton::clicked, this, [this] {
    BrowseSavePath(IDC_GPX_PATH, "GPXファイルの選択"_sj, "GPXファイル (*.gpx)|*.gpx||"_sj, "gpx");
  });
  connect(Item<QPushButton>(IDC_LOG_BROWSE), &QPushButton::clicked, this, [this] {
    BrowseSavePath(IDC_LOG_PATH, "NMEAログファイルの選択"_sj,
                   "NMEAログﾌｧｲﾙ (*.log, *.txt, *.nme, *.nmea)|*.log;*.txt;*.nme;*.nmea|すべてのﾌｧｲﾙ (*.*)|*.*||"_sj, "");
  });

  layout->addWidget(new QLabel(vn::ToQString("データ形式：\tNMEA-0183    対応センテンス（GGA, RMC）"_sj), this));
  layout->addWidget(new QLabel(vn::ToQString("測地系：\tWGS-84"_sj), this));
  layout->addWidget(CreateOkCancelButtons());
}

bool CGpsNmeaDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("GPSナビゲーション"_sj));
  const GpsSettings& s = m_gps.Settings();
  // A stored device path wins over the port number, which is used only when the path is empty. The
  // path is converted because FillPortList compares it with UTF-8 entries.
  FillPortList(s.device.empty() ? vn::ComPortDevicePath(s.port) : vn::SjisToUtf8(s.device));
  CheckDlgButton(IDC_FOLLOW, s.follow != 0);
  CheckDlgButton(IDC_SHOW_TRACK, s.showTrack != 0);
  CheckDlgButton(IDC_MAKE_POINTS, s.makePoints != 0);
  CheckDlgButton(IDC_MAKE_LINES, s.makeLines != 0);
  CheckDlgButton(IDC_WRITE_GPX, s.writeGpx != 0);
  CheckDlgButton(IDC_WRITE_LOG, s.writeLog != 0);
  SetDlgItemText(IDC_POINT_LAYER, s.pointLayer);
  SetDlgItemText(IDC_LINE_LAYER, s.lineLayer);
  SetDlgItemText(IDC_GPX_PATH, s.gpxPath);
  SetDlgItemText(IDC_LOG_PATH, s.logPath);
  UpdateEnables();
  return true;
}

// Rebuilds the list and selects `keep`, adding it in front when the system does not report it, so
// an unplugged receiver stays selectable. With devices A and B, keeping B selects index 1, while
// keeping C gives C, A, B and index 0.
void CGpsNmeaDlg::FillPortList(const std::string& keep) {
  m_devices = vn::ListSerialDevices();
  if (!keep.empty() && std::find(m_devices.begin(), m_devices.end(), keep) == m_devices.end()) {
    m_devices.insert(m_devices.begin(), keep);
  }
  Item<QComboBox>(IDC_PORT)->clear();
  for (const std::string& device : m_devices) AddString(IDC_PORT, vn::Utf8ToSjis(device));
  // The search is repeated because the insertion above may have changed the positions. An empty
  // `keep` selects the first device, or -1 when there is none.
  const auto at = std::find(m_devices.begin(), m_devices.end(), keep);
  SetCurSel(IDC_PORT, at == m_devices.end() ? (m_devices.empty() ? -1 : 0) : static_cast<int>(at - m_devices.begin()));
}

void CGpsNmeaDlg::UpdateEnables() {
  EnableDlgItem(IDC_POINT_LAYER, IsDlgButtonChecked(IDC_MAKE_POINTS));
  EnableDlgItem(IDC_LINE_LAYER, IsDlgButtonChecked(IDC_MAKE_LINES));
  EnableDlgItem(IDC_GPX_PATH, IsDlgButtonChecked(IDC_WRITE_GPX));
  EnableDlgItem(IDC_LOG_PATH, IsDlgButtonChecked(IDC_WRITE_LOG));
  EnableDlgItem(IDC_GPX_BROWSE, IsDlgButtonChecked(IDC_WRITE_GPX));
  EnableDlgItem(IDC_LOG_BROWSE, IsDlgButtonChecked(IDC_WRITE_LOG));
}

void CGpsNmeaDlg::BrowseSavePath(int editId, const char* title, const char* filter, const char* defaultExt) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = title;
  request.filter = filter;
  request.defaultExt = defaultExt;
  request.initialFolder = GetFileFolder(GetDlgItemText(editId).c_str());
  request.overwritePrompt = true;
  vn::FileDialogResult result;
  // Cancelling leaves the edit text untouched.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(editId, result.paths.front());
}

// All required texts are checked before the first setting is written, so a refused OK changes
// nothing and keeps the dialog open. Only the first missing text is reported.
void CGpsNmeaDlg::OnOK() {
  const struct {
    int check;
    int edit;
    const char* message;
  } required[] = {
      {IDC_MAKE_POINTS, IDC_POINT_LAYER, "点データのレイヤ名を入力して下さい。"_sj},
      {IDC_MAKE_LINES, IDC_LINE_LAYER, "線データのレイヤ名を入力して下さい。"_sj},
      {IDC_WRITE_GPX, IDC_GPX_PATH, "GPXファイル名を入力して下さい。"_sj},
      {IDC_WRITE_LOG, IDC_LOG_PATH, "NMEAログファイル名を入力して下さい。"_sj},
  };
  for (const auto& r : required) {
    if (IsDlgButtonChecked(r.check) && GetDlgItemText(r.edit).empty()) {
      vn::AfxMessageBox(r.message, vn::MB_OK);
      return;
    }
  }
  GpsSettings& s = m_gps.Settings();
  const int sel = GetCurSel(IDC_PORT);
  // With no port selected, both the stored device and its number stay unchanged.
  if (sel >= 0 && sel < static_cast<int>(m_devices.size())) {
    const std::string& device = m_devices[static_cast<std::size_t>(sel)];
    s.device = vn::Utf8ToSjis(device);
    // The number stays meaningful in the settings text where the device has one.
    if (const int port = vn::ComPortNumberOfDevice(device); port != 0) s.port = port;
  }
  s.follow = IsDlgButtonChecked(IDC_FOLLOW) ? 1 : 0;
  s.showTrack = IsDlgButtonChecked(IDC_SHOW_TRACK) ? 1 : 0;
  s.makePoints = IsDlgButtonChecked(IDC_MAKE_POINTS) ? 1 : 0;
  s.makeLines = IsDlgButtonChecked(IDC_MAKE_LINES) ? 1 : 0;
  s.writeGpx = IsDlgButtonChecked(IDC_WRITE_GPX) ? 1 : 0;
  s.writeLog = IsDlgButtonChecked(IDC_WRITE_LOG) ? 1 : 0;
  // The texts are stored even when their boxes are unchecked, so a name or path reappears at the
  // next opening.
  s.pointLayer = GetDlgItemText(IDC_POINT_LAYER);
  s.lineLayer = GetDlgItemText(IDC_LINE_LAYER);
  s.gpxPath = GetDlgItemText(IDC_GPX_PATH);
  s.logPath = GetDlgItemText(IDC_LOG_PATH);
  vn::CDialog::OnOK();
}
