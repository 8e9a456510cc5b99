/*
 * Replaces a group of files by way of temporary files and renames. Add and Remove only queue
 * entries; CommitAll first closes and checks every stream, then swaps the targets in queue order
 * through ReplaceOne. If a swap fails, RollBack undoes the ones made and Discard deletes the
 * remaining temporary files. An entry's `temp` and `backup` name files the set still has to deal
 * with, and an empty string means there is nothing to do.
 */
#include "platform/files/AtomicFileSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/FileSys.h"

namespace vn {

namespace {

AtomicFileSet::FaultHook& SaveFaultHook() {
  static AtomicFileSet::FaultHook hook;
  return hook;
}

AtomicFileSet::RenameFaultHook& SaveRenameFaultHook() {
  static AtomicFileSet::RenameFaultHook hook;
  return hook;
}

// The process id separates processes and the counter separates calls: "a.gen" with ".vntmp" in
// process 123 first gives "a.gen.vntmp123_0".
std::string UniqueName(const std::string& base, const char* tag) {
  static std::atomic<unsigned> counter{0};
  return base + tag + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// A name beside `base` that nothing uses yet, so that moving a file there never replaces another one.
std::string UnusedName(const std::string& base, const char* tag) {
  struct stat st;
  for (;;) {
    std::string name = UniqueName(base, tag);
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
}

}  // namespace

AtomicFileSet::FaultHook AtomicFileSet::SetFaultHook(FaultHook hook) {
  FaultHook old = std::move(SaveFaultHook());
  SaveFaultHook() = std::move(hook);
  return old;
}

AtomicFileSet::RenameFaultHook AtomicFileSet::SetRenameFaultHook(RenameFaultHook hook) {
  RenameFaultHook old = std::move(SaveRenameFaultHook());
  SaveRenameFaultHook() = std::move(hook);
  return old;
}

AtomicFileSet::~AtomicFileSet() { Discard(); }

// The set owns the returned stream and closes it in CommitAll or Discard, so callers must not
// close it themselves.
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
      // A taken name is retried with the next counter value, at most 100 times; another error
      // would only repeat, so it ends the search.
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

void AtomicFileSet::Remove(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return;
  Entry e;
  e.sjisTarget = sjisPath;
  e.target = ToNativePath(sjisPath);
  e.remove = true;
  m_entries.push_back(std::move(e));
}

void AtomicFileSet::Discard() {
  for (Entry& e : m_entries) {
    if (e.file) std::fclose(e.file);
    e.file = nullptr;
    // ReplaceOne clears `temp` once the file has become the target, and removal entries never have
    // one.
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
  }
  m_entries.clear();
}

bool AtomicFileSet::Rename(RenameStep step, const Entry& e, const std::string& from, const std::string& to) const {
  if (SaveRenameFaultHook() && SaveRenameFaultHook()(step, e.sjisTarget)) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// On failure the previous target may already be moved aside, with `backup` set, so the caller has
// to roll back this entry too.
bool AtomicFileSet::ReplaceOne(Entry& e) {
  struct stat st;
  if (::lstat(e.target.c_str(), &st) == 0) {
    // For a folder, a removal counts as done and a replacement fails.
    if (S_ISDIR(st.st_mode)) return e.remove;  // a folder is never replaced by a file, nor removed
    std::string backup = UnusedName(e.target, ".vnold");
    if (!Rename(RenameStep::kKeepPrevious, e, e.target, backup)) return false;
    e.backup = std::move(backup);
  } else if (errno != ENOENT) {
    return false;
  }
  if (e.remove) return true;
  if (!Rename(RenameStep::kReplace, e, e.temp, e.target)) return false;
  e.temp.clear();
  e.replaced = true;
  return true;
}

void AtomicFileSet::RollBack(std::size_t count) {
  // Reverse order matters when a target was queued twice: the second entry's backup is the first
  // one's new file, so it must go back before the first restores the original. A count of 2 visits
  // entries 1 and 0.
  for (std::size_t i = count; i-- > 0;) {
    Entry& e = m_entries[i];
    if (!e.backup.empty()) {
      // When even this fails the previous file stays under its backup name: it is never deleted.
      Rename(RenameStep::kRestore, e, e.backup, e.target);
      // Cleared even after a failed restore, so that the Discard that follows cannot delete the
      // kept file.
      e.backup.clear();
    } else if (e.replaced) {
      ::unlink(e.target.c_str());  // there was no previous file
    }
    e.replaced = false;
  }
}

bool AtomicFileSet::CommitAll() {
  m_failed.clear();
  bool ok = true;
  for (Entry& e : m_entries) {
    if (e.remove) continue;
    bool good = std::ferror(e.file) == 0;
    if (SaveFaultHook() && SaveFaultHook()(e.sjisTarget)) good = false;
    // The call stands left of `&&` so that flush and close run even for a stream already known to
    // be bad.
    good = std::fflush(e.file) == 0 && good;
    good = std::fclose(e.file) == 0 && good;
    e.file = nullptr;
    if (!good && ok) {
      ok = false;
      m_failed = e.sjisTarget;
    }
  }
  // No target has been touched up to here, so dropping the temporary files is enough.
  if (!ok) {
    Discard();
    return false;
  }
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (!ReplaceOne(m_entries[i])) {
      m_failed = m_entries[i].sjisTarget;
      // i + 1 includes the entry that just failed.
      RollBack(i + 1);
      Discard();
      return false;
    }
  }
  // Backups go only when every target is in place, since until then a rollback may need them.
  for (Entry& e : m_entries) {
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
  }
  m_entries.clear();
  return true;
}

}  // namespace vn
