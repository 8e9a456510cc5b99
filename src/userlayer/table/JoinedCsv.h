#pragma once
// One row of the CSV table joined to a user layer, the join key modes and the packed form of a row's
// values that undo copies and the clipboard use.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// How joined rows meet features.
enum : int {
  JOIN_BY_USERID = 0,   // the first column holds UserIDs
  JOIN_BY_KEYWORD = 1,  // the first column holds keyword texts ("キーワード", text 3)
  JOIN_BY_DBF = 2,      // by UserID; the table was made from an imported Shapefile's DBF
};
using JoinKeyMode = int;

struct JoinedCsvRow {
  int key = 0;                         // the UserID (modes 0 and 2); 0 in mode 1
  std::optional<std::string> keyword;  // mode 1: the first column, trimmed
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
