#pragma once
// The request file of the linked navigation application: which work file, user layer, attribute item and
// search text to show. Elements count only inside their blocks (`file` inside `app`, the rest inside
// `file`); a later element overwrites the attributes it carries.
#include <string>
#include <string_view>

#include "util/text/Sax.h"

struct PescoriaLinkRequest {
  // CP932 texts, empty when the request does not give them.
  std::string appName;
  std::string workFile;
  std::string layerPath;
  std::string itemName;
  std::string op;
  std::string value;
  std::string caseSensitive;
  bool inApp = false;
  bool inFile = false;
};

class NavHandler : public SAXContentHandlerImpl {
 public:
  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;

  PescoriaLinkRequest request;
};

// The match of the request's operator: 0 prefix ("前方"), 2 whole value ("完全"), 1 contains otherwise.
int PescoriaMatchMode(const std::string& op);
// Whether the search minds case: only "false" and "False" switch it off.
bool PescoriaCaseSensitive(const std::string& text);
