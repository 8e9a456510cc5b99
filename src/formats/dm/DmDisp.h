#pragma once
// The display settings every DM file draws with: a switch per class group, the choice between each
// annotation record's own direction and size and a fixed text style, an optional scale range, a style
// entry per display subclass of every group and a text style per annotation subclass. Saved in the work
// file as one "DmDisp3" line; the older "DmDisp" and "DmDisp2" lines are read too.
#include <array>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "styling/FontRecord.h"

class Dm;

struct DmStyle {
  int on = 1;
  int color = 0;  // COLORREF
  int style = 0;  // line-style code, or mark code for symbols
  friend bool operator==(const DmStyle&, const DmStyle&) = default;
};

// Entries of each group's style list, in group order.
inline constexpr std::array<int, 19> kDmStyleListSizes = {6, 7, 5, 7, 2, 5, 2, 2, 2, 2, 8, 2, 3, 2, 2, 11, 2, 14, 14};
// Text styles: 0-1 group 15 (index contours, other contours), 2-3 group 17 (height points, other points),
// 4-16 group 18 (annotation subclasses 0-12).
inline constexpr int kDmTextStyleCount = 17;
inline constexpr int kDmGroup15Styles = 0;
inline constexpr int kDmGroup17Styles = 2;
inline constexpr int kDmGroup18Styles = 4;

struct DmDispSettings {
  std::array<int, 19> groups{};
  // Groups 15, 17 and 18: draw annotations with their records' direction and size.
  std::array<int, 3> annotationRecord{};
  int scaleOn = 0;
  double scaleMax = 100000000.0;
  double scaleMin = 1.0;
  std::array<std::vector<DmStyle>, 19> lists;
  std::array<FontRecord, kDmTextStyleCount> fonts;

  DmDispSettings();
  // True when a group whose annotations can show is on with one of its annotation entries on.
  bool HasVisibleAnnotations() const;
  friend bool operator==(const DmDispSettings&, const DmDispSettings&) = default;
};

void SetDefaultDmDisplaySettings(DmDispSettings& s);
void SetAllDmGroupsOn(DmDispSettings& s);
void SetAllDmGroupsOff(DmDispSettings& s);

// One list from fields[at]: its count, then that many triples. Entries beyond the list are read and
// skipped. False (the list unchanged, `at` too) for a negative count or triples running past the fields;
// else `at` moves past them. `first` is the list entry the first triple goes to.
bool ParseDmStyleList(const std::vector<std::string>& fields, std::size_t& at, std::vector<DmStyle>& list,
                      std::size_t first = 0);
// ",count" then ",on,colour,style" per entry.
void FormatDmStyleList(std::string& out, const std::vector<DmStyle>& list);
// The line "key=..." with CR LF, in the "DmDisp3" layout.
void FormatDmDispLine(const DmDispSettings& s, std::string& out, const char* key);

// The value text of a "DmDisp" (generation 1), "DmDisp2" (2) or "DmDisp3" (3) line into a record that
// starts from the defaults; false when the line is to be ignored (too few fields, a bad list count).
bool ParseDmDispFields(const std::string& text, int generation, DmDispSettings& s);
// Those three into the set: ignored lines change nothing.
void ParseDmDispLine(Dm& set, const std::string& text);
void ParseDmDisp2Line(Dm& set, const std::string& text);
void ParseDmDisp3Line(Dm& set, const std::string& text);
