/*
 * Turns one coordinate text into decimal degrees. Codes 0 to 2 read one number and scale it, and
 * code 8 goes to the packed reader. Codes 3 to 7 differ only in the marks expected between fields,
 * so they share one parser.
 */
#include "userlayer/CoordinateText.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CLocaleNumber.h"
#include "platform/Sjis.h"
#include "util/text/DateTimeText.h"
#include "util/text/TextUtil.h"

namespace {

// Skips one of the marks of a field when the text continues with it.
const char* SkipMark(const char* p, const std::vector<const char*>& marks) {
  for (const char* m : marks) {
    const std::size_t n = std::strlen(m);
    if (std::strncmp(p, m, n) == 0) return p + n;
  }
  // Without a match the position stays, so a missing mark is no error: the next field is simply
  // read from there, and gives 0 if no number starts at that point.
  return p;
}

}  // namespace

double ParseCoordinateText(int format, const char* text) {
  if (!text) return 0.0;
  switch (format) {
    case 0: return vn::StrtodC(text);
    case 1: return vn::StrtodC(text) / 60.0;
    case 2: return vn::StrtodC(text) / 3600.0;
    case 8: return ParsePackedDms(text);
    default: break;
  }
  if (format < 3 || format > 7) return 0.0;

  std::vector<const char*> marks[3];
  switch (format) {
    case 3: marks[0] = marks[1] = marks[2] = {":"}; break;
    case 4: marks[0] = marks[1] = marks[2] = {"."}; break;
    case 5:
      marks[0] = {"\xDF"};  // half-width ﾟ
      marks[1] = {"'"};
      marks[2] = {"\""};
      break;
    case 6:
      marks[0] = {"°"_sj, "゜"_sj};
      marks[1] = {"′"_sj, "’"_sj};
      marks[2] = {"″"_sj, "”"_sj};
      break;
    default:
      marks[0] = {"度"_sj};
      marks[1] = {"分"_sj};
      marks[2] = {"秒"_sj};
      break;
  }
  const std::string copy = std::string(text).substr(0, 63);
  const char* p = copy.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // The sign is taken off first because strtol reads "-0" as plain 0. "-0:30:00" would otherwise
  // become +0.5 instead of -0.5.
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  char* end = nullptr;
  const long degrees = std::strtol(p, &end, 10);
  p = SkipMark(end, marks[0]);
  const long minutes = std::strtol(p, &end, 10);
  p = SkipMark(end, marks[1]);
  const double seconds = vn::StrtodC(p, &end);
  const double value = static_cast<double>(degrees) + static_cast<double>(minutes) / 60.0 + seconds / 3600.0;
  return negative ? -value : value;
}
