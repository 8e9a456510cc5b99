/*
 * Draws check boxes in the look of the Qt style behind a theme-handle interface. ThemeOpen gives a
 * handle when the class list names the one supported class, and ThemeDrawBackground turns a part
 * and state into a style option drawn through the DC's painter. The availability switch is read in
 * ThemeOpen alone, so handles already open go on drawing.
 */
#include "platform/windows/Themes.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

bool g_themesAvailable = true;

// Sorts the edges, so that left 10 and right 2 become 2 to 10 and widths come out positive.
RECT OrderedThemeRect(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

}  // namespace

class CThemeData {
 public:
  // Becomes null by itself when the widget is destroyed; drawing then falls back to the
  // application's style and palette.
  QPointer<QWidget> window;
};

void CThemeDataDeleter::operator()(CThemeData* theme) const { delete theme; }

bool SetThemesAvailable(bool available) { return std::exchange(g_themesAvailable, available); }

ThemeHandle ThemeOpen(QWidget* window, const char* classList) {
  if (!g_themesAvailable || !classList || !qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
  // A list of class names separated by ';': the first the desktop style draws.
  const std::string list(classList);
  bool known = false;
  std::size_t start = 0;
  // For " button;EDIT" the first pass cuts out " button", trims and uppercases it, finds a match
  // and stops. The <= admits an empty name after a trailing ';', which matches nothing.
  while (start <= list.size() && !known) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    known = name == "BUTTON";
    start = end + 1;
  }
  if (!known || !(window ? window->style() : QApplication::style())) return {};
  ThemeHandle theme(new CThemeData);
  theme->window = window;
  return theme;
}

int ThemeClose(ThemeHandle& theme) {
  if (!theme) return THEME_NOTHING;
  theme.reset();
  return THEME_OK;
}

int ThemeDrawBackground(const CThemeData* theme, CDC* dc, int part, int state, const RECT& rect, const RECT* clip) {
  if (!theme) return THEME_NOTHING;
  if (!dc || !dc->IsDrawable() || part != BP_CHECKBOX || state < CBS_UNCHECKEDNORMAL || state > CBS_MIXEDDISABLED) {
    return THEME_INVALID_ARG;
  }
  const RECT r = OrderedThemeRect(rect);
  // An empty rectangle is a success with nothing to draw.
  if (r.right <= r.left || r.bottom <= r.top) return THEME_OK;
  QWidget* window = theme->window.data();
  QStyle* style = window ? window->style() : QApplication::style();
  if (!style) return THEME_INVALID_ARG;
  // States run in fours (normal, hot, pressed, disabled): unchecked, checked, mixed.
  const int check = (state - 1) / 4, mode = (state - 1) % 4;
  QStyleOptionButton option;
  option.rect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  option.palette = window ? window->palette() : QApplication::palette();
  // State 7, for example, gives check 1 and mode 2: a checked box, pressed.
  option.state = check == 0 ? QStyle::State_Off : check == 1 ? QStyle::State_On : QStyle::State_NoChange;
  if (mode != 3) option.state |= QStyle::State_Enabled;
  if (mode == 1) option.state |= QStyle::State_MouseOver;
  if (mode == 2) option.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
  QPainter* painter = dc->Painter();
  // Saved and restored around the drawing, so that the composition mode and the clip do not reach
  // the caller's next drawing.
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (clip) {
    const RECT c = OrderedThemeRect(*clip);
    painter->setClipRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top), Qt::IntersectClip);
  }
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, window);
  painter->restore();
  return THEME_OK;
}
