/*
 * Reads and writes a free legend as one line of comma-separated fields. ReadLegendLine picks a
 * reader by key; each reader checks the field count first, then takes the title and fonts through
 * ReadHead and the items after them, and returns the index that follows the items.
 * ReadLegendFields is not reached through ReadLegendLine and has to be called directly. The file
 * functions at the end handle just the raw line and know nothing of its fields.
 */
#include "styling/LegendLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kFontFields = 7;
constexpr int kHeadFields = 16;  // title, two fonts, the count

// A missing field reads as 0, as does one that does not start with a number.
int LegendFieldInt(const std::vector<std::string>& f, std::size_t i) {
  return i < f.size() ? static_cast<int>(std::strtol(f[i].c_str(), nullptr, 10)) : 0;
}

// A font of a legend line: the defaults of a new record with the seven fields taken.
FontRecord LineFont(const std::vector<std::string>& f, std::size_t first) {
  FontRecord font;
  // Seven fields stop short of the ten that Parse needs for placement, so back mode and position
  // stay at the defaults. The caller makes sure that all seven exist.
  font.Parse(std::vector<std::string>(f.begin() + static_cast<std::ptrdiff_t>(first),
                                      f.begin() + static_cast<std::ptrdiff_t>(first + kFontFields)));
  return font;
}

// Needs 15 fields: the title at 0, the item font at 1 to 7 and the title font at 8 to 14.
void ReadHead(const std::vector<std::string>& f, LegendLineData& out) {
  out.title = f[0];
  out.itemFont = LineFont(f, 1);
  out.titleFont = LineFont(f, 8);
}

// Items of four fields: text, kind, colour, style.
std::vector<Legend> ReadShortItems(const std::vector<std::string>& f, std::size_t first, int n) {
  std::vector<Legend> items(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::size_t at = first + 4 * static_cast<std::size_t>(i);
    Legend& item = items[static_cast<std::size_t>(i)];
    item.text = f[at];
    item.kind = LegendFieldInt(f, at + 1);
    item.color = static_cast<COLORREF>(LegendFieldInt(f, at + 2));
    item.style = LegendFieldInt(f, at + 3);
    // Style 7 gives boundary style 1 and style 8 gives 2; other items keep the default boundary of
    // a new Legend.
    if (item.kind == LEGEND_AREA && (item.style == 7 || item.style == 8)) {
      item.boundaryColor = item.color;
      item.boundaryStyle = item.style - 6;
    }
  }
  return items;
}

std::string FontFields(const FontRecord& font) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,", static_cast<int>(font.lf.lfHeight),
                static_cast<int>(font.lf.lfWeight), static_cast<int>(font.lf.lfItalic),
                static_cast<int>(font.lf.lfCharSet));
  char colours[32];
  // Signed, as the font records write and read their colours.
  std::snprintf(colours, sizeof colours, ",%d,%d", static_cast<int>(font.color), static_cast<int>(font.backColor));
  return numbers + CsvFieldText(font.lf.lfFaceName) + colours;
}

}  // namespace

int ReadLegend2Fields(const std::vector<std::string>& f, LegendLineData& out) {
  if (f.size() <= 15) return 0;
  // The wide type keeps 6 * n and 4 * n from overflowing when the line holds a huge count.
  const long long n = LegendFieldInt(f, 15);
  // Two items need 32 fields: items at 16 to 27 and the rectangle at 28 to 31. The shown flag at
  // 32 and the pin fields at 33 to 37 may be absent.
  if (n <= 0 || n > kLegendLineMaxItems || static_cast<long long>(f.size()) < 6 * n + 20) return 0;
  ReadHead(f, out);
  out.items.assign(static_cast<std::size_t>(n), Legend{});
  for (int i = 0; i < n; ++i) {
    const std::size_t at = kHeadFields + 6 * static_cast<std::size_t>(i);
    Legend& item = out.items[static_cast<std::size_t>(i)];
    item.text = f[at];
    item.kind = LegendFieldInt(f, at + 1);
    item.color = static_cast<COLORREF>(LegendFieldInt(f, at + 2));
    item.style = LegendFieldInt(f, at + 3);
    item.boundaryColor = static_cast<COLORREF>(LegendFieldInt(f, at + 4));
    item.boundaryStyle = LegendFieldInt(f, at + 5);
  }
  const std::size_t after = kHeadFields + 6 * static_cast<std::size_t>(n);
  out.hasRect = true;
  for (int k = 0; k < 4; ++k) out.rect[k] = LegendFieldInt(f, after + k);
  out.shown = after + 4 < f.size() ? LegendFieldInt(f, after + 4) : 1;
  out.pin.clear();
  // The pin state is taken whole or not at all; a partial one leaves the list empty.
  if (f.size() >= after + 10) out.pin.assign(f.begin() + static_cast<std::ptrdiff_t>(after + 5), f.begin() + static_cast<std::ptrdiff_t>(after + 10));
  return static_cast<int>(after);
}

