/*
 * Feeds a GPX handler from bytes read in chunks, one piece per step: the prolog first, then a text
 * run, a comment, a tag or a whole track point. Run repeats the steps; one that finds its piece
 * cut off by the end of the buffer leaves m_pos alone, and Run drops the consumed front, reads
 * another chunk and tries the same piece again. OpenElement and EndTag share the depth, the names
 * of the open elements and the namespace bindings, while character data gathers in m_chars until
 * the next element event. A construct that no step handles ends the scan, and ReadGpxFile then
 * resets the handler and runs the general parser on the file.
 */
#include "exchange/GpxScan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/FileSys.h"

namespace {

constexpr std::size_t kScanChunk = std::size_t(1) << 20;
// A tag, comment or text longer than this is left to the parser, which bounds its own tokens.
constexpr std::size_t kMaxScanToken = std::size_t(4) << 20;

// Namespace answers with this one for the prefix "xml" without any declaration; OpenElement
// refuses a declaration that binds another prefix, or the default one, to either of these two.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// ASCII letters and the underscore only, so a name with any byte of 0x80 or more goes to the
// parser. The colon is left out here because Name checks what stands on both sides of it.
bool IsXmlNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsXmlNameChar(char c) { return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

// Bytes of the well-formed UTF-8 form of an XML character starting at s (a byte of 0x80 or more); 0 when
// there is none before `end`.
std::size_t Utf8XmlCharLength(const char* s, const char* end) {
  const auto c = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  unsigned cp = 0;
  unsigned least = 0;
  // The lead byte fixes the length and the smallest code point that needs it; 0xC0, 0xC1 and bytes
  // above 0xF4 cannot start a well-formed character. For E3 81 82, cp goes 0x3, 0xC1, 0x3042.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1Fu, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0Fu, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // A character cut off by `end` counts as malformed. Callers pass a complete run of text, so a
  // chunk border does not end up here.
  if (static_cast<std::size_t>(end - s) < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3Fu);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and the two
  // noncharacters that XML excludes.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
  return n;
}

// The character of one of the five predefined entities at p ("&amp;"), and the bytes it takes; 0 for any
// other reference.
std::size_t XmlPredefinedEntity(const char* p, const char* end, char& out) {
  static const struct {
    std::string_view text;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  const std::string_view rest(p, static_cast<std::size_t>(end - p));
  for (const auto& e : kEntities) {
    // substr clips at the end of the bytes, so a reference cut short, such as "&am", compares
    // unequal instead of reading past the end.
    if (rest.substr(0, e.text.size()) == e.text) {
      out = e.c;
      return e.text.size();
    }
  }
  return 0;
}

// The bytes at hand. Unlike a string's, the room added for a read is not filled first (a megabyte a read).
class ScanBytes {
 public:
  const char* data() const { return m_data.get(); }
  std::size_t size() const { return m_size; }
  // Moves the remaining bytes to the front, so any view into the buffer is stale afterwards. With
  // n of 0 it returns early, which also covers the first call, when nothing is allocated yet.
  void DropFront(std::size_t n) {
    if (n == 0) return;
    std::memmove(m_data.get(), m_data.get() + n, m_size - n);
    m_size -= n;
  }
  // `n` more bytes at the end, for the caller to fill.
  char* Extend(std::size_t n) {
    if (n > m_capacity - m_size) {
      // At least doubling keeps the copying small over many reads: with 600 bytes held, room for
      // 1000 and 500 more wanted, the new capacity is 2000 rather than 1100.
      const std::size_t capacity = std::max(m_size + n, 2 * m_capacity);
      std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(capacity);
      if (m_size > 0) std::memcpy(bigger.get(), m_data.get(), m_size);
      m_data = std::move(bigger);
      m_capacity = capacity;
    }
    m_size += n;
    return m_data.get() + m_size - n;
  }
  // Gives back the tail of the last Extend that the read did not fill; the capacity stays for the
  // next one.
  void Shrink(std::size_t n) { m_size -= n; }

 private:
  std::unique_ptr<char[]> m_data;
  std::size_t m_size = 0, m_capacity = 0;
};

// Scans one document and is used once: the read count, the prolog flag and the open elements are
// not reset between runs. It keeps a reference to the handler, which must outlive it.
class GpxScanner {
 public:
  // `total` is the document's length in bytes, 0 when not known.
  GpxScanner(GpxHandler& handler, std::size_t chunk, std::uint64_t total)
      : m_handler(handler), m_chunk(std::max<std::size_t>(chunk, 1)), m_total(total) {}

  // `read(buffer, wanted)` copies up to `wanted` bytes and returns how many, 0 at the end, -1 on failure.
  template <class Read>
  GpxScanResult Run(Read read) {
    if (m_handler.startDocument() != 0) return GpxScanResult::kNotPlain;
    for (;;) {
      // No step returns kNeedMore once m_eof is set: it finishes the piece, ends the scan or
      // answers kOther, so the loop cannot go on reading at the end of the input.
      const Step step = m_prolog ? Prolog() : Next();
      if (step == kOther) return GpxScanResult::kNotPlain;
      if (step == kEnd) break;
      if (step == kGo) continue;
      // Everything from m_pos on belongs to one unfinished piece here, since complete ones have
      // been consumed. Without this limit, a quote that is never closed would pull the whole file
      // into memory.
      if (m_buf.size() - m_pos > kMaxScanToken) return GpxScanResult::kNotPlain;
      // Safe for the steps only because each of them builds its views anew from m_buf; the text
      // that must outlast a read is copied into m_chars, m_stack and m_bindings.
      m_buf.DropFront(m_pos);
      m_pos = 0;
      const long long got = read(m_buf.Extend(m_chunk), m_chunk);
      if (got < 0) return GpxScanResult::kCannotRead;
      m_buf.Shrink(m_chunk - static_cast<std::size_t>(got));
      // A short read is not taken for the end; only a read of 0 bytes is. The last piece may
      // therefore be tried once more with no new bytes, this time knowing that none will come.
      m_eof = got == 0;
      m_read += static_cast<std::uint64_t>(got);
      if (m_total > 0) m_handler.SetReadPosition(m_read, m_total);
    }
    // The input ended between pieces, but elements may still be open or there may have been no
    // root at all; both are for the parser to report.
    if (m_depth != 0 || !m_rootSeen) return GpxScanResult::kNotPlain;
    return m_handler.endDocument() == 0 ? GpxScanResult::kRead : GpxScanResult::kNotPlain;
  }

 private:
  // kGo: a piece was consumed and m_pos moved on. kNeedMore: nothing was consumed, read and try
  // again. kOther: leave the document to the parser. kEnd: the input ended between two pieces.
  enum Step { kGo, kNeedMore, kOther, kEnd };
  // A namespace declaration in force, held as copies because it outlives the buffer bytes it came
  // from. `depth` is that of the declaring element, the root being 1, and tells PopBindings when
  // to drop it.
  struct Binding {
    std::string prefix, uri;
    std::size_t depth = 0;
  };
  // Views into m_buf, the value still undecoded and without its quotes; valid only within the
  // StartTag call that collected them.
  struct RawAttribute {
    std::string_view qName, value;
  };

  // The answer of a step that ran out of bytes: wait for more, or give up when there are none
  // left.
  Step More() const { return m_eof ? kOther : kNeedMore; }

  // A byte-order mark and the XML declaration, of version 1.0 in UTF-8 when it names an encoding.
  Step Prolog() {
    const std::string_view all(m_buf.data() + m_pos, m_buf.size() - m_pos);
    if (all.size() < 9 && !m_eof) return kNeedMore;  // a byte-order mark and "<?xml "
    std::size_t p = 0;
    if (all.substr(0, 3) == "\xEF\xBB\xBF") p = 3;
    // Without a declaration only the byte-order mark is skipped. Something like "<?xml-stylesheet"
    // also lands here, as no blank follows the five characters, and Next then refuses it for its
    // "<?".
    if (all.substr(p, 5) != "<?xml" || all.size() < p + 6 || !IsXmlBlank(all[p + 5])) {
      m_pos += p;
      m_prolog = false;
      return kGo;
    }
    const std::size_t close = all.find("?>", p);
    // A declaration is short, so a kilobyte without its end is not worth waiting on.
    if (close == std::string_view::npos) return all.size() > 1024 ? kOther : More();
    std::string_view decl = all.substr(p + 5, close - p - 5);
    std::vector<std::pair<std::string_view, std::string_view>> items;
    for (;;) {
      const std::size_t start = decl.find_first_not_of(" \t\r\n");
      if (start == std::string_view::npos) break;
      // Each item needs a blank before it: after the first closing quote in
      // version="1.0"encoding="UTF-8" the rest starts right at a name, and the declaration is
      // refused.
      if (start == 0) return kOther;
      decl.remove_prefix(start);
      const std::size_t eq = decl.find('=');
      if (eq == std::string_view::npos) return kOther;
      std::string_view name = decl.substr(0, eq);
      while (!name.empty() && IsXmlBlank(name.back())) name.remove_suffix(1);
      std::size_t q = eq + 1;
      while (q < decl.size() && IsXmlBlank(decl[q])) ++q;
      if (q >= decl.size() || (decl[q] != '"' && decl[q] != '\'')) return kOther;
      const std::size_t end = decl.find(decl[q], q + 1);
      if (end == std::string_view::npos) return kOther;
      items.emplace_back(name, decl.substr(q + 1, end - q - 1));
      decl.remove_prefix(end + 1);
    }
    std::size_t i = 0;
    // The items must come in this order, with version required and the other two optional.
    // Whatever is not matched, be it misplaced, repeated or unknown, leaves i short of
    // items.size() and is refused below.
    if (i >= items.size() || items[i].first != "version" || items[i].second != "1.0") return kOther;
    ++i;
    if (i < items.size() && items[i].first == "encoding") {
      std::string enc(items[i].second);
      // The encoding name is compared without regard to case, folding ASCII letters only, so
      // "utf-8" passes as well.
      for (char& c : enc) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      if (enc != "UTF-8") return kOther;
      ++i;
    }
    if (i < items.size() && items[i].first == "standalone" && (items[i].second == "yes" || items[i].second == "no"))
      ++i;
    if (i != items.size()) return kOther;
    m_pos += close + 2;
    m_prolog = false;
    return kGo;
  }

  Step Next() {
    const std::size_t size = m_buf.size();
    if (m_pos == size) return m_eof ? kEnd : kNeedMore;
    const char* b = m_buf.data();
    if (b[m_pos] != '<') return Text();
    // Four bytes are needed to recognise "<!--"; with fewer, a comment split by a chunk border
    // would be taken for some other declaration and end the scan.
    if (size - m_pos < 4 && !m_eof) return kNeedMore;
    if (m_pos + 1 == size) return kOther;
    if (b[m_pos + 1] == '/') return EndTag();
    if (b[m_pos + 1] == '!') return std::string_view(b + m_pos, size - m_pos).substr(0, 4) == "<!--" ? Comment() : kOther;
    if (b[m_pos + 1] == '?') return kOther;
    // The test for 't' spares the other elements the attempt. When the attempt fails it has
    // changed nothing, so StartTag can begin at the same m_pos.
    if (b[m_pos + 1] == 't' && WholeTrackPoint()) return kGo;
    return StartTag();
  }

  Step Text() {
    const char* b = m_buf.data();
    const std::size_t size = m_buf.size();
    const void* lt = std::memchr(b + m_pos, '<', size - m_pos);
    // The run is taken only when its end is known, so that a reference, a UTF-8 character or a
    // "]]>" split between two chunks is decoded in one piece.
    if (!lt && !m_eof) return kNeedMore;
    const std::size_t end = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - b) : size;
    const std::string_view text(b + m_pos, end - m_pos);
    // Outside the root only blanks are allowed, and they are dropped rather than handed on.
    if (m_depth == 0) {
      if (!std::all_of(text.begin(), text.end(), IsXmlBlank)) return kOther;
    } else if (!AppendText(text)) {
      return kOther;
    }
    m_pos = end;
    return kGo;
  }

  // Character data (or with `attribute` an attribute value) as the parser hands it on, added to `out`:
  // references replaced, line ends made "\n" (in a value, every blank and line end a space); false where the
  // parser would refuse the bytes.
  static bool DecodeXml(std::string_view raw, bool attribute, std::string& out) {
    const char* p = raw.data();
    const char* const e = p + raw.size();
    while (p < e) {
      const char* run = p;
      // Copies the longest stretch of bytes that stand for themselves in one append; the branches
      // below deal with the single byte that stopped it.
      while (p < e && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 && *p != '&' &&
             *p != ']' && *p != '<')
        ++p;
      out.append(run, p);
      if (p == e) break;
      const char c = *p;
      if (c == '\n' || c == '\t') {
        out += attribute ? ' ' : c;
        ++p;
      } else if (c == '\r') {
        out += attribute ? ' ' : '\n';
        ++p;
        // A carriage return and line feed count as one line end: "a\r\nb" becomes "a\nb" in text
        // and "a b" in a value.
        if (p < e && *p == '\n') ++p;
      } else if (c == ']') {
        // "]]>" may not appear in character data, while in an attribute value it is ordinary text.
        if (!attribute && e - p >= 3 && p[1] == ']' && p[2] == '>') return false;
        out += ']';
        ++p;
      } else if (c == '&') {
        char decoded = 0;
        const std::size_t n = XmlPredefinedEntity(p, e, decoded);
        if (n == 0) return false;
        out += decoded;
        p += n;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        const std::size_t n = Utf8XmlCharLength(p, e);
        if (n == 0) return false;
        out.append(p, n);
        p += n;
      } else {
        return false;  // '<' in a value, control characters
      }
    }
    return true;
  }

  // Adds to what is already pending, so text on both sides of a comment joins: "a<!--x-->b"
  // reaches the handler as one "ab".
  bool AppendText(std::string_view text) { return DecodeXml(text, false, m_chars); }

  // An attribute value; most are plain bytes and stay where they are.
  static bool DecodeValue(std::string_view raw, std::string& storage, std::string_view& value) {
    const auto plain = [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80 && c != '&' && c != '<';
    };
    if (std::all_of(raw.begin(), raw.end(), plain)) {
      value = raw;
      return true;
    }
    storage.clear();
    if (!DecodeXml(raw, true, storage)) return false;
    value = storage;
    return true;
  }

  Step Comment() {
    const char* b = m_buf.data();
    const std::string_view rest(b + m_pos + 4, m_buf.size() - m_pos - 4);
    const std::size_t dashes = rest.find("--");
    // The byte after the two dashes must be at hand as well, because it decides whether they end
    // the comment.
    if (dashes == std::string_view::npos || dashes + 2 >= rest.size()) return More();
    // Two dashes inside a comment are not allowed, so the first pair must be the one that closes
    // it.
    if (rest[dashes + 2] != '>') return kOther;
    const char* p = rest.data();
    const char* const e = p + dashes;
    while (p < e) {
      const auto c = static_cast<unsigned char>(*p);
      if (c >= 0x80) {
        const std::size_t n = Utf8XmlCharLength(p, e);
        if (n == 0) return kOther;
        p += n;
      } else if (c < 0x20 && !IsXmlBlank(*p)) {
        return kOther;
      } else {
        ++p;
      }
    }
    // Four bytes of opening, the body and three of closing: "<!--ab-->" has its dashes at 2 and
    // takes 9 bytes. Pending text is not flushed, as a comment causes no event.
    m_pos += 4 + dashes + 3;
    return kGo;
  }

  // A name at p of at most one colon, with a name on both sides of it; its length in `length`.
  Step Name(std::size_t p, std::size_t& length) const {
    const char* b = m_buf.data();
    const std::size_t size = m_buf.size();
    if (p >= size) return More();
    if (!IsXmlNameStart(b[p])) return kOther;
    std::size_t q = p + 1;
    while (q < size && IsXmlNameChar(b[q])) ++q;
    // A name that touches the end of the bytes may go on in the next chunk, so its length is not
    // known yet.
    if (q == size) return More();
    const std::string_view name(b + p, q - p);
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos &&
        (name.find(':', colon + 1) != std::string_view::npos || colon + 1 == name.size() || !IsXmlNameStart(name[colon + 1])))
      return kOther;
    length = q - p;
    return kGo;
  }

  // The namespace of a prefix ("" for the default one); false when it is not bound.
  bool Namespace(std::string_view prefix, std::string_view& uri) const {
    if (prefix == "xml") {
      uri = kXmlNamespace;
      return true;
    }
    // Searched from the newest, so that an inner declaration hides an outer one of the same
    // prefix.
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
      if (it->prefix == prefix) {
        uri = it->uri;
        return true;
      }
    }
    // An unbound default prefix is no error and simply means no namespace; any other unbound
    // prefix fails.
    uri = {};
    return prefix.empty();
  }

