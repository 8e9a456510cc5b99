// Elevation kinds in the work file: an open kind writes its files and display lines in its place in the
// raster drawing order.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "elevation/GsiDem.h"
#include "layer/LayerKind.h"

namespace {

void AddDemMesh(GsiDem& dem, const std::string& path, double west) {
  auto mesh = std::make_unique<GsiDemMesh>();
  mesh->SetExtent({west, 35.0, west + 0.02, 35.015});
  mesh->SetPath(path);
  dem.AddMesh(std::move(mesh));
}

std::vector<std::string> LinesWithKeyPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(0, l.find('=')) + (l.find(",2,10,20,210,320,") ==
                                                                          std::string::npos ? "" : " legend"));
  }
  return out;
}

}  // namespace

TEST(WorkFileDemLines, OpenKindsWriteTheirFilesAndDisplayLines) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  GsiDem* five = doc.GetDemHandler(LK_DEM_NUM5);
  GsiDem* half = doc.GetDemHandler(LK_DEM_LASER);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(half, nullptr);
  AddDemMesh(*five, dir.Path() + "a.txt", 139.0);
  AddDemMesh(*five, dir.Path() + "b.txt", 139.02);
  AddDemMesh(*five, dir.Path() + "cache/c.vne", 139.04);
  five->ParseDisp2Line(five->GetTint().PrintFields() + ",2,10,20,210,320,0,0,0,0,0");
  AddDemMesh(*half, dir.Path() + "d.txt", 139.0);
  doc.AddRasterKindToDrawOrder(LK_DEM_NUM5);
  doc.AddRasterKindToDrawOrder(LK_DEM_LASER);
  // A kind without meshes writes nothing.
  doc.AddRasterKindToDrawOrder(LK_DEM_ASTER);

  const std::vector<std::string> lines = workfiles::WrittenLines(doc, dir.Path() + "map.wrk");
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem5File=a.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem5File=b.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "VneFile=cache/c.vne"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem50cmFile=d.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem50cmType=0"));
  EXPECT_EQ(LinesWithKeyPrefix(lines, "Dem"),
            (std::vector<std::string>{"Dem5File", "Dem5File", "Dem5Disp2 legend", "Dem50cmFile", "Dem50cmDisp2",
                                      "Dem50cmDisp4", "Dem50cmType"}));
  EXPECT_TRUE(LinesWithKeyPrefix(lines, "DemAster").empty());
}

// Elevation files opened by hand are written into the work file, and reading it keeps their lines for the
// next save even while the kinds are not reopened from it.
TEST(WorkFileDemLines, OpenedFilesStayInTheWorkFile) {
  vntest::TempDir dir;
  std::string laser;
  for (int row = 1; row <= 300; ++row) {
    char head[16];
    std::snprintf(head, sizeof head, "LEM001%4d", row);
    laser += head;
    for (int j = 0; j < 400; ++j) laser += " 1500";
    laser += "\r\n";
  }
  dir.Write("09ld123.lem", laser);
  dir.Write("09ld124.lem", laser);
  const std::string work = dir.Path() + "map.wrk";
  {
    workfiles::WorkDoc w;
    w.doc.CreateDataManagers(nullptr, nullptr);
    vntest::ScopedMessageBoxes boxes;
    w.doc.OpenDemFiles({dir.Path() + "09ld123.lem", dir.Path() + "09ld124.lem"}, LK_DEM_NUM5);
    ASSERT_EQ(w.doc.GetDemHandler(LK_DEM_NUM5)->GetMeshes().size(), 2u);
    ASSERT_EQ(w.doc.WriteWorkFile(work), FR_SUCCESS);
  }
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  const std::vector<std::string> again = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_TRUE(workfiles::HasLine(again, "Dem5File=09ld123.lem"));
  EXPECT_TRUE(workfiles::HasLine(again, "Dem5File=09ld124.lem"));
  EXPECT_EQ(workfiles::CountPrefix(again, "Dem5Disp2="), 1);
}
