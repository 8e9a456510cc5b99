/*
 * Edits one annotation on a working copy of its text and style, so that the record changes only
 * when StoreAttributes is called. CreateControls builds and registers the widgets, then
 * OnInitDialog copies the record into the members and shows them. OnFont changes the working font
 * at once, while OnOK reads the other fields, checks them and works out the modified flag.
 * StoreAttributes then copies the members back, so it belongs after an accepted dialog. The layer,
 * record and attribute are held by reference and must outlive the form.
 */
#include "attributes/forms/AttrFormTxtDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDialogButtonBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "attributes/forms/FormSupport.h"
#include "controls/ColorButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/FontFace.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/windows/WindowUtil.h"

namespace {

// One hook serves all annotation forms. While it is empty, ChooseFont opens the Qt font dialog.
CAttrFormTxtDlg::FontHook& AnnotationFontHook() {
  static CAttrFormTxtDlg::FontHook hook;
  return hook;
}

// The face as the record keeps it: at most 31 bytes, never splitting a double-byte character.
void CopyFace(char (&to)[32], const char* from) {
  // Zeroing the whole array provides the terminator and leaves no bytes of a longer former name
  // behind.
  std::memset(to, 0, sizeof to);
  std::size_t n = 0;
  const std::size_t length = std::strlen(from);
  while (n < length) {
    const auto c = static_cast<unsigned char>(from[n]);
    // Shift_JIS lead bytes announce a two-byte character. With 30 bytes taken, another such
    // character would need 32, more than the 31 available, so the name ends at 30.
    const std::size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (n + width > sizeof to - 1) break;
    n += width;
  }
  std::memcpy(to, from, n);
}

}  // namespace

// The old hook is handed back, so a caller can put it back by passing it in again.
CAttrFormTxtDlg::FontHook CAttrFormTxtDlg::SetFontHook(FontHook hook) {
  FontHook previous = std::move(AnnotationFontHook());
  AnnotationFontHook() = std::move(hook);
  return previous;
}

CAttrFormTxtDlg::CAttrFormTxtDlg(Gen& layer, GENTXT& text, GENATR& attr, QWidget* parent)
    : AttributeFormDlg(IDD, parent), m_layer(layer), m_record(text), m_attr(attr) {}

CAttrFormTxtDlg::~CAttrFormTxtDlg() = default;

void CAttrFormTxtDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  grid->addWidget(new QLabel(vn::ToQString("注記"_sj), this), 0, 0);
  auto* text = new QLineEdit(this);
  RegisterControl(IDC_TEXT, text);
  grid->addWidget(text, 0, 1, 1, 3);
  auto* realSize = new QCheckBox(vn::ToQString("注記を実寸で表示"_sj), this);
  RegisterControl(IDC_REAL_SIZE, realSize);
  grid->addWidget(realSize, 1, 0, 1, 2);
  auto* height = new QLineEdit(this);
  SetImeOpen(height, false);
  RegisterControl(IDC_HEIGHT, height);
  grid->addWidget(height, 1, 2);
  grid->addWidget(new QLabel("m", this), 1, 3);
  auto* vertical = new QCheckBox(vn::ToQString("縦書き"_sj), this);
  RegisterControl(IDC_VERTICAL, vertical);
  grid->addWidget(vertical, 2, 0, 1, 2);
  auto* font = new QPushButton(this);
  RegisterControl(IDC_FONT, font);
  grid->addWidget(font, 3, 0, 1, 4);
  connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
  grid->addWidget(new QLabel(vn::ToQString("文字色"_sj), this), 4, 0);
  auto* textColour = new ColorButton(this);
  // Push buttons in a QDialog are auto-default unless told otherwise, which would let Enter press
  // this one.
  textColour->setAutoDefault(false);
  RegisterControl(IDC_TEXT_COLOR, textColour);
  grid->addWidget(textColour, 4, 1);
  grid->addWidget(new QLabel(vn::ToQString("背景色"_sj), this), 4, 2);
  auto* backColour = new ColorButton(this);
  backColour->setAutoDefault(false);
  RegisterControl(IDC_BACK_COLOR, backColour);
  grid->addWidget(backColour, 4, 3);
  auto* transparent = new QCheckBox(vn::ToQString("文字の背景を透明にする"_sj), this);
  RegisterControl(IDC_TRANSPARENT, transparent);
  grid->addWidget(transparent, 5, 0, 1, 4);

  auto* placement = new QGridLayout;
  top->addLayout(placement);
  auto* group = new QButtonGroup(this);
  // The button id is the placement value itself. Value 0 sits in the bottom right cell (row 2,
  // column 2) and value 8 in the top left one.
  for (int value = 0; value < 9; ++value) {
    auto* radio = new QRadioButton(this);
    group->addButton(radio, value);
    RegisterControl(IDC_PLACEMENT + value, radio);
    placement->addWidget(radio, kPlacementRow[value], kPlacementColumn[value]);
  }
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  // Enter is let through on the font button as well as on OK and Cancel, which the filter adds
  // itself. Install finds controls by id, so it has to follow their registration.
  m_keys = new FormKeyFilter(*this, {IDC_FONT});
  std::vector<int> watched = {IDC_TEXT, IDC_HEIGHT, IDC_REAL_SIZE, IDC_VERTICAL, IDC_TRANSPARENT, IDC_TEXT_COLOR,
                              IDC_BACK_COLOR};
  for (int value = 0; value < 9; ++value) watched.push_back(IDC_PLACEMENT + value);
  m_keys->Install(watched);
}

