/*
 * Keeps a list of recently used paths in memory, mirrors it to numbered profile entries and builds
 * the menu text for each. Add and Remove change the memory only; Save writes the list out. Load
 * has to come before the first AddToRecentFileList, because Save removes the stored keys for which
 * the list has no path.
 */
#include "platform/files/RecentFileList.h"

#include <algorithm>
#include <string_view>

#include "platform/files/Profile.h"
#include "platform/Sjis.h"

namespace vn {
namespace {

constexpr const char* kRecentSection = "Recent File List";
constexpr std::size_t kRecentMenuBytes = 60;

std::string RecentKey(int index) { return "File" + std::to_string(index + 1); }

// The number of bytes of `text` that fit in `limit` without ending inside a double-byte character.
std::size_t WholeCharsPrefix(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A lead byte at the very end of the text has no partner and counts as one byte.
    std::size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace

void RecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  auto same = std::find(m_paths.begin(), m_paths.end(), path);
  if (same != m_paths.end()) m_paths.erase(same);
  m_paths.insert(m_paths.begin(), path);
  if (m_paths.size() > static_cast<std::size_t>(m_size)) m_paths.resize(static_cast<std::size_t>(m_size));
}

void RecentFileList::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  m_paths.erase(m_paths.begin() + index);
}

void RecentFileList::Load() {
  m_paths.clear();
  for (int i = 0; i < m_size; ++i) {
    std::string path = GetProfileString(kRecentSection, RecentKey(i).c_str(), "");
    // Gaps and duplicates in the stored keys are closed up, so File3 may land at index 1.
    if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) m_paths.push_back(path);
  }
}

void RecentFileList::Save() const {
  for (int i = 0; i < m_size; ++i) {
    const std::string key = RecentKey(i);
    // A null value removes the key, which clears slots left over from a longer list.
    WriteProfileString(kRecentSection, key.c_str(), i < Count() ? Path(i).c_str() : nullptr);
  }
}

std::string RecentFileList::MenuText(int index) const {
  if (index < 0 || index >= Count()) return {};
  const std::string& path = Path(index);
  std::string shown = path;
  if (path.size() > kRecentMenuBytes) {
    // Keep the start (the top folders) and the end (the file name), the middle becomes "...".
    const std::size_t slash = path.rfind('/');
    std::string tail = slash == std::string::npos ? path : path.substr(slash);
    // A tail of 56 bytes or more leaves no useful room for a head. Without a slash the tail is the
    // whole path, already over 60 bytes, so it also ends up here.
    if (tail.size() + 4 >= kRecentMenuBytes) {
      shown = "..." + tail;
    } else {
      // With a 20-byte tail the head may take 60 - 20 - 3 = 37 bytes, one less if the cut would
      // split a character.
      std::size_t head = WholeCharsPrefix(path, kRecentMenuBytes - tail.size() - 3);
      shown = path.substr(0, head) + "..." + tail;
    }
  }
  // "&" would turn the next character into a mnemonic.
  std::string escaped;
  // Going byte by byte is sound in CP932: trail bytes start at 0x40, above both '&' and '/'.
  for (char c : shown) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return "&" + std::to_string(index + 1) + " " + escaped;
}

RecentFileList& RecentFiles() {
  static RecentFileList list(8);
  return list;
}

void AddToRecentFileList(const std::string& path) {
  RecentFiles().Add(path);
  RecentFiles().Save();
}

}  // namespace vn
