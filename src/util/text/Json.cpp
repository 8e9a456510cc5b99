/*
 * Turns JSON text into a tree of JsonValue by recursive descent. ParseJson and ParseJsonStreaming
 * reset the target and run a JsonParser over the bytes: Value looks at the first byte and calls
 * the reader for that kind, and Array and Object call Value again for what they hold. The cursor
 * m_pos is shared by all of them. Value leaves it behind any trailing white space, so its callers
 * can test the next byte for a separator at once. A syntax error travels up as false and ends the
 * parse.
 */
#include "util/text/Json.h"

#include <type_traits>

#include "platform/CLocaleNumber.h"

// Large arrays grow by moving their elements, never by copying whole subtrees.
static_assert(std::is_nothrow_move_constructible_v<JsonValue>);

namespace {

// Wider than JSON's own four blanks: vertical tab (0x0B) and form feed (0x0C) pass as well.
bool IsSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsJsonDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate; String sees to both. U+3042, for
// example, takes the three-byte branch and becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class JsonParser {
 public:
  JsonParser(const char* begin, const char* end) : m_pos(begin), m_end(end) {}
  // Keeps the addresses of `member` and `element`, so both must outlive the parser.
  JsonParser(const char* begin, const char* end, const std::string& member,
             const std::function<void(JsonValue&)>& element)
      : m_pos(begin), m_end(end), m_streamMember(&member), m_stream(&element) {}

  bool Document(JsonValue& value) {
    if (!Value(value)) return false;
    return m_pos == m_end;
  }

 private:
  void SkipSpace() {
    while (m_pos < m_end && IsSpace(*m_pos)) ++m_pos;
  }

  // One value with the white space around it.
  bool Value(JsonValue& value) {
    SkipSpace();
    bool ok = true;
    // A zero byte stands for the end of the text. It falls through to Literal, which then reads no
    // letters and gives null, so an empty text parses as null.
    char c = m_pos < m_end ? *m_pos : '\0';
    if (c == '"' || c == '\'') {
      value.kind = JSON_STRING;
      ok = String(value.text);
    } else if (c == '-' || IsJsonDigit(c)) {
      value.kind = JSON_NUMBER;
      ok = Number(value);
    } else if (c == '[') {
      ok = Array(value);
    } else if (c == '{') {
      ok = Object(value);
    } else {
      Literal(value);
    }
    if (ok) SkipSpace();
    return ok;
  }

