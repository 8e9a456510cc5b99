/*
 * Edits the road attributes of one line, with a meaning of its own for each attribute text it
 * uses. The form's texts live in one array indexed by control id, and TakeTexts and ShowTexts move
 * the whole array from and to the edits. Typing a route ID passes through both to refresh the
 * derived route number. OK turns the entries into results and a modified flag; StoreAttributes,
 * called afterwards, writes them to the line and its attributes.
 */
#include "attributes/forms/AttrFormDlg2.h"

#include <cstdio>

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "attributes/forms/FormSupport.h"
#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/text/Csv.h"
#include "util/windows/WindowUtil.h"

namespace {

// Added to a line code when the arrow is on, so 1002 is type 2 with an arrow.
constexpr int kRoadArrowFlag = 1000;
// Fixes the number of shared route edits as well as the number of entries read from and written to
// the one text that holds them.
constexpr int kSharedRoutes = 4;

// Index of an edit in the form's texts.
constexpr int RoadText(int id) { return id - CAttrFormDlg2::IDC_ROUTE_NUMBER; }

}  // namespace

// The last digit of the ID is dropped. Below 70000 the rest is the number, so 4060 gives 406; from
// 70000 up only the last four digits count, so 123450 gives 3450 and then 345. Null gives 0.
int RouteNumberFromId(const char* text) {
  const int n = text ? LeadingInt(text) : 0;
  return n < 70000 ? n / 10 : (n % 10000) / 10;
}

CAttrFormDlg2::CAttrFormDlg2(Gen& layer, GENARC& line, GENATR& attr, QWidget* parent)
    : AttributeFormDlg(IDD, parent), m_layer(layer), m_line(line), m_attr(attr) {
  m_texts[RoadText(IDC_USERID)] = std::to_string(line.userId);
}

CAttrFormDlg2::~CAttrFormDlg2() = default;

void CAttrFormDlg2::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  int row = 0;
  // This helper and the next capture row by reference, so each ++row below moves both on to the
  // next grid line.
  auto label = [&](const char* text, int column) {
    grid->addWidget(new QLabel(vn::ToQString(text), this), row, column);
  };
  auto edit = [&](int id, int column, int span = 1) {
    auto* e = new QLineEdit(this);
    grid->addWidget(e, row, column, 1, span);
    RegisterControl(id, e);
    return e;
  };
  label("路線番号"_sj, 0);
  // Read-only because it is worked out from the route ID.
  edit(IDC_ROUTE_NUMBER, 1)->setReadOnly(true);
  label("路線番号ID"_sj, 2);
  QLineEdit* routeId = edit(IDC_ROUTE_ID, 3, 2);
  SetImeOpen(routeId, false);
  // textChanged also fires when the program sets the text, not just on typing; m_showing tells the
  // two apart.
  connect(routeId, &QLineEdit::textChanged, this, [this] { OnRouteIdChanged(); });
  ++row;
  label("路線名"_sj, 0);
  edit(IDC_ROUTE_NAME, 1, 4);
  ++row;
  label("通称名"_sj, 0);
  edit(IDC_COMMON_NAME, 1, 4);
  ++row;
  label("区間延長(m)"_sj, 0);
  // For display only: OK does not compare it and StoreAttributes does not write it.
  edit(IDC_LENGTH, 1)->setReadOnly(true);
  ++row;
  label("事務所名"_sj, 0);
  edit(IDC_OFFICE, 1, 4);
  ++row;
  label("住所"_sj, 0);
  edit(IDC_ADDRESS, 1, 4);
  ++row;
  label("重用路線"_sj, 0);
  for (int k = 0; k < kSharedRoutes; ++k) edit(IDC_SHARED_ROUTE + k, 1 + k);
  ++row;
  label("重用通称名"_sj, 0);
  edit(IDC_SHARED_NAME, 1, 2);
  edit(IDC_SHARED_NAME + 1, 3, 2);
  ++row;
  label("UserID", 0);
  SetImeOpen(edit(IDC_USERID, 1), false);

  auto* style = new QHBoxLayout;
  top->addLayout(style);
  style->addWidget(new QLabel(vn::ToQString("線種"_sj), this));
  auto* lineType = new QComboBox(this);
  RegisterControl(IDC_LINE_TYPE, lineType);
  style->addWidget(lineType);
  auto* arrow = new QCheckBox(vn::ToQString("矢印"_sj), this);
  RegisterControl(IDC_ARROW, arrow);
  style->addWidget(arrow);
  style->addWidget(new QLabel(vn::ToQString("表示色"_sj), this));
  auto* colour = new ColorButton(this);
  RegisterControl(IDC_COLOR, colour);
  style->addWidget(colour);
  style->addStretch(1);

  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  m_keys = new FormKeyFilter(*this, {IDC_COLOR});
  m_keys->Install({IDC_ROUTE_NUMBER, IDC_ROUTE_NAME, IDC_COMMON_NAME, IDC_LENGTH, IDC_OFFICE, IDC_ADDRESS,
                   IDC_SHARED_ROUTE, IDC_SHARED_ROUTE + 1, IDC_SHARED_ROUTE + 2, IDC_SHARED_ROUTE + 3,
                   IDC_SHARED_NAME, IDC_SHARED_NAME + 1, IDC_USERID, IDC_ROUTE_ID, IDC_LINE_TYPE, IDC_ARROW});
}

