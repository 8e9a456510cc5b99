// The attribute list window: rows, selection both ways, sorting, boxes and keys.
#include "attributes/lists/AtrListDlg.h"

#include <algorithm>
#include <cstdlib>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTableView>

#include "attributes/lists/AtrListModel.h"
#include "attributes/lists/ListSort.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "platform/Clipboard.h"
#include "platform/QtText.h"
#include "platform/windows/CommandRouter.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/ClipboardFormats.h"
#include "util/Geometry.h"
#include "view/PuxDraw.h"
#include "util/ShellUtil.h"

namespace {

// Keeps a table of one layer's features in step with the layer's selection. Refresh fills m_rows,
// then UpdateList sorts if asked, highlights the rows, opens what is newly selected and writes the
// caption. Clicks run the other way through SyncSelectionFromList, which passes only the rows that
// differ to the layer. The model reads m_rows by reference, so a new count or order has to be
// followed by a model reset. The search result window shares this code with m_bResult set, and
// between snapshots it only filters and updates its rows.
constexpr int kLinkText = 6;  // リンクファイル

// The largest row array a destroyed list window left, kept for the next new window that needs no more: an
// array past the allocator's mapping threshold would otherwise be mapped and faulted in afresh by each one.
std::vector<AtrListRow>& SpareRowArray() {
  static std::vector<AtrListRow> spare;
  return spare;
}

}  // namespace

CAtrListDlg::CAtrListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent)
    : CListWindowDlg(IDD, doc, layer, parent), m_opener(OpenUrlOrFile) {}

// The base class gets the dialog number before m_bResult is set, so the choice is made from the
// parameter. The two IDD constants belong to different enumerations, hence the casts to int.
CAtrListDlg::CAtrListDlg(CPuxDoc* doc, Gen* layer, bool result, QWidget* parent)
    : CListWindowDlg(result ? static_cast<int>(CFindListDlg::IDD) : static_cast<int>(IDD), doc, layer, parent),
      m_bResult(result),
      m_opener(OpenUrlOrFile) {}

// Leaves the row array to SpareRowArray only when it is larger than the one kept there. With a
// spare of 1000 rows, a window of 5000 replaces it and a window of 200 leaves it alone. The model
// outlives this body as a child object and still refers to m_rows, so it is told of the emptying.
CAtrListDlg::~CAtrListDlg() {
  std::vector<AtrListRow>& spare = SpareRowArray();
  if (m_rows.capacity() <= spare.capacity()) return;
  if (m_pModel) m_pModel->BeginReset();
  // Clearing destroys the rows but keeps the capacity, so the swap hands over an empty array with
  // its memory.
  m_rows.clear();
  spare.swap(m_rows);
  if (m_pModel) m_pModel->EndReset();
}

CFindListDlg::CFindListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent) : CAtrListDlg(doc, layer, true, parent) {}

// A full refresh takes the selected features as a new snapshot. Otherwise the rows are filtered
// against the live records, and selection and attributes are read again. Features selected later
// are not added.
void CFindListDlg::Refresh(bool full) {
  Create();
  if (full) {
    m_rows.clear();
    m_pLayer->ListFeatureRows(m_rows, true);
    UpdateList(true);
    return;
  }
  std::vector<int> ids;
  m_pLayer->ListLiveRecords(ids);
  // One slot more than the record count, so an id equal to the count still has a place. The flags
  // make each row's test a plain lookup instead of a search through the ids.
  std::vector<char> live(static_cast<std::size_t>(m_pLayer->GetRecordCount()) + 1, 0);
  for (int id : ids) {
    if (id >= 0 && static_cast<std::size_t>(id) < live.size()) live[static_cast<std::size_t>(id)] = 1;
  }
  m_pLayer->GetSelectedIds(ids);
  std::vector<char> selected(live.size(), 0);
  for (int id : ids) {
    if (id >= 0 && static_cast<std::size_t>(id) < selected.size()) selected[static_cast<std::size_t>(id)] = 1;
  }
  m_pModel->BeginReset();
  // The range tests come before the lookup in live. After this pass the remaining features are
  // valid indexes, which the loop below relies on when it reads selected unchecked. Erasing keeps
  // the order of the remaining rows, so no new sort is needed.
  std::erase_if(m_rows, [&](const AtrListRow& r) {
    return r.feature < 0 || static_cast<std::size_t>(r.feature) >= live.size() || !live[static_cast<std::size_t>(r.feature)];
  });
  for (AtrListRow& r : m_rows) {
    r.selected = selected[static_cast<std::size_t>(r.feature)];
    r.attr = m_pLayer->GetAttribute(r.feature);
  }
  m_pModel->EndReset();
  UpdateList(false);
}

