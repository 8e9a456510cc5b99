#pragma once
// Saving without destroying the only copy: the new contents go to a temporary file in the target's
// folder, which replaces the target only after every write and the close succeeded.
#include <cstdio>

#include "platform/files/AtomicFileSet.h"

namespace vn {

class AtomicFileWriter {
 public:
  // `sjisPath` is the file to write (CP932). The temporary file is created at once.
  explicit AtomicFileWriter(const char* sjisPath);
  // Removes the temporary file when Commit did not run or failed.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The stream to write to; null when the temporary file could not be created.
  FILE* File() const { return m_file; }
  // Flushes, closes and checks the stream, then renames the temporary file over the target. False on any
  // failure, after which the target is as it was.
  bool Commit();

 private:
  AtomicFileSet m_set;
  FILE* m_file = nullptr;
};

}  // namespace vn
