/*
 * The controls write straight into the dialog's two records: OnFont stores a chosen font in one of
 * them, OnColorChanged stores both colours. CreateControls builds the same group of controls once
 * for each record, and OnInitDialog then fills them from the records. The getters therefore give
 * the current state at any time.
 */
#include "attributes/rank/LegendFont.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <string>

#include "controls/ColorButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/FontFace.h"
#include "util/text/TextUtil.h"

namespace {

// The face name is a fixed field that may lack a terminator, so the length is limited to the
// field.
std::string LegendFaceName(const LOGFONT& font) { return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)); }

}  // namespace

CLegendFont::CLegendFont(const FontRecord& title, const FontRecord& item, QWidget* parent)
    : vn::CDialog(IDD, parent), m_title(title), m_item(item) {}

void CLegendFont::CreateControls() {
  setWindowTitle(vn::ToQString("凡例のフォント設定"_sj));
  auto* layout = new QVBoxLayout(this);
  auto group = [&](const char* caption, int fontId, int colorId, ColorButton*& colour, FontRecord& record) {
    auto* box = new QGroupBox(vn::ToQString(caption), this);
    auto* row = new QHBoxLayout(box);
    auto* font = new QPushButton(vn::ToQString("フォント"_sj), box);
    // Keeps Enter from opening the font choice when this button has the focus.
    font->setAutoDefault(false);
    row->addWidget(font, 1);
    row->addWidget(new QLabel(vn::ToQString("色"_sj), box));
    colour = new ColorButton(box);
    row->addWidget(colour);
    RegisterControl(fontId, font);
    RegisterControl(colorId, colour);
    // The captured reference names m_title or m_item, members that live as long as the
    // connection's receiver.
    connect(font, &QPushButton::clicked, this, [this, &record, fontId] { OnFont(record, fontId); });
    connect(colour, &ColorButton::colorChanged, this, [this](COLORREF) { OnColorChanged(); });
    layout->addWidget(box);
  };
  group("タイトル"_sj, IDC_TITLE_FONT, IDC_TITLE_COLOR, m_titleColor, m_title);
  group("項目名"_sj, IDC_ITEM_FONT, IDC_ITEM_COLOR, m_itemColor, m_item);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CLegendFont::OnInitDialog() {
  SetDlgItemText(IDC_TITLE_FONT, LegendFaceName(m_title.lf));
  SetDlgItemText(IDC_ITEM_FONT, LegendFaceName(m_item.lf));
  m_titleColor->SetColor(m_title.color);
  m_itemColor->SetColor(m_item.color);
  return true;
}

void CLegendFont::OnFont(FontRecord& font, int buttonId) {
  LOGFONT chosen = font.lf;
  // Cancelling leaves the record and the button's text as they were.
  if (!ChooseLogFont(chosen, this)) return;
  // Only the font changes: the colours and the placement stay.
  font.lf = chosen;
  SetDlgItemText(buttonId, LegendFaceName(font.lf));
}

// Serves both colour buttons; the one not touched just returns the colour it already had.
void CLegendFont::OnColorChanged() {
  m_title.color = m_titleColor->GetColor();
  m_item.color = m_itemColor->GetColor();
}
