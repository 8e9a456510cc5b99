#pragma once
// What kind of data a file holds, told from its first two lines (and, for KML, from its name). Only the
// bytes of the stream are trusted; nothing here shows a message.
#include <cstdio>

// The result for a stream without a single byte.
inline constexpr int kFileKindEmpty = -1;

// 16 Shapefile (big-endian file code 9994); 1 or 2 binary user layer (2: version 4 or later with a zero
// flag word at byte 24); 22 XML named ".kml"; 26 XML whose second line opens the cadastral map root
// "<地図"; 24 other XML; 20 ASCII DXF (first line the number 0, second "SECTION"); 6 anything else, taken
// as ".gen" text. kFileKindEmpty for an empty stream. The stream is read from its current position.
int ClassifyFileStart(std::FILE* stream, const char* path);
