// The per-layer list windows of the application.
#include "app/AttributeListWindows.h"

#include <QWidget>

#include "app/AttributeCardWindows.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CsvCardDlg.h"
#include "attributes/lists/AtrListDlg.h"
#include "attributes/lists/CoordListDlg.h"
#include "attributes/lists/CsvListDlg.h"
#include "document/PuxDoc.h"
#include "document/workfile/WorkFileKeys.h"
#include "gui/windows/ToolDialog.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/windows/WindowUtil.h"
#include "view/PuxDraw.h"

namespace {

constexpr int kAttributeListCommand = 33071;
constexpr int kResultListCommand = 33057;
// Both table commands, this one and the next, lead to the same ShowTableList, so a joined CSV and
// a DBF share one window per layer.
constexpr int kJoinedListCommand = 32863;
constexpr int kDbfListCommand = 32871;
constexpr int kCoordListCommand = 32808;
// A new list window opens this far below the main window's client origin.
constexpr int kFirstLeft = 0;
constexpr int kFirstTop = 50;

// Gives the layer as a Gen, or null for a null pointer, a group or an object of another class. The
// Ensure methods pass through here before they touch their maps, so the maps get no entry for such
// layers.
Gen* UserLayerOf(PuxData* layer) {
  if (!layer || layer->IsGroup()) return nullptr;
  return dynamic_cast<Gen*>(layer);
}

// Brings a list window up over the others, refreshed.
template <class Window>
Window* Present(Window* window) {
  // A null window passes straight through, so a caller can hand over the result of an Ensure
  // method unchecked. The refresh comes before show so that the window appears with its current
  // rows.
  if (!window) return nullptr;
  window->Refresh();
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// The widget's area in screen coordinates, without the window frame; right and bottom are one past
// the last pixel. A 300 by 200 widget whose origin maps to (100, 80) gives 100, 80, 400, 280.
RECT ScreenRectOf(const QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return RECT{at.x(), at.y(), at.x() + w->width(), at.y() + w->height()};
}

}  // namespace

// The order matters here: the cards are made before the hooks are installed, because several hooks
// go on to m_cards. The hooks and command handlers keep a bare pointer to this object, which is
// why the destructor puts an empty set of hooks in their place.
AttributeListWindows::AttributeListWindows(CPuxView& view, vn::CommandRouter& router, QObject* parent)
    : QObject(parent), m_view(view) {
  router.OnCommand(vn::CmdTarget::View, kAttributeListCommand, [this](int) { ShowAttributeList(); });
  router.OnCommand(vn::CmdTarget::View, kResultListCommand, [this](int) { ShowResultList(); });
  router.OnCommand(vn::CmdTarget::View, kCoordListCommand, [this](int) { ShowCoordList(); });
  for (int id : {kJoinedListCommand, kDbfListCommand}) {
    router.OnCommand(vn::CmdTarget::View, id, [this](int) { ShowTableList(); });
  }
  // The cards get two callbacks instead of a reference to this class: the first spreads a changed
  // box to the layer's windows, the second tells whether one of the layer's lists has the box
  // ticked.
  m_cards = std::make_unique<AttributeCardWindows>(
      m_view, router, [this](PuxData& layer, int id, bool on) { ShareCheck(layer, id, on); },
      [this](PuxData& layer, int id) {
        for (const CAtrListDlg* list : {static_cast<const CAtrListDlg*>(AttributeList(&layer)),
                                        static_cast<const CAtrListDlg*>(ResultList(&layer))}) {
          // The GetDlgItem test comes first because a list need not contain the box that is asked
          // about.
          if (list && list->GetDlgItem(id) && list->IsDlgButtonChecked(id)) return true;
        }
        const CCsvListDlg* table = TableList(&layer);
        // The table list is asked about the centre box only; for another id the answer is false
        // once the two lists above have said no.
        return id == CCsvListDlg::IDC_CENTRE && table && table->IsDlgButtonChecked(id);
      });
  PuxDraw::ListWindowHooks hooks;
  hooks.refresh = [this](PuxData& layer, vn::CDialog* window) { RefreshLayer(layer, window); };
  hooks.destroyed = [this](PuxData& layer) { Drop(layer); };
  // Hands out the features in the row order of the layer's attribute list. Without a visible list
  // it returns false before the clear, so the caller's vector keeps what it held.
  hooks.listed = [this](PuxData& layer, std::vector<int>& features) {
    const CAtrListDlg* list = AttributeList(&layer);
    if (!list || !list->isVisible()) return false;
    features.clear();
    for (const AtrListRow& row : list->Rows()) features.push_back(row.feature);
    return true;
  };
  hooks.show = [this](PuxData& layer, PuxDraw::AttrWindow kind, bool activate) {
    return ShowWindow(layer, kind, activate);
  };
  hooks.visible = [this](const PuxData& layer, PuxDraw::AttrWindow kind) {
    const QWidget* w = WindowOf(layer, kind);
    return w && w->isVisible();
  };
  hooks.hide = [this](PuxData& layer, PuxDraw::AttrWindow kind) {
    if (QWidget* w = WindowOf(layer, kind)) w->hide();
  };
  hooks.destroy = [this](PuxData& layer, PuxDraw::AttrWindow kind) { DestroyWindow(layer, kind); };
  hooks.move = [this](PuxData& layer, PuxDraw::AttrWindow kind, int dx, int dy) {
    // A minimised window stays where it is. Both pos() and move() count from the frame's corner,
    // so repeated moves add up without drift: a window at (200, 100) moved by 10 and -5 lands at
    // (210, 95).
    if (QWidget* w = WindowOf(layer, kind); w && !w->isMinimized()) w->move(w->pos() + QPoint(dx, dy));
  };
  hooks.hits = [this](const PuxData& layer, PuxDraw::AttrWindow kind, const POINT& at) {
    return IsPointInVisibleWindow(WindowOf(layer, kind), QPoint(at.x, at.y));
  };
  PuxDraw::SetListWindowHooks(std::move(hooks));
  m_view.GetDocument().SetLayerListWindows(this);
}

// The document goes before the frame that owns this object, so it is not told.
AttributeListWindows::~AttributeListWindows() { PuxDraw::SetListWindowHooks({}); }

// Looks the layer up with find, not with the index operator, which would leave an empty entry
// behind for each layer merely asked about. A null layer gives null, since no null key is ever
// stored. The other lookups work the same way.
CAtrListDlg* AttributeListWindows::AttributeList(PuxData* layer) const {
  auto it = m_lists.find(layer);
  return it == m_lists.end() ? nullptr : it->second.get();
}

CFindListDlg* AttributeListWindows::ResultList(PuxData* layer) const {
  auto it = m_results.find(layer);
  return it == m_results.end() ? nullptr : it->second.get();
}

// Returns the existing window untouched, or makes one, connects it, copies the shared boxes and
// places it. It stays hidden; showing and filling it is left to the caller.
CAtrListDlg* AttributeListWindows::EnsureAttributeList(PuxData& data) {
  Gen* layer = UserLayerOf(&data);
  if (!layer) return nullptr;
  // The reference stays valid while other entries come and go, because std::map does not move its
  // elements. The slot is filled before TakeSharedChecks runs, so that method meets the new window
  // in the map and has to skip it.
  auto& slot = m_lists[layer];
  if (slot) return slot.get();
  QWidget* main = m_view.window();
  slot = std::make_unique<CAtrListDlg>(&m_view.GetDocument(), layer, main);
  CAtrListDlg* list = slot.get();
  list->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
  // The callbacks keep the layer by address, so the window must not outlive its layer; Drop
  // removes it when the destroyed hook reports the layer.
  list->SetCheckShare([this, &data](int id, bool on) { ShareCheck(data, id, on); });
  list->SetInfoShower([this, layer](int feature) { m_view.GetDocument().ShowInfoWindowReplacing(layer, feature); });
  list->Create();
  TakeSharedChecks(data, *list);
  // Cascaded over the other user layers' visible lists that stand on the same place.
  const QPoint origin = main ? main->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // With the main window's origin at (100, 80) and a list of 400 by 300 the start is 100, 130,
  // 500, 430: the left edge is kept and the top lies 50 lower.
  const RECT start{origin.x() + kFirstLeft, origin.y() + kFirstTop, origin.x() + kFirstLeft + list->width(),
                   origin.y() + kFirstTop + list->height()};
  std::vector<RECT> others;
  for (const auto& [other, window] : m_lists) {
    // The new list is already in the map and must not count as an obstacle to itself. Hidden lists
    // take up no place either.
    if (other != layer && window && window->isVisible()) others.push_back(ScreenRectOf(window.get()));
  }
  // Without a main window the right and bottom limits are 1048576, far beyond a real screen, so
  // they do not restrict the cascade in practice.
  const RECT bounds = main ? ScreenRectOf(main) : RECT{start.left, start.top, 1 << 20, 1 << 20};
  const RECT r = CascadeListRect(start, others, bounds);
  list->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return list;
}

CAtrListDlg* AttributeListWindows::ShowAttributeList() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  return Present(edit ? EnsureAttributeList(*edit) : nullptr);
}

