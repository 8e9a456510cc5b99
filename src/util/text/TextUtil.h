#pragma once
// Free functions for CP932 text: copying and trimming, fixed-width fields, number texts, line-end
// escapes, half-width kana, and the encoding conversions with the XML and JSON escapes.
#include <cstdio>
#include <string>

// fprintf that tells whether the write succeeded.
bool WriteFormatted(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Copies at most n bytes of `src` into `dest` (n + 1 bytes) and terminates; a two-byte character cut
// at the end is dropped whole.
char* CopyTruncatedMbcs(char* dest, const char* src, int n);
// The same as a string: at most n bytes of `src`, no cut two-byte character at the end.
std::string TruncatedMbcs(const char* src, std::size_t n);

// Removes trailing tab, LF, CR and blank, then leading blank and tab, in place. Null gives null.
char* TrimBlanks(char* text);

// -1 for null or blank text; 1 for an optionally negative number text of digits, "," and "." of at most
// 16 bytes (blanks around it allowed); 0 otherwise.
int IsNumericText(const char* text);

// The number in a text that may hold thousands commas; 1e-12 stands for "no number" (empty text, only
// commas, or 32 bytes or more after the leading blanks).
double ParseNumberText(const char* text);

// A decimal number as strtod reads one in the C locale ([sign] digits [. digits] [e [sign] digits]; no
// leading blanks, no hexadecimal, infinity or not-a-number forms), from `begin` up to `end` (no terminator
// needed): the value, and in `stop` the first byte not used (`begin`, value 0, when there is no number).
// False, with `value` infinite, for a number beyond a double (1E400). Gives strtod's values bit for bit,
// without the locale and several times faster.
bool ParseDecimal(const char* begin, const char* end, double& value, const char*& stop);

// "-1234567.891" -> "-1,234,567.891". Expects a plain number text; the result is at most 111 bytes.
std::string FormatThousands(const char* text);

// Numbers from fixed-width fields of n bytes: bytes before the first digit are skipped, a byte after it
// ends the field. ParseIntField takes a "-" before the digits as the sign.
int ParseIntField(const char* bytes, int n);
unsigned int ParseHexField(const char* bytes, int n);
// n is at most 1,023.
double ParseDoubleField(const char* bytes, int n);

// Copies n bytes into `dest` (n + 1 bytes) without the trailing ASCII and full-width blanks.
char* CopyFieldTrimmed(char* dest, const char* bytes, int n);

// CR LF <-> the two characters "\n", so that a multi-line text fits on one line of a file.
void CrLfToEscape(const char* text, std::string& out);
void EscapeToCrLf(const char* text, std::string& out);

// Full-width kana, ASCII and Japanese punctuation to their one-byte forms (voiced kana as base + 0xDE or
// 0xDF); characters without one are copied. `dest` needs as many bytes as `src` plus the terminator.
char* ToHalfWidthKana(char* dest, const char* src);

// CP932 to UTF-16 with the terminator; returns the characters written (terminator included), 0 when the
// text is null, the conversion fails or the buffer is too small.
int AnsiToWide(const char* text, char16_t* buffer, int size);
// Return false with an empty output for a null or empty text or a failed conversion.
bool SjisToUtf8(const char* text, std::string& out);
bool Utf8ToSjis(const char* text, std::string& out);

// The text with & < > " ' as XML entities.
std::string EscapeXml(const char* text);
// The text as the inside of a JSON string value, still CP932.
std::string EscapeJsonText(const char* text);

// Writes a JSON string value in UTF-8 ("null" for a null text); returns the bytes written, negative
// on a write error.
int WriteJsonString(FILE* stream, const char* text);
// The name as a JSON string followed by ":"; the same result convention.
int WriteJsonKey(FILE* stream, const char* name);
