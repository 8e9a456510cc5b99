// The tool table: every id makes the tool of its class, and the tracker starts in the browse tool.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "tools/ToolTable.h"
#include "tools/VcToolAdd.h"
#include "tools/VcToolAlign.h"
#include "tools/VcToolCalc.h"
#include "tools/VcToolConstruct.h"
#include "tools/VcToolLineEdit.h"
#include "tools/VcToolNav.h"
#include "tools/VcToolObject.h"
#include "tools/VcToolProf.h"
#include "tools/VcToolSelect.h"
#include "tools/VcToolShape.h"
#include "tools/VcToolSplitPol.h"
#include "view/VcTrack.h"

namespace {

template <class Tool>
bool IsToolOf(const VcTrackTool* tool) {
  return dynamic_cast<const Tool*>(tool) != nullptr;
}

template <class Tool>
bool IsExactly(const VcTrackTool* tool) {
  return tool && typeid(*tool) == typeid(Tool);
}

struct ToolClassCase {
  int id;
  const char* name;
  bool (*isOfClass)(const VcTrackTool*);
};

#define TOOL_CASE(id, cls) ToolClassCase{id, #cls, IsExactly<cls>}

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
  EXPECT_EQ(track.GetToolId(), VcTrack::kBrowseTool);
  EXPECT_TRUE(IsToolOf<VcToolProf>(track.GetTool()));
  EXPECT_EQ(MakeMapTool(-1, track), nullptr);
  EXPECT_EQ(MakeMapTool(VcTrack::kToolCount, track), nullptr);
}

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

}  // namespace
