#pragma once
// The program's ways of telling the user: printf-style warning boxes, the file result codes of every
// reader and writer with their standard error box, and debug text. Texts are CP932.
#include <functional>
#include <string>

// Result of every format reader and writer.
enum FileResult : int {
  FR_NONE = 0,  // the layer base, which reads nothing
  FR_SUCCESS = 1,
  FR_CANNOT_OPEN = 10,
  FR_READ_FAILED = 11,
  FR_WRITE_FAILED = 12,
  FR_UNSUPPORTED_FORMAT = 14,
  FR_UNSUPPORTED_EXT = 15,
  FR_DAMAGED = 16,
  FR_OUT_OF_MEMORY = 17,
  FR_NO_DATA = 18,
  FR_CANCELLED = 19,
  FR_NO_EXIF = 100,
  FR_NO_GPS = 101,
  FR_NO_LATLON = 102,
};

#define VN_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))

// Formats into 1,024 bytes (longer texts are cut at 1,023), activates the main window and shows a
// warning box. Outside text goes in as an argument of "%s", never as the format.
int ShowWarning(const char* format, ...) VN_PRINTF_FORMAT(1, 2);
// The same box without activating the main window first.
int ShowWarningNoActivate(const char* format, ...) VN_PRINTF_FORMAT(1, 2);
// Debug text: goes to standard error only when VELDENOKA_DEBUG is set in the environment.
void DebugPrint(const char* format, ...) VN_PRINTF_FORMAT(1, 2);
int ShowOutOfMemory(int size);
// The standard file-error box: path, an empty line and the code's text; nothing for 1 and 19.
void ShowFileError(FileResult code, const char* path);
// ShowFileError for a failed write: when the permissions forbid writing the path, says so instead.
void ShowSaveError(FileResult code, const char* path);
// The text ShowFileError appends for a code.
const char* FileResultText(FileResult code);
// The caller's text with the last system error (errno) and its description.
int ShowLastErrorMessage(const char* text);

// The 1,023-byte formatting the message functions share.
std::string FormatMessageText(const char* format, ...) VN_PRINTF_FORMAT(1, 2);

// Tests read debug text through a sink; returns the previous one.
using DebugSink = std::function<void(const std::string&)>;
DebugSink SetDebugSink(DebugSink sink);
