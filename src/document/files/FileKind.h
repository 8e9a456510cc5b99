#pragma once
// What kind of data a file holds, told from its first two lines or its XML root element (and, for KML, from
// its name). Only the bytes of the stream are trusted; nothing here shows a message.
#include <cstdio>

// The result for a stream without a single byte.
inline constexpr int kFileKindEmpty = -1;

// LK_SHP_LATLON Shapefile (big-endian file code 9994); LK_VNT_V3 or LK_VNT binary user layer (LK_VNT:
// version 4 or later with a zero flag word at byte 24); LK_CHOOSE_GPX or LK_CHOOSE_KML XML whose root
// element (after a byte-order mark, white space, declaration, comments; first 64 KB) is <gpx> or <kml>,
// laid out in any way; LK_CHOOSE_KML other XML named ".kml"; LK_CHOOSE_MAPXML
// XML whose second line opens the cadastral map root "<地図"; LK_CHOOSE_GPX other XML; LK_DXF ASCII DXF
// (first line the number 0, second "SECTION"); LK_GEN anything else, taken as ".gen" text. kFileKindEmpty
// for an empty stream. The stream is read from its current position.
int ClassifyFileStart(std::FILE* stream, const char* path);
