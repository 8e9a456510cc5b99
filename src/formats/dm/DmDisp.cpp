/*
 * Builds the default display settings and converts them to and from the comma-separated line of
 * the work file. A line is split into fields, and ParseDmDispFields walks one index through them:
 * switches, scale range, style lists, then text styles. FormatDmDispLine writes the same order, so
 * the two must change together. Values are read into a fresh default record that reaches the Dm
 * set only when the parse succeeds.
 */
#include "formats/dm/DmDisp.h"

#include <cstdio>
#include <cstdlib>

#include "formats/dm/Dm.h"
#include "util/text/Csv.h"

namespace {

// The upper limit for splitting a line; a DmDisp3 line with full lists has 513 fields.
constexpr int kDmDispMostFields = 600;
constexpr int kDmFontFields = 10;

// Walks the entries the list already has, so the list must have its size beforehand. When the
// colours or styles run out, the remaining entries get 0.
void FillList(std::vector<DmStyle>& list, std::initializer_list<int> colors, std::initializer_list<int> styles) {
  auto c = colors.begin();
  auto s = styles.begin();
  for (DmStyle& e : list) {
    e.on = 1;
    e.color = c != colors.end() ? *c++ : 0;
    e.style = s != styles.end() ? *s++ : 0;
  }
}

// Puts the comma in front of each value; FormatDmDispLine drops the very first one.
void AppendInt(std::string& out, long long v) {
  out += ',';
  out += std::to_string(v);
}

// Text that is not a number reads as 0. The index is not checked, so callers must know that the
// field exists.
int FieldInt(const std::vector<std::string>& f, std::size_t i) { return std::atoi(f[i].c_str()); }

// Reads a text style of ten fields at `at`; false when they are not all there.
bool ParseFont(const std::vector<std::string>& f, std::size_t& at, FontRecord& font) {
  if (at + kDmFontFields > f.size()) return false;
  font.Parse(std::vector<std::string>(f.begin() + static_cast<std::ptrdiff_t>(at),
                                      f.begin() + static_cast<std::ptrdiff_t>(at + kDmFontFields)));
  at += kDmFontFields;
  return true;
}

// The splitter works on a writable, zero-terminated buffer and hands back char pointers, so the
// text is copied first and the fields become strings while that buffer still lives.
std::vector<std::string> SplitDispFields(const std::string& text) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  std::vector<char*> raw(kDmDispMostFields);
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, line.data(), kDmDispMostFields, raw.data());
  std::vector<std::string> fields;
  fields.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) fields.emplace_back(raw[static_cast<std::size_t>(i)]);
  return fields;
}

void ApplyIfRead(Dm& set, const std::string& text, int generation) {
  DmDispSettings s;
  if (ParseDmDispFields(text, generation, s)) set.SetDispSettings(s);
}

}  // namespace

// Every new record starts from the defaults, so SetDefaultDmDisplaySettings must not create a
// DmDispSettings itself, or the two would call each other without end.
DmDispSettings::DmDispSettings() { SetDefaultDmDisplaySettings(*this); }

bool DmDispSettings::HasVisibleAnnotations() const {
  const auto on = [this](int group, int entry) {
    const auto& list = lists[static_cast<std::size_t>(group)];
    return static_cast<std::size_t>(entry) < list.size() && list[static_cast<std::size_t>(entry)].on == 1;
  };
  if (groups[15] == 1 && (on(15, 9) || on(15, 10))) return true;
  if (groups[17] == 1 && (on(17, 12) || on(17, 13))) return true;
  if (groups[18] == 1) {
    // Entry 12 is left out because it holds the symbol style of class 8199, and entry 13 stands
    // for nothing.
    for (int i = 0; i <= 11; ++i) {
      if (on(18, i)) return true;
    }
  }
  return false;
}

