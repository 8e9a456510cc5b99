// The classification settings file: a header of "key = value" lines, then after the "# R," line one row per
// class or unique value.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/CLocaleNumber.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "styling/RankStyle.h"
#include "util/Messages.h"
#include "util/text/Csv.h"
#include "util/text/TFile.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kRankFileMaxFields = 20;
// One row more than there are classes, because n classes have n + 1 limits.
constexpr int kRankFileMaxClassRows = kRankMaxClasses + 1;

// Text without leading digits gives 0 and anything after the digits is ignored. Values beyond int
// are pinned to its ends, so "3000000000" becomes 2147483647.
int RankFileInt(const char* text) {
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

COLORREF RankFileColor(const char* r, const char* g, const char* b) {
  // Masking keeps the low byte of an out-of-range channel, so 256 becomes 0 and -1 becomes 255.
  return RGB(RankFileInt(r) & 0xFF, RankFileInt(g) & 0xFF, RankFileInt(b) & 0xFF);
}

std::string RankFileTrimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

void SetRankFileText(char* dest, std::size_t size, const char* text) {
  // Clearing the whole field leaves no bytes of a longer earlier text behind the new one, and the
  // limit of size - 1 reserves the last byte for the terminator.
  std::memset(dest, 0, size);
  CopyTruncatedMbcs(dest, text, static_cast<int>(size - 1));
}

// The first CSV field of a header value, quotes removed.
std::string RankFileFirstField(const std::string& value) {
  std::vector<std::string> fields;
  SplitCsvToStrings(value.c_str(), fields);
  return fields.empty() ? std::string() : fields.front();
}

void ReadRankHeaderLine(RankStyle& rank, const std::string& record) {
  // '#' and '=' are never trail bytes of a two-byte character.
  const std::string text = record.substr(0, record.find('#'));
  // For "alpha = 128", followed by tabs and a remark, the key is "alpha" and the value "128".
  // Lines without '=', such as blank ones and pure remarks, are ignored.
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return;
  const std::string key = RankFileTrimmed(text.substr(0, eq));
  const std::string value = RankFileTrimmed(text.substr(eq + 1));
  // An empty value leaves the member as it was, just as a missing key does.
  if (value.empty()) return;
  const char* k = key.c_str();
  if (strcasecmp(k, "unit") == 0) {
    SetRankFileText(rank.unit, sizeof rank.unit, RankFileFirstField(value).c_str());
    return;
  }
  if (strcasecmp(k, "title") == 0) {
    SetRankFileText(rank.title, sizeof rank.title, RankFileFirstField(value).c_str());
    return;
  }
  // The two text keys have returned by now, so the value is read as an integer; a key that matches
  // none of the names below changes nothing.
  const int v = RankFileInt(value.c_str());
  if (strcasecmp(k, "type") == 0) rank.method = v;
  else if (strcasecmp(k, "src") == 0) rank.source = v;
  else if (strcasecmp(k, "item") == 0 || strcasecmp(k, "item1") == 0) rank.item1 = v;
  else if (strcasecmp(k, "item2") == 0) rank.item2 = v;
  else if (strcasecmp(k, "item3") == 0) rank.items[0] = v;
  else if (strcasecmp(k, "item4") == 0) rank.items[1] = v;
  else if (strcasecmp(k, "item5") == 0) rank.items[2] = v;
  else if (strcasecmp(k, "item6") == 0) rank.items[3] = v;
  else if (strcasecmp(k, "style") == 0) rank.style = v;
  else if (strcasecmp(k, "color2") == 0) rank.boundaryColor = static_cast<COLORREF>(v);
  else if (strcasecmp(k, "style2") == 0) rank.boundaryStyle = v;
  else if (strcasecmp(k, "alpha") == 0) rank.alpha = v;
  else if (strcasecmp(k, "unmatch") == 0) rank.unmatch = v;
  else if (strcasecmp(k, "decimal") == 0) rank.decimals = v;
}

// A unique-value row of 5, 6, 7, 10 or 11 fields into entry i; false for other field counts.
bool ReadRankUniqueRow(RankStyle& rank, int i, int n, char** f) {
  // Fields 0-3 are the fill colour and style. Rows of 10 or 11 carry a border colour and style in
  // fields 4-7, which moves the names to field 8; in shorter rows the names start at field 4.
  const bool bordered = n == 10 || n == 11;
  if (!bordered && (n < 5 || n > 7)) return false;
  rank.colors[i] = RankFileColor(f[0], f[1], f[2]);
  rank.styles[i] = RankFileInt(f[3]);
  int at = 4;
  if (bordered) {
    rank.boundaryColors[i] = RankFileColor(f[4], f[5], f[6]);
    rank.boundaryStyles[i] = RankFileInt(f[7]);
    at = 8;
  } else {
    // The row has no border of its own, so it takes the header's, which has been read by the time
    // rows start.
    rank.boundaryColors[i] = rank.boundaryColor;
    rank.boundaryStyles[i] = rank.boundaryStyle;
  }
  SetRankFileText(rank.values1[i], kRankTextBytes, f[at]);
  // Missing trailing fields become empty texts: with 10 fields the names are f[8] and f[9], and
  // the legend text is empty.
  SetRankFileText(rank.values2[i], kRankTextBytes, at + 1 < n ? f[at + 1] : "");
  SetRankFileText(rank.legendTexts[i], kRankTextBytes, at + 2 < n ? f[at + 2] : "");
  return true;
}

bool WriteRankFile(FILE* fp, const char* format, ...) VN_PRINTF_FORMAT(2, 3);
bool WriteRankFile(FILE* fp, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(fp, format, args);
  va_end(args);
  // vfprintf reports failure as a negative count; an empty result of 0 is still a success.
  return n >= 0;
}

bool WriteRankFileText(FILE* fp, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), fp) == text.size();
}

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// is not read past its end.
std::string RankFileFieldText(const char* field) { return std::string(field, strnlen(field, kRankTextBytes)); }

