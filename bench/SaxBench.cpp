// The SAX driver stays linear in the length of one long token (a start tag with a long attribute value),
// which expat would scan again with every piece of a fixed size: from a text and from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/files/FileSys.h"
#include "util/text/Sax.h"

namespace {

std::string LongAttributeDocument(std::int64_t length) {
  return "<r>\n<e a=\"" + std::string(static_cast<std::size_t>(length), 'v') + "\"/></r>";
}

void BM_SaxLongAttribute(benchmark::State& state) {
  const std::string xml = LongAttributeDocument(state.range(0));
  for (auto _ : state) {
    SAXContentHandlerImpl content;
    SAXErrorHandlerImpl errors;
    if (!SaxParseText(xml, content, errors)) state.SkipWithError("parse failed");
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_SaxLongAttribute)->RangeMultiplier(2)->Range(1 << 19, 8 << 20)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaxFileLongAttribute(benchmark::State& state) {
  const std::string xml = LongAttributeDocument(state.range(0));
  const std::string path = vn::PrivateTempFolder() + "long-attribute.xml";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(xml.data(), 1, xml.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    SAXContentHandlerImpl content;
    SAXErrorHandlerImpl errors;
    if (!SaxParseFile(path.c_str(), content, errors)) state.SkipWithError("parse failed");
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(BM_SaxFileLongAttribute)->RangeMultiplier(2)->Range(1 << 20, 8 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
