/*
 * Parses XML with expat and hands it on as SAX events. SaxParseFile and SaxParseText each build a
 * SaxDriver, call Begin to set up the parser and announce the document, then let ParseAll pull the
 * bytes piece by piece. Expat calls back the driver's static functions, which split the names,
 * gather text in m_chars and deliver it ahead of the next event. A nonzero answer from the content
 * handler or an entity declaration stops expat, and ParseAll returns false. The functions at the
 * end turn the UTF-8 views that handlers receive into numbers or CP932 text.
 */
#include "util/text/Sax.h"

#include <cctype>
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "platform/CLocaleNumber.h"
#include "util/text/TextUtil.h"

namespace {

// Splits expat's namespace names "uri SEP local [SEP prefix]"; no character of a well-formed document
// can be this byte.
constexpr char kNsSeparator = '\x01';

// Number texts are cut to this many characters before conversion; what lies beyond does not count.
constexpr std::size_t kNumberChars = 99;
// Expat scans a token it could not finish again with every new piece, so pieces grow with the token that is
// waiting; one token (a tag with its attributes, a comment) above kMaxToken is refused.
constexpr std::size_t kPiece = std::size_t(1) << 20;
constexpr std::size_t kSmallPiece = 4096;
constexpr std::uint64_t kUnknownLength = ~std::uint64_t(0);
constexpr std::size_t kMaxToken = std::size_t(16) << 20;

// The parser's messages reach the user: in Japanese, as the rest of the program (UTF-8).
const char kEntityRefused[] = "実体の宣言は使用できません。";
const char kTokenTooLong[] = "タグまたはコメントが長すぎます。";

const char* ParserErrorText(XML_Error code) {
  switch (code) {
    case XML_ERROR_NO_MEMORY: return "メモリの確保に失敗しました。";
    case XML_ERROR_SYNTAX: return "構文が正しくありません。";
    case XML_ERROR_NO_ELEMENTS: return "要素がないか、要素の途中でファイルが終わっています。";
    case XML_ERROR_INVALID_TOKEN: return "使用できない文字があります。";
    case XML_ERROR_UNCLOSED_TOKEN: return "タグが閉じられていません。";
    case XML_ERROR_PARTIAL_CHAR: return "文字の途中でファイルが終わっています。";
    case XML_ERROR_TAG_MISMATCH: return "開始タグと終了タグが対応していません。";
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return "同じ属性が重複しています。";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return "最上位の要素の後に余分なデータがあります。";
    case XML_ERROR_UNDEFINED_ENTITY: return "定義されていない実体を参照しています。";
    case XML_ERROR_RECURSIVE_ENTITY_REF: return "実体の参照が循環しています。";
    case XML_ERROR_BAD_CHAR_REF: return "文字参照が正しくありません。";
    case XML_ERROR_MISPLACED_XML_PI: return "XML宣言の位置が正しくありません。";
    case XML_ERROR_UNKNOWN_ENCODING: return "サポートしていない文字コードです。";
    case XML_ERROR_INCORRECT_ENCODING: return "宣言された文字コードと内容が一致しません。";
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return "CDATAセクションが閉じられていません。";
    case XML_ERROR_UNBOUND_PREFIX: return "宣言されていない名前空間の接頭辞があります。";
    case XML_ERROR_XML_DECL: return "XML宣言が正しくありません。";
    default: return "XMLの形式が正しくありません。";
  }
}

// Local name and qualified name of an expat name; `storage` holds a qualified name that had to be built.
void SplitName(const XML_Char* name, std::string_view& uri, std::string_view& localName,
               std::string_view& qName, std::string& storage) {
  std::string_view all(name);
  std::size_t s1 = all.find(kNsSeparator);
  if (s1 == std::string_view::npos) {
    uri = {};
    localName = qName = all;
    return;
  }
  uri = all.substr(0, s1);
  std::string_view rest = all.substr(s1 + 1);
  std::size_t s2 = rest.find(kNsSeparator);
  if (s2 == std::string_view::npos) {
    localName = qName = rest;
    return;
  }
  localName = rest.substr(0, s2);
  // The name "urn:a SEP pos SEP p" ends up as "p:pos". qName then points into `storage`, which
  // must stay unchanged as long as qName is in use; uri and localName point into `name`.
  storage.assign(rest.substr(s2 + 1));
  storage += ':';
  storage += localName;
  qName = storage;
}

// Japanese XML files are often declared Shift_JIS, which expat does not know: teach it CP932.
int XMLCALL Cp932ToUnicode(void*, const char* s) {
  char16_t u = 0;
  std::u16string out;
  if (!vn::SjisToUtf16(std::string_view(s, 2), out) || out.size() != 1) return -1;
  u = out[0];
  // In CP932 the question mark is the single byte 0x3F, so one that comes from two bytes is no
  // real character and counts as malformed.
  return u == u'?' ? -1 : static_cast<int>(u);
}

int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  std::string enc(name ? name : "");
  for (char& c : enc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (enc != "SHIFT_JIS" && enc != "SHIFT-JIS" && enc != "SJIS" && enc != "CP932" && enc != "WINDOWS-31J" &&
      enc != "MS932" && enc != "X-SJIS")
    return XML_STATUS_ERROR;
  // Expat takes a map entry of 0 or more as the code point of that single byte, -1 as invalid and
  // -2 as the first of two bytes to be passed to `convert`. Byte 0xB1 becomes 0xFF61 + 0x10 =
  // U+FF71.
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80) info->map[b] = b;
    else if (vn::IsLeadByte(static_cast<unsigned char>(b))) info->map[b] = -2;
    else if (b >= 0xA1 && b <= 0xDF) info->map[b] = 0xFF61 + (b - 0xA1);  // half-width katakana
    else info->map[b] = -1;
  }
  info->data = nullptr;
  info->convert = Cp932ToUnicode;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// Expat passes null for the prefix of a default namespace, and a string_view must not be made from