void SetDefaultDmDisplaySettings(DmDispSettings& s) {
  static constexpr int kShown[19] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0};
  for (int g = 0; g < 19; ++g) s.groups[static_cast<std::size_t>(g)] = kShown[g];
  s.annotationRecord = {1, 1, 1};
  s.scaleOn = 0;
  s.scaleMax = 100000000.0;
  s.scaleMin = 1.0;
  // The lists get their sizes here, before FillList, which adds no entries.
  for (int g = 0; g < 19; ++g) {
    s.lists[static_cast<std::size_t>(g)].assign(static_cast<std::size_t>(kDmStyleListSizes[static_cast<std::size_t>(g)]),
                                                DmStyle{});
  }
  auto& l = s.lists;
  // Colours are COLORREF values with red in the low byte: 0x0000FF is red and 0xFF8000 a blue.
  FillList(l[0], {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}, {53, 53, 9, 9, 7, 7});
  FillList(l[1], {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080}, {1, 2, 12, 7, 7, 8, 1});
  FillList(l[2], {0x808080, 0x808080, 0x808080, 0x808080, 0x808080}, {7, 7, 1, 7, 7});
  FillList(l[3], {0x606060, 0xC08080, 0x008080, 0x008080, 0x606060, 0x606060, 0x606060}, {81, 81, 81, 2, 8, 7, 81});
  FillList(l[4], {0x606060, 0x808080}, {1, 0});
  FillList(l[5], {0xD0D0D0, 0xA0A0A0, 0xC0C0C0, 0x40C0FF, 0xD0D0D0}, {1, 1, 1, 7, 1});
  FillList(l[6], {0xD0D0D0, 0}, {1, 0});
  FillList(l[7], {0, 0x808080}, {0, 0});
  FillList(l[8], {0xD0D0D0, 0}, {1, 0});
  FillList(l[9], {0xD0D0D0, 0x808080}, {1, 0});
  FillList(l[10], {0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000, 0xFF8000},
           {1, 1, 1, 1, 1, 1, 1, 1});
  FillList(l[11], {0xD0D0D0, 0}, {1, 0});
  FillList(l[12], {0xD0D0D0, 0xD0D0D0, 0xD0D0D0}, {1, 1, 1});
  FillList(l[13], {0xD0D0D0, 0x808080}, {1, 0});
  FillList(l[14], {0xD0D0D0, 0x808080}, {1, 0});
  FillList(l[15], {0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0x64B4DC, 0, 0},
           {2, 1, 8, 8, 2, 1, 8, 8, 1, 0, 0});
  FillList(l[16], {0x64B4DC, 0x808080}, {1, 0});
  FillList(l[17],
           {0x606060, 0x606060, 0x606060, 0x606060, 0x606060, 0x606060, 0x606060, 0x0000FF, 0x0000FF, 0x6080A4,
            0x6080A4, 0x606060, 0, 0},
           {1002, 1003, 21, 1002, 1003, 21, 21, 1011, 1011, 21, 21, 21, 0, 0});
  FillList(l[18], {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x808080, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0});
  // The entries that stand for nothing.
  l[6][1].on = l[7][0].on = l[8][1].on = l[11][1].on = l[18][13].on = 0;

  // All text styles are reset first, because the loops below set only the fields that differ.
  for (FontRecord& f : s.fonts) f.SetDefault();
  for (int i = 0; i < 2; ++i) {
    FontRecord& f = s.fonts[static_cast<std::size_t>(kDmGroup15Styles + i)];
    f.lf.lfHeight = i == 0 ? -13 : -12;
    f.lf.lfItalic = 1;
    f.horizontal = 1;
    f.backMode = 2;
    f.color = 0x6080A4;
  }
  for (int i = 0; i < 2; ++i) {
    FontRecord& f = s.fonts[static_cast<std::size_t>(kDmGroup17Styles + i)];
    f.lf.lfHeight = -10;
    f.verticalPosition = 2;
    f.color = i == 0 ? 0x6080A4 : 0x808080;
  }
  for (int i = 0; i <= 12; ++i) {
    FontRecord& f = s.fonts[static_cast<std::size_t>(kDmGroup18Styles + i)];
    // Subclasses 0 and 7 get -13, 1 to 6 get -12 and 8 to 12 get -10; a negative lfHeight asks for
    // a character height instead of a cell height.
    f.lf.lfHeight = i == 0 || i == 7 ? -13 : i <= 6 ? -12 : -10;
    f.verticalPosition = 2;
    f.color = i == 5 ? 0xFF0000 : i == 7 ? 0x6080A4 : 0x808080;
  }
}

// Touches the group switches only; style entries that are off stay off.
void SetAllDmGroupsOn(DmDispSettings& s) { s.groups.fill(1); }

void SetAllDmGroupsOff(DmDispSettings& s) { s.groups.fill(0); }

bool ParseDmStyleList(const std::vector<std::string>& fields, std::size_t& at, std::vector<DmStyle>& list,
                      std::size_t first) {
  if (at >= fields.size()) return false;
  const long long count = std::atoll(fields[at].c_str());
  // Dividing the remaining fields by 3 avoids multiplying an unchecked count. With 10 fields and
  // `at` 0 there is room for 9 / 3 = 3 triples, so a count of 4 is refused.
  if (count < 0 || static_cast<unsigned long long>(count) > (fields.size() - at - 1) / 3) return false;
  std::size_t p = at + 1;
  for (long long i = 0; i < count; ++i, p += 3) {
    const std::size_t entry = first + static_cast<std::size_t>(i);
    // The index still moves on by 3, which keeps the fields after an overlong list aligned.
    // Entries a short list does not reach keep their values.
    if (entry >= list.size()) continue;
    list[entry] = DmStyle{FieldInt(fields, p), FieldInt(fields, p + 1), FieldInt(fields, p + 2)};
  }
  at = p;
  return true;
}

