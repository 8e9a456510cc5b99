#pragma once
// A DXF file read block by block and handed out as trimmed lines of at most 2,047 characters. The text is
// what a Windows text-mode read gives (each CR LF becomes LF, a 0x1A byte ends it), as if held whole, but
// only one block and the last two lines are in memory: a large drawing needs no buffer of its own size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "util/Messages.h"

class DxfTextFile {
 public:
  static constexpr std::size_t kDefaultBlock = 1 << 20;

  explicit DxfTextFile(std::size_t blockSize = kDefaultBlock);
  ~DxfTextFile();
  DxfTextFile(const DxfTextFile&) = delete;
  DxfTextFile& operator=(const DxfTextFile&) = delete;

  // FR_SUCCESS, FR_CANNOT_OPEN, FR_READ_FAILED (the first block could not be read) or FR_OUT_OF_MEMORY.
  FileResult Open(const char* path);
  // The next line without its LF, spaces and tabs at both ends and CRs at its end; a line longer than
  // 2,047 characters goes on as the next one. False at the end of the text. The line's bytes stay only
  // until the next call.
  bool NextLine(std::string_view& line);
  // Offset in the text of the next line.
  std::size_t Position() const { return static_cast<std::size_t>(m_base + m_pos); }
  // Back to the start of one of the last two lines handed out (or to where the reading is).
  void SetPosition(std::size_t position);
  // Bytes of the file when it was opened (0 when unknown).
  std::uint64_t FileBytes() const { return m_fileBytes; }
  // Whether a block after the first could not be read: the text ended there.
  bool ReadFailed() const { return m_failed; }

 private:
  static constexpr std::size_t kLongest = 2047;

  // Makes kLongest + 1 bytes from the position available, or as many as the text still has.
  void Fill();
  // Reads one block behind the bytes held and brings it into text mode.
  void ReadBlock();

  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> m_file;
  std::size_t m_block;
  std::size_t m_capacity = 0;
  std::unique_ptr<char[]> m_buffer;
  std::uint64_t m_fileBytes = 0;
  std::uint64_t m_base = 0;   // text offset of m_buffer[0]
  std::size_t m_pos = 0;      // of the next line, in the buffer
  std::size_t m_end = 0;      // bytes held
  std::size_t m_lineStart[2] = {0, 0};  // of the last two lines handed out, in the buffer
  bool m_heldCr = false;      // a block ended in CR: whether it is the CR of CR LF shows with the next
  bool m_done = false;        // nothing more to read
  bool m_failed = false;
};
