/*
 * Asks for the coordinate settings of a Shapefile before it is opened, with one prompt for
 * latitude/longitude files and one for plane-rectangular files. CreateControls builds the widgets
 * and registers them by id, OnInitDialog loads them from the caller's ints, and OnOK writes those
 * ints back. The ints must outlive the prompt; for a null pointer the prompt starts from a default
 * and stores nothing. In the plane prompt the zone does not follow this cycle: ChooseZone stores
 * it straight away and OnOK only checks it.
 */
#include "gui/shapefile/FileBlDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// The datum group shared by both prompts: "世界測地系" and "日本測地系" under "測地系".
QGroupBox* FileBlDatumGroup(vn::CDialog* dlg, int worldId, int tokyoId) {
  auto* group = new QGroupBox(vn::ToQString("測地系"_sj), dlg);
  auto* box = new QVBoxLayout(group);
  // Both buttons have the group box as parent, which makes Qt treat them as exclusive: checking
  // one clears the other.
  auto* world = new QRadioButton(vn::ToQString("世界測地系"_sj), group);
  auto* tokyo = new QRadioButton(vn::ToQString("日本測地系"_sj), group);
  dlg->RegisterControl(worldId, world);
  dlg->RegisterControl(tokyoId, tokyo);
  box->addWidget(world);
  box->addWidget(tokyo);
  return group;
}

}  // namespace

// ---- Latitude/longitude -----------------------------------------------------------------------------------

CFileBlDlg::CFileBlDlg(const char* fileName, int* datum, int* same, bool hideSame, QWidget* parent)
    : vn::CDialog(IDD, parent), m_fileName(fileName ? fileName : ""), m_pDatum(datum), m_pSame(same),
      m_bHideSame(hideSame) {}

CFileBlDlg::~CFileBlDlg() = default;

