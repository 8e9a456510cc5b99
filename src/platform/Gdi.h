#pragma once
// The plain GDI value types the system passes around: colours as 0x00BBGGRR, device points and
// rectangles in integer device units. Standard library only, so model code can use them.
#include <cstdint>

namespace vn {

// Red in the low byte, green in the second, blue in the third; the top byte 0.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GetGValue(COLORREF c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(COLORREF c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// A device point.
struct POINT {
  int x;
  int y;
};

// A device rectangle; right and bottom are exclusive where the system draws with it.
struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

}  // namespace vn

// The system's code names these as the design does, without a namespace.
using vn::COLORREF;
using vn::GetBValue;
using vn::GetGValue;
using vn::GetRValue;
using vn::POINT;
using vn::RECT;
using vn::RGB;
