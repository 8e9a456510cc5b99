// Expression evaluators: any bytes evaluate or fail with an error position inside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "util/calc/Calculator.h"
#include "util/calc/StrCalculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Calculator calc;
  if (!calc.Evaluate(text) && calc.ErrorPosition() > static_cast<int>(size)) __builtin_trap();
  StrCalculator strCalc;
  if (strCalc.Evaluate(text)) {
    volatile std::size_t n = strCalc.Result().size();
    (void)n;
  } else if (strCalc.ErrorPosition() > static_cast<int>(size)) {
    __builtin_trap();
  }
  return 0;
}
