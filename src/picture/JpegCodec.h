#pragma once
// JPEG data to and from CDib over libjpeg-turbo. Greyscale JPEGs become 8-bit bitmaps with a grey table,
// colour ones 24-bit; CMYK and YCCK are refused. The target bitmap is untouched on every failure.
//
// Results: 1; 10 (cannot open or create); 11 (first bytes unreadable, or a Huffman-coded size the data
// could not hold: less than one bit for each 8 x 8 block of a component); 14 (not a JPEG); 0 (libjpeg error
// or another component count); 17 (memory, or pixels beyond 2^31 - 1 bytes or the machine's memory); 12 (a
// write, the close or the rename failed). Sizes are refused before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "picture/Dib.h"

// 1 when the first two bytes are FF D8 (the file is rewound), 11 when two bytes cannot be read, 14.
FileResult CheckJpegSignature(FILE* file);
// Size, bits (8 or 24) and resolution text of a JPEG file from its header: the larger density as "%d",
// followed by "dpi" (unit 1) or "dots/cm" (unit 2). Any output may be null.
FileResult GetJpegInfo(const char* path, int* width, int* height, int* bits, std::string* resolution);
FileResult ReadJpegFile(CDib& target, const char* path);
// Data ending early ends the image (the rest comes out grey), as a truncated download should.
FileResult ReadJpegMemory(CDib& target, const std::uint8_t* data, std::size_t size);
// Writes the bitmap (any depth; 24 bits directly) at the quality given.
FileResult WriteJpegFile(const CDib& source, const char* path, int quality);
// The bytes written into the buffer; 0 on any failure, also when the data does not fit.
std::size_t WriteJpegToMemory(const CDib& source, std::uint8_t* buffer, std::size_t bufferSize, int quality);