// Works like EnsureAttributeList but does not cascade: each new result list opens at the same
// offset from the main window. Without a main window no position is set.
CFindListDlg* AttributeListWindows::EnsureResultList(PuxData& data) {
  Gen* layer = UserLayerOf(&data);
  if (!layer) return nullptr;
  auto& slot = m_results[layer];
  if (!slot) {
    QWidget* main = m_view.window();
    slot = std::make_unique<CFindListDlg>(&m_view.GetDocument(), layer, main);
    slot->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
    slot->SetCheckShare([this, &data](int id, bool on) { ShareCheck(data, id, on); });
    slot->Create();
    TakeSharedChecks(data, *slot);
    if (main) {
      const QPoint origin = main->mapToGlobal(QPoint(0, 0));
      slot->move(origin.x() + kFirstLeft, origin.y() + kFirstTop);
    }
  }
  return slot.get();
}

CFindListDlg* AttributeListWindows::ShowResultList() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  Gen* layer = UserLayerOf(edit);
  // The result list shows the selection, so with nothing selected the command does nothing and an
  // existing window is neither raised nor refreshed.
  if (!layer || !layer->HasSelection()) return nullptr;
  CFindListDlg* list = EnsureResultList(*edit);
  if (!list) return nullptr;
  // Present cannot be used here because this Refresh takes an argument: true when the list is
  // being opened, false when RefreshLayer updates it along with the other windows.
  list->Refresh(true);
  list->show();
  list->raise();
  list->activateWindow();
  return list;
}

