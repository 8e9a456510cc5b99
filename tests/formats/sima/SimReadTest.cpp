// Reading SIMA files the tests write: points, parcels, their lookup, heights and the failure table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/sima/Sim.h"

namespace {

// Each A01 line gives number, name, northing, easting and height, so P1 at 100.0, 200.0 comes back
// as x 200 and y 100. The numbers 1 to 3 match the positions in Points(), where the first point of
// the file sits at index 1.
const std::string kSrPoints = "A00,\nA01,1,P1,100.0,200.0,0.0,\nA01,2,P2,100.0,210.0,0.0,\nA01,3,P3,110.0,210.0,0.0,\nA99,\n";

// Puts the closed flag in the fourth field and ends the line with a comma, which supplies the
// fifth field that D00 needs. The point list is written as given: for a closed parcel the reader,
// not this helper, repeats the first point.
std::string SrParcel(int number, int closed, const std::vector<int>& points) {
  std::string out = "D00," + std::to_string(number) + ",L" + std::to_string(number) + "," + std::to_string(closed) + ",\n";
  for (int p : points) out += "B01," + std::to_string(p) + ",\n";
  return out + "D99,\n";
}

}  // namespace

// The failure table: codes 0 and 19 with their boxes.
TEST(SimRead, Failures) {
  struct Case {
    const char* name;
    std::string bytes;
    FileResult result;
    std::vector<std::string> boxes;  // texts after the path, in order
  };
  // The four-field D00 is expected to give FR_NONE, the other failures FR_CANCELLED. When the
  // point block is missing or rejected, a second box follows saying that there are no points, so
  // the order of the texts matters.
  const std::vector<Case> cases = {
      {"D00 with fewer than five fields", kSrPoints + "D00,1,L1,1\nB01,1,\nD99,\n", FR_NONE, {"D00,1,L1,1"}},
      {"D00 and D99 do not pair up", kSrPoints + "D00,1,L1,1,\nB01,1,\n", FR_CANCELLED,
       {vntest::Sj("画地開始データ 1, 画地終了データ 0")}},
      {"no A00", "A01,1,P1,1,2,0,\n", FR_CANCELLED,
       {vntest::Sj("A00 座標出力開始データ がありません。"), vntest::Sj("測点がありません。")}},
      {"a short A01", "A00,\nA01,1,P1,1,2,\nA99,\n", FR_CANCELLED, {"A01,1,P1,1,2,", vntest::Sj("測点がありません。")}},
      {"another record in the point block", "A00,\nA01,1,P1,1,2,0,\nX01,1,\nA99,\n", FR_CANCELLED,
       {"X01,1,", vntest::Sj("測点がありません。")}},
      {"no A01 point", "A00,\nA99,\n", FR_CANCELLED, {vntest::Sj("測点がありません。")}},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    Sim sim;
    EXPECT_EQ(sim.Read(dir.Write("f.sim", c.bytes).c_str()), c.result);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(boxes.Boxes().size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_NE(boxes.Boxes()[i].text.find(c.boxes[i]), std::string::npos) << boxes.Boxes()[i].text;
    }
  }
  Sim sim;
  EXPECT_EQ(sim.Read((dir.Path() + "missing.sim").c_str()), FR_CANNOT_OPEN);
}

