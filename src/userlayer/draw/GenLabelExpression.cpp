// Label expressions of a user layer: compiled against the layer's field names, expanded per feature into
// calculator input.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/calc/StrCalculator.h"

// Compiles a label expression against a list of field names and later rewrites it for one feature,
// with each bracketed reference replaced by that feature's escaped value. Expansion matches
// references to the compiled field indexes by their order, not by name, so the same expression
// must have been compiled last. Index 0 is the key, and index f above 0 reads column f - 1.
bool Gen::CompileLabelExpression(const char* expression, bool table) {
  if (!expression || !*expression) return false;
  std::vector<std::string> names;
  if (table) {
    names = JoinedHeader();
  } else {
    names.emplace_back("UserID");
    GetFieldNames(names);
  }
  return CompileFieldExpression(names, expression, true, false);
}

std::string Gen::ExpandFieldReferences(const char* expression,
                                       const std::function<void(std::string&, int)>& appendValue) const {
  std::string out;
  if (!expression) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(expression);
  std::size_t reference = 0;
  std::size_t k = 0;
  while (s[k]) {
    // The second byte of a Shift-JIS character can equal '[' or ']', so both bytes are copied
    // together and never tested as brackets.
    if (vn::IsLeadByte(s[k]) && s[k + 1]) {
      out.append(expression + k, 2);
      k += 2;
      continue;
    }
    if (s[k] != '[') {
      out.push_back(static_cast<char>(s[k++]));
      continue;
    }
    // The reference runs to the next ']' outside a two-byte character.
    ++k;
    while (s[k] && s[k] != ']') k += (vn::IsLeadByte(s[k]) && s[k + 1]) ? 2 : 1;
    // An unclosed reference ends at the terminator, which must not be stepped over.
    if (s[k]) ++k;
    const std::vector<int>& fields = GetFieldIndexes();
    // With indexes {2, 0}, "[A]+[B]" appends field 2, a plus sign, then field 0. A reference
    // beyond the list gets -1.
    const int field = reference < fields.size() ? fields[reference] : -1;
    ++reference;
    appendValue(out, field);
  }
  return out;
}

std::string Gen::ExpandFieldExpression(int i, int userId, const char* expression, bool table) const {
  return ExpandFieldReferences(expression, [&](std::string& out, int field) {
    const char* text = nullptr;
    char number[16];
    if (field > 0) {
      text = table ? GetJoinedText(i, userId, field - 1) : GetAttributeText(i, field - 1);
    } else if (field == 0) {
      // Under JOIN_BY_KEYWORD the key is attribute text 3; otherwise it is the UserID in decimal.
      if (GetJoinedKey() == JOIN_BY_KEYWORD) {
        text = GetAttributeText(i, 3);
      } else {
        std::snprintf(number, sizeof number, "%d", userId);
        text = number;
      }
    }
    // An unresolved reference or a null text is passed on as an empty string.
    AppendEscapedText(out, text ? text : "");
  });
}