CCsvListDlg* AttributeListWindows::TableList(PuxData* layer) const {
  auto it = m_tables.find(layer);
  return it == m_tables.end() ? nullptr : it->second.get();
}

CCsvListDlg* AttributeListWindows::EnsureTableList(PuxData& data) {
  Gen* layer = UserLayerOf(&data);
  // The record count is tested before the map is consulted, so a layer whose joined table has no
  // records gets null even if a list had been made for it earlier.
  if (!layer || layer->GetJoinedRecordCount() <= 0) return nullptr;
  auto& slot = m_tables[layer];
  if (!slot) {
    slot = std::make_unique<CCsvListDlg>(&m_view.GetDocument(), layer, m_view.window());
    slot->SetCentring([this](const MapRect& r) { return m_view.CentreOnRect(r); });
    slot->SetBoxChanged([this, layer](int id, bool on) { OnTableBox(layer, id, on); });
    // The full redraw is requested before the map is invalidated, so that the repaint which
    // follows already sees the request.
    slot->SetMapRepaint([this] {
      m_view.SetFullRedraw();
      m_view.InvalidateMap();
    });
    slot->Create();
    // TakeSharedChecks works on CAtrListDlg windows only, so the table list picks up its centre
    // box here, from the layer's attribute list.
    if (CAtrListDlg* list = AttributeList(layer); list && list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE)) {
      slot->SetSharedBox(CCsvListDlg::IDC_CENTRE, true);
    }
  }
  return slot.get();
}

CCsvListDlg* AttributeListWindows::ShowTableList() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  return Present(edit ? EnsureTableList(*edit) : nullptr);
}

// Receives the box changes of a table list. The centre box is passed on under the id the attribute
// list uses for it; the box for drawing selected records concerns the map alone and just causes a
// repaint. Other ids have no effect.
void AttributeListWindows::OnTableBox(PuxData* layer, int id, bool on) {
  if (id == CCsvListDlg::IDC_CENTRE) {
    ShareCheck(*layer, CAtrListDlg::IDC_CENTRE, on);
  } else if (id == CCsvListDlg::IDC_DRAW_SELECTED) {
    m_view.InvalidateMap();
  }
}

// Sets the box in the attribute list, the result list and the cards of the layer. A list that
// lacks the box, or already has it in the wanted state, is passed over.
void AttributeListWindows::ShareCheck(PuxData& layer, int id, bool on) {
  for (CAtrListDlg* window : {static_cast<CAtrListDlg*>(AttributeList(&layer)),
                              static_cast<CAtrListDlg*>(ResultList(&layer))}) {
    if (window && window->GetDlgItem(id) && window->IsDlgButtonChecked(id) != on) window->CheckDlgButton(id, on);
  }
  m_cards->ShareCheck(layer, id, on);
}

