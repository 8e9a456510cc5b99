#pragma once
// What the list windows share: the work-file line of a list window ("AtrListWnd", "CsvListWnd"), the
// header state it carries, the look of their tables, and their width limit.
#include <functional>
#include <string>
#include <vector>

class QHeaderView;
class QTableView;
class QWidget;

// One work-file line of a list window, after the key: what of it the window may apply.
struct ListWindowLine {
  bool visible = false;
  int rect[4] = {0, 0, 0, 0};
  std::vector<int> widths;      // empty: keep the window's widths; -1 entries: that width is kept
  bool hasSort = false;
  int sortColumn = 0;
  int sortOrder = 1;
  bool hasChecks = false;
  int checks[2] = {0, 0};
  std::vector<int> order;       // a permutation of the window's columns, or empty
};
// Reads the fields of an "AtrListWnd" (or "CsvListWnd") line for a window of `columns` columns; false when
// it has fewer than the visibility and rectangle. A column count outside 0..columns drops everything after
// the rectangle, a width outside 0..4000 is kept as it is, an order that is no permutation is dropped.
bool ParseListWindowLine(const std::vector<std::string>& fields, int columns, ListWindowLine& out);
// The fields in the same layout, each followed by a comma except the last.
std::string FormatListWindowLine(const ListWindowLine& line);
// The text after "key=" split at its commas.
std::vector<std::string> SplitListWindowFields(const std::string& text);

// A window's own line: its visibility, rectangle (left, top, right, bottom), the header's widths and order,
// its sort and its two boxes.
std::string FormatListWindowState(bool visible, const int (&rect)[4], const QHeaderView& header, int columns,
                                  int sortColumn, int sortOrder, bool firstBox, bool secondBox);

// The widths of the header's `columns` logical columns and their display order, into the line.
void ReadHeaderState(const QHeaderView& header, int columns, ListWindowLine& line);
// The line's widths (those given) and its order (when it has one) onto the header.
void ApplyHeaderState(QHeaderView& header, const ListWindowLine& line);

// Selects exactly the rows for which `selected` holds, without a signal of the owner's own; the first of
// them becomes current (keeping the current column) and is scrolled to. The first row, or -1.
int SelectListRows(QTableView& view, int rows, const std::function<bool(int)>& selected);
// Per row of the view's `rows`: 1 when some cell of it is selected; from the selection's ranges, so a
// scattered selection of a long list costs no more than its rows.
std::vector<char> SelectedListRows(const QTableView& view, int rows);
// The order a header click on `column` sorts in: a new column ascending (1), the sorted one reversed.
int ClickedSortOrder(int column, int sortColumn, int sortOrder);
// The header's arrow on `column`, pointing up for order 1.
void ShowSortIndicator(QTableView& view, int column, int order);
// Full-row selection, grid, no editing, movable clickable headers, no row header.
void SetUpListView(QTableView& view, bool sortIndicator);
// The widest a list window or picker may open: the main window's client area (the screen without one).
int ListWindowWidthLimit(const QWidget* owner);
