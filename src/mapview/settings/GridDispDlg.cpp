/*
 * Gives the map settings dialogs their shared wiring from controls to the virtual Apply. Controls
 * are registered by id first and connected afterwards, as the connecting methods look them up by
 * id. The signal handlers do nothing while m_bFilling is set, so a derived dialog can load its
 * controls without sending them back.
 */
#include "mapview/settings/GridDispDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "mapview/PuxView.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/windows/MessageBox.h"

CGridDispDlg::CGridDispDlg(int templateId, CPuxView* view, QWidget* parent)
    : vn::CDialog(templateId, parent ? parent : view), m_pView(view) {}

CGridDispDlg::~CGridDispDlg() = default;

void CGridDispDlg::PlaceBesideCursor() {
  vn::MoveWindowBesideCursor(this, -100, -16);
  raise();
}

ColorButton* CGridDispDlg::AddColorButton(int id) {
  auto* button = new ColorButton(this);
  button->setMinimumSize(48, 20);
  RegisterControl(id, button);
  connect(button, &ColorButton::colorChanged, this, [this] {
    if (!m_bFilling) OnColorChanged();
  });
  return button;
}

QComboBox* CGridDispDlg::AddStyleCombo(int id, const ComboBoxImageList& styles) {
  auto* combo = new QComboBox(this);
  combo->setIconSize(QSize(64, 16));
  styles.FillCombo(combo);
  // Filling an empty combo makes Qt select its first item; this clears it, and since the signal is
  // connected only afterwards, neither step runs Apply.
  combo->setCurrentIndex(-1);
  RegisterControl(id, combo);
  ApplyOnSelChange(id);
  return combo;
}

void CGridDispDlg::ApplyOnClick(int id) {
  if (auto* button = Item<QAbstractButton>(id)) {
    connect(button, &QAbstractButton::clicked, this, [this] {
      if (!m_bFilling) Apply();
    });
  }
}

void CGridDispDlg::ApplyOnSelChange(int id) {
  if (auto* combo = Item<QComboBox>(id)) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      if (!m_bFilling) Apply();
    });
  }
}

ColorButton* CGridDispDlg::Colour(int id) const { return Item<ColorButton>(id); }

void CGridDispDlg::SelectStyle(int id, const ComboBoxImageList& styles, int code) {
  // The position found in styles becomes the combo's index, so pass the same list that filled the
  // combo.
  SetCurSel(id, styles.FindCode(code));
}

int CGridDispDlg::SelectedStyle(int id) const {
  auto* combo = Item<QComboBox>(id);
  // Without the index test an empty selection would yield 0, as toInt of an invalid QVariant does.
  if (!combo || combo->currentIndex() < 0) return 1;
  return combo->currentData().toInt();
}

void CGridDispDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter) {
    // A focused auto-default button becomes the default one in a Qt dialog, so Enter is passed on
    // to press it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible()) {
        vn::CDialog::keyPressEvent(event);
        return;
      }
    }
    // As the close box: every change is in place already.
    EndDialog(vn::IDOK);
    return;
  }
  vn::CDialog::keyPressEvent(event);
}
