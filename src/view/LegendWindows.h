#pragma once
// The three legend windows a layer drawer keeps: the class legend and the chart legend (floating windows
// over the map) and the legend check window. The drawer holds window-free handles on them; the windows
// derive from a dialog class and their handle and live above the document, whose application installs the
// factory that makes them. A drawer owns what it gets.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class PuxData;
class QWidget;
struct GraphStyle;
struct RankStyle;

// A handle whose holder notices when the window behind it is deleted first (the windows are child widgets
// of the map view as well, which may delete them at exit).
class GuardedHandle {
 public:
  GuardedHandle() = default;
  GuardedHandle(const GuardedHandle&) = delete;
  GuardedHandle& operator=(const GuardedHandle&) = delete;
  virtual ~GuardedHandle() {
    if (m_slot) *m_slot = nullptr;
  }

 private:
  template <class>
  friend class HandleSlot;
  GuardedHandle** m_slot = nullptr;
};

// Holds one guarded handle: null once the handle is deleted elsewhere.
template <class Handle>
class HandleSlot {
 public:
  HandleSlot() = default;
  HandleSlot(const HandleSlot&) = delete;
  HandleSlot& operator=(const HandleSlot&) = delete;
  ~HandleSlot() { Release(); }

  Handle* data() const { return static_cast<Handle*>(m_handle); }
  explicit operator bool() const { return m_handle != nullptr; }
  HandleSlot& operator=(Handle* handle) {
    Release();
    m_handle = handle;
    if (handle) static_cast<GuardedHandle*>(handle)->m_slot = &m_handle;
    return *this;
  }
  // Deletes the handle held, if any.
  void Destroy() {
    Handle* doomed = data();
    Release();
    delete doomed;
  }

 private:
  void Release() {
    if (m_handle) m_handle->m_slot = nullptr;
    m_handle = nullptr;
  }
  GuardedHandle* m_handle = nullptr;
};

// A class or chart legend: a floating window over the map (CLegendBaseDlg).
class FloatingLegend : public GuardedHandle {
 public:
  virtual void SetShown(bool show) = 0;
  virtual bool IsMinimizedWindow() const = 0;
  // The top-left corner (view positions).
  virtual POINT TopLeft() const = 0;
  virtual void MoveTopLeft(const POINT& point) = 0;
  // Moves by an offset, kept inside its parent; nothing while minimised.
  virtual void MoveBy(int dx, int dy) = 0;
  // Whether the screen point lies in the window while it is visible.
  virtual bool HitsVisible(const POINT& screenPoint) const = 0;
  virtual void SetDesignSize(int width, int height) = 0;
  virtual void MoveWindow(const RECT& r) = 0;
  virtual void FollowMap() = 0;
  virtual bool IsShownOnRequest() const = 0;
  virtual void SetHiddenOutOfView(bool on) = 0;
  virtual void ReadPinState(const std::vector<std::string>& fields) = 0;
  // What the document asks of any floating window (legends, decorations, callouts): where it is, whether it
  // shows, its pin state and the map rectangles under it. The rectangle is in view positions, right and
  // bottom exclusive.
  virtual RECT GetWindowRect() const = 0;
  virtual bool IsVisibleWindow() const = 0;
  virtual bool IsHiddenWindow() const = 0;
  virtual void ShowWithoutActivating() = 0;
  virtual void HideWindow() = 0;
  // Paints the window at once.
  virtual void RepaintNow() = 0;
  virtual bool IsPinned() const = 0;
  virtual bool IsHiddenOutOfView() const = 0;
  // Moves onto the pinned rectangle without hiding or showing.
  virtual void MoveToPinnedRect() = 0;
  // Mode 1 the pinned rectangle, 0 the free one.
  virtual void SetMapRect(int mode, const MapRect& r) = 0;
  // The pin group of the work file (",pinned,xmin,ymin,xmax,ymax").
  virtual std::string FormatPinState() const = 0;
  // The window itself, only to compare it with a window a caller holds.
  virtual const QWidget* Widget() const = 0;
};

// The floating window behind a handle of another kind (a callout, a decoration, an elevation legend), when
// that window floats over the map; null otherwise.
template <class Handle>
FloatingLegend* FloatingOf(Handle* handle) {
  return dynamic_cast<FloatingLegend*>(handle);
}
template <class Handle>
const FloatingLegend* FloatingOf(const Handle* handle) {
  return dynamic_cast<const FloatingLegend*>(handle);
}

// The legend check window (dialog template 481), a modeless window of the layer's classification.
class LegendCheckWindow : public GuardedHandle {
 public:
  bool IsOpenedByUser() const { return m_bOpenedByUser; }
  void SetOpenedByUser(bool on) { m_bOpenedByUser = on; }
  virtual void SetShown(bool show) = 0;
  virtual bool IsHiddenWindow() const = 0;
  // Raises and activates the window.
  virtual void BringUp() = 0;
  virtual void SetWindowRect(const RECT& r) = 0;
  // Moves by an offset, kept inside its parent; nothing while minimised.
  virtual void MoveBy(int dx, int dy) = 0;
  // Restores the window from the fields of its work-file line.
  virtual void RestoreState(const std::vector<std::string>& fields) = 0;
  // The whole work-file line ("key=..." and the line end), the rectangle in client coordinates of `main`;
  // empty when the window writes none.
  virtual std::string WriteState(const char* key, const QWidget* main) const { return {}; }

 private:
  bool m_bOpenedByUser = false;
};

class LegendWindowFactory {
 public:
  virtual ~LegendWindowFactory() = default;
  // Each returns a new window (not yet shown), or null when it could not be created. The class legend
  // reads its record (and writes its range texts back) only while it is made.
  virtual FloatingLegend* CreateClassLegend(PuxData* layer, RankStyle* rank) = 0;    // template 480
  virtual FloatingLegend* CreateChartLegend(PuxData* layer, GraphStyle* chart) = 0;  // template 480
  virtual LegendCheckWindow* CreateLegendCheck(PuxData* layer, RankStyle* rank) = 0;
};

LegendWindowFactory* GetLegendWindowFactory();
// Returns the previous factory.
LegendWindowFactory* InstallLegendWindowFactory(LegendWindowFactory* factory);
