#pragma once
// The field conventions of the style records' work-file lines: numbers read as the C library reads them
// (text that does not parse counts as 0), texts written as CSV fields that survive the reader's trimming of
// line ends, and texts cut to their fixed fields without splitting a two-byte character.
#include <cstddef>
#include <string>

// Decimal integer: leading blanks and sign allowed, reading stops at the first byte that is not a digit;
// held within the int range. A null text counts as 0.
int StyleLineInt(const char* text);
// Decimal real in the C locale; 0 for a null text or one that does not parse.
double StyleLineReal(const char* text);
// The text as a CSV field: quoted (quotes doubled) when it holds a comma, a quote, CR or LF, or begins or
// ends with a blank or a tab; empty for an empty text.
std::string StyleLineText(const char* text);
// Copies at most size - 1 bytes of `text` into `dest`, never half a two-byte character, and clears the rest.
void StyleLineCopy(char* dest, std::size_t size, const char* text);
