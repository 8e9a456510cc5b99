// Feeds every seed input under <corpus>/<target>/ to its fuzz target once. A crash or a sanitizer report fails
// the run; a target without seeds fails too, so every reader keeps its regression inputs.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzRegistry.h"
#include "FuzzSupport.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_replay <corpus folder>\n");
    return 2;
  }
  vnfuzz::Init();
  const std::filesystem::path root = argv[1];
  int failures = 0;
  for (const FuzzEntry& e : FuzzEntries()) {
    const std::filesystem::path folder = root / e.name;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
      if (item.is_regular_file()) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      std::fprintf(stderr, "%s: no seed inputs in %s\n", e.name, folder.c_str());
      ++failures;
      continue;
    }
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      e.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%-16s %zu inputs\n", e.name, files.size());
  }
  return failures ? 1 : 0;
}
