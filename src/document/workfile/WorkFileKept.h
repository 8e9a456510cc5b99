#pragma once
// What a work file held for kinds and windows whose classes this program does not have yet: the lines are
// kept as read and written back in their places, so that a work file never loses what it held. A kept line
// is its key and raw value; a few parts of the value depend on the document and are rewritten when the
// line is written: paths relative to the work file (rebased when the work file moves), the feature of a
// callout window (its position among the live features), and the legend fonts of charts and classes (the
// document's). Lines are anchored: settings and window lines by their key's place in the file's order,
// background and image lines by the number of drawing-order entries before them, per-layer lines by
// their user layer, and the user layers of kinds the program cannot open (with their own lines) by the
// user-layer list entry they follow.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class PuxData;

struct WorkFileKeptSpan {
  enum Kind { kPath, kFeature, kLegendFonts };
  Kind kind = kPath;
  std::size_t begin = 0;  // raw bytes of the value replaced when the line is written
  std::size_t end = 0;
  std::string absolutePath;  // kPath: the path resolved against the folder it was read from
  int record = 0;            // kFeature: the feature's record number
  int fontPair = 0;          // kLegendFonts: the document's first font of the pair
};

struct WorkFileKeptLine {
  int key = -1;
  std::string value;
  std::vector<WorkFileKeptSpan> spans;  // in ascending order, not overlapping
};

// A user layer of a kind the program cannot open yet (or a group made only of such layers): its lines as
// read, the list entry it follows and the group it belongs to, and its snap and read-only values. It is
// written in its place and counted in the layer lists and its group as the layer it stands for.
struct WorkFileKeptUserLayer {
  std::vector<WorkFileKeptLine> lines;
  const PuxData* after = nullptr;  // null: the start of the list
  const PuxData* group = nullptr;
  int snap = 0;
  int readOnly = 0;
};

// One entry of a work file's user-layer section: a layer of the document or a kept user layer; `counted`
// when the reader makes a user-layer list entry for it (the layer lists count those only).
struct WorkFileUserEntry {
  PuxData* layer = nullptr;
  const WorkFileKeptUserLayer* kept = nullptr;
  bool counted = false;
};

class WorkFileKeptLines {
 public:
  // The folder of the work file the lines were read from (with its trailing separator).
  std::string folder;
  // Settings and window lines, in file order.
  std::vector<WorkFileKeptLine> settings;
  // Background vector and image lines with the number of drawing-order entries that stood before them.
  std::vector<std::pair<std::size_t, WorkFileKeptLine>> vector;
  std::vector<std::pair<std::size_t, WorkFileKeptLine>> raster;
  // User layers in list order.
  std::vector<WorkFileKeptUserLayer> userLayers;

  bool Empty() const;
  void Clear();
  // The lines of one user layer, in file order.
  std::vector<WorkFileKeptLine>& LayerLines(const PuxData* layer) { return m_layers[layer]; }
  const std::vector<WorkFileKeptLine>* FindLayerLines(const PuxData* layer) const;
  // Drops what belongs to a layer that is going away; kept user layers that followed it follow the entry
  // before it (null: the start of the list).
  void ForgetLayer(const PuxData* layer, const PuxData* before);

 private:
  std::map<const PuxData*, std::vector<WorkFileKeptLine>> m_layers;
};

// The place of a settings or window key in the writer's order (older keys share their newer key's
// place); -1 for a key that is not kept there.
int KeptSettingsSlot(int key);
// The place of a per-layer key among a user layer's lines; -1 for a key that is not kept there.
int KeptLayerSlot(int key);