TEST(SimRead, PointsAndParcels) {
  vntest::TempDir dir;
  {
    SCOPED_TRACE("points without parcels");
    Sim sim;
    ASSERT_EQ(sim.Read(dir.Write("a.sim", kSrPoints).c_str()), FR_SUCCESS);
    EXPECT_EQ(sim.GetPointCount(), 3);
    EXPECT_EQ(sim.GetPolygonCount(), 0);
    EXPECT_FALSE(sim.HasElevation());
    EXPECT_EQ(sim.Points()[1].x, 200.0);
    EXPECT_EQ(sim.Points()[1].y, 100.0);
    EXPECT_EQ(sim.GetExtent().xmax, 210.0);
    EXPECT_EQ(sim.GetCoordSystem(), COORD_PLANE);
  }
  {
    SCOPED_TRACE("a closed parcel repeats its first point");
    Sim sim;
    ASSERT_EQ(sim.Read(dir.Write("b.sim", kSrPoints + SrParcel(7, 1, {1, 2, 3}) + SrParcel(8, 0, {3, 1})).c_str()), FR_SUCCESS);
    ASSERT_EQ(sim.GetPolygonCount(), 2);
    // Parcels and shapes both start at index 1 here, and a parcel finds its geometry through its
    // shape number, not through its own position.
    const SimParcelShape& s = sim.Shapes()[static_cast<std::size_t>(sim.Parcels()[1].shape)];
    ASSERT_EQ(s.PointCount(), 4);
    EXPECT_EQ(s.points[3].x, s.points[0].x);
    EXPECT_EQ(sim.Parcels()[1].name, "L7");
    EXPECT_EQ(sim.Parcels()[2].closed, 0);
    EXPECT_EQ(sim.Shapes()[2].PointCount(), 2);
    // The three points have height 0.0, so the shape carries no heights, in line with HasElevation
    // being false for the same points above.
    EXPECT_TRUE(s.heights.empty());
    EXPECT_EQ(sim.GetGeomType(), GEOM_POLYGON);
  }
  {
    SCOPED_TRACE("numbers from 101 are found by the search; heights are carried");
    const std::string points = "A00 coordinates\nA01,101,P,0.0,0.0,1.5,\nA01,102,Q,0.0,10.0,2.5,\nA01,103,R,10.0,10.0,3.5,\n";
    Sim sim;
    // The parcel lists 103 before 101, so its first vertex is R with y 10 and height 3.5. Taking
    // the number as an index would run far past the three points.
    ASSERT_EQ(sim.Read(dir.Write("c.sim", points + "A99,\n" + SrParcel(1, 0, {103, 101})).c_str()), FR_SUCCESS);
    ASSERT_EQ(sim.GetPolygonCount(), 1);
    EXPECT_EQ(sim.Shapes()[1].points[0].y, 10.0);
    ASSERT_EQ(sim.Shapes()[1].heights.size(), 2u);
    EXPECT_EQ(sim.Shapes()[1].heights[0], 3.5);
    EXPECT_TRUE(sim.HasElevation());
  }
  {
    SCOPED_TRACE("a point block ending at the end of the file");
    Sim sim;
    ASSERT_EQ(sim.Read(dir.Write("d.sim", "A00,\nA01,1,P1,1.0,2.0,0.0,\nA01,2,P2,3.0,4.0,0.0,\n").c_str()), FR_SUCCESS);
    EXPECT_EQ(sim.GetPointCount(), 2);
  }
}

// Block ends count without their comma: a bare "A99", a last "D99," without a line end.
TEST(SimRead, BareBlockEnds) {
  vntest::TempDir dir;
  const std::string bytes =
      "A00,\nA01,1,P1,100.0,200.0,0.0,\nA01,2,P2,100.0,210.0,0.0,\nA01,3,P3,110.0,210.0,0.0,\nA99\n"
      "D00,1,L1,1,\nB01,1,\nB01,2,\nB01,3,\nD99,";
  Sim sim;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(sim.Read(dir.Write("e.sim", bytes).c_str()), FR_SUCCESS);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(sim.GetPointCount(), 3);
  EXPECT_EQ(sim.GetPolygonCount(), 1);
}

// A parcel naming a missing point is left out and the reading goes on; one box names the first missing
// number and how many were left out.
TEST(SimRead, MissingPointSkipsOnlyItsParcel) {
  vntest::TempDir dir;
  // Parcel 1 fails on point 9 and parcel 3 on point 8, while 2 and 4 remain. The box therefore
  // names 9, not 8, and counts two parcels.
  const std::string bytes = kSrPoints + SrParcel(1, 1, {1, 9, 3}) + SrParcel(2, 1, {1, 2, 3}) + SrParcel(3, 0, {8}) +
                            SrParcel(4, 0, {2, 3});
  Sim sim;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(sim.Read(dir.Write("f.sim", bytes).c_str()), FR_SUCCESS);
  ASSERT_EQ(sim.GetPolygonCount(), 2);
  EXPECT_EQ(sim.Parcels()[1].number, 2);
  EXPECT_EQ(sim.Parcels()[2].number, 4);
  // Shapes are numbered without gaps: parcel 4 gets shape 2 because the two skipped parcels take
  // up no slot.
  EXPECT_EQ(sim.Parcels()[2].shape, 2);
  const std::string text = boxes.OnlyText();
  EXPECT_NE(text.find(vntest::Sj("座標データなし 9")), std::string::npos);
  EXPECT_NE(text.find(vntest::Sj("画地 2 件")), std::string::npos);
}
