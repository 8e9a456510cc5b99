#pragma once
// CP932 (Shift-JIS) is the text form used everywhere inside the program; UTF-8 and UTF-16 appear only at
// boundaries (widgets, paths on disk, XML/JSON, HTTP). These are the conversions used at those boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace vn {

// True for a byte that starts a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// True for a byte that can end a two-byte CP932 character (0x40-0x7E, 0x80-0xFC). A lead byte followed by
// any other byte (a quote, comma, CR, LF, ...) stands alone.
inline bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Converters return false with an empty output on an empty input or a failure. Characters CP932 lacks
// become "?", as the Windows default character does.
bool SjisToUtf8(std::string_view sjis, std::string& utf8);
bool Utf8ToSjis(std::string_view utf8, std::string& sjis);
bool SjisToUtf16(std::string_view sjis, std::u16string& utf16);
bool Utf16ToSjis(std::u16string_view utf16, std::string& sjis);

// Convenience forms that return the result (empty on failure).
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// The CP932 form of a UTF-8 literal, converted once and kept for the life of the process.
const char* InternSjis(const char* utf8, std::size_t length);

}  // namespace vn

// "平面直角座標系"_sj : a Japanese source literal as CP932 bytes.
inline const char* operator""_sj(const char* utf8, std::size_t length) { return vn::InternSjis(utf8, length); }
