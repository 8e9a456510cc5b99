#pragma once
// One field of a dBase table: its definition and the conversions of its value inside a record buffer.
// A record buffer holds every field at its offset: text as `length` bytes padded with NUL (no terminator
// when full), an integer as a 32-bit int, a real as a 64-bit double, in native byte order.
#include <cstddef>
#include <cstdint>
#include <string>

// Storage kinds.
enum : int { DBF_TEXT = 2, DBF_INTEGER = 5, DBF_REAL = 6 };

// Size of a field descriptor in a ".dbf" file.
inline constexpr int kDbfDescriptorSize = 32;

// x rounded half away from zero at d decimals (d of 0 or less: to a whole number); a value whose scaled
// magnitude exceeds 2^48 comes back unchanged.
double RoundHalfAwayAt(double x, int d);

// The storage kind of a type letter: 'F' real; 'N' integer when it has no decimals and a length of at most
// 9, else real; any other letter text. A field of length 0 is text (of no bytes) whatever its letter.
int DbfKindFromType(int type, int length, int decimals);

struct DbfFieldDef {
  char name[11] = {};          // at most 10 bytes, NUL-padded
  int type = 'C';              // the type letter as read or defined
  int length = 0;              // characters in the file
  int decimals = 0;
  int kind = DBF_TEXT;
  int width = 0;               // bytes in a record buffer: text = length, integer 4, real 8
  int offset = 0;              // start in the record buffer
  char joinedFile[260] = {};   // the CSV file a joined field came from; empty for the table's own

  // Sets the name (at most 10 bytes, cut at a character boundary) with every unused byte zero.
  void SetName(const char* text);
  void SetJoinedFile(const char* text);
  bool IsJoined() const { return joinedFile[0] != '\0'; }
  // Kind from the letter, then the width from the kind.
  void DeriveKind();
  void SetWidthFromKind();

  // Name, letter, length and decimals from a 32-byte file descriptor; kind and width derived.
  void FromDescriptor(const std::uint8_t* descriptor);

  // Stores a value given as text from a file or a CSV column (at most `n` bytes of it are looked at):
  // text cut to the length without trailing blanks, numbers parsed from the characters. A number field of
  // only blanks or stars (NULL) keeps a blank mark that reads as 0 and is written blank (IsBlankNumber)
  // until a value is stored.
  void ParseText(std::uint8_t* record, const char* text, std::size_t n) const;
  // Stores a text the user typed: a text longer than the field warns and is cut (never inside a two-byte
  // character), then trimmed at both ends; numbers by strtol and strtod.
  void SetText(std::uint8_t* record, const char* text) const;
  // False (nothing stored) for a number an integer field cannot hold.
  bool SetNumber(std::uint8_t* record, double x) const;
  // True for a number field still holding the blank mark.
  bool IsBlankNumber(const std::uint8_t* record) const;
  int GetInt(const std::uint8_t* record) const;
  double GetDouble(const std::uint8_t* record) const;
  // The display text: text up to its first NUL, integers "%d", reals with the field's decimals.
  std::string FormatText(const std::uint8_t* record) const;
  void AppendFormatText(const std::uint8_t* record, std::string& out) const;
  // The text bytes up to the first NUL (text fields only).
  std::string StoredText(const std::uint8_t* record) const;
  bool ValueEquals(const std::uint8_t* record, const char* text) const;
  bool FieldEquals(const std::uint8_t* a, const std::uint8_t* b) const;

  // Appends the field as written in a ".dbf" record, exactly `length` characters: text left-aligned and
  // blank-padded, numbers right-aligned. A number wider than the field is never cut into another number:
  // the field is filled with '*' and the result is false.
  bool FormatFixed(const std::uint8_t* record, std::string& out) const;
};
