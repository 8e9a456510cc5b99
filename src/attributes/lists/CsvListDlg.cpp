// The table list window: rows of the DBF or the joined CSV, selection both ways, sorting, jumps, boxes.
#include "attributes/lists/CsvListDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

#include "attributes/lists/CsvListModel.h"
#include "attributes/lists/ListSort.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/table/GenRows.h"
#include "util/Geometry.h"
#include "view/PuxDraw.h"

namespace {

// Null for a layer that is not a GenEx. The window keeps the result in m_pTable, and a null there
// switches it to the joined rows throughout.
const Dbase* DbfTableOf(Gen* layer) {
  auto* shp = dynamic_cast<GenEx*>(layer);
  return shp ? &shp->Table() : nullptr;
}

}  // namespace

// A DBF with 3 of 120 features selected and unsaved changes shows "* ", the path and "3/120"; a
// joined table shows the selected rows alone, and liveFeatures is not used.
std::string FormatCsvListCaption(bool dbf, bool modified, const std::string& path, int selectedRows,
                                 int liveFeatures) {
  char buf[640];
  if (dbf) {
    std::snprintf(buf, sizeof buf, "%s  [ %d/%d 選択 ]"_sj, path.c_str(), selectedRows, liveFeatures);
  } else {
    std::snprintf(buf, sizeof buf, "%s  [ %d 選択 ]"_sj, path.c_str(), selectedRows);
  }
  return (modified ? "* " : "") + std::string(buf);
}

CCsvListDlg::CCsvListDlg(CPuxDoc* doc, Gen* layer, QWidget* parent)
    : CListWindowDlg(IDD, doc, layer, parent),
      m_pTable(DbfTableOf(layer)),
      m_send([](int id) { vn::Commands().Send(id); }) {}

CCsvListDlg::~CCsvListDlg() = default;

std::string CCsvListDlg::CellText(const TableListRow& row, int column) const {
  return m_pTable ? DbfListCellText(*m_pTable, row, column) : JoinedListCellText(*m_pLayer, row, column);
}

void CCsvListDlg::CreateControls() {
  // The callbacks read m_rows at the moment of asking, so code that replaces or reorders the rows
  // must do it between BeginReset and EndReset.
  m_pModel = new CsvListModel([this] { return static_cast<int>(m_rows.size()); },
                              [this](int row, int column) {
                                return CellText(m_rows[static_cast<std::size_t>(row)], column);
                              },
                              this);
  MakeView(m_pModel, [this] { ApplyListSelection(); });
  InstallCellEditing();
  m_pView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_pView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnRightClick(at); });

  const struct {
    int id;
    const char* text;
  } boxes[] = {{IDC_CENTRE, "選択データを画面中央に表示"_sj},
               {IDC_ONLY_SELECTED, "選択データだけをリスト表示"_sj},
               {IDC_DRAW_SELECTED, "選択データだけを画面表示"_sj}};
  for (const auto& b : boxes) AddBox(b.id, b.text);
  const struct {
    int id;
    const char* text;
    int command;
  } buttons[] = {{IDC_FIND_TEXT, "文字列検索"_sj, kFindTextCommand},
                 {IDC_FIND_NUMBER, "数値検索"_sj, kFindNumberCommand}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    // Copied because the array entry is gone by the time the button is clicked.
    const int command = b.command;
    connect(button, &QPushButton::clicked, this, [this, command] {
      if (m_send) m_send(command);
    });
  }

  AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { OnCopyFeatures(); });
  AddUndoRedoShortcuts();
  // Saving by key is offered for joined rows only.
  if (!m_pTable) {
    AddShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
      if (m_send) m_send(kSaveJoinedCommand);
    });
  }
}

void CCsvListDlg::SizeColumnsToHeaders(int from) {
  QHeaderView* header = m_pView->horizontalHeader();
  for (int c = from; c < ColumnCount(); ++c) header->resizeSection(c, std::max(header->sectionSizeHint(c), 20));
}