// A header text between its quotes, with its own quotes doubled so that the reader's CSV field gives it back.
std::string RankFileQuotedText(const char* field, std::size_t size) {
  std::string out;
  for (char c : std::string(field, strnlen(field, size))) {
    out += c;
    // Going byte by byte is sound in Shift-JIS, since a quote (0x22) is below the range of trail
    // bytes. A text 5" is written as 5"".
    if (c == '"') out += '"';
  }
  return out;
}

}  // namespace

bool ReadRankSettingsFile(RankStyle& rank, const char* path) {
  const char* shown = path ? path : "";
  TFile file;
  if (!path || file.Open(path) != FR_SUCCESS) {
    ShowFileError(FR_CANNOT_OPEN, shown);
    return false;
  }
  std::int64_t longest = 0;
  if (file.CountCsvRecords(&longest) <= 0) {
    ShowFileError(FR_NO_DATA, shown);
    return false;
  }
  // Read into a copy: the caller's record changes only when the whole file was taken.
  auto read = std::make_unique<RankStyle>(rank);
  const std::size_t bufferSize = static_cast<std::size_t>(longest) + 10;
  std::string record;
  bool inRows = false;
  int rows = 0;
  std::vector<char> line;
  while (file.ReadCsvRecord(record, bufferSize) > 0) {
    if (!record.empty() && record.back() == '\n') record.pop_back();
    if (!inRows) {
      // This test has to come before the header reader, which cuts the line at '#' and would drop
      // the marker unseen.
      if (record.size() >= 4 && strncasecmp(record.c_str(), "# R,", 4) == 0) {
        inRows = true;
      } else {
        ReadRankHeaderLine(*read, record);
      }
      continue;
    }
    if (record.empty() || record[0] == '#') continue;
    // The method decides how a row is read, so the "type" line must stand above the marker;
    // otherwise the rows are read by the method rank came in with.
    const bool classes = read->method == RANK_CLASS_BREAKS;
    // Rows beyond the capacity end the reading without an error, and the ones already taken are
    // kept.
    if (classes ? rows >= kRankFileMaxClassRows : rows >= kRankMaxValues) break;
    line.assign(record.begin(), record.end());
    line.push_back('\0');
    char* f[kRankFileMaxFields] = {};
    CsvCursor cursor;
    const int n = SplitCsvLine(cursor, line.data(), kRankFileMaxFields, f);
    for (int k = 0; k < n; ++k) TrimBlanks(f[k]);
    if (classes) {
      // Rows that are too short do not advance the index, so the stored entries have no gaps.
      if (n < 4) continue;
      read->colors[rows] = RankFileColor(f[0], f[1], f[2]);
      // Row i holds the top of class i, which is also the bottom of the class before it.
      read->breaks[rows] = vn::StrtodC(f[3], nullptr);
      ++rows;
    } else if (read->method == RANK_UNIQUE_VALUES) {
      if (ReadRankUniqueRow(*read, rows, n, f)) ++rows;
    }
  }
  if (read->method == RANK_CLASS_BREAKS) {
    // A class needs a row for its top and one for its bottom.
    if (rows < 2) {
      ShowFileError(FR_NO_DATA, shown);
      return false;
    }
    // Four rows fill breaks[0] to breaks[3] and make three classes; the last row supplies just the
    // bottom limit, and its colour belongs to no class.
    read->count = rows - 1;
    for (int i = 0; i < read->count; ++i) {
      // Class rows carry no style or border, so the header's single values are spread over the
      // per-class arrays.
      read->styles[i] = read->style;
      read->boundaryColors[i] = read->boundaryColor;
      read->boundaryStyles[i] = read->boundaryStyle;
    }
  } else if (read->method == RANK_UNIQUE_VALUES) {
    read->count = rows;
  }
  // The one place where the caller's record changes; the failing paths have returned before it.
  rank = *read;
  return true;
}