void CFileBlDlg::CreateControls() {
  setWindowTitle(vn::ToQString("シェープファイル（経緯度座標系）"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileBlDatumGroup(this, IDC_WORLD, IDC_TOKYO));
  auto* same = new QCheckBox(vn::ToQString("以降のファイルも同じ測地系を使用する"_sj), this);
  RegisterControl(IDC_SAME, same);
  layout->addWidget(same);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileBlDlg::OnInitDialog() {
  // An empty name, which is also what a null one becomes, keeps the general title set in
  // CreateControls.
  if (!m_fileName.empty()) setWindowTitle(vn::ToQString(m_fileName));
  const int datum = m_pDatum ? *m_pDatum : 0;
  // Any datum other than 1 selects the first button, so a stored 5 shows as IDC_WORLD and OK turns
  // it into 0.
  CheckDlgButton(IDC_WORLD, datum != 1);
  CheckDlgButton(IDC_TOKYO, datum == 1);
  CheckDlgButton(IDC_SAME, m_pSame && *m_pSame);
  ShowDlgItem(IDC_SAME, !m_bHideSame);
  return true;
}

void CFileBlDlg::OnOK() {
  if (m_pDatum) *m_pDatum = IsDlgButtonChecked(IDC_TOKYO) ? 1 : 0;
  // A hidden box still carries the state loaded in OnInitDialog, so for the last file the caller's
  // choice is written back rather than cleared.
  if (m_pSame) *m_pSame = IsDlgButtonChecked(IDC_SAME) ? 1 : 0;
  vn::CDialog::OnOK();
}

// ---- Plane rectangular ------------------------------------------------------------------------------------

CFileXyShpDlg::CFileXyShpDlg(const char* fileName, int* datum, int* zone, int* zoneFromName, int* same,
                             bool hideSame, QWidget* parent)
    : vn::CDialog(IDD, parent), m_fileName(fileName ? fileName : ""), m_pDatum(datum), m_pZone(zone),
      m_pZoneFromName(zoneFromName), m_pSame(same), m_bHideSame(hideSame) {}

CFileXyShpDlg::~CFileXyShpDlg() = default;

void CFileXyShpDlg::CreateControls() {
  setWindowTitle(vn::ToQString("シェープファイル（平面直角座標系）"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileBlDatumGroup(this, IDC_WORLD, IDC_TOKYO));

  auto* zoneGroup = new QGroupBox(vn::ToQString("平面直角座標系の系番号"_sj), this);
  auto* zoneBox = new QVBoxLayout(zoneGroup);
  auto* note = new QLabel(vn::ToQString("投影情報ファイル（.prj）があれば、設定は不要です。"_sj), zoneGroup);
  note->setStyleSheet(QStringLiteral("color: rgb(192, 64, 64);"));
  RegisterControl(IDC_PRJ_NOTE, note);
  zoneBox->addWidget(note);
  auto* row = new QHBoxLayout;
  auto* zoneText = new QLabel(zoneGroup);
  RegisterControl(IDC_ZONE_TEXT, zoneText);
  row->addWidget(zoneText);
  auto* setZone = new QPushButton(vn::ToQString("系番号の設定"_sj), zoneGroup);
  RegisterControl(IDC_SET_ZONE, setZone);
  connect(setZone, &QPushButton::clicked, this, [this] { ChooseZone(); });
  row->addWidget(setZone);
  zoneBox->addLayout(row);
  auto* fromName = new QCheckBox(vn::ToQString("ファイル名を優先する"_sj), zoneGroup);
  RegisterControl(IDC_FROM_NAME, fromName);
  zoneBox->addWidget(fromName);
  zoneBox->addWidget(new QLabel(vn::ToQString("（先頭の２文字を系番号とする）"_sj), zoneGroup));
  layout->addWidget(zoneGroup);

  auto* same = new QCheckBox(vn::ToQString("以降のファイルも同じ設定を使用する"_sj), this);
  RegisterControl(IDC_SAME, same);
  layout->addWidget(same);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileXyShpDlg::OnInitDialog() {
  if (!m_fileName.empty()) setWindowTitle(vn::ToQString(m_fileName));
  const int datum = m_pDatum ? *m_pDatum : 0;
  CheckDlgButton(IDC_WORLD, datum != 1);
  CheckDlgButton(IDC_TOKYO, datum == 1);
  CheckDlgButton(IDC_FROM_NAME, m_pZoneFromName && *m_pZoneFromName);
  CheckDlgButton(IDC_SAME, m_pSame && *m_pSame);
  ShowDlgItem(IDC_SAME, !m_bHideSame);
  ShowZone();
  return true;
}

// Refreshes the label from the caller's int, since the prompt keeps no zone of its own. Zero, a
// negative value or a null pointer leaves the caption without a number.
void CFileXyShpDlg::ShowZone() {
  const int zone = m_pZone ? *m_pZone : 0;
  SetDlgItemText(IDC_ZONE_TEXT, zone > 0 ? FormatMessageText("系番号： %d"_sj, zone) : std::string("系番号："_sj));
}

void CFileXyShpDlg::ChooseZone() {
  CZahyokeiDlg picker("シェープファイル"_sj, false, this);
  // A negative index means no zone was picked, even if the picker closed with OK.
  if (picker.DoModal() != vn::IDOK || picker.m_zoneIndex < 0) return;
  // The picker counts from 0 and zones from 1, so index 8 becomes zone 9.
  if (m_pZone) *m_pZone = picker.m_zoneIndex + 1;
  ShowZone();
}

void CFileXyShpDlg::OnOK() {
  const bool fromName = IsDlgButtonChecked(IDC_FROM_NAME);
  // A zone is needed unless the file name supplies it. The test runs before the writes, so a
  // refusal leaves the caller's ints untouched, and skipping the base OnOK keeps the prompt open.
  if ((!m_pZone || *m_pZone == 0) && !fromName) {
    ShowWarning("%s", "系番号を設定して下さい。"_sj);
    return;
  }
  if (m_pDatum) *m_pDatum = IsDlgButtonChecked(IDC_TOKYO) ? 1 : 0;
  if (m_pZoneFromName) *m_pZoneFromName = fromName ? 1 : 0;
  if (m_pSame) *m_pSame = IsDlgButtonChecked(IDC_SAME) ? 1 : 0;
  vn::CDialog::OnOK();
}
