// SAX driver: any bytes parse or fail cleanly with their error text; every event's views can be read
// whole, and the text converters take what the handlers are given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "util/text/Sax.h"

namespace {

class TouchingHandler : public SAXContentHandlerImpl {
 public:
  std::size_t seen = 0;
  const SAXLocator* locator = nullptr;

  int putDocumentLocator(const SAXLocator& l) override {
    locator = &l;
    return 0;
  }
  int startPrefixMapping(std::string_view prefix, std::string_view uri) override { return Touch(prefix) + Touch(uri); }
  int startElement(std::string_view uri, std::string_view local, std::string_view qName,
                   const SAXAttributes& atts) override {
    Touch(uri);
    Touch(local);
    Touch(qName);
    for (int i = 0; i < atts.getLength(); ++i) {
      Touch(atts.getURI(i));
      Touch(atts.getLocalName(i));
      Touch(atts.getQName(i));
      Touch(atts.getValue(i));
    }
    std::string_view v;
    if (atts.getValueFromLocalName("id", v)) Convert(v);
    if (atts.getValueFromQName("gml:id", v)) Convert(v);
    seen += static_cast<std::size_t>(locator->getLineNumber() + locator->getColumnNumber());
    // An element named "stop" ends the parse from the handler.
    return local == "stop" ? 1 : 0;
  }
  int endElement(std::string_view uri, std::string_view local, std::string_view qName) override {
    return Touch(uri) + Touch(local) + Touch(qName);
  }
  int characters(std::string_view chars) override {
    Convert(chars);
    return Touch(chars);
  }
  int processingInstruction(std::string_view target, std::string_view data) override {
    return Touch(target) + Touch(data);
  }
  int skippedEntity(std::string_view name) override { return Touch(name); }

 private:
  int Touch(std::string_view s) {
    for (char c : s) seen += static_cast<unsigned char>(c);
    return 0;
  }
  void Convert(std::string_view s) {
    std::string out;
    WideToAnsi(s, out);
    seen += out.size() + static_cast<std::size_t>(WideToInt(s) != 0) + static_cast<std::size_t>(WideToDouble(s) != 0.0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  TouchingHandler content;
  SAXErrorHandlerImpl errors;
  const bool ok = SaxParseText(xml, content, errors);
  if (ok && !errors.ErrorText().empty()) __builtin_trap();  // a finished parse reports no error
  return 0;
}
