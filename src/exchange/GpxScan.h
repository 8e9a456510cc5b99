#pragma once
// A GPX reader without the general XML parser: GPX writers keep to a small plain form of XML (UTF-8, no
// document type, no CDATA, only the five predefined entities), which this scanner reads at a fraction of
// the parser's cost, handing the GPX handler the same events the parser would (a track point of the plain
// form in one call). Whatever falls outside that form, and every malformed file, is left to the parser, so
// results and error texts stay the parser's.
#include <cstddef>
#include <string_view>

#include "exchange/GpxHandler.h"
#include "util/text/Sax.h"

enum class GpxScanResult {
  kRead,       // the handler holds the whole file, exactly as the XML parser would have left it
  kNotPlain,   // the file has something the scanner leaves to the parser; the handler holds a part of it
  kCannotRead  // the file cannot be opened or read
};

GpxScanResult ScanGpxFile(const char* sjisPath, GpxHandler& handler);
// `chunk` bytes are read at a time (tests make it small to end tokens anywhere).
GpxScanResult ScanGpxText(std::string_view xml, GpxHandler& handler, std::size_t chunk = std::size_t(1) << 20);

// Reads a GPX file as SaxParseFile does, with the same result, through the scanner where it can.
bool ReadGpxFile(const char* sjisPath, GpxHandler& handler, SAXErrorHandlerImpl& errors);