bool SaveRankSettingsFile(const RankStyle& rank, bool polygon, const char* path) {
  const char* shown = path ? path : "";
  if (!path) {
    ShowFileError(FR_CANNOT_OPEN, shown);
    return false;
  }
  vn::AtomicFileWriter out(path);
  FILE* fp = out.File();
  if (!fp) {
    ShowFileError(FR_CANNOT_OPEN, shown);
    return false;
  }
  bool ok = true;
  // The remarks after '#' are for people editing the file; ReadRankHeaderLine cuts them off. Using
  // &= runs the later writes even after a failure, and the result is judged once at the end.
  ok &= WriteRankFile(fp, "type = %d\t\t# ランキング方法 0:クラス, 1:個別値\r\n"_sj, rank.method);
  ok &= WriteRankFile(fp, "src  = %d\t\t# データソース 0:GEN, 1:CSV\r\n"_sj, rank.source);
  ok &= WriteRankFile(fp, "item1 = %d\t\t# 項目番号1 0～\r\n"_sj, rank.item1);
  ok &= WriteRankFile(fp, "item2 = %d\t\t# 項目番号2 0～\r\n"_sj, rank.item2);
  ok &= WriteRankFile(fp, "style = %d\t\t# スタイル 記号,線種,塗りの番号\r\n"_sj, rank.style);
  if (polygon) {
    // The colour goes out as one decimal COLORREF number, unlike the rows' separate channels:
    // 0xA0A0A0 is written as 10526880.
    ok &= WriteRankFile(fp, "color2 = %d\t# 面の境界線色\r\n"_sj, static_cast<int>(rank.boundaryColor));
    ok &= WriteRankFile(fp, "style2 = %d\t\t# 面の境界線スタイル 線種の番号\r\n"_sj, rank.boundaryStyle);
  }
  ok &= WriteRankFile(fp, "alpha = %d\t\t# 透明度 0～255\r\n"_sj, rank.alpha);
  ok &= WriteRankFile(fp, "unmatch = %d\t\t# アンマッチデータ 0:非表示, 1:表示\r\n"_sj, rank.unmatch);
  ok &= WriteRankFile(fp, "decimal = %d\t\t# 小数点以下の桁数 0～ （クラス分け用）\r\n"_sj, rank.decimals);
  ok &= WriteRankFile(fp, "unit = \"%s\"\t\t# 単位（凡例用）\r\n"_sj,
                      RankFileQuotedText(rank.unit, sizeof rank.unit).c_str());
  ok &= WriteRankFile(fp, "title = \"%s\"\t\t# 凡例のタイトル\r\n"_sj,
                      RankFileQuotedText(rank.title, sizeof rank.title).c_str());
  ok &= WriteRankFile(fp, "\r\n");
  if (rank.method == RANK_UNIQUE_VALUES) {
    const char* dashes = polygon ? "#------------------------------------------------\r\n"
                                 : "#--------------------------------\r\n";
    // The column line must keep starting with "# R,", since that is what switches the reader from
    // header to rows. The dashes after it are skipped there as a '#' line.
    ok &= WriteRankFile(fp, "%s%s%s", dashes,
                        polygon ? "# R, G, B, style, R, G, B, style,名称1,名称2,凡例\r\n"_sj
                                : "# R, G, B, style,名称1,名称2,凡例\r\n"_sj,
                        dashes);
    // A count outside the arrays is cut to their size instead of indexing past them.
    const int n = std::clamp(rank.count, 0, kRankMaxValues);
    for (int i = 0; i < n; ++i) {
      const COLORREF c = rank.colors[i];
      // With the three texts that follow, a polygon row has 11 fields and any other row 7, two of
      // the counts that ReadRankUniqueRow accepts.
      if (polygon) {
        const COLORREF b = rank.boundaryColors[i];
        ok &= WriteRankFile(fp, "%3d, %3d, %3d, %2d, %3d, %3d, %3d, %2d,", GetRValue(c), GetGValue(c), GetBValue(c),
                            rank.styles[i], GetRValue(b), GetGValue(b), GetBValue(b), rank.boundaryStyles[i]);
      } else {
        ok &= WriteRankFile(fp, "%3d, %3d, %3d, %2d,", GetRValue(c), GetGValue(c), GetBValue(c), rank.styles[i]);
      }
      ok &= WriteCsvFieldComma(fp, RankFileFieldText(rank.values1[i]).c_str()) >= 0;
      ok &= WriteCsvFieldComma(fp, RankFileFieldText(rank.values2[i]).c_str()) >= 0;
      ok &= WriteCsvFieldOrEmpty(fp, RankFileFieldText(rank.legendTexts[i]).c_str()) >= 0;
      ok &= WriteRankFileText(fp, "\r\n");
    }
  } else {
    ok &= WriteRankFile(fp, "%s%s%s", "#-----------------------------\r\n", "# R, G, B, 分類値\r\n"_sj,
                        "#-----------------------------\r\n");
    const int n = std::clamp(rank.count, 0, kRankMaxClasses);
    // The limits are rounded to this many decimals, so with 2 a limit of 1.256 is written as 1.26
    // and reads back as that.
    const int decimals = std::clamp(rank.decimals, 0, 10);
    // Runs to n inclusive: the extra row carries the bottom of the last class, with black as a
    // filler colour.
    for (int i = 0; i <= n; ++i) {
      const COLORREF c = i < n ? rank.colors[i] : 0;
      ok &= WriteRankFile(fp, "%3d, %3d, %3d, %.*f\r\n", GetRValue(c), GetGValue(c), GetBValue(c), decimals,
                          rank.breaks[i]);
    }
  }
  // Commit is not reached once a write has failed.
  if (!ok || !out.Commit()) {
    ShowFileError(FR_WRITE_FAILED, shown);
    return false;
  }
  return true;
}
