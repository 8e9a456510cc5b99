// The card windows' work-file lines.
#include "attributes/cards/CardWindowLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Leading digits are enough: "12abc" yields 12, while text without digits leaves `end` at `p` and
// fails. strtoll clamps an overflowing number to the 64-bit limits, so the range test refuses that
// too. `out` is written on success alone.
bool ParseCardInt(const std::string& s, int& out) {
  const char* p = s.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p || v < -2147483647LL || v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

// Indexes fields[0] to fields[4] unchecked, so both callers test the field count first, in the
// same condition.
bool ParseCardHead(const std::vector<std::string>& fields, bool& visible, int (&rect)[4]) {
  int v = 0;
  if (!ParseCardInt(fields[0], v)) return false;
  visible = v != 0;
  for (std::size_t k = 0; k < 4; ++k) {
    if (!ParseCardInt(fields[k + 1], rect[k])) return false;
  }
  return true;
}

}  // namespace

bool ParseAtrCardLine(const std::vector<std::string>& fields, AtrCardLine& out) {
  // The reset drops old values, but a later failure can leave `visible` and part of `rect` filled
  // in; use `out` only after true.
  out = AtrCardLine();
  if (fields.size() < 7 || !ParseCardHead(fields, out.visible, out.rect)) return false;
  int info = 0;
  int centre = 0;
  if (!ParseCardInt(fields[5], info) || !ParseCardInt(fields[6], centre)) return false;
  out.info = info != 0;
  out.centre = centre != 0;
  return true;
}

std::string FormatAtrCardLine(const AtrCardLine& line) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d", line.visible ? 1 : 0, line.rect[0], line.rect[1],
                line.rect[2], line.rect[3], line.info ? 1 : 0, line.centre ? 1 : 0);
  return buf;
}

bool ParseCsvCardLine(const std::vector<std::string>& fields, CsvCardLine& out) {
  out = CsvCardLine();
  if (fields.size() < 6 || !ParseCardHead(fields, out.visible, out.rect)) return false;
  int n = 0;
  // A count the line cannot hold is no count: the line is ignored rather than read at odd places.
  if (!ParseCardInt(fields[5], n) || n < 0 || static_cast<std::size_t>(n) > fields.size()) return false;
  const std::size_t count = static_cast<std::size_t>(n);
  // With n = 2 the widths are fields 6 and 7, the fixed 0 is field 8, the centre flag field 9 and
  // the positions fields 10 and 11. Ten fields are therefore enough, and the positions are
  // optional.
  if (fields.size() < count + 8) return false;
  for (std::size_t k = 0; k < count && k < 2; ++k) {
    int w = 0;
    if (!ParseCardInt(fields[6 + k], w)) return false;
    // The cast wraps: 70000 becomes 4464.
    out.widths.push_back(static_cast<std::int16_t>(w));
  }
  int centre = 0;
  if (!ParseCardInt(fields[count + 7], centre)) return false;
  out.centre = centre != 0;
  // Missing or unusable positions leave `order` empty without failing the line.
  if (count == 2 && fields.size() >= 2 * count + 8) {
    int a = -1;
    int b = -1;
    if (ParseCardInt(fields[count + 8], a) && ParseCardInt(fields[count + 9], b) &&
        ((a == 0 && b == 1) || (a == 1 && b == 0))) {
      out.order = {a, b};
    }
  }
  return true;
}

std::string FormatCsvCardLine(const CsvCardLine& line) {
  const int w0 = line.widths.size() > 0 ? line.widths[0] : 0;
  const int w1 = line.widths.size() > 1 ? line.widths[1] : 0;
  // Without two positions the columns are written in their natural order, 0,1.
  const int o0 = line.order.size() == 2 ? line.order[0] : 0;
  const int o1 = line.order.size() == 2 ? line.order[1] : 1;
  char buf[200];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,2,%d,%d,0,%d,%d,%d", line.visible ? 1 : 0, line.rect[0],
                line.rect[1], line.rect[2], line.rect[3], w0, w1, line.centre ? 1 : 0, o0, o1);
  return buf;
}
