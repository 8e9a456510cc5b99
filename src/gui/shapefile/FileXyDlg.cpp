/*
 * Asks for the settings that CSV, DM and DXF files need before opening, using radio groups with
 * consecutive ids so that a choice is the offset from the first id. FileXyCheckChoice loads such a
 * group from an int and FileXyCheckedChoice reads it back. CFileXyZoneDlg holds the datum and zone
 * part of the three plane prompts: a subclass adds the groups in CreateControls, calls
 * InitZoneControls from OnInitDialog, and lets WriteZoneAnswers decide in OnOK whether the prompt
 * may close. The latitude/longitude CSV prompt has no zone and accepts OK without a check.
 */
#include "gui/shapefile/FileXyDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"

namespace {

// A titled group of radio buttons, one per (id, text), the first id first.
QGroupBox* FileXyChoiceGroup(vn::CDialog* dlg, const char* title, std::initializer_list<std::pair<int, const char*>> items) {
  auto* group = new QGroupBox(vn::ToQString(title), dlg);
  auto* box = new QVBoxLayout(group);
  for (const auto& [id, text] : items) {
    // The common parent makes the buttons exclusive within this group, so a choice here does not
    // disturb another group of the same prompt.
    auto* button = new QRadioButton(vn::ToQString(text), group);
    dlg->RegisterControl(id, button);
    box->addWidget(button);
  }
  return group;
}

// Checks exactly the button of a 0-based choice among consecutive ids; an answer out of range takes the first.
void FileXyCheckChoice(vn::CDialog* dlg, int firstId, int count, const int* value) {
  const int v = value && *value >= 0 && *value < count ? *value : 0;
  // With a first id of 1303, a value of 2 checks 1305 and clears 1303 and 1304.
  for (int i = 0; i < count; ++i) dlg->CheckDlgButton(firstId + i, i == v);
}

// Gives the 0-based position of the checked button, the reverse of FileXyCheckChoice. With none
// checked it falls back to 0, the same default an out-of-range value gets.
int FileXyCheckedChoice(const vn::CDialog* dlg, int firstId, int count) {
  for (int i = 0; i < count; ++i) {
    if (dlg->IsDlgButtonChecked(firstId + i)) return i;
  }
  return 0;
}

// The literal ids equal IDC_POINT, IDC_LINE and IDC_AREA of both CSV prompts. Their OnInitDialog
// and OnOK reach this group through IDC_POINT, so the numbers must stay equal.
QGroupBox* FileXyKindGroup(vn::CDialog* dlg) {
  return FileXyChoiceGroup(dlg, "データの種類"_sj,
                           {{1303, "点データ"_sj}, {1304, "線データ"_sj}, {1305, "面データ"_sj}});
}

}  // namespace

// ---- Latitude/longitude CSV ---------------------------------------------------------------------------------

CFileBlCsvDlg::CFileBlCsvDlg(const char* fileName, int* kind, int* datum, int* same, bool hideSame, QWidget* parent)
    : vn::CDialog(IDD, parent), m_fileName(fileName ? fileName : ""), m_pKind(kind), m_pDatum(datum), m_pSame(same),
      m_bHideSame(hideSame) {}

CFileBlCsvDlg::~CFileBlCsvDlg() = default;

void CFileBlCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイル（経緯度座標系）"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileXyKindGroup(this));
  layout->addWidget(FileXyChoiceGroup(this, "測地系"_sj, {{IDC_WORLD, "世界測地系"_sj}, {IDC_TOKYO, "日本測地系"_sj}}));
  auto* same = new QCheckBox(vn::ToQString("以降のファイルも同じ設定を使用する"_sj), this);
  RegisterControl(IDC_SAME, same);
  layout->addWidget(same);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileBlCsvDlg::OnInitDialog() {
  if (!m_fileName.empty()) setWindowTitle(vn::ToQString(m_fileName));
  FileXyCheckChoice(this, IDC_POINT, 3, m_pKind);
  FileXyCheckChoice(this, IDC_WORLD, 2, m_pDatum);
  CheckDlgButton(IDC_SAME, m_pSame && *m_pSame);
  ShowDlgItem(IDC_SAME, !m_bHideSame);
  return true;
}

