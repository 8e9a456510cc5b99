// The built-in regional mesh tables: packed angles, the file, lookups and the bundled data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/GSConv.h"
#include "geodesy/MeshTables.h"

namespace {

const std::string kBundledMesh = std::string(VN_TEST_DATA_DIR) + "/../../data/mesh.dat";

MeshTableRecord MeshRecord(int code, int base) {
  MeshTableRecord r;
  r.v[MESH_CODE] = code;
  for (int k = 1; k < 9; ++k) r.v[k] = base + k;
  return r;
}

}  // namespace

TEST(MeshTables, PackedDms) {
  EXPECT_NEAR(PackedDmsToDegrees(20001709), 20.0 + 17.09 / 3600.0, 1e-12);
  EXPECT_NEAR(PackedDmsToDegrees(135595094), 135.0 + 59.0 / 60.0 + 50.94 / 3600.0, 1e-12);
  EXPECT_EQ(PackedDmsToDegrees(0), 0.0);
  for (const std::int32_t v : {20001709, 135595094, 45300000, 1, 359595999}) {
    EXPECT_EQ(DegreesToPackedDms(PackedDmsToDegrees(v)), v) << v;
  }
}

TEST(MeshTables, FileRoundTripAndDamage) {
  MeshTables t;
  t.first = {MeshRecord(5339, 100), MeshRecord(5340, 200)};
  t.sheets50k = {MeshRecord(533944, 300)};
  t.second = {MeshRecord(533945, 400), MeshRecord(533946, 500), MeshRecord(533935, 600)};
  const std::string bytes = FormatMeshTables(t);
  EXPECT_EQ(bytes.size(), 20u + 6 * 36);
  MeshTables back;
  ASSERT_EQ(ParseMeshTables(bytes, back), FR_SUCCESS);
  ASSERT_EQ(back.second.size(), 3u);
  EXPECT_EQ(back.second[2].v[MESH_NE_LON], 608);

  std::string hugeCount = bytes;
  hugeCount[8 + 3] = '\x7f';
  const std::string cases[] = {bytes.substr(0, bytes.size() - 4), bytes + std::string(36, '\0'),
                               "VNMESH02" + bytes.substr(8), bytes.substr(0, 10), hugeCount};
  for (const std::string& c : cases) {
    MeshTables out = t;
    EXPECT_EQ(ParseMeshTables(c, out), FR_DAMAGED);
    EXPECT_EQ(out.first.size(), 2u);
  }

  SetBuiltInMeshTables(std::make_shared<MeshTables>(t));
  ASSERT_NE(FindPrimaryMesh(5340), nullptr);
  EXPECT_EQ(FindPrimaryMesh(5340)[MESH_SW_LAT], 201);
  EXPECT_EQ(FindPrimaryMesh(533945), nullptr);
  ASSERT_NE(FindSecondaryMesh(533935), nullptr);
  EXPECT_EQ(FindSecondaryMesh(5339), nullptr);
  SetBuiltInMeshTables(nullptr);
  EXPECT_EQ(FindPrimaryMesh(5340), nullptr);
}

// The bundled tables: Japan's meshes with Tokyo-datum corners shifted to JGD2011.
TEST(MeshTables, BundledTables) {
  ASSERT_EQ(LoadBuiltInMeshTables(kBundledMesh.c_str()), FR_SUCCESS);
  const MeshTables& t = BuiltInMeshTables();
  EXPECT_GT(t.first.size(), 100u);
  EXPECT_GT(t.sheets50k.size(), t.first.size());
  EXPECT_GT(t.second.size(), t.sheets50k.size());
  const std::int32_t* tokyo = FindPrimaryMesh(5339);
  ASSERT_NE(tokyo, nullptr);
  EXPECT_EQ(tokyo[MESH_CODE], 5339);
  EXPECT_EQ(FindPrimaryMesh(1234), nullptr);
  // The Tokyo-datum corner (35 20' N, 139 E) lies about 12" north and 12" west in JGD2011.
  EXPECT_NEAR(PackedDmsToDegrees(tokyo[MESH_SW_LAT]), 35.0 + 20.0 / 60.0 + 11.6 / 3600.0, 2.0 / 3600.0);
  EXPECT_NEAR(PackedDmsToDegrees(tokyo[MESH_SW_LON]), 139.0 - 11.6 / 3600.0, 2.0 / 3600.0);
  EXPECT_NE(FindSecondaryMesh(533946), nullptr);  // central Tokyo
  EXPECT_EQ(FindSecondaryMesh(493902), nullptr);  // open sea north-west of Aogashima
  SetBuiltInMeshTables(nullptr);
}

// The datum shift the tables are made with, at the corner the mesh system starts from (mesh 3036):
// 20 0' 17.09" N, 135 59' 50.94" E in the survey agency's tables.
TEST(MeshTables, ThreeParameterShiftNearPublishedCorner) {
  const GeoPoint p = GSConv::ThreeParameterShift(136.0, 20.0);
  EXPECT_NEAR(p.y, 20.0 + 17.09 / 3600.0, 1.5 / 3600.0);
  EXPECT_NEAR(p.x, 135.0 + 59.0 / 60.0 + 50.94 / 3600.0, 1.5 / 3600.0);
}
