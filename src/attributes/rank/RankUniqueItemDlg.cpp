/*
 * Lets the user edit one classification row in a form and changes the row only when OK is
 * accepted. The row is held by reference and must outlive the dialog: OnInitDialog copies its
 * fields into the controls that CreateControls registered, so creation has to come first, and OnOK
 * copies them back once CheckTexts passes. A polygon flag fixed at construction picks the control
 * set; otherwise the row's kind decides between symbol and line. A second, small dialog holds no
 * data and answers through its end code.
 */
#include "attributes/rank/RankUniqueItemDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "styling/Legend.h"
#include "util/Messages.h"
#include "view/marks/MarkLib.h"

CRankUniqueItemDlg::CRankUniqueItemDlg(Legend& row, QWidget* parent)
    : CRankUniqueItemDlg(row, false, IDD, parent) {}

CRankUniqueItemDlg::CRankUniqueItemDlg(Legend& row, bool polygon, int templateId, QWidget* parent)
    : vn::CDialog(templateId, parent), m_row(row), m_polygon(polygon) {}

// Defined here, where the image list classes are complete; the header only forward declares them,
// and unique_ptr needs the full type to delete.
CRankUniqueItemDlg::~CRankUniqueItemDlg() = default;

CRankUniqueItemPolDlg::CRankUniqueItemPolDlg(Legend& row, QWidget* parent)
    : CRankUniqueItemDlg(row, true, IDD, parent) {}

void CRankUniqueItemDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const char* labels[] = {"値1"_sj, "値2"_sj, "凡例名"_sj};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(vn::ToQString(labels[i]), this), i, 0);
    auto* edit = new QLineEdit(this);
    // Relies on IDC_VALUE1, IDC_VALUE2 and IDC_NAME being consecutive: 1121 + 2 gives 1123, the
    // legend name.
    RegisterControl(IDC_VALUE1 + i, edit);
    grid->addWidget(edit, i, 1, 1, 2);
  }
  auto colourButton = [this](int id) {
    auto* b = new ColorButton(this);
    // Otherwise Qt would make the button the default while it has the focus, and Enter would press
    // it instead of OK.
    b->setAutoDefault(false);
    RegisterControl(id, b);
    return b;
  };
  if (m_polygon) {
    grid->addWidget(new QLabel(vn::ToQString("塗り"_sj), this), 3, 0);
    grid->addWidget(colourButton(IDC_COLOR), 3, 1);
    auto* fill = new QComboBox(this);
    RegisterControl(IDC_LINE_STYLE, fill);
    grid->addWidget(fill, 3, 2);
    grid->addWidget(new QLabel(vn::ToQString("境界線"_sj), this), 4, 0);
    grid->addWidget(colourButton(IDC_MARK), 4, 1);
    auto* boundary = new QComboBox(this);
    RegisterControl(IDC_BOUNDARY_LINE, boundary);
    grid->addWidget(boundary, 4, 2);
  } else {
    auto* label = new QLabel(this);
    RegisterControl(IDC_STYLE_LABEL, label);
    grid->addWidget(label, 3, 0);
    auto* mark = new MarkButton(nullptr, this);
    mark->setAutoDefault(false);
    RegisterControl(IDC_MARK, mark);
    grid->addWidget(mark, 3, 1);
    connect(mark, &MarkButton::markChanged, this, [this](int code) { OnMarkChanged(code); });
    auto* line = new QComboBox(this);
    RegisterControl(IDC_LINE_STYLE, line);
    grid->addWidget(line, 3, 2);
    grid->addWidget(new QLabel(vn::ToQString("表示色"_sj), this), 4, 0);
    grid->addWidget(colourButton(IDC_COLOR), 4, 1);
  }
  top->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CRankUniqueItemDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(m_row.text + " " + m_row.text2));
  SetDlgItemText(IDC_VALUE1, m_row.text);
  SetDlgItemText(IDC_VALUE2, m_row.text2);
  SetDlgItemText(IDC_NAME, m_row.name);
  EnableDlgItem(IDC_VALUE2, m_row.hasText2 != 0);
  auto* colour = Item<ColorButton>(IDC_COLOR);
  colour->SetColor(m_row.color);
  colour->SetAlpha(m_row.alpha);
  if (m_polygon) {
    m_fillImages = std::make_unique<ComboBrush>();
    m_fillImages->FillCombo(Item<QComboBox>(IDC_LINE_STYLE));
    // Polygon styles are the combo index itself, unlike the line styles below, which are codes
    // looked up with FindCode.
    SetCurSel(IDC_LINE_STYLE, m_row.style);
    m_boundaryImages = std::make_unique<ComboLinePol>();
    m_boundaryImages->FillCombo(Item<QComboBox>(IDC_BOUNDARY_LINE));
    SetCurSel(IDC_BOUNDARY_LINE, m_row.boundaryStyle);
    Item<ColorButton>(IDC_MARK)->SetColor(m_row.boundaryColor);
  } else if (m_row.kind == LEGEND_POINT) {
    ShowDlgItem(IDC_LINE_STYLE, false);
    SetDlgItemText(IDC_STYLE_LABEL, "記号"_sj);
    Item<MarkButton>(IDC_MARK)->SetMarkCode(m_row.style);
    // Called directly so the colour button matches the starting symbol without depending on
    // markChanged. It must follow SetColor above, since a drawn symbol replaces the row's colour.
    OnMarkChanged(m_row.style);
  } else {
    ShowDlgItem(IDC_MARK, false);
    SetDlgItemText(IDC_STYLE_LABEL, "線種"_sj);
    m_lineImages = std::make_unique<ComboLine>();
    m_lineImages->FillCombo(Item<QComboBox>(IDC_LINE_STYLE));
    SetCurSel(IDC_LINE_STYLE, m_lineImages->FindCode(m_row.style));
  }
  return true;
}

