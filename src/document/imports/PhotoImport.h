#pragma once
// What the photo import makes of one photo's Exif record: its row of texts, its direction arrow, and the
// column names of the joined table the rows go into.
#include <string>
#include <vector>

class ExifInfo;

// "UserID", the two file-name columns, the Exif item names and the two GPS date-times (26 names, CP932).
std::vector<std::string> PhotoImportColumns();
// The 25 texts of a photo, in column order after "UserID".
std::vector<std::string> PhotoImportRow(const ExifInfo& exif);
// The arrow symbol for a shooting direction in degrees, or -1 for none (negative).
int PhotoDirectionMark(double direction);
// Longitude east-positive from the unsigned value and its reference; wrapWest puts 30-180 W at 180-330.
double PhotoImportLongitude(double longitude, const std::string& ref, bool wrapWest);