  // Namespace, local name and qualified name of an element (or, with `attribute`, an attribute) name.
  bool Resolve(std::string_view qName, bool attribute, std::string_view& uri, std::string_view& localName) const {
    const std::size_t colon = qName.find(':');
    if (colon == std::string_view::npos) {
      localName = qName;
      // The default namespace does not apply to attributes: one without a prefix has no namespace.
      if (attribute) {
        uri = {};
        return true;
      }
      return Namespace({}, uri);
    }
    localName = qName.substr(colon + 1);
    return Namespace(qName.substr(0, colon), uri);
  }

  // Hands over the gathered text as one event. It must run before every element event, or the text
  // would reach the handler after the tag that followed it.
  void Flush() {
    if (m_chars.empty()) return;
    m_handler.characters(m_chars);
    m_chars.clear();
  }

  // Drops the declarations of the element being closed, so it has to run while m_depth still
  // counts that element.
  void PopBindings() {
    while (!m_bindings.empty() && m_bindings.back().depth == m_depth) m_bindings.pop_back();
  }

  // Collects the tag up to its '>' before anything is decoded or reported. An early return
  // therefore leaves no trace, and the tag can be scanned again from m_pos after the next read.
  Step StartTag() {
    const char* b = m_buf.data();
    const std::size_t size = m_buf.size();
    std::size_t p = m_pos + 1;
    std::size_t length = 0;
    Step s = Name(p, length);
    if (s != kGo) return s;
    const std::string_view qName(b + p, length);
    p += length;
    m_raw.clear();
    bool empty = false;
    for (;;) {
      std::size_t q = p;
      while (q < size && IsXmlBlank(b[q])) ++q;
      if (q == size) return More();
      if (b[q] == '>') {
        p = q + 1;
        break;
      }
      if (b[q] == '/') {
        if (q + 1 == size) return More();
        if (b[q + 1] != '>') return kOther;
        p = q + 2;
        empty = true;
        break;
      }
      // No blank was skipped, so this attribute is glued to what precedes it, as in a="1"b="2".
      if (q == p) return kOther;
      p = q;
      s = Name(p, length);
      if (s != kGo) return s;
      const std::string_view name(b + p, length);
      p += length;
      while (p < size && IsXmlBlank(b[p])) ++p;
      if (p == size) return More();
      if (b[p] != '=') return kOther;
      ++p;
      while (p < size && IsXmlBlank(b[p])) ++p;
      if (p == size) return More();
      const char quote = b[p];
      if (quote != '"' && quote != '\'') return kOther;
      // Looks for the same quote character that opened the value, so a '>' or the other kind of
      // quote inside it does not end the tag.
      const void* close = std::memchr(b + p + 1, quote, size - p - 1);
      if (!close) return More();
      const auto end = static_cast<std::size_t>(static_cast<const char*>(close) - b);
      m_raw.push_back(RawAttribute{name, std::string_view(b + p + 1, end - p - 1)});
      p = end + 1;
    }
    // A document has one root element; a second one after it is left to the parser.
    if (m_depth == 0 && m_rootSeen) return kOther;
    if (!OpenElement(qName, empty)) return kOther;
    m_pos = p;
    return kGo;
  }

