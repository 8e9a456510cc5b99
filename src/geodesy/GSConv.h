#pragma once
// Tokyo datum (Bessel) to JGD2011: a correction grid from the Tokyo datum to JGD2000 with a
// three-parameter shift where the grid has no data, then the regional JGD2000 to JGD2011 grid of the area
// displaced in 2011. Degrees throughout; grid values are seconds of arc.
//
// The grids come from the survey agency's correction-parameter files in the program's data folder,
// loaded once at start-up and resampled to 11 x 11 nodes per second-level mesh. Without a loaded grid
// every point takes the three-parameter shift (and no regional correction applies).
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "geodesy/GeoTypes.h"
#include "util/Messages.h"

// The regional-mesh cell of a point: second-level mesh code, third-level row and column (0-9, from the
// south and west edges) and the position inside the cell as fractions. Mesh 0 for a point outside the
// mesh system (latitude 0 to 66 2/3, longitude 100 to 200 degrees).
struct MeshCell {
  int mesh = 0;
  int row = 0;
  int col = 0;
  double fx = 0.0;
  double fy = 0.0;
};
MeshCell MeshCellOfLonLat(double lon, double lat);

// A loaded grid: for each second-level mesh 121 nodes (row r from the south, column c from the west, node
// r * 11 + c), each the latitude shift and then the longitude shift in seconds; a node without data holds
// -1000000 in both.
struct GSGrid {
  std::vector<int> meshCodes;             // in the order the file first names them
  std::vector<float> nodes;               // 242 floats per mesh
  std::map<int, int> index;               // mesh code -> number of its first node (position x 121)
};

constexpr float kGridMissing = -1000000.0f;
// File names of the two grids in the data folder (found without regard to case).
constexpr const char* kMainGridFileName = "TKY2JGD.par";
constexpr const char* kRegionalGridFileName = "touhokutaiheiyouoki2011.par";

class GSConv {
 public:
  // Takes the grids loaded at the time; a later load does not affect this converter.
  GSConv();
  virtual ~GSConv();

  GeoPoint TokyoToJgd2011(double lon, double lat);
  void ConvertPoint(GeoPoint& point);
  // Both corners independently, (xmin, ymin) first.
  void ConvertRect(GeoRect& rect);

  // The three-parameter datum shift through geocentric coordinates.
  static GeoPoint ThreeParameterShift(double lon, double lat);

  // Loading the grids. A file that cannot be read or parsed changes nothing; the result says why
  // (FR_SUCCESS, FR_CANNOT_OPEN, FR_READ_FAILED, FR_DAMAGED, FR_NO_DATA). Nothing is shown.
  static FileResult LoadMainGrid(const char* path);
  static FileResult LoadRegionalGrid(const char* path);
  static FileResult LoadMainGridFromText(std::string_view text);
  static FileResult LoadRegionalGridFromText(std::string_view text);
  // Loads whichever of the two files the folder (CP932, with or without a trailing "/") holds; a file that
  // is present but unusable is reported with ShowFileError.
  static void LoadGridsFromFolder(const char* folder);
  static void UnloadGrids();
  static bool HasMainGrid();
  static bool HasRegionalGrid();
  // Parses a parameter file into a grid; `grid` is left untouched unless the result is FR_SUCCESS.
  static FileResult ParseGridText(std::string_view text, GSGrid& grid);

  // How many cell lookups missed the cache and read each grid (for tests and diagnostics).
  int MainCellReads() const { return m_mainCache.reads; }
  int RegionalCellReads() const { return m_regionalCache.reads; }

 private:
  struct CellCache {
    int key = 0;
    bool valid = false;
    double sw[2] = {0.0, 0.0};
    double se[2] = {0.0, 0.0};
    double nw[2] = {0.0, 0.0};
    double ne[2] = {0.0, 0.0};
    int reads = 0;
  };

  static const CellCache& LookupCell(const GSGrid* grid, CellCache& cache, const MeshCell& cell);
  static void ApplyCell(const CellCache& cell, const MeshCell& where, double& lon, double& lat);

  std::shared_ptr<const GSGrid> m_main;
  std::shared_ptr<const GSGrid> m_regional;
  CellCache m_mainCache;
  CellCache m_regionalCache;
};