bool CCsvListDlg::OnInitDialog() {
  setMinimumSize(200, 140);
  resize(250, 200);
  m_pModel->SetColumns(m_pTable ? DbfListColumns(*m_pTable, true) : JoinedListColumns(*m_pLayer));
  UpdateCaption();
  // With no columns there is nothing to measure, so the window keeps the size set above.
  if (ColumnCount() == 0) return true;
  SizeColumnsToHeaders(0);
  int width = 50;
  for (int c = 0; c < ColumnCount(); ++c) width += m_pView->columnWidth(c);
  // The minimum of 250 is applied before the limit, so the limit wins: columns adding up to 180
  // give 230, raised to 250, and a limit of 200 then brings it to 200.
  width = std::max(width, 250);
  const int limit = ListWindowWidthLimit(parentWidget());
  if (limit > 0 && width > limit) width = limit;
  resize(width, 200);
  ShowSortIndicator(*m_pView, m_nSortColumn, m_nSortOrder);
  return true;
}

int CCsvListDlg::CountLiveFeatures() const {
  const int kind = m_pLayer->GetGeomType();
  if (kind != GEOM_POINT && kind != GEOM_LINE && kind != GEOM_POLYGON) return 0;
  int live = 0;
  const int n = m_pLayer->GetRecordCount();
  // Feature numbers start at 1. The walk passes over every record, so the caption asks for it only
  // with a DBF.
  for (int i = 1; i <= n; ++i) live += m_pLayer->IsLiveFeature(i) ? 1 : 0;
  return live;
}

void CCsvListDlg::UpdateCaption() {
  int selected = 0;
  // Counted from the rows' own flags, not from the layer, so the flags must be up to date before
  // the caption is made.
  for (const TableListRow& r : m_rows) selected += r.anySelected ? 1 : 0;
  const bool modified =
      m_pTable ? m_pLayer->GetModifiedCount() != 0 : m_pLayer->GetJoinedModifiedCount() != 0;
  setWindowTitle(vn::ToQString(FormatCsvListCaption(m_pTable != nullptr, modified, m_pLayer->GetJoinedPath(),
                                                    selected, m_pTable ? CountLiveFeatures() : 0)));
}

// Compares the layer's rows with the shown ones by position. If the same rows are there, only
// their flags and links are renewed and the sorted order stays; otherwise the rows are replaced
// and sorted anew.
void CCsvListDlg::Refresh() {
  Create();
  std::vector<TableListRow> rows;
  if (auto* shp = dynamic_cast<GenEx*>(m_pLayer)) {
    shp->CollectDbfRecordIds(rows, m_bOnlySelected);
  } else {
    m_pLayer->ListJoinedRows(rows, m_bOnlySelected, false);
  }
  bool same = rows.size() == m_rows.size();
  std::vector<std::size_t> shown;  // the shown rows by their position
  if (same) {
    shown.resize(m_rows.size());
    // Gives the shown rows in position order without moving them. Shown positions 7, 2, 5 give the
    // indexes 1, 2, 0, so the layer's first row, position 2, is matched with m_rows[1].
    for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = k;
    std::sort(shown.begin(), shown.end(),
              [&](std::size_t a, std::size_t b) { return m_rows[a].position < m_rows[b].position; });
    // The layer lists its rows by position.
    for (std::size_t k = 0; k < rows.size() && same; ++k) same = rows[k].position == m_rows[shown[k]].position;
  }
  if (same) {
    // The joined rows may have been read anew: take their links along with the flags.
    for (std::size_t k = 0; k < rows.size(); ++k) {
      TableListRow& r = m_rows[shown[k]];
      r.anySelected = rows[k].anySelected;
      r.features = std::move(rows[k].features);
      r.row = rows[k].row;
    }
    m_pModel->RowsChanged();
    // The rows have not moved, so no sort is needed, and the model is spared a reset.
    ShowRows(false);
  } else {
    m_pModel->BeginReset();
    m_rows = std::move(rows);
    m_pModel->EndReset();
    ShowRows(true);
  }
}

