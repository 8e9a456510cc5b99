// The tool table: every id makes the tool of its class, and the tracker starts in the browse tool.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "tools/ToolTable.h"
#include "tools/add/VcToolAdd.h"
#include "tools/image/VcToolAlign.h"
#include "tools/measure/VcToolCalc.h"
#include "tools/add/VcToolConstruct.h"
#include "tools/edit/VcToolLineEdit.h"
#include "tools/nav/VcToolNav.h"
#include "tools/edit/VcToolObject.h"
#include "tools/nav/VcToolProf.h"
#include "tools/select/VcToolSelect.h"
#include "tools/edit/VcToolShape.h"
#include "tools/edit/VcToolSplitPol.h"
#include "view/track/VcTrack.h"

namespace {

// Also accepts a class derived from Tool, and gives false for a null pointer because dynamic_cast
// of null is null.
template <class Tool>
bool IsToolOf(const VcTrackTool* tool) {
  return dynamic_cast<const Tool*>(tool) != nullptr;
}

// Compares the object's dynamic type, so a derived class does not count. The null test comes first
// because typeid on a dereferenced null pointer throws std::bad_typeid.
template <class Tool>
bool IsExactly(const VcTrackTool* tool) {
  return tool && typeid(*tool) == typeid(Tool);
}

struct ToolClassCase {
  int id;
  const char* name;
  bool (*isOfClass)(const VcTrackTool*);
};

// The class is written once per row and gives both the name in failure messages and the type to
// compare with.
#define TOOL_CASE(id, cls) ToolClassCase{id, #cls, IsExactly<cls>}

// Asks the tracker for each id's tool and checks its exact type, then checks that no other id has
// that type. Exact types matter: VcToolShapePol at id 14 is also a VcToolShape, the class of id
// 13, so a dynamic_cast check would report the two as shared.
TEST(ToolTable, EveryIdMakesTheToolOfItsClass) {
  const ToolClassCase cases[] = {
      TOOL_CASE(0, VcToolNone),          TOOL_CASE(1, VcToolZoomIn),        TOOL_CASE(2, VcToolZoomOut),
      TOOL_CASE(3, VcToolZoomObj),       TOOL_CASE(4, VcToolZoom),          TOOL_CASE(5, VcToolMove),
      TOOL_CASE(6, VcToolProf),          TOOL_CASE(7, VcToolSelect),        TOOL_CASE(8, VcToolStd),
      TOOL_CASE(9, VcToolStdSnap),       TOOL_CASE(10, VcToolHelmert),      TOOL_CASE(11, VcToolLasso),
      TOOL_CASE(12, VcToolFreehand),     TOOL_CASE(13, VcToolShape),        TOOL_CASE(14, VcToolShapePol),
      TOOL_CASE(15, VcToolSquareArc),    TOOL_CASE(16, VcToolSquarePol),    TOOL_CASE(17, VcToolCircle),
      TOOL_CASE(18, VcToolCircle2),      TOOL_CASE(19, VcToolDistArc),      TOOL_CASE(20, VcToolDistArc2),
      TOOL_CASE(21, VcToolMoveObj),      TOOL_CASE(22, VcToolMoveBend),     TOOL_CASE(23, VcToolMoveNode),
      TOOL_CASE(24, VcToolMoveCoord),    TOOL_CASE(25, VcToolRotObj),       TOOL_CASE(26, VcToolRotPnt),
      TOOL_CASE(27, VcToolRotTxt),       TOOL_CASE(28, VcToolAddArc),       TOOL_CASE(29, VcToolAddPnt),
      TOOL_CASE(30, VcToolAddPol),       TOOL_CASE(31, VcToolAddTxt),       TOOL_CASE(32, VcToolAddRect),
      TOOL_CASE(33, VcToolJoinArc),      TOOL_CASE(34, VcToolBkcross),      TOOL_CASE(35, VcToolSplitPol),
      TOOL_CASE(36, VcToolExtrim),       TOOL_CASE(37, VcToolExtrimArea),   TOOL_CASE(38, VcToolChokko),
      TOOL_CASE(39, VcToolImageMove),    TOOL_CASE(40, VcToolImageSel),     TOOL_CASE(41, VcToolImageRot),
      TOOL_CASE(42, VcToolImageZoom),    TOOL_CASE(43, VcToolImageHelmert), TOOL_CASE(44, VcToolCalcDist),
      TOOL_CASE(45, VcToolCalcArea),     TOOL_CASE(46, VcToolCalcAreaSquare), TOOL_CASE(47, VcToolCalcAngle),
      TOOL_CASE(48, VcToolFindArea),     TOOL_CASE(49, VcToolSetRect),      TOOL_CASE(50, VcToolJsiRect),
      TOOL_CASE(51, VcToolPrintMove),
  };
  // Ids 0 to 51 make 52 rows. A tool added to the table without a row here stops the test at once,
  // before the loop can pass with the new id unchecked.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(VcTrack::kToolCount));
  VcTrack track(nullptr, MakeMapTool);
  for (const ToolClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.isOfClass(track.GetToolAt(c.id)));
    // Two ids never share a class.
    for (const ToolClassCase& other : cases) {
      if (other.id != c.id && c.isOfClass(track.GetToolAt(other.id))) {
        ADD_FAILURE() << other.name << " is also a " << c.name;
      }
    }
  }
  // Reading tools with GetToolAt has not made another one current, so this is still the tool the
  // tracker started with.
  EXPECT_EQ(track.GetToolId(), VcTrack::kBrowseTool);
  EXPECT_TRUE(IsToolOf<VcToolProf>(track.GetTool()));
  // The ids next to both ends of the range, -1 and 52, give a null tool.
  EXPECT_EQ(MakeMapTool(-1, track), nullptr);
  EXPECT_EQ(MakeMapTool(VcTrack::kToolCount, track), nullptr);
}