// Only ticks boxes and never clears one, so the new window ends up with the union of what the
// others show. If the attribute list has the info box ticked and a card the centre box, a new
// result list starts with both, as far as it has those boxes.
void AttributeListWindows::TakeSharedChecks(PuxData& layer, CAtrListDlg& window) {
  for (CAtrListDlg* other : {static_cast<CAtrListDlg*>(AttributeList(&layer)),
                             static_cast<CAtrListDlg*>(ResultList(&layer))}) {
    if (!other || other == &window) continue;
    for (const int id : {int{CAtrListDlg::IDC_INFO}, int{CAtrListDlg::IDC_CENTRE}}) {
      if (window.GetDlgItem(id) && other->GetDlgItem(id) && other->IsDlgButtonChecked(id)) {
        window.CheckDlgButton(id, true);
      }
    }
  }
  for (const int id : {int{CAtrListDlg::IDC_INFO}, int{CAtrListDlg::IDC_CENTRE}}) {
    if (window.GetDlgItem(id) && m_cards->IsChecked(layer, id)) window.CheckDlgButton(id, true);
  }
}

CCoordListDlg* AttributeListWindows::CoordList(PuxData* layer) const {
  auto it = m_coords.find(layer);
  return it == m_coords.end() ? nullptr : it->second.get();
}

// The simplest of the Ensure methods: the vertex list has no shared boxes to take over and is not
// placed here, so creating it is enough.
CCoordListDlg* AttributeListWindows::EnsureCoordList(PuxData& data) {
  Gen* layer = UserLayerOf(&data);
  if (!layer) return nullptr;
  auto& slot = m_coords[layer];
  if (!slot) {
    slot = std::make_unique<CCoordListDlg>(&m_view.GetDocument(), layer, m_view.window());
    slot->Create();
  }
  return slot.get();
}

CCoordListDlg* AttributeListWindows::ShowCoordList() {
  PuxData* edit = m_view.GetDocument().GetEditLayer();
  return edit ? Present(EnsureCoordList(*edit)) : nullptr;
}

// Updates the layer's visible windows after a change. Hidden ones are skipped, since the Show
// methods and ShowWindow refresh a list before it comes up. The list passed as `except` is not
// refreshed but activated; with null no list is left out.
void AttributeListWindows::RefreshLayer(PuxData& layer, QObject* except) {
  if (CCoordListDlg* coords = CoordList(&layer); coords && coords->isVisible()) coords->Refresh();
  if (auto it = m_tables.find(&layer); it != m_tables.end()) {
    CCsvListDlg* list = it->second.get();
    if (list != except && list->isVisible()) list->Refresh();
    if (list == except) list->activateWindow();
  }
  if (auto it = m_lists.find(&layer); it != m_lists.end()) {
    CAtrListDlg* list = it->second.get();
    if (list != except && list->isVisible()) list->Refresh();
    if (list == except) list->activateWindow();
  }
  if (auto it = m_results.find(&layer); it != m_results.end()) {
    CFindListDlg* list = it->second.get();
    if (list != except && list->isVisible()) list->Refresh(false);
    if (list == except) list->activateWindow();
  }
  m_cards->Refresh(layer, except);
}

// The table list reloads its fields even while hidden, so that its columns already fit the table
// when it is next shown. Its rows are refreshed only if it is visible.
void AttributeListWindows::FieldsChanged(PuxData& layer, const std::vector<int>* sources) {
  m_cards->FieldsChanged(layer);
  CCsvListDlg* list = TableList(&layer);
  if (!list) return;
  list->ReloadFields(sources);
  if (list->isVisible()) list->Refresh();
}

// Deletes the table list at once instead of through DestroyLater, because it must not live on
// until the event loop runs with rows into a table that is gone. A later EnsureTableList makes a
// new one if the layer has joined records again.
void AttributeListWindows::JoinedTableReleased(PuxData& layer) {
  // Their rows point into the table that went.
  m_tables.erase(&layer);
  m_cards->DropTableCard(layer);
}

// Only looks windows up and never creates one. The const_cast is there because the maps are keyed
// by non-const pointers; the layer itself is not changed.
QWidget* AttributeListWindows::WindowOf(const PuxData& layer, PuxDraw::AttrWindow kind) const {
  auto* data = const_cast<PuxData*>(&layer);
  switch (kind) {
    case PuxDraw::AttrWindow::AtrList: return AttributeList(data);
    case PuxDraw::AttrWindow::CsvList: return TableList(data);
    case PuxDraw::AttrWindow::FindList: return ResultList(data);
    case PuxDraw::AttrWindow::CoordList: return CoordList(data);
    case PuxDraw::AttrWindow::AtrCard: return m_cards->AttributeCard(data);
    case PuxDraw::AttrWindow::CsvCard: return m_cards->TableCard(data);
    default: return nullptr;
  }
}