void FormatDmStyleList(std::string& out, const std::vector<DmStyle>& list) {
  AppendInt(out, static_cast<long long>(list.size()));
  for (const DmStyle& e : list) {
    AppendInt(out, e.on);
    AppendInt(out, e.color);
    AppendInt(out, e.style);
  }
}

void FormatDmDispLine(const DmDispSettings& s, std::string& out, const char* key) {
  std::string line = key;
  line += '=';
  std::string values;
  for (int v : s.groups) AppendInt(values, v);
  for (int v : s.annotationRecord) AppendInt(values, v);
  AppendInt(values, s.scaleOn);
  char buf[96];
  std::snprintf(buf, sizeof buf, ",%.0f,%.0f", s.scaleMax, s.scaleMin);
  values += buf;
  // Five fixed zeros that ParseDmDispFields steps over with `at += 5`.
  for (int i = 0; i < 5; ++i) AppendInt(values, 0);
  for (const std::vector<DmStyle>& list : s.lists) FormatDmStyleList(values, list);
  for (const FontRecord& f : s.fonts) {
    values += ',';
    values += f.Format();
  }
  // Starting at position 1 leaves out the leading comma, so the line begins "key=0,1," and not
  // "key=,0,1,".
  line.append(values, 1, std::string::npos);
  line += "\r\n";
  out += line;
}

bool ParseDmDispFields(const std::string& text, int generation, DmDispSettings& s) {
  const std::vector<std::string> f = SplitDispFields(text);
  // For generation 3 the minimum is 30 leading fields, 19 counts with 98 triples (313) and 17 text
  // styles of ten (170), 513 in all. It also covers the unchecked reads of the leading fields.
  const std::size_t least = generation == 1 ? 453 : generation == 2 ? 487 : 513;
  if (f.size() < least) return false;
  DmDispSettings d;
  std::size_t at = 0;
  for (int& v : d.groups) v = FieldInt(f, at++);
  for (int& v : d.annotationRecord) v = FieldInt(f, at++);
  if (generation >= 2) {
    d.scaleOn = FieldInt(f, at++);
    d.scaleMax = std::atof(f[at++].c_str());
    d.scaleMin = std::atof(f[at++].c_str());
    at += 5;
  }
  for (std::vector<DmStyle>& list : d.lists) {
    if (!ParseDmStyleList(f, at, list)) return false;
  }
  const int styles = generation == 3 ? 17 : generation == 2 ? 15 : 13;
  for (int i = 0; i < styles; ++i) {
    // A text style that is cut short ends the reading, and the remaining ones keep their defaults.
    if (!ParseFont(f, at, d.fonts[static_cast<std::size_t>(i)])) break;
  }
  if (generation == 1) {
    // The scale range stands at the end of a first-generation line, 453 + 3 = 456 fields, and
    // shorter lines keep the default range.
    if (f.size() >= 456 && at + 3 <= f.size()) {
      d.scaleOn = FieldInt(f, at++);
      d.scaleMax = std::atof(f[at++].c_str());
      d.scaleMin = std::atof(f[at++].c_str());
    }
    // The first generation kept "8199 指示点" at position 9.
    std::vector<DmStyle>& notes = d.lists[18];
    // This copy must come before the list read below, which can overwrite entry 9.
    notes[12] = notes[9];
    // One more list and text style follow in longer lines: a count, one triple and ten font fields
    // make 14, and 456 + 14 = 470. The triple goes to entry 9.
    if (f.size() >= 470) {
      if (!ParseDmStyleList(f, at, notes, 9)) return false;
      ParseFont(f, at, d.fonts[static_cast<std::size_t>(kDmGroup18Styles + 9)]);
    }
  }
  // The caller's record is written only here, so a refused line leaves it untouched.
  s = d;
  return true;
}

// A line that is read replaces the whole record, so of several lines the last readable one wins.
void ParseDmDispLine(Dm& set, const std::string& text) { ApplyIfRead(set, text, 1); }

void ParseDmDisp2Line(Dm& set, const std::string& text) { ApplyIfRead(set, text, 2); }

void ParseDmDisp3Line(Dm& set, const std::string& text) { ApplyIfRead(set, text, 3); }