// The model is made first because the view is built on it. It receives m_rows itself, not a copy,
// so later refills need no transfer.
void CAtrListDlg::CreateControls() {
  m_pModel = new AtrListModel(*m_pLayer, m_rows, this);
  MakeView(m_pModel, [this] { SyncSelectionFromList(); });

  const struct {
    int id;
    const char* text;
  } boxes[] = {{IDC_INFO, "情報ウィンドウの表示"_sj},
               {IDC_CENTRE, "選択データを画面中央に表示"_sj},
               {IDC_ONLY_SELECTED, "選択データだけをリスト表示"_sj},
               {IDC_DRAW_SELECTED, "選択データだけを画面表示"_sj},
               {IDC_LINK, "リンクファイルを開く"_sj}};
  for (const auto& b : boxes) {
    if (m_bResult && b.id != IDC_CENTRE) continue;
    AddBox(b.id, b.text);
  }

  connect(m_pView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { OnDoubleClick(i.row()); });
  if (!m_bResult) {
    m_pView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { OnRightClick(pos); });
  }

  // Copies whole features, not the cell texts, and only while this layer is the edit layer and has
  // a selection.
  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
    if (IsEditLayer() && m_pDoc->EditLayerHasSelection()) m_pLayer->CopyToClipboard();
  });
  AddUndoRedoShortcuts();
}

bool CAtrListDlg::OnInitDialog() {
  const int layout = m_pLayer->GetAttrLayout();
  const bool annotation = m_pLayer->GetGeomType() == GEOM_TEXT;
  if (annotation) {
    resize(200, 400);
  } else if (layout == 1) {
    resize(920, 200);
  } else if (layout == 2 || layout == 3) {
    resize(1320, 200);
  } else {
    resize(m_bResult ? 680 : 750, 200);
  }
  if (m_bResult) setMinimumSize(200, 120);
  if (!m_bResult) setMinimumSize(200, 140);
  // The box starts from the drawer's present state, so it agrees with what the map already shows.
  if (const PuxDraw* draw = m_pLayer->GetDrawer(); draw && !m_bResult) {
    CheckDlgButton(IDC_DRAW_SELECTED, draw->IsSelectedOnly());
  }
  EnableDlgItem(IDC_INFO, !annotation);
  EnableDlgItem(IDC_LINK, !annotation);
  if (annotation) {
    ShowDlgItem(IDC_INFO, false);
    ShowDlgItem(IDC_LINK, false);
  }
  const auto& columns = m_pModel->Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    int width = columns[c].width;
    // The result list starts its measures narrow.
    if (m_bResult && width == 60) width = 20;
    // These are starting widths. The first filled list may widen them, and a saved window line may
    // replace them.
    m_pView->setColumnWidth(static_cast<int>(c), std::max(width, 20));
  }
  ShowSortIndicator(*m_pView, m_nSortColumn, m_nSortOrder);
  UpdateCaption();
  return true;
}

// Chooses between a light update and a refill by comparing the listed features with those the
// layer would list now. The light path keeps the user's sort order and only touches selection and
// attributes. An empty list takes the refill path.
void CAtrListDlg::Refresh() {
  Create();
  // The rows are made again only when other features are listed, and then in the row array already held: a
  // fresh array past the allocator's mapping threshold would fault in new pages at every opening.
  std::vector<int> now;
  bool same = !m_rows.empty();
  if (same) {
    if (m_bOnlySelected) {
      m_pLayer->GetSelectedIds(now);
    } else {
      m_pLayer->ListLiveRecords(now);
    }
    same = now.size() == m_rows.size();
  }
  if (same) {
    std::vector<int> before;
    before.reserve(m_rows.size());
    for (const AtrListRow& r : m_rows) before.push_back(r.feature);
    // The rows may stand in the user's sort order, so their ids are sorted in a copy and the rows
    // stay where they are.
    std::sort(before.begin(), before.end());  // the features come in record order
    same = now == before;
  }
  if (same) {
    for (AtrListRow& r : m_rows) {
      r.selected = m_pLayer->GetFeatureStatus(r.feature) == ST_SELECTED ? 1 : 0;
      r.attr = m_pLayer->GetAttribute(r.feature);
    }
    m_pModel->RowsChanged();
    UpdateList(false);
  } else {
    // Room for a row per record, as the layer lists them.
    const std::size_t need = m_pLayer->Attributes().size();
    // The spare is taken only if the window's own array is too small and the spare is large
    // enough. For 5000 records, an own capacity of 0 and a spare of 8000 lead to a swap; for 9000
    // records both stay as they are.
    if (std::vector<AtrListRow>& spare = SpareRowArray(); m_rows.capacity() < need && spare.capacity() >= need) {
      m_rows.swap(spare);
      // The swap left the smaller old array in the spare; exchanging it with an empty temporary
      // frees it.
      std::vector<AtrListRow>().swap(spare);
    }
    m_pLayer->ListFeatureRows(m_rows, m_bOnlySelected);
    UpdateList(true);
  }
}

