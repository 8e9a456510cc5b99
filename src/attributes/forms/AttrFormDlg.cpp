/*
 * Shows and edits the style, UserID and texts of a single point or line. The derived constructors
 * hand over one record and note whether it is locked; the controls for both kinds are then built,
 * and the ones that do not apply are hidden when the dialog is filled. OK only gathers the entries
 * into result members and compares them with the record. Writing them back is a separate step,
 * StoreAttributes, which relies on those results and so belongs after a successful OK.
 */
#include "attributes/forms/AttrFormDlg.h"

#include <cstdio>

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "attributes/forms/FormSupport.h"
#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "view/marks/MarkLib.h"

namespace {

// A line code above this is the same line type drawn with an arrow.
constexpr int kFormArrowFlag = 1000;

}  // namespace

// The derived classes pass exactly one of point and line and null for the other; later methods
// choose their branch by testing the pointers. The record and the attributes are not copied, so
// they must outlive the dialog.
CAttrFormDlg::CAttrFormDlg(Gen& layer, GENPNT* point, GENARC* line, GENATR& attr, QWidget* parent)
    : AttributeFormDlg(IDD, parent), m_layer(layer), m_point(point), m_line(line), m_attr(attr) {}

CAttrFormDlg::~CAttrFormDlg() = default;

// The lock state and the UserID text are taken here, ahead of OnInitDialog, which shows them
// without needing to know the kind of record.
CPntFormDlg::CPntFormDlg(Gen& layer, GENPNT& point, GENATR& attr, QWidget* parent)
    : CAttrFormDlg(layer, &point, nullptr, attr, parent) {
  m_locked = point.status == ST_LOCKED;
  m_texts[0] = std::to_string(point.userId);
}

CPntFormDlg::~CPntFormDlg() = default;

CArcFormDlg::CArcFormDlg(Gen& layer, GENARC& line, GENATR& attr, QWidget* parent)
    : CAttrFormDlg(layer, nullptr, &line, attr, parent) {
  m_locked = line.status == ST_LOCKED;
  m_texts[0] = std::to_string(line.userId);
}

CArcFormDlg::~CArcFormDlg() = default;

void CAttrFormDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  CreateStandardFields(*this, top);

  auto* style = new QHBoxLayout;
  top->addLayout(style);
  auto* styleLabel = new QLabel(this);
  RegisterControl(IDC_STYLE_LABEL, styleLabel);
  style->addWidget(styleLabel);
  auto* lineType = new QComboBox(this);
  RegisterControl(IDC_LINE_TYPE, lineType);
  style->addWidget(lineType);
  auto* arrow = new QCheckBox(vn::ToQString("矢印"_sj), this);
  RegisterControl(IDC_ARROW, arrow);
  style->addWidget(arrow);
  auto* mark = new MarkButton(nullptr, this);
  // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one instead of
  // OK.
  mark->setAutoDefault(false);
  RegisterControl(IDC_MARK, mark);
  style->addWidget(mark);
  connect(mark, &MarkButton::markChanged, this, [this](int) { ApplyMarkColour(); });
  style->addWidget(new QLabel(vn::ToQString("表示色"_sj), this));
  auto* colour = new ColorButton(this);
  colour->setAutoDefault(false);
  RegisterControl(IDC_COLOR, colour);
  style->addWidget(colour);
  style->addStretch(1);

  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  // Comes last because the watched ids include the style controls registered above.
  m_keys = new FormKeyFilter(*this, StandardEnterIds());
  std::vector<int> watched = StandardFieldIds();
  watched.insert(watched.end(), {IDC_LINE_TYPE, IDC_ARROW, IDC_MARK, IDC_COLOR});
  m_keys->Install(watched);
}

