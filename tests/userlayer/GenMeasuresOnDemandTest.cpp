// Measures of a read layer taken when first asked for: the values are those the read would have taken,
// whatever the settings, edits or coordinate changes in between; and the memory blocks records come from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "geodesy/MeasureSettings.h"
#include "layer/PuxUndo.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenBlockPool.h"
#include "userlayer/table/GenRows.h"

namespace {

// Lines near Tokyo (the second block bad: one vertex) and two polygons, one with an extra ring.
const char kLinesGen[] =
    "1\n139.70 35.60\n139.75 35.62\n139.80 35.61\nEND\n2\n139.9 35.7\nEND\n3\n139.1 35.2\n139.3 35.25\nEND\nEND\n";
// The header of a polygon holds its id and a label point, as in 139.05 35.05, the middle of the
// first square. The first ring of polygon 2 stops without repeating its first vertex, while the
// other rings are closed. The block after -99999 adds a ring to polygon 2 and makes no third
// record.
const char kPolygonsGen[] =
    "1 139.05 35.05\n139.0 35.0\n139.1 35.0\n139.1 35.1\n139.0 35.1\n139.0 35.0\nEND\n"
    "2 140.05 36.05\n140.0 36.0\n140.2 36.0\n140.2 36.2\n140.0 36.2\nEND\n-99999\n140.3 36.3\n140.4 36.3\n"
    "140.4 36.4\n140.3 36.3\nEND\nEND\n";

// Settings that must give other values than those in force during a normal read. Most tests switch
// to them after reading, so that a measure wrongly taken under the current settings shows up as a
// difference.
MeasureSettings PlaneSettings() {
  MeasureSettings s;
  s.calcDistMethod = 1;
  s.calcAreaMethod = 1;
  s.zahyokei = 9;
  return s;
}

// The layer read, answering the question about the missing attribute file.
std::unique_ptr<Gen> ReadLayer(const std::string& path) {
  vntest::ScopedMessageBoxes boxes;
  // The answer has to be waiting before Read asks its question.
  boxes.Answer(vn::IDYES);
  auto g = std::make_unique<Gen>();
  // ASSERT macros return without a value and so cannot be used in a function that returns one.
  // After a failed read the layer is still handed back and the caller's checks go on.
  EXPECT_EQ(g->Read(path.c_str()), FR_SUCCESS);
  return g;
}

// The measures as the read took them before they were deferred: a recompute right after the read, under
// the settings of the read.
std::unique_ptr<Gen> ReadMeasuredAtOnce(const std::string& path) {
  std::unique_ptr<Gen> g = ReadLayer(path);
  g->RecomputeMeasures();
  return g;
}

// Comparing bit patterns is stricter than == on doubles: 0.0 and -0.0 differ, and a value that is
// not a number equals itself when its bits agree. Copying the bytes avoids reading a double
// through a pointer of another type.
std::uint64_t Bits(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Every record's stored measures, bit for bit, without asking for pending ones.
std::vector<std::uint64_t> StoredMeasures(const Gen& g) {
  // Lines come first, then area and perimeter of one polygon after the other. In a polygon layer
  // the lengths of the ring lines are part of the list, so they are compared as well.
  std::vector<std::uint64_t> out;
  for (int i = 1; i <= g.Lines().Count(); ++i) out.push_back(Bits(g.Lines()[i].length));
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    out.push_back(Bits(g.Polygons()[i].area));
    out.push_back(Bits(g.Polygons()[i].perimeter));
  }
  return out;
}

// Looks at the stored fields directly, so the check itself does not cause the measuring it is
// looking for. One pending value is enough for true.
bool AnyPending(const Gen& g) {
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    if (IsGenPendingMeasure(g.Lines()[i].length)) return true;
  }
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    if (IsGenPendingMeasure(g.Polygons()[i].area) || IsGenPendingMeasure(g.Polygons()[i].perimeter)) return true;
  }
  return false;
}

}  // namespace

