#pragma once
// A whole text file held in memory, handed out as lines or CSV records. The bytes are read as a Windows
// text-mode read gives them: each CR LF becomes LF and a 0x1A byte ends the text. Only LF ends a line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "util/Messages.h"

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF)
// holding at least one character of more than one byte.
bool IsMultiByteUtf8(const unsigned char* p, std::size_t n);

class TFile {
 public:
  TFile() = default;
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // FR_SUCCESS, FR_CANNOT_OPEN, FR_READ_FAILED or FR_OUT_OF_MEMORY; on failure the old content stays.
  FileResult Open(const char* path);
  void Close();
  // For user files that may come in either encoding: a text that begins with a UTF-8 byte-order mark, or
  // that is well-formed UTF-8 with at least one multi-byte character, is converted to CP932 (characters
  // CP932 lacks become "?") and true returned; any other text stays as it is. CP932 Japanese is hardly
  // ever well-formed UTF-8: its lead bytes 0x81-0x9F and half-width kana are UTF-8 continuation bytes.
  // The position goes back to the start.
  bool ConvertUtf8ToCp932();

  // 1 when `position` is not below the size (nothing changes), else 0 after moving there.
  int Seek(std::uint64_t position);
  std::uint64_t Tell() const { return m_position; }
  std::uint64_t Size() const { return m_size; }

  // Copies the next line (its LF kept) into `buffer`, at most n - 1 bytes, and terminates it; a longer
  // line comes in pieces. Null at the end of the text.
  char* ReadLine(char* buffer, std::size_t n);

  // Number of lines (a last line without LF counts); `longest` receives the longest length with its LF.
  // The position does not move.
  std::int64_t CountLines(std::int64_t* longest) const;
  // Number of CSV records: an LF inside a quoted field belongs to the record and counts twice in its
  // length, as ReadCsvRecord turns it into CR LF. The position does not move.
  std::int64_t CountCsvRecords(std::int64_t* longest) const;

  // Reads one CSV record, which may span lines, into `record`: a line end inside a quoted field becomes
  // CR LF, the record's own LF stays. Lines are taken in pieces of at most n - 1 bytes, so n must exceed
  // the longest record length from CountCsvRecords; a line that does not fit is reported and gives 0.
  // Returns the record's length, 0 at the end of the text.
  std::int64_t ReadCsvRecord(std::string& record, std::size_t n);

 protected:
  // Length of the piece ReadLine would return for n, without copying it.
  std::size_t NextPieceLength(std::size_t n) const;

  std::unique_ptr<char[]> m_text;  // not terminated; readers stop at m_size
  std::uint64_t m_position = 0;
  std::uint64_t m_size = 0;
};