bool CAttrFormDlg::OnInitDialog() {
  auto* colour = Item<ColorButton>(IDC_COLOR);
  if (m_point) {
    SetDlgItemText(IDC_STYLE_LABEL, "記号"_sj);
    ShowDlgItem(IDC_ARROW, false);
    ShowDlgItem(IDC_LINE_TYPE, false);
    Item<MarkButton>(IDC_MARK)->SetMarkCode(m_point->mark);
    colour->SetColor(m_point->color);
    // Needs the mark code set above, and runs after the stored colour is shown so that a vector
    // mark's own colour wins over it.
    ApplyMarkColour();
  } else if (m_line) {
    SetDlgItemText(IDC_STYLE_LABEL, "線種"_sj);
    ShowDlgItem(IDC_MARK, false);
    m_lineImages = std::make_unique<ComboLine>();
    auto* combo = Item<QComboBox>(IDC_LINE_TYPE);
    m_lineImages->FillCombo(combo);
    const int code = m_line->lineStyle;
    // The arrow is folded into the line code: 1003 ticks the box and selects type 3, while 3
    // selects the same type without it. Exactly 1000 is not above the flag and is looked up
    // unchanged.
    CheckDlgButton(IDC_ARROW, code > kFormArrowFlag);
    SetCurSel(IDC_LINE_TYPE, m_lineImages->FindCode(code > kFormArrowFlag ? code - kFormArrowFlag : code));
    colour->SetColor(m_line->color);
  }
  EnableDlgItem(IDC_USERID, UserIdEditable(m_layer));
  // Shifted by one, because m_texts[0] holds the UserID.
  for (int i = 0; i < kGenAttrTexts; ++i) m_texts[i + 1] = m_attr.texts[i];
  ShowTexts();
  setWindowTitle(vn::ToQString("属性情報の確認・変更  "_sj + m_layer.GetName()));
  // A read-only layer or a locked feature is only shown.
  EnableDlgItem(vn::IDOK, !m_layer.IsReadOnly() && !m_locked);
  return true;
}

// Leaving a vector mark for another one only unlocks the button; the colour last shown stays until
// the user picks a different one.
void CAttrFormDlg::ApplyMarkColour() {
  auto* colour = Item<ColorButton>(IDC_COLOR);
  const int code = Item<MarkButton>(IDC_MARK)->MarkCode();
  if (IsVectorMark(code)) {
    colour->SetColor(VectorMarkDefaultColor(code));
    colour->setEnabled(false);
  } else {
    colour->setEnabled(true);
  }
}

void CAttrFormDlg::TakeTexts() { TakeStandardTexts(*this, m_attr, m_texts); }

void CAttrFormDlg::ShowTexts() { ShowStandardTexts(*this, m_texts); }

void CAttrFormDlg::OnOK() {
  // Tested here as well as on the button, so a call that arrives while OK is disabled, for a
  // read-only layer or a locked feature, takes nothing over.
  if (!IsDlgItemEnabled(vn::IDOK)) return;
  TakeTexts();
  if (m_texts[0].empty()) {
    vn::AfxMessageBox("User ID を入力して下さい。"_sj);
    return;
  }
  m_resultUserId = LeadingInt(m_texts[0]);
  m_resultColour = Item<ColorButton>(IDC_COLOR)->GetColor();
  bool recordChanged = false;
  if (m_point) {
    m_resultStyle = Item<MarkButton>(IDC_MARK)->MarkCode();
    recordChanged = m_resultUserId != m_point->userId || m_resultColour != m_point->color ||
                    m_resultStyle != m_point->mark;
  } else if (m_line) {
    const int index = GetCurSel(IDC_LINE_TYPE);
    const int code = m_line->lineStyle > kFormArrowFlag ? m_line->lineStyle - kFormArrowFlag : m_line->lineStyle;
    // A code the list does not offer stays as it is while nothing else is chosen.
    int chosen = code;
    // The item data holds the line code without the arrow, which is added back below: type 5 with
    // the box ticked gives 1005.
    if (index >= 0) chosen = Item<QComboBox>(IDC_LINE_TYPE)->itemData(index).toInt();
    m_resultStyle = chosen + (IsDlgButtonChecked(IDC_ARROW) ? kFormArrowFlag : 0);
    recordChanged = m_resultUserId != m_line->userId || m_resultColour != m_line->color ||
                    m_resultStyle != m_line->lineStyle;
  }
  m_modified = recordChanged;
  // The texts are compared only while no difference has been found; a changed record or the first
  // differing text settles it.
  for (int i = 0; i < kGenAttrTexts && !m_modified; ++i) m_modified = m_texts[i + 1] != m_attr.texts[i];
  EndDialog(vn::IDOK);
}

// The result members start at 0 and are filled by OnOK, so a call before that would overwrite the
// UserID, colour and style with zeros.
void CAttrFormDlg::StoreAttributes() {
  if (m_point) {
    m_point->userId = m_resultUserId;
    m_point->color = m_resultColour;
    m_point->mark = m_resultStyle;
  } else if (m_line) {
    m_line->userId = m_resultUserId;
    m_line->color = m_resultColour;
    m_line->lineStyle = m_resultStyle;
  }
  for (int i = 0; i < kGenAttrTexts; ++i) m_attr.texts[i] = m_texts[i + 1];
}