// The resize guarantees four entries, so callers can index 0 to 3 without a check. A text of
// "16,20" gives "16", "20" and two empty strings, an empty text gives four empty ones, and entries
// after the fourth are dropped.
std::vector<std::string> CAttrFormDlg2::StoredSharedRoutes() const {
  std::vector<std::string> routes;
  SplitCsvToStrings(m_attr.texts[5].c_str(), routes);
  routes.resize(kSharedRoutes);
  return routes;
}

bool CAttrFormDlg2::OnInitDialog() {
  m_lineImages = std::make_unique<ComboLine>();
  m_lineImages->FillCombo(Item<QComboBox>(IDC_LINE_TYPE));
  const int code = m_line.lineStyle;
  CheckDlgButton(IDC_ARROW, code > kRoadArrowFlag);
  SetCurSel(IDC_LINE_TYPE, m_lineImages->FindCode(code > kRoadArrowFlag ? code - kRoadArrowFlag : code));
  Item<ColorButton>(IDC_COLOR)->SetColor(m_line.color);

  // Without a route ID both edits stay blank; converting the empty text would show a route number
  // of 0.
  if (!m_attr.texts[0].empty()) {
    m_texts[RoadText(IDC_ROUTE_ID)] = m_attr.texts[0];
    m_texts[RoadText(IDC_ROUTE_NUMBER)] = std::to_string(RouteNumberFromId(m_attr.texts[0].c_str()));
  }
  m_texts[RoadText(IDC_ROUTE_NAME)] = m_attr.texts[1];
  m_texts[RoadText(IDC_COMMON_NAME)] = m_attr.texts[2];
  char length[64];
  // Rounded to whole metres: 1234.6 is shown as 1235.
  std::snprintf(length, sizeof length, "%.0f", m_line.length);
  m_texts[RoadText(IDC_LENGTH)] = length;
  m_texts[RoadText(IDC_OFFICE)] = m_attr.texts[3];
  m_texts[RoadText(IDC_ADDRESS)] = m_attr.texts[4];
  const std::vector<std::string> routes = StoredSharedRoutes();
  for (int k = 0; k < kSharedRoutes; ++k) m_texts[RoadText(IDC_SHARED_ROUTE + k)] = routes[k];
  m_texts[RoadText(IDC_SHARED_NAME)] = m_attr.texts[6];
  m_texts[RoadText(IDC_SHARED_NAME + 1)] = m_attr.texts[7];
  // Runs once all the texts are in place, since it writes the full array to the edits.
  ShowTexts();
  setWindowTitle(vn::ToQString("道路情報の確認・変更  "_sj + m_layer.GetName()));
  // A read-only layer or a locked line is only shown, as in the other forms.
  EnableDlgItem(vn::IDOK, !m_layer.IsReadOnly() && m_line.status != ST_LOCKED);
  SetFocusTo(IDC_ROUTE_ID);
  return true;
}

// Depends on the 14 edits having consecutive ids from IDC_ROUTE_NUMBER on, the same offset that
// RoadText uses as index.
void CAttrFormDlg2::TakeTexts() {
  for (int i = 0; i < 14; ++i) m_texts[i] = GetDlgItemText(IDC_ROUTE_NUMBER + i);
}

void CAttrFormDlg2::ShowTexts() {
  // Setting the route ID edit fires OnRouteIdChanged in the middle of the loop. Without the flag
  // that handler would read back edits not yet filled, and their old contents would replace the
  // texts still waiting to be shown.
  m_showing = true;
  for (int i = 0; i < 14; ++i) SetDlgItemText(IDC_ROUTE_NUMBER + i, m_texts[i]);
  m_showing = false;
}

