/*
 * Writes a file through a temporary neighbour, so that the target is replaced only when Commit
 * succeeds. The constructor creates the temporary file and opens the stream on it. Commit flushes,
 * closes and renames it over the target, while Discard, which the destructor also runs, closes and
 * deletes it.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/FileSys.h"

namespace vn {

AtomicFileWriter::AtomicFileWriter(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return;
  m_target = ToNativePath(sjisPath);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // It lies in the target's own directory because rename cannot cross file systems.
    m_temp = m_target + ".vntmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // 0666 so that the finished file gets the same permissions (after umask) as a plain fopen.
    const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
      ::close(fd);
      ::unlink(m_temp.c_str());
    }
    return;
  }
  m_temp.clear();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_temp.empty()) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
  }
}

bool AtomicFileWriter::Commit() {
  if (!m_file) return false;
  bool ok = std::ferror(m_file) == 0;
  // Each call stands left of "&& ok" so that it runs even after an earlier failure.
  ok = std::fflush(m_file) == 0 && ok;
  ok = std::fclose(m_file) == 0 && ok;
  m_file = nullptr;
  if (ok) ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  m_temp.clear();
  return true;
}

}  // namespace vn