int ReadLegend1Fields(const std::vector<std::string>& f, LegendLineData& out) {
  if (f.size() <= 15) return 0;
  const long long n = LegendFieldInt(f, 15);
  // The exact match also bounds n by the number of fields, so no separate maximum is needed.
  if (n <= 0 || static_cast<long long>(f.size()) != 4 * n + 20) return 0;
  ReadHead(f, out);
  out.items = ReadShortItems(f, kHeadFields, static_cast<int>(n));
  const std::size_t after = kHeadFields + 4 * static_cast<std::size_t>(n);
  out.hasRect = true;
  for (int k = 0; k < 4; ++k) out.rect[k] = LegendFieldInt(f, after + k);
  out.shown = 1;
  out.pin.clear();
  return static_cast<int>(after);
}

int ReadLegendFields(const std::vector<std::string>& f, LegendLineData& out) {
  // Checked first because the unsigned subtraction below would wrap. With 26 fields, 11 / 4 gives
  // 2 items, the last three fields are ignored and 23 is returned.
  if (f.size() < 15) return 0;
  const int n = static_cast<int>((f.size() - 15) / 4);
  if (n <= 0) return 0;
  ReadHead(f, out);
  out.items = ReadShortItems(f, 15, n);
  // The rectangle itself keeps its old numbers, so hasRect must be tested before it is used.
  out.hasRect = false;
  out.shown = 1;
  out.pin.clear();
  return 15 + 4 * n;
}

int ReadLegendLine(const std::string& key, const std::string& value, LegendLineData& out) {
  const bool v2 = EqualNoCaseSjis(key, "Legend2");
  const bool v1 = EqualNoCaseSjis(key, "Legend1");
  if (!v1 && !v2) return 0;
  std::vector<std::string> fields;
  SplitCsvToStrings(value.c_str(), fields);
  const std::size_t limit = v2 ? kLegend2MaxFields : kLegend1MaxFields;
  // The cut comes before the readers' count checks. At 500 fields a "Legend2" line can hold 80
  // items, since 6 * 80 + 20 = 500; one with 81 is refused.
  if (fields.size() > limit) fields.resize(limit);
  return v2 ? ReadLegend2Fields(fields, out) : ReadLegend1Fields(fields, out);
}

// Items are written with six fields each, the layout ReadLegend2Fields expects, whatever key is
// passed.
std::string FormatLegendLine(const char* key, const LegendLineData& legend) {
  std::string line = key;
  line += '=';
  line += CsvFieldText(legend.title.c_str());
  line += ',' + FontFields(legend.itemFont);
  line += ',' + FontFields(legend.titleFont);
  line += ',' + std::to_string(legend.items.size());
  // Five values of at most 11 characters with their commas take 60 bytes, plus the terminator.
  char numbers[64];
  for (const Legend& item : legend.items) {
    line += ',' + CsvFieldText(item.text.c_str());
    std::snprintf(numbers, sizeof numbers, ",%d,%d,%d,%d,%d", item.kind, static_cast<int>(item.color), item.style,
                  static_cast<int>(item.boundaryColor), item.boundaryStyle);
    line += numbers;
  }
  return line;
}

FileResult ReadLegendFileLine(const char* path, std::string& key, std::string& value) {
  key.clear();
  value.clear();
  FILE* file = vn::OpenFile(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  std::string line;
  line.reserve(256);
  int c;
  // The length is tested before the read, so no byte past the limit is taken from the file.
  while (line.size() < static_cast<std::size_t>(kLegendFileLineBytes) && (c = std::fgetc(file)) != EOF) {
    if (c == '\n' || c == 0x1A) break;
    line += static_cast<char>(c);
  }
  std::fclose(file);
  // The first "=" splits the line, so a title may contain further ones.
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return FR_SUCCESS;
  std::string k = line.substr(0, equals);
  std::string v = line.substr(equals + 1);
  key = TrimBlanks(k.data());
  value = TrimBlanks(v.data());
  return FR_SUCCESS;
}

FileResult WriteLegendFile(const char* path, const std::string& line) {
  vn::AtomicFileWriter writer(path);
  FILE* file = writer.File();
  if (!file) return FR_CANNOT_OPEN;
  const std::string text = line + "\r\n";
  // Returning before Commit leaves the old file in place.
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return FR_WRITE_FAILED;
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}
