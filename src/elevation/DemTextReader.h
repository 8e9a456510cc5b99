#pragma once
// The text grids: laser sheets (kinds 5, 9 and 10: fixed records of tenths of a metre on a plane-rectangular
// sheet named by the file) and the Digital Map fixed-width grids (kinds 6-8: whole metres on a regional mesh).
#include <cstdio>
#include <string>

#include "elevation/GsiDemMesh.h"

// The header record of a Digital Map grid is 1009 characters and a line end; this much is read.
inline constexpr int kGsiTextHeaderSize = 1011;

// Reads and checks the header record from the start of `file` into `buffer` (kGsiTextHeaderSize bytes) and
// leaves the file at the first row record. Returns the grid size (80, 200 or 320) with `extent` the mesh's
// cell in the built-in mesh tables (approximate: cells of the old datum), or 0 for anything else.
int ReadGsiDemTextHeader(std::FILE* file, MapRect& extent, char* buffer);

// Laser text grid of a kind (5: 400 x 300 on a sheet, 9: 1000 x 750 on a sheet, 10: 2000 x 1500 on a quarter
// sheet). 1 read; 0 (ends a batch) when the size is not the kind's, the file cannot be opened or its name
// names no sheet.
int ReadLaserText(const std::string& path, int kind, DemGrid& grid);
// Digital Map text grid (kinds 6-8). 1 read; 0 on a header or record that does not hold.
int ReadGsiText(const std::string& path, int kind, DemGrid& grid);
