/*
 * Loads a whole file into one memory block, reduces it to what a text-mode read gives, and hands
 * it out from a moving position. Open has to succeed before there is anything to read;
 * ConvertUtf8ToCp932 may then replace the block, which restarts reading. The line and record
 * readers find their pieces in the same way and advance the same position. The counting passes
 * leave that position alone and give the lengths from which a caller can size its reads.
 */
#include "util/text/TFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/files/FileSys.h"
#include "platform/files/LargeMemory.h"
#include "platform/Sjis.h"

namespace {

// What a Windows text-mode read delivers: CR LF pairs become LF, 0x1A ends the text. Works in place and
// returns the length kept.
std::size_t ToTextMode(char* text, std::size_t n) {
  if (const void* eof = std::memchr(text, '\x1a', n)) n = static_cast<std::size_t>(static_cast<const char*>(eof) - text);
  // Runs between CRs move as blocks.
  std::size_t w = 0;
  // The write index w never passes r, so blocks move only towards the front and unread bytes stay
  // intact. For "a", CR, LF, "b" the CR is skipped, the last two bytes move from 2 to 1 and 3 is
  // returned; a CR without an LF behind it is kept.
  std::size_t r = 0;
  while (r < n) {
    const void* cr = std::memchr(text + r, '\r', n - r);
    const std::size_t stop = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text) : n;
    if (w != r) std::memmove(text + w, text + r, stop - r);
    w += stop - r;
    r = stop;
    if (r == n) break;
    if (r + 1 < n && text[r + 1] == '\n') {
      ++r;  // the CR of a CR LF pair
    } else {
      text[w++] = '\r';
      ++r;
    }
  }
  return w;
}

}  // namespace

bool IsMultiByteUtf8(const unsigned char* p, std::size_t n) {
  bool multiByte = false;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    // The range of the second byte depends on the lead: below 0xA0 after 0xE0, or below 0x90 after
    // 0xF0, the form would be overlong; above 0x9F after 0xED lie the surrogates, above 0x8F after
    // 0xF4 the end of Unicode.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    multiByte = true;
    i += length;
  }
  return multiByte;
}

TFile::~TFile() = default;

bool TFile::ConvertUtf8ToCp932() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(m_text.get());
  const bool bom = m_size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  if (!bom && !IsMultiByteUtf8(bytes, m_size)) return false;
  const std::size_t skip = bom ? 3 : 0;
  std::string sjis;
  // A text of nothing but the mark skips the conversion and becomes empty. No member changes
  // before the new block is filled, so either failure leaves the old text readable.
  if (m_size > skip && !vn::Utf8ToSjis(std::string_view(m_text.get() + skip, m_size - skip), sjis)) return false;
  std::unique_ptr<char[]> text(new (std::nothrow) char[sjis.size() + 10]);
  if (!text) return false;
  std::memcpy(text.get(), sjis.data(), sjis.size());
  m_text = std::move(text);
  m_size = sjis.size();
  m_position = 0;
  return true;
}

FileResult TFile::Open(const char* path) {
  if (!path) return FR_CANNOT_OPEN;
  FILE* f = vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  std::int64_t size = vn::FileSize(path);
  if (size < 0) {
    std::fclose(f);
    return FR_CANNOT_OPEN;
  }
  // Keeps the + 10 below from wrapping round to a tiny block.
  if (static_cast<std::uint64_t>(size) > SIZE_MAX - 10) {
    std::fclose(f);
    return FR_OUT_OF_MEMORY;
  }
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<std::size_t>(size) + 10]);
  if (!text) {
    std::fclose(f);
    return FR_OUT_OF_MEMORY;
  }
  // A large attribute file fills fresh memory: in 2 MiB pages that takes far fewer faults.
  vn::AdviseHugePages(text.get(), static_cast<std::size_t>(size));
  std::size_t got = std::fread(text.get(), 1, static_cast<std::size_t>(size), f);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  // A failed read would otherwise pass for a shorter file.
  if (failed) return FR_READ_FAILED;
  // Members change only from here on, after the last possible failure, which is what preserves the
  // old content when Open fails.
  m_size = ToTextMode(text.get(), got);
  m_text = std::move(text);
  m_position = 0;
  return FR_SUCCESS;
}

