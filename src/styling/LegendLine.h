#pragma once
// The text form of a free legend: one line "key=fields" that the work file ("Legend2", read also as
// "Legend1" and "Legend") and the legend file share. Fields: the title (a CSV field), the item font and the
// title font (height, weight, italic, character set, face, text colour, background colour each; the face
// quoted like any text that needs it), the item count, the items, then the window's rectangle, shown flag
// and pin state.
#include <string>
#include <vector>

#include "styling/FontRecord.h"
#include "styling/Legend.h"
#include "util/Messages.h"

// A legend holds at most this many items in a file line; the editor stops at 64.
inline constexpr int kLegendLineMaxItems = 1000;
// Fields a work-file or legend-file line is split into.
inline constexpr int kLegend2MaxFields = 500;
inline constexpr int kLegend1MaxFields = 240;
// Bytes of a legend file's first line that are read.
inline constexpr int kLegendFileLineBytes = 9999;

struct LegendLineData {
  std::string title;
  FontRecord itemFont;
  FontRecord titleFont;
  std::vector<Legend> items;
  // The window part: present when the line carried it.
  bool hasRect = false;
  int rect[4] = {0, 0, 0, 0};
  int shown = 1;
  std::vector<std::string> pin;  // the five pin fields, when the line carried them
};

// "Legend2": refused (0, `out` unchanged) with 15 fields or fewer, no items, more than 1000, or fewer than
// 6n + 20 fields; else the index after the items.
int ReadLegend2Fields(const std::vector<std::string>& fields, LegendLineData& out);
// "Legend1": refused with 15 fields or fewer, no items, or a count other than 4n + 20; else the index after
// the items. Unfilled areas take their colour as boundary colour and style - 6 as boundary style.
int ReadLegend1Fields(const std::vector<std::string>& fields, LegendLineData& out);
// "Legend": no count and no window; n = (count - 15) / 4 items from field 15, none refuses.
int ReadLegendFields(const std::vector<std::string>& fields, LegendLineData& out);
// The fields of a line under its key (matched without regard to case), split into at most as many fields
// as the key allows; 0 for another key or a refused line.
int ReadLegendLine(const std::string& key, const std::string& value, LegendLineData& out);
// "key=" and the fields up to and including the items; the caller appends the window part.
std::string FormatLegendLine(const char* key, const LegendLineData& legend);

// The key and value of a legend file's first line (cut at 9,999 bytes), trimmed; FR_CANNOT_OPEN when the
// file does not open, FR_SUCCESS with an empty key when the line has no "=".
FileResult ReadLegendFileLine(const char* path, std::string& key, std::string& value);
// The line (with a line feed) into a temporary file renamed over `path` once every write and the close
// succeeded; the old file stays on failure.
FileResult WriteLegendFile(const char* path, const std::string& line);