// Sorting moves rows under the view, so it runs inside a model reset. The reset clears the view's
// selection, and UpdateList restores it from the row flags afterwards.
void CAtrListDlg::SortRowsInModel() {
  m_pModel->BeginReset();
  SortAtrListRows(*m_pLayer, m_rows, m_nSortColumn, m_nSortOrder, ColumnCount());
  m_pModel->EndReset();
}

// The order matters: sorting comes before highlighting because the highlight goes by row position,
// and the caption comes last.
void CAtrListDlg::UpdateList(bool sort) {
  if (sort) {
    SortRowsInModel();
    WidenColumnsToContents();
  }
  ApplyRowSelection();
  OpenForNewlySelected(false, false);
  UpdateCaption();
}

void CAtrListDlg::WidenColumnsToContents() {
  // An empty list does not use up the single widening, so it still happens at the first fill with
  // rows.
  if (m_bColumnsWidened || m_rows.empty()) return;
  m_bColumnsWidened = true;
  // The view measures a bounded number of rows, however long the list.
  const QAbstractItemView& view = *m_pView;
  for (int c = 0; c < ColumnCount(); ++c) {
    const int need = view.sizeHintForColumn(c);
    if (need > m_pView->columnWidth(c)) m_pView->setColumnWidth(c, need);
  }
}

// Compares the selected rows with the flags of the previous call. If features 3 and 7 were flagged
// and 7 and 9 are selected now, only 9 is fresh; 3 loses its flag and counts as fresh when
// selected again. The two arguments lift that limit for a box just ticked.
void CAtrListDlg::OpenForNewlySelected(bool allInfo, bool allLinks) {
  const std::size_t n = static_cast<std::size_t>(m_pLayer->GetRecordCount()) + 1;
  // A changed record count starts the flags from zero, so rows already selected count as fresh in
  // that pass.
  if (m_linkOpened.size() != n) m_linkOpened.assign(n, 0);
  const bool annotation = m_pLayer->GetGeomType() == GEOM_TEXT;
  const bool info = !m_bResult && !annotation && IsDlgButtonChecked(IDC_INFO) && m_infoShower;
  const bool open = !m_bResult && !annotation && IsDlgButtonChecked(IDC_LINK) && m_opener;
  std::vector<char> now(n, 0);
  for (const AtrListRow& r : m_rows) {
    const std::size_t f = static_cast<std::size_t>(r.feature);
    if (!r.selected || f >= n) continue;
    now[f] = 1;
    const bool fresh = !m_linkOpened[f];
    if (info && (allInfo || fresh) && m_pLayer->IsSelected(r.feature)) m_infoShower(r.feature);
    if (!open || !(allLinks || fresh)) continue;
    const char* link = r.attr ? r.attr->texts[kLinkText].c_str() : "";
    if (*link) m_opener(link);
  }
  // The flags are stored even when both boxes are off. Ticking a box later therefore finds nothing
  // fresh among rows already selected, which is why OnCheck asks for all of them.
  m_linkOpened = std::move(now);
}

