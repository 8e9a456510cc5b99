/*
 * Gives the decoration windows their shared behaviour as free functions that take the window,
 * while the handle's methods pass straight on to its QWidget. The font chooser is state shared by
 * the whole program: until SetDecorationFontChooser installs one, ChooseDecorationFont returns
 * false and leaves the font alone. PlaceFromWorkRect and WorkRectOf use the same rectangle form,
 * so what one reads the other can apply.
 */
#include "gui/decorations/DecorationBehaviour.h"

#include <QAction>
#include <QPoint>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <cmath>
#include <utility>

#include "gui/windows/LegendBaseDlg.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/windows/WindowUtil.h"
#include "view/OverlayViewHost.h"

namespace {

LogFontChooser& FontChooser() {
  static LogFontChooser chooser;
  return chooser;
}

}  // namespace

LogFontChooser SetDecorationFontChooser(LogFontChooser chooser) {
  LogFontChooser previous = std::move(FontChooser());
  FontChooser() = std::move(chooser);
  return previous;
}

bool ChooseDecorationFont(LOGFONT& font, QWidget* parent) { return FontChooser() && FontChooser()(font, parent); }

// Only the press of Esc or Enter is swallowed; their release still goes to the view. Without an
// event or a view the answer is false.
bool FilterDecorationKey(OverlayViewHost* view, QKeyEvent* event) {
  if (!event) return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return view && view->ForwardToolKey(*event);
}

// With a 200 x 100 design, a drag to 300 x 180 becomes 300 x 150, while a drag to 300 x 120 is
// lower than the fitted 150 and becomes 240 x 120.
void FitToDesignAspect(int& width, int& height, int designWidth, int designHeight) {
  if (designWidth <= 0 || designHeight <= 0) return;
  const int fitted = static_cast<int>(std::lround(static_cast<double>(width) * designHeight / designWidth));
  if (height < fitted) {
    width = static_cast<int>(std::lround(static_cast<double>(height) * designWidth / designHeight));
  } else {
    height = fitted;
  }
}

bool PlaceFromWorkRect(QWidget* window, const RECT& r) {
  if (!window || r.right - r.left <= 0 || r.bottom - r.top <= 0) return false;
  window->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  MoveOverlayWindowBy(window, 0, 0);
  return true;
}

RECT WorkRectOf(const QWidget* window) {
  const QRect g = window->geometry();
  // QRect::right() is one less than x + width, so the edges are summed to keep right - left equal
  // to the width.
  return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

struct MeasureDc::Parts {
  CBitmap bitmap;
  CDC dc;
};

MeasureDc::MeasureDc() : m_parts(std::make_unique<Parts>()) {
  m_parts->bitmap.CreateColor(1, 1);
  m_parts->dc.CreateCompatibleDC();
  m_parts->dc.SelectObject(&m_parts->bitmap);
}

MeasureDc::~MeasureDc() {
  m_parts->dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

SIZE MeasureDc::Extent(CFont& font, const std::string& text) {
  CFont* old = m_parts->dc.SelectObject(&font);
  const SIZE size = m_parts->dc.GetTextExtent(text);
  m_parts->dc.SelectObject(old);
  return size;
}

CDC& MeasureDc::Dc() { return m_parts->dc; }

// Choosing the pin entry returns its id alone, so the caller has to flip the pinned state.
int RunChangePinCloseMenu(QWidget* window, const QPoint& globalPos, const int ids[3], const char* changeText,
                          bool pinned) {
  QMenu menu(window);
  menu.addAction(vn::ToQString(changeText))->setData(ids[0]);
  QAction* pin = menu.addAction(vn::ToQString("地図上に固定する"_sj));
  pin->setData(ids[1]);
  pin->setCheckable(true);
  pin->setChecked(pinned);
  menu.addAction(vn::ToQString("閉じる"_sj))->setData(ids[2]);
  QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toInt() : 0;
}

void WidgetDecoration::SetShown(bool show) { m_self.setVisible(show); }

bool WidgetDecoration::IsVisible() const { return m_self.isVisible(); }

bool WidgetDecoration::ContainsScreenPoint(int x, int y) const { return IsPointInVisibleWindow(&m_self, QPoint(x, y)); }

void WidgetDecoration::DeleteLater() { m_self.deleteLater(); }
