// The drawer's legend windows: the class legend, the chart legend and the legend check window.
#include "view/PuxDraw.h"
#include "view/PuxDrawLegends.h"

namespace {

// The pointer is borrowed: nothing here deletes the factory, so it must stay alive while
// installed. While it is null no legend window can be made.
LegendWindowFactory* g_legendFactory = nullptr;

// Rejects a null rectangle and one whose width and height are both zero, so that the caller falls
// back on the remembered corner.
bool IsUsableLegendRect(const RECT* rect) { return rect && (rect->right != rect->left || rect->bottom != rect->top); }

}  // namespace

LegendWindowFactory* GetLegendWindowFactory() { return g_legendFactory; }

// Null may be installed to stop the making of windows. The earlier factory is handed back so that
// the caller can put it in place again.
LegendWindowFactory* InstallLegendWindowFactory(LegendWindowFactory* factory) {
  LegendWindowFactory* previous = g_legendFactory;
  g_legendFactory = factory;
  return previous;
}

FloatingLegend* PuxDraw::GetClassLegendWindow() const { return m_legends->classLegend.data(); }
FloatingLegend* PuxDraw::GetChartLegendWindow() const { return m_legends->chartLegend.data(); }
LegendCheckWindow* PuxDraw::GetLegendCheckWindow() const { return m_legends->check.data(); }

namespace {

// Replaces a legend window by a new one from `make`: at the rectangle given (which, with `designFromRect`,
// becomes its design size), else at the old window's top-left corner with its own size; then shown.
template <class Make>
void ReplaceLegendWindow(HandleSlot<FloatingLegend>& slot, const RECT* rect, bool designFromRect, Make&& make) {
  // Stays false for a minimized window, whose corner is not taken over; the new window then stays
  // where its maker put it unless a rectangle is given.
  bool remembered = false;
  POINT oldTopLeft{};
  if (FloatingLegend* old = slot.data()) {
    if (!old->IsMinimizedWindow()) {
      oldTopLeft = old->TopLeft();
      remembered = true;
    }
    // The old window goes before the new one is made, so its corner has to be read above. With no
    // factory, or when `make` returns null, the drawer is left without this legend.
    slot.Destroy();
  }
  FloatingLegend* window = g_legendFactory ? make(*g_legendFactory) : nullptr;
  if (!window) return;
  slot = window;
  if (IsUsableLegendRect(rect)) {
    // The design size is set before the move. A rectangle (10, 20, 210, 120) gives a design size
    // of 200 x 100.
    if (designFromRect) window->SetDesignSize(rect->right - rect->left, rect->bottom - rect->top);
    window->MoveWindow(*rect);
  } else if (remembered) {
    window->MoveTopLeft(oldTopLeft);
  }
  window->SetShown(true);
}

}  // namespace

// The window gets the drawer's full record, not the copy from GetClassifyingRankSettings, so
// entries switched off in the check window are still in what it is given.
void PuxDraw::ShowClassLegend(const RECT* rect) {
  ReplaceLegendWindow(m_legends->classLegend, rect, true, [this](LegendWindowFactory& factory) {
    return factory.CreateClassLegend(m_pLayer, m_pRank.get());
  });
}

// Hands over the caller's record by address in place of the drawer's own. Without a rectangle the
// new window takes over the old one's corner.
void PuxDraw::ShowClassLegendOf(RankStyle& shown) {
  ReplaceLegendWindow(m_legends->classLegend, nullptr, true, [this, &shown](LegendWindowFactory& factory) {
    return factory.CreateClassLegend(m_pLayer, &shown);
  });
}

// A rectangle only places the chart legend here; unlike for the class legend, it does not become
// the design size.
void PuxDraw::ShowChartLegend(const RECT* rect) {
  ReplaceLegendWindow(m_legends->chartLegend, rect, false, [this](LegendWindowFactory& factory) {
    return factory.CreateChartLegend(m_pLayer, &m_graph);
  });
}

namespace {

// A window that is not to be shown on request is left alone in both directions. Hiding also drops
// the out-of-view mark, while showing leaves that mark as it is.
void ShowLegendOnRequest(FloatingLegend* window, bool show) {
  if (!window || !window->IsShownOnRequest()) return;
  window->SetShown(show);
  if (!show) window->SetHiddenOutOfView(false);
}

}  // namespace

void PuxDraw::ShowClassLegendWindow(bool show) { ShowLegendOnRequest(m_legends->classLegend.data(), show); }

