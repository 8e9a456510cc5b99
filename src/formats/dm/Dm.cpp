/*
 * Holds the loaded DM files, their common extent and their display settings, and passes loading,
 * saving and drawing on to them. The list owns the files; the extent is derived from it and has to
 * follow changes to the list. Loading skips files whose name is already present and gathers
 * failures for one joint message. Drawing goes through BeginDraw, which gives the files their
 * device context and transform, and then DrawGroups, which takes only a range of passes.
 */
#include "formats/dm/Dm.h"

#include <algorithm>
#include <cstdio>

#include "formats/dm/DmData.h"
#include "layer/OwnedLayers.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"
#include "util/text/Csv.h"

namespace {

constexpr std::size_t kDmFailuresNamed = 10;

}  // namespace

Dm::~Dm() = default;

void Dm::AddFile(std::unique_ptr<PuxData> file) {
  if (!file) return;
  // The first extent is taken as it is, so the blank rectangle of an empty list does not count
  // towards the union.
  if (m_files.empty()) {
    m_extent = file->GetExtent();
  } else {
    WidenMapRect(m_extent, file->GetExtent());
  }
  m_files.push_back(std::move(file));
}

void Dm::Clear() {
  m_files.clear();
  m_extent = MapRect{};
}

void Dm::RemoveFiles(const std::vector<PuxData*>& files, std::vector<MapRect>& extents) {
  RemoveOwnedLayers(m_files, files, extents, m_extent);
}

void Dm::UpdateExtent() {
  m_extent = MapRect{};
  bool first = true;
  for (const auto& f : m_files) {
    if (first) {
      m_extent = f->GetExtent();
      first = false;
    } else {
      WidenMapRect(m_extent, f->GetExtent());
    }
  }
}

// Returns the number of files added. Cancelling ends the loop but keeps those already loaded, and
// the extent is rebuilt once at the end.
int Dm::LoadFiles(const std::vector<std::string>& paths, int zone, bool zoneFromNames, bool tokyo, bool report) {
  m_failures.clear();
  const int total = static_cast<int>(paths.size());
  std::vector<std::string> names;
  for (const auto& f : m_files) names.push_back(f->GetName());
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle("DMデータファイル"_sj);
  progress.SetRange(0, total);
  int added = 0;
  for (int e = 1; e <= total; ++e) {
    const std::string& path = paths[static_cast<std::size_t>(e - 1)];
    const std::string name = GetFileNameExt(path.c_str());
    // Compares file names without their folder and regardless of case. Names loaded earlier in
    // this call count too, so a path given twice is loaded once.
    if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualNoCaseSjis(n, name); })) {
      continue;
    }
    char line[64];
    std::snprintf(line, sizeof line, "ファイル読み込み中   %d / %d"_sj, e, total);
    progress.SetMessage(line);
    if (progress.CheckCancel()) break;
    auto file = std::make_unique<DmData>();
    const FileResult r = file->Load(path.c_str(), zone, zoneFromNames, tokyo);
    if (r == FR_SUCCESS) {
      // Converted before it joins the list, so the extent computed at the end is in the same
      // coordinates as the other files.
      if (m_bMercator) file->LatLonToMercator();
      names.push_back(file->GetName());
      m_files.push_back(std::move(file));
      // A cancelled file is neither added nor listed as a failure.
      ++added;
    } else if (r != FR_CANCELLED) {
      m_failures.push_back({path, r});
    }
    progress.SetPos(e);
  }
  progress.DestroyWindow();
  UpdateExtent();
  if (report && !m_failures.empty()) ShowWarning("%s", FormatFailures(m_failures).c_str());
  return added;
}

std::string Dm::FormatFailures(const std::vector<Failure>& failures) {
  if (failures.empty()) return {};
  std::string text = "次のDMデータファイルを読み込めませんでした。\n"_sj;
  for (std::size_t i = 0; i < failures.size() && i < kDmFailuresNamed; ++i) {
    char code[160];
    std::snprintf(code, sizeof code, "\n%s (%d)\n    ", FileResultText(failures[i].code), static_cast<int>(failures[i].code));
    text += code;
    text += failures[i].path;
  }
  // With 13 failures the loop names 10 and this line reports the other 3.
  if (failures.size() > kDmFailuresNamed) {
    char more[96];
    std::snprintf(more, sizeof more, "\n\nほか %d ファイル"_sj, static_cast<int>(failures.size() - kDmFailuresNamed));
    text += more;
  }
  return text;
}

// True for an empty list as well; files that are not DmData are ignored.
bool Dm::IsGroupEmpty(int group) const {
  return std::none_of(m_files.begin(), m_files.end(), [group](const std::unique_ptr<PuxData>& f) {
    const auto* d = dynamic_cast<const DmData*>(f.get());
    return d && d->HasGroupElements(group);
  });
}

void Dm::FillListBox(std::vector<std::pair<std::string, PuxData*>>& rows) const {
  for (const auto& f : m_files) rows.emplace_back(f->GetName(), f.get());
}

// Each distinct path gets one line with its zone and a 1 or 0 for Tokyo, as in "DmFile=a.dm,9,1".
// The comparison is exact, and the list of written paths only points at the files' own strings.
void Dm::WriteWorkFileLines(std::string& out, const std::string& workFilePath) const {
  std::vector<const std::string*> written;
  for (const auto& f : m_files) {
    const std::string& path = f->GetPathName();
    if (std::any_of(written.begin(), written.end(), [&](const std::string* p) { return *p == path; })) continue;
    written.push_back(&path);
    const auto* d = dynamic_cast<const DmData*>(f.get());
    out += "DmFile=";
    out += CsvFieldText(MakeRelativeWindowsPath(workFilePath.c_str(), path.c_str()).c_str());
    out += ',' + std::to_string(f->GetPlaneZone()) + ',' + (d && d->IsTokyo() ? "1" : "0") + "\r\n";
  }
  FormatDmDispLine(m_disp, out, "DmDisp3");
}

void Dm::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  for (const auto& f : m_files) {
    if (auto* d = dynamic_cast<DmData*>(f.get())) d->BeginDraw(dc, t, client, clip);
  }
}

// Passes form the outer loop, so one pass is finished for every file before the next begins, and a
// later pass of one file draws over earlier passes of all. endPass is excluded: 0 and 3 draw
// passes 0, 1 and 2.
void Dm::DrawGroups(int firstPass, int endPass) {
  for (int pass = firstPass; pass < endPass; ++pass) {
    for (const auto& f : m_files) {
      if (auto* d = dynamic_cast<DmData*>(f.get())) d->DrawPass(pass, m_disp);
    }
  }
}
