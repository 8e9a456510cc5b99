/*
 * Lets the user pick one map area and tick which of its periods to show, then applies that to the
 * layer records, where period i belongs to record i. OnArea switches the area and calls
 * ShowPeriods, which clears the period boxes and relabels them from that area's table. OnOK
 * compares the boxes with each record's enabled flag, notes the difference in m_states, and only
 * then updates the record. The records are held by pointer, may be null, and are changed only on
 * OK.
 */
#include "gui/tiles/AutoKjmapDlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tiles/KjmapLayer.h"
#include "util/Messages.h"

namespace {

struct AreaGroup {
  const char* label;
  std::vector<const char*> areas;
};

// The areas in index order, by their group.
const std::vector<AreaGroup>& AreaGroups() {
  // Area ids are handed out by walking this list, so an area's position over all groups is its
  // index: the three and two names of the first groups make 札幌 index 5. The names must keep the
  // order of the indexes GetKjmapTbl takes and add up to AREAS.
  static const std::vector<AreaGroup> groups = {
      {"三大都市圏", {"首都圏", "中京圏", "京阪神圏"}},
      {"広域5万図", {"東北地方太平洋岸", "関東"}},
      {"北海道", {"札幌", "旭川", "釧路", "帯広", "苫小牧", "函館"}},
      {"東北", {"青森", "弘前", "盛岡", "仙台", "秋田", "山形", "庄内", "福島", "会津"}},
      {"中部・近畿", {"新潟", "金沢・富山", "福井", "長野", "松本", "浜松・豊橋", "津", "姫路", "和歌山"}},
      {"中国・四国", {"鳥取", "松江・米子", "岡山・福山", "広島", "山口", "徳島", "高松", "松山", "東予", "高知"}},
      {"九州・沖縄",
       {"福岡・北九州", "佐賀・久留米", "長崎", "佐世保", "熊本", "大分", "宮崎", "都城", "鹿児島", "沖縄本島南部"}},
      {"", {"室蘭", "近江", "岩手県南", "延岡", "八代", "大牟田・島原", "周南", "米沢", "伊那", "伊賀"}},
  };
  return groups;
}

}  // namespace

CAutoKjmapDlg::CAutoKjmapDlg(const std::vector<KjmapLayer*>& records, QWidget* parent)
    : vn::CDialog(IDD, parent), m_records(records), m_states(records.size(), 0) {
  // The first record with an area set decides the starting area; with none, it stays -1.
  for (const KjmapLayer* record : m_records) {
    if (record && record->GetArea() != -1) {
      m_nAreaAtOpen = record->GetArea();
      break;
    }
  }
  m_nArea = m_nAreaAtOpen;
  // Makes a ticked period necessary on OK. An area taken from the records does not set it, so
  // while the area is left alone all periods may be unticked to close them.
  m_bAreaChosen = m_nArea == -1;
}

void CAutoKjmapDlg::CreateControls() {
  setWindowTitle(vn::ToQString("今昔マップ on the web"_sj));
  auto* layout = new QHBoxLayout(this);
  auto* areas = new QVBoxLayout();
  int id = IDC_AREA_FIRST;
  for (const AreaGroup& group : AreaGroups()) {
    auto* box = new QGroupBox(vn::ToQString(vn::Utf8ToSjis(group.label)), this);
    auto* grid = new QGridLayout(box);
    int n = 0;
    for (const char* area : group.areas) {
      auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(area)), box);
      RegisterControl(id, radio);
      const int index = id - IDC_AREA_FIRST;
      connect(radio, &QRadioButton::clicked, this, [this, index] { OnArea(index); });
      grid->addWidget(radio, n / 5, n % 5);
      ++n;
      ++id;
    }
    areas->addWidget(box);
  }
  // One radio group over every area, across the group boxes.
  for (int i = 0; i < AREAS; ++i) Item<QRadioButton>(IDC_AREA_FIRST + i)->setAutoExclusive(false);
  layout->addLayout(areas, 1);

  auto* right = new QVBoxLayout();
  auto* periods = new QGroupBox(vn::ToQString("時期"_sj), this);
  auto* periodLayout = new QVBoxLayout(periods);
  for (int i = 0; i < PERIODS; ++i) {
    auto* box = new QCheckBox(periods);
    RegisterControl(IDC_PERIOD_FIRST + i, box);
    periodLayout->addWidget(box);
  }
  auto* on = new QPushButton(vn::ToQString("全てON"_sj), periods);
  auto* off = new QPushButton(vn::ToQString("全てOFF"_sj), periods);
  on->setAutoDefault(false);
  off->setAutoDefault(false);
  RegisterControl(IDC_ALL_ON, on);
  RegisterControl(IDC_ALL_OFF, off);
  connect(on, &QPushButton::clicked, this, [this] { CheckAll(true); });
  connect(off, &QPushButton::clicked, this, [this] { CheckAll(false); });
  periodLayout->addWidget(on);
  periodLayout->addWidget(off);
  right->addWidget(periods);
  right->addStretch(1);
  right->addWidget(CreateOkCancelButtons());
  layout->addLayout(right);
}

