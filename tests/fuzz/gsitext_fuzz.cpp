// Digital Map text grids: any file is read or refused without reading outside it or its grid, over mesh
// tables that hold the meshes of the seeds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "elevation/DemTextReader.h"
#include "util/Messages.h"
#include "geodesy/MeshTables.h"

namespace {

// Installs the mesh tables on the first call and returns at once on later ones, since the fuzzer
// runs many inputs in one process.
void SetTables() {
  static bool done = false;
  if (done) return;
  done = true;
  MeshTables t;
  MeshTableRecord first;
  first.v[MESH_CODE] = 5339;
  // Corners are written as degrees, minutes, seconds and two decimals in one integer: 139373000
  // below is 139°37'30.00", which is 139 + 5/8 degrees for the final 5 of 533945.
  first.v[MESH_SW_LAT] = first.v[MESH_SE_LAT] = 35200000;
  first.v[MESH_NW_LAT] = first.v[MESH_NE_LAT] = 36000000;
  first.v[MESH_SW_LON] = first.v[MESH_NW_LON] = 139000000;
  first.v[MESH_SE_LON] = first.v[MESH_NE_LON] = 140000000;
  t.first.push_back(first);
  MeshTableRecord second;
  second.v[MESH_CODE] = 533945;
  second.v[MESH_SW_LAT] = second.v[MESH_SE_LAT] = 35400000;
  second.v[MESH_NW_LAT] = second.v[MESH_NE_LAT] = 35450000;
  second.v[MESH_SW_LON] = second.v[MESH_NW_LON] = 139373000;
  second.v[MESH_SE_LON] = second.v[MESH_NE_LON] = 139450000;
  t.second.push_back(second);
  SetBuiltInMeshTables(std::make_shared<MeshTables>(t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  SetTables();
  const std::string path = vnfuzz::WriteScratch("in.mem", data, size);
  DemGrid grid;
  const int result = ReadGsiText(path, 6, grid);
  // A refusal must come back as 0; any other code besides FR_SUCCESS traps, and the grid is
  // checked only after success.
  if (result != 0 && result != FR_SUCCESS) __builtin_trap();
  if (result == FR_SUCCESS) {
    if (grid.columns != 80 && grid.columns != 200 && grid.columns != 320) __builtin_trap();
    // Both factors are widened before multiplying, so the product is not computed in int; 200
    // columns by 200 rows needs exactly 40000 heights.
    if (grid.heights.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
      __builtin_trap();
  }
  return 0;
}