void CAtrListDlg::UpdateCaption() {
  if (m_bResult) {
    setWindowTitle(vn::ToQString(m_pLayer->GetName()));
    return;
  }
  int selected = 0;
  double perimeter = 0.0;
  // Count and perimeter come from the rows, while length and area are summed by the layer, and
  // only when rows are selected and the geometry kind fits.
  for (const AtrListRow& r : m_rows) {
    if (!r.selected) continue;
    ++selected;
    perimeter += r.measure2;
  }
  const int kind = m_pLayer->GetGeomType();
  const double length = selected && kind == GEOM_LINE ? m_pLayer->SumSelectedLengths() : 0.0;
  const double area = selected && kind == GEOM_POLYGON ? m_pLayer->SumSelectedAreas() : 0.0;
  setWindowTitle(vn::ToQString(FormatAtrListCaption(m_pLayer->GetName().c_str(), selected,
                                                    m_pLayer->CountAttributeRecords(), kind, length, area,
                                                    perimeter)));
}

// Turns differences between the view's highlight and the row flags into SelectFeature calls. The
// same call serves rows switched on and rows switched off, so rows that agree are skipped. When
// the highlight was just set from the flags, nothing differs and the method ends without effect.
void CAtrListDlg::SyncSelectionFromList() {
  const std::vector<char> listed = SelectedListRows(*m_pView, static_cast<int>(m_rows.size()));
  const int kind = m_pLayer->GetGeomType();
  bool changed = false;
  for (std::size_t k = 0; k < m_rows.size(); ++k) {
    const int inList = listed[k] ? 1 : 0;
    if (inList == m_rows[k].selected) continue;
    m_rows[k].selected = inList;
    m_pLayer->SelectFeature(kind, m_rows[k].feature);
    changed = true;
  }
  if (!changed) return;
  OpenForNewlySelected(false, false);
  ShowListSelection();
}

// Does nothing unless the box is ticked, the view has a selection, a centring callback is set and
// the layer can give an extent.
void CAtrListDlg::CentreOnSelection() {
  if (!IsDlgButtonChecked(IDC_CENTRE) || !m_pView->selectionModel()->hasSelection() || !m_centring) return;
  MapRect extent;
  if (m_pLayer->GetSelectionExtent(extent)) m_centring(extent);
}

// Acts on a box after its state has changed. The information, centring and drawing boxes are
// reported through m_checkShare; the listing and link boxes concern this window alone.
void CAtrListDlg::OnCheck(int id) {
  const bool on = IsDlgButtonChecked(id);
  switch (id) {
    case IDC_INFO:
      if (m_checkShare) m_checkShare(id, on);
      if (on) OpenForNewlySelected(true, false);
      break;
    case IDC_CENTRE:
      if (m_checkShare) m_checkShare(id, on);
      CentreOnSelection();
      break;
    case IDC_ONLY_SELECTED:
      m_bOnlySelected = on;
      Refresh();
      break;
    case IDC_DRAW_SELECTED:
      if (m_checkShare) m_checkShare(id, on);
      if (PuxDraw* draw = m_pLayer->GetDrawer()) draw->SetSelectedOnly(on);
      if (DocViewHooks* hooks = m_pDoc ? m_pDoc->GetViewHooks() : nullptr) hooks->InvalidateLayerExtent(m_pLayer);
      break;
    case IDC_LINK:
      if (on) OpenForNewlySelected(false, true);
      break;
    default:
      break;
  }
  // Puts the focus back on the table, so the next keys go to the list and not to the box.
  m_pView->setFocus();
}

// After a successful edit the row is built anew, but only user id, style and attribute are taken
// over. The row number, measures and selection flag stay, and so does the row's place, even if the
// edited value is the sort key.
void CAtrListDlg::OnDoubleClick(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  const int feature = m_rows[static_cast<std::size_t>(row)].feature;
  if (!m_pLayer->EditFeatureAttributes(m_pLayer->GetGeomType(), feature)) return;
  AtrListRow fresh;
  m_pLayer->BuildFeatureRow(feature, fresh);
  AtrListRow& r = m_rows[static_cast<std::size_t>(row)];
  r.userId = fresh.userId;
  std::copy(std::begin(fresh.style), std::end(fresh.style), std::begin(r.style));
  r.attr = fresh.attr;
  m_pModel->RowsChanged();
  m_pLayer->RefreshAttributeWindows(this);
  if (m_pDoc) m_pDoc->UpdateFrameTitle();
}

