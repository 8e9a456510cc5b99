// The map view's scrolling by line.
#include <algorithm>

#include "mapview/PuxView.h"
#include "platform/windows/KeyState.h"

namespace {
constexpr int kScrollLine = 16;
}  // namespace

bool CPuxView::AutoScrollByKey(int key) {
  const int limitX = std::max(0, m_total.cx - width());
  const int limitY = std::max(0, m_total.cy - height());
  POINT to = m_scroll;
  switch (key) {
    case vn::VK_LEFT:
      if (m_scroll.x <= 0) return false;
      to.x = std::max(0, m_scroll.x - kScrollLine);
      break;
    case vn::VK_UP:
      if (m_scroll.y <= 0) return false;
      to.y = std::max(0, m_scroll.y - kScrollLine);
      break;
    case vn::VK_RIGHT:
      if (m_scroll.x >= limitX) return false;
      to.x = std::min(limitX, m_scroll.x + kScrollLine);
      break;
    case vn::VK_DOWN:
      if (m_scroll.y >= limitY) return false;
      to.y = std::min(limitY, m_scroll.y + kScrollLine);
      break;
    default:
      return false;
  }
  m_scroll = to;
  // The end of the scroll: the tracker re-centres on what is now visible and lays the scroll area out anew.
  KeepCentreOnResize();
  InvalidateView();
  return true;
}
