#pragma once
// The state of one read of a work file (CPuxDoc::ReadWorkFile), on the stack: the work file's folder, the
// line at hand, the layer lists, what waits for a later line, and the records applied at the end.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/workfile/WorkFileKept.h"
#include "document/workfile/WorkFileText.h"
#include "util/Geometry.h"

class CPuxDoc;
class PuxData;

struct WorkFileReadState {
  std::string path;    // the work file
  std::string folder;  // its folder, against which paths are resolved

  // The line at hand.
  int key = -1;
  std::string keyText;  // as written
  WorkFileValue value;

  // EditLayer, SnapLayer, ReadonlyLayer.
  int editLayer = -1;
  std::vector<int> snapFlags;
  std::vector<int> readOnly;

  // Set once a user-layer file line was handled, whether its file opened or not.
  bool userLayerRead = false;
  // The last background vector or image line was kept, so the display and group lines that follow it
  // belong to what was kept.
  bool vectorKept = false;
  bool rasterKept = false;
  // The last background vector file line opened nothing: its display line must not reach an earlier layer
  // of the kind.
  bool vectorFileMissing = false;
  // The background layer-file lines read so far: the kind of each and whether its line was kept.
  std::vector<std::pair<int, bool>> vectorFiles;

  // Files of the elevation kinds 37-49 (places 0-12), the fundamental-geodata kinds 27-29 (13-15) and DM
  // (16) wait for their kind's display line: the paths to open and their lines, kept when none of them opens.
  static constexpr int kPendingSlots = 17;
  static constexpr std::size_t kDmPendingSlot = 16;
  std::array<std::vector<std::string>, kPendingSlots> pendingPaths;
  std::array<std::vector<WorkFileKeptLine>, kPendingSlots> pendingKept;
  // The zone and Tokyo flag of each waiting DM file.
  std::vector<std::pair<int, bool>> pendingDmZones;
  // The last DM file line was refused: the display line after it goes with it.
  bool dmLineRefused = false;
  // Elevation caches wait likewise, for the next elevation display line (they stand among their kind's
  // files, and which kind they hold is only known once they are read).
  std::vector<std::string> pendingVnePaths;
  std::vector<WorkFileKeptLine> pendingVneKept;
  // The last files of the kind did not open (or the kind has no reader): its display lines are kept too.
  std::array<bool, kPendingSlots> kindKept{};
  static int PendingSlot(int kind);

  // Placeholders that stand for user layers of kinds the program cannot open yet, each with its place in
  // the document's kept user layers; and the GenGroup lines as read, by the group they made.
  std::vector<std::pair<PuxData*, std::size_t>> keptPlaceholders;
  std::vector<std::pair<PuxData*, WorkFileKeptLine>> groupLines;

  MapRect viewArea;  // all 0 until ViewArea is read
  BackgroundDisplayFlags flags;
  // The image-kind records read (kinds 51, 52, 50, 58), applied to their images at the end.
  std::vector<int> imageKindsRead;

  // EditLayer, SnapLayer, ReadonlyLayer: true when the key was one of them.
  bool ParseLayerList();
  // Whether one of the `count` members a Shapefile or drawing group line takes is a kept line.
  bool GroupHasKeptMember(bool shapefiles, int count) const;
  // Snap flags and read-only flags, each list only when it has one value per user-layer entry.
  void ApplyLayerFlags(CPuxDoc& doc) const;
};
