#pragma once
// Line widths and styles as stored in the display settings, and their scaling to a printer: a length of n
// screen pixels becomes n * DPI / 109 output pixels (a fixed table for width codes 1 to 6 at the common
// printer resolutions).

// Pen kinds a line-style code decodes to.
enum : int {
  PEN_KIND_NONE = -1,      // no style of its own: a solid cosmetic pen
  PEN_KIND_COSMETIC = 0,
  PEN_KIND_GEOMETRIC = 1,
  PEN_KIND_DRAWN = 2,      // drawn by the drawer itself; no pen is made
};

// Output pixels of a width (or a dash length) of screen pixels at `dpi`.
int ScaleLineWidthForDpi(int width, int dpi);

// Decodes a line-style code (values above 1000 lose 1000 first) into a pen style and width; returns the
// pen kind. Codes 60-89 give the tens digit as style.
int DecodeLineStyle(int code, int& style, int& width);
