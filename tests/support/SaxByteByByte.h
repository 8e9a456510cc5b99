#pragma once
// Hands a handler every text one byte at a time, as a parser that splits character data anywhere may:
// a handler that reads texts at their end tag gives the same result either way.
#include <string_view>

#include "util/text/Sax.h"

class SaxByteByByte : public SAXContentHandlerImpl {
 public:
  explicit SaxByteByByte(SAXContentHandlerImpl& target) : m_target(target) {}
  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override {
    return m_target.startElement(uri, localName, qName, attributes);
  }
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
    return m_target.endElement(uri, localName, qName);
  }
  int characters(std::string_view chars) override {
    for (std::size_t i = 0; i < chars.size(); ++i) m_target.characters(chars.substr(i, 1));
    return 0;
  }

 private:
  SAXContentHandlerImpl& m_target;
};