// Makes and refreshes the window even when `activate` is false, and then returns true although it
// may still be hidden. False means that no window could be had, for instance a table list for a
// layer without joined records.
bool AttributeListWindows::ShowWindow(PuxData& layer, PuxDraw::AttrWindow kind, bool activate) {
  QWidget* shown = nullptr;
  switch (kind) {
    case PuxDraw::AttrWindow::AtrList:
      if (CAtrListDlg* list = EnsureAttributeList(layer)) {
        list->Refresh();
        shown = list;
      }
      break;
    case PuxDraw::AttrWindow::CsvList:
      if (CCsvListDlg* list = EnsureTableList(layer)) {
        list->Refresh();
        shown = list;
      }
      break;
    case PuxDraw::AttrWindow::FindList:
      if (CFindListDlg* list = EnsureResultList(layer)) {
        list->Refresh(true);
        shown = list;
        // Overrides the caller's argument, so the result list comes to the front in either case.
        activate = true;
      }
      break;
    case PuxDraw::AttrWindow::CoordList:
      if (CCoordListDlg* list = EnsureCoordList(layer)) {
        list->Refresh();
        shown = list;
      }
      break;
    case PuxDraw::AttrWindow::AtrCard:
      if (CAtrCardDlg* card = m_cards->EnsureAttributeCard(layer)) {
        card->ShowRecord();
        shown = card;
      }
      break;
    case PuxDraw::AttrWindow::CsvCard:
      if (CCsvCardDlg* card = m_cards->EnsureTableCard(layer)) {
        card->ShowRecord();
        shown = card;
      }
      break;
  }
  if (!shown) return false;
  if (activate) {
    if (!shown->isVisible()) shown->show();
    shown->raise();
    shown->activateWindow();
  }
  return true;
}

namespace {

// Hidden now and deleted once control is back in the event loop: the command that destroys a window may
// come from that window.
template <class Map>
void DestroyLater(Map& windows, PuxData* layer) {
  auto it = windows.find(layer);
  if (it == windows.end()) return;
  if (it->second) {
    it->second->hide();
    // Ownership passes from the map to Qt's deferred deletion, so the erase below destroys only an
    // empty pointer and the window is not deleted twice.
    it->second.release()->deleteLater();
  }
  windows.erase(it);
}

}  // namespace

// The map entry of a list is gone on return although the window itself lives a little longer.
// Lookups give null from then on, and the next request makes a fresh window.
void AttributeListWindows::DestroyWindow(PuxData& layer, PuxDraw::AttrWindow kind) {
  switch (kind) {
    case PuxDraw::AttrWindow::AtrList: DestroyLater(m_lists, &layer); break;
    case PuxDraw::AttrWindow::CsvList: DestroyLater(m_tables, &layer); break;
    case PuxDraw::AttrWindow::FindList: DestroyLater(m_results, &layer); break;
    case PuxDraw::AttrWindow::CoordList: DestroyLater(m_coords, &layer); break;
    case PuxDraw::AttrWindow::CsvCard: m_cards->DropTableCard(layer); break;
    default: break;
  }
}

// Removes everything stored under the layer's address. An entry left behind would keep callbacks
// to a layer that is gone, and could be taken for the window of a later layer allocated at the
// same address.
void AttributeListWindows::Drop(PuxData& layer) {
  m_lists.erase(&layer);
  m_results.erase(&layer);
  m_tables.erase(&layer);
  m_cards->Drop(layer);
  m_coords.erase(&layer);
}

bool AttributeListWindows::IsShown(const PuxData& layer, Window window) const {
  if (window == ATTRIBUTE_CARD || window == TABLE_CARD) {
    // The cards are looked up by their work-file keys, so the window value is translated first.
    // Below, a value other than ATTRIBUTE_LIST is answered for the result list.
    const QWidget* card = m_cards->LineWindow(layer, window == ATTRIBUTE_CARD ? WK_ATR_CARD_WND : WK_CSV_CARD_WND);
    return card && card->isVisible();
  }
  auto* key = const_cast<PuxData*>(&layer);
  const QWidget* w = window == ATTRIBUTE_LIST ? static_cast<const QWidget*>(AttributeList(key))
                                              : static_cast<const QWidget*>(ResultList(key));
  return w && w->isVisible();
}

