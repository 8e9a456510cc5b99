#pragma once
// PNG data to and from CDib over libpng. Colour PNGs become 24-bit bitmaps, palette and grey ones keep a
// depth of 1, 4 or 8 bits (2 bits widen to 4, 16-bit grey narrows to 8) with a colour table; alpha and
// transparency are composed over the file's background colour, or white. The target bitmap is untouched
// on every failure; no message reaches the user from here.
//
// Results: 1; 10 (cannot open or create); 11 (first bytes unreadable, a libpng error, data ending early,
// or a size the data could not hold even at deflate's best ratio of 1032 to 1); 14 (not a PNG); 17
// (memory, or pixels beyond 2^31 - 1 bytes or the machine's memory); 12 (a libpng error while writing, a
// write, the close or the rename failed). Sizes are refused before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "picture/Dib.h"

// 1 when the first 8 bytes are the PNG signature (the file is rewound), 11 when 8 bytes cannot be read, 14.
FileResult CheckPngSignature(FILE* file);
// Size, bits (channels x depth) and resolution text ("%ddpi", only for an equal pixels-per-metre pHYs) of
// a PNG file. Any output may be null.
FileResult GetPngInfo(const char* path, int* width, int* height, int* bits, std::string* resolution);
FileResult ReadPngFile(CDib& target, const char* path);
FileResult ReadPngMemory(CDib& target, const std::uint8_t* data, std::size_t size);
// 24-bit bitmaps as RGB, 1-, 4- and 8-bit ones as palette images; 32-bit ones are refused (12).
FileResult WritePngFile(const CDib& source, const char* path, int compressionLevel);
