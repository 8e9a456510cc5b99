#pragma once
// A small tolerant JSON reader for the GeoJSON import and the vector tiles: the whole text becomes a tree
// of JsonValue. Texts stay in the file's encoding (UTF-8 for JSON; escapes are decoded to UTF-8): the
// callers convert what they show or store.
#include <functional>
#include <map>
#include <string>
#include <vector>

enum JsonKind : int {
  JSON_NULL = 0,  // also any word that is not true or false
  JSON_BOOL = 1,
  JSON_NUMBER = 2,
  JSON_STRING = 3,
  JSON_ARRAY = 4,
  JSON_OBJECT = 5,
};

class JsonValue {
 public:
  int kind = JSON_NULL;
  int boolValue = 0;
  double number = 0;
  std::string text;                          // a string's text; a number as written
  std::map<std::string, JsonValue> members;  // by name
  std::vector<JsonValue> elements;           // in input order
  std::vector<std::string> memberNames;      // in input order, a repeated name once per occurrence

  // An object's member of that name, added as null (members only, not memberNames) when absent; for
  // every other kind a shared null value.
  JsonValue& GetMember(const std::string& name);
};

// Deepest nesting of arrays and objects that is read.
constexpr int kJsonMaxDepth = 256;

// Parses `text` into `target` (reset first). False on a syntax error: an unterminated string, a bad
// escape, a number outside the JSON number grammar ("-+1", "1.", "1e", "1.2.3", "01"), a missing separator
// or bracket, nesting deeper than kJsonMaxDepth, or bytes after the value.
// What was read before the error stays in the tree. A repeated member name reads into the same member
// again (texts append, arrays grow, objects merge).
bool ParseJson(JsonValue& target, const std::string& text);

// As ParseJson, but each element of the array held by the top-level object's member `member` is handed to
// `element` as soon as it is read and not kept: that member stays an empty array in the tree. The elements
// handed over are those ParseJson would have put there, in the same order, and the result is the same; an
// element with a syntax error is not handed over.
bool ParseJsonStreaming(JsonValue& target, const std::string& text, const std::string& member,
                        const std::function<void(JsonValue&)>& element);
