#pragma once
// Opening web pages and files with the user's desktop applications, and the clipboard in bytes. Texts are
// CP932.
#include <cstddef>
#include <cstdint>
#include <vector>

// Results of OpenUrlOrFile, in the shell's manner: 32 or more is success.
enum : int {
  SHELL_OPEN_OK = 42,             // handed to the desktop or the program was started
  SHELL_ERR_EMPTY = 0,            // null or empty text
  SHELL_ERR_NOT_FOUND = 2,        // neither an http/https URL nor an existing file; or the program is missing
  SHELL_ERR_DECLINED = 5,         // the user did not confirm running a program
  SHELL_ERR_OPEN_FAILED = 31,     // the desktop could not open it, or the program could not be started
};

// True for a text beginning with "http://" or "https://" (exact case) with something after it and no
// blank or control byte.
bool IsHttpUrl(const char* text);

// Opens an http/https URL in the browser or an existing file or folder with its desktop application. A
// program (the form "program.exe arguments", an executable file or a script) runs only after the user
// confirms it, with its arguments as a vector and never through a shell. Anything else opens nothing.
// When the desktop cannot open it or the program cannot be started, the user has been told (a message box
// that shows the address, path or program) by the time SHELL_ERR_OPEN_FAILED returns.
int OpenUrlOrFile(const char* text);

// Replaces the clipboard with a block of bytes under a registered format; false for format 0, no bytes
// or when the clipboard cannot be set.
bool SetClipboardBytes(unsigned format, std::size_t count, const void* bytes);
// The clipboard block of that format; empty when there is none.
std::vector<std::uint8_t> GetClipboardBytes(unsigned format);
// The same into `out`; returns the byte count.
std::size_t GetClipboardBytes(unsigned format, std::vector<std::uint8_t>& out);