void CCsvListDlg::SetRows(std::vector<TableListRow> rows) {
  Create();
  // Filtered before the numbering, so that dropped rows take no number.
  if (m_bOnlySelected) std::erase_if(rows, [](const TableListRow& r) { return !r.anySelected; });
  RenumberRows(rows);
  m_pModel->BeginReset();
  m_rows = std::move(rows);
  m_pModel->EndReset();
  ShowRows(true);
  CentreOnSelection();
}

void CCsvListDlg::SortRows() {
  if (m_pTable) {
    SortDbfRows(*m_pTable, m_rows, m_nSortColumn, m_nSortOrder, ColumnCount());
  } else {
    SortJoinedRows(*m_pLayer, m_rows, m_nSortColumn, m_nSortOrder, ColumnCount());
    // Joined rows are numbered again after each sort, so their numbers follow the new order.
    RenumberRows(m_rows);
  }
}

// Model rows are indexes into m_rows, so a sort changes what each index means and has to be
// wrapped in a reset. A reset also drops the view's selection, which is why ShowRows applies it
// again afterwards.
void CCsvListDlg::SortRowsInModel() {
  m_pModel->BeginReset();
  SortRows();
  m_pModel->EndReset();
}

void CCsvListDlg::ShowRows(bool sort) {
  if (sort) SortRowsInModel();
  ApplyRowSelection();
  UpdateCaption();
}

// Carries the list's selection to the layer by comparing each row's state in the view with its
// anySelected flag. The flags are the record of what was last passed on, so they are updated in
// the same walk.
void CCsvListDlg::ApplyListSelection() {
  const std::vector<char> listed = SelectedListRows(*m_pView, static_cast<int>(m_rows.size()));
  const int kind = m_pLayer->GetGeomType();
  bool changed = false;
  if (m_pTable) {
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
      const std::uint8_t inList = listed[k] ? 1 : 0;
      // The same SelectFeature call serves for selecting and deselecting, so it must reach changed
      // rows only; on an unchanged row it would turn the selection round.
      if (inList == m_rows[k].anySelected) continue;
      m_rows[k].anySelected = inList;
      m_pLayer->SelectFeature(kind, m_rows[k].position);
      changed = true;
    }
  } else {
    // The features follow the selected rows' keys: a newly selected row selects every feature of its key,
    // and a feature whose key no selected row has is deselected.
    const bool byKeyword = m_pLayer->GetJoinedKey() == JOIN_BY_KEYWORD;
    // The keep sets hold the keys of the selected rows, the add sets those of newly selected ones.
    // With A and B selected and C added, keep is A, B, C and add is C. A feature of A that was
    // deselected on the map thus stays deselected.
    std::unordered_set<int> addIds, keepIds;
    std::unordered_set<std::string> addWords, keepWords;
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
      TableListRow& r = m_rows[k];
      const std::uint8_t inList = listed[k] ? 1 : 0;
      const bool noted = inList != r.anySelected;
      changed = changed || noted;
      r.anySelected = inList;
      // A row without joined data has its flag updated but gives no key, so it can neither select
      // nor keep a feature.
      if (!inList || !r.row) continue;
      if (byKeyword) {
        if (!r.row->keyword) continue;
        keepWords.insert(*r.row->keyword);
        if (noted) addWords.insert(*r.row->keyword);
      } else {
        keepIds.insert(r.row->key);
        if (noted) addIds.insert(r.row->key);
      }
    }
    if (changed) {
      std::vector<int> add;
      const int n = m_pLayer->GetRecordCount();
      for (int i = 1; i <= n; ++i) {
        if (!m_pLayer->IsLiveFeature(i)) continue;
        bool adds = false;
        bool keeps = false;
        if (byKeyword) {
          // A feature without attributes has no keyword to match, so both answers stay false and
          // it is deselected if it was selected.
          if (const GENATR* a = m_pLayer->GetAttribute(i)) {
            adds = addWords.count(a->texts[3]) != 0;
            keeps = keepWords.count(a->texts[3]) != 0;
          }
        } else {
          const int id = m_pLayer->GetUserId(i);
          adds = addIds.count(id) != 0;
          keeps = keepIds.count(id) != 0;
        }
        if (adds) {
          add.push_back(i);
        } else if (!keeps && m_pLayer->IsSelected(i)) {
          m_pLayer->SelectFeature(kind, i);
        }
      }
      // The features to select are gathered during the walk and marked in one call after it.
      m_pLayer->MarkSelected(kind, add);
    }
  }
  // With nothing changed the update below is skipped.
  if (!changed) return;
  ShowListSelection();
}

