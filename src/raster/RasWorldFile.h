#pragma once
// World files (six numbers placing a pixel grid, written by other GIS software beside an image) and the
// corner file ".imw" (the program's own: the four corners of a registered image in degrees).
#include <string>

#include "view/VcCoord.h"

// The image's world file, found without regard to letter case: name + "." + the extension's first and
// last letters + "w", the same + "x", the whole path + "w", and for an extension beginning with "j" the
// name + ".jpw". True with its path.
bool FindWorldFile(const char* imagePath, std::string& worldPath);

// The six numbers of a world file (A, D, B, E, C, F) turned into the outer corners of a W x H pixel grid:
// lower-left, upper-left, upper-right, lower-right.
void WorldFileCorners(const double (&abcdef)[6], int width, int height, MapPoint (&corners)[4]);

// The data line of a corner file: latitude and longitude of each corner (lower-left, upper-left,
// upper-right, lower-right) as packed degrees-minutes-seconds, comma-separated, without the line end.
std::string FormatCornerFileLine(const MapPoint (&corners)[4]);
// The corners of a data line of exactly eight fields (the line is changed in place); false otherwise.
bool ParseCornerFileLine(char* line, MapPoint (&corners)[4]);
