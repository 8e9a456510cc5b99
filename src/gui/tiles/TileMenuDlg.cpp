/*
 * Builds the tile menus from one table of 24 texts, where a button's position in the table gives
 * both its control id and the choice returned. The base class lays out the buttons and ends the
 * dialog on a click; the two derived menus then adjust the finished buttons in OnInitDialog.
 * Inserting or moving a text therefore shifts ids, group limits and choices together.
 */
#include "gui/tiles/TileMenuDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"

namespace {

// The button texts in id order; those of the GSI maps, the vector tiles and the sources after them begin
// with an ideographic space.
const char* const kButtonTexts[CAutoTileMenuDlg::CHOICES] = {
    "　シームレス空中写真",
    "　標準地図",
    "　淡色地図",
    "　色別標高図",
    "　簡易空中写真（2004年～）",
    "　空中写真 1987～90年",
    "　空中写真 1984～86年",
    "　空中写真 1979～83年",
    "　空中写真 1974～78年",
    "　空中写真 1961～69年",
    "　東日本大震災 被災地 震災後写真\n（2013年9月～2013年12月撮影）",
    "　災害復興計画基図",
    "DEM10B",
    "DEM5A",
    "DEM5B",
    "DEM5C",
    "　撮影期間",
    "　その他の地理院地図",
    "　1/50万地図画像",
    "　OpenStreetMap",
    "　今昔マップ on the web",
    "　ローカルのタイル地図",
    "　その他のタイル地図",
    "　GEOSPACE",
};

// Buttons of the two groups: the GSI maps (choices 0-11 and 16-17) and the elevation tiles (12-15).
constexpr int kDemFirst = 12;
// Both limits are inclusive.
constexpr int kDemLast = 15;

}  // namespace

CAutoTileMenuDlg::CAutoTileMenuDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

void CAutoTileMenuDlg::CreateControls() {
  setWindowTitle(vn::ToQString("タイル地図（Webメルカトル）"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* gsi = new QGroupBox(vn::ToQString("地理院地図"_sj), this);
  auto* gsiLayout = new QGridLayout(gsi);
  auto* dem = new QGroupBox(vn::ToQString("標高タイル"_sj), this);
  auto* demLayout = new QGridLayout(dem);
  auto* others = new QVBoxLayout();
  int gsiRow = 0;
  for (int i = 0; i < CHOICES; ++i) {
    const int id = IDC_FIRST + i;
    QWidget* owner = this;
    // The elevation test has to come first, since 12 to 15 also satisfy the i < 18 test below.
    if (i >= kDemFirst && i <= kDemLast) owner = dem;
    else if (i < 18) owner = gsi;
    auto* button = new QPushButton(vn::ToQString(vn::Utf8ToSjis(kButtonTexts[i])), owner);
    button->setAutoDefault(false);
    RegisterControl(id, button);
    // The id is captured by value because it goes out of scope with each pass of the loop.
    connect(button, &QPushButton::clicked, this, [this, id] { OnTileButton(id); });
    if (owner == dem) {
      // Two buttons per row: choice 14 gives (2 / 2, 2 % 2), which is row 1, column 0.
      demLayout->addWidget(button, (i - kDemFirst) / 2, (i - kDemFirst) % 2);
    } else if (owner == gsi) {
      // Counted apart from i so that the skipped elevation buttons leave no gap: choice 16 is the
      // thirteenth button here, gsiRow 12, and lands in row 6, column 0.
      gsiLayout->addWidget(button, gsiRow / 2, gsiRow % 2);
      ++gsiRow;
    } else {
      others->addWidget(button);
    }
  }
  // Adding the elevation box to this layout makes it a child of the GSI box. With 14 buttons
  // placed it goes to row 8, across both columns.
  gsiLayout->addWidget(dem, gsiRow / 2 + 1, 0, 1, 2);
  layout->addWidget(gsi);
  layout->addLayout(others);
  auto* cancel = new QPushButton(vn::ToQString("キャンセル"_sj), this);
  RegisterControl(vn::IDCANCEL, cancel);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  layout->addWidget(cancel);
}

void CAutoTileMenuDlg::OnTileButton(int id) {
  // The method is public, so ids outside the button range are ignored. Id 1076 gives choice 5.
  if (id < IDC_FIRST || id >= IDC_FIRST + CHOICES) return;
  m_nChoice = id - IDC_FIRST;
  EndDialog(vn::IDOK);
}

bool CAutoTileMenuOpenDlg::OnInitDialog() {
  ShowDlgItem(IDC_GEOSPACE, false);
  return true;
}

bool CAutoTileMenuCloseDlg::OnInitDialog() {
  // Stops before the last choice, 23, whose button is hidden below anyway.
  for (int i = 0; i < CHOICES - 1; ++i) EnableDlgItem(IDC_FIRST + i, m_open[static_cast<std::size_t>(i)] != 0);
  ShowDlgItem(IDC_GEOSPACE, false);
  return true;
}
