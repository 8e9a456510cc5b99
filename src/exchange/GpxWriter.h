#pragma once
// The GPX 1.1 writer. Only the GPS track body is written here; the element mapping of the layer exports
// lives in the item map.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/Geometry.h"
#include "util/Messages.h"

namespace vn {
class AtomicFileWriter;
}
struct GpsTrackPoint;

struct GpxItemMap {
  int kind = 0;
  std::array<int, 7> importKinds{};
  // name, cmt, desc, type, ele, time, sym, speed, number: index of the attribute text, -1 none.
  std::array<int, 9> items{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<std::string, 7> layerNames;
  std::array<int, 4> style{};

  // The caption of the current import kind (1-7), CP932; empty for other kinds.
  std::string KindCaption() const;
};

// Item numbers of GpxItemMap::items.
enum GpxItem : int { GPX_NAME, GPX_CMT, GPX_DESC, GPX_TYPE, GPX_ELE, GPX_TIME, GPX_SYM, GPX_SPEED, GPX_NUMBER };

// One feature of a layer export, in degrees: a point (one vertex) or a line, and its nine attribute texts
// (null for none).
struct GpxFeature {
  const FPOINT* vertices = nullptr;
  int vertexCount = 0;
  std::array<const char*, 9> texts{};
};

// The namespace of this program's own GPX extension elements (prefix "vnx").
#define GPX_VNX_NAMESPACE "urn:veldenoka:gpx:1"

class GpxWriter {
 public:
  GpxWriter();
  ~GpxWriter();

  // Creates the file (through a temporary file that replaces it at Close) and writes the header: 1, or
  // 10 when it cannot be created. The item map is copied when given.
  FileResult Open(const char* path, const GpxItemMap* items);
  // The bodies of the layer exports: points as waypoints, as one route or as one track; lines as routes
  // or as tracks. Longitudes as ExportPositions gives them; a feature with a coordinate that is no finite
  // number, or with a latitude beyond a pole, is left out and counted.
  void WriteWaypoints(const std::vector<GpxFeature>& features);
  void WriteRoute(const std::vector<GpxFeature>& features);
  void WriteTrack(const std::vector<GpxFeature>& features);
  void WriteLineRoutes(const std::vector<GpxFeature>& features);
  void WriteLineTracks(const std::vector<GpxFeature>& features);
  // The recorded track as one trk with one trkseg.
  void WriteGpsTrack(int count, const GpsTrackPoint* points);
  // Writes the closing tag and replaces the target: 1, or 12 when any write or the close failed (the
  // target then stays as it was).
  FileResult Close();
  // Features left out since Open for a latitude beyond a pole.
  int SkippedCount() const { return m_skipped; }
  // Features left out since Open for a coordinate that is no finite number.
  int NonFiniteCount() const { return m_nonFinite; }

 private:
  // Every write goes through these so that one failure fails the file.
  void Put(const char* text);
  void Print(const char* format, ...) VN_PRINTF_FORMAT(2, 3);
  // Whether the feature is written, and the shift of its longitudes.
  bool Fits(const GpxFeature& feature, double& shift);
  // The mapped element `item` of a feature as "<indent><tag>text</tag>", when it has a text to write.
  void WriteItem(const GpxFeature& feature, int item, const char* indent, const char* tag);
  void WritePointHead(const char* indent, const char* tag, const FPOINT& p, double shift);
  void WritePointItems(const GpxFeature& feature, const char* indent);
  // name, cmt, desc, type and number of a route or track of a line.
  void WritePathItems(const GpxFeature& feature);

  std::unique_ptr<vn::AtomicFileWriter> m_file;
  std::string m_title;
  GpxItemMap m_items;
  bool m_ok = true;
  int m_skipped = 0;
  int m_nonFinite = 0;
};

// An element text: XML-escaped and in UTF-8; a character without a UTF-8 form becomes "?".
std::string GpxText(const char* text);
// ele and speed: the text (first 99 bytes, trimmed) when it is a plain decimal number, else empty.
std::string GpxNumberText(const char* text);
// time: an ISO date-time as it is; a date as its midnight in UTC form; else empty.
std::string GpxTimeText(const char* text);
