#pragma once
// SAX parsing for every XML reader (fundamental geodata, elevation XML, KML, GPX, cadastral map XML, the
// navigation link file), on expat. Readers derive a content handler from SAXContentHandlerImpl, override
// the events they need and parse with SaxParseFile; parse errors go to a SAXErrorHandlerImpl.
//
// Names, attribute values and character data reach the handlers as UTF-8 views (expat's own form), valid
// only during the call: element names compare directly with ASCII literals, and the converters below
// turn texts into numbers or CP932. Character data arrives joined: one characters() call per run of text
// between two other events. No DTD is loaded, no external entity is read, and a document that declares
// entities is refused.
#include <string>
#include <string_view>
#include <vector>

// Where the parser is: 1-based line and column (columns count characters).
class SAXLocator {
 public:
  virtual ~SAXLocator() = default;
  virtual int getLineNumber() const = 0;
  virtual int getColumnNumber() const = 0;
};

// The attributes of one element, in document order.
class SAXAttributes {
 public:
  int getLength() const { return static_cast<int>(m_items.size()); }
  std::string_view getURI(int i) const { return m_items[i].uri; }
  std::string_view getLocalName(int i) const { return m_items[i].localName; }
  std::string_view getQName(int i) const { return m_items[i].qName; }
  std::string_view getValue(int i) const { return m_items[i].value; }
  // The value of the attribute with that qualified name ("gml:id") or that local name ("id"); false
  // when the element has none.
  bool getValueFromQName(std::string_view qName, std::string_view& value) const;
  bool getValueFromLocalName(std::string_view localName, std::string_view& value) const;
  // For a reader that drives a handler without the XML parser.
  void Clear() { m_items.clear(); }
  void Add(std::string_view uri, std::string_view localName, std::string_view qName, std::string_view value) {
    m_items.push_back(Item{uri, localName, qName, value});
  }

 private:
  friend class SaxDriver;
  struct Item {
    std::string_view uri, localName, qName, value;
  };
  std::vector<Item> m_items;
};

// Do-nothing content handler. Every event returns 0 to go on; any other value stops the parse, and
// SaxParseFile then returns false without calling the error handler.
class SAXContentHandlerImpl {
 public:
  virtual ~SAXContentHandlerImpl();
  // Called first; the locator stays valid until the parse ends.
  virtual int putDocumentLocator(const SAXLocator& locator);
  virtual int startDocument();
  // Only after a document that was read to its end.
  virtual int endDocument();
  // Prefix "" for the default namespace.
  virtual int startPrefixMapping(std::string_view prefix, std::string_view uri);
  virtual int endPrefixMapping(std::string_view prefix);
  // localName without prefix; qName as written ("gml:pos"); uri empty outside any namespace.
  virtual int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                           const SAXAttributes& attributes);
  virtual int endElement(std::string_view uri, std::string_view localName, std::string_view qName);
  virtual int characters(std::string_view chars);
  // Never raised: without DTD validation all white space is character data.
  virtual int ignorableWhitespace(std::string_view chars);
  virtual int processingInstruction(std::string_view target, std::string_view data);
  // A reference to an entity that was not read (declared in a DTD that is not loaded).
  virtual int skippedEntity(std::string_view name);
};

// Keeps the text of a fatal parse error for the reader to show.
class SAXErrorHandlerImpl {
 public:
  virtual ~SAXErrorHandlerImpl();
  // Never raised by expat, which has no recoverable errors.
  virtual int error(const SAXLocator& locator, std::string_view message, int code);
  // Sets the error text to "行 %d、列 %d で解析エラー\n\n" and the parser's message (CP932).
  virtual int fatalError(const SAXLocator& locator, std::string_view message, int code);
  // Never raised by expat.
  virtual int ignorableWarning(const SAXLocator& locator, std::string_view message, int code);

  const std::string& ErrorText() const { return m_errorText; }

 protected:
  std::string m_errorText;
};

// Parses an XML file (CP932 path) in pieces. True when the whole document was read; false after a
// parse error (the error handler has its text), a stop by the content handler, or when the file cannot
// be opened or read (the error text stays empty).
bool SaxParseFile(const char* sjisPath, SAXContentHandlerImpl& content, SAXErrorHandlerImpl& errors);
// The same for a document held in memory.
bool SaxParseText(std::string_view xml, SAXContentHandlerImpl& content, SAXErrorHandlerImpl& errors);

// The value of the element's attribute whose local name is `localName` (whole names compared), in CP932;
// when several match, the last wins. `out` is left unchanged when none matches.
void GetSaxAttribute(const SAXAttributes& attributes, std::string_view localName, std::string& out);

// Converters of parser text. The first 99 characters at most are read as a base-10 integer or a decimal
// number (leading white space and a sign allowed, reading stops at the first other character; 0 when
// there is no number).
int WideToInt(std::string_view chars);
double WideToDouble(std::string_view chars);
// The text in CP932 (characters without a CP932 form become "?"); `out` is left unchanged when the text
// does not convert.
void WideToAnsi(std::string_view chars, std::string& out);