void CAttrFormDlg2::OnRouteIdChanged() {
  if (m_showing) return;
  // ShowTexts rewrites every edit, so whatever the user has typed elsewhere must be collected
  // first or it would be reverted.
  TakeTexts();
  m_texts[RoadText(IDC_ROUTE_NUMBER)] = std::to_string(RouteNumberFromId(m_texts[RoadText(IDC_ROUTE_ID)].c_str()));
  ShowTexts();
}

// Compares entry by entry and not the joined text. A stored "16" therefore counts as unchanged,
// although storing would write it as "16,,,".
bool CAttrFormDlg2::SharedRoutesChanged() const {
  const std::vector<std::string> routes = StoredSharedRoutes();
  for (int k = 0; k < kSharedRoutes; ++k) {
    if (m_texts[RoadText(IDC_SHARED_ROUTE + k)] != routes[k]) return true;
  }
  return false;
}

void CAttrFormDlg2::OnOK() {
  // A disabled OK means the line is only being shown, so nothing is taken over even if this is
  // called by another way than the button.
  if (!IsDlgItemEnabled(vn::IDOK)) return;
  TakeTexts();
  if (m_texts[RoadText(IDC_USERID)].empty()) {
    vn::AfxMessageBox("User ID を入力して下さい。"_sj);
    return;
  }
  m_resultUserId = LeadingInt(m_texts[RoadText(IDC_USERID)]);
  m_resultColour = Item<ColorButton>(IDC_COLOR)->GetColor();
  const int index = GetCurSel(IDC_LINE_TYPE);
  const int code = m_line.lineStyle > kRoadArrowFlag ? m_line.lineStyle - kRoadArrowFlag : m_line.lineStyle;
  // A code the list does not offer stays as it is while nothing else is chosen.
  const int chosen = index >= 0 ? Item<QComboBox>(IDC_LINE_TYPE)->itemData(index).toInt() : code;
  m_resultLineStyle = chosen + (IsDlgButtonChecked(IDC_ARROW) ? kRoadArrowFlag : 0);
  // Covers just what StoreAttributes writes; the route number and the length are left out because
  // they are derived or measured.
  m_modified = m_resultUserId != m_line.userId || m_resultColour != m_line.color ||
               m_resultLineStyle != m_line.lineStyle || m_texts[RoadText(IDC_ROUTE_ID)] != m_attr.texts[0] ||
               m_texts[RoadText(IDC_ROUTE_NAME)] != m_attr.texts[1] ||
               m_texts[RoadText(IDC_COMMON_NAME)] != m_attr.texts[2] ||
               m_texts[RoadText(IDC_OFFICE)] != m_attr.texts[3] || m_texts[RoadText(IDC_ADDRESS)] != m_attr.texts[4] ||
               SharedRoutesChanged() || m_texts[RoadText(IDC_SHARED_NAME)] != m_attr.texts[6] ||
               m_texts[RoadText(IDC_SHARED_NAME + 1)] != m_attr.texts[7];
  EndDialog(vn::IDOK);
}

// Expects the results of OnOK. The texts go back to the same indexes OnInitDialog read them from,
// and nothing beyond index 7 is touched.
void CAttrFormDlg2::StoreAttributes() {
  m_line.userId = m_resultUserId;
  m_line.color = m_resultColour;
  m_line.lineStyle = m_resultLineStyle;
  m_attr.texts[0] = m_texts[RoadText(IDC_ROUTE_ID)];
  m_attr.texts[1] = m_texts[RoadText(IDC_ROUTE_NAME)];
  m_attr.texts[2] = m_texts[RoadText(IDC_COMMON_NAME)];
  m_attr.texts[3] = m_texts[RoadText(IDC_OFFICE)];
  m_attr.texts[4] = m_texts[RoadText(IDC_ADDRESS)];
  std::string joined;
  for (int k = 0; k < kSharedRoutes; ++k) {
    // Separators are written for empty entries too, which keeps each route in its own position:
    // "16", "", "20", "" becomes "16,,20,".
    if (k) joined += ',';
    joined += m_texts[RoadText(IDC_SHARED_ROUTE + k)];
  }
  m_attr.texts[5] = joined;
  m_attr.texts[6] = m_texts[RoadText(IDC_SHARED_NAME)];
  m_attr.texts[7] = m_texts[RoadText(IDC_SHARED_NAME + 1)];
}
