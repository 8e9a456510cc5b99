#pragma once
// Web-Mercator tile numbers, corners of regional mesh cells and output dots per map unit.

// Tile column and row of a longitude or latitude (degrees) at zoom z (2^z with z taken modulo 32). Nothing
// is clamped: points beyond the Web-Mercator range give numbers outside 0 to 2^z - 1.
int LonToTileX(double lon, int z);
int LatToTileY(double lat, int z);
// West edge of tile column x and north edge of tile row y, degrees.
double TileXToLon(double x, int z);
double TileYToLat(double y, int z);

// South-west corner (latitude, longitude in degrees) of a first-, second- or third-level regional mesh
// code; false for a code out of range. A first-level code given to SecondMeshToLatLon names its first
// second-level cell.
bool FirstMeshToLatLon(int code, double& lat, double& lon);
bool SecondMeshToLatLon(int code, double& lat, double& lon);
bool ThirdMeshToLatLon(int code, double& lat, double& lon);

// Output dots per map unit at latitude `lat` (degrees), scale 1:scaleDenominator and `dpi`: per
// Web-Mercator metre in Web-Mercator mode, else per degree of longitude (x) and of latitude (y).
void GetPrintDotsPerUnit(double lat, double scaleDenominator, double dpi, double& dotsPerUnitX,
                         double& dotsPerUnitY, bool mercatorMode);
// The same with the mode from the measuring settings.
void GetPrintDotsPerUnit(double lat, double scaleDenominator, double dpi, double& dotsPerUnitX,
                         double& dotsPerUnitY);
