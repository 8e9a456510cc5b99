#pragma once
// The classification ("色分け") record of a user layer, held by its drawer: features are coloured and styled
// by ranges of one numeric item (class breaks, up to 20 classes) or by the distinct values of one or two
// items (up to 1000 values). A plain fixed-size record of about 233 KB, copied whole and compared byte for
// byte by the drawer: keep it on the heap, and keep every byte set (Init clears the whole record).
//
// Item numbers with source 0: 0 "UserID", 1-9 the nine attribute texts in GENATR order, then 10 colour,
// 11 style (mark, line style or fill pattern); lines 12 the length; polygons 12 border colour, 13 border
// style, 14 area, 15 perimeter. With source 1 the item is a column of the joined table.
#include <cstdint>
#include <string>

#include "platform/draw/Gdi.h"

enum : int { RANK_CLASS_BREAKS = 0, RANK_UNIQUE_VALUES = 1 };
// Value kinds of the unique-value keys.
enum : int { RANK_VALUE_TEXT = 0, RANK_VALUE_INTEGER = 1, RANK_VALUE_REAL = 2 };

inline constexpr int kRankMaxValues = 1000;
inline constexpr int kRankMaxClasses = 20;
inline constexpr int kRankBreakSlots = 24;
inline constexpr int kRankTextBytes = 64;  // 63 bytes and the terminator
inline constexpr int kRankUnitBytes = 24;  // 23 bytes and the terminator

struct RankStyle {
  RankStyle() { Init(false); }

  // The defaults; polygon layers start with style 0 instead of 1.
  void Init(bool polygon);
  // Sets the value kind of key 1 or 2 from its item number (polygon layers: 0 and 10-13 integer, 14 and 15
  // real; other layers: 0, 10 and 11 integer, 12 real; anything else text) and converts the first count
  // value texts of that key to integers or reals (a text that does not parse gives 0).
  void ConvertUniqueValues(int key, bool polygon);

  // Work-file forms. PrintFields writes the record from the method on, each field followed by a comma
  // (the legend window's state and place come before it on the line).
  std::string PrintFields() const;
  // The current form: fields 0-4 are the legend window's state and place, the record starts at field 5.
  // False, the record unchanged, when the line is too short for its count or the count is out of range.
  bool ParseFieldsV2(int n, const char* const* fields);
  // The older form with the legend window's place inside the record.
  bool ParseFields(int n, const char* const* fields);
  // The oldest form: ten class breaks of the joined table.
  bool ParseFieldsV1(int n, const char* const* fields, bool polygon);

  int method;             // RANK_CLASS_BREAKS or RANK_UNIQUE_VALUES
  int source;             // 0 attributes and properties, 1 the joined table
  int item1;              // -1 none
  int item2;              // -1 none
  int items[4];           // kept, not used to classify
  int count;              // classes (1-20) or values (0-1000)
  int style;              // every class's mark code, line-style code or fill pattern
  COLORREF boundaryColor;
  int boundaryStyle;
  int alpha;              // 0-255
  int unmatch;            // 1: features in no class are still drawn
  char title[kRankTextBytes];
  char legendTexts[kRankMaxValues][kRankTextBytes];
  std::uint8_t grey[kRankMaxValues];
  COLORREF colors[kRankMaxValues];
  COLORREF boundaryColors[kRankMaxValues];
  int styles[kRankMaxValues];
  int boundaryStyles[kRankMaxValues];
  int decimals;
  char unit[kRankUnitBytes];
  double breaks[kRankBreakSlots];  // descending: breaks[0] the top, breaks[count] the bottom
  int hidden[kRankBreakSlots];     // 1: the class counts as no class
  char values1[kRankMaxValues][kRankTextBytes];
  char values2[kRankMaxValues][kRankTextBytes];
  int intValues[2][kRankMaxValues];
  double realValues[2][kRankMaxValues];
  int valueKind[2];                // RANK_VALUE_*
};

// The classification settings file, by path (the file dialogs belong to the callers). Reading changes the
// record only when the whole file was taken: a file that cannot be read or that holds no record, and a class
// file of fewer than two class rows, show the file error and return false.
bool ReadRankSettingsFile(RankStyle& rank, const char* path);
// Writes the file with CR LF line ends, replacing `path` only when every write succeeded; shows the file
// error and returns false otherwise.
bool SaveRankSettingsFile(const RankStyle& rank, bool polygon, const char* path);

// Equal-interval class breaks from the value range: the top break the ceiling of the maximum, the bottom
// the floor of the minimum, each break the value as printed with `decimals` digits. `breaks` holds
// count + 1 values; count 1-20.
void MakeEqualIntervalBreaks(double minimum, double maximum, int count, int decimals, double* breaks);
// The message for class breaks out of order (the top two may be equal, the rest strictly descend), or null
// when they are in order.
const char* CheckClassBreakOrder(const double* breaks, int count);
