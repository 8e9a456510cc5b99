/*
 * Wraps an AtomicFileSet holding one target; the stream belongs to the set, and Commit works only
 * once.
 */
#include "platform/files/AtomicFile.h"

namespace vn {

AtomicFileWriter::AtomicFileWriter(const char* sjisPath) { m_file = m_set.Add(sjisPath); }

AtomicFileWriter::~AtomicFileWriter() = default;

bool AtomicFileWriter::Commit() {
  if (!m_file) return false;
  m_file = nullptr;
  return m_set.CommitAll();
}

}  // namespace vn
