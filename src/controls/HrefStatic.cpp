/*
 * Shows a label as a link whose colour and underline follow one hover flag, and opens the link on
 * a left click that both starts and ends on the label. Enter, leave and move events change the
 * look through SetHovering, which also stores the flag. A press arms the click; the release
 * disarms it and goes on to OnClicked.
 */
#include "controls/HrefStatic.h"

#include <QMouseEvent>
#include <QPalette>

#include "platform/DesktopOpener.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CHrefStatic::CHrefStatic(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  // Without tracking, moves arrive only while a button is held, and the hover look that OnClicked
  // ends would not return before the mouse left and came back.
  setMouseTracking(true);
  SetHovering(false);
}

CHrefStatic::~CHrefStatic() = default;

void CHrefStatic::SetToolTip(const std::string& text) {
  setToolTip(vn::ToQString(text));
  m_toolTipOn = true;
}

void CHrefStatic::SetColors(QRgb normal, QRgb hover) {
  m_normalColor = normal;
  m_hoverColor = hover;
  // Applies the present state again, so new colours show at once.
  SetHovering(m_hovering);
}

void CHrefStatic::SetHovering(bool hovering) {
  m_hovering = hovering;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(hovering ? m_hoverColor : m_normalColor));
  setPalette(pal);
  QFont f = font();
  f.setUnderline(hovering);
  setFont(f);
  update();
}

void CHrefStatic::enterEvent(QEnterEvent* e) {
  if (!m_hovering) SetHovering(true);
  QLabel::enterEvent(e);
}

void CHrefStatic::leaveEvent(QEvent* e) {
  if (m_hovering) SetHovering(false);
  QLabel::leaveEvent(e);
}

void CHrefStatic::mouseMoveEvent(QMouseEvent* e) {
  // During a press the label has the mouse grabbed and gets no leave: a move outside ends the hover.
  const bool inside = rect().contains(e->position().toPoint());
  if (inside != m_hovering) SetHovering(inside);
  QLabel::mouseMoveEvent(e);
}

void CHrefStatic::mousePressEvent(QMouseEvent* e) {
  m_pressed = e->button() == Qt::LeftButton;
  QLabel::mousePressEvent(e);
  // Taken, so the release comes here and not to a parent that lets itself be dragged.
  if (m_pressed) e->accept();
}

void CHrefStatic::mouseReleaseEvent(QMouseEvent* e) {
  const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  m_pressed = false;
  QLabel::mouseReleaseEvent(e);
  if (click) OnClicked();
}

void CHrefStatic::OnClicked() {
  if (m_link.empty()) m_link = vn::FromQString(text());
  if (m_opener) {
    m_opener(m_link);
  } else {
    vn::OpenUrlInDesktop(vn::SjisToUtf8(m_link));
  }
  // The hover look ends although the mouse may still be on the label; the next move inside turns
  // it on again.
  SetHovering(false);
}
