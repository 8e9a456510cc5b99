/*
 * Lets the user pick one of the plane rectangular zones, directly or through a prefecture that
 * enables its own zones and presses its main one. The constructor copies the process-wide
 * remembered index into m_zoneIndex, CreateControls builds the buttons, and OnInitDialog then
 * presses the matching one, so the controls must exist before it runs. A confirmed choice goes
 * back to the remembered index, which is how one dialog hands its zone to the next. Zones are
 * numbered from 1 in the prefecture table but from 0 in the buttons and the stored index.
 */
#include "gui/geodesy/ZahyokeiDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "geodesy/ZoneOrigins.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

struct Prefecture {
  const char* name;  // UTF-8
  int mainZone;
  unsigned zones;  // bit (zone - 1) set for every zone used in the prefecture
};

// Needs a zone of at least 1, since the shift count is zone - 1; Z(12) gives 1 << 11.
constexpr unsigned Z(int zone) { return 1u << (zone - 1); }

// The position in this table is also the index in the prefecture list, so the order of both is the
// same. The main zone must be among the zone bits, or OnPrefectureChanged would check a button it
// has just disabled.
constexpr Prefecture kPrefectures[CZahyokeiDlg::kPrefectureCount] = {
    {"北海道", 12, Z(11) | Z(12) | Z(13)},
    {"青森県", 10, Z(10)},
    {"岩手県", 10, Z(10)},
    {"宮城県", 10, Z(10)},
    {"秋田県", 10, Z(10)},
    {"山形県", 10, Z(10)},
    {"福島県", 9, Z(9)},
    {"茨城県", 9, Z(9)},
    {"栃木県", 9, Z(9)},
    {"群馬県", 9, Z(9)},
    {"埼玉県", 9, Z(9)},
    {"千葉県", 9, Z(9)},
    {"東京都", 9, Z(9) | Z(14) | Z(18) | Z(19)},
    {"神奈川県", 9, Z(9)},
    {"新潟県", 8, Z(8)},
    {"富山県", 7, Z(7)},
    {"石川県", 7, Z(7)},
    {"福井県", 6, Z(6)},
    {"山梨県", 8, Z(8)},
    {"長野県", 8, Z(8)},
    {"岐阜県", 7, Z(7)},
    {"静岡県", 8, Z(8)},
    {"愛知県", 7, Z(7)},
    {"三重県", 6, Z(6)},
    {"滋賀県", 6, Z(6)},
    {"京都府", 6, Z(6)},
    {"大阪府", 6, Z(6)},
    {"兵庫県", 5, Z(5)},
    {"奈良県", 6, Z(6)},
    {"和歌山県", 6, Z(6)},
    {"鳥取県", 5, Z(5)},
    {"島根県", 3, Z(3)},
    {"岡山県", 5, Z(5)},
    {"広島県", 3, Z(3)},
    {"山口県", 3, Z(3)},
    {"徳島県", 4, Z(4)},
    {"香川県", 4, Z(4)},
    {"愛媛県", 4, Z(4)},
    {"高知県", 4, Z(4)},
    {"福岡県", 2, Z(2)},
    {"佐賀県", 2, Z(2)},
    {"長崎県", 1, Z(1)},
    {"熊本県", 2, Z(2)},
    {"大分県", 2, Z(2)},
    {"宮崎県", 2, Z(2)},
    {"鹿児島県", 2, Z(1) | Z(2)},
    {"沖縄県", 15, Z(15) | Z(16) | Z(17)},
};

int g_rememberedZoneIndex = -1;

bool IsValidPrefecture(int index) { return index >= 0 && index < CZahyokeiDlg::kPrefectureCount; }

}  // namespace