bool CAttrFormTxtDlg::OnInitDialog() {
  m_textColour = m_record.textColor;
  m_backColour = m_record.backColor;
  m_backMode = m_record.backMode;
  m_vertical = m_record.vertical;
  m_realSize = m_record.realHeight;
  std::memcpy(m_face, m_record.faceName, sizeof m_face);
  // A record whose face fills all 32 bytes would otherwise leave the string without an end.
  m_face[sizeof m_face - 1] = '\0';
  m_fontHeight = m_record.fontHeight;
  m_fontWeight = m_record.fontWeight;
  m_italic = m_record.italic;
  m_hAlign = m_record.hAlign;
  m_vAlign = m_record.vAlign;

  if (!m_attr.texts[0].empty()) m_text = m_attr.texts[0];
  SetDlgItemText(IDC_TEXT, m_text);
  CheckDlgButton(IDC_REAL_SIZE, m_realSize > 0);
  // The record keeps hundredths of a metre, so 250 is shown as "2.50". With 0 the height field
  // stays blank.
  if (m_realSize > 0) {
    char height[32];
    std::snprintf(height, sizeof height, "%.2f", m_realSize / 100.0);
    SetDlgItemText(IDC_HEIGHT, height);
  }
  CheckDlgButton(IDC_VERTICAL, m_vertical == 1);
  SetDlgItemText(IDC_FONT, m_face);
  Item<ColorButton>(IDC_TEXT_COLOR)->SetColor(m_textColour);
  Item<ColorButton>(IDC_BACK_COLOR)->SetColor(m_backColour);
  CheckDlgButton(IDC_TRANSPARENT, m_backMode == 1);
  // Vertical 1 and horizontal 2 give button 5. A result outside 0 to 8 checks no button, and OnOK
  // then keeps the alignment as it was.
  const int choice = m_vAlign * 3 + m_hAlign;
  if (choice >= 0 && choice < 9) CheckDlgButton(IDC_PLACEMENT + choice, true);
  setWindowTitle(vn::ToQString("注記の確認・変更  "_sj + m_layer.GetName()));
  // A read-only layer or a locked annotation is only shown, as in the other forms.
  EnableDlgItem(vn::IDOK, !m_layer.IsReadOnly() && m_record.status != ST_LOCKED);
  return true;
}

bool CAttrFormTxtDlg::ChooseFont(QWidget* parent, char (&faceName)[32], int& fontHeight, int& fontWeight,
                                 int& fontItalic) {
  // The choice is made on local copies, so that Cancel can return without having touched the
  // caller's values.
  std::string face = faceName;
  int height = fontHeight, weight = fontWeight, italic = fontItalic;
  if (AnnotationFontHook()) {
    if (!AnnotationFontHook()(face, height, weight, italic)) return false;
  } else {
    LOGFONT lf{};
    lf.lfHeight = fontHeight;
    lf.lfWeight = fontWeight;
    lf.lfItalic = static_cast<std::uint8_t>(fontItalic);
    std::memcpy(lf.lfFaceName, faceName, std::min(sizeof lf.lfFaceName, sizeof faceName));
    QFont shown;
    vn::LogFontToQFont(lf, shown);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, shown, parent);
    if (!ok) return false;
    // The dialog shows the substitute family, not the stored face. The stored name is replaced
    // only when another family was picked; otherwise a plain OK would overwrite it with the
    // substitute's name.
    if (chosen.family().toStdString() != vn::SubstituteFaceName(faceName)) face = vn::FromQString(chosen.family());
    int pixels = chosen.pixelSize();
    // Qt reports no pixel size for a font set in points, so it is worked out from the resolution:
    // 12 points at 96 dpi give 16 pixels.
    if (pixels <= 0) {
      const int dpi = parent ? parent->logicalDpiY() : 96;
      pixels = static_cast<int>(std::lround(chosen.pointSizeF() * dpi / 72.0));
    }
    // A negative LOGFONT height means character height without internal leading, so 16 pixels
    // become -16. Without a usable size the old height stays.
    if (pixels > 0) height = -pixels;
    weight = static_cast<int>(chosen.weight());
    italic = chosen.italic() ? 1 : 0;
  }
  CopyFace(faceName, face.c_str());
  fontHeight = height;
  fontWeight = weight;
  fontItalic = italic ? 1 : 0;
  return true;
}

