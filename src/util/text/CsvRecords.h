#pragma once
// The records of a CSV file as texts, for the imports that show them before they are taken.
#include <string>
#include <vector>

#include "util/Messages.h"

// The most fields kept of one record.
inline constexpr int kCsvRecordMaxFields = 1000;

// Reads every record of the CSV file at `path` (UTF-8 text converted to CP932, records split by the CSV
// rules) into `records`, leaving out records with no field or a single blank one. FR_SUCCESS; the open
// failure of TFile::Open; FR_NO_DATA for a file without a record.
FileResult ReadCsvRecords(const char* path, std::vector<std::vector<std::string>>& records);