// m_hasCaption keeps a null caption apart from an empty one: an empty text still replaces the
// title in OnInitDialog.
CZahyokeiDlg::CZahyokeiDlg(const char* caption, bool showFollowingCheck, QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_zoneIndex(g_rememberedZoneIndex),
      m_caption(caption ? caption : ""),
      m_hasCaption(caption != nullptr),
      m_showFollowingCheck(showFollowingCheck) {}

CZahyokeiDlg::~CZahyokeiDlg() = default;

int CZahyokeiDlg::RememberedZoneIndex() { return g_rememberedZoneIndex; }

const char* CZahyokeiDlg::PrefectureName(int index) {
  if (!IsValidPrefecture(index)) return "";
  const char* name = kPrefectures[index].name;
  return vn::InternSjis(name, std::char_traits<char>::length(name));
}

int CZahyokeiDlg::PrefectureMainZone(int index) { return IsValidPrefecture(index) ? kPrefectures[index].mainZone : 0; }

bool CZahyokeiDlg::IsZoneUsedInPrefecture(int index, int zone) {
  // The range check comes before Z(zone), because zone 0 would shift by -1, which is undefined.
  if (!IsValidPrefecture(index) || zone < 1 || zone > kPlaneZoneCount) return false;
  return (kPrefectures[index].zones & Z(zone)) != 0;
}

void CZahyokeiDlg::CreateControls() {
  setWindowTitle(vn::ToQString("平面直角座標系"_sj));
  auto* layout = new QVBoxLayout(this);

  auto* prefectures = new QComboBox(this);
  prefectures->setEditable(false);
  prefectures->setMaxVisibleItems(20);
  RegisterControl(IDC_PREFECTURE, prefectures);
  layout->addWidget(prefectures);

  auto* zoneBox = new QGroupBox(this);
  auto* grid = new QGridLayout(zoneBox);
  m_zoneGroup = new QButtonGroup(this);
  constexpr int kColumns = 5;
  for (int i = 0; i < kPlaneZoneCount; ++i) {
    std::string text = std::to_string(i + 1) + "系"_sj;
    auto* button = new QRadioButton(vn::ToQString(text), zoneBox);
    m_zoneGroup->addButton(button, i);
    // Fills row by row: zone 8 has i = 7 and lands in row 1, column 2.
    grid->addWidget(button, i / kColumns, i % kColumns);
    RegisterControl(IDC_ZONE1 + i, button);
  }
  layout->addWidget(zoneBox);

  auto* following = new QCheckBox(vn::ToQString("以降のファイルも同じ座標系を使用する"_sj), this);
  RegisterControl(IDC_FOLLOWING, following);
  layout->addWidget(following);

  layout->addWidget(CreateOkCancelButtons());

  connect(prefectures, &QComboBox::currentIndexChanged, this, [this](int index) { OnPrefectureChanged(index); });
}

bool CZahyokeiDlg::OnInitDialog() {
  if (m_hasCaption) setWindowTitle(vn::ToQString(m_caption));
  if (GetCount(IDC_PREFECTURE) == 0) {
    for (int i = 0; i < kPrefectureCount; ++i) AddString(IDC_PREFECTURE, PrefectureName(i));
  }
  // Filling the list or an earlier choice may have gone through OnPrefectureChanged and narrowed
  // the zones. The list is therefore deselected first, then all zones are enabled and the starting
  // zone is checked last.
  SetCurSel(IDC_PREFECTURE, -1);
  for (int i = 0; i < kPlaneZoneCount; ++i) EnableDlgItem(IDC_ZONE1 + i, true);
  SetZoneIndexToButtons(m_zoneIndex);
  CheckDlgButton(IDC_FOLLOWING, m_useForFollowing);
  ShowDlgItem(IDC_FOLLOWING, m_showFollowingCheck);
  return true;
}

// Index -1, meaning no prefecture, is ignored and leaves the buttons as they are. For index 0
// zones 11 to 13 stay enabled and zone 12 is checked.
void CZahyokeiDlg::OnPrefectureChanged(int index) {
  if (!IsValidPrefecture(index)) return;
  for (int zone = 1; zone <= kPlaneZoneCount; ++zone) {
    EnableDlgItem(IDC_ZONE1 + zone - 1, IsZoneUsedInPrefecture(index, zone));
  }
  SetZoneIndexToButtons(kPrefectures[index].mainZone - 1);
}

void CZahyokeiDlg::SetZoneIndexToButtons(int zoneIndex) {
  // An exclusive group never unchecks its checked button, and -1 means none checked.
  m_zoneGroup->setExclusive(false);
  for (int i = 0; i < kPlaneZoneCount; ++i) CheckDlgButton(IDC_ZONE1 + i, i == zoneIndex);
  m_zoneGroup->setExclusive(true);
}

int CZahyokeiDlg::ZoneIndexFromButtons() const {
  for (int i = 0; i < kPlaneZoneCount; ++i) {
    if (IsDlgButtonChecked(IDC_ZONE1 + i)) return i;
  }
  return -1;
}

// Without a zone the method returns before CDialog::OnOK, so the dialog stays open and neither the
// members nor the remembered index change.
void CZahyokeiDlg::OnOK() {
  int zoneIndex = ZoneIndexFromButtons();
  bool following = IsDlgButtonChecked(IDC_FOLLOWING);
  if (zoneIndex < 0) {
    vn::AfxMessageBox("平面直角座標系の系番号を選択して下さい。"_sj);
    return;
  }
  m_zoneIndex = zoneIndex;
  m_useForFollowing = following;
  g_rememberedZoneIndex = zoneIndex;
  CDialog::OnOK();
}