  // A track point of the plain form nearly every writer uses, read whole and handed to the handler at once:
  // <trkpt lat=".." lon=".."> (either order, either may be missing) with only ele, time and speed children
  // of plain text, blanks between them. False, with nothing read, for anything else, or when the element
  // does not end in the bytes at hand: the general steps read it then.
  bool WholeTrackPoint() {
    // Asked for every candidate, since it depends on the handler's present state whether a point
    // may be delivered in one call.
    if (!m_handler.TakesTrackPoint()) return false;
    const char* p = m_buf.data() + m_pos;
    const char* const e = m_buf.data() + m_buf.size();
    if (!Begins(p, e, "<trkpt")) return false;
    p += 6;
    double position[2] = {0.0, 0.0};  // lon, lat
    bool seen[2] = {false, false};
    bool empty = false;
    for (;;) {
      const char* q = SkipBlanks(p, e);
      if (q == e) return false;
      if (*q == '>' || *q == '/') {
        if (*q == '/' && (q + 1 == e || q[1] != '>')) return false;
        empty = *q == '/';
        p = q + (empty ? 2 : 1);
        break;
      }
      if (q == p) return false;  // a blank before each attribute
      int which = 0;
      if (Begins(q, e, "lon")) which = 0;
      else if (Begins(q, e, "lat")) which = 1;
      else return false;
      q = SkipBlanks(q + 3, e);
      if (q == e || *q != '=') return false;
      q = SkipBlanks(q + 1, e);
      if (q == e || (*q != '"' && *q != '\'')) return false;
      const auto* close = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<std::size_t>(e - q - 1)));
      // A second lat or lon is a repeated attribute, which is malformed, so the general steps get
      // to see it and refuse it.
      if (!close || seen[which]) return false;
      for (const char* v = q + 1; v < close; ++v) {
        if (!IsPlainValueByte(*v)) return false;
      }
      position[which] = WideToDouble(std::string_view(q + 1, static_cast<std::size_t>(close - q - 1)));
      seen[which] = true;
      p = close + 1;
    }
    // Indexed by kGpxEle, kGpxTime and kGpxSpeed; a child that is missing leaves its view empty.
    // The views point into the buffer and hold only for the handler call below.
    std::string_view texts[3];
    while (!empty) {
      p = SkipBlanks(p, e);
      if (Begins(p, e, "</trkpt>")) {
        p += 8;
        break;
      }
      int which = 0;
      if (Begins(p, e, "<ele>")) which = kGpxEle;
      else if (Begins(p, e, "<time>")) which = kGpxTime;
      else if (Begins(p, e, "<speed>")) which = kGpxSpeed;
      else return false;
      const char* const text = p + (which == kGpxEle ? 5 : which == kGpxTime ? 6 : 7);
      const char* t = text;
      while (t < e && IsPlainTextByte(*t)) ++t;
      if (t == e || *t != '<') return false;
      texts[which] = std::string_view(text, static_cast<std::size_t>(t - text));
      if (which == kGpxEle ? !Begins(t, e, "</ele>") : which == kGpxTime ? !Begins(t, e, "</time>") : !Begins(t, e, "</speed>"))
        return false;
      // The closing tag is one byte longer than the opening one, whose length is text - p. For
      // "<ele>12.5</ele>" the text starts at 5 and ends at 9, so p moves to 9 + 5 + 1 = 15.
      p = t + (text - p) + 1;
    }
    // The first change of state in this method: up to here any return of false leaves the scanner
    // as it was. Text pending from before the point goes out first to keep the order of events.
    Flush();
    m_handler.AddWholeTrackPoint(position[0], position[1], texts);
    m_pos = static_cast<std::size_t>(p - m_buf.data());
    return true;
  }

  // Whether the bytes from p on begin with the literal (compared in place, as a call to memcmp costs more).
  template <std::size_t N>
  static bool Begins(const char* p, const char* e, const char (&literal)[N]) {
    // N counts the terminating zero of the literal, so "<trkpt" has N of 7 and 6 bytes are
    // compared.
    if (static_cast<std::size_t>(e - p) < N - 1) return false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (p[i] != literal[i]) return false;
    }
    return true;
  }
  static const char* SkipBlanks(const char* p, const char* e) {
    while (p < e && IsXmlBlank(*p)) ++p;
    return p;
  }
  // Bytes that stand for themselves in an attribute value and in character data.
  static bool IsPlainValueByte(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80 && c != '&' && c != '<';
  }
  // ']' is left out because it may begin "]]>", and the carriage return because it has to be
  // rewritten; DecodeXml handles both on the general path.
  static bool IsPlainTextByte(char c) { return (IsPlainValueByte(c) && c != ']') || c == '\n' || c == '\t'; }

  // Checks and resolves everything about a start tag before the first event, so a refusal reports
  // nothing of it. On success it either reports the end at once, for an empty element, or records
  // the element as open.
  bool OpenElement(std::string_view qName, bool empty) {
    const std::size_t depth = m_depth + 1;
    // Grown once before the loop, as a resize in the middle could move strings that `values`
    // already points into. It does not shrink, so the strings keep their memory for later tags.
    if (m_values.size() < m_raw.size()) m_values.resize(m_raw.size());
    std::vector<std::string_view>& values = m_decoded;
    values.assign(m_raw.size(), std::string_view());
    for (std::size_t i = 0; i < m_raw.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (m_raw[j].qName == m_raw[i].qName) return false;
      }
      if (!DecodeValue(m_raw[i].value, m_values[i], values[i])) return false;
    }
    // Declarations first: they hold for the element's own name and attributes.
    const std::size_t bound = m_bindings.size();
    for (std::size_t i = 0; i < m_raw.size(); ++i) {
      const std::string_view name = m_raw[i].qName;
      if (name != "xmlns" && name.substr(0, 6) != "xmlns:") continue;
      const std::string_view prefix = name == "xmlns" ? std::string_view() : name.substr(6);
      // "xml" and "xmlns" are reserved, and a prefix cannot be unbound with an empty value; the
      // default namespace can, through xmlns="".
      if (prefix == "xml" || prefix == "xmlns" || (!prefix.empty() && values[i].empty()) ||
          values[i] == kXmlNamespace || values[i] == kXmlnsNamespace)
        return RollBack(bound);
      m_bindings.push_back(Binding{std::string(prefix), std::string(values[i]), depth});
    }
    m_attributes.Clear();
    for (std::size_t i = 0; i < m_raw.size(); ++i) {
      const std::string_view name = m_raw[i].qName;
      if (name == "xmlns" || name.substr(0, 6) == "xmlns:") continue;
      std::string_view uri, localName;
      if (!Resolve(name, true, uri, localName)) return RollBack(bound);
      // Compares local names without their namespaces, which is stricter than XML: a:x and b:x on
      // one element also send the document to the parser.
      for (int k = 0; k < m_attributes.getLength(); ++k) {
        if (m_attributes.getLocalName(k) == localName) return RollBack(bound);
      }
      m_attributes.Add(uri, localName, name, values[i]);
    }
    std::string_view uri, localName;
    if (!Resolve(qName, false, uri, localName)) return RollBack(bound);
    Flush();
    m_handler.startElement(uri, localName, qName, m_attributes);
    m_rootSeen = true;
    if (empty) {
      m_handler.endElement(uri, localName, qName);
      // Only after endElement, because `uri` may point into a binding that this element declared
      // itself.
      m_bindings.resize(bound);
      return true;
    }
    // Entries above m_depth are leftovers of closed elements, kept so that assign can reuse their
    // memory; m_depth, not the size, says how many are open.
    if (m_stack.size() < depth) m_stack.resize(depth);
    m_stack[depth - 1].assign(qName);
    m_depth = depth;
    return true;
  }

  // Takes back the declarations added by an element that is refused, and returns false so callers
  // can return it directly.
  bool RollBack(std::size_t bound) {
    m_bindings.resize(bound);
    return false;
  }

  Step EndTag() {
    const char* b = m_buf.data();
    const std::size_t size = m_buf.size();
    std::size_t p = m_pos + 2;
    std::size_t length = 0;
    const Step s = Name(p, length);
    if (s != kGo) return s;
    const std::string_view qName(b + p, length);
    p += length;
    while (p < size && IsXmlBlank(b[p])) ++p;
    if (p == size) return More();
    if (b[p] != '>') return kOther;
    // Compared by qualified name, prefix included, so elements must close in the reverse order of
    // their opening.
    if (m_depth == 0 || m_stack[m_depth - 1] != qName) return kOther;
    std::string_view uri, localName;
    if (!Resolve(qName, false, uri, localName)) return kOther;
    Flush();
    // Must come before PopBindings: the namespace may be declared on this very element, and `uri`
    // points into that binding.
    m_handler.endElement(uri, localName, qName);
    PopBindings();
    --m_depth;
    m_pos = p + 1;
    return kGo;
  }

  GpxHandler& m_handler;
  const std::size_t m_chunk;
  const std::uint64_t m_total;
  std::uint64_t m_read = 0;
  ScanBytes m_buf;
  // Start of the next piece in m_buf. Bytes before it are done with and go away at the next read.
  std::size_t m_pos = 0;
  bool m_eof = false;
  bool m_prolog = true;
  bool m_rootSeen = false;
  std::size_t m_depth = 0;
  std::vector<std::string> m_stack;  // qualified names of the open elements
  std::vector<Binding> m_bindings;
  std::vector<RawAttribute> m_raw;
  std::vector<std::string> m_values;  // decoded attribute values that differ from their bytes
  std::vector<std::string_view> m_decoded;
  SAXAttributes m_attributes;
  // Decoded character data not yet handed to the handler; Flush empties it.
  std::string m_chars;
};

}  // namespace