void CCsvListDlg::SelectRowFeatures(const TableListRow& row) {
  const int kind = m_pLayer->GetGeomType();
  // A DBF row stands for one feature, whose number is its position; a joined row can be linked to
  // several.
  if (m_pTable) {
    m_pLayer->SelectFeature(kind, row.position);
  } else {
    m_pLayer->MarkSelected(kind, row.features);
  }
}

// Goes from the current cell up or down to the nearest row whose value in that column differs.
// With the values A, A, A, B a jump down from the first row lands on the fourth. With no differing
// row it returns false before the selection is touched.
bool CCsvListDlg::JumpToDifferentValue(bool down) {
  const QModelIndex current = m_pView->currentIndex();
  const int column = current.isValid() ? current.column() : 0;
  const int from = current.isValid() ? current.row() : -1;
  const int n = static_cast<int>(m_rows.size());
  // Column 0 is not a field, which is also why the DBF comparison below uses column - 1.
  if (column <= 0 || from < 0 || from >= n) return false;
  const TableListRow& origin = m_rows[static_cast<std::size_t>(from)];
  const std::string value = m_pTable ? std::string() : CellText(origin, column);
  auto differs = [&](const TableListRow& r) {
    if (m_pTable) return !m_pTable->CompareRecordField(origin.position, column - 1, r.position);
    return CellText(r, column) != value;
  };
  const int step = down ? 1 : -1;
  int target = -1;
  for (int k = from + step; k >= 0 && k < n; k += step) {
    if (differs(m_rows[static_cast<std::size_t>(k)])) {
      target = k;
      break;
    }
  }
  if (target < 0) return false;
  m_pLayer->DeselectAll();
  SelectRowFeatures(m_rows[static_cast<std::size_t>(target)]);
  // The flags are set by hand to match the layer, so that the next comparison in
  // ApplyListSelection finds no difference.
  for (std::size_t k = 0; k < m_rows.size(); ++k) m_rows[k].anySelected = static_cast<int>(k) == target ? 1 : 0;
  // Raised while the view is brought into line: the layer already has this selection, and the
  // change is not a choice by the user.
  m_bApplying = true;
  QItemSelectionModel* sm = m_pView->selectionModel();
  sm->select(m_pModel->index(target, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // NoUpdate moves the current cell to the same column without disturbing the row selected just
  // before, so a repeated jump goes on in that column.
  sm->setCurrentIndex(m_pModel->index(target, column), QItemSelectionModel::NoUpdate);
  m_pView->scrollTo(m_pModel->index(target, column));
  m_bApplying = false;
  m_pLayer->RedrawSelection(this);
  UpdateCaption();
  activateWindow();
  return true;
}

void CCsvListDlg::MoveSelection(int step) {
  const int n = static_cast<int>(m_rows.size());
  if (n == 0) return;
  const QModelIndex current = m_pView->currentIndex();
  // Without a current cell, -step + step gives 0, the first row, in both directions. At either end
  // the clamp keeps the row: a step of 1 from row 9 of 10 stays at 9.
  const int row = std::clamp((current.isValid() ? current.row() : -step) + step, 0, n - 1);
  const int column = current.isValid() ? current.column() : 0;
  QItemSelectionModel* sm = m_pView->selectionModel();
  sm->setCurrentIndex(m_pModel->index(row, column),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CCsvListDlg::CentreOnSelection() {
  if (!IsDlgButtonChecked(IDC_CENTRE) || !m_centring) return;
  // The map moves only if a listed row is selected; a selection in the layer that the list does
  // not show is not enough.
  if (std::none_of(m_rows.begin(), m_rows.end(), [](const TableListRow& r) { return r.anySelected != 0; })) return;
  MapRect extent;
  if (m_pLayer->GetSelectionExtent(extent)) m_centring(extent);
}

// Sets the box for a change made elsewhere. Unlike OnCheck it does not call m_boxChanged, so the
// change is not reported back.
void CCsvListDlg::SetSharedBox(int id, bool on) {
  Create();
  CheckDlgButton(id, on);
  if (id == IDC_DRAW_SELECTED) {
    if (PuxDraw* draw = m_pLayer->GetDrawer()) draw->SetSelectedOnly(on);
  }
}

void CCsvListDlg::OnCheck(int id) {
  const bool on = IsDlgButtonChecked(id);
  switch (id) {
    case IDC_CENTRE:
      if (m_boxChanged) m_boxChanged(id, on);
      if (on) CentreOnSelection();
      break;
    case IDC_ONLY_SELECTED:
      // This box concerns the window's own rows and is not reported through m_boxChanged, unlike
      // the other two.
      m_bOnlySelected = on;
      Refresh();
      break;
    case IDC_DRAW_SELECTED:
      if (PuxDraw* draw = m_pLayer->GetDrawer()) draw->SetSelectedOnly(on);
      if (m_boxChanged) m_boxChanged(id, on);
      break;
    default:
      break;
  }
  // The click took the focus to the box; the list needs it back for its keys.
  m_pView->setFocus();
}

void CCsvListDlg::ClearRows() {
  m_pModel->BeginReset();
  m_rows.clear();
  m_pModel->EndReset();
}

// False leaves a key to the list's own movement, true marks it as dealt with. Keys without an
// action here also return true.
bool CCsvListDlg::OnListKey(const QKeyEvent& key) {
  const bool ctrl = key.modifiers() & Qt::ControlModifier;
  switch (key.key()) {
    case Qt::Key_Escape:
      OnEscape();
      hide();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (ctrl) {
        // True is returned whether or not a row was found, so Ctrl with an arrow does not turn
        // into a plain step at the end of a run.
        JumpToDifferentValue(key.key() == Qt::Key_Down);
        return true;
      }
      return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveSelection(key.modifiers() & Qt::ShiftModifier ? -1 : 1);
      return true;
    case Qt::Key_Delete:
      OnDeleteFeatures();
      return true;
    case Qt::Key_F2:
    case Qt::Key_Space:
      EditCurrentCell();
      return true;
    default:
      return true;
  }
}

void CCsvListDlg::resizeEvent(QResizeEvent* event) {
  CListWindowDlg::resizeEvent(event);
  if (!m_pView) return;
  const int w = width();
  const int h = height();
  struct Place {
    int x, y, width;
  };
  // Each box at least as wide as its text needs; a row holds what fits beside the two buttons.
  const int least[3] = {170, 160, 160};
  int need[3];
  int wide[3];
  for (int k = 0; k < 3; ++k) {
    // The three box ids must be consecutive, starting at IDC_CENTRE, in the order of the sizes in
    // least and of the places in p.
    const QWidget* box = GetDlgItem(IDC_CENTRE + k);
    need[k] = box ? box->sizeHint().width() : 0;
    wide[k] = std::max(least[k], need[k]);
  }
  // Two buttons of 80 with a gap of 2 between them and 2 at the right edge.
  constexpr int kButtons = 164;
  int listBottom = 26;
  Place p[3];
  // The last box in a row counts with the width its text needs, the ones before it with their full
  // width. If each text needs 150, one row is used from 660 up and two rows from 330; below that
  // the boxes are stacked above the buttons. listBottom grows from 26 to 46 and 88 to make room.
  if (w >= std::max(660, 14 + wide[0] + wide[1] + need[2] + kButtons)) {
    p[0] = {6, h - 20, wide[0]}, p[1] = {10 + wide[0], h - 20, wide[1]}, p[2] = {14 + wide[0] + wide[1], h - 20, wide[2]};
  } else if (w >= std::max({330, 10 + wide[0] + need[1], 6 + need[2] + kButtons})) {
    listBottom = 46;
    p[0] = {6, h - 40, wide[0]}, p[1] = {10 + wide[0], h - 40, wide[1]}, p[2] = {6, h - 20, wide[2]};
  } else {
    listBottom = 88;
    p[0] = {6, h - 82, wide[0]}, p[1] = {6, h - 62, wide[1]}, p[2] = {6, h - 42, wide[2]};
  }
  m_pView->setGeometry(2, 3, std::max(w - 4, 0), std::max(h - listBottom, 0));
  for (int k = 0; k < 3; ++k) {
    if (QWidget* box = GetDlgItem(IDC_CENTRE + k)) box->setGeometry(p[k].x, p[k].y, p[k].width, 20);
  }
  if (QWidget* b = GetDlgItem(IDC_FIND_TEXT)) b->setGeometry(w - 164, h - 21, 80, 20);
  if (QWidget* b = GetDlgItem(IDC_FIND_NUMBER)) b->setGeometry(w - 82, h - 21, 80, 20);
}

// Rebuilds the columns after the fields have changed and carries the widths over. sources gives,
// for each new field, the index of the former field it came from, or a negative number for a new
// one.
bool CCsvListDlg::ReloadFields(const std::vector<int>* sources) {
  Create();
  if (!m_pTable || m_pTable->GetFieldCount() == 0) return false;
  QHeaderView* header = m_pView->horizontalHeader();
  std::vector<int> former;
  // Taken before SetColumns replaces the columns that these widths belong to.
  for (int c = 0; c < ColumnCount(); ++c) former.push_back(header->sectionSize(c));
  m_pModel->SetColumns(DbfListColumns(*m_pTable, true));
  const int n = ColumnCount();
  SizeColumnsToHeaders(0);
  header->resizeSection(0, former.empty() ? 60 : former[0]);
  for (int c = 1; c < n; ++c) {
    int width = -1;
    if (sources) {
      const std::size_t k = static_cast<std::size_t>(c - 1);
      const int from = k < sources->size() ? (*sources)[k] : -1;
      // Both indexes count fields, so column 0 adds one. With sources {1, -1} column 1 takes the
      // former width of column 2, and column 2, a new field, gets 60.
      width = from >= 0 && static_cast<std::size_t>(from) + 1 < former.size() ? former[static_cast<std::size_t>(from) + 1]
                                                                              : 60;
    } else if (static_cast<std::size_t>(c) < former.size()) {
      width = former[static_cast<std::size_t>(c)];
    }
    if (width >= 0) header->resizeSection(c, width);
  }
  // The sort column may no longer exist. This has to come before ShowRows, which sorts by it.
  if (m_nSortColumn >= n) m_nSortColumn = 0;
  ShowRows(true);
  return true;
}

std::string CCsvListDlg::WriteWindowState(const RECT& rect) const {
  // No information box in this window.
  return FormatWindowState(rect, false);
}

void CCsvListDlg::RestoreColumns(const std::vector<int>& widths, const std::vector<int>* order) {
  ListWindowLine line;
  line.widths = widths;
  // A null order leaves the line's order empty.
  if (order) line.order = *order;
  m_pView->setUpdatesEnabled(false);
  ApplyHeaderState(*m_pView->horizontalHeader(), line);
  m_pView->setUpdatesEnabled(true);
}

void CCsvListDlg::ApplyWindowLine(const ListWindowLine& line) {
  ApplyPlaceAndSort(line);
  if (line.hasChecks && line.checks[1]) SetSharedBox(IDC_CENTRE, true);
  RestoreColumns(line.widths, line.order.empty() ? nullptr : &line.order);
  if (line.visible) {
    // Restoring the window must not take the activation from the one in use. The attribute is
    // removed again so that a later show activates it as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
  } else {
    hide();
  }
}