// The bases are found with IsToolOf, since IsExactly would reject each of these tools: the object
// at id 14 is a VcToolShapePol, not a plain VcToolShape.
TEST(ToolTable, SharedBasesOfTheDerivedTools) {
  VcTrack track(nullptr, MakeMapTool);
  EXPECT_TRUE(IsToolOf<VcToolClipBase>(track.GetToolAt(51)));
  EXPECT_TRUE(IsToolOf<VcToolClipBase>(track.GetToolAt(39)));
  EXPECT_TRUE(IsToolOf<VcToolImage>(track.GetToolAt(41)));
  EXPECT_TRUE(IsToolOf<VcToolImage>(track.GetToolAt(42)));
  EXPECT_TRUE(IsToolOf<VcToolRotZoom>(track.GetToolAt(3)));
  EXPECT_TRUE(IsToolOf<VcToolRotZoom>(track.GetToolAt(25)));
  EXPECT_TRUE(IsToolOf<VcToolShape>(track.GetToolAt(14)));
  EXPECT_TRUE(IsToolOf<VcToolHelmert>(track.GetToolAt(43)));
}

TEST(ToolTable, StateTheToolsHoldAfterConstruction) {
  VcTrack track(nullptr, MakeMapTool);
  // A dynamic_cast to a reference throws std::bad_cast on the wrong class, so a changed table
  // fails the test here and no field is read from an object of another type.
  const auto& circle = dynamic_cast<const VcToolCircle&>(*track.GetToolAt(17));
  const CircleParams& cp = circle.GetParams();
  EXPECT_EQ(cp.centre, (MapPoint{0.0, 0.0}));
  EXPECT_TRUE(cp.radiusText.empty());
  EXPECT_EQ(cp.radiusMode, 0);
  EXPECT_EQ(cp.unit, 0);
  EXPECT_EQ(cp.pointCount, 120);
  EXPECT_FALSE(circle.IsCentreMarkerShown());
  EXPECT_EQ(dynamic_cast<const VcToolCircle2&>(*track.GetToolAt(18)).GetParams().pointCount, 120);
  // The two arc tools are separate classes that hand out the same parameter type by reference, so
  // one loop over pointers covers both; the pointers stay good as long as the tracker keeps its
  // tools.
  for (const DistArcParams* dp : {&dynamic_cast<const VcToolDistArc&>(*track.GetToolAt(19)).GetParams(),
                                  &dynamic_cast<const VcToolDistArc2&>(*track.GetToolAt(20)).GetParams()}) {
    EXPECT_EQ(dp->start, (MapPoint{0.0, 0.0}));
    EXPECT_TRUE(dp->bearingText.empty());
    EXPECT_TRUE(dp->distanceText.empty());
    EXPECT_EQ(dp->option, 0);
  }
  const auto& find = dynamic_cast<const VcToolFindArea&>(*track.GetToolAt(48));
  const FindAreaSettings& fs = find.GetSettings();
  EXPECT_TRUE(fs.radiusText.empty());
  EXPECT_EQ(fs.unit, 0);
  EXPECT_EQ(fs.allLayers, 0);
  EXPECT_EQ(fs.hiddenLayers, 0);
  EXPECT_EQ(fs.alpha, 160);
  EXPECT_EQ(fs.outlineColour, 0x00FFFFu);
  EXPECT_EQ(fs.fillColour, 0xAAFAFAu);
  EXPECT_TRUE(find.GetResultRings().empty());
  EXPECT_TRUE(dynamic_cast<const VcToolLasso&>(*track.GetToolAt(11)).GetPath().empty());
  EXPECT_TRUE(dynamic_cast<const VcToolFreehand&>(*track.GetToolAt(12)).GetPath().empty());
  const auto& squareArc = dynamic_cast<const VcToolSquareArc&>(*track.GetToolAt(15));
  const auto& squarePol = dynamic_cast<const VcToolSquarePol&>(*track.GetToolAt(16));
  EXPECT_TRUE(squareArc.GetVertices().empty());
  EXPECT_TRUE(squarePol.GetVertices().empty());
  EXPECT_EQ(squareArc.GetConstrainedPoint(), (MapPoint{0.0, 0.0}));
  EXPECT_EQ(squarePol.GetConstrainedPoint(), (MapPoint{0.0, 0.0}));
  const auto& extrim = dynamic_cast<const VcToolExtrim&>(*track.GetToolAt(36));
  const auto& extrimArea = dynamic_cast<const VcToolExtrimArea&>(*track.GetToolAt(37));
  EXPECT_TRUE(extrim.GetLineIds().empty() && extrim.GetLineEnds().empty());
  EXPECT_TRUE(extrimArea.GetVertices().empty() && extrimArea.GetLineIds().empty() &&
              extrimArea.GetLineEnds().empty());
  EXPECT_TRUE(dynamic_cast<const VcToolCalcDist&>(*track.GetToolAt(44)).GetVertices().empty());
  EXPECT_TRUE(dynamic_cast<const VcToolCalcArea&>(*track.GetToolAt(45)).GetVertices().empty());
  EXPECT_TRUE(dynamic_cast<const VcToolCalcAreaSquare&>(*track.GetToolAt(46)).GetVertices().empty());
  EXPECT_EQ(track.GetToolAt(51)->HandleUnderCursor(), -1);
}

