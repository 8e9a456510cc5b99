/*
 * Reads numbers through a "C" locale object that the first call creates and later calls reuse.
 */
#include "util/StrtodC.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

double StrtodC(const char* text, char** end) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text, end, cLocale);
}
