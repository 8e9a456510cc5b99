/*
 * Fills in the default switches and integers, and keeps two snap modes as bytes among the
 * switches.
 */
#include "document/BackgroundDisplayFlags.h"

#include <cstring>

BackgroundDisplayFlags::BackgroundDisplayFlags() {
  std::memset(place, 1, sizeof place);
  place[122] = place[123] = 0;
  // The memset left both snap modes reading 0x01010101, so they are zeroed after it.
  SetSnapModeKkd(0);
  SetSnapModeSal(0);
  const std::int32_t values[BDI_INTS] = {0, 0, 0, 2, 1, 1, 1, 1, 0, 0};
  std::memcpy(value, values, sizeof value);
}

// Little-endian, as the places are read and written one by one.
int BackgroundDisplayFlags::GetInt(int at) const {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | place[at + i];
  return static_cast<int>(v);
}

void BackgroundDisplayFlags::SetInt(int at, int v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) place[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}
