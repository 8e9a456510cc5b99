#pragma once
// What the map's decoration windows (north arrow, scale bar, titles, link menus) share: the key filter
// that keeps Esc and Enter from closing them and hands Space, Shift and Ctrl to the map tool, the resize
// that keeps the design's proportions, placing a window from its work-file rectangle, and the window's
// handle the document keeps it by.
#include <functional>
#include <memory>
#include <string>

#include "document/windows/DecorationWindows.h"
#include "platform/draw/Gdi.h"

class CBitmap;
class CDC;
class CFont;
class OverlayViewHost;
class QKeyEvent;
class QPoint;
class QWidget;

// True when the key event is taken: Esc and Enter are swallowed, Space, Shift and Ctrl go to the tool.
bool FilterDecorationKey(OverlayViewHost* view, QKeyEvent* event);
// The size w x h' of a window dragged to w x h whose design is bw x bh: the height follows the width, unless
// the window is not that high, when the width follows the height.
void FitToDesignAspect(int& width, int& height, int designWidth, int designHeight);
// A work-file rectangle (view positions) with a positive width and height applied to the window, kept inside
// its parent; false for a degenerate rectangle (the window stays).
bool PlaceFromWorkRect(QWidget* window, const RECT& r);
// The window's rectangle in view positions as the work-file lines carry it.
RECT WorkRectOf(const QWidget* window);

// The font dialog the editors open on a logical font; the application installs it. True with the chosen
// font on OK; false without a chooser. Returns the previous one.
using LogFontChooser = std::function<bool(LOGFONT& font, QWidget* parent)>;
LogFontChooser SetDecorationFontChooser(LogFontChooser chooser);
bool ChooseDecorationFont(LOGFONT& font, QWidget* parent);

// The context menu of the north arrow and the scale bar: change, pin (checked while pinned) and close;
// the chosen command id, 0 for none.
int RunChangePinCloseMenu(QWidget* window, const QPoint& globalPos, const int ids[3], const char* changeText,
                          bool pinned);

// A memory DC over a small bitmap for measuring texts before anything is drawn.
class MeasureDc {
 public:
  MeasureDc();
  ~MeasureDc();
  SIZE Extent(CFont& font, const std::string& text);
  CDC& Dc();

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

// The window side of a decoration's handle, over the decoration's own widget.
class WidgetDecoration : public DecorationWindow {
 public:
  explicit WidgetDecoration(QWidget* self) : m_self(*self) {}
  void SetShown(bool show) override;
  bool IsVisible() const override;
  bool ContainsScreenPoint(int x, int y) const override;
  void DeleteLater() override;

 private:
  QWidget& m_self;
};
