/*
 * Edits the fill and border style of a record the caller owns, with a colour button and a list for
 * each. The controls work on their own state: OnInitDialog copies the record in and OnOK copies it
 * back, so cancelling leaves it unchanged. With a null record the lists stay empty and OK just
 * closes.
 */
#include "gui/sima/DispSimDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"

CDispSimDlg::CDispSimDlg(VectorDispInfo* disp, QWidget* parent) : vn::CDialog(IDD, parent), m_pDisp(disp) {}

void CDispSimDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const struct {
    const char* caption;
    int colour;
    int list;
  } rows[] = {{"塗り"_sj, IDC_FILL, IDC_PATTERN}, {"境界線"_sj, IDC_BORDER, IDC_LINE}};
  for (int r = 0; r < 2; ++r) {
    grid->addWidget(new QLabel(vn::ToQString(rows[r].caption), this), r, 0);
    auto* button = new ColorButton(this);
    // Keeps Enter from pressing a colour button in place of OK.
    button->setAutoDefault(false);
    RegisterControl(rows[r].colour, button);
    grid->addWidget(button, r, 1);
    auto* combo = new QComboBox(this);
    RegisterControl(rows[r].list, combo);
    grid->addWidget(combo, r, 2);
  }
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
}

bool CDispSimDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("SIMAファイル"_sj));
  if (!m_pDisp) return true;
  Item<ColorButton>(IDC_FILL)->SetColor(m_pDisp->fillColor);
  Item<ColorButton>(IDC_BORDER)->SetColor(m_pDisp->borderColor);
  auto* pattern = Item<QComboBox>(IDC_PATTERN);
  ComboBrush().FillCombo(pattern);
  // The list must be filled before the lookup. A pattern it does not contain gives index -1, which
  // leaves nothing selected.
  pattern->setCurrentIndex(pattern->findData(m_pDisp->fillPattern));
  auto* line = Item<QComboBox>(IDC_LINE);
  ComboLinePol().FillCombo(line);
  line->setCurrentIndex(line->findData(m_pDisp->borderStyle));
  return true;
}

void CDispSimDlg::OnOK() {
  if (m_pDisp) {
    m_pDisp->fillColor = Item<ColorButton>(IDC_FILL)->GetColor();
    m_pDisp->borderColor = Item<ColorButton>(IDC_BORDER)->GetColor();
    const QComboBox* pattern = Item<QComboBox>(IDC_PATTERN);
    const QComboBox* line = Item<QComboBox>(IDC_LINE);
    // An empty selection is stored as 0, so a pattern the list lacked becomes 0 after OK unless
    // another is picked.
    m_pDisp->fillPattern = pattern->currentIndex() >= 0 ? pattern->currentData().toInt() : 0;
    m_pDisp->borderStyle = line->currentIndex() >= 0 ? line->currentData().toInt() : 0;
  }
  vn::CDialog::OnOK();
}
