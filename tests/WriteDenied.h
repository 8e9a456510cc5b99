#pragma once
// A folder (and the files in it) that the test may read but not write, as a user's read-only folder is. The
// system lets root write anything, so a test run as root acts as an ordinary user for the scope.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vntest {

class ScopedWriteDenied {
 public:
  // `folder` is a native path ending in "/".
  explicit ScopedWriteDenied(const std::string& folder) : m_folder(folder) {
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
      ::chmod(entry.path().c_str(), 0444);
    }
    ::chmod(m_folder.c_str(), 0555);
    if (::geteuid() == 0) m_dropped = ::seteuid(kNobody) == 0;
  }
  ~ScopedWriteDenied() {
    if (m_dropped) (void)!::seteuid(0);
    ::chmod(m_folder.c_str(), 0755);
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
      ::chmod(entry.path().c_str(), 0644);
    }
  }
  ScopedWriteDenied(const ScopedWriteDenied&) = delete;
  ScopedWriteDenied& operator=(const ScopedWriteDenied&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  std::string m_folder;
  bool m_dropped = false;
};

}  // namespace vntest
