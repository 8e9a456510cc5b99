/*
 * Shows a colour as a button face and lets the user change it through a colour dialog or an
 * installed hook. SetColor and SetAlpha only change what is painted; colorChanged is emitted when
 * a choice made by click or Enter is accepted. Alpha affects the swatch alone and is not part of
 * the reported colour.
 */
#include "controls/ColorButton.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "view/AppSettings.h"

namespace {

// One hook serves all buttons; as a function-local static it is created on first use.
ColorButton::DialogHook& ColorDialogHook() {
  static ColorButton::DialogHook hook;
  return hook;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
  m_colour = FromQColor(palette().color(QPalette::Button));
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void ColorButton::SetColor(COLORREF colour) {
  m_colour = colour;
  update();
}

void ColorButton::SetAlpha(int alpha) {
  // Values outside the range are pulled in: 300 becomes 255, -5 becomes 0.
  m_alpha = std::clamp(alpha, 0, 255);
  update();
}

COLORREF ColorButton::SwatchColor(COLORREF colour, int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  if (alpha == 255) return colour;
  // Pure black would count as the blend's transparent colour.
  if (colour == RGB(0, 0, 0)) colour = RGB(1, 1, 1);
  // Blends a channel over white, with 127 added for rounding: 100 at alpha 128 gives (12800 +
  // 32385 + 127) / 255 = 177.
  auto mix = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
  return RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)));
}

ColorButton::DialogHook ColorButton::SetDialogHook(DialogHook hook) {
  // Returns the hook that was set before, so a caller can put it back.
  return std::exchange(ColorDialogHook(), std::move(hook));
}

bool ColorButton::ChooseColor(COLORREF& colour, QWidget* parent) {
  const bool qtDialog = GetAppSettings().mfcColorDialog != 0;
  COLORREF chosen = colour;
  if (ColorDialogHook()) {
    // A hook replaces the dialog entirely; returning false counts as cancelling.
    if (!ColorDialogHook()(chosen, qtDialog)) return false;
  } else {
    QColorDialog dialog(ToQColor(colour), parent);
    if (qtDialog) dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen = FromQColor(dialog.selectedColor());
  }
  // Written only after acceptance, so a cancelled choice leaves the caller's colour alone.
  colour = chosen;
  return true;
}

void ColorButton::OnClicked() {
  COLORREF chosen = m_colour;
  if (!ChooseColor(chosen, this)) return;
  m_colour = chosen;
  // Paints at once, so the new colour is visible before the handlers of colorChanged run.
  repaint();
  emit colorChanged(m_colour);
}

void ColorButton::keyPressEvent(QKeyEvent* event) {
  // Enter on the button picks a colour rather than pressing the dialog's default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    OnClicked();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void ColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  painter.fillRect(r, ToQColor(SwatchColor(m_colour, m_alpha)));
  const QColor light(255, 255, 255), dark(128, 128, 128);
  const bool down = isDown();
  const int right = r.right(), bottom = r.bottom();
  // Sunken while pressed, raised otherwise.
  painter.setPen(down ? light : dark);
  painter.drawLine(0, bottom, right, bottom);
  painter.drawLine(right, 0, right, bottom);
  // Drawn second, so this pen also takes the two corners that both pairs of lines share.
  painter.setPen(down ? dark : light);
  painter.drawLine(0, 0, right, 0);
  painter.drawLine(0, 0, 0, bottom);
}
