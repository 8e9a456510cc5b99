#pragma once
// The base of every window that floats over the map: legends, class and chart legends, the elevation
// legend, the map title, scale bar, north arrow and the callouts. Such a window is a frameless child widget
// of the map view; its positions are view positions. It can be pinned to a map rectangle, after which it
// follows every pan and zoom, hides itself while the rectangle lies outside the view and comes back when it
// returns. It renders its content through Render into any device context at any resolution and scale,
// keeps a bitmap of its content at its design size and one rendered at another size, and writes its pin
// state at the end of its owner's work-file line.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"
#include "util/Geometry.h"
#include "view/LegendWindows.h"

class CDC;
class OverlayViewHost;
class QContextMenuEvent;
class VcCoord;

// Hit-test codes of CLegendBaseDlg::HitTestMoveResize.
enum : int {
  HT_CLIENT = 1,
  HT_CAPTION = 2,
  HT_SYSMENU = 3,
  HT_TOPLEFT = 13,
  HT_TOPRIGHT = 14,
  HT_BOTTOMLEFT = 16,
  HT_BOTTOMRIGHT = 17,
};

class CLegendBaseDlg : public vn::CDialog, public FloatingLegend {
 public:
  // A child of `parent`, or of the installed view's overlay widget when null.
  explicit CLegendBaseDlg(int templateId, QWidget* parent = nullptr);
  ~CLegendBaseDlg() override;

  // Draws the content into `target` (coordinates of that DC). At 109 dpi and scale 1 one design pixel is one
  // output pixel; line widths and font heights grow with dpi / 109 and with the scale.
  virtual void Render(CDC* dc, const RECT& target, int dpi, double scale) = 0;

  void SetShown(bool show) override { setVisible(show); }
  bool IsMinimizedWindow() const override { return isMinimized(); }
  POINT TopLeft() const override;
  void MoveTopLeft(const POINT& point) override { move(point.x, point.y); }
  void MoveBy(int dx, int dy) override;
  bool HitsVisible(const POINT& screenPoint) const override;

  // ---- Pinning ------------------------------------------------------------------------------------------
  // The pin command: unpins (the window stays), or stores the map rectangles under every floating window
  // as their pinned rectangles and pins this one.
  void TogglePinned();
  // Unpins and returns to the design size at the present top-left corner.
  void Unpin();
  // Hidden by the user: showing its layer again does not bring it back.
  void HideOnRequest();
  // After a resize: drawn afresh when larger than designed both ways, else from the cached picture.
  void RefreshAfterResize();
  // A pinned window with a usable rectangle moves onto it, hidden while it lies outside the view.
  void FollowMap() override;
  // The move of FollowMap without hiding or showing.
  void MoveToPinnedRect() override;
  // Visible, or hidden only because its pinned rectangle left the view.
  bool IsShown() const;
  bool IsPinned() const override { return m_nPinned != 0; }
  // A rectangle is usable when it has width and height.
  bool HasUsablePinnedRect() const;
  const MapRect& GetPinnedMapRect() const { return m_pinnedRect; }
  const MapRect& GetFreeMapRect() const { return m_freeRect; }
  // Mode 1 the pinned rectangle, 0 the free one.
  void SetMapRect(int mode, const MapRect& r) override;
  void SetPinned(bool on) { m_nPinned = on ? 1 : 0; }
  bool IsHiddenOutOfView() const override { return m_bHiddenOutOfView; }
  void SetHiddenOutOfView(bool on) override { m_bHiddenOutOfView = on; }
  bool IsShownOnRequest() const override { return m_bShownOnRequest; }
  void SetShownOnRequest(bool on) { m_bShownOnRequest = on; }
  bool IsPositionLocked() const { return m_nLocked != 0; }
  void SetPositionLocked(bool on) { m_nLocked = on ? 1 : 0; }
  bool IsWebMercator() const { return m_nWebMercator != 0; }