bool AttributeListWindows::ReadsLine(int key) const {
  return key == WK_ATR_LIST_WND || key == WK_CSV_LIST_WND || m_cards->ReadsLine(key);
}

// Restores a window from its work-file line, making it if the layer has none. Lines for cards and
// for the table list are handed on; the rest of the method deals with the attribute list, and
// other keys are ignored.
void AttributeListWindows::ApplyLine(PuxData& layer, int key, const std::vector<std::string>& fields,
                                     const RECT* screen) {
  if (m_cards->ReadsLine(key)) {
    m_cards->ApplyLine(layer, key, fields, screen);
    return;
  }
  if (key == WK_CSV_LIST_WND) {
    ApplyTableLine(layer, fields, screen);
    return;
  }
  if (key != WK_ATR_LIST_WND) return;
  CAtrListDlg* list = EnsureAttributeList(layer);
  if (!list) return;
  list->Refresh();
  ListWindowLine line;
  // The parser is given the column count, so the list is refreshed beforehand. If the line cannot
  // be parsed, the list stays made and refreshed but takes nothing from it.
  if (!ParseListWindowLine(fields, list->ColumnCount(), line)) return;
  // The rectangle read from the line is replaced in both branches, by the caller's screen
  // rectangle or by the place where the window stands now.
  if (screen) {
    line.rect[0] = screen->left;
    line.rect[1] = screen->top;
    line.rect[2] = screen->right;
    line.rect[3] = screen->bottom;
  } else {
    // An empty rectangle leaves the window where it opens.
    const RECT here = ScreenRectOf(list);
    line.rect[0] = here.left;
    line.rect[1] = here.top;
    line.rect[2] = here.right;
    line.rect[3] = here.bottom;
  }
  list->ApplyWindowLine(line);
  // The first check is the info box and the second the centre box. An unticked one is not shared,
  // so it does not clear a box that another window of the layer has set.
  if (line.hasChecks) {
    // Ticked boxes tick the layer's other windows too.
    if (line.checks[0]) ShareCheck(layer, CAtrListDlg::IDC_INFO, true);
    if (line.checks[1]) ShareCheck(layer, CAtrListDlg::IDC_CENTRE, true);
  }
}

// The table list's counterpart of the code in ApplyLine, without sharing any boxes. The joined
// table has to be attached before the line is applied; otherwise EnsureTableList gives null and
// the line has no effect.
void AttributeListWindows::ApplyTableLine(PuxData& layer, const std::vector<std::string>& fields,
                                          const RECT* screen) {
  CCsvListDlg* list = EnsureTableList(layer);
  if (!list) return;
  list->Refresh();
  ListWindowLine line;
  if (!ParseListWindowLine(fields, list->ColumnCount(), line)) return;
  // An empty rectangle leaves the window where it opens.
  const RECT r = screen ? *screen : ScreenRectOf(list);
  line.rect[0] = r.left;
  line.rect[1] = r.top;
  line.rect[2] = r.right;
  line.rect[3] = r.bottom;
  list->ApplyWindowLine(line);
}

const QWidget* AttributeListWindows::LineWindow(const PuxData& layer, int key) const {
  auto* data = const_cast<PuxData*>(&layer);
  if (key == WK_ATR_LIST_WND) return AttributeList(data);
  if (key == WK_CSV_LIST_WND) return TableList(data);
  return m_cards->LineWindow(layer, key);
}

// Returns false for a window that has not been made and then leaves screenRect as it was.
bool AttributeListWindows::LineWindowRect(const PuxData& layer, int key, RECT& screenRect) const {
  const QWidget* window = LineWindow(layer, key);
  if (!window) return false;
  screenRect = WindowScreenRect(*window);
  return true;
}

// Gives the text to store for a window of the layer, with the rectangle supplied by the caller and
// not measured here. A list that has not been made yields an empty string.
std::string AttributeListWindows::LineValue(const PuxData& layer, int key, const RECT& rect) const {
  auto* data = const_cast<PuxData*>(&layer);
  if (key == WK_ATR_LIST_WND) {
    const CAtrListDlg* list = AttributeList(data);
    return list ? list->WriteWindowState(rect) : std::string();
  }
  if (key == WK_CSV_LIST_WND) {
    const CCsvListDlg* list = TableList(data);
    return list ? list->WriteWindowState(rect) : std::string();
  }
  return m_cards->LineValue(layer, key, rect);
}
