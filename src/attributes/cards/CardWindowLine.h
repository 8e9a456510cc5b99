#pragma once
// The work-file lines of the two card windows ("AtrCardWnd", "CsvCardWnd"), after the key: read from the
// line's fields and written back in the same layout.
#include <string>
#include <vector>

// "AtrCardWnd": visible, left, top, right, bottom, box 1021, box 1022.
struct AtrCardLine {
  bool visible = false;
  int rect[4] = {0, 0, 0, 0};
  bool info = false;
  bool centre = false;
};
// False (nothing to apply) with fewer than 7 values or a value that is no number.
bool ParseAtrCardLine(const std::vector<std::string>& fields, AtrCardLine& out);
std::string FormatAtrCardLine(const AtrCardLine& line);

// "CsvCardWnd": visible, left, top, right, bottom, the column count n, n widths, 0, box 1022, then the n
// positions of the columns.
struct CsvCardLine {
  bool visible = false;
  int rect[4] = {0, 0, 0, 0};
  std::vector<int> widths;  // the first two of the n widths, each read as a 16-bit width
  bool centre = false;
  std::vector<int> order;   // empty, or a permutation of 0 and 1
};
// False for fewer than n + 8 values or an n below 0 or beyond what the line holds.
bool ParseCsvCardLine(const std::vector<std::string>& fields, CsvCardLine& out);
// The line of the card's two columns: `line.widths` and `line.order` hold two values each.
std::string FormatCsvCardLine(const CsvCardLine& line);