void CRankUniqueItemDlg::OnMarkChanged(int code) {
  // Drawn map symbols keep their own colour.
  const bool drawn = IsVectorMark(code);
  if (drawn) Item<ColorButton>(IDC_COLOR)->SetColor(VectorMarkDefaultColor(code));
  // Going back to a mark that is not drawn only enables the button again; the drawn symbol's
  // colour stays until another is picked.
  EnableDlgItem(IDC_COLOR, !drawn);
}

bool CRankUniqueItemDlg::CheckTexts() {
  struct Check {
    int id;
    const char* message;
  };
  const Check checks[] = {
      {IDC_VALUE1, "色分けの値1が長すぎます。\n%sバイト未満にしてください。"_sj},
      {IDC_VALUE2, "色分けの値2が長すぎます。\n%sバイト未満にしてください。"_sj},
      {IDC_NAME, "凡例名が長すぎます。\n%sバイト未満にしてください。"_sj},
  };
  for (const Check& c : checks) {
    // The size counts bytes, not characters: 63 bytes pass, 64 are refused. Checking stops at the
    // first text that fails.
    if (GetDlgItemText(c.id).size() < static_cast<std::size_t>(kTextLimit)) continue;
    std::string message = c.message;
    // Every message in the table must contain %s, because replace throws when find returns npos.
    // The finished text is then passed as an argument, not as the format.
    message.replace(message.find("%s"), 2, std::to_string(kTextLimit));
    ShowWarning("%s", message.c_str());
    return false;
  }
  return true;
}

void CRankUniqueItemDlg::OnOK() {
  // Nothing is written before all three texts pass, so a refusal leaves the row untouched and the
  // dialog open.
  if (!CheckTexts()) return;
  m_row.text = GetDlgItemText(IDC_VALUE1);
  m_row.text2 = GetDlgItemText(IDC_VALUE2);
  m_row.name = GetDlgItemText(IDC_NAME);
  m_row.color = Item<ColorButton>(IDC_COLOR)->GetColor();
  if (m_polygon) {
    m_row.boundaryColor = Item<ColorButton>(IDC_MARK)->GetColor();
    // The floor of 0 keeps a missing selection (-1) from being stored as a style; the list's
    // painting takes style -1 for a header.
    m_row.style = std::max(GetCurSel(IDC_LINE_STYLE), 0);
    m_row.boundaryStyle = std::max(GetCurSel(IDC_BOUNDARY_LINE), 0);
  } else if (m_row.kind == LEGEND_POINT) {
    m_row.style = Item<MarkButton>(IDC_MARK)->MarkCode();
  } else {
    auto* combo = Item<QComboBox>(IDC_LINE_STYLE);
    // Stores the code kept as the entry's data, not its index, to match FindCode on loading; with
    // nothing selected the code is 1.
    m_row.style = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 1;
  }
  vn::CDialog::OnOK();
}

CRankUniqueSelDlg::CRankUniqueSelDlg(QWidget* parent) : vn::CDialog(IDD, parent) {
  setWindowTitle(vn::ToQString("項目2"_sj));
}

void CRankUniqueSelDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  const std::pair<int, const char*> buttons[] = {{IDC_CHANGE, "項目2 の変更"_sj}, {IDC_DELETE, "項目2 の削除"_sj}};
  for (const auto& [id, text] : buttons) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    b->setAutoDefault(false);
    RegisterControl(id, b);
    top->addWidget(b);
    const int result = id == IDC_CHANGE ? kChange : kDelete;
    connect(b, &QPushButton::clicked, this, [this, result] { EndDialog(result); });
  }
  auto* cancel = new QPushButton(vn::ToQString("ｷｬﾝｾﾙ"_sj), this);
  cancel->setAutoDefault(false);
  RegisterControl(vn::IDCANCEL, cancel);
  top->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CRankUniqueSelDlg::OnInitDialog() {
  // Opens around the pointer: with the cursor at (500, 300) the window goes to (400, 250).
  move(QCursor::pos() - QPoint(100, 50));
  return true;
}