void CFileBlCsvDlg::OnOK() {
  if (m_pKind) *m_pKind = FileXyCheckedChoice(this, IDC_POINT, 3);
  if (m_pDatum) *m_pDatum = FileXyCheckedChoice(this, IDC_WORLD, 2);
  // The box is read even when hidden; it then still holds the state loaded in OnInitDialog.
  if (m_pSame) *m_pSame = IsDlgButtonChecked(IDC_SAME) ? 1 : 0;
  vn::CDialog::OnOK();
}

// ---- Shared zone groups -------------------------------------------------------------------------------------

CFileXyZoneDlg::CFileXyZoneDlg(int templateId, const char* pickerCaption, int* datum, int* zone, int* zoneFromName,
                               QWidget* parent)
    : vn::CDialog(templateId, parent), m_pickerCaption(pickerCaption ? pickerCaption : ""), m_pDatum(datum),
      m_pZone(zone), m_pZoneFromName(zoneFromName) {}

CFileXyZoneDlg::~CFileXyZoneDlg() = default;

void CFileXyZoneDlg::AddDatumGroup(QVBoxLayout* layout) {
  // IDC_TOKYO must stay the id right after IDC_WORLD, because WriteZoneAnswers stores the offset
  // from IDC_WORLD: 1302 gives datum 1.
  layout->addWidget(FileXyChoiceGroup(this, "測地系"_sj, {{IDC_WORLD, "世界測地系"_sj}, {IDC_TOKYO, "日本測地系"_sj}}));
}

// Builds the zone label, the picker button and the file name box. The label starts empty and gets
// its text when InitZoneControls calls ShowZone.
void CFileXyZoneDlg::AddZoneGroup(QVBoxLayout* layout) {
  auto* group = new QGroupBox(vn::ToQString("平面直角座標系の系番号"_sj), this);
  auto* box = new QVBoxLayout(group);
  auto* row = new QHBoxLayout;
  auto* zoneText = new QLabel(group);
  RegisterControl(IDC_ZONE_TEXT, zoneText);
  row->addWidget(zoneText);
  auto* setZone = new QPushButton(vn::ToQString("系番号の設定"_sj), group);
  RegisterControl(IDC_SET_ZONE, setZone);
  connect(setZone, &QPushButton::clicked, this, [this] { ChooseZone(); });
  row->addWidget(setZone);
  box->addLayout(row);
  auto* fromName = new QCheckBox(vn::ToQString("ファイル名を優先する"_sj), group);
  RegisterControl(IDC_FROM_NAME, fromName);
  box->addWidget(fromName);
  box->addWidget(new QLabel(vn::ToQString("（先頭の２文字を系番号とする）"_sj), group));
  layout->addWidget(group);
}

// Needs the controls of AddDatumGroup and AddZoneGroup, so a subclass calls it only after both
// have run.
void CFileXyZoneDlg::InitZoneControls() {
  FileXyCheckChoice(this, IDC_WORLD, 2, m_pDatum);
  CheckDlgButton(IDC_FROM_NAME, m_pZoneFromName && *m_pZoneFromName);
  ShowZone();
}

// Reads the opener's int rather than a copy, so it has to be called again whenever ChooseZone
// changes that int. A zone of 0 or less shows the caption alone.
void CFileXyZoneDlg::ShowZone() {
  const int zone = m_pZone ? *m_pZone : 0;
  SetDlgItemText(IDC_ZONE_TEXT, zone > 0 ? FormatMessageText("系番号： %d"_sj, zone) : std::string("系番号："_sj));
}

void CFileXyZoneDlg::ChooseZone() {
  CZahyokeiDlg picker(m_pickerCaption.c_str(), false, this);
  if (picker.DoModal() != vn::IDOK || picker.m_zoneIndex < 0) return;
  // Turns the picker's 0-based index into a 1-based zone, index 0 being zone 1. Without an int to
  // hold it the choice is dropped, and OK still demands the file name box.
  if (m_pZone) *m_pZone = picker.m_zoneIndex + 1;
  ShowZone();
}

// Acts as the gate for a plane prompt's OK. The zone itself is not written here, since ChooseZone
// has already stored it; a ticked file name box lets OK through even with zone 0.
bool CFileXyZoneDlg::WriteZoneAnswers() {
  const bool fromName = IsDlgButtonChecked(IDC_FROM_NAME);
  if ((!m_pZone || *m_pZone == 0) && !fromName) {
    ShowWarning("%s", "系番号を設定して下さい。"_sj);
    return false;
  }
  if (m_pDatum) *m_pDatum = FileXyCheckedChoice(this, IDC_WORLD, 2);
  if (m_pZoneFromName) *m_pZoneFromName = fromName ? 1 : 0;
  return true;
}

