#pragma once
// The order of a unique-value list: ascending by the first value, pairs with an equal first value by the
// second. A value compares as a number when its item is numeric, otherwise byte by byte in code order.
#include <vector>

#include "platform/draw/Gdi.h"
#include "styling/UniqueValue.h"

// `pairs` hold value 1 in `value` and value 2 in `second`; item2 -1: only value 1 counts. An attribute item
// (source 0) is numeric unless it is one of the nine texts (1-9); a joined-table column (source 1) is numeric
// when no non-blank value is refused as a number and at least one is taken. Numbers compare by what the C
// conversion reads from the start of the text. `colours`, when given, is reordered along with the pairs.
void SortUniqueValues(int source, int item1, int item2, std::vector<UniqueValue>& pairs,
                      std::vector<COLORREF>* colours = nullptr);
