#pragma once
// The code tables of the point-symbol library, its names and its text marks (used by MarkLib only).
#include <string>
#include <vector>

// Tables 0-16 are the categories; then the style point marks and the two special sets.
enum : int { MARK_TABLE_STYLE = 17, MARK_TABLE_SECOND = 18, MARK_TABLE_THIRD = 19, MARK_TABLE_COUNT = 20 };

// The codes of a table in table order.
std::vector<int> MarkTableCodes(int table);
// The name of the entry at `position` of a table (CP932).
std::string MarkEntryName(int table, int position, int code);

// A mark drawn as a short text inside a circle or a square, in one of the size styles of getMarkSize.
struct MarkTextMark {
  int code;
  const char* text;  // CP932
  int sizeStyle;
  bool square;
};
// The circle or square text mark of a code, null for none.
const MarkTextMark* FindMarkTextMark(int code);
// Drawn filled (white text) or as an outline (text in the mark colour).
bool IsFilledTextMark(int code);
// The codes drawn as one large text, their name.
bool IsLargeTextMark(int code);

// The colour of the pixels of a code's icon that take the feature's colour when it is drawn as a bitmap mark:
// grey for the shape marks 1-3, 6-8, 30-32 and 35-37, the default colour of a drawn map symbol, else black.
unsigned MarkTemplateColour(int code);
