// A label expression of a work file's display settings, compiled against the layer's field names and
// expanded for a feature whose texts hold ESC, brackets and two-byte characters: any bytes compile or are
// refused without a message, and an expression that compiles always expands into calculator input the
// calculator reads to its end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"
#include "util/calc/StrCalculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size > 600) return 0;
  // The expression ends at the first NUL, as the display record's 256-byte field ends; what follows is the
  // feature's title.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = bytes.find('\0');
  const std::string expression = bytes.substr(0, nul);
  const std::string title = nul == std::string::npos ? std::string("\x1B[x]") : bytes.substr(nul + 1);
  static Gen gen;
  if (gen.Attributes().empty()) {
    gen.SetGeomType(GEOM_POINT);
    gen.Points().Append();
    gen.Attributes().push_back(std::make_unique<GENATR>());
    gen.Attributes().push_back(std::make_unique<GENATR>());
    gen.JoinedHeader() = {"KEY", "A", "B"};
  }
  gen.Attributes()[1]->texts[0] = title;
  for (bool table : {false, true}) {
    if (!gen.CompileLabelExpression(expression.c_str(), table)) continue;
    const std::string input = gen.ExpandFieldExpression(1, 42, expression.c_str(), table);
    StrCalculator calculator;
    if (calculator.Evaluate(input) && calculator.Result().size() > input.size() + 64) __builtin_trap();
  }
  return 0;
}
