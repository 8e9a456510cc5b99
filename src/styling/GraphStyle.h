#pragma once
// The chart settings of a layer's drawer: which fields are charted from which source, as pies, squares or
// bars, their colours and sizes, and the texts of the chart legend. A plain fixed-size record, compared
// byte for byte; every member is set by Reset.
#include <string>

#include "platform/draw/Gdi.h"

enum : int { GRAPH_PIE = 0, GRAPH_SQUARE = 1, GRAPH_BAR = 2 };

inline constexpr int kGraphMaxItems = 16;

struct GraphStyle {
  GraphStyle() { Reset(); }

  // Source 0, pies of 40 pixels not fixed, bars 15 wide, opaque, outline 0xC0C0C0, no items, empty texts.
  void Reset();

  // The record part of a "Graph3" value, fields counted from the first value (the window state is fields
  // 0-4): the eight numbers from field 5, the title from 14, unit 15, maximum 16, middle 17, then field
  // index and colour of each item from 18. Lines of 17 fields or fewer, and counts outside 0-16, change
  // nothing and give false; a line too short for its items gives false after the numbers and texts were
  // taken. Texts are cut to their fields at a character boundary.
  bool ParseFields(int count, const char* const* fields);
  // Appends the record part of a "Graph3" value, each field followed by a comma.
  void PrintFields(std::string& out) const;

  // The older one-item lines, over a record the caller resets first. "Graph" (6 fields or more): kind,
  // colour, alpha, size, field index, unit; the source becomes 1. "Graph1" and "Graph2" (12 fields or
  // more): kind, source, colour, alpha, twice the size, field index, unit, the window state (not part of
  // the record), and from 14 fields maximum and middle. False (the line dropped) when short or when the
  // field index is above 9.
  bool ParseGraphLine(int count, const char* const* fields);
  bool ParseGraph1Line(int count, const char* const* fields);

  int source;      // 0 the attribute record, 1 the joined table
  int kind;        // GRAPH_*
  int fixedSize;   // 1: pies keep one size whatever their total
  int size;        // symbol size, pixels
  int width;       // bar width, pixels
  int alpha;       // 0-255 opacity of the fills
  COLORREF lineColor;
  int count;       // charted items, 0-16
  int fields[kGraphMaxItems];
  COLORREF colors[kGraphMaxItems];
  char title[64];
  char unit[24];
  char maximum[32];
  char middle[32];
};
