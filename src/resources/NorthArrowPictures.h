#pragma once
// The built-in north-arrow pictures (drawn by scripts/make-north-arrows): 8-bit grey PNGs, black symbol on
// white ground, of styles 0 to 3; screen pictures 222 pixels high, print pictures 592.
#include <cstddef>

// The PNG bytes of a style and their count in `size`; null (size 0) for a style outside 0-3.
const unsigned char* GetNorthArrowScreenImage(int style, std::size_t* size);
const unsigned char* GetNorthArrowPrintImage(int style, std::size_t* size);
