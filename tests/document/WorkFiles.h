#pragma once
// What the work-file tests share: view hooks that remember where the reader zoomed and take the environment
// line into an installed settings block, small user-layer files, and work-file text written from UTF-8
// lines (converted to CP932, each ended by CR LF).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFakes.h"
#include "DocFiles.h"
#include "TestSupport.h"
#include "view/AppSettings.h"

namespace workfiles {

class WorkHooks : public FakeHooks {
 public:
  void ZoomToRect(const MapRect& rect) override { zooms.push_back(rect); }
  void ClearZoomHistory() override { ++historyClears; }
  bool ReadEnvLine(const char* value) override {
    envLines.emplace_back(value);
    return settings.ReadEnvLine(value);
  }
  std::vector<MapRect> zooms;
  int historyClears = 0;
  std::vector<std::string> envLines;
  AppSettings settings;
};

// A document wired to WorkHooks, whose settings block is the installed one while it lives (so the writer
// writes back what the reader took).
template <class Hooks = WorkHooks>
struct BasicWorkDoc {
  BasicWorkDoc() {
    hooks.settings.getSysEnvMode = 1;
    previous = InstallAppSettings(&hooks.settings);
    doc.SetViewHooks(&hooks);
  }
  ~BasicWorkDoc() { InstallAppSettings(previous); }
  DocProfileReset profile;
  Hooks hooks;
  AppSettings* previous = nullptr;
  CPuxDoc doc;
};
using WorkDoc = BasicWorkDoc<>;

// Opens the work file through the open command; the texts of the message boxes it showed.
inline std::vector<std::string> OpenWorkFileReporting(CPuxDoc& doc, const std::string& path) {
  vntest::ScopedMessageBoxes boxes;
  doc.OpenWorkFile(path);
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
  return texts;
}

// Lines given in UTF-8 as one work-file text in CP932 with CR LF.
inline std::string WorkText(const std::vector<std::string>& utf8Lines) {
  std::string out;
  for (const std::string& line : utf8Lines) out += vntest::Sj(line.c_str()) + "\r\n";
  return out;
}

// The lines of a CP932 text split at CR LF (a CR LF inside a quoted field stays in its line).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      ++i;
      continue;
    }
    cur += c;
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The lines of the work file the document writes to the path (the write must succeed).
inline std::vector<std::string> WrittenLines(CPuxDoc& doc, const std::string& path) {
  EXPECT_EQ(doc.WriteWorkFile(path), FR_SUCCESS);
  return Lines(vntest::ReadFileBytes(path));
}

// Whether the lines hold this one (given in UTF-8).
inline bool HasLine(const std::vector<std::string>& lines, const std::string& utf8) {
  const std::string line = vntest::Sj(utf8.c_str());
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// A ".gen" line file with its ".csv": each line a list of (x, y) vertices; returns the ".gen" path.
inline std::string WriteLineGen(const vntest::TempDir& dir, const std::string& name,
                                const std::vector<std::vector<std::pair<double, double>>>& lines) {
  std::string gen;
  std::string csv = vntest::Sj(
      "UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,線種\r\n");
  char buf[200];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%d\r\n", static_cast<int>(i + 1));
    gen += buf;
    for (const auto& p : lines[i]) {
      std::snprintf(buf, sizeof buf, "%.6f %.6f\r\n", p.first, p.second);
      gen += buf;
    }
    gen += "END\r\n";
    std::snprintf(buf, sizeof buf, "%d,l%d,,,,,,,,,255,1\r\n", static_cast<int>(i + 1), static_cast<int>(i + 1));
    csv += buf;
  }
  gen += "END\r\n";
  dir.Write(name.substr(0, name.rfind('.')) + ".csv", csv);
  return dir.Write(name, gen);
}

// A ".gen" polygon file with its ".csv": two squares near Tokyo, the first with a square hole.
inline std::string WritePolygonGen(const vntest::TempDir& dir, const std::string& name) {
  const std::string gen =
      "1 139.705 35.685\r\n139.70 35.68\r\n139.71 35.68\r\n139.71 35.69\r\n139.70 35.69\r\n139.70 35.68\r\nEND\r\n"
      "-99999\r\n139.703 35.683\r\n139.703 35.687\r\n139.707 35.687\r\n139.707 35.683\r\n139.703 35.683\r\nEND\r\n"
      "2 139.725 35.685\r\n139.72 35.68\r\n139.73 35.68\r\n139.73 35.69\r\n139.72 35.69\r\n139.72 35.68\r\nEND\r\n"
      "END\r\n";
  const std::string csv = vntest::Sj(
      "UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,塗り,境界線色,境界線\r\n"
      "1,池のある区画,,,,,,,,,12632256,6,10526880,1\r\n"
      "2,区画二,,,,,,,,,12632256,6,10526880,1\r\n");
  dir.Write(name.substr(0, name.rfind('.')) + ".csv", csv);
  return dir.Write(name, gen);
}

}  // namespace workfiles
