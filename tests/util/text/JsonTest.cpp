/*
 * Checks how JSON text becomes a tree of JsonValue nodes and which texts are refused. The reader
 * is looser than the standard in some places, such as trailing commas, unknown words and unusual
 * escapes, but strict about numbers, and the tests fix both sides of that line. A failed parse
 * returns false yet leaves what it had read in the target. Several tests use one value for many
 * parses, which works because a parse starts by clearing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/text/Json.h"

namespace {

using Names = std::vector<std::string>;

// The names come in the order z, a, so a container that sorts them would be caught.
TEST(JsonTest, ObjectKeepsMemberOrderAndKinds) {
  JsonValue v;
  ASSERT_TRUE(ParseJson(v, " {\"z\": 1, \"a\" : [true, false, null]}\r\n"));
  EXPECT_EQ(v.kind, JSON_OBJECT);
  EXPECT_EQ(v.memberNames, (Names{"z", "a"}));
  const JsonValue& z = v.GetMember("z");
  EXPECT_EQ(z.kind, JSON_NUMBER);
  EXPECT_EQ(z.number, 1);
  EXPECT_EQ(z.text, "1");
  const JsonValue& a = v.GetMember("a");
  ASSERT_EQ(a.kind, JSON_ARRAY);
  ASSERT_EQ(a.elements.size(), 3u);
  EXPECT_EQ(a.elements[0].kind, JSON_BOOL);
  EXPECT_EQ(a.elements[0].boolValue, 1);
  EXPECT_EQ(a.elements[1].kind, JSON_BOOL);
  EXPECT_EQ(a.elements[1].boolValue, 0);
  EXPECT_EQ(a.elements[2].kind, JSON_NULL);
}

TEST(JsonTest, NumbersKeepTheirText) {
  struct Case {
    std::string text;
    double number;
  };
  // The text is kept beside the number, so 12.50 does not lose its last zero. A value too large
  // for a double, like 1e400, is no syntax error: the number becomes infinity and the text still
  // says what was written.
  for (const Case& c : {Case{"-1.5e3", -1500}, Case{"12.50", 12.5}, Case{"0", 0}, Case{"1E+2", 100}, Case{"-0.0e-0", 0},
                      Case{"1e400", HUGE_VAL}}) {
    JsonValue v;
    ASSERT_TRUE(ParseJson(v, c.text)) << c.text;
    EXPECT_EQ(v.kind, JSON_NUMBER);
    EXPECT_EQ(v.number, c.number) << c.text;
    EXPECT_EQ(v.text, c.text);
  }
}

// A number is taken whole as the grammar writes it or the text is refused, never read in part.
TEST(JsonTest, MalformedNumbersAreSyntaxErrors) {
  for (const std::string bad : {"-", "-+1", "+1", "1.", ".5", "1.2.3", "1e", "1e+", "35.6e", "01", "-01", "1-2",
                                "0x10", "1..2", "[139.70.5, 35.6]", "[35.6-1e3]", "[-+139.7, 35.6]", "[35.6e]",
                                "{\"a\":1.}", "{\"a\":-}"}) {
    JsonValue v;
    EXPECT_FALSE(ParseJson(v, bad)) << bad;
    JsonValue rest;
    // The same texts go through the streamed array as elements, so both ways of reading must
    // refuse them.
    EXPECT_FALSE(ParseJsonStreaming(rest, "{\"features\":[" + bad + "]}", "features", [](JsonValue&) {})) << bad;
  }
}

TEST(JsonTest, StringEscapesAreDecodedToUtf8) {
  struct Case {
    std::string json, text;
  };
  const Case cases[] = {
      {R"("a\"b")", "a\"b"},
      {R"("\\ \/ \b\f\n\r\t")", "\\ / \b\f\n\r\t"},
      {R"("\u0041\u00e9")", "A\xC3\xA9"},
      {R"("\u65E5\u672c")", "\xE6\x97\xA5\xE6\x9C\xAC"},    // two kanji
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},            // a surrogate pair is one character
      {R"("\ud800x\udc00")", "\xEF\xBF\xBDx\xEF\xBF\xBD"},  // unpaired halves become U+FFFD
      {R"("\q\'")", "q'"},                                   // other escaped bytes stand for themselves
      {"\"\xE6\x97\xA5\"", "\xE6\x97\xA5"},                  // raw bytes pass unchanged
      {"'abc\"", "abc"},                                     // an apostrophe opens; only a quote closes
  };
  for (const Case& c : cases) {
    JsonValue v;
    ASSERT_TRUE(ParseJson(v, c.json)) << c.json;
    EXPECT_EQ(v.kind, JSON_STRING);
    EXPECT_EQ(v.text, c.text) << c.json;
  }
}

TEST(JsonTest, TrailingCommasAndEmptyValues) {
  JsonValue v;
  // With the bracket right after the comma no further element is started, so the array holds just
  // the 1.
  ASSERT_TRUE(ParseJson(v, "[1,]"));
  EXPECT_EQ(v.elements.size(), 1u);

  ASSERT_TRUE(ParseJson(v, "[1, ]"));  // the blank is read as an empty (null) element
  ASSERT_EQ(v.elements.size(), 2u);
  EXPECT_EQ(v.elements[1].kind, JSON_NULL);

  ASSERT_TRUE(ParseJson(v, "{\"a\":1,}"));
  EXPECT_EQ(v.memberNames, (Names{"a"}));

  ASSERT_TRUE(ParseJson(v, "[]"));
  EXPECT_EQ(v.kind, JSON_ARRAY);
  EXPECT_TRUE(v.elements.empty());

  ASSERT_TRUE(ParseJson(v, " { } "));
  EXPECT_EQ(v.kind, JSON_OBJECT);
  EXPECT_TRUE(v.members.empty());

  ASSERT_TRUE(ParseJson(v, "[nil, True]"));  // unknown words are null
  EXPECT_EQ(v.elements[0].kind, JSON_NULL);
  EXPECT_EQ(v.elements[1].kind, JSON_NULL);
}

TEST(JsonTest, RepeatedNamesReadIntoTheSameMember) {
  JsonValue v;
  // The second value is read on top of the first: strings are joined to "xy", arrays grow to three
  // elements and objects gather the members of both. The name list records each appearance, hence
  // six names for three members.
  ASSERT_TRUE(ParseJson(v, R"({"a":"x","b":[1],"a":"y","b":[2,3],"o":{"p":1},"o":{"q":2}})"));
  EXPECT_EQ(v.memberNames, (Names{"a", "b", "a", "b", "o", "o"}));
  EXPECT_EQ(v.members.size(), 3u);
  EXPECT_EQ(v.GetMember("a").text, "xy");
  EXPECT_EQ(v.GetMember("b").elements.size(), 3u);
  EXPECT_EQ(v.GetMember("o").memberNames, (Names{"p", "q"}));
}

TEST(JsonTest, SyntaxErrorsFailAndKeepWhatWasRead) {
  JsonValue v;
  // The member before the error stays readable, and the name that failed is not listed.
  EXPECT_FALSE(ParseJson(v, R"({"a":1,b:2})"));  // unquoted name
  EXPECT_EQ(v.memberNames, (Names{"a"}));
  EXPECT_EQ(v.GetMember("a").number, 1);

  // The array keeps the 1 and 2 read before the text broke off, so callers cannot take a filled
  // tree as a sign of success.
  EXPECT_FALSE(ParseJson(v, R"({"a":[1,2)"));  // truncated
  EXPECT_EQ(v.GetMember("a").elements.size(), 2u);

  EXPECT_FALSE(ParseJson(v, "\"abc"));
  EXPECT_EQ(v.text, "abc");

  // A blank after the last comma is an error in an object, where a name has to follow, although
  // "[1, ]" is accepted in an array.
  for (const std::string bad : {"[1 2]", "{\"a\" 1}", "{\"a\":1, }", "{} x", "@", "\"\\u12\"", "\"\\",
                                "[", "{\"a\":", "{\"a\":{\"b\":[1}}"}) {
    EXPECT_FALSE(ParseJson(v, bad)) << bad;
  }
}

TEST(JsonTest, NestingDepthIsBounded) {
  JsonValue v;
  // Exactly kJsonMaxDepth nested arrays pass and one more is refused, which pins the limit on both
  // sides.
  std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  EXPECT_TRUE(ParseJson(v, ok));
  std::string deep = std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']');
  EXPECT_FALSE(ParseJson(v, deep));
  std::string bomb;
  // These 200,000 objects are opened and not closed. The depth limit has to stop the reader early,
  // since recursion to that depth could use up the stack.
  for (int i = 0; i < 200000; ++i) bomb += "{\"a\":";
  EXPECT_FALSE(ParseJson(v, bomb));
}

TEST(JsonTest, LargeArrayParses) {
  constexpr int n = 50000;
  std::string text = "[";
  for (int i = 0; i < n; ++i) text += "{\"id\":" + std::to_string(i) + ",\"v\":[1,2]},";
  // The loop leaves a comma at the end, and the empty object after it closes the list properly,
  // making n + 1 elements with the last id, n - 1, at index n - 1.
  text += "{}]";
  JsonValue v;
  ASSERT_TRUE(ParseJson(v, text));
  ASSERT_EQ(v.elements.size(), static_cast<std::size_t>(n + 1));
  EXPECT_EQ(v.elements[n - 1].GetMember("id").number, n - 1);
}

TEST(JsonTest, GetMemberOnMissingNamesAndOtherKinds) {
  JsonValue v;
  ASSERT_TRUE(ParseJson(v, R"({"a":[1]})"));
  // Looking up a missing name in an object changes the object: members grows to 2, while
  // memberNames keeps listing just what the text held.
  JsonValue& missing = v.GetMember("zz");
  EXPECT_EQ(missing.kind, JSON_NULL);
  EXPECT_EQ(v.members.size(), 2u);                // added as a member
  EXPECT_EQ(v.memberNames, (Names{"a"}));          // but not as a name

  // The member a is an array and has nowhere to add a name, so the lookup returns a null value
  // outside the tree. The next miss must come back cleared, whatever was written through this
  // reference, and the array itself stays untouched.
  JsonValue& shared = v.GetMember("a").GetMember("x");
  EXPECT_EQ(shared.kind, JSON_NULL);
  shared.kind = JSON_STRING;  // a careless caller cannot spoil later misses
  shared.text = "junk";
  const JsonValue& again = v.GetMember("a").GetMember("y");
  EXPECT_EQ(again.kind, JSON_NULL);
  EXPECT_TRUE(again.text.empty());
  EXPECT_EQ(v.GetMember("a").elements.size(), 1u);
}

TEST(JsonTest, ParseResetsTheTarget) {
  JsonValue v;
  ASSERT_TRUE(ParseJson(v, R"({"a":"x"})"));
  // Without clearing the target first, the second text would be joined to the first as a repeated
  // name is, giving "xy" and two names.
  ASSERT_TRUE(ParseJson(v, R"({"a":"y"})"));
  EXPECT_EQ(v.GetMember("a").text, "y");
  EXPECT_EQ(v.memberNames.size(), 1u);
}

}  // namespace
