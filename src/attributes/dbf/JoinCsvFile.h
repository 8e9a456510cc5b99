#pragma once
// A CSV file read for joining its columns to a DBF table: the first record's fields name the columns, the
// rows hold exactly one text per column, and each column is offered as a text field as long as its longest
// text (at most 254 bytes).
#include <string>
#include <vector>

#include "formats/shapefile/DbfField.h"

struct JoinCsvFile {
  std::string path;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> longest;           // bytes of the longest text per column, the name included
  std::vector<DbfFieldDef> fields;    // what each column becomes
};

// Reads the file into `out`; false after the warning (a file error, no records, a first record of fewer
// than two fields), with `out` unchanged. A first field that is a number means there is no header line:
// the first record is a row too, and its texts still name the columns.
bool LoadJoinCsvFile(const char* path, JoinCsvFile& out);
