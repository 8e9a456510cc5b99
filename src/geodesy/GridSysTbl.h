#pragma once
// Sheets of the national base map series in the plane rectangular zones: the south-west corner of every
// 2,000 m x 1,500 m sheet by its five-character code (the same codes in every zone), and the zone number
// carried by the first two characters of file names.
#include <map>
#include <string>

#include "geodesy/GeoTypes.h"

struct SheetOrigin {
  int x;  // easting of the south-west corner, metres
  int y;  // northing of the south-west corner, metres
};

class GridSysTbl {
 public:
  // Builds the 64,000 sheets from their numbering rule.
  GridSysTbl();
  virtual ~GridSysTbl() = default;

  // The origin of a lower-case code, null when the code is not a sheet (the comparison is exact).
  const SheetOrigin* Find(const char* code) const;
  std::size_t Size() const { return m_sheets.size(); }

 private:
  void Insert(const char* code, int x, int y);

  std::map<std::string, SheetOrigin> m_sheets;
};

// The program's one table, built on first use.
const GridSysTbl& GetGridSysTbl();

// The sheet named by a file name "zzRCpqk..." (zone, then the sheet code): its four corners as longitude
// and latitude on GRS80 in the order (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin), and optionally
// its plane rectangle. Returns the zone, or 0 for a name that names no sheet (nothing is shown).
int GetSheetCornersFromName(const char* fileName, GeoPoint corners[4], GeoRect* rect);
// The same for a quarter sheet: the 8th character picks the 1,000 m x 750 m quarter.
int GetQuarterSheetCornersFromName(const char* fileName, GeoPoint corners[4], GeoRect* rect);

// The zone 1 to 19 given by the first two characters (both digits) of a text, else 0.
int ParseZoneNumber(const char* text);
