// The order of the unique values: numbers by value, texts by their bytes, pairs by their second value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/rank/RankUniqueSort.h"

using vntest::Sj;

namespace {

// Builds the input in the given order, with 1 as each value's third field; the comparisons below
// look at the two texts alone.
std::vector<UniqueValue> Pairs(const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<UniqueValue> out;
  for (const auto& [a, b] : values) out.push_back(UniqueValue{a, b, 1});
  return out;
}

}  // namespace

TEST(RankUniqueSort, OrdersNumbersByValueAndTextsByTheirBytes) {
  // Source 1 takes values from a table and source 0 from the layer's own items; item2 is -1 when
  // there is no second value. Whether a column sorts as numbers depends on the item for source 0
  // and on the values themselves for source 1.
  struct Case {
    const char* what;
    int source;
    int item1;
    int item2;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::string, std::string>> sorted;
  };
  // In Shift-JIS this letter starts with byte 0x82, above 'b' (0x62). It sorts last just because
  // the bytes are compared as unsigned values.
  const std::string a = Sj("あ");
  // Read as numbers 9 comes before 10, but as bytes "10" and "100" come before "9". "1,000" is
  // read as 1 and therefore lands between 0.5 and 2. An empty second value does not turn its
  // column into text: 9 still precedes 10.
  const Case cases[] = {
      {"table numbers", 1, 0, -1, {{"10", ""}, {"9", ""}, {"100", ""}}, {{"9", ""}, {"10", ""}, {"100", ""}}},
      {"one text makes the table column text", 1, 0, -1, {{"10", ""}, {"9", ""}, {"100", ""}, {"abc", ""}},
       {{"10", ""}, {"100", ""}, {"9", ""}, {"abc", ""}}},
      {"the title item is text", 0, 1, -1, {{"10", ""}, {"9", ""}, {"100", ""}}, {{"10", ""}, {"100", ""}, {"9", ""}}},
      {"UserID is a number", 0, 0, -1, {{"10", ""}, {"9", ""}, {"100", ""}}, {{"9", ""}, {"10", ""}, {"100", ""}}},
      {"the colour item is a number", 0, 10, -1, {{"255", ""}, {"65280", ""}, {"16", ""}},
       {{"16", ""}, {"255", ""}, {"65280", ""}}},
      {"thousands commas: the conversion stops at the comma", 1, 0, -1, {{"1,000", ""}, {"2", ""}, {"0.5", ""}},
       {{"0.5", ""}, {"1,000", ""}, {"2", ""}}},
      {"double-byte texts after ASCII, a prefix first", 1, 0, -1, {{a, ""}, {"b", ""}, {"abc", ""}, {"ab", ""}},
       {{"ab", ""}, {"abc", ""}, {"b", ""}, {a, ""}}},
      {"pairs by the second value", 1, 0, 1, {{"B", "x"}, {"A", "y"}, {"A", "x"}},
       {{"A", "x"}, {"A", "y"}, {"B", "x"}}},
      {"second values as numbers, a blank counting for neither", 1, 0, 1, {{"A", "10"}, {"A", "9"}, {"A", ""}},
       {{"A", ""}, {"A", "9"}, {"A", "10"}}},
      {"without an item 2 the second value is not compared", 1, 0, -1, {{"A", "z"}}, {{"A", "z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UniqueValue> pairs = Pairs(c.values);
    // Sorts in place, so the result is read back from pairs.
    SortUniqueValues(c.source, c.item1, c.item2, pairs);
    std::vector<std::pair<std::string, std::string>> got;
    for (const UniqueValue& v : pairs) got.emplace_back(v.value, v.second);
    EXPECT_EQ(got, c.sorted);
  }
}

// The colours are a parallel list, entry i belonging to pairs[i], and must be moved along with the
// values: 30, 10, 20 with 3, 1, 2 become 10, 20, 30 with 1, 2, 3.
TEST(RankUniqueSort, ColoursFollowTheirValues) {
  std::vector<UniqueValue> pairs = Pairs({{"30", ""}, {"10", ""}, {"20", ""}});
  std::vector<COLORREF> colours = {3, 1, 2};
  SortUniqueValues(0, 0, -1, pairs, &colours);
  EXPECT_EQ(pairs[0].value, "10");
  EXPECT_EQ(colours, (std::vector<COLORREF>{1, 2, 3}));
}
