/*
 * Shows the current mark as an icon and a number on a push button, and changes it through a modal
 * chooser. A click and Enter both end in OnClicked, which stores the accepted code, repaints and
 * then emits markChanged. Painting goes through DrawItem, which needs only a drawing context, a
 * rectangle and the pressed state.
 */
#include "controls/marks/MarkButton.h"

#include <QKeyEvent>
#include <QPainter>

#include <cstdio>

#include "controls/marks/MarkCategoryDlg.h"
#include "platform/draw/Dc.h"
#include "platform/windows/MessageBox.h"
#include "view/marks/MarkLib.h"

namespace {

constexpr COLORREF kMarkButtonFace = RGB(230, 228, 224);

// The raised frame, sunk while pressed: light on the bottom and right edges and grey on the top and left.
void DrawMarkButtonFrame(CDC* dc, const RECT& r, bool pressed) {
  CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* light = CPen::Stock(WHITE_PEN);
  CPen* bottomRight = pressed ? light : &grey;
  CPen* topLeft = pressed ? &grey : light;
  dc->SelectObject(bottomRight);
  dc->MoveTo(r.left, r.bottom - 1);
  dc->LineTo(r.right, r.bottom - 1);
  dc->MoveTo(r.right - 1, r.top);
  dc->LineTo(r.right - 1, r.bottom);
  // Drawn second, so this pen wins at the two corners the edges share, bottom left and top right.
  dc->SelectObject(topLeft);
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.left, r.bottom);
  // The grey pen is destroyed on return, so a stock pen takes its place in the context.
  dc->SelectObject(CPen::Stock(BLACK_PEN));
}

}  // namespace

MarkButton::MarkButton(MarkLib* lib, QWidget* parent) : QPushButton(parent), m_lib(lib) {
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

// Emits no markChanged: the signal is kept for a choice made by the user.
void MarkButton::SetMarkCode(int code) {
  m_markCode = code;
  update();
}

std::string MarkButton::CodeText(int code) {
  char text[16];
  // Pads to two digits: 7 gives "07", 150 stays "150" and 1200 stays "1200".
  std::snprintf(text, sizeof text, code < 1000 ? "%02d" : "%d", code);
  return text;
}

void MarkButton::DrawItem(CDC* dc, const RECT& r, bool pressed) const {
  dc->FillSolidRect(r, kMarkButtonFace);
  const MarkLib* lib = m_lib ? m_lib : GetMarkLib();
  const int shift = pressed ? 1 : 0;
  if (lib) lib->DrawMarkIcon(dc, POINT{r.left + 4 + shift, r.top + 3 + shift}, m_markCode);
  const std::string text = CodeText(m_markCode);
  int ascent = 0, descent = 0, height = 0;
  dc->GetTextMetrics(ascent, descent, height);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  // Centres the text vertically: in a button 24 high, text 14 high starts 5 pixels down, or 6
  // while pressed.
  dc->TextOut(r.left + 26 + shift, r.top + (r.bottom - r.top - height) / 2 + shift, text);
  DrawMarkButtonFrame(dc, r, pressed);
}

void MarkButton::paintEvent(QPaintEvent*) {
  CDC dc;
  if (!dc.Attach(this)) return;
  DrawItem(&dc, RECT{0, 0, width(), height()}, isDown());
  dc.Detach();
}

void MarkButton::keyPressEvent(QKeyEvent* event) {
  // Enter opens the chooser here instead of pressing the dialog's default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    OnClicked();
    return;
  }
  QPushButton::keyPressEvent(event);
}

QSize MarkButton::sizeHint() const { return QSize(80, 24); }

void MarkButton::OnClicked() {
  CMarkCategoryDlg dlg(m_lib, window());
  dlg.SetMarkCode(m_markCode);
  if (dlg.DoModal() != vn::IDOK) return;
  m_markCode = dlg.MarkCode();
  // Painted at once, so the new mark is already visible while the slots of markChanged run.
  repaint();
  emit markChanged(m_markCode);
}
