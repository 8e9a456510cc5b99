// The SAX driver stays linear in the length of one long token (a start tag with a long attribute value),
// which expat would scan again with every piece of a fixed size.
#include <benchmark/benchmark.h>

#include <string>

#include "util/Sax.h"

namespace {

void BM_SaxLongAttribute(benchmark::State& state) {
  const std::string xml = "<r>\n<e a=\"" + std::string(static_cast<std::size_t>(state.range(0)), 'v') + "\"/></r>";
  for (auto _ : state) {
    SAXContentHandlerImpl content;
    SAXErrorHandlerImpl errors;
    if (!SaxParseText(xml, content, errors)) state.SkipWithError("parse failed");
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_SaxLongAttribute)->RangeMultiplier(2)->Range(1 << 19, 8 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