// null.
std::string_view View(const XML_Char* s) { return s ? std::string_view(s) : std::string_view(); }

}  // namespace

// Drives expat for one parse and hands its events to the handlers.
class SaxDriver final : public SAXLocator {
 public:
  SaxDriver(SAXContentHandlerImpl& content, SAXErrorHandlerImpl& errors) : m_content(content), m_errors(errors) {}
  ~SaxDriver() override {
    if (m_parser) XML_ParserFree(m_parser);
  }

  int getLineNumber() const override { return static_cast<int>(XML_GetCurrentLineNumber(m_parser)); }
  // Expat counts columns from 0 but lines from 1.
  int getColumnNumber() const override { return static_cast<int>(XML_GetCurrentColumnNumber(m_parser)) + 1; }

  bool Begin() {
    m_parser = XML_ParserCreateNS(nullptr, kNsSeparator);
    if (!m_parser) return false;
    // Adds the prefix as a third part of each name that has one; SplitName needs it for the
    // qualified name.
    XML_SetReturnNSTriplet(m_parser, 1);
    XML_SetUserData(m_parser, this);
    // No external DTD subset and no parameter entities; no external entity handler either, so nothing
    // outside the document is ever read. Entity declarations stop the parse.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetEntityDeclHandler(m_parser, OnEntityDecl);
    XML_SetElementHandler(m_parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(m_parser, OnCharacters);
    XML_SetProcessingInstructionHandler(m_parser, OnProcessingInstruction);
    XML_SetNamespaceDeclHandler(m_parser, OnStartNamespace, OnEndNamespace);
    XML_SetSkippedEntityHandler(m_parser, OnSkippedEntity);
    XML_SetUnknownEncodingHandler(m_parser, OnUnknownEncoding, nullptr);
    // The handler gets the locator before any event. It refers to this driver, so it is valid only
    // until the parse function returns.
    return m_content.putDocumentLocator(*this) == 0 && m_content.startDocument() == 0;
  }

  // Parses the whole document, which `read` delivers piece by piece: read(buffer, wanted) copies up to
  // `wanted` bytes and returns how many, 0 at the end, -1 when reading fails (the error text stays empty).
  // `expected` is the document's length when known (a small document gets a small buffer), else
  // kUnknownLength.
  // False after an error or a stop (the error handler has been told of errors).
  template <class Read>
  bool ParseAll(Read read, std::uint64_t expected) {
    std::uint64_t fed = 0;
    for (;;) {
      // What expat still holds of a token it could not finish; the next piece is at least as large.
      const XML_Index at = XML_GetCurrentByteIndex(m_parser);
      const std::uint64_t waiting = at >= 0 && static_cast<std::uint64_t>(at) <= fed ? fed - at : 0;
      if (waiting > kMaxToken) {
        m_errors.fatalError(*this, kTokenTooLong, XML_ERROR_ABORTED);
        return false;
      }
      // Near the bound the piece shrinks, so that a token cannot pass it unseen by more than one piece.
      const std::uint64_t left = expected == kUnknownLength ? kPiece : (expected > fed ? expected - fed : 0);
      // A document of 10,000 bytes asks for 10,001, gets its 10,000 in one read and then meets the
      // end with a 4096-byte buffer; an unknown length asks for 1 MiB each time.
      const std::size_t piece = static_cast<std::size_t>(std::clamp<std::uint64_t>(left + 1, kSmallPiece, kPiece));
      // With 5 MiB waiting, 5 MiB more are asked for, but with 12 MiB only 4 MiB and one byte,
      // just enough to pass the bound. The subtraction cannot wrap, because more than kMaxToken
      // was refused above.
      const std::size_t wanted = std::max<std::size_t>(piece, std::min<std::size_t>(waiting, kMaxToken + 1 - waiting));
      void* buffer = XML_GetBuffer(m_parser, static_cast<int>(wanted));
      if (!buffer) {
        m_errors.fatalError(*this, ParserErrorText(XML_ERROR_NO_MEMORY), XML_ERROR_NO_MEMORY);
        return false;
      }
      const long long got = read(static_cast<char*>(buffer), wanted);
      if (got < 0) return false;
      // A short read is not the end, only an empty one. Expat needs this last call with the final
      // flag to notice elements left open.
      const bool final = got == 0;
      fed += static_cast<std::uint64_t>(got);
      if (XML_ParseBuffer(m_parser, static_cast<int>(got), final) != XML_STATUS_OK) return Failed();
      if (final) return Finish();
    }
  }

 private:
  static SaxDriver& Self(void* userData) { return *static_cast<SaxDriver*>(userData); }

  bool Finish() { return Flush() && m_content.endDocument() == 0; }

  // Order matters: a stop by a handler is not reported as an error, and after a refused entity
  // expat's own code says only that the parse was aborted, so that message is chosen here.
  bool Failed() {
    if (m_handlerStopped) return false;
    if (m_entityRefused) {
      m_errors.fatalError(*this, kEntityRefused, XML_ERROR_ABORTED);
      return false;
    }
    XML_Error code = XML_GetErrorCode(m_parser);
    m_errors.fatalError(*this, ParserErrorText(code), code);
    return false;
  }

  // Expat may still deliver some callbacks after XML_StopParser, such as the end of an empty
  // element. The event callbacks ask here first, so that a handler that stopped the parse hears
  // nothing more.
  bool Live() const { return !m_handlerStopped && !m_entityRefused; }

  // A handler's answer: anything but 0 ends the parse.
  bool Check(int rc) {
    if (rc == 0) return true;
    m_handlerStopped = true;
    XML_StopParser(m_parser, XML_FALSE);
    return false;
  }

  // Expat may cut one run of text into several calls. Collecting it until the next event gives the
  // handler the whole run at once, even across a comment, since no comment handler is set. The
  // view passed to characters() is valid only during that call.
  bool Flush() {
    if (m_chars.empty()) return true;
    int rc = m_content.characters(m_chars);
    m_chars.clear();
    return Check(rc);
  }

  static void XMLCALL OnStartElement(void* ud, const XML_Char* name, const XML_Char** atts) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    std::size_t count = 0;
    while (atts[2 * count]) ++count;
    // Grown before the loop, since growing it inside could move strings that earlier qName views
    // point into. Each attribute has a string of its own, so that one name does not overwrite
    // another.
    if (d.m_attrNames.size() < count) d.m_attrNames.resize(count);
    d.m_attributes.m_items.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      SAXAttributes::Item& item = d.m_attributes.m_items[i];
      SplitName(atts[2 * i], item.uri, item.localName, item.qName, d.m_attrNames[i]);
      item.value = atts[2 * i + 1];
    }
    std::string_view uri, localName, qName;
    SplitName(name, uri, localName, qName, d.m_elementName);
    d.Check(d.m_content.startElement(uri, localName, qName, d.m_attributes));
  }

  static void XMLCALL OnEndElement(void* ud, const XML_Char* name) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    std::string_view uri, localName, qName;
    SplitName(name, uri, localName, qName, d.m_elementName);
    d.Check(d.m_content.endElement(uri, localName, qName));
  }

  static void XMLCALL OnCharacters(void* ud, const XML_Char* s, int len) {
    SaxDriver& d = Self(ud);
    if (d.Live()) d.m_chars.append(s, static_cast<std::size_t>(len));
  }

  static void XMLCALL OnProcessingInstruction(void* ud, const XML_Char* target, const XML_Char* data) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    d.Check(d.m_content.processingInstruction(View(target), View(data)));
  }

  // Expat reports a namespace before the start tag that declares it and its end after the matching
  // end tag, so a handler can rely on the mapping within the element.
  static void XMLCALL OnStartNamespace(void* ud, const XML_Char* prefix, const XML_Char* uri) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    d.Check(d.m_content.startPrefixMapping(View(prefix), View(uri)));
  }

  static void XMLCALL OnEndNamespace(void* ud, const XML_Char* prefix) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    d.Check(d.m_content.endPrefixMapping(View(prefix)));
  }

  // An undeclared entity can arrive here instead of as an error when the document names an
  // external DTD, which is not read. Parameter and general entities are passed on alike, by name.
  static void XMLCALL OnSkippedEntity(void* ud, const XML_Char* name, int isParameterEntity) {
    SaxDriver& d = Self(ud);
    if (!d.Live() || !d.Flush()) return;
    d.Check(d.m_content.skippedEntity(View(name)));
  }

  static void XMLCALL OnEntityDecl(void* ud, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*) {
    SaxDriver& d = Self(ud);
    if (!d.Live()) return;
    // Stopping at the declaration keeps the entity from being expanded later; the flag lets Failed
    // give the fitting message.
    d.m_entityRefused = true;
    XML_StopParser(d.m_parser, XML_FALSE);
  }

  SAXContentHandlerImpl& m_content;
  SAXErrorHandlerImpl& m_errors;
  XML_Parser m_parser = nullptr;
  bool m_handlerStopped = false;
  bool m_entityRefused = false;
  std::string m_chars;
  std::string m_elementName;
  std::vector<std::string> m_attrNames;
  SAXAttributes m_attributes;
};

