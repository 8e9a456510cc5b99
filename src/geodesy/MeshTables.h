#pragma once
// The built-in regional mesh tables: for each first-level mesh, 1:50,000 sheet and second-level mesh of
// Japan the code and the four corners of the cell defined on the Tokyo datum, expressed in JGD2011. Read
// once at start-up from the data folder ("mesh.dat"); the drawers and the elevation and image readers look
// records up here.
//
// File layout (little-endian): "VNMESH01", three u32 record counts (first-level, 1:50,000, second-level),
// then the records one table after another, 9 i32 each: the code and the south-west, south-east,
// north-west and north-east corners, each latitude then longitude packed as DDDMMSSss.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Messages.h"

constexpr const char* kMeshTableFileName = "mesh.dat";

// Field positions in a record.
enum : int { MESH_CODE = 0, MESH_SW_LAT = 1, MESH_SW_LON = 2, MESH_SE_LAT = 3, MESH_SE_LON = 4, MESH_NW_LAT = 5,
             MESH_NW_LON = 6, MESH_NE_LAT = 7, MESH_NE_LON = 8 };

struct MeshTableRecord {
  std::int32_t v[9] = {};
};

struct MeshTables {
  std::vector<MeshTableRecord> first;
  std::vector<MeshTableRecord> sheets50k;
  std::vector<MeshTableRecord> second;
};

// FR_SUCCESS, or FR_DAMAGED when the bytes are not a whole table file (wrong magic, counts beyond the
// sizes of the mesh system, a length other than the records need); `out` is untouched unless FR_SUCCESS.
FileResult ParseMeshTables(std::string_view bytes, MeshTables& out);
// The file form of the tables.
std::string FormatMeshTables(const MeshTables& tables);

// The tables the program uses: loaded from a file (FR_SUCCESS, or the reason, the tables left as they
// were) or set directly (tests, the table generator). Empty tables until one of them is done.
FileResult LoadBuiltInMeshTables(const char* path);
void SetBuiltInMeshTables(std::shared_ptr<const MeshTables> tables);
const MeshTables& BuiltInMeshTables();

// The record of a first-level or second-level code in the built-in tables, or null. Records stay valid
// until other tables are loaded or set.
const std::int32_t* FindPrimaryMesh(int code);
const std::int32_t* FindSecondaryMesh(int code);

// Degrees of a packed DDDMMSSss value: DDD + MM / 60 + SSss / 360000.
double PackedDmsToDegrees(std::int32_t v);
// The packed form of degrees, rounded to hundredths of a second.
std::int32_t DegreesToPackedDms(double degrees);
