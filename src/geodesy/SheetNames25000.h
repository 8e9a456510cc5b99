#pragma once
// The names of the 1:25,000 topographic map sheets, which coincide with the second-level meshes: the mesh
// drawer labels each mesh with its sheet name. A few rows are built in; the full index is read at start-up
// from "sheet25000.txt" in the data folder when it is there.
//
// File form: one sheet a line, "code,name", the six-digit second-level mesh code and the name; CP932 or
// UTF-8 (with or without a byte-order mark); CR LF or LF; blank lines are skipped.
#include <string_view>

#include "util/Messages.h"

constexpr const char* kSheetNameFileName = "sheet25000.txt";

// The CP932 name of the sheet of a second-level mesh code, or null when the table has none. Names stay
// valid until another table is loaded or set.
const char* FindSheetName25000(int code);

// Takes the rows of a sheet-name file into the table, over the built-in rows (a file row wins on the
// same code): FR_SUCCESS, or FR_DAMAGED for a line that is not a six-digit second-level code and a name
// of 1 to 63 bytes without control characters, or for a text marked as UTF-8 that is not, with the table
// left as it was.
FileResult ParseSheetNames25000(std::string_view bytes);
// Reads and takes a sheet-name file: FR_SUCCESS or the reason, the table left as it was.
FileResult LoadSheetNames25000(const char* path);
// Back to the built-in rows alone.
void ResetSheetNames25000();
