/*
 * Parses numbers with strtod_l against a "C" locale object that is created on the first call and
 * kept.
 */
#include "platform/CLocaleNumber.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace vn {

double StrtodC(const char* text, char** end) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  return strtod_l(text, end, cLocale);
}

}  // namespace vn