  // From the opening byte to the closing double quote (an apostrophe opens a string, but only a double
  // quote closes it).
  bool String(std::string& text) {
    ++m_pos;
    while (m_pos < m_end) {
      char c = *m_pos++;
      if (c == '"') return true;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (m_pos == m_end) return false;
      char e = *m_pos++;
      switch (e) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u': {
          char32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low;
            const char* save = m_pos;
            if (m_end - m_pos >= 6 && m_pos[0] == '\\' && m_pos[1] == 'u' && (m_pos += 2, Hex4(low)) &&
                low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              m_pos = save;
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          AppendUtf8(text, cp);
          break;
        }
        default: text += e; break;  // \" \\ \/ and any other byte stand for themselves
      }
    }
    return false;
  }

  bool Hex4(char32_t& cp) {
    if (m_end - m_pos < 4) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      int h = HexValue(m_pos[i]);
      if (h < 0) return false;
      cp = (cp << 4) | static_cast<char32_t>(h);
    }
    m_pos += 4;
    return true;
  }

  // A number as the JSON grammar writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. Whatever
  // follows it is left to the caller, so "1.2.3" or "0x1" fail at the missing separator.
  bool Number(JsonValue& value) {
    const char* b = m_pos;
    if (m_pos < m_end && *m_pos == '-') ++m_pos;
    if (m_pos < m_end && *m_pos == '0') {
      ++m_pos;
    } else if (!Digits()) {
      return false;
    }
    if (m_pos < m_end && *m_pos == '.') {
      ++m_pos;
      if (!Digits()) return false;
    }
    if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
      ++m_pos;
      if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-')) ++m_pos;
      if (!Digits()) return false;
    }
    value.text.append(b, m_pos);
    value.number = vn::StrtodC(value.text.c_str());
    return true;
  }

  // One or more digits.
  bool Digits() {
    const char* b = m_pos;
    while (m_pos < m_end && IsJsonDigit(*m_pos)) ++m_pos;
    return m_pos != b;
  }

  void Literal(JsonValue& value) {
    const char* b = m_pos;
    while (m_pos < m_end && IsLetter(*m_pos)) ++m_pos;
    std::string_view word(b, static_cast<std::size_t>(m_pos - b));
    if (word == "true" || word == "false") {
      value.kind = JSON_BOOL;
      value.boolValue = word == "true";
    } else {
      value.kind = JSON_NULL;
    }
  }

  bool Array(JsonValue& value) {
    // Only the streamed member's own array hands its elements over, not arrays nested in them.
    const bool stream = m_streamNext;
    m_streamNext = false;
    // Arrays and objects count together, which bounds the recursion: level 256 is read, level 257
    // fails. The error returns need not count back down, since the parse ends with them.
    if (++m_depth > kJsonMaxDepth) return false;
    value.kind = JSON_ARRAY;
    ++m_pos;
    SkipSpace();
    if (m_pos < m_end && *m_pos == ']') {
      ++m_pos;
      --m_depth;
      return true;
    }
    for (;;) {
      if (stream) {
        // Lives for one round only: the callback may move out of it but must not keep its address.
        JsonValue element;
        if (!Value(element)) return false;
        (*m_stream)(element);
      } else {
        // Added before it is read, so what came before an error stays in the tree. The reference
        // from back() holds, because reading an element adds nothing to this vector.
        value.elements.emplace_back();
        if (!Value(value.elements.back())) return false;
      }
      if (m_pos == m_end) return false;
      char c = *m_pos;
      if (c == ']') break;
      if (c != ',') return false;
      ++m_pos;
      if (m_pos < m_end && *m_pos == ']') break;  // a trailing comma is accepted
    }
    ++m_pos;
    --m_depth;
    return true;
  }

  bool Object(JsonValue& value) {
    if (++m_depth > kJsonMaxDepth) return false;
    value.kind = JSON_OBJECT;
    ++m_pos;
    SkipSpace();
    for (;;) {
      if (m_pos < m_end && *m_pos == '}') break;  // also right after a comma
      SkipSpace();
      if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\'')) return false;
      std::string name;
      if (!String(name)) return false;
      SkipSpace();
      if (m_pos == m_end || *m_pos != ':') return false;
      ++m_pos;
      // The top-level object is at depth 1.
      m_streamNext = m_stream && m_depth == 1 && name == *m_streamMember;
      // For a repeated name operator[] returns the existing member, so the second value is read
      // into the first. The name is still the key here and may be moved into memberNames only
      // afterwards.
      bool ok = Value(value.members[name]);
      m_streamNext = false;
      value.memberNames.push_back(std::move(name));
      if (!ok || m_pos == m_end) return false;
      char c = *m_pos;
      if (c == '}') break;
      if (c != ',') return false;
      ++m_pos;
    }
    ++m_pos;
    --m_depth;
    return true;
  }

  const char* m_pos;
  const char* m_end;
  int m_depth = 0;
  const std::string* m_streamMember = nullptr;
  const std::function<void(JsonValue&)>* m_stream = nullptr;
  bool m_streamNext = false;  // the value about to be read is the streamed member's
};

}  // namespace

// Each miss returns the same object, and the next miss resets it, so copy what is to be kept.
JsonValue& JsonValue::GetMember(const std::string& name) {
  if (kind == JSON_OBJECT) return members[name];
  // Handed out for every miss: cleared each time, so a caller that wrote into it harms no later lookup.
  static JsonValue null;
  null = JsonValue();
  return null;
}

bool ParseJson(JsonValue& target, const std::string& text) {
  // The reset comes before reading, so `text` must not be a string inside `target`.
  target = JsonValue();
  JsonParser parser(text.data(), text.data() + text.size());
  return parser.Document(target);
}

// Elements reach the callback before the rest of the text has been checked: a false result can
// come after many of them were handed over. During the callback `target` holds only what was read
// so far.
bool ParseJsonStreaming(JsonValue& target, const std::string& text, const std::string& member,
                        const std::function<void(JsonValue&)>& element) {
  target = JsonValue();
  JsonParser parser(text.data(), text.data() + text.size(), member, element);
  return parser.Document(target);
}