// ---- Plane CSV ----------------------------------------------------------------------------------------------

CFileXyCsvDlg::CFileXyCsvDlg(const char* fileName, int* kind, int* datum, int* zone, int* zoneFromName, int* same,
                             bool hideSame, QWidget* parent)
    : CFileXyZoneDlg(IDD, "CSVファイル"_sj, datum, zone, zoneFromName, parent), m_fileName(fileName ? fileName : ""),
      m_pKind(kind), m_pSame(same), m_bHideSame(hideSame) {}

CFileXyCsvDlg::~CFileXyCsvDlg() = default;

void CFileXyCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイル（平面直角座標系）"_sj));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FileXyKindGroup(this));
  AddDatumGroup(layout);
  AddZoneGroup(layout);
  auto* same = new QCheckBox(vn::ToQString("以降のファイルも同じ設定を使用する"_sj), this);
  // The box has id 1022 here, not 1021 as in the latitude/longitude prompt, because IDC_FROM_NAME
  // of the base class takes 1021.
  RegisterControl(IDC_SAME, same);
  layout->addWidget(same);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileXyCsvDlg::OnInitDialog() {
  if (!m_fileName.empty()) setWindowTitle(vn::ToQString(m_fileName));
  FileXyCheckChoice(this, IDC_POINT, 3, m_pKind);
  InitZoneControls();
  CheckDlgButton(IDC_SAME, m_pSame && *m_pSame);
  ShowDlgItem(IDC_SAME, !m_bHideSame);
  return true;
}

void CFileXyCsvDlg::OnOK() {
  // The gate comes first, so a refused OK changes neither the kind nor the int for the following
  // files and leaves the prompt open.
  if (!WriteZoneAnswers()) return;
  if (m_pKind) *m_pKind = FileXyCheckedChoice(this, IDC_POINT, 3);
  if (m_pSame) *m_pSame = IsDlgButtonChecked(IDC_SAME) ? 1 : 0;
  vn::CDialog::OnOK();
}

// ---- DM -----------------------------------------------------------------------------------------------------

CFileXyDmDlg::CFileXyDmDlg(int* datum, int* zone, int* zoneFromName, QWidget* parent)
    : CFileXyZoneDlg(IDD, "DMファイル"_sj, datum, zone, zoneFromName, parent) {}

CFileXyDmDlg::~CFileXyDmDlg() = default;

void CFileXyDmDlg::CreateControls() {
  setWindowTitle(vn::ToQString("DM（デジタルマッピング）"_sj));
  auto* layout = new QVBoxLayout(this);
  AddDatumGroup(layout);
  AddZoneGroup(layout);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileXyDmDlg::OnInitDialog() {
  InitZoneControls();
  return true;
}

void CFileXyDmDlg::OnOK() {
  if (WriteZoneAnswers()) vn::CDialog::OnOK();
}

// ---- DXF ----------------------------------------------------------------------------------------------------

CFileXyDxfDlg::CFileXyDxfDlg(int* unit, int* datum, int* zone, int* zoneFromName, QWidget* parent)
    : CFileXyZoneDlg(IDD, "DXFファイル"_sj, datum, zone, zoneFromName, parent), m_pUnit(unit) {}

CFileXyDxfDlg::~CFileXyDxfDlg() = default;

void CFileXyDxfDlg::CreateControls() {
  setWindowTitle(vn::ToQString("DXFファイル"_sj));
  auto* layout = new QVBoxLayout(this);
  // The unit ids 1303 to 1305 are also the data kind ids of the CSV prompts; this prompt has no
  // kind group, so the two never meet in one dialog.
  layout->addWidget(
      FileXyChoiceGroup(this, "作図単位"_sj, {{IDC_METRE, "m"}, {IDC_CENTIMETRE, "cm"}, {IDC_MILLIMETRE, "mm"}}));
  AddDatumGroup(layout);
  AddZoneGroup(layout);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CFileXyDxfDlg::OnInitDialog() {
  FileXyCheckChoice(this, IDC_METRE, 3, m_pUnit);
  InitZoneControls();
  return true;
}

void CFileXyDxfDlg::OnOK() {
  if (!WriteZoneAnswers()) return;
  // The offset from IDC_METRE is the stored unit, so 1304 for cm becomes 1.
  if (m_pUnit) *m_pUnit = FileXyCheckedChoice(this, IDC_METRE, 3);
  vn::CDialog::OnOK();
}
