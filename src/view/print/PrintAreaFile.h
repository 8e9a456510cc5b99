#pragma once
// The print-area file: one line "PrintArea=min lon,min lat,max lon,max lat" (CR LF, written atomically).
// Only the first line is read; its key is compared without case.
#include <string>

#include "util/Geometry.h"
#include "util/Messages.h"

enum PrintAreaLine : int {
  kPrintAreaIgnored = 0,  // no "=" or another key: nothing happens
  kPrintAreaRead = 1,
  kPrintAreaRefused = 2,  // the key, but not four finite numbers
};
PrintAreaLine ParsePrintAreaLine(const std::string& line, MapRect& lonLat);
std::string FormatPrintAreaLine(const MapRect& lonLat);

// FR_SUCCESS with `line` telling what the first line held; FR_CANNOT_OPEN when the file cannot be read.
FileResult ReadPrintAreaFile(const char* sjisPath, MapRect& lonLat, PrintAreaLine& line);
// FR_SUCCESS, FR_CANNOT_OPEN or FR_WRITE_FAILED (the previous file kept).
FileResult WritePrintAreaFile(const char* sjisPath, const MapRect& lonLat);
