#pragma once
// Saving several files that belong together (a ".gen" with its ".csv") so that they change together or not
// at all: each is written to a temporary file beside its target; only when every temporary file has been
// written and closed without error are they renamed over their targets. A rename that fails puts back the
// targets already replaced, so a failure leaves the previous set as it was.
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
  // Closes and checks every stream, then renames them all. False on any failure; FailedTarget then names
  // the file (CP932) that could not be written or renamed.
  bool CommitAll();
  // Drops every temporary file; the targets stay untouched.
  void Discard();
  const std::string& FailedTarget() const { return m_failed; }

  // Tests: called for each file before its stream is closed; answering true makes that file fail as a
  // failed write would. Returns the previous hook.
  using FaultHook = std::function<bool(const std::string& sjisTarget)>;
  static FaultHook SetFaultHook(FaultHook hook);

 private:
  struct Entry {
    std::string sjisTarget;
    std::string target;  // on-disk paths
    std::string temp;
    std::string backup;  // a link to the previous target while the set is renamed
    FILE* file = nullptr;
  };
  std::vector<Entry> m_entries;
  std::string m_failed;
};

}  // namespace vn