TEST(GenMeasuresOnDemand, ValuesAreThoseOfTheReadWhateverIsAskedLater) {
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string lines = dir.Write("l.gen", kLinesGen);
  const std::string polygons = dir.Write("p.gen", kPolygonsGen);
  struct Case {
    const char* name;
    std::string path;
    // Asks for the measures one way, under settings other than those of the read.
    void (*ask)(const Gen& g);
  } cases[] = {
      {"lines, whole list", lines,
       [](const Gen& g) {
         std::vector<FeatureListRow> rows;
         g.ListFeatureRows(rows, false);
       }},
      {"lines, one row at a time", lines,
       [](const Gen& g) {
         FeatureListRow row;
         for (int i = 1; i <= g.Lines().Count(); ++i) g.BuildFeatureRow(i, row);
       }},
      {"lines, selection sum", lines, [](const Gen& g) { g.SumSelectedLengths(); }},
      {"polygons, whole list", polygons,
       [](const Gen& g) {
         std::vector<FeatureListRow> rows;
         g.ListFeatureRows(rows, false);
       }},
      {"polygons, one at a time", polygons,
       [](const Gen& g) {
         double area = 0.0, perimeter = 0.0;
         for (int i = 1; i <= g.Polygons().Count(); ++i) g.PolygonMeasures(i, area, perimeter);
       }},
      {"polygons, selection sum", polygons, [](const Gen& g) { g.SumSelectedAreas(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both layers are read before the settings change. The first is measured at once and serves as
    // reference; the second has to remember the settings of its read until it is asked.
    const std::unique_ptr<Gen> atOnce = ReadMeasuredAtOnce(c.path);
    const std::unique_ptr<Gen> lazy = ReadLayer(c.path);
    EXPECT_TRUE(AnyPending(*lazy)) << "nothing measured on read";
    {
      const auto other = vntest::ScopedSet(SetMeasureSettings, PlaneSettings());
      c.ask(*lazy);
    }
    EXPECT_FALSE(AnyPending(*lazy));
    EXPECT_EQ(StoredMeasures(*lazy), StoredMeasures(*atOnce));
  }
  // The rows show the same values as the stored ones.
  const std::unique_ptr<Gen> g = ReadLayer(lines);
  FeatureListRow row;
  g->BuildFeatureRow(1, row);
  // The two legs are about 5.0 and 4.7 km long, 9.7 km in all.
  EXPECT_GT(row.measure1, 9000.0);
  EXPECT_EQ(Bits(row.measure1), Bits(g->Lines()[1].length));
  EXPECT_EQ(g->Lines()[2].length, 0.0) << "a bad block is never measured";
}

TEST(GenMeasuresOnDemand, SavedFilesAreTheSameAsWithMeasuresTakenOnRead) {
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  for (const char* name : {"l", "p"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(std::string(name) + ".gen", name[0] == 'l' ? kLinesGen : kPolygonsGen);
    const std::unique_ptr<Gen> atOnce = ReadMeasuredAtOnce(path);
    const std::unique_ptr<Gen> lazy = ReadLayer(path);
    // Takes effect after both reads and ends with the loop body, before the next file is read. The
    // first layer has nothing left to measure when it is written, while the second must not fall
    // back on these settings.
    const auto other = vntest::ScopedSet(SetMeasureSettings, PlaneSettings());
    ASSERT_EQ(atOnce->Write((dir.Path() + "a.gen").c_str()), FR_SUCCESS);
    ASSERT_EQ(lazy->Write((dir.Path() + "b.gen").c_str()), FR_SUCCESS);
    // Write puts the .csv beside the .gen it is given, so both files are compared byte for byte.
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "b.csv"), vntest::ReadFileBytes(dir.Path() + "a.csv"));
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "b.gen"), vntest::ReadFileBytes(dir.Path() + "a.gen"));
  }
}

