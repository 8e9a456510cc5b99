#pragma once
// The fuzz targets compiled into the replay program, by name (the corpus folder's name).
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzEntry {
  const char* name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<FuzzEntry>& FuzzEntries();