// Drives each tool through press, move, release, double click and right release, once plain and
// once with Shift, with a null view. A tool that used the view unchecked could crash here.
// Afterwards neither the capture nor a pan drag may be left over.
TEST(ToolTable, EveryToolTakesTheMouseWithoutAView) {
  VcTrack track(nullptr, MakeMapTool);
  for (int id = 0; id < VcTrack::kToolCount; ++id) {
    SCOPED_TRACE(testing::Message() << "tool " << id);
    track.SetTool(id);
    // The pointer is kept for both passes, so the events go on to this tool even if a right
    // release makes another one current; the checks after the loop look it up by id for the same
    // reason.
    VcTrackTool* tool = track.GetTool();
    for (unsigned flags : {0u, unsigned{MK_SHIFT}}) {
      tool->OnLButtonDown(flags | MK_LBUTTON, POINT{10, 10});
      tool->OnMouseMove(flags | MK_LBUTTON, POINT{30, 30});
      tool->OnLButtonUp(flags, POINT{30, 30});
      tool->OnLButtonDblClk(flags, POINT{30, 30});
      tool->OnRButtonUp(flags, POINT{30, 30});
    }
    EXPECT_FALSE(track.GetToolAt(id)->HasCapture());
    EXPECT_FALSE(track.GetToolAt(id)->IsPanDragging());
  }
}

}  // namespace