  // ---- Size and painting ------------------------------------------------------------------------------------
  int GetDesignWidth() const { return m_designWidth; }
  int GetDesignHeight() const { return m_designHeight; }
  void SetDesignSize(int width, int height) override;
  // Moves and sizes the window (view positions, right and bottom exclusive; each side kept within 2^23
  // pixels of the view).
  void MoveWindow(const RECT& r) override;
  RECT GetWindowRect() const override;
  bool IsVisibleWindow() const override { return isVisible(); }
  bool IsHiddenWindow() const override { return isHidden(); }
  void ShowWithoutActivating() override;
  void HideWindow() override { hide(); }
  void RepaintNow() override { repaint(); }
  const QWidget* Widget() const override { return this; }
  // The corner and caption codes for a window the user drags from anywhere and resizes at its corners; a
  // locked or pinned window answers HT_SYSMENU everywhere. The point is a view position.
  int HitTestMoveResize(const POINT& point) const;
  // Renders the content at cx x cy into the rendered bitmap (white first) at 109 dpi and the scale that fits
  // the design size; nothing while the design size is not set.
  void RenderToBitmap(int cx, int cy);
  // Pixels per unit of the screen the window shows on: its bitmaps have that many, so they show sharp.
  double ScreenPixelRatio() const;
  // Paints the rendered bitmap when valid, else the content bitmap, into the client area: 1:1 when it fits
  // either way, else stretched (halftone) into the centred rectangle keeping the bitmap's proportions.
  void PaintCached(CDC* dc);
  // Renders into the printer rectangle at its resolution and scale 1, then frames it in black with a pen of
  // dpi / 109 pixels.
  void PrintFramed(CDC* dc, const RECT& target, int dpi);
  CBitmap& ContentBitmap() { return m_content; }
  CBitmap& RenderedBitmap() { return m_rendered; }
  bool IsRenderedValid() const { return m_bRenderedValid; }
  void InvalidateRendered() { m_bRenderedValid = false; }
  bool IsScaledDisplay() const { return m_bScaledDisplay; }
  void SetScaledDisplay(bool on) { m_bScaledDisplay = on; }

  // ---- Work file ------------------------------------------------------------------------------------------
  // The pin group: pinned flag, then xmin, ymin, xmax, ymax in degrees. Fewer than five fields, or a
  // rectangle with a number that is not finite or beyond 1e6 degrees, are not applied.
  void ReadPinState(const std::vector<std::string>& fields) override;
  // ",%d,%.8f,%.8f,%.8f,%.8f", or ",0,0,0,0,0" for a window without a usable pinned rectangle; false when
  // the write failed.
  bool WritePinState(FILE* f) const;
  std::string FormatPinState() const override;
  // The design-size group, taken only while the window is pinned; fewer than two fields, or a side below 0
  // or above 32767, are not applied.
  void ReadDesignSize(const std::vector<std::string>& fields);
  // ",%d,%d" for a pinned window with a usable rectangle, else ",0,0".
  bool WriteDesignSize(FILE* f) const;
  std::string FormatDesignSize() const;

  // ---- Context menu ---------------------------------------------------------------------------------------
  // One command of the window's context menu: its text (CP932), whether it is enabled, whether it has a
  // check and that check is set, and whether a separator stands above it.
  struct MenuEntry {
    int id;
    const char* text;
    bool enabled;
    bool checked;
    bool checkable = false;
    bool separated = false;
  };
  // The commands every floating window's menu ends with.
  struct WindowCommandIds {
    int hide;
    int normalSize;
    int pin;
    int close;
  };
  // Appends "非表示", "通常のサイズに戻す" (enabled while the size is not the design size), "地図上に固定する"
  // (checked while pinned) and "閉じる"; with `separated`, hide and close stand below separators.
  void AppendWindowEntries(std::vector<MenuEntry>& entries, const WindowCommandIds& ids, bool separated) const;

 protected:
  // Shows the menu of `entries` where the event asks; the chosen id, 0 for none or while minimised.
  int ChooseFromContextMenu(QContextMenuEvent* event, const std::vector<MenuEntry>& entries);
  // Paints the client area: through the cached bitmaps in scaled display, else Render at 109 dpi.
  virtual void OnPaint(CDC* dc);
  // Lets the user drag the window from anywhere and resize it at its corners (see HitTestMoveResize).
  void EnableMoveResize(bool on) { m_bMoveResize = on; }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  int m_designWidth = 0;
  int m_designHeight = 0;
  bool m_bScaledDisplay = false;
  bool m_bRenderedValid = false;
  CBitmap m_content;
  CBitmap m_rendered;
  OverlayViewHost* m_pView = nullptr;  // not owned
  int m_nWebMercator = 0;
  int m_nLocked = 0;
  int m_nPinned = 0;
  MapRect m_freeRect;
  MapRect m_pinnedRect;
  bool m_bHiddenOutOfView = false;
  bool m_bShownOnRequest = true;

 private:
  void MoveOntoPinnedRect();

  bool m_bMoveResize = false;
  int m_dragCode = 0;
  POINT m_dragStart;
  RECT m_dragRect;
};

// The map rectangle under the window by the view's transform, stored as its pinned (mode 1) or free (0)
// rectangle; what the view does for each floating window in UpdateOverlayMapRects.
void StoreOverlayMapRect(CLegendBaseDlg& window, int mode, const VcCoord& viewTransform);
// Moves a floating window by an offset, kept inside its parent; nothing for null or a minimised window.
void MoveOverlayWindowBy(QWidget* window, int dx, int dy);
// The dialog behind a legend handle a drawer keeps; null when there is none.
inline CLegendBaseDlg* LegendDialogOf(FloatingLegend* legend) { return dynamic_cast<CLegendBaseDlg*>(legend); }
inline const CLegendBaseDlg* LegendDialogOf(const FloatingLegend* legend) {
  return dynamic_cast<const CLegendBaseDlg*>(legend);
}
