/*
 * Orders the pairs through a permutation: each column is judged numeric or text, keys are built
 * per pair, a list of indexes is sorted by those keys, and the pairs and optional colours are
 * rebuilt from it. The text keys point into the pairs, so these must not move before the sort is
 * done.
 */
#include "attributes/rank/RankUniqueSort.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "platform/CLocaleNumber.h"
#include "util/text/TextUtil.h"

namespace {

// Whether one key of the pairs sorts as numbers.
bool IsNumericUniqueKey(int source, int item, const std::vector<UniqueValue>& pairs, bool second) {
  // The item number alone decides here, without reading the values: item 9 is text, item 10
  // numeric.
  if (source == 0) return item < 1 || item > 9;
  bool any = false;
  for (const UniqueValue& pair : pairs) {
    const int kind = IsNumericText((second ? pair.second : pair.value).c_str());
    // One refused value makes the whole column text; kinds other than 0 and 1 decide nothing, so
    // an empty list also ends as text.
    if (kind == 0) return false;
    if (kind == 1) any = true;
  }
  return any;
}

// One key as it compares: its number, or its text.
struct UniqueSortKey {
  double number = 0.0;
  const std::string* text = nullptr;
};

int CompareUniqueKeys(const UniqueSortKey& a, const UniqueSortKey& b, bool numeric) {
  if (numeric) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
  // char_traits<char> compares as unsigned bytes: Shift-JIS code order, a prefix first.
  return a.text->compare(*b.text);
}

}  // namespace

void SortUniqueValues(int source, int item1, int item2, std::vector<UniqueValue>& pairs,
                      std::vector<COLORREF>* colours) {
  const bool two = item2 != -1;
  const bool numeric1 = IsNumericUniqueKey(source, item1, pairs, false);
  const bool numeric2 = two && IsNumericUniqueKey(source, item2, pairs, true);
  const std::size_t n = pairs.size();
  std::vector<UniqueSortKey> keys1(n);
  std::vector<UniqueSortKey> keys2(two ? n : 0);
  for (std::size_t i = 0; i < n; ++i) {
    keys1[i] = {numeric1 ? vn::StrtodC(pairs[i].value.c_str(), nullptr) : 0.0, &pairs[i].value};
    if (two) keys2[i] = {numeric2 ? vn::StrtodC(pairs[i].second.c_str(), nullptr) : 0.0, &pairs[i].second};
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Numeric first keys 2, 10, 2 with second keys b, a, a give the order 2, 0, 1.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int first = CompareUniqueKeys(keys1[a], keys1[b], numeric1);
    if (first != 0 || !two) return first < 0;
    return CompareUniqueKeys(keys2[a], keys2[b], numeric2) < 0;
  });
  std::vector<UniqueValue> sorted;
  sorted.reserve(n);
  for (std::size_t i : order) sorted.push_back(std::move(pairs[i]));
  pairs = std::move(sorted);
  // A colour list of another length cannot be paired with the values and stays untouched.
  if (colours && colours->size() == n) {
    std::vector<COLORREF> reordered;
    reordered.reserve(n);
    for (std::size_t i : order) reordered.push_back((*colours)[i]);
    *colours = std::move(reordered);
  }
}