GpxScanResult ScanGpxFile(const char* sjisPath, GpxHandler& handler) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(vn::OpenFile(sjisPath, "rb"), std::fclose);
  if (!file) return GpxScanResult::kCannotRead;
  const std::int64_t size = vn::FileSize(sjisPath);
  // A size that cannot be determined becomes 0, which turns the progress calls off but does not
  // stop the scan.
  GpxScanner scanner(handler, kScanChunk, size > 0 ? static_cast<std::uint64_t>(size) : 0);
  return scanner.Run([&](char* buffer, std::size_t wanted) -> long long {
    const std::size_t n = std::fread(buffer, 1, wanted, file.get());
    // An error discards what this call did read, so a damaged read is not mistaken for the end of
    // the file.
    if (std::ferror(file.get())) return -1;
    return static_cast<long long>(n);
  });
}

GpxScanResult ScanGpxText(std::string_view xml, GpxHandler& handler, std::size_t chunk) {
  GpxScanner scanner(handler, chunk, xml.size());
  return scanner.Run([&](char* buffer, std::size_t wanted) -> long long {
    // `xml` is this function's own view and shrinks from the front with each read; once it is
    // empty, the returned 0 marks the end.
    const std::size_t n = std::min(wanted, xml.size());
    std::memcpy(buffer, xml.data(), n);
    xml.remove_prefix(n);
    return static_cast<long long>(n);
  });
}

bool ReadGpxFile(const char* sjisPath, GpxHandler& handler, SAXErrorHandlerImpl& errors) {
  switch (ScanGpxFile(sjisPath, handler)) {
    case GpxScanResult::kRead: return true;
    case GpxScanResult::kCannotRead: return false;
    case GpxScanResult::kNotPlain: break;
  }
  // The scanner may have delivered a part of the file before it gave up, and the parser delivers
  // everything again; without the reset that part would be there twice.
  handler.Reset();
  return SaxParseFile(sjisPath, handler, errors);
}
