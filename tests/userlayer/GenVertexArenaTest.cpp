// Vertex arrays carved from a read's arena: they behave as any vector, and the arena's memory goes back
// when its last array does, whoever holds it then.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenVertexArena.h"

namespace {

GenVertices Vertices(int n, double x) {
  GenVertices v;
  v.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) v.push_back(MapPoint{x, static_cast<double>(k)});
  return v;
}

}  // namespace

TEST(GenVertexArena, ArraysOutliveTheScopeAndTheAreaGoesWithTheLastOne) {
  const std::size_t areas = GenVertexArena::AreaCount();
  const std::size_t live = GenVertexArena::LiveArrays();
  std::vector<GenVertices> lines;
  {
    GenVertexArena arena(10);
    EXPECT_EQ(GenVertexArena::AreaCount(), areas + 1);
    lines.push_back(Vertices(4, 1));
    lines.push_back(Vertices(6, 2));
    EXPECT_EQ(GenVertexArena::LiveArrays(), live + 2);
    // Full: the next array comes from the heap.
    lines.push_back(Vertices(3, 3));
    EXPECT_EQ(GenVertexArena::LiveArrays(), live + 2);
    EXPECT_EQ(lines[0].data() + 4, lines[1].data()) << "carved one after the other";
  }
  EXPECT_EQ(GenVertexArena::AreaCount(), areas + 1) << "closed, but arrays are still carved from it";

  // Moving keeps the storage; copying and growing take heap storage and give the piece back.
  GenVertices moved = std::move(lines[0]);
  EXPECT_EQ(GenVertexArena::LiveArrays(), live + 2);
  const GenVertices copy = lines[1];
  EXPECT_EQ(copy, lines[1]);
  EXPECT_EQ(GenVertexArena::LiveArrays(), live + 2);
  lines[1].push_back(MapPoint{9, 9});
  EXPECT_EQ(GenVertexArena::LiveArrays(), live + 1);
  EXPECT_EQ(lines[1].size(), 7u);
  EXPECT_EQ(lines[1][5], (MapPoint{2, 5}));
  EXPECT_EQ(moved, Vertices(4, 1));

  GenVertices().swap(moved);
  EXPECT_EQ(GenVertexArena::LiveArrays(), live);
  EXPECT_EQ(GenVertexArena::AreaCount(), areas);
  EXPECT_EQ(lines[2], Vertices(3, 3));
}

TEST(GenVertexArena, ScopesDoNotNestAndArraysMayBeFreedOnAnotherThread) {
  const std::size_t areas = GenVertexArena::AreaCount();
  GenVertices a;
  {
    GenVertexArena outer(8);
    {
      GenVertexArena inner(8);
      EXPECT_EQ(GenVertexArena::AreaCount(), areas + 1) << "the inner scope opens nothing";
      a = Vertices(3, 1);
    }
    GenVertices b = Vertices(3, 2);
    EXPECT_EQ(a.data() + 3, b.data()) << "the outer arena stays open after the inner scope";
  }
  EXPECT_EQ(GenVertexArena::AreaCount(), areas + 1);
  std::thread([moved = std::move(a)]() mutable { GenVertices().swap(moved); }).join();
  EXPECT_EQ(GenVertexArena::AreaCount(), areas);

  // An empty arena, or one left unused, takes nothing and leaves nothing behind.
  { GenVertexArena none(0); }
  { GenVertexArena unused(100); }
  EXPECT_EQ(GenVertexArena::AreaCount(), areas);
}

// A line layer read from a file keeps its vertices in the read's arena; edits, undo, redo, copies and
// closing the layer all work on them and give the arena back at the end.
TEST(GenVertexArena, ALayerReadFromAFileEditsUndoesAndClosesCleanly) {
  const std::size_t areas = GenVertexArena::AreaCount();
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  std::string gen;
  for (int i = 1; i <= 50; ++i) {
    gen += std::to_string(i) + "\n";
    for (int k = 0; k < 4; ++k) gen += std::to_string(i) + " " + std::to_string(k) + "\n";
    gen += "END\n";
  }
  gen += "END\n";
  {
    auto g = std::make_unique<Gen>();
    ASSERT_EQ(g->Read(dir.Write("l.gen", gen).c_str()), FR_SUCCESS);
    EXPECT_EQ(GenVertexArena::AreaCount(), areas + 1);
    ASSERT_EQ(g->GetLineCount(), 50);
    const GenVertices before = g->Lines()[7].points;

    // Delete every line in one step, undo it, redo it, undo again.
    PuxUndo* undo = g->GetUndoLog();
    undo->BeginGroup("delete", true);
    for (int i = 1; i <= 50; ++i) {
      undo->SaveLine(i);
      g->Lines()[i].status = ST_DELETED;
      GenVertices().swap(g->Lines()[i].points);
      undo->AppendMarker(UNDO_LINE_ADDED, i);
    }
    EXPECT_EQ(GenVertexArena::AreaCount(), areas) << "the read's arena went with its last line";
    undo->Revert();
    EXPECT_EQ(g->Lines()[7].points, before);
    EXPECT_EQ(g->GetLineCount(), 50);
    undo->GetPartner()->Revert();
    EXPECT_EQ(g->GetLineCount(), 0);
    undo->Revert();
    EXPECT_EQ(g->Lines()[7].points, before);

    // A line grown by an edit, a copy of the layer's lines, then the layer closed before the copy.
    g->Lines()[7].points.push_back(MapPoint{99, 99});
    g->Lines()[7].UpdateExtent();
    EXPECT_EQ(g->Lines()[7].extent.xmax, 99.0);
    std::vector<GenVertices> copies;
    for (int i = 1; i <= 50; ++i) copies.push_back(g->Lines()[i].points);
    g.reset();
    EXPECT_EQ(copies[6].size(), 5u);
    EXPECT_EQ(copies[6].back(), (MapPoint{99, 99}));
  }
  EXPECT_EQ(GenVertexArena::AreaCount(), areas);
}