// Fills m_picked with copies of the rows, so the command works on what was picked even if the list
// changes meanwhile. With row 2 alone selected and the cursor on row 5, row 5 is picked. With
// several selected, those are picked wherever the cursor is.
CAtrListDlg::RecordMenu CAtrListDlg::PrepareRecordMenu(int hitRow) {
  RecordMenu menu;
  m_picked.clear();
  if (m_bResult) return menu;
  const bool readOnly = m_pLayer->IsReadOnly();
  const bool edit = IsEditLayer();
  menu.pasteRecord = !readOnly && vn::IsClipboardFormatAvailable(GetClipFormat(CLIP_GEN_ATR));
  menu.deleteFeatures = !readOnly && edit;
  menu.copyFeatures = edit;
  QItemSelectionModel* sm = m_pView->selectionModel();
  std::vector<std::size_t> selected;
  for (std::size_t k = 0; k < m_rows.size(); ++k) {
    if (sm->isRowSelected(static_cast<int>(k), QModelIndex())) selected.push_back(k);
  }
  if (selected.size() == 1) {
    // One selected row: the menu is for the row under the cursor.
    if (hitRow < 0 || hitRow >= static_cast<int>(m_rows.size())) return menu;
    const AtrListRow& row = m_rows[static_cast<std::size_t>(hitRow)];
    m_picked.push_back(row);
    // A locked feature rules out pasting and deleting, while copying stays possible.
    if (m_pLayer->IsLocked(row.feature)) menu.pasteRecord = menu.deleteFeatures = false;
  } else if (selected.size() >= 2) {
    // One record is copied, and a copied record can be pasted onto many.
    for (std::size_t k : selected) m_picked.push_back(m_rows[k]);
    menu.copyRecord = false;
  } else {
    return menu;
  }
  menu.show = true;
  return menu;
}

void CAtrListDlg::OnRecordCommand(int id) {
  switch (id) {
    case ID_COPY_RECORD:
      if (!m_picked.empty()) m_pLayer->CopyRecordsToClipboard(m_picked.front());
      break;
    case ID_PASTE_RECORD:
      // A paste that fails or has no target leaves title and map untouched.
      if (m_picked.empty() || !m_pLayer->PasteRecordsFromClipboard(m_picked)) break;
      if (m_pDoc) m_pDoc->UpdateFrameTitle();
      if (DocViewHooks* hooks = m_pDoc ? m_pDoc->GetViewHooks() : nullptr) hooks->InvalidateLayerExtent(m_pLayer);
      break;
    case ID_DELETE_FEATURES:
      if (IsEditLayer()) m_pDoc->DeleteSelection();
      break;
    case ID_COPY_FEATURES:
      if (IsEditLayer() && m_pDoc->EditLayerHasSelection()) m_pLayer->CopyToClipboard();
      break;
    default:
      break;
  }
}

void CAtrListDlg::OnRightClick(const QPoint& pos) {
  const QModelIndex hit = m_pView->indexAt(pos);
  // The position is in viewport coordinates, as indexAt expects. A click beside the rows gives -1,
  // which still opens the menu when several rows are selected.
  const RecordMenu state = PrepareRecordMenu(hit.isValid() ? hit.row() : -1);
  if (!state.show) return;
  const struct {
    int id;
    const char* text;
    bool enabled;
  } items[] = {{ID_COPY_RECORD, "属性のコピー（レコード）"_sj, state.copyRecord},
               {ID_PASTE_RECORD, "属性の貼り付け（レコード）"_sj, state.pasteRecord},
               {0, "", true},
               {ID_DELETE_FEATURES, "図形の削除"_sj, state.deleteFeatures},
               {ID_COPY_FEATURES, "図形のコピー"_sj, state.copyFeatures}};
  vn::PopupMenu menu;
  for (const auto& item : items) {
    vn::PopupItem entry;
    entry.id = item.id;
    entry.text = item.text;
    entry.grayed = !item.enabled;
    menu.items.push_back(std::move(entry));
  }
  const int chosen = vn::TrackPopupMenu(menu, false);
  // The entry with id 0 has no command, and 0 also means nothing was chosen. A grayed entry is
  // refused here as well.
  const vn::PopupItem* item = chosen ? menu.Find(chosen) : nullptr;
  if (item && !item->grayed) OnRecordCommand(chosen);
}

