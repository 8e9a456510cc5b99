#pragma once
// ARC/INFO Generate text: point, line and labelled-polygon coverages as plain text items closed by "END".
// OrvGenParser reads a file line by line, works out which kind of coverage it holds and calls one
// callback per recognised line; OrvGenParser2 assembles the calls into whole items for the layer readers.
// WriteGenerateLine writes one line item.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "orvlib/OrvBBox.h"

namespace orvlib {

class OrvMapLine;

enum GenKind : std::int32_t {
  kGenPoints = 0,
  kGenLines = 1,
  kGenPolygons = 2,  // with label points
  kGenUnknown = 3,
};

class OrvGenParser {
 public:
  enum Status : std::int32_t {
    kCannotOpen = 0,
    kRefused = 1,  // not the kind the reader wants
    kReady = 2,    // opened and kind detected
    kInitial = 3,
  };

  OrvGenParser();
  virtual ~OrvGenParser();
  OrvGenParser(const OrvGenParser&) = delete;
  OrvGenParser& operator=(const OrvGenParser&) = delete;

  // Opens the file (CP932 path) and detects its kind from its first two lines; false when it cannot be
  // opened.
  virtual bool ReadFile(const char* path);
  // Hands every line to the callbacks; false without an open file, when OnStart refuses, or when reading
  // fails part way.
  virtual bool Parse();

  virtual bool OnStart() { return true; }
  // An END line with nothing before it since the previous END, or any END of a point coverage.
  virtual void OnEmptyEnd() = 0;
  virtual void OnItemEnd() = 0;
  virtual void OnLineItem(std::int32_t id) = 0;
  virtual void OnVertex(double x, double y) = 0;
  virtual void OnPointItem(std::int32_t id, double x, double y) = 0;
  virtual bool OnFileEnd() { return true; }

  // As ReadFile, on a stream already open for reading (a file or a memory buffer); the parser closes it.
  bool ReadStream(FILE* stream);

  GenKind kind = kGenUnknown;
  std::int32_t status = kInitial;
  std::string path;

 private:
  class LineReader;

  void Close();
  // One line as Parse sees it: the number of tokens (up to three) and whether it is an END line.
  void Dispatch(const char* read, bool& sinceEnd);

  FILE* m_file = nullptr;
  std::unique_ptr<LineReader> m_reader;
};

class OrvGenParser2 : public OrvGenParser {
 public:
  bool OnStart() override;
  void OnEmptyEnd() override {}
  void OnItemEnd() override;
  void OnLineItem(std::int32_t id) override;
  void OnVertex(double x, double y) override;
  void OnPointItem(std::int32_t id, double x, double y) override;
  bool OnFileEnd() override;

  // The reader hooks. BeginLayer may refuse the detected kind.
  virtual bool BeginLayer() { return true; }
  virtual void AddPointItem(std::int32_t id, double x, double y) = 0;
  // Ring i runs from ringEnds[i - 1] (0 for the first) to ringEnds[i].
  virtual void AddPolygonItem(std::int32_t id, const std::vector<OrvPoint>& vertices,
                              const std::vector<std::int32_t>& ringEnds, double labelX, double labelY) = 0;
  virtual void AddLineItem(std::int32_t id, const std::vector<OrvPoint>& vertices) = 0;
  virtual void EndLayer() = 0;

 protected:
  std::vector<OrvPoint> vertices;      // of the current item
  std::vector<std::int32_t> ringEnds;  // cumulative vertex count at the end of each ring
  std::int32_t currentId = 0;
  double labelX = 0.0;
  double labelY = 0.0;
  std::int32_t count = 0;  // vertices read since the current item started

 private:
  void FlushPolygon();
};

// Writes the line as one Generate line item: the id ("%10d"), one "%28.14e%28.14e" line per vertex, then
// "END" (lines end in CR LF). Nothing for a line without vertices. False when a write fails.
bool WriteGenerateLine(FILE* file, std::int32_t id, const OrvMapLine& line);

}  // namespace orvlib
