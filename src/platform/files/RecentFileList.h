#pragma once
// The framework's recent-file list: the most recent first, at most a fixed number of paths, kept in the
// profile section "Recent File List" under "File1", "File2", ... Paths are CP932.
#include <string>
#include <vector>

namespace vn {

class RecentFileList {
 public:
  explicit RecentFileList(int size = 8) : m_size(size) {}

  int Size() const { return m_size; }
  int Count() const { return static_cast<int>(m_paths.size()); }
  const std::string& Path(int index) const { return m_paths[static_cast<std::size_t>(index)]; }

  // Puts the path on top; an entry of the same path moves up instead of doubling; the oldest entry beyond
  // the size drops out. Empty paths are ignored.
  void Add(const std::string& path);
  void Remove(int index);

  void Load();
  // Writes every entry and removes stale keys.
  void Save() const;

  // Menu text of an entry: "&1 " and the path, shortened in the middle to about 60 bytes without splitting
  // a double-byte character.
  std::string MenuText(int index) const;

 private:
  int m_size;
  std::vector<std::string> m_paths;
};

// The program's list (8 entries), loaded by the application at start-up.
RecentFileList& RecentFiles();
// Adds a path to the program's list and writes the list to the profile.
void AddToRecentFileList(const std::string& path);

}  // namespace vn
