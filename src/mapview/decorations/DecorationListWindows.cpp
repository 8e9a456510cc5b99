#include "mapview/decorations/DecorationListWindows.h"

#include <QCursor>
#include <QWidget>

#include "mapview/decorations/LegendShowDlg.h"
#include "mapview/decorations/LinkMenuShowDlg.h"

namespace {

constexpr int kListCursorOffset = 50;
constexpr int kListHeight = 400;

}  // namespace

std::unique_ptr<DecorationList> DecorationListWindows::CreateList(List list) {
  std::unique_ptr<DecorationList> window;
  switch (list) {
    case TITLE_LIST: window = std::make_unique<CLegendShowDlg>(&m_doc, CLegendShowDlg::KIND_TITLES, m_parent); break;
    case LEGEND_LIST: window = std::make_unique<CLegendShowDlg>(&m_doc, CLegendShowDlg::KIND_LEGENDS, m_parent); break;
    case LINK_MENU_LIST: window = std::make_unique<CLinkMenuShowDlg>(&m_doc, m_parent); break;
  }
  // Made hidden; the document shows it.
  if (window) window->hide();
  return window;
}

void PlaceDecorationList(QWidget& list, int width) {
  const QPoint cursor = QCursor::pos();
  list.resize(width, kListHeight);
  list.move(cursor.x() - kListCursorOffset, cursor.y() - kListCursorOffset);
}

vn::CDialog* HeldDecoration(const std::vector<DialogPtr>& windows, const void* data) {
  if (!data) return nullptr;
  for (const DialogPtr& window : windows) {
    if (window.get() == data) return window.get();
  }
  return nullptr;
}

void SendToDecorationsLastFirst(const std::vector<QPointer<vn::CDialog>>& windows, int id) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // A command before may have taken a window with it.
    if (*it) SendDecorationCommand(**it, id);
  }
}
