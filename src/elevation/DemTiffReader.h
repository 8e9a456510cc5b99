#pragma once
// ASTER GDEM tiles and GeoTIFF elevation files read through libtiff into a `DemGrid`. Each reader returns 1
// with the grid filled, or 0 after its message (a result that ends the batch); the grid is left empty on
// failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "elevation/GsiDemMesh.h"

// An ASTER GDEM tile (3601 x 3601 16-bit samples) as a 3600 x 3600 grid: the northern row and eastern
// column are dropped, 0 becomes water (-9999) and -9999 no data. The extent is moved by the data set's
// offset in degrees; the unshifted extent is kept as the plane extent.
int ReadAsterGrid(const std::string& path, double offsetLon, double offsetLat, DemGrid& grid);
// A single-band GeoTIFF in degrees of 8-bit, 16-bit, 32-bit or 64-bit samples. 64-bit samples are held in
// tenths of a metre (wrapped above 3276.7 m) when every height lies in -2,000.0 to 4,553.5 m, otherwise all
// in metres; the value of a GDAL_NODATA tag, and non-numbers, become no data.
int ReadGeoTiffGrid(const std::string& path, DemGrid& grid);

// The same readers over the bytes of a file (`path` names it in messages and the grid).
int ReadAsterGridBytes(const std::uint8_t* data, std::size_t size, const std::string& path, double offsetLon,
                       double offsetLat, DemGrid& grid);
int ReadGeoTiffGridBytes(const std::uint8_t* data, std::size_t size, const std::string& path, DemGrid& grid);

// The reader of kind 11 or 12 for `GsiDem::LoadFiles` (ASTER tiles take the given offset); 0 for other kinds.
int ReadDemTiffFile(const std::string& path, int kind, double asterOffsetLon, double asterOffsetLat,
                    DemGrid& grid);