void PuxDraw::ShowChartLegendWindow(bool show) { ShowLegendOnRequest(m_legends->chartLegend.data(), show); }

// With a rectangle (from a work file) the window is placed and, unless `show`, made without being opened;
// otherwise it is brought up as the user asked for it.
void PuxDraw::ShowLegendCheck(const RECT* rect, bool show) {
  // Unlike the two legends, this window is made once and reused: later calls neither replace it
  // nor hand over m_pRank again.
  if (!m_legends->check) {
    LegendCheckWindow* window = g_legendFactory ? g_legendFactory->CreateLegendCheck(m_pLayer, m_pRank.get()) : nullptr;
    if (!window) return;
    m_legends->check = window;
  }
  LegendCheckWindow* window = m_legends->check.data();
  if (rect) {
    // A rectangle flat in either direction leaves the window where it is, but `show` is still
    // obeyed below.
    if (rect->left != rect->right && rect->top != rect->bottom) {
      window->SetWindowRect(*rect);
    }
    if (!show) {
      // With this mark off, ShowLegendCheckWindow ignores the window until a later call here opens
      // it.
      window->SetOpenedByUser(false);
      return;
    }
  }
  // A window already on screen is only raised, and its opened-by-user mark is not touched.
  if (!window->IsHiddenWindow()) {
    window->BringUp();
  } else {
    window->SetShown(true);
    window->SetOpenedByUser(true);
  }
}

// Hides and shows without changing the opened-by-user mark, so a window hidden here comes back
// with the next `show`, and one made but never opened stays hidden.
void PuxDraw::ShowLegendCheckWindow(bool show) {
  LegendCheckWindow* window = m_legends->check.data();
  if (window && window->IsOpenedByUser()) window->SetShown(show);
}

bool PuxDraw::IsLegendCheckVisible() const {
  const LegendCheckWindow* window = m_legends->check.data();
  return window && !window->IsHiddenWindow();
}

// The entries the window switched off go with it.
void PuxDraw::DestroyLegendCheckWindow() {
  m_legends->check.Destroy();
  // An empty list means no filter, so GetClassifyingRankSettings returns the full record again.
  SetRankFilter({});
}

bool PuxDraw::ClearChart() {
  // When the flag reports nothing to clear, the window is left alone and the caller learns that
  // nothing changed.
  if (!m_disp.ClearChartFlag()) return false;
  m_legends->chartLegend.Destroy();
  return true;
}

// Takes both windows of the classification and the entry filter with it. The record m_pRank is not
// released here.
bool PuxDraw::ClearRank() {
  if (!m_disp.ClearRankFlag()) return false;
  m_legends->classLegend.Destroy();
  DestroyLegendCheckWindow();
  return true;
}

// The legend check window does not follow the map; only MoveLegendWindowsBy moves all three.
void PuxDraw::FollowMapLegendWindows() {
  if (FloatingLegend* window = m_legends->classLegend.data()) window->FollowMap();
  if (FloatingLegend* window = m_legends->chartLegend.data()) window->FollowMap();
}

void PuxDraw::MoveLegendWindowsBy(int dx, int dy) {
  if (FloatingLegend* window = m_legends->classLegend.data()) window->MoveBy(dx, dy);
  if (FloatingLegend* window = m_legends->chartLegend.data()) window->MoveBy(dx, dy);
  if (LegendCheckWindow* window = m_legends->check.data()) window->MoveBy(dx, dy);
}

// The legend check window is not tested, so a point over it alone gives false.
bool PuxDraw::HitLegendWindows(const POINT& point) const {
  const FloatingLegend* classLegend = m_legends->classLegend.data();
  const FloatingLegend* chartLegend = m_legends->chartLegend.data();
  return (classLegend && classLegend->HitsVisible(point)) || (chartLegend && chartLegend->HitsVisible(point));
}

// The fields are dropped when there is no window, so the legend has to be made before its state is
// read.
void PuxDraw::ReadChartLegendState(const std::vector<std::string>& fields) {
  if (FloatingLegend* window = m_legends->chartLegend.data()) window->ReadPinState(fields);
}

void PuxDraw::ReadClassLegendState(const std::vector<std::string>& fields) {
  if (FloatingLegend* window = m_legends->classLegend.data()) window->ReadPinState(fields);
}

void PuxDraw::ReadLegendCheckState(const std::vector<std::string>& fields) {
  if (LegendCheckWindow* window = m_legends->check.data()) window->RestoreState(fields);
}
