// Environment line of a work file: any bytes are taken or refused, and what is taken stays within the
// ranges the settings dialogs accept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "view/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string text(reinterpret_cast<const char*>(data), size);
  AppSettings s;
  s.getSysEnvMode = 1;
  bool barChanged = false;
  s.ReadEnvLine(text.c_str(), &barChanged);
  for (int i = 0; i < AppSettings::kCount; ++i) {
    if (!AppSettings::IsValid(i, s.Value(i))) __builtin_trap();
  }
  if (s.notDeselect == 0 && s.continuousExec != 0) __builtin_trap();
  // What was read is written and read back unchanged.
  const std::string line = s.FormatEnvLine("K");
  AppSettings again = s;
  again.getSysEnvMode = 1;
  again.ReadEnvLine(line.c_str() + 2);
  again.getSysEnvMode = s.getSysEnvMode;
  if (!(again == s)) __builtin_trap();
  return 0;
}
