#pragma once
// One point of a line sampled at a ground spacing (the terrain profile's input).
#include <cstdint>

struct SampledPoint {
  double x = 0.0;  // layer coordinates
  double y = 0.0;
  std::int32_t distance = 0;  // from the first point, tenths of a metre
  std::int32_t value = 0;     // the caller's: the profile's elevation in tenths of a metre, -10000 for none
};
