/*
 * Turns the text fields of settings lines into numbers and fixed char arrays, and texts into CSV
 * fields.
 */
#include "styling/StyleLines.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/CLocaleNumber.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"

int StyleLineInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  // strtoll stops at its own limits, so even a number too long for it ends here: "99999999999"
  // gives 2147483647.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double StyleLineReal(const char* text) { return text ? vn::StrtodC(text, nullptr) : 0.0; }

std::string StyleLineText(const char* text) {
  std::string field = CsvFieldText(text);
  // A tab, CR or LF at either end would be trimmed from the end of a line by the reader.
  const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // A leading quote means CsvFieldText has already quoted the field; a second pair would become
  // part of the text.
  if (!field.empty() && field.front() != '"' && (trimmed(field.front()) || trimmed(field.back()))) {
    field = '"' + field + '"';
  }
  return field;
}

void StyleLineCopy(char* dest, std::size_t size, const char* text) {
  // With size 0, size - 1 below would wrap round.
  if (size == 0) return;
  std::memset(dest, 0, size);
  if (text) CopyTruncatedMbcs(dest, text, static_cast<int>(size - 1));
}
