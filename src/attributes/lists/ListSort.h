#pragma once
// Ordering of the attribute, result and table lists by one column. Every comparison ends with the row
// number, so equal keys keep their order ascending and swap descending: descending is the exact reverse.
// Each sort renumbers the rows 1..n from the top afterwards. Texts compare as unsigned bytes (CP932 order).
#include <vector>

#include "userlayer/table/GenRows.h"

class Dbase;
class Gen;

enum : int { SORT_DESCENDING = 0, SORT_ASCENDING = 1 };

// Standard attribute layout, by the layer's geometry kind (the columns of the attribute list).
void SortStandardRows(const Gen& layer, std::vector<AtrListRow>& rows, int order, int geomKind, int column);
// Columns 2-10, attribute texts 0-8: numbers when the layer's item is numeric, dates for 登録日 and 更新日,
// else texts.
void SortAttributeTextColumn(const Gen& layer, std::vector<AtrListRow>& rows, int order, int column);
// Road-information layout; the route-number ID is the second key of every column.
void SortRoadRows(std::vector<AtrListRow>& rows, int order, int column);
// By the layer's attribute layout (0 standard, 1 road, others keep their order); a column outside
// 0..columnCount-1 leaves the order as it is. The rows are renumbered in every case.
void SortAtrListRows(const Gen& layer, std::vector<AtrListRow>& rows, int column, int order, int columnCount);

// Rows of the joined CSV: column 0 the join key, column c the c-th value after it.
void SortJoinedRows(const Gen& layer, std::vector<TableListRow>& rows, int column, int order, int columnCount);
// Rows of a DBF table (each row's position is its record): column 0 the row number, column c field c - 1
// by its storage kind. A column outside 0..columnCount-1 leaves the order; the rows are renumbered.
void SortDbfRows(const Dbase& table, std::vector<TableListRow>& rows, int column, int order, int columnCount);

void RenumberRows(std::vector<AtrListRow>& rows);
void RenumberRows(std::vector<TableListRow>& rows);

// Attribute text t of a row; empty without a record.
const char* AtrRowText(const AtrListRow& row, int t);

// The route number shown for a route-number ID.
int RouteNumberOfId(int id);
// The integer a text starts with (blanks and a sign allowed), 0 when none.
int LeadingInt(const char* text);