// On a miss `value` keeps what it held, so callers can preset a default.
bool SAXAttributes::getValueFromQName(std::string_view qName, std::string_view& value) const {
  for (const Item& item : m_items) {
    if (item.qName == qName) {
      value = item.value;
      return true;
    }
  }
  return false;
}

// The namespace is not compared: of "p:id" and "id" the one listed first is found.
bool SAXAttributes::getValueFromLocalName(std::string_view localName, std::string_view& value) const {
  for (const Item& item : m_items) {
    if (item.localName == localName) {
      value = item.value;
      return true;
    }
  }
  return false;
}

// `out` stays as it was when no attribute has that name. The loop runs on after a match, so of
// several with the same local name the last one counts.
void GetSaxAttribute(const SAXAttributes& attributes, std::string_view localName, std::string& out) {
  for (int i = 0; i < attributes.getLength(); ++i) {
    if (attributes.getLocalName(i) != localName) continue;
    const std::string_view value = attributes.getValue(i);
    // Ids and references are mostly ASCII, which CP932 keeps as it is.
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      out.assign(value);
    else
      WideToAnsi(value, out);
  }
}

SAXContentHandlerImpl::~SAXContentHandlerImpl() = default;
// 0 lets the parse go on, so a handler class overrides only the events it needs.
int SAXContentHandlerImpl::putDocumentLocator(const SAXLocator&) { return 0; }
int SAXContentHandlerImpl::startDocument() { return 0; }
int SAXContentHandlerImpl::endDocument() { return 0; }
int SAXContentHandlerImpl::startPrefixMapping(std::string_view, std::string_view) { return 0; }
int SAXContentHandlerImpl::endPrefixMapping(std::string_view) { return 0; }
int SAXContentHandlerImpl::startElement(std::string_view, std::string_view, std::string_view,
                                        const SAXAttributes&) {
  return 0;
}
int SAXContentHandlerImpl::endElement(std::string_view, std::string_view, std::string_view) { return 0; }
int SAXContentHandlerImpl::characters(std::string_view) { return 0; }
int SAXContentHandlerImpl::ignorableWhitespace(std::string_view) { return 0; }
int SAXContentHandlerImpl::processingInstruction(std::string_view, std::string_view) { return 0; }
int SAXContentHandlerImpl::skippedEntity(std::string_view) { return 0; }

