/*
 * Edits one polygon's UserID, fill, border and nine texts, and keeps the outcome apart from the
 * polygon until it is stored. OnInitDialog fills the controls from the polygon and attribute, and
 * OnOK reads them into m_texts and the result members and compares these with the originals.
 * StoreAttributes writes them back, so it must follow an accepted OnOK; before that the result
 * members are still zero.
 */
#include "attributes/forms/PolFormDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "attributes/forms/FormSupport.h"
#include "controls/ColorButton.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

CPolFormDlg::CPolFormDlg(Gen& layer, GENPOL& polygon, GENATR& attr, QWidget* parent)
    : AttributeFormDlg(IDD, parent), m_layer(layer), m_polygon(polygon), m_attr(attr) {}

CPolFormDlg::~CPolFormDlg() = default;

void CPolFormDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  CreateStandardFields(*this, top);
  auto* style = new QGridLayout;
  top->addLayout(style);
  // Both style rows have the same layout. The lambda captures by reference, which is fine as it is
  // used only within this call.
  auto addStyle = [&](int row, const char* label, int comboId, int colourId) {
    style->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    auto* combo = new QComboBox(this);
    RegisterControl(comboId, combo);
    style->addWidget(combo, row, 1);
    style->addWidget(new QLabel(vn::ToQString("色"_sj), this), row, 2);
    auto* colour = new ColorButton(this);
    colour->setAutoDefault(false);
    RegisterControl(colourId, colour);
    style->addWidget(colour, row, 3);
  };
  addStyle(0, "塗りつぶし"_sj, IDC_FILL_PATTERN, IDC_FILL_COLOR);
  addStyle(1, "境界線"_sj, IDC_BORDER_LINE, IDC_BORDER_COLOR);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  // Created last, as Install looks up the standard fields and the style controls by id.
  m_keys = new FormKeyFilter(*this, StandardEnterIds());
  std::vector<int> watched = StandardFieldIds();
  watched.insert(watched.end(), {IDC_FILL_PATTERN, IDC_BORDER_LINE, IDC_FILL_COLOR, IDC_BORDER_COLOR});
  m_keys->Install(watched);
}

bool CPolFormDlg::OnInitDialog() {
  m_fillImages = std::make_unique<ComboBrush>();
  // The combo must have its entries before one is selected, because the stored pattern number is
  // used directly as the index. The same holds for the border line below.
  m_fillImages->FillCombo(Item<QComboBox>(IDC_FILL_PATTERN));
  SetCurSel(IDC_FILL_PATTERN, m_polygon.fillPattern);
  Item<ColorButton>(IDC_FILL_COLOR)->SetColor(m_polygon.fillColor);
  m_borderImages = std::make_unique<ComboLinePol>();
  m_borderImages->FillCombo(Item<QComboBox>(IDC_BORDER_LINE));
  SetCurSel(IDC_BORDER_LINE, m_polygon.borderLine);
  Item<ColorButton>(IDC_BORDER_COLOR)->SetColor(m_polygon.borderColor);

  m_texts[0] = std::to_string(m_polygon.userId);
  EnableDlgItem(IDC_USERID, UserIdEditable(m_layer));
  // Entry 0 belongs to the UserID, so attribute text i sits at i + 1.
  for (int i = 0; i < kGenAttrTexts; ++i) m_texts[i + 1] = m_attr.texts[i];
  ShowStandardTexts(*this, m_texts);
  setWindowTitle(vn::ToQString("属性情報の確認・変更  "_sj + m_layer.GetName()));
  EnableDlgItem(vn::IDOK, !m_layer.IsReadOnly() && m_polygon.status != ST_LOCKED);
  return true;
}

void CPolFormDlg::OnOK() {
  // Nothing is taken over while OK is disabled for a read-only layer or locked polygon.
  if (!IsDlgItemEnabled(vn::IDOK)) return;
  TakeStandardTexts(*this, m_attr, m_texts);
  if (m_texts[0].empty()) {
    vn::AfxMessageBox("User ID を入力して下さい。"_sj);
    return;
  }
  // Only an empty UserID is refused; a text without a leading number becomes 0.
  m_resultUserId = LeadingInt(m_texts[0]);
  m_resultFillColour = Item<ColorButton>(IDC_FILL_COLOR)->GetColor();
  m_resultBorderColour = Item<ColorButton>(IDC_BORDER_COLOR)->GetColor();
  // A negative index, as for a combo without a selection, is taken as entry 0.
  m_resultFillPattern = std::max(0, GetCurSel(IDC_FILL_PATTERN));
  m_resultBorderLine = std::max(0, GetCurSel(IDC_BORDER_LINE));
  m_modified = m_resultUserId != m_polygon.userId || m_resultFillColour != m_polygon.fillColor ||
               m_resultFillPattern != m_polygon.fillPattern || m_resultBorderColour != m_polygon.borderColor ||
               m_resultBorderLine != m_polygon.borderLine;
  // The texts are compared only while no difference has been found.
  for (int i = 0; i < kGenAttrTexts && !m_modified; ++i) m_modified = m_texts[i + 1] != m_attr.texts[i];
  EndDialog(vn::IDOK);
}

// Overwrites all fields, changed or not; no method of this class calls it, so the decision to
// store lies with the caller.
void CPolFormDlg::StoreAttributes() {
  m_polygon.userId = m_resultUserId;
  m_polygon.fillColor = m_resultFillColour;
  m_polygon.fillPattern = m_resultFillPattern;
  m_polygon.borderColor = m_resultBorderColour;
  m_polygon.borderLine = m_resultBorderLine;
  for (int i = 0; i < kGenAttrTexts; ++i) m_attr.texts[i] = m_texts[i + 1];
}
