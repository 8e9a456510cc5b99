#pragma once
// One row of the CSV table joined to a user layer and the packed form of a row's values that undo copies
// and the clipboard use. The join key modes (JoinKeyMode) belong to the layer base, which keeps the mode.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "layer/JoinKeyMode.h"

struct JoinedCsvRow {
  int key = 0;                         // the UserID (JOIN_BY_USERID, JOIN_BY_DBF); 0 by keyword
  std::optional<std::string> keyword;  // JOIN_BY_KEYWORD: the first column, trimmed
  std::vector<std::string> values;     // value column c is element c
};

// Sum over the values of (length + 1).
std::size_t GetPackedStringsSize(const std::vector<std::string>& values);
// Writes each value and a NUL byte one after another; returns the position after the last NUL.
char* PackStrings(const std::vector<std::string>& values, char* dest);
// Replaces the row's values by as many NUL-terminated texts (as many as it held) read from the source;
// returns the position after the last one. The source is trusted (the program's own undo copies).
const char* UnpackStrings(JoinedCsvRow& row, const char* source);
// The same over a block of n bytes: stops after the text whose end reaches or passes byte n, and never
// reads beyond it (a text without its NUL ends at the block's end).
const char* UnpackStringsLimited(JoinedCsvRow& row, const char* source, std::size_t n);

// The values of a "GEN_CSV" block of n bytes from the clipboard, which any process may write: one or more
// texts, each ended by a zero byte. False, with `values` empty, for an empty block or one whose last
// text has no zero byte.
bool ParseJoinedValueBlock(const void* block, std::size_t n, std::vector<std::string>& values);
