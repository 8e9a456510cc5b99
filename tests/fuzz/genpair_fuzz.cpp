// User-layer text files: the input is a ".gen" file, and after a line "--csv--" its ".csv" (none when the
// line is missing). Any pair reads or is refused; a pair that reads always saves, the saved pair reads
// back, and saving that gives the same bytes again; measuring at once after the read changes nothing saved.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string marker = "--csv--\n";
  const std::size_t at = input.find(marker);
  const std::string gen = input.substr(0, at);
  const std::string folder = vnfuzz::ScratchFolder();
  vnfuzz::WriteScratch("t.gen", reinterpret_cast<const std::uint8_t*>(gen.data()), gen.size());
  if (at == std::string::npos) {
    ::unlink((folder + "t.csv").c_str());
  } else {
    const std::string csv = input.substr(at + marker.size());
    vnfuzz::WriteScratch("t.csv", reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size());
  }

  Gen first;
  if (first.Read((folder + "t.gen").c_str()) != FR_SUCCESS) return 0;
  const std::string save1 = folder + "s1.gen";
  const std::string save2 = folder + "s2.gen";
  if (first.Write(save1.c_str()) != FR_SUCCESS) __builtin_trap();
  Gen second;
  if (second.Read(save1.c_str()) != FR_SUCCESS) __builtin_trap();
  if (second.Write(save2.c_str()) != FR_SUCCESS) __builtin_trap();
  if (FileBytes(save1) != FileBytes(save2)) __builtin_trap();
  if (FileBytes(folder + "s1.csv") != FileBytes(folder + "s2.csv")) __builtin_trap();
  // Measures taken at once after the read save the same pair as those taken when the save asks for them.
  Gen measured;
  if (measured.Read((folder + "t.gen").c_str()) != FR_SUCCESS) __builtin_trap();
  measured.RecomputeMeasures();
  const std::string save3 = folder + "s3.gen";
  if (measured.Write(save3.c_str()) != FR_SUCCESS) __builtin_trap();
  if (FileBytes(save1) != FileBytes(save3)) __builtin_trap();
  if (FileBytes(folder + "s1.csv") != FileBytes(folder + "s3.csv")) __builtin_trap();
  return 0;
}