SAXErrorHandlerImpl::~SAXErrorHandlerImpl() = default;
int SAXErrorHandlerImpl::error(const SAXLocator&, std::string_view, int) { return 0; }
int SAXErrorHandlerImpl::ignorableWarning(const SAXLocator&, std::string_view, int) { return 0; }

// Asks the locator at once, while the parser still stands at the error. The message comes in UTF-8
// and is converted before it is joined; if that fails only the position is kept. The driver
// ignores the answer, as the parse is over in any case.
int SAXErrorHandlerImpl::fatalError(const SAXLocator& locator, std::string_view message, int) {
  int line = locator.getLineNumber();
  int column = locator.getColumnNumber();
  m_errorText = FormatMessageText("行 %d、列 %d で解析エラー\n\n"_sj, line, column);
  std::string converted;
  WideToAnsi(message, converted);
  m_errorText += converted;
  return 0;
}

// A file that cannot be opened gives false without a call to `errors`, just like a stop by a
// handler, so false alone does not mean there is an error text.
bool SaxParseFile(const char* sjisPath, SAXContentHandlerImpl& content, SAXErrorHandlerImpl& errors) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(vn::OpenFile(sjisPath, "rb"), std::fclose);
  if (!file) return false;
  SaxDriver driver(content, errors);
  if (!driver.Begin()) return false;
  // Only a hint for the buffer size: reading goes on until fread delivers nothing, even if the
  // file's length has changed.
  const std::int64_t size = vn::FileSize(sjisPath);
  return driver.ParseAll(
      [&](char* buffer, std::size_t wanted) -> long long {
        std::size_t n = std::fread(buffer, 1, wanted, file.get());
        // fread returns a short count at the end and on failure alike; ferror tells them apart.
        if (std::ferror(file.get())) return -1;
        return static_cast<long long>(n);
      },
      size >= 0 ? static_cast<std::uint64_t>(size) : kUnknownLength);
}

