// The streamed read of one member's array agrees with the whole-tree read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text/Json.h"

namespace {

// A value as text, enough to tell two trees apart.
std::string JsonStreamDump(const JsonValue& v) {
  // The kind goes first so that a number 1 and a string "1", which share the same text, do not
  // dump alike.
  std::string out = std::to_string(v.kind) + ":" + v.text;
  if (v.kind == JSON_BOOL) out += v.boolValue ? "t" : "f";
  for (const JsonValue& e : v.elements) out += "[" + JsonStreamDump(e) + "]";
  for (const std::string& name : v.memberNames) {
    // find is used because GetMember would add a missing name to the tree, and v is const. A
    // listed name without a value shows as "?".
    auto it = v.members.find(name);
    out += "{" + name + "=" + (it == v.members.end() ? std::string("?") : JsonStreamDump(it->second)) + "}";
  }
  return out;
}

TEST(JsonStreaming, HandsOverWhatTheTreeWouldHoldAndKeepsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    int streamed;
  };
  // An element is handed over once it is complete. In [1,2 3] the 1 and 2 are out before the error
  // is met, and in [[1],[2 only [1] is, so a false result does not take back what the callback has
  // already received.
  const Case cases[] = {
      {R"({"type":"FeatureCollection","features":[{"a":1},{"b":[2,3]},4]})", true, 3},
      {R"({"features":[]})", true, 0},
      {R"({"features":[1,],"x":{"features":[5]}})", true, 1},   // nested members keep their arrays
      {R"({"features":[1],"features":[2,3]})", true, 3},        // a repeated member grows
      {R"([{"features":[1]}])", true, 0},                       // not the top-level object
      {R"({"features":{"0":[1]}})", true, 0},
      {R"({"features":[1,2 3]})", false, 2},
      {R"({"features":[[1],[2)", false, 1},
      {R"({"features":[1]} x)", false, 1},
  };
  for (const Case& c : cases) {
    JsonValue tree;
    const bool treeOk = ParseJson(tree, c.text);
    JsonValue rest;
    std::vector<std::string> streamed;
    const bool ok = ParseJsonStreaming(rest, c.text, "features", [&](JsonValue& e) { streamed.push_back(JsonStreamDump(e)); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(treeOk, c.ok) << c.text;
    EXPECT_EQ(static_cast<int>(streamed.size()), c.streamed) << c.text;
    if (!c.ok) continue;
    // GetMember may add an empty member to the tree, but the name list that the dump follows stays
    // as it was.
    JsonValue& features = tree.GetMember("features");
    if (tree.kind == JSON_OBJECT && features.kind == JSON_ARRAY) {
      std::vector<std::string> expected;
      for (const JsonValue& e : features.elements) expected.push_back(JsonStreamDump(e));
      EXPECT_EQ(streamed, expected) << c.text;
      EXPECT_TRUE(rest.GetMember("features").elements.empty()) << c.text;
      // The streamed read leaves an empty array under the name. Emptying the one in the full tree,
      // once its elements are compared, lets both dumps be matched whole.
      features.elements.clear();
    }
    EXPECT_EQ(JsonStreamDump(rest), JsonStreamDump(tree)) << c.text << ": the rest of the tree is the same";
  }
}

}  // namespace
