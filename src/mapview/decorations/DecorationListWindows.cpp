/*
 * Creates the document's list windows and gives them a common way to reach the decorations they
 * list. An item's data is matched against the windows the document holds before it is used as a
 * dialog. Titles and commands then go through the ListedDecoration interface, found by a cast at
 * run time, so dialogs without it are still accepted.
 */
#include "mapview/decorations/DecorationListWindows.h"

#include <QCloseEvent>
#include <QCursor>
#include <QWidget>

#include "mapview/decorations/LegendShowDlg.h"
#include "mapview/decorations/LinkMenuShowDlg.h"
#include "platform/QtText.h"
#include "util/windows/WindowUtil.h"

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
  if (window) window->SetShown(false);
  // Null when the value matches none of the cases above.
  return window;
}

void PlaceDecorationList(QWidget& list, int width) {
  const QPoint cursor = QCursor::pos();
  list.resize(width, kListHeight);
  list.move(cursor.x() - kListCursorOffset, cursor.y() - kListCursorOffset);
}

// The leading :: is needed because the member's name hides the free function.
void DecorationListDlg::ActivateOrShow() { ::ActivateOrShow(*this); }

void DecorationListDlg::closeEvent(QCloseEvent* event) {
  // An accepted close would let Qt delete a window marked for deletion on close; ignoring it keeps
  // the list for the next showing.
  event->ignore();
  hide();
}

vn::CDialog* DecorationDialog(const DecorationPtr& window) { return dynamic_cast<vn::CDialog*>(window.get()); }

// Compares addresses and never dereferences the data, so a pointer to a destroyed window can be
// passed. The data must have been stored from a vn::CDialog pointer, since another base of the
// same object may have a different address.
vn::CDialog* HeldDecoration(const std::vector<DecorationPtr>& windows, const void* data) {
  if (!data) return nullptr;
  for (const DecorationPtr& window : windows) {
    if (vn::CDialog* dialog = DecorationDialog(window); dialog && dialog == data) return dialog;
  }
  return nullptr;
}

std::string DecorationTitleText(const vn::CDialog& window) {
  if (const auto* listed = dynamic_cast<const ListedDecoration*>(&window)) return listed->GetTitleText();
  return vn::FromQString(window.windowTitle());
}

bool SendDecorationCommand(vn::CDialog& window, int id) {
  auto* listed = dynamic_cast<ListedDecoration*>(&window);
  if (!listed) return false;
  listed->OnDecorationCommand(id);
  return true;
}

// The QPointers turn null when their windows are destroyed, but the vector itself must not change
// during the loop, or the iterators become invalid.
void SendToDecorationsLastFirst(const std::vector<QPointer<vn::CDialog>>& windows, int id) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // A command before may have taken a window with it.
    if (*it) SendDecorationCommand(**it, id);
  }
}
