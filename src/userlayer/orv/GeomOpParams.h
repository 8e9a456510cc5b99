#pragma once
// The parameters of one geometry command (buffer, clip, dissolve) as its dialog leaves them, kept for the
// run of the program so that the dialog shows the last choices again; and what a run reports back.
#include <memory>
#include <string>
#include <vector>

#include "orvlib/OrvLayer.h"

class PuxData;

struct GeomOpParams {
  int mode = 0;                       // dissolve condition: 0 all touching, 1 UserID, 2 joined CSV, 3 items
  unsigned char useUtm = 1;           // 1 UTM, 0 the plane rectangular zone below
  unsigned char dissolveResult = 1;   // overlapping buffers merged
  unsigned char selectedOnly = 0;
  int planeZone = 0;                  // 1-19, 0 none
  PuxData* inputLayer = nullptr;      // not owned; the dialog checks it is still open
  PuxData* clipLayer = nullptr;
  std::string distanceText;           // metres, as typed (CP932)
  std::string outputName;
  std::vector<std::string> csvFieldNames;
  std::vector<int> csvFieldFlags;
  std::vector<int> attrFieldFlags = std::vector<int>(10, 0);
};

// What a geometry run tells its command: read and cleaning errors (a run without a result and without
// errors was cancelled), warnings to show once, and the features that gave nothing.
struct GeomOpOutcome {
  orvlib::CollectingListener errors;
  std::vector<std::string> warnings;
  bool cancelled = false;
  int skipped = 0;
};

// The titles of the progress windows: the cleaning passes show one while the geometry title is not
// empty; the feature-by-feature buffer shows the buffer title.
std::string& GeometryProgressTitle();
std::string& BufferProgressTitle();

// Shows a progress window titled `title` over the library's long passes while it lives (nothing for an
// empty title).
class GeomProgressScope {
 public:
  explicit GeomProgressScope(const std::string& title);
  ~GeomProgressScope();
  GeomProgressScope(const GeomProgressScope&) = delete;
  GeomProgressScope& operator=(const GeomProgressScope&) = delete;

 private:
  class Sink;
  std::unique_ptr<Sink> m_sink;
};