TEST(GenMeasuresOnDemand, EditsCopiesAndCoordinateChangesKeepTheValuesOfTheRead) {
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string lines = dir.Write("l.gen", kLinesGen);
  const std::string polygons = dir.Write("p.gen", kPolygonsGen);
  // The reference layers are read once and left unedited. The blocks below read a fresh layer, so
  // an edit in one cannot reach the next.
  const std::unique_ptr<Gen> lineRef = ReadMeasuredAtOnce(lines);
  const std::unique_ptr<Gen> polygonRef = ReadMeasuredAtOnce(polygons);

  {
    SCOPED_TRACE("a vertex moved, then undone");
    const std::unique_ptr<Gen> g = ReadLayer(lines);
    const auto other = vntest::ScopedSet(SetMeasureSettings, PlaneSettings());
    g->GetUndoLog()->BeginGroup("move", true);
    std::vector<MapRect> rects;
    g->MoveVertex(MapPoint{139.2, 35.3}, 3, 1, rects);
    EXPECT_EQ(Bits(g->Lines()[1].length), Bits(lineRef->Lines()[1].length)) << "an untouched line";
    EXPECT_NE(Bits(g->Lines()[3].length), Bits(lineRef->Lines()[3].length)) << "the moved one measured again";
    std::vector<int> restored, removed;
    int features = 0, rows = 0;
    ASSERT_TRUE(g->GetUndoLog()->Apply(rects, restored, removed, features, rows));
    EXPECT_EQ(StoredMeasures(*g), StoredMeasures(*lineRef));
  }
  {
    SCOPED_TRACE("every coordinate moved");
    const std::unique_ptr<Gen> g = ReadLayer(polygons);
    // Ten degrees further north the parallels are shorter, so areas taken after the move would
    // differ. As StoredMeasures does not ask for anything, the values must already be in place
    // when ForEachCoordinate is done.
    g->ForEachCoordinate([](double& x, double& y) {
      x += 10.0;
      y += 10.0;
    });
    EXPECT_EQ(StoredMeasures(*g), StoredMeasures(*polygonRef));
  }
  {
    SCOPED_TRACE("vertices removed without an undo step or a new measure");
    const std::unique_ptr<Gen> g = ReadLayer(lines);
    // Without its middle vertex the line runs straight from 139.70 to 139.80, about 9.1 km instead
    // of 9.7, so a length measured too late would be noticed.
    ASSERT_EQ(g->RemoveLineVertices(1, {1}, 2), 1);
    EXPECT_EQ(StoredMeasures(*g), StoredMeasures(*lineRef)) << "the length stays that of the read";
  }
  {
    SCOPED_TRACE("copies into another layer and within the layer");
    const std::unique_ptr<Gen> source = ReadLayer(polygons);
    Gen target;
    target.SetGeomType(GEOM_POLYGON);
    // The target layer did not do the read, so the copy has to bring finished values with it and
    // not the pending mark. Polygon 2 of the source becomes number 1 there.
    ASSERT_EQ(target.CopyPolygonFrom(*source, 2), 1);
    EXPECT_EQ(Bits(target.Polygons()[1].area), Bits(polygonRef->Polygons()[2].area));
    EXPECT_EQ(Bits(target.Polygons()[1].perimeter), Bits(polygonRef->Polygons()[2].perimeter));
    const std::unique_ptr<Gen> within = ReadLayer(lines);
    const int copy = within->CopyLineShifted(1, 0.0, 0.0);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(Bits(within->Lines()[copy].length), Bits(lineRef->Lines()[1].length));
    // Copying one line leaves nothing pending in the rest of the layer either.
    EXPECT_FALSE(AnyPending(*within));
  }
}