void TFile::Close() {
  m_text.reset();
  m_position = 0;
  m_size = 0;
}

int TFile::Seek(std::uint64_t position) {
  // The size itself is refused too, so an empty text refuses even 0.
  if (position >= m_size) return 1;
  m_position = position;
  return 0;
}

std::size_t TFile::NextPieceLength(std::size_t n) const {
  if (n == 0 || m_position >= m_size) return 0;
  // One byte of n is left for ReadLine's terminator. With n = 5, "abcdef" and its LF come as
  // "abcd", then "ef" with the LF.
  std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(n - 1, m_size - m_position));
  const char* p = m_text.get() + m_position;
  const void* lf = std::memchr(p, '\n', limit);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1 : limit;
}

char* TFile::ReadLine(char* buffer, std::size_t n) {
  if (!buffer || n == 0 || m_position >= m_size) return nullptr;
  std::size_t len = NextPieceLength(n);
  std::memcpy(buffer, m_text.get() + m_position, len);
  buffer[len] = '\0';
  m_position += len;
  return buffer;
}

std::int64_t TFile::CountLines(std::int64_t* longest) const {
  std::int64_t count = 0;
  std::uint64_t maxLength = 0;
  std::uint64_t start = 0;
  const char* text = m_text.get();
  while (start < m_size) {
    const void* lf = std::memchr(text + start, '\n', static_cast<std::size_t>(m_size - start));
    // One past the LF, so the LF counts in the length: "a", LF, "bc" gives two lines and a longest
    // length of 2.
    std::uint64_t end = lf ? static_cast<std::uint64_t>(static_cast<const char*>(lf) - text) + 1 : m_size;
    maxLength = std::max(maxLength, end - start);
    ++count;
    start = end;
  }
  if (longest) *longest = static_cast<std::int64_t>(maxLength);
  return count;
}

std::int64_t TFile::CountCsvRecords(std::int64_t* longest) const {
  std::int64_t count = 0;
  std::uint64_t maxLength = 0;
  std::uint64_t length = 0;
  bool insideQuotes = false;
  const char* text = m_text.get();
  for (std::uint64_t i = 0; i < m_size; ++i) {
    char c = text[i];
    ++length;
    // A doubled quote flips the state twice and so changes nothing. A quoted field of "a", LF, "b"
    // with the record's own LF counts 7: six bytes, and one more for the CR added on reading.
    if (c == '"') {
      insideQuotes = !insideQuotes;
    } else if (c == '\n') {
      if (insideQuotes) {
        ++length;  // read back as CR LF
      } else {
        ++count;
        maxLength = std::max(maxLength, length);
        length = 0;
      }
    }
  }
  if (length > 0) {
    ++count;
    maxLength = std::max(maxLength, length);
  }
  if (longest) *longest = static_cast<std::int64_t>(maxLength);
  return count;
}

std::int64_t TFile::ReadCsvRecord(std::string& record, std::size_t n) {
  record.clear();
  const std::uint64_t start = m_position;
  bool insideQuotes = false;
  while (m_position < m_size) {
    std::size_t len = NextPieceLength(n);
    const char* p = m_text.get() + m_position;
    // A piece of n - 1 bytes without LF is accepted only where the text ends with it. An n of 0 or
    // 1 gives an empty piece and is refused as well, so the loop cannot stand still.
    bool endsWithLf = len > 0 && p[len - 1] == '\n';
    // A piece cut from a longer line would split the record at a wrong place.
    if (!endsWithLf && len + 1 >= n && m_position + len < m_size) {
      record.clear();
      m_position = start;
      ShowWarning("%s", "読み込みに失敗しました。レコードサイズ\n"_sj);
      return 0;
    }
    m_position += len;
    if (std::count(p, p + len, '"') % 2 != 0) insideQuotes = !insideQuotes;
    if (!insideQuotes) {
      record.append(p, len);
      break;
    }
    if (endsWithLf) {
      record.append(p, len - 1);
      record.append("\r\n");
    } else {
      record.append(p, len);
    }
  }
  // A quote left open makes the rest of the text one record, returned here without a warning.
  return static_cast<std::int64_t>(record.size());
}
