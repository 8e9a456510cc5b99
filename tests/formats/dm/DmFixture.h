#pragma once
// DM records the tests write: fixed columns, right-aligned numbers.
#include <string>
#include <utility>
#include <vector>

namespace dmfix {

// Writes v right-aligned into columns first..last, widening the record with blanks.
inline void Put(std::string& rec, int first, int last, long long v) {
  const std::string text = std::to_string(v);
  if (rec.size() < static_cast<std::size_t>(last + 1)) rec.resize(static_cast<std::size_t>(last + 1), ' ');
  for (int c = first; c <= last; ++c) rec[static_cast<std::size_t>(c)] = ' ';
  const int start = last + 1 - static_cast<int>(text.size());
  rec.replace(static_cast<std::size_t>(start), text.size(), text);
}

inline void PutText(std::string& rec, int first, const std::string& text) {
  if (rec.size() < first + text.size()) rec.resize(first + text.size(), ' ');
  rec.replace(static_cast<std::size_t>(first), text.size(), text);
}

struct Element {
  int type = 1;
  int code = 2101;
  int dim = 2;
  int count = 0;
  int dataLines = 0;
  long long north = 0;
  long long east = 0;
  std::string height;  // columns 49-55 as written (7 characters or fewer, right-aligned); empty: blanks
  bool twoByte = false;
  char col26 = '0';
};

// A line element of the class with two points on one data record.
inline Element Line(int code) {
  Element e;
  e.type = 2;
  e.code = code;
  e.count = 2;
  e.dataLines = 1;
  return e;
}

// A symbol element of the class at (north, east).
inline Element Symbol(int code, long long north, long long east) {
  Element e;
  e.type = 5;
  e.code = code;
  e.north = north;
  e.east = east;
  return e;
}

inline std::string ElementRecord(const Element& e) {
  std::string r(84, ' ');
  r[0] = 'E';
  Put(r, 1, 1, e.type);
  Put(r, 2, 5, e.code);
  Put(r, 20, 20, e.dim);
  Put(r, 23, 23, e.twoByte ? 1 : 0);
  r[26] = e.col26;
  Put(r, 27, 30, e.count);
  Put(r, 31, 34, e.dataLines);
  Put(r, 35, 41, e.north);
  Put(r, 42, 48, e.east);
  if (!e.height.empty()) PutText(r, 56 - static_cast<int>(e.height.size()), e.height);
  return r;
}

// A plane data record of up to six (east, north) points.
inline std::string Plane(const std::vector<std::pair<long long, long long>>& points) {
  std::string r(84, ' ');
  for (std::size_t k = 0; k < points.size(); ++k) {
    const int at = static_cast<int>(14 * k);
    Put(r, at, at + 6, points[k].second);
    Put(r, at + 7, at + 13, points[k].first);
  }
  return r;
}

// A three-dimensional data record of up to four (east, north) points; the first point's height field as
// written (seven characters).
inline std::string Solid(const std::vector<std::pair<long long, long long>>& points, const std::string& height) {
  std::string r(84, ' ');
  for (std::size_t k = 0; k < points.size(); ++k) {
    const int at = static_cast<int>(21 * k);
    Put(r, at, at + 6, points[k].second);
    Put(r, at + 7, at + 13, points[k].first);
  }
  PutText(r, 14, height);
  return r;
}

// A header block: level, unit code (999: metres), first corner (north, east); ended by an H record.
inline std::string Header(int level, int unitCode, long long north = 0, long long east = 0) {
  std::string m(84, ' ');
  m[0] = 'M';
  Put(m, 30, 34, level);
  Put(m, 65, 66, 0);
  std::string corners(84, ' ');
  Put(corners, 0, 6, north);
  Put(corners, 7, 13, east);
  Put(corners, 14, 20, north + 1000);
  Put(corners, 21, 27, east + 1000);
  Put(corners, 44, 46, unitCode);
  return m + "\r\n" + corners + "\r\n" + std::string(84, ' ') + "\r\nH\r\n";
}

inline std::string Lines(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

// An annotation element with its text record(s): size and spacing in tenths of a millimetre.
inline std::string Annotation(int code, long long east, long long north, const std::string& bytes, bool twoByte,
                              int size, int spacing, int vertical = 0, int angle = 0) {
  Element e;
  e.type = 7;
  e.code = code;
  e.count = static_cast<int>(twoByte ? bytes.size() / 2 : bytes.size());
  e.dataLines = 1;
  e.north = north;
  e.east = east;
  e.twoByte = twoByte;
  std::string d(20, ' ');
  Put(d, 0, 0, vertical);
  Put(d, 1, 7, angle);
  Put(d, 8, 12, size);
  Put(d, 13, 17, spacing);
  d += bytes;
  return ElementRecord(e) + "\r\n" + d + "\r\n";
}

}  // namespace dmfix
