#pragma once
// Small Digital Map 2500 sheets written by the tests: header lines, arc, polygon, point and attribute
// records, and a sheet folder with its list file. Coordinates are given in metres of plane zone 9 as
// (north, east) offsets from the sheet's lower-left corner, as the files hold them.
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace kkdsheet {

// The sheet's lower-left corner (north, east) and size, in plane zone 9 near Tokyo.
constexpr double kSouth = -36000.0;
constexpr double kWest = -8000.0;
constexpr double kHeight = 1500.0;
constexpr double kWidth = 2000.0;

struct NorthEast {
  double north;
  double east;
};

inline std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// A header of 11 fields: the record count and the sheet's extent.
inline std::string Header(int count, int zone = 9) {
  return "FH,2500,data,01," + std::to_string(count) + ",0," + std::to_string(zone) + "," + Num(kSouth) + "," +
         Num(kWest) + "," + Num(kSouth + kHeight) + "," + Num(kWest + kWidth) + "\n";
}

// A header of 16 fields whose corners are the sheet's, pairs (north, east) in the order the files keep:
// lower-left, upper-right (corner 3), upper-left (corner 2), lower-right.
inline std::string CornerHeader(int count, int zone = 9) {
  const double n0 = kSouth, e0 = kWest, n1 = kSouth + kHeight, e1 = kWest + kWidth;
  return "FH,2500,data,01," + std::to_string(count) + ",0," + std::to_string(zone) + ",x," + Num(n0) + "," +
         Num(e0) + "," + Num(n1) + "," + Num(e1) + "," + Num(n1) + "," + Num(e0) + "," + Num(n0) + "," + Num(e1) +
         "\n";
}

inline std::string Arc(int cls, int kind, int id, const std::vector<NorthEast>& points) {
  std::string out = "L" + std::to_string(cls) + "," + std::to_string(kind) + "," + std::to_string(id) + "," +
                    std::to_string(points.size()) + "\n";
  for (const NorthEast& p : points) out += Num(p.north) + "," + Num(p.east) + "\n";
  return out;
}

// A closed square arc of side `size` from (north, east).
inline std::string SquareArc(int cls, int kind, int id, double north, double east, double size) {
  return Arc(cls, kind, id,
             {{north, east}, {north, east + size}, {north + size, east + size}, {north + size, east}, {north, east}});
}

inline std::string Polygon(int cls, int id, const std::vector<int>& arcs) {
  std::string out = "A" + std::to_string(cls) + "," + std::to_string(id) + "," + std::to_string(arcs.size()) + ",0,0\n";
  for (int a : arcs) out += std::to_string(a) + "\n";
  return out;
}

inline std::string Point(int cls, int id, double north, double east) {
  return "P" + std::to_string(cls) + "," + std::to_string(id) + "," + Num(north) + "," + Num(east) + "\n";
}

// An attribute record; values are given in UTF-8 and written in CP932.
inline std::string Attr(int code, int id, const std::vector<std::string>& values) {
  std::string out = "A" + std::to_string(code) + "," + std::to_string(id) + "," + std::to_string(values.size());
  for (const std::string& v : values) out += "," + vntest::Sj(v.c_str());
  return out + "\n";
}

// A file of records under an 11-field header announcing `count` records (-1: as many as given).
inline std::string File(const std::vector<std::string>& records, int count = -1) {
  std::string out = Header(count < 0 ? static_cast<int>(records.size()) : count);
  for (const std::string& r : records) out += r;
  return out;
}

}  // namespace kkdsheet
