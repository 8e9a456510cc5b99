#pragma once
// Small user-layer files written by the document tests.
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace docfiles {

// A ".gen" point file with its ".csv" (one row per point, the title "p<UserID>"); returns the ".gen" path.
inline std::string WritePointGen(const vntest::TempDir& dir, const std::string& name,
                                 const std::vector<std::pair<double, double>>& points) {
  std::string gen;
  std::string csv = vntest::Sj(
      "UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,記号\r\n");
  char line[200];
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::snprintf(line, sizeof line, "%10d %.6f %.6f\r\n", static_cast<int>(i + 1), points[i].first, points[i].second);
    gen += line;
    std::snprintf(line, sizeof line, "%d,p%d,,,,,,,,,255,1\r\n", static_cast<int>(i + 1), static_cast<int>(i + 1));
    csv += line;
  }
  gen += "END\r\n";
  dir.Write(name.substr(0, name.rfind('.')) + ".csv", csv);
  return dir.Write(name, gen);
}

// Two points in Tokyo, in degrees.
inline std::string WriteTokyoPoints(const vntest::TempDir& dir, const std::string& name) {
  return WritePointGen(dir, name, {{139.70, 35.68}, {139.75, 35.70}});
}

}  // namespace docfiles
