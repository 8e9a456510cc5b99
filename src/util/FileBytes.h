#pragma once
// Whole binary files in memory, for the built-in tables and other small files read at once.
#include <string>

#include "util/Messages.h"

// Every byte of the file (CP932 path) appended to `bytes`: FR_SUCCESS, FR_CANNOT_OPEN or FR_READ_FAILED.
FileResult ReadWholeFile(const char* path, std::string& bytes);
