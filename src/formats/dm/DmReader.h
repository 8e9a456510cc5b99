#pragma once
// The DM text reader: fixed-column records of at most 94 characters, a header block that places the sheet,
// then elements (an element record followed by its data records). OrvDmParser walks the records and hands
// header blocks and elements to its operations; DmCReader files them into one DmData.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "formats/dm/DmRecords.h"
#include "util/Messages.h"

class DmData;

// The class group (0-18) of a class code, -1 for a code of no group.
int DmClassGroup(int code);
// A right-aligned integer field of columns first..last (inclusive) of a record: read from the last column
// leftwards, a blank ends it, a '-' negates what was read and ends it; columns past the record are blanks.
int ReadDmInt(const std::string& record, int first, int last);
// Appends a two-byte text field: kept as it is when its first byte is a Shift_JIS lead byte, else each JIS
// X 0208 pair is turned into Shift_JIS (an odd last byte is dropped).
void AppendJisText(const char* bytes, std::size_t length, std::string& buffer);

// The points of one data record in data units (x easting, y northing): six plane points, or four points
// with heights for a three-dimensional record, whose first height (kDmNoHeight when its field holds a
// blank) is the record's height.
struct DmCoordRecord {
  int count = 0;
  std::array<MapPoint, 6> points{};
  double height = kDmNoHeight;
};
DmCoordRecord ParseDmCoordRecord(const std::string& record, bool threeDimensional);

// The circle through three points in data units: centre, radius and the segment count by the map level
// (36 when r / level < 5, 90 below 10, 180 below 20, else 360); false for collinear points.
bool DmCircleThrough(const MapPoint p[3], double level, double& cx, double& cy, double& r, int& n);
// The arc from p[0] over p[1] to p[2] on that circle, in data units, ending on p[2] itself. An end in the
// start's direction gives the full circle.
std::vector<MapPoint> DmArcPoints(const MapPoint p[3], double cx, double cy, double r, int n);

class OrvDmParser {
 public:
  explicit OrvDmParser(std::string path);
  virtual ~OrvDmParser();
  OrvDmParser(const OrvDmParser&) = delete;
  OrvDmParser& operator=(const OrvDmParser&) = delete;

  // Reads the file's bytes; false when it cannot be opened or read.
  bool Open();
  // 1 when the file was read, 10 when no file is open or its base name is empty, 14 when it ends inside an
  // element's data records, 17 when a table cannot be made.
  virtual FileResult Parse();

 protected:
  virtual FileResult Begin() = 0;
  // The header block (the M record first, the record that ended it excluded) and the record that ended it.
  virtual void ReadHeader(const std::vector<std::string>& block, const std::string& end) = 0;
  virtual void ReadHRecord(const std::string& record) = 0;
  // The element record is line buffer 0, its data records buffers 1 to `dataLines`.
  virtual FileResult ReadElement(int dataLines) = 0;
  virtual void Finish() = 0;

  // The next record (CR and LF at its end removed); false at the end of the file.
  bool NextRecord(std::string& record);
  void Rewind() { m_pos = 0; }
  const std::string& Line(int i) const { return m_lines[static_cast<std::size_t>(i)]; }
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;
  std::string m_bytes;
  std::size_t m_pos = 0;
  bool m_open = false;
  std::vector<std::string> m_lines;  // grown on demand, never shrunk
};

class DmCReader : public OrvDmParser {
 public:
  DmCReader(DmData& target, std::string path);
  ~DmCReader() override;

 protected:
  FileResult Begin() override;
  void ReadHeader(const std::vector<std::string>& block, const std::string& end) override;
  void ReadHRecord(const std::string& record) override;
  FileResult ReadElement(int dataLines) override;
  void Finish() override;

  virtual FileResult ReadType1(int dataLines);
  virtual FileResult ReadType2(int dataLines);
  virtual FileResult ReadCircle(int dataLines);
  virtual FileResult ReadArc(int dataLines);
  virtual FileResult ReadPoint(int dataLines);
  virtual FileResult IgnoreType6(int dataLines);
  virtual FileResult ReadText(int dataLines);

 private:
  // Sizes the tables from a pass over the element records.
  FileResult CountElements();
  FileResult ReadPolyline(int dataLines);
  // The first three points of the first data record and their circle; false when the element has no
  // usable circle.
  bool CircleThrough(int dataLines, MapPoint p[3], double& cx, double& cy, double& r, int& n) const;
  MapPoint ToMap(double e, double n) const { return MapPoint{e * m_unit + m_x0, n * m_unit + m_y0}; }
  void StoreLine(std::vector<MapPoint> points);
  std::string AssembleText(const std::string& raw, bool twoByte, int spacing) const;

  DmData& m_target;
  double m_level = 0.0;
  double m_unit = 1.0;
  double m_x0 = 0.0;
  double m_y0 = 0.0;
  // The current element record's fields.
  int m_type = 0;
  int m_code = 0;
  int m_group = -1;
  int m_dim = 0;
  bool m_twoByte = false;
  bool m_flat = false;  // column 26 holds '0'
  int m_count = 0;
  double m_north = 0.0;
  double m_east = 0.0;
  double m_height = kDmNoHeight;  // metres
  std::string m_baseName;
  // Next free index of each table.
  std::array<int, kDmGroupCount> m_nextLine{};
  std::array<int, kDmGroupCount> m_nextPoint{};
  std::array<int, kDmGroupCount> m_nextText{};
  int m_nextContour = 1;
  int m_nextControl = 1;
};

// Reads one DM file into the target's tables: 1, 10 (cannot be opened), 14 or 17.
FileResult ReadDmFile(DmData& target, const char* path);
