/*
 * Turns a tool id into a newly made map tool owned by the caller. A constant array holds one maker
 * function per tool class, and MakeMapTool uses the id as the index into it. An entry's position
 * is therefore its id: moving or inserting one gives later tools other ids, while a new tool
 * belongs at the end, with VcTrack::kToolCount raised to match. Tools get the tracker by address,
 * not by ownership, so it must outlive them.
 */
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

// Gives the constructors a common signature, as a constructor's address cannot be stored in a
// table; the result converts to a pointer to the base.
template <class Tool>
std::unique_ptr<VcTrackTool> MakeToolOfClass(VcTrack& track) {
  return std::make_unique<Tool>(&track);
}

using ToolMaker = std::unique_ptr<VcTrackTool> (*)(VcTrack&);

// In id order: the ids are stored in work files and sent by commands.
constexpr ToolMaker kToolMakers[] = {
    MakeToolOfClass<VcToolNone>,           MakeToolOfClass<VcToolZoomIn>,
    MakeToolOfClass<VcToolZoomOut>,        MakeToolOfClass<VcToolZoomObj>,
    MakeToolOfClass<VcToolZoom>,           MakeToolOfClass<VcToolMove>,
    MakeToolOfClass<VcToolProf>,           MakeToolOfClass<VcToolSelect>,
    MakeToolOfClass<VcToolStd>,            MakeToolOfClass<VcToolStdSnap>,
    MakeToolOfClass<VcToolHelmert>,        MakeToolOfClass<VcToolLasso>,
    MakeToolOfClass<VcToolFreehand>,       MakeToolOfClass<VcToolShape>,
    MakeToolOfClass<VcToolShapePol>,       MakeToolOfClass<VcToolSquareArc>,
    MakeToolOfClass<VcToolSquarePol>,      MakeToolOfClass<VcToolCircle>,
    MakeToolOfClass<VcToolCircle2>,        MakeToolOfClass<VcToolDistArc>,
    MakeToolOfClass<VcToolDistArc2>,       MakeToolOfClass<VcToolMoveObj>,
    MakeToolOfClass<VcToolMoveBend>,       MakeToolOfClass<VcToolMoveNode>,
    MakeToolOfClass<VcToolMoveCoord>,      MakeToolOfClass<VcToolRotObj>,
    MakeToolOfClass<VcToolRotPnt>,         MakeToolOfClass<VcToolRotTxt>,
    MakeToolOfClass<VcToolAddArc>,         MakeToolOfClass<VcToolAddPnt>,
    MakeToolOfClass<VcToolAddPol>,         MakeToolOfClass<VcToolAddTxt>,
    MakeToolOfClass<VcToolAddRect>,        MakeToolOfClass<VcToolJoinArc>,
    MakeToolOfClass<VcToolBkcross>,        MakeToolOfClass<VcToolSplitPol>,
    MakeToolOfClass<VcToolExtrim>,         MakeToolOfClass<VcToolExtrimArea>,
    MakeToolOfClass<VcToolChokko>,         MakeToolOfClass<VcToolImageMove>,
    MakeToolOfClass<VcToolImageSel>,       MakeToolOfClass<VcToolImageRot>,
    MakeToolOfClass<VcToolImageZoom>,      MakeToolOfClass<VcToolImageHelmert>,
    MakeToolOfClass<VcToolCalcDist>,       MakeToolOfClass<VcToolCalcArea>,
    MakeToolOfClass<VcToolCalcAreaSquare>, MakeToolOfClass<VcToolCalcAngle>,
    MakeToolOfClass<VcToolFindArea>,       MakeToolOfClass<VcToolSetRect>,
    MakeToolOfClass<VcToolJsiRect>,        MakeToolOfClass<VcToolPrintMove>,
};
// Compares the count only: two swapped entries would still compile and give each other's tool for
// their ids.
static_assert(std::size(kToolMakers) == VcTrack::kToolCount);

}  // namespace

std::unique_ptr<VcTrackTool> MakeMapTool(int id, VcTrack& track) {
  // Tested first, as indexing a plain array checks nothing: with 52 tools the last index is 51.
  if (id < 0 || id >= VcTrack::kToolCount) return nullptr;
  return kToolMakers[id](track);
}
