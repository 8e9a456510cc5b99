#pragma once
// The clipboard. Registered formats become private MIME types ("application/x-veldenoka-NAME") whose
// bytes are kept exactly; the text format carries CP932 text that goes out and comes in as UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vn {

constexpr unsigned CF_TEXT = 1;

// The id of a named format, the same id for the same name during this run (never 0).
unsigned RegisterClipboardFormat(const char* name);
// The name registered for an id, empty for an unknown id.
std::string ClipboardFormatName(unsigned format);
// The MIME type a format travels under.
std::string ClipboardMimeType(unsigned format);

// Replaces the clipboard's contents with one block; false without a GUI application or for bad arguments.
bool SetClipboardBlock(unsigned format, const void* bytes, std::size_t size);
// Adds a block to what this program put on the clipboard last (several formats for one copy).
bool AddClipboardBlock(unsigned format, const void* bytes, std::size_t size);
// The block of that format, empty when there is none.
std::vector<std::uint8_t> GetClipboardBlock(unsigned format);
bool IsClipboardFormatAvailable(unsigned format);

}  // namespace vn
