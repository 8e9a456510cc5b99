// The list windows' work-file line, header state and table look.
#include "attributes/lists/ListWindowLine.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>

namespace {

// Widest column accepted from a line; anything above it or below 0 is read as -1, which
// ApplyHeaderState skips.
constexpr int kMaxColumnWidth = 4000;

// Reads a leading integer and ignores what follows it, so "12abc" gives 12. Text without a leading
// number fails and leaves `out` unchanged, which lets callers preset a fallback.
bool ParseLineInt(const std::string& s, int& out) {
  const char* p = s.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p || v < -2147483647L || v > 2147483647L) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Reads the fields in stages, and each stage that fails leaves its defaults in place. Only a bad
// visibility or rectangle returns false, and `out` may then be partly filled.
bool ParseListWindowLine(const std::vector<std::string>& fields, int columns, ListWindowLine& out) {
  out = ListWindowLine();
  if (fields.size() < 5) return false;
  int v = 0;
  if (!ParseLineInt(fields[0], v)) return false;
  out.visible = v != 0;
  for (int k = 0; k < 4; ++k) {
    if (!ParseLineInt(fields[static_cast<std::size_t>(k) + 1], out.rect[k])) return false;
  }
  int n = -1;
  // The rectangle is already valid here, so a missing or unusable column count still returns true.
  // A count below `columns` is accepted, and its widths then apply to the first n columns.
  if (fields.size() < 6 || !ParseLineInt(fields[5], n) || n < 0 || n > columns) return true;
  const std::size_t count = static_cast<std::size_t>(n);
  if (fields.size() < 6 + count) return true;
  for (std::size_t k = 0; k < count; ++k) {
    int w = -1;
    // A bad width still takes its place as -1, so the widths after it stay with their own columns.
    if (!ParseLineInt(fields[6 + k], w) || w < 0 || w > kMaxColumnWidth) w = -1;
    out.widths.push_back(w);
  }
  // Everything after the widths is found by offset. With 3 columns the widths are fields 6-8, the
  // sort 9-10, the boxes 11-12 and the order 13-15.
  std::size_t pos = 6 + count;
  if (fields.size() >= pos + 2 && ParseLineInt(fields[pos], out.sortColumn) && ParseLineInt(fields[pos + 1], out.sortOrder)) {
    out.hasSort = out.sortColumn >= 0 && out.sortColumn < columns;
    out.sortOrder = out.sortOrder == 0 ? 0 : 1;
  }
  // Advances even when the sort was unreadable, so the boxes are still read from their own place.
  pos += 2;
  if (fields.size() >= pos + 2 && ParseLineInt(fields[pos], out.checks[0]) && ParseLineInt(fields[pos + 1], out.checks[1])) {
    out.hasChecks = true;
  }
  pos += 2;
  // The order is taken only when the line covers every column of the window, as a shorter list
  // could not place them all.
  if (fields.size() >= pos + count && count == static_cast<std::size_t>(columns)) {
    std::vector<char> seen(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
      int o = -1;
      // Refusing repeats and values outside 0..n-1 makes n accepted entries a permutation. With n
      // = 3, the order 0,2,2 fails at the second 2 and is dropped whole.
      if (!ParseLineInt(fields[pos + k], o) || o < 0 || o >= n || seen[static_cast<std::size_t>(o)]) {
        out.order.clear();
        break;
      }
      seen[static_cast<std::size_t>(o)] = 1;
      out.order.push_back(o);
    }
  }
  return true;
}

// Two columns 80 and 120 wide, shown swapped and sorted descending by column 1, give
// "1,10,20,410,320,2,80,120,1,0,1,0,1,0" with the first box checked. Only the widths are preceded
// by a count, so the order must have as many entries to be read back. hasSort and hasChecks are
// not consulted: those four fields are written regardless.
std::string FormatListWindowLine(const ListWindowLine& line) {
  std::string s = std::to_string(line.visible ? 1 : 0);
  const auto field = [&s](long long v) {
    s += ',';
    s += std::to_string(v);
  };
  for (int v : line.rect) field(v);
  field(static_cast<long long>(line.widths.size()));
  for (int w : line.widths) field(w);
  for (int v : {line.sortColumn, line.sortOrder, line.checks[0], line.checks[1]}) field(v);
  for (int o : line.order) field(o);
  return s;
}

// Empty fields are kept, because the parser goes by position: "a,,b" gives three fields, and an
// empty text gives one empty field.
std::vector<std::string> SplitListWindowFields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string FormatListWindowState(bool visible, const int (&rect)[4], const QHeaderView& header, int columns,
                                  int sortColumn, int sortOrder, bool firstBox, bool secondBox) {
  ListWindowLine line;
  line.visible = visible;
  std::copy(std::begin(rect), std::end(rect), line.rect);
  ReadHeaderState(header, columns, line);
  line.sortColumn = sortColumn;
  line.sortOrder = sortOrder;
  line.checks[0] = firstBox ? 1 : 0;
  line.checks[1] = secondBox ? 1 : 0;
  return FormatListWindowLine(line);
}

// Widths are listed by logical column, the order by display position: entry v names the logical
// column shown at place v.
void ReadHeaderState(const QHeaderView& header, int columns, ListWindowLine& line) {
  line.widths.clear();
  line.order.clear();
  for (int c = 0; c < columns; ++c) line.widths.push_back(header.sectionSize(c));
  for (int v = 0; v < columns; ++v) line.order.push_back(header.logicalIndex(v));
}

void ApplyHeaderState(QHeaderView& header, const ListWindowLine& line) {
  const int columns = header.count();
  for (std::size_t c = 0; c < line.widths.size() && static_cast<int>(c) < columns; ++c) {
    if (line.widths[c] >= 0) header.resizeSection(static_cast<int>(c), line.widths[c]);
  }
  if (static_cast<int>(line.order.size()) != columns) return;
  // Fills the places from left to right, so a move never disturbs those already settled. For the
  // order 2,0,1 on an unmoved header, column 2 moves from place 2 to 0, and columns 0 and 1 are
  // then already right. The visual index is looked up anew each time because earlier moves shift
  // the later columns.
  for (std::size_t v = 0; v < line.order.size(); ++v) {
    const int from = header.visualIndex(line.order[v]);
    if (from != static_cast<int>(v)) header.moveSection(from, static_cast<int>(v));
  }
}

// A different column gives 1; the sorted column gives 0 after 1, and 1 after 0.
int ClickedSortOrder(int column, int sortColumn, int sortOrder) {
  return column != sortColumn || sortOrder == 0 ? 1 : 0;
}

void ShowSortIndicator(QTableView& view, int column, int order) {
  view.horizontalHeader()->setSortIndicator(column, order ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SetUpListView(QTableView& view, bool sortIndicator) {
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setShowGrid(true);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  QHeaderView* header = view.horizontalHeader();
  header->setSectionsMovable(true);
  // Header clicks must be enabled for sectionClicked to be sent. Qt's own sorting is not turned on
  // here; the owner of the view decides what a click does.
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(sortIndicator);
  header->setHighlightSections(false);
}

// The width of the top-level window that holds the owner, else of the primary screen's usable
// area; 0 means that no limit is known.
int ListWindowWidthLimit(const QWidget* owner) {
  if (owner) return owner->window()->width();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().width();
  return 0;
}

int SelectListRows(QTableView& view, int rows, const std::function<bool(int)>& selected) {
  QAbstractItemModel* model = view.model();
  const int last = std::max(model->columnCount() - 1, 0);
  QItemSelection selection;
  int first = -1;
  // Joins neighbouring rows into one range: selected rows 1, 2, 3 and 6 become the ranges 1-3 and
  // 6-6. This keeps the selection small when long blocks are selected.
  for (int r = 0; r < rows;) {
    if (!selected(r)) {
      ++r;
      continue;
    }
    int end = r + 1;
    while (end < rows && selected(end)) ++end;
    if (first < 0) first = r;
    selection.select(model->index(r, 0), model->index(end - 1, last));
    r = end;
  }
  QItemSelectionModel* sm = view.selectionModel();
  // Replaces the old selection in a single call; when no row qualified, the empty selection clears
  // the view.
  sm->select(selection, QItemSelectionModel::ClearAndSelect);
  if (first >= 0) {
    const QModelIndex current = view.currentIndex();
    const QModelIndex at = model->index(first, current.isValid() ? current.column() : 0);
    // NoUpdate moves the current cell without touching the selection just made.
    sm->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    view.scrollTo(at);
  }
  return first;
}

std::vector<char> SelectedListRows(const QTableView& view, int rows) {
  std::vector<char> selected(static_cast<std::size_t>(std::max(rows, 0)), 0);
  for (const QItemSelectionRange& range : view.selectionModel()->selection()) {
    const int top = std::max(range.top(), 0);
    // Ranges are clipped to the caller's row count, so a model with more rows cannot write past
    // the vector; with no rows the bottom is -1 and the loop does not run.
    const int bottom = std::min(range.bottom(), rows - 1);
    for (int r = top; r <= bottom; ++r) selected[static_cast<std::size_t>(r)] = 1;
  }
  return selected;
}
