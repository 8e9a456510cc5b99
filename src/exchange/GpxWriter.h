#pragma once
// The GPX 1.1 writer. Only the GPS track body is written here; the element mapping of the layer exports
// lives in the item map.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
};

class GpxWriter {
 public:
  GpxWriter();
  ~GpxWriter();

  // Creates the file (through a temporary file that replaces it at Close) and writes the header: 1, or
  // 10 when it cannot be created. The item map is copied when given.
  FileResult Open(const char* path, const GpxItemMap* items);
  // The recorded track as one trk with one trkseg.
  void WriteGpsTrack(int count, const GpsTrackPoint* points);
  // Writes the closing tag and replaces the target: 1, or 12 when any write or the close failed (the
  // target then stays as it was).
  FileResult Close();

 private:
  std::unique_ptr<vn::AtomicFileWriter> m_file;
  std::string m_title;
  GpxItemMap m_items;
};

// An element text: XML-escaped and in UTF-8 (the escaped CP932 when it does not convert).
std::string GpxText(const char* text);
