#include "formats/dxf/DxfTextFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files/FileSys.h"

DxfTextFile::DxfTextFile(std::size_t blockSize) : m_block(std::max<std::size_t>(blockSize, 1)) {}

DxfTextFile::~DxfTextFile() = default;

FileResult DxfTextFile::Open(const char* path) {
  m_file.reset(path ? vn::OpenFile(path, "rb") : nullptr);
  if (!m_file) return FR_CANNOT_OPEN;
  const std::int64_t bytes = vn::FileSize(path);
  m_fileBytes = bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
  // The bytes kept across a refill are the last two lines and the piece being looked at: under three
  // lines of kLongest + 1 bytes.
  m_capacity = m_block + 1 + 3 * (kLongest + 1);
  m_buffer.reset(new (std::nothrow) char[m_capacity]);
  if (!m_buffer) {
    m_file.reset();
    return FR_OUT_OF_MEMORY;
  }
  m_base = 0;
  m_pos = m_end = 0;
  m_lineStart[0] = m_lineStart[1] = 0;
  m_heldCr = m_done = m_failed = false;
  ReadBlock();
  if (m_failed) {
    m_file.reset();
    return FR_READ_FAILED;
  }
  return FR_SUCCESS;
}

void DxfTextFile::ReadBlock() {
  // The raw bytes go one place behind the text held, so that a CR held back from the last block can still
  // be written before them; converting only ever writes at or before where it reads.
  char* raw = m_buffer.get() + m_end + 1;
  std::size_t n = std::fread(raw, 1, m_block, m_file.get());
  bool last = n < m_block;
  if (last) {
    m_failed = std::ferror(m_file.get()) != 0;
    m_done = true;
  }
  if (const void* eof = std::memchr(raw, '\x1a', n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(eof) - raw);
    last = true;
    m_done = true;
  }
  char* out = m_buffer.get() + m_end;
  std::size_t w = 0;
  if (m_heldCr) {
    m_heldCr = false;
    if (n == 0 || raw[0] != '\n') out[w++] = '\r';
  }
  std::size_t r = 0;
  while (r < n) {
    const void* cr = std::memchr(raw + r, '\r', n - r);
    const std::size_t stop = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - raw) : n;
    std::memmove(out + w, raw + r, stop - r);
    w += stop - r;
    r = stop;
    if (r == n) break;
    if (r + 1 < n) {
      if (raw[r + 1] != '\n') out[w++] = '\r';  // a CR of its own stays
    } else if (last) {
      out[w++] = '\r';
    } else {
      m_heldCr = true;
    }
    ++r;
  }
  m_end += w;
}

void DxfTextFile::Fill() {
  if (m_done || m_end - m_pos > kLongest) return;
  // Keep the last two lines: the reader may go back to either.
  const std::size_t keep = std::min({m_lineStart[0], m_lineStart[1], m_pos});
  if (keep > 0) {
    std::memmove(m_buffer.get(), m_buffer.get() + keep, m_end - keep);
    m_base += keep;
    m_end -= keep;
    m_pos -= keep;
    m_lineStart[0] -= std::min(m_lineStart[0], keep);
    m_lineStart[1] -= std::min(m_lineStart[1], keep);
  }
  while (!m_done && m_end - m_pos <= kLongest) {
    if (m_capacity - m_end < m_block + 1) {
      // Only lines the reader no longer needs can be dropped; more room is never needed.
      m_done = true;
      m_failed = true;
      break;
    }
    ReadBlock();
  }
}

bool DxfTextFile::NextLine(std::string_view& line) {
  Fill();
  if (m_pos >= m_end) return false;
  const char* begin = m_buffer.get() + m_pos;
  const std::size_t left = m_end - m_pos;
  const void* lf = std::memchr(begin, '\n', std::min(left, kLongest + 1));
  std::size_t length = 0, advance = 0;
  if (lf) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    advance = length + 1;
  } else {
    // A longer line goes on as the next one.
    length = advance = std::min(left, kLongest);
  }
  m_lineStart[0] = m_lineStart[1];
  m_lineStart[1] = m_pos;
  m_pos += advance;
  std::size_t a = 0;
  while (a < length && (begin[a] == ' ' || begin[a] == '\t')) ++a;
  while (length > a && (begin[length - 1] == ' ' || begin[length - 1] == '\t' || begin[length - 1] == '\r' ||
                        begin[length - 1] == '\n')) {
    --length;
  }
  line = std::string_view(begin + a, length - a);
  return true;
}

void DxfTextFile::SetPosition(std::size_t position) {
  if (position < m_base) return;
  m_pos = std::min(static_cast<std::size_t>(position - m_base), m_end);
}
