// The 1:25,000 sheet-name file (data/sheet25000.txt): any bytes are taken or refused; a taken table keeps
// its built-in ends and answers every code of its own rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "geodesy/SheetNames25000.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ParseSheetNames25000(bytes) == FR_SUCCESS) {
    if (!FindSheetName25000(303650) || !FindSheetName25000(684827)) __builtin_trap();
    // Every line's code is found (a line that starts with six digits and a comma).
    const std::string_view text = bytes.substr(0, bytes.find('\x1a'));
    for (std::size_t p = 0; p + 7 <= text.size(); ++p) {
      if ((p == 0 || text[p - 1] == '\n') && text[p + 6] == ',') {
        const int code = std::atoi(std::string(text.substr(p, 6)).c_str());
        if (code > 0 && !FindSheetName25000(code)) __builtin_trap();
      }
    }
  }
  ResetSheetNames25000();
  return 0;
}
