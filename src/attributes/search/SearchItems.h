#pragma once
// The item names the attribute searches offer, CP932, in the order of the request's item numbers.
#include <string>
#include <vector>

// "タイトル" to "更新日": the nine attribute texts.
std::vector<std::string> AttributeTextItemNames();
// "User ID", the nine attribute texts, then the colours, codes and measures of the numeric search.
std::vector<std::string> AttributeNumberItemNames();
