#pragma once
// The string table: one text per id. A command's entry is its status-bar prompt, a line feed and its
// short text (the tooltip). Texts are UTF-8, as the widgets take them.
#include <cstddef>
#include <string>

namespace res {

struct StringEntry {
  int id;
  const char* text;
};

// The entries in ascending id order.
const StringEntry* StringTable(std::size_t& count);

// The text of an id; null when the table has none.
const char* FindString(int id);

// The parts of a command's entry: before the line feed (the prompt) and after it (the short text); empty
// when the entry or the part is missing.
std::string CommandPrompt(int id);
std::string CommandTip(int id);

}  // namespace res
