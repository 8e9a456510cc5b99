#pragma once
// CSV fields: writers for output files and splitters that cut a line into fields in place. Texts are CP932.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Where a scan of a line stands. A call that passes a line starts a new scan; a call that passes null goes
// on where the last call on the same cursor stopped. NextCsvToken, NextToken and SplitCsvLine may share one
// cursor, so a scan can be begun by one and continued by another.
struct CsvCursor {
  char* position = nullptr;
};

// The splitters change the line in place (field ends become terminators, doubled quotes are closed up) and
// return pointers into it.

// The next field under the CSV rules (comma and LF end a field, quotes doubled inside quoted fields), or
// null when the scan is at the end. A line ending in "," yields no empty last field; one ending in ",\n"
// does, and a CR before the LF stays in the last field. A quoted field left open runs to the end of the
// line, without the line's final LF.
char* NextCsvToken(CsvCursor& cursor, char* line);
// The next field ending at `separator` or LF; a field that begins with a double quote runs to the next
// double quote (no doubling). Null at the end.
char* NextToken(CsvCursor& cursor, char* line, char separator);
// Up to n fields by NextCsvToken (the line is passed for the first only) into `fields`; the number found.
int SplitCsvLine(CsvCursor& cursor, char* line, int n, char** fields);
// Appends every CSV field of `text` (left unchanged) to `list`; returns the list's size afterwards.
std::size_t SplitCsvToStrings(const char* text, std::vector<std::string>& list);

// Writers return the number of characters written, or -1 when a write failed.

// The text as WriteCsvField writes it.
std::string CsvFieldText(const char* text);
// Nothing for a null or empty text. Quoted (quotes doubled) when the text holds a comma, a double quote,
// CR or LF, begins with a blank, or is longer than one byte and ends with a blank.
int WriteCsvField(FILE* stream, const char* text);
// WriteCsvField and a comma; only the comma for a null or empty text.
int WriteCsvFieldComma(FILE* stream, const char* text);
// WriteCsvField, or two double quotes for a null or empty text.
int WriteCsvFieldOrEmpty(FILE* stream, const char* text);