// With one window on (0, 0, 750, 200) the result is (10, 20, 760, 220). If bounds end at 755 on
// the right, 760 is too far and the start is returned, even though it is occupied.
RECT CascadeListRect(const RECT& start, const std::vector<RECT>& others, const RECT& bounds) {
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  RECT r = start;
  // Each step moves past one window at most: the loop ends after as many steps as there are windows.
  for (std::size_t step = 0; step <= others.size(); ++step) {
    if (std::none_of(others.begin(), others.end(), [&](const RECT& o) { return same(o, r); })) return r;
    RECT next{r.left + 10, r.top + 20, r.right + 10, r.bottom + 20};
    if (next.right > bounds.right || next.bottom > bounds.bottom) return start;
    r = next;
  }
  return r;
}

void CAtrListDlg::ClearRows() {
  m_pModel->BeginReset();
  m_rows.clear();
  m_pModel->EndReset();
  // Emptied flags no longer match the record count, so the next pass sets them up afresh.
  m_linkOpened.clear();
}

// Returns false for the paging and arrow keys and true for the others, including keys without an
// action here, such as letters.
bool CAtrListDlg::OnListKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Escape:
      OnEscape();
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return false;
    case Qt::Key_Delete:
      if (IsEditLayer()) m_pDoc->DeleteSelection();
      return true;
    default:
      return true;
  }
}

void CAtrListDlg::resizeEvent(QResizeEvent* event) {
  CListWindowDlg::resizeEvent(event);
  // A resize can arrive before CreateControls has made the view.
  if (!m_pView) return;
  const int w = width();
  const int h = height();
  if (m_bResult) {
    // At a height of 200 the table covers 4 to 178 and the box 180 to 200.
    m_pView->setGeometry(4, 4, std::max(w - 8, 0), std::max(h - 26, 0));
    if (QWidget* box = GetDlgItem(IDC_CENTRE)) box->setGeometry(6, h - 20, std::max(180, box->sizeHint().width()), 20);
    return;
  }
  LayOutBoxes(w, h);
}

void CAtrListDlg::LayOutBoxes(int w, int h) {
  // The boxes flow in rows from the left, as many to a row as the width holds; each is at least as
  // wide as its text needs. With the standard font this gives one row from 750 pixels, two from 470,
  // three from 330 and one box a row below.
  constexpr int kLeft = 6, kGap = 2, kRow = 20, kStacked = 330;
  // Indexed like the box ids, which have to run on without gaps from IDC_INFO to IDC_LINK.
  const int least[5] = {130, 170, 160, 160, 120};
  struct Place {
    QWidget* box;
    int x, row, width;
  };
  std::vector<Place> places;
  int x = kLeft;
  int row = 0;
  for (int k = 0; k < 5; ++k) {
    QWidget* box = GetDlgItem(IDC_INFO + k);
    // isHidden is true only for boxes hidden on purpose. isVisible would also fail for a window
    // not yet shown and leave it without a layout.
    if (!box || box->isHidden()) continue;
    // The last box keeps 130 pixels when it starts a row of its own.
    const int width = std::max(k == 4 && x == kLeft ? 130 : least[k], box->sizeHint().width());
    // A box may reach a few pixels past the client edge: its text ends before the box does. A narrow
    // window stacks them all.
    if (x > kLeft && (x + width > w + 4 || w < kStacked)) {
      ++row;
      x = kLeft;
    }
    places.push_back({box, x, row, width});
    x += width + kGap;
  }
  const int rows = places.empty() ? 0 : row + 1;
  m_pView->setGeometry(2, 3, std::max(w - 4, 0), std::max(h - 6 - kRow * rows, 0));
  // Rows are placed from the bottom, so their number must be known first. With height 200 and two
  // rows, the tops are 160 and 180 and the table ends at 157.
  for (const Place& p : places) p.box->setGeometry(p.x, h - kRow * (rows - p.row), p.width, kRow);
}

std::string CAtrListDlg::WriteWindowState(const RECT& rect) const {
  return FormatWindowState(rect, IsDlgButtonChecked(IDC_INFO));
}

// Saved checks only tick boxes and never untick one. Saved widths count as the one widening, so
// the contents do not override them. Visibility comes last, when place, sort and header are
// already set.
void CAtrListDlg::ApplyWindowLine(const ListWindowLine& line) {
  ApplyPlaceAndSort(line);
  if (line.hasChecks) {
    if (line.checks[0]) CheckDlgButton(IDC_INFO, true);
    if (line.checks[1]) CheckDlgButton(IDC_CENTRE, true);
  }
  ApplyHeaderState(*m_pView->horizontalHeader(), line);
  if (!line.widths.empty()) m_bColumnsWidened = true;
  setVisible(line.visible);
}
