/*
 * Replaces a group of files in two phases. Add creates one temporary file per target and hands out
 * its stream, which stays owned by the entry; callers write to it but must not close it. CommitAll
 * first closes and checks every stream, and starts renaming only when all are good. Discard
 * deletes whatever temporary and backup names the entries still hold, so a name is cleared once it
 * has been renamed away.
 */
#include "platform/AtomicFileSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/FileSys.h"

namespace vn {

namespace {

AtomicFileSet::FaultHook& SaveFaultHook() {
  static AtomicFileSet::FaultHook hook;
  return hook;
}

std::string UniqueName(const std::string& base, const char* tag) {
  static std::atomic<unsigned> counter{0};
  return base + tag + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

AtomicFileSet::FaultHook AtomicFileSet::SetFaultHook(FaultHook hook) {
  FaultHook old = std::move(SaveFaultHook());
  SaveFaultHook() = std::move(hook);
  return old;
}

AtomicFileSet::~AtomicFileSet() { Discard(); }

FILE* AtomicFileSet::Add(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return nullptr;
  Entry e;
  e.sjisTarget = sjisPath;
  e.target = ToNativePath(sjisPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    e.temp = UniqueName(e.target, ".vntmp");
    // 0666 so that the finished file gets the permissions (after umask) of a plain fopen.
    const int fd = ::open(e.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // O_EXCL refuses a name that exists already. The next attempt draws a new number from the
      // counter; any other error would only repeat, so it ends the search.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    e.file = ::fdopen(fd, "wb");
    if (!e.file) {
      ::close(fd);
      ::unlink(e.temp.c_str());
      return nullptr;
    }
    m_entries.push_back(e);
    return e.file;
  }
  return nullptr;
}

void AtomicFileSet::Discard() {
  for (Entry& e : m_entries) {
    if (e.file) std::fclose(e.file);
    e.file = nullptr;
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
  }
  m_entries.clear();
}

bool AtomicFileSet::CommitAll() {
  m_failed.clear();
  bool ok = true;
  for (Entry& e : m_entries) {
    bool good = std::ferror(e.file) == 0;
    if (SaveFaultHook() && SaveFaultHook()(e.sjisTarget)) good = false;
    good = std::fflush(e.file) == 0 && good;
    good = std::fclose(e.file) == 0 && good;
    e.file = nullptr;
    // Only the first failing file is reported, yet the loop goes on so that every stream gets
    // closed.
    if (!good && ok) {
      ok = false;
      m_failed = e.sjisTarget;
    }
  }
  if (!ok) {
    Discard();
    return false;
  }
  // Keep a link to every previous target so that a failed rename can put the set back.
  for (Entry& e : m_entries) {
    std::string backup = UniqueName(e.target, ".vnold");
    // A hard link gives the old file a second name without copying, so its contents outlive the
    // rename over the target.
    if (::link(e.target.c_str(), backup.c_str()) == 0) e.backup = backup;
  }
  std::size_t done = 0;
  for (; done < m_entries.size(); ++done) {
    Entry& e = m_entries[done];
    if (std::rename(e.temp.c_str(), e.target.c_str()) != 0) break;
    e.temp.clear();
  }
  if (done < m_entries.size()) {
    // Here done is the index of the rename that failed: with three entries and a failure at the
    // second, done is 1 and the loop below visits only entry 0.
    m_failed = m_entries[done].sjisTarget;
    for (std::size_t i = 0; i < done; ++i) {
      Entry& e = m_entries[i];
      if (!e.backup.empty()) {
        if (std::rename(e.backup.c_str(), e.target.c_str()) == 0) e.backup.clear();
      } else {
        ::unlink(e.target.c_str());  // there was no previous file
      }
    }
    Discard();
    return false;
  }
  for (Entry& e : m_entries) {
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
    e.backup.clear();
  }
  m_entries.clear();
  return true;
}

}  // namespace vn