bool SaxParseText(std::string_view xml, SAXContentHandlerImpl& content, SAXErrorHandlerImpl& errors) {
  SaxDriver driver(content, errors);
  if (!driver.Begin()) return false;
  return driver.ParseAll(
      [&](char* buffer, std::size_t wanted) -> long long {
        const std::size_t n = std::min(wanted, xml.size());
        std::memcpy(buffer, xml.data(), n);
        // The view itself shrinks, so the next call goes on where this one ended and an empty view
        // reports the end.
        xml.remove_prefix(n);
        return static_cast<long long>(n);
      },
      xml.size());
}

namespace {

// The views need not be terminated, while strtol and StrtodC read up to a terminator, hence the
// copy.
std::string NumberText(std::string_view chars) { return std::string(chars.substr(0, kNumberChars)); }

}  // namespace

// Reads blanks, a sign and digits and stops at the first other character: "12.7" gives 12, a text
// without digits 0. Where long is wider than int the tests clamp "3000000000" to 2147483647;
// elsewhere strtol has already done so.
int WideToInt(std::string_view chars) {
  std::string text = NumberText(chars);
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double WideToDouble(std::string_view chars) {
  // A plain decimal after blanks, the usual coordinate, is read in place; strtod's other forms
  // (hexadecimal, infinity, not-a-number) and numbers beyond a double go to strtod itself.
  const std::string_view text = chars.substr(0, kNumberChars);
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r'))) ++begin;
  const char* p = begin < end && (*begin == '+' || *begin == '-') ? begin + 1 : begin;
  // Without this test "0x1F" would look like a plain decimal that starts with 0.
  const bool hex = end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (p < end && !hex && ((*p >= '0' && *p <= '9') || *p == '.')) {
    double value = 0.0;
    const char* stop = nullptr;
    if (ParseDecimal(begin, end, value, stop)) return value;
  }
  return vn::StrtodC(NumberText(chars).c_str());
}

void WideToAnsi(std::string_view chars, std::string& out) {
  if (chars.empty()) {
    out.clear();
    return;
  }
  // Converted aside, so that `out` keeps its old text when the conversion fails.
  std::string converted;
  if (vn::Utf8ToSjis(chars, converted)) out = std::move(converted);
}
