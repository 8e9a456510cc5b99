#pragma once
// The six-line world file of a georeferenced image.
#include "geodesy/GeoTypes.h"
#include "util/Messages.h"

// Writes the world file of an image of width x height pixels covering rect {xmin, ymin, xmax, ymax}
// (CR LF lines). FR_SUCCESS; FR_CANNOT_OPEN when the file cannot be created, FR_WRITE_FAILED when writing
// fails (both reported). An existing file is replaced only after the new one is complete.
FileResult WriteWorldFile(const char* path, const GeoRect& rect, int width, int height);