bool CAutoKjmapDlg::OnInitDialog() {
  ShowDlgItem(IDC_ALL_ON, false);
  ShowDlgItem(IDC_ALL_OFF, false);
  for (int i = 0; i < AREAS; ++i) CheckDlgButton(IDC_AREA_FIRST + i, i == m_nArea);
  // ShowPeriods clears every period box, so the ticks from the records can only be set after it.
  ShowPeriods();
  for (int i = 0; i < PERIODS && i < static_cast<int>(m_records.size()); ++i) {
    const KjmapLayer* record = m_records[static_cast<std::size_t>(i)];
    if (record && record->enabled) CheckDlgButton(IDC_PERIOD_FIRST + i, true);
  }
  return true;
}

void CAutoKjmapDlg::ShowPeriods() {
  for (int i = 0; i < PERIODS; ++i) {
    CheckDlgButton(IDC_PERIOD_FIRST + i, false);
    ShowDlgItem(IDC_PERIOD_FIRST + i, false);
  }
  if (m_nArea < 0) return;
  const KjmapArea* table = GetKjmapTbl(m_nArea);
  if (!table) return;
  for (int i = 0; i < table->count && i < PERIODS; ++i) {
    SetDlgItemText(IDC_PERIOD_FIRST + i, table->periods[i].label);
    ShowDlgItem(IDC_PERIOD_FIRST + i, true);
  }
  ShowDlgItem(IDC_ALL_ON, true);
  ShowDlgItem(IDC_ALL_OFF, true);
}

void CAutoKjmapDlg::OnArea(int area) {
  if (area < 0 || area >= AREAS) return;
  // The buttons are not exclusive by themselves, so each one is set here. This also ticks the
  // current area again when a click on it has toggled it off.
  for (int i = 0; i < AREAS; ++i) CheckDlgButton(IDC_AREA_FIRST + i, i == area);
  m_nArea = area;
  ShowPeriods();
  m_bAreaChosen = true;
}

void CAutoKjmapDlg::CheckAll(bool on) {
  if (m_nArea < 0) return;
  for (int i = 0; i < PERIODS; ++i) {
    // isVisibleTo asks whether a box would show along with the dialog, so boxes hidden because the
    // area lacks that period are skipped.
    if (GetDlgItem(IDC_PERIOD_FIRST + i)->isVisibleTo(this)) CheckDlgButton(IDC_PERIOD_FIRST + i, on);
  }
}

void CAutoKjmapDlg::OnOK() {
  if (m_nArea < 0) {
    vn::CDialog::OnOK();
    return;
  }
  bool any = false;
  for (int i = 0; i < PERIODS; ++i) any = any || IsDlgButtonChecked(IDC_PERIOD_FIRST + i);
  if (m_bAreaChosen && !any) {
    ShowWarning("%s", "表示する時期を選択してください。"_sj);
    return;
  }
  for (std::size_t i = 0; i < m_records.size() && i < static_cast<std::size_t>(PERIODS); ++i) {
    KjmapLayer* record = m_records[i];
    if (!record) continue;
    const int checked = IsDlgButtonChecked(IDC_PERIOD_FIRST + static_cast<int>(i)) ? 1 : 0;
    // Must run before enabled is overwritten. After a change of area each record reached here gets
    // a state, 1 if ticked and 2 if not. With the same area, a record that was enabled and is now
    // unticked gets 2, and an unchanged one keeps 0.
    if (m_nArea != m_nAreaAtOpen || checked != (record->enabled ? 1 : 0)) m_states[i] = checked ? 1 : 2;
    record->enabled = checked;
    record->SetArea(m_nArea);
  }
  vn::CDialog::OnOK();
}