TEST(GenMeasuresOnDemand, SettingsThatCanWarnAreMeasuredOnRead) {
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string lines = dir.Write("l.gen", kLinesGen);
  // Here the settings are in force before the read, unlike in the tests above, so the read itself
  // has to take the measures under them.
  const auto plane = vntest::ScopedSet(SetMeasureSettings, PlaneSettings());
  const std::unique_ptr<Gen> g = ReadLayer(lines);
  EXPECT_FALSE(AnyPending(*g));
  EXPECT_GT(g->Lines()[1].length, 9000.0);
}

TEST(GenBlockPool, SlotsAreDistinctAlignedAndTheBlocksGoBack) {
  GenBlockPool pool(100);
  // A record of 100 bytes, rounded up to a multiple of 16, takes 112.
  const std::size_t slotCount = 3 * GenBlockPool::kBlockBytes / 112;  // over three blocks' worth
  std::vector<void*> taken;
  std::set<void*> distinct;
  for (std::size_t k = 0; k < slotCount; ++k) {
    void* p = pool.Allocate();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    // Fills the whole record with a value that differs from that of the slots taken just before
    // and after. Reading byte 99 back once all slots are filled reveals a neighbour that wrote
    // into it.
    std::memset(p, static_cast<int>(k & 0xFF), 100);
    taken.push_back(p);
    distinct.insert(p);
  }
  EXPECT_EQ(distinct.size(), slotCount);
  EXPECT_GE(pool.BlockCount(), 3u);
  for (std::size_t k = 0; k < slotCount; ++k) {
    EXPECT_EQ(static_cast<unsigned char*>(taken[k])[99], static_cast<unsigned char>(k & 0xFF)) << "slotCount overlap";
  }
  int foreign = 0;
  EXPECT_FALSE(pool.Release(&foreign));
  EXPECT_FALSE(pool.Release(nullptr));
  // Released in another order than taken; a freed slot is handed out again.
  for (std::size_t k = 0; k < slotCount; k += 2) EXPECT_TRUE(pool.Release(taken[k]));
  // Half of the slots are free now, so no new block is needed and the address must be one handed
  // out before. It is released again at once, which leaves just the odd positions in use for the
  // last loop.
  void* again = pool.Allocate();
  EXPECT_TRUE(distinct.count(again));
  EXPECT_TRUE(pool.Release(again));
  for (std::size_t k = 1; k < slotCount; k += 2) EXPECT_TRUE(pool.Release(taken[k]));
  EXPECT_EQ(pool.BlockCount(), 1u) << "empty blocks go back but the last";
}

TEST(GenBlockPool, LargeTablesKeepTheirRecordsWhenTheyGrow) {
  GenTable<GENARC> table;
  ASSERT_TRUE(table.AllocateExact(40000));  // an area of its own
  // Stops at 39,999 because slot 0 is unused but counts towards the capacity.
  for (int i = 1; i < 40000; ++i) {
    GENARC* a = table.Append();
    ASSERT_NE(a, nullptr);
    a->userId = i;
    // Gives the records 0 to 4 vertices, so the growth has to carry over vertex lists of their
    // own, empty ones included.
    a->points.assign(static_cast<std::size_t>(i % 5), MapPoint{static_cast<double>(i), 0.0});
  }
  // With 39,999 records the condition count < capacity - n reads 39,999 < 39,999 and fails, so
  // asking for one more forces the move.
  ASSERT_TRUE(table.Reserve(1));  // grows into a new area
  EXPECT_GT(table.Capacity(), 40000);
  // Steps of 997 leave the remainders 1, 3, 0, 2 and 4 when divided by 5, so the sample meets all
  // five list sizes.
  for (int i = 1; i < 40000; i += 997) {
    EXPECT_EQ(table[i].userId, i);
    EXPECT_EQ(table[i].PointCount(), i % 5);
  }
  GenTable<GENARC> other;
  // The records change owner and keep their numbers; the source is left empty.
  other.TakeFrom(table);
  EXPECT_EQ(other.Count(), 39999);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(other[39999].userId, 39999);
}
