#pragma once
// Small Digital Map 25000 (SAL) data sets written by the tests: the map information, the point files and the
// record files of one stem, with points given in degrees east and north of the data set's south-west corner.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace saldata {

// The south-west corner (139 E, 35 N) and the side of the data set, degrees.
constexpr double kWest = 139.0;
constexpr double kSouth = 35.0;
constexpr double kSide = 0.1;
constexpr double kUnits = 36000000.0;  // file units per degree

// "SB{15}"
inline std::string Item(const std::string& tag, const std::string& value) { return tag + "{" + value + "}"; }
// "CV(ID{CV0000001}{3,4,5})"
inline std::string Element(const std::string& tag, const std::string& id, const std::vector<int>& points) {
  std::string list;
  for (std::size_t i = 0; i < points.size(); ++i) list += (i ? "," : "") + std::to_string(points[i]);
  return tag + "(ID{" + id + "}{" + list + "})";
}
// One record line: "DK(ID{DK0000001}){items}".
inline std::string Record(const std::string& code, const std::string& number, const std::string& items) {
  return code + "(ID{" + code + number + "}){" + items + "}\n";
}

class DataSet {
 public:
  explicit DataSet(std::string name = "sal") : m_name(std::move(name)) {}

  // A point of the ".slp" (or "MH.slp") file at degrees east and north of the corner; its 1-based number.
  int Point(double east, double north) { return Add(m_points, east, north); }
  int MeshPoint(double east, double north) { return Add(m_mesh, east, north); }
  // Appends record lines to the file of a code ("DK", "MH"...); an empty text makes an empty file.
  void Records(const std::string& code, const std::string& lines) { m_files[code] += lines; }
  // The counts the map information announces (default: the real ones).
  void Announce(int points, int mesh) {
    m_announcedPoints = points;
    m_announcedMesh = mesh;
  }
  // Writes everything (in a sub-folder named like the data set when asked) and returns the ".slm" path
  // beside which the reader is pointed.
  std::string Write(bool subFolder = false, int mapInfoLines = 10, const std::string& slmName = "") {
    const std::string folder = subFolder ? m_name + "/" : "";
    char line[96];
    std::snprintf(line, sizeof line, "%lld,%lld\n", static_cast<long long>(kWest * kUnits),
                  static_cast<long long>(kSouth * kUnits));
    std::string slm = line;
    std::snprintf(line, sizeof line, "%lld,%lld\n", static_cast<long long>(kSide * kUnits),
                  static_cast<long long>(kSide * kUnits));
    slm += line;
    slm += std::to_string(m_announcedPoints >= 0 ? m_announcedPoints : static_cast<int>(m_points.size())) + "\n";
    slm += std::to_string(m_announcedMesh >= 0 ? m_announcedMesh : static_cast<int>(m_mesh.size())) + "\n";
    for (int i = 4; i < mapInfoLines; ++i) slm += "0\n";
    m_dir.Write(folder + m_name + ".slm", slm);
    m_dir.Write(folder + m_name + ".slp", Lines(m_points));
    m_dir.Write(folder + m_name + "MH.slp", Lines(m_mesh));
    for (const char* code : {"DK", "TK", "GK", "GD", "KK", "SK", "HA", "TO", "YO", "EK", "CM", "KO", "KJ", "MH"}) {
      const auto it = m_files.find(code);
      m_dir.Write(folder + m_name + code + ".sal", it == m_files.end() ? std::string() : it->second);
    }
    // The picked ".slm" beside the sub-folder is only a handle.
    const std::string picked = slmName.empty() ? m_name + ".slm" : slmName;
    if (subFolder) return m_dir.Write(picked, slm);
    return m_dir.Path() + picked;
  }
  const vntest::TempDir& Dir() const { return m_dir; }

 private:
  static int Add(std::vector<std::pair<long long, long long>>& table, double east, double north) {
    table.emplace_back(static_cast<long long>(east * kUnits + 0.5), static_cast<long long>(north * kUnits + 0.5));
    return static_cast<int>(table.size());
  }
  static std::string Lines(const std::vector<std::pair<long long, long long>>& table) {
    std::string out;
    char line[40];
    for (const auto& [x, y] : table) {
      std::snprintf(line, sizeof line, "%8lld%8lld\n", x, y);
      out += line;
    }
    return out;
  }

  vntest::TempDir m_dir;
  std::string m_name;
  std::vector<std::pair<long long, long long>> m_points;
  std::vector<std::pair<long long, long long>> m_mesh;
  std::map<std::string, std::string> m_files;
  int m_announcedPoints = -1;
  int m_announcedMesh = -1;
};

}  // namespace saldata
