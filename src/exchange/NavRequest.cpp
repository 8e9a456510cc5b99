/*
 * Collects a navigation request from SAX events into one record, with inApp and inFile deciding
 * which elements count. Two helpers turn the operator and case texts into search settings.
 */
#include "exchange/NavRequest.h"

#include "platform/Sjis.h"

int NavHandler::startElement(std::string_view, std::string_view localName, std::string_view,
                             const SAXAttributes& attributes) {
  PescoriaLinkRequest& r = request;
  if (localName == "app") {
    r.inApp = true;
    GetSaxAttribute(attributes, "name", r.appName);
  } else if (localName == "file" && r.inApp) {
    r.inFile = true;
    GetSaxAttribute(attributes, "path", r.workFile);
  } else if (localName == "layer" && r.inFile) {
    GetSaxAttribute(attributes, "path", r.layerPath);
  } else if (localName == "item" && r.inFile) {
    GetSaxAttribute(attributes, "name", r.itemName);
  } else if (localName == "findStr" && r.inFile) {
    GetSaxAttribute(attributes, "operator", r.op);
    GetSaxAttribute(attributes, "value", r.value);
    GetSaxAttribute(attributes, "case-sensitive", r.caseSensitive);
  }
  return 0;
}

// Closing a block only drops its flag; the texts stay for use after the parse. Well-formed XML
// closes file before app, so inApp is still set here.
int NavHandler::endElement(std::string_view, std::string_view localName, std::string_view) {
  if (localName == "app") {
    request.inApp = false;
  } else if (localName == "file" && request.inApp) {
    request.inFile = false;
  }
  return 0;
}

int PescoriaMatchMode(const std::string& op) {
  if (op == "前方"_sj) return 0;
  if (op == "完全"_sj) return 2;
  return 1;
}

// An empty text, as when no findStr was read, gives true.
bool PescoriaCaseSensitive(const std::string& text) { return text != "false" && text != "False"; }
