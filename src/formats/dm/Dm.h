#pragma once
// The set of all loaded DM files (the document's kind 19): the file layers in load order, their union
// extent, the Web-Mercator flag and the one display-settings record every file draws with.
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/dm/DmDisp.h"
#include "util/Messages.h"
#include "view/VcCoord.h"

class CDC;
class PuxData;
struct VcTransform;

class Dm {
 public:
  Dm() = default;
  virtual ~Dm();
  Dm(const Dm&) = delete;
  Dm& operator=(const Dm&) = delete;

  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }
  const DmDispSettings& GetDispSettings() const { return m_disp; }
  void SetDispSettings(const DmDispSettings& disp) { m_disp = disp; }

  // The file layers in load order.
  const std::list<std::unique_ptr<PuxData>>& GetFiles() const { return m_files; }
  bool IsEmpty() const { return m_files.empty(); }
  // Keeps the file and widens the union extent by its extent.
  void AddFile(std::unique_ptr<PuxData> file);
  const MapRect& GetExtent() const { return m_extent; }
  // Drops every file.
  void Clear();
  // Drops the listed files (others in the list are ignored), appending each one's extent to `extents`.
  void RemoveFiles(const std::vector<PuxData*>& files, std::vector<MapRect>& extents);
  // The union of the files' extents, all zero when there is none.
  void UpdateExtent();

  // A file that failed to load in the last batch, with its code.
  struct Failure {
    std::string path;
    FileResult code = FR_NONE;
  };
  // Loads files behind a progress window with Cancel: a file whose name (with extension) a loaded file has,
  // letter case aside, is skipped. Files loaded before a cancel stay. After the batch one box names the
  // files that failed (those whose zone prompt was cancelled aside) unless `report` is off. The number of
  // files added.
  int LoadFiles(const std::vector<std::string>& paths, int zone, bool zoneFromNames, bool tokyo, bool report = true);
  const std::vector<Failure>& GetLastFailures() const { return m_failures; }
  // The text of the box for the failures (the first ten, then a count); empty when there is none.
  static std::string FormatFailures(const std::vector<Failure>& failures);

  // True when no loaded file has elements of the group.
  bool IsGroupEmpty(int group) const;
  // Each file's display name with the file.
  void FillListBox(std::vector<std::pair<std::string, PuxData*>>& rows) const;
  // Appends one "DmFile" line per distinct path (relative to the work file) with zone and Tokyo flag, then
  // the "DmDisp3" line; CR LF ends each.
  void WriteWorkFileLines(std::string& out, const std::string& workFilePath) const;

  // Drawing: every file's BeginDraw; then per pass from `firstPass` to the one before `endPass` every file
  // draws that pass, so all lines of all files lie under all symbols and annotations.
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  void DrawGroups(int firstPass, int endPass);

 private:
  bool m_bMercator = false;
  DmDispSettings m_disp;
  MapRect m_extent;
  std::list<std::unique_ptr<PuxData>> m_files;
  std::vector<Failure> m_failures;
};
