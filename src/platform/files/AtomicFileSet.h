#pragma once
// Saving several files that belong together (a ".gen" with its ".csv") so that they change together or not
// at all: each is written to a temporary file beside its target; only when every temporary file has been
// written and closed without error do they replace their targets. Each previous target is first moved
// aside by a rename (hard links are not used: FAT/exFAT sticks and some network shares have none) and is
// put back when a later step fails, so a failure leaves the previous set as it was.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vn {

class AtomicFileSet {
 public:
  AtomicFileSet() = default;
  // Removes every temporary file when CommitAll did not succeed.
  ~AtomicFileSet();
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;

  // Creates the temporary file for a target (CP932 path) and returns its stream; null when it cannot be
  // created.
  FILE* Add(const char* sjisPath);
  // Removes a target with the set: it is moved aside when the set replaces its targets, deleted once all
  // are in place, and put back when the commit fails. Nothing is done for a path that holds no file.
  void Remove(const char* sjisPath);
  // Closes and checks every stream, then replaces the targets one by one. False on any failure; FailedTarget
  // then names the file (CP932) that could not be written or replaced.
  bool CommitAll();
  // Drops every temporary file; the targets stay untouched.
  void Discard();
  const std::string& FailedTarget() const { return m_failed; }

  // Tests: called for each file before its stream is closed; answering true makes that file fail as a
  // failed write would. Returns the previous hook.
  using FaultHook = std::function<bool(const std::string& sjisTarget)>;
  static FaultHook SetFaultHook(FaultHook hook);

  // Tests: called before each rename of a commit; answering true makes that rename fail as a file system
  // that refuses it would. Returns the previous hook.
  enum class RenameStep {
    kKeepPrevious,  // the previous target moved aside
    kReplace,       // the temporary file renamed to the target
    kRestore,       // a previous target put back after a failure
  };
  using RenameFaultHook = std::function<bool(RenameStep step, const std::string& sjisTarget)>;
  static RenameFaultHook SetRenameFaultHook(RenameFaultHook hook);

 private:
  struct Entry {
    std::string sjisTarget;
    std::string target;  // on-disk paths
    std::string temp;    // the new contents until they replace the target
    std::string backup;  // the previous target, moved aside while the set is replaced
    bool replaced = false;
    bool remove = false;  // the target goes, nothing replaces it
    FILE* file = nullptr;
  };
  bool Rename(RenameStep step, const Entry& e, const std::string& from, const std::string& to) const;
  // Moves entry i's previous target aside and its new file in; false on the first step that fails.
  bool ReplaceOne(Entry& e);
  // Undoes the replacements of entries [0, count) in reverse order.
  void RollBack(std::size_t count);

  std::vector<Entry> m_entries;
  std::string m_failed;
};

}  // namespace vn
