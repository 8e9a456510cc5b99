#pragma once
// The text of one work-file line: the value split into fields by the CSV rules (every field, no cap), each
// field with its place in the raw value so that parts of a line can be kept byte for byte; the number
// conversions of the format; and a builder for the lines the writer emits.
#include <cstddef>
#include <string>
#include <vector>

struct FontRecord;

struct WorkFileField {
  std::string text;        // the field's text: quotes removed, doubled quotes closed up
  std::size_t begin = 0;   // its raw bytes in the value: [begin, end), quotes included
  std::size_t end = 0;
};

// The fields of a value under the CSV rules of the text reader: a field that starts with a double quote
// runs to the next double quote that is not doubled (commas and line breaks inside belong to it; a CP932
// first byte takes the byte after it along unless that is a quote or a comma, which are never second
// bytes); any other field ends at a comma or LF; a comma at the very end adds no field.
class WorkFileValue {
 public:
  WorkFileValue() = default;
  explicit WorkFileValue(std::string raw);

  const std::string& Raw() const { return m_raw; }
  int Count() const { return static_cast<int>(m_fields.size()); }
  const WorkFileField& Field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
  // The text of field i (0-based); empty beyond the last field.
  const std::string& Text(int i) const;
  // Field i as a decimal integer: leading sign allowed, reading stops at the first byte that is not a digit,
  // a text that is not a number reads as 0; clamped to the int range. 0 beyond the last field.
  int Int(int i) const;
  // Field i as a decimal real; 0 for a text that is not a number or beyond the last field.
  double Real(int i) const;
  // The raw bytes of fields first..last (both included, separators between them kept); empty when the
  // range holds no field.
  std::string RawRange(int first, int last) const;
  // Pointers to the texts of fields first.. (at most n), for the parsers that take field arrays.
  std::vector<const char*> Pointers(int first, int n) const;

 private:
  std::string m_raw;
  std::vector<WorkFileField> m_fields;
};

// A line under construction: "key=" followed by fields separated by commas.
class WorkFileLineBuilder {
 public:
  explicit WorkFileLineBuilder(const char* key);
  WorkFileLineBuilder& Int(long long v);
  // "%.0f", "%.8f", "%f" or "%g" of the value.
  WorkFileLineBuilder& Real(const char* format, double v);
  // A text written as a CSV field (quoted only where needed, and where a blank or tab at either end would
  // be trimmed by the reader; nothing for an empty text).
  WorkFileLineBuilder& Text(const std::string& text);
  // Two double quotes for an empty text, else as Text.
  WorkFileLineBuilder& TextOrEmpty(const std::string& text);
  // Bytes appended as they are, as one or more fields.
  WorkFileLineBuilder& Raw(const std::string& bytes);
  // Ends the current field list with a comma and nothing after it (the writer's trailing comma).
  WorkFileLineBuilder& TrailingComma();
  // The line with its CR LF.
  std::string Line() const { return m_line + "\r\n"; }
  // The value part alone.
  std::string Value() const { return m_line.substr(m_valueStart); }

 private:
  void Separate();
  std::string m_line;
  std::size_t m_valueStart = 0;
  bool m_first = true;
};

// A font in label order (height, weight, italic, character set, face, colour, background mode,
// alignment, placement, background colour) with the face as a CSV field.
std::string FormatLabelFontFields(const FontRecord& font);
// The short form: the first seven values of record order (height, weight, italic, character set, face,
// colour, background colour).
std::string FormatShortFontFields(const FontRecord& font);
// Whether a path text stored in a work file is relative: not empty, not beginning with a separator, and
// without a colon (a drive letter or a web address).
bool IsRelativePathText(const std::string& text);
// The work file's path in absolute form (a relative one taken from the current folder), so that the paths
// it stores are made relative to its real folder.
std::string AbsoluteWorkFilePath(const std::string& path);
// The file-dialog filter of work files, in UTF-8.
inline constexpr const char* kWorkFileFilterUtf8 = "ワークファイル (*.wrk)|*.wrk||";
