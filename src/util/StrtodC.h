#pragma once
// Decimal number reading that ignores the user's locale: files and expressions always write "." as the
// decimal point, whatever LC_NUMERIC says.

// strtod in the "C" locale: same prefix rules, same end pointer.
double StrtodC(const char* text, char** end = nullptr);