void CAttrFormTxtDlg::OnFont() {
  if (ChooseFont(this, m_face, m_fontHeight, m_fontWeight, m_italic)) SetDlgItemText(IDC_FONT, m_face);
}

void CAttrFormTxtDlg::OnOK() {
  // OK is disabled for a read-only layer or a locked record, and nothing may be taken from the
  // form then.
  if (!IsDlgItemEnabled(vn::IDOK)) return;
  m_text = GetDlgItemText(IDC_TEXT);
  // A failed check returns without EndDialog, so the form stays open for correction.
  if (m_text.empty()) {
    vn::AfxMessageBox("注記を入力して下さい。"_sj);
    return;
  }
  int realSize = 0;
  if (IsDlgButtonChecked(IDC_REAL_SIZE)) {
    const double metres = std::strtod(GetDlgItemText(IDC_HEIGHT).c_str(), nullptr);
    const double hundredths = std::round(metres * 100.0);
    // The negated test also refuses "nan", which strtod accepts. An entry of 0.004 rounds to 0
    // hundredths and is refused, while 0.01 gives 1 and passes.
    if (!(hundredths >= 1.0)) {
      vn::AfxMessageBox("実寸を入力して下さい。"_sj);
      return;
    }
    // Limited before the cast, because converting a double beyond the int range is undefined.
    realSize = hundredths > 2147483647.0 ? 2147483647 : static_cast<int>(hundredths);
  }
  m_realSize = realSize;
  m_textColour = Item<ColorButton>(IDC_TEXT_COLOR)->GetColor();
  m_backColour = Item<ColorButton>(IDC_BACK_COLOR)->GetColor();
  m_backMode = IsDlgButtonChecked(IDC_TRANSPARENT) ? 1 : 2;
  m_vertical = IsDlgButtonChecked(IDC_VERTICAL) ? 1 : 0;
  int choice = -1;
  for (int value = 0; value < 9; ++value) {
    if (IsDlgButtonChecked(IDC_PLACEMENT + value)) choice = value;
  }
  // Button 7 gives horizontal 1 and vertical 2, the reverse of the sum in OnInitDialog.
  if (choice >= 0) {
    m_hAlign = choice % 3;
    m_vAlign = choice / 3;
  }
  // The record still holds the values from before the edit here, so it serves as the reference for
  // the comparison.
  m_modified = m_text != m_attr.texts[0] || m_backMode != m_record.backMode || m_vertical != m_record.vertical ||
               m_textColour != m_record.textColor || m_backColour != m_record.backColor ||
               m_realSize != m_record.realHeight || std::strcmp(m_face, m_record.faceName) != 0 ||
               m_fontHeight != m_record.fontHeight || m_fontWeight != m_record.fontWeight ||
               m_italic != m_record.italic || m_hAlign != m_record.hAlign || m_vAlign != m_record.vAlign;
  EndDialog(vn::IDOK);
}

void CAttrFormTxtDlg::StoreAttributes() {
  m_attr.texts[0] = m_text;
  m_record.backMode = m_backMode;
  m_record.vertical = m_vertical;
  m_record.textColor = m_textColour;
  m_record.backColor = m_backColour;
  m_record.realHeight = m_realSize;
  // The face is copied whole in both directions, so the record's array and m_face must have the
  // same size.
  std::memcpy(m_record.faceName, m_face, sizeof m_record.faceName);
  m_record.fontHeight = m_fontHeight;
  m_record.fontWeight = m_fontWeight;
  m_record.italic = static_cast<std::uint8_t>(m_italic);
  m_record.hAlign = m_hAlign;
  m_record.vAlign = m_vAlign;
}
