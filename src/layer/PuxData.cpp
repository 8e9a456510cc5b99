/*
 * Supplies the behaviour map layers have in common: guarded coordinate codes, a shared lock on the
 * layer's file, display questions passed on to the drawer, and selection built from small
 * overridable steps. A selection call deselects unless told to keep, checks visibility, collects
 * ids through the Find or Pick virtuals, marks them with SelectFeature and ends in
 * RedrawSelection. The base versions of those virtuals find nothing, so a derived class overrides
 * the kinds it holds. Display setters change nothing until SetDrawer has supplied a drawer.
 * RedrawSelection paints first and clears the redraw marks afterwards, an order that locking also
 * builds on.
 */
#include "layer/PuxData.h"

#include <fcntl.h>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "styling/TooltipSettings.h"
#include "platform/files/FileSys.h"
#include "platform/KeyState.h"
#include "platform/Sjis.h"
#include "styling/FontRecord.h"
#include "styling/VectorDispInfo.h"
#include "layer/PuxUndo.h"
#include "util/calc/Calculator.h"
#include "util/PathUtil.h"
#include "util/calc/StrCalculator.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"

namespace {

// Counts bytes, not characters: a name made of two-byte characters keeps 129 of them (258 bytes),
// because the odd last byte would be half a character.
constexpr std::size_t kMaxPathBytes = 259;
// Applies to the expression after field substitution, not to the text as typed. In number mode a
// field takes nine bytes, so counting fields alone 56 fit (504 bytes) and 57 do not (513).
constexpr std::size_t kMaxExpressionBytes = 511;
constexpr std::size_t kMaxFieldNameBytes = 255;

// One switch shared by all layers, read by SelectInRectByKind. It needs no synchronisation as long
// as layers stay on the user-interface thread.
bool g_ctrlRectSelect = false;

// Opens an existing file for reading under a shared lock; -1 when it cannot be opened. A file another
// program locks exclusively is still held, only without the lock.
int OpenShared(const char* path) {
  if (!path || !*path) return -1;
  int fd = ::open(vn::ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB makes the call return at once where it would otherwise wait for the other program to
  // let go. A refused lock still yields the descriptor, so IsFileHeld tells that the file is open,
  // not that it is locked.
  if (fd >= 0) ::flock(fd, LOCK_SH | LOCK_NB);
  return fd;
}

// Shape bits of the display word of each element type 1-9.
int ShapeBits(int type) {
  switch (type) {
    case GEOM_POINT:
    case GEOM_TEXT:
      return 1;
    case GEOM_LINE:
    case GEOM_NODE:
      return 1 | 2 | 4;
    case GEOM_POLYGON:
    case 6:
      return 1 | 2;
    case 7:
      return 1 | 4;
    default:
      return 1;
  }
}

// The display word of an element type in the record.
int DisplayWordIndex(int type) {
  // A type without a word gives -1, so the result has to be checked before it indexes
  // elementFlags.
  switch (type) {
    case GEOM_POINT:
      return VDI_POINT;
    case GEOM_LINE:
      return VDI_LINE;
    case GEOM_POLYGON:
      return VDI_POLYGON;
    case GEOM_NODE:
      return VDI_NODE;
    case GEOM_TEXT:
      return VDI_TEXT;
    case 6:
      return VDI_CIRCLE;
    case 7:
      return VDI_ARC;
    default:
      return -1;
  }
}

const VectorDispInfo& DefaultDisplaySettings() {
  // Built on first use and kept until the program ends, so the reference GetDisplaySettings hands
  // out stays valid. Layers without a drawer share this one record.
  static const VectorDispInfo record;
  return record;
}

const TooltipSettings& DefaultTooltipSettings() {
  static const TooltipSettings record;
  return record;
}

// The coordinate-state setters: a value outside [lo, hi] leaves the field as it is.
bool StoreInRange(int& field, int value, int lo, int hi) {
  if (value < lo || value > hi) return false;
  field = value;
  return true;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------------------

PuxData::PuxData() = default;

// The descriptor is a plain int and has to be closed by hand. Clearing the members drops pointers
// only; the grouped layers are not deleted.
PuxData::~PuxData() {
  ReleaseHeldFile();
  m_members.clear();
}

void PuxData::SetDrawer(std::unique_ptr<PuxDraw> drawer) { m_pDraw = std::move(drawer); }

void PuxData::SetUndoLogs(std::unique_ptr<PuxUndo> undo, std::unique_ptr<PuxUndo> redo) {
  // Both logs are moved in before they are paired, so each partner pointer refers to a log this
  // layer now owns. Either may be null; the other then gets a null partner.
  m_pUndo = std::move(undo);
  m_pRedo = std::move(redo);
  if (m_pUndo) m_pUndo->SetPartner(m_pRedo.get());
  if (m_pRedo) m_pRedo->SetPartner(m_pUndo.get());
}

void PuxData::SetName(const char* text) { m_name = TruncatedMbcs(text, kMaxPathBytes); }

// ---- Coordinate state -------------------------------------------------------------------------------------

bool PuxData::SetGeomType(int kind) {
  // GEOM_NONE is refused like any other unlisted kind, so a layer that has a kind cannot go back
  // to having none through this setter.
  if (kind != GEOM_POINT && kind != GEOM_LINE && kind != GEOM_POLYGON && kind != GEOM_TEXT) return false;
  m_nGeomType = kind;
  return true;
}

bool PuxData::SetDatum(int code) { return StoreInRange(m_nDatum, code, 0, 4); }

bool PuxData::SetCoordSystem(int code) { return StoreInRange(m_nCoordSystem, code, 0, 5); }

bool PuxData::SetCoordUnit(int code) { return StoreInRange(m_nCoordUnit, code, 0, 5); }

bool PuxData::SetSourceUnit(int code) { return StoreInRange(m_nSourceUnit, code, 0, 5); }

// The initial value 0 lies outside the range, so a stored zone can be changed here but not
// cleared.
bool PuxData::SetUtmZone(int zone) { return StoreInRange(m_nUtmZone, zone, 1, 60); }

bool PuxData::SetPlaneZone(int zone) { return StoreInRange(m_nPlaneZone, zone, 1, 19); }

const char* PuxData::GetEllipsoidName() const {
  switch (m_nDatum) {
    case DATUM_TOKYO:
      return "BESSEL";
    case DATUM_JGD2000:
    case DATUM_JGD2011:
      return "GRS80";
    case DATUM_WGS84:
      return "WGS84";
    default:
      return "";
  }
}

// ---- Extent -----------------------------------------------------------------------------------------------

bool PuxData::IsExtentGeographic() const {
  // Judges by size alone, so metre coordinates close to the origin pass as well: an all-zero
  // extent answers true, while one with x = 139000 answers false.
  return std::fabs(m_extent.xmin) <= 720.0 && std::fabs(m_extent.xmax) <= 720.0 &&
         std::fabs(m_extent.ymin) <= 100.0 && std::fabs(m_extent.ymax) <= 100.0;
}

void PuxData::PadDegenerateExtent() {
  // The axes are tested separately: a vertical line in degrees at x = 139.7 becomes 139.691 to
  // 139.709 and keeps its height. Calling again changes nothing, as the width is then 0.018.
  const double margin = m_nCoordUnit == UNIT_METRE ? 1000.0 : 0.009;
  if (std::fabs(m_extent.xmax - m_extent.xmin) < 1e-6) {
    m_extent.xmin -= margin;
    m_extent.xmax += margin;
  }
  if (std::fabs(m_extent.ymax - m_extent.ymin) < 1e-6) {
    m_extent.ymin -= margin;
    m_extent.ymax += margin;
  }
}

// ---- Held file --------------------------------------------------------------------------------------------

void PuxData::ReleaseHeldFile() {
  if (m_fd >= 0) ::close(m_fd);  // closing drops the lock with it
  // The reset makes a second call harmless. Without it the destructor could close a descriptor
  // number that the system has meanwhile given to another file.
  m_fd = -1;
}

void PuxData::HoldFileOpen(const char* path) {
  if (m_fd >= 0) return;
  m_fd = OpenShared(path);
}

void PuxData::RenewFileHold() {
  // The old descriptor keeps referring to the file it opened, even when a save has put a new file
  // under the same path. It therefore has to be closed and the path opened again.
  ReleaseHeldFile();
  if (!m_bReadOnly && !m_path.empty()) m_fd = OpenShared(m_path.c_str());
}

bool PuxData::IsFileLockedByOther(const char* path) {
  if (!path || !*path || !vn::PathExists(path)) return false;
  const bool hadHold = m_fd >= 0;
  // An flock lock belongs to the open file description, so this layer's own shared lock would
  // refuse the exclusive one tried below and the file would seem held by another program.
  ReleaseHeldFile();
  bool locked = true;
  // Opening for writing lets errno separate a file that may not be written from other failures.
  // Any failure not listed below leaves the answer at true.
  int fd = ::open(vn::ToNativePath(path).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
  } else if (errno == EACCES || errno == EPERM || errno == EROFS) {
    locked = false;  // no other program: writing is not permitted (vn::IsWriteDenied)
  }
  // The test descriptor is closed by now. While it still held the exclusive lock, the shared lock
  // requested here would be refused and the file would be held without one.
  if (hadHold) m_fd = OpenShared(path);
  return locked;
}

void PuxData::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  // Turning writable opens the file only when nothing is held, so repeating the call does not drop
  // and retake the lock.
  if (readOnly) {
    ReleaseHeldFile();
  } else if (m_fd < 0 && !m_path.empty()) {
    m_fd = OpenShared(m_path.c_str());
  }
}

// ---- Counters ---------------------------------------------------------------------------------------------

void PuxData::SetElevationRange(double minimum, double maximum) {
  m_elevMin = minimum;
  m_elevMax = maximum;
  // A range of 0 to 0 counts as no elevation, one of 0 to 12.5 as elevation. The two values are
  // stored either way.
  m_bHasElevation = !(minimum == 0.0 && maximum == 0.0);
}

int PuxData::GetFeatureCount() const {
  // GetJoinedRecordCount stays out of the sum, so an attached table alone does not make a layer
  // count as holding data.
  return GetLineCount() + GetPositionRecordCount() + GetPolygonCount() + GetPointCount() + GetTextCount() +
         GetGridCellCount() + GetExtraCount() + GetCircleCount() + GetArcCount();
}

int PuxData::GetUndoCount() const { return m_pUndo ? m_pUndo->GetGroupCount() : 0; }
int PuxData::GetRedoCount() const { return m_pRedo ? m_pRedo->GetGroupCount() : 0; }

// ---- Display settings -------------------------------------------------------------------------------------

const VectorDispInfo& PuxData::GetDisplaySettings() const {
  return m_pDraw ? m_pDraw->GetDisplaySettings() : DefaultDisplaySettings();
}

bool PuxData::SetDisplaySettings(const VectorDispInfo& disp) {
  return m_pDraw ? m_pDraw->SetDisplaySettings(disp) : false;
}

const FontRecord& PuxData::GetLabelFont() const { return GetDisplaySettings().labelFont; }

bool PuxData::SetLabelFont(const FontRecord& font) { return m_pDraw ? m_pDraw->SetLabelFont(font) : false; }

void PuxData::GetDefaultLabelFont(FontRecord& font) const {
  // Without a drawer the caller's record stays as it was passed in, so it needs usable values
  // beforehand.
  if (m_pDraw) m_pDraw->GetDefaultLabelFont(font);
}

const TooltipSettings& PuxData::GetTooltipSettings() const {
  return m_pDraw ? m_pDraw->GetTooltipSettings() : DefaultTooltipSettings();
}

void PuxData::SetTooltipSettings(const TooltipSettings& settings) {
  if (m_pDraw) m_pDraw->SetTooltipSettings(settings);
}

void PuxData::ShowSelectionAttributes() {
  if (m_pDraw) m_pDraw->ShowSelectionAttributes();
}

bool PuxData::RefreshAttributeWindows(vn::CDialog* window) {
  if (!m_pDraw) return false;
  m_pDraw->RefreshLayerWindows(window);
  return true;
}

bool PuxData::UsesVectorSymbols() const {
  return m_nGeomType == GEOM_POINT && m_pDraw && m_pDraw->UsesVectorSymbols();
}

bool PuxData::NeedsFullRedraw() const {
  // Geometry kind and attribute layout can settle the answer before the drawer is looked at, so a
  // text layer answers true even without one.
  if (m_nGeomType == GEOM_TEXT) return true;
  if (m_nGeomType == GEOM_POINT && UsesVectorSymbols()) return true;
  if (m_nAttrLayout == 2 || m_nAttrLayout == 3) return true;
  if (!m_pDraw) return false;
  const VectorDispInfo& disp = m_pDraw->GetDisplaySettings();
  if (disp.displayFlags & VDD_CHART) return true;
  return disp.NeedsFullRedraw();
}

bool PuxData::IsVisible() const {
  if (!m_pDraw) return false;
  const VectorDispInfo& disp = m_pDraw->GetDisplaySettings();
  const double s = m_pDraw->GetScaleDenominator();
  // The limits are scale denominators and both ends count as inside. With 2500 as the largest
  // scale and 25000 as the smallest, 1:10000 is in range and 1:50000 is not. With its limit switch
  // off, a range passes at any scale.
  const bool shapeRange =
      !disp.shapeScaleLimit || (disp.shapeMaxScaleDenom <= s && s <= disp.shapeMinScaleDenom);
  const bool labelRange =
      !disp.labelScaleLimit || (disp.labelMaxScaleDenom <= s && s <= disp.labelMinScaleDenom);
  // The layer word gates the rest: without its visible bit no element setting is consulted.
  if (!(disp.elementFlags[VDI_LAYER] & VDF_VISIBLE)) return false;
  if (m_nGeomType == GEOM_NONE) {
    // Any element word with a shape or label bit; the ranges are not consulted.
    for (int w = 1; w < VDI_FLAG_WORDS; ++w) {
      // Finds the type that owns word w, the reverse of DisplayWordIndex. A word no type owns
      // keeps type 0, for which ShapeBits answers 1.
      int type = 0;
      for (int t = 1; t <= 7; ++t) {
        if (DisplayWordIndex(t) == w) type = t;
      }
      if (disp.elementFlags[w] & (ShapeBits(type) | VDF_LABEL)) return true;
    }
    return false;
  }
  int word = DisplayWordIndex(m_nGeomType);
  if (word < 0) return false;
  const int flags = disp.elementFlags[word];
  // Shapes and labels each need their own bit and their own range, so a layer outside its shape
  // range still counts as visible while its labels are switched on and in range.
  return ((flags & ShapeBits(m_nGeomType)) && shapeRange) || ((flags & VDF_LABEL) && labelRange);
}

// ---- Snapping ---------------------------------------------------------------------------------------------

int PuxData::GetEditModeFlags() const { return vn::IsKeyDown(vn::VK_NONCONVERT) ? 0 : m_nSnapFlags; }

// Snap results are element numbers, from 0 in the kinds that count from 0; -1 finds nothing.
int PuxData::SnapToLayer(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  // A vertex found wins even when a segment lies nearer, because the segment search runs only
  // after the vertex search has failed. The caller learns the position and which sort of hit it
  // was, but not the element number.
  if ((m_nSnapFlags & SNAP_VERTEX) && SnapToVertex(p, out, distSq, skipLine, skipVertex) >= 0) return 1;
  if ((m_nSnapFlags & SNAP_SEGMENT) && !vn::IsKeyDown(vn::VK_TAB) && SnapToSegment(p, out, distSq) >= 0) return 2;
  return 0;
}

// ---- Selection --------------------------------------------------------------------------------------------

void PuxData::SetCtrlRectSelect(bool on) { g_ctrlRectSelect = on; }

int PuxData::PickAndSelect(int flags, const MapPoint& p, int type) {
  // Deselection comes before the visibility test, so a hidden layer loses its selection too and
  // returns 0 without a redraw. A type of 0 stands for the layer's own geometry kind.
  if (!(flags & SEL_KEEP)) DeselectAll();
  if (!IsVisible()) return 0;
  int id = SelectNearest(type ? type : m_nGeomType, p);
  RedrawSelection();
  return id;
}

int PuxData::SelectInRect(int flags, const MapRect& r, int type) {
  if (!(flags & SEL_KEEP)) DeselectAll();
  if (!IsVisible()) return 0;
  int n = SelectInRectByKind(type ? type : m_nGeomType, r);
  RedrawSelection();
  return n;
}

int PuxData::SelectAllAt(int flags, const MapPoint& p) {
  if (!(flags & SEL_KEEP)) DeselectAll();
  if (!IsVisible()) return 0;
  // Has to come before the search, since it sets both the hit-test rectangle and the starting
  // radius. A tolerance of 16 means a half-width of 8 device units, so at one map unit per device
  // unit radiusSq starts at 8*8 + 8*8 = 128.
  double radiusSq = SetPickRect(p, 16.0);
  std::vector<int> ids;
  int n = SelectByType(m_nGeomType, p, radiusSq, ids);
  for (int id : ids) SelectFeature(m_nGeomType, id);
  RedrawSelection();
  return n;
}

int PuxData::SelectInPolygon(int flags, const std::vector<MapPoint>& polygon) {
  // Visibility is tested before deselection here, the reverse of PickAndSelect and SelectInRect,
  // so a hidden layer keeps its selection.
  if (!IsVisible()) return 0;
  if (!(flags & SEL_KEEP)) DeselectAll();
  int n = SelectIdsInPolygon(polygon);
  RedrawSelection();
  return n;
}

int PuxData::SelectIdsInPolygon(const std::vector<MapPoint>& polygon) {
  // Neither tests visibility nor repaints; SelectInPolygon adds both round this call. The result
  // counts the ids found, not the features whose status changed.
  std::vector<int> ids;
  switch (m_nGeomType) {
    case GEOM_POINT:
      FindPointsInPolygon(polygon, ids);
      break;
    case GEOM_LINE:
      FindLinesInPolygon(polygon, ids);
      break;
    case GEOM_POLYGON:
      FindPolygonsInPolygon(polygon, ids);
      break;
    case GEOM_TEXT:
      FindTextsInPolygon(polygon, ids);
      break;
    default:
      return 0;
  }
  for (int id : ids) SelectFeature(m_nGeomType, id);
  return static_cast<int>(ids.size());
}

int PuxData::SelectByType(int type, const MapPoint& p, double& radiusSq, std::vector<int>& ids) {
  // Collects ids without selecting anything. The radius goes by reference so that a finder can
  // narrow it for whatever is searched next. Pass an empty list when the result should count this
  // call's hits alone.
  switch (type) {
    case 1:
      FindPointsAt(p, radiusSq, ids);
      break;
    case 2:
      FindLinesAt(p, radiusSq, ids);
      break;
    case 3:
      FindPolygonsAt(p, radiusSq, ids);
      break;
    case 4:
      FindNodesAt(p, radiusSq, ids);
      break;
    case 5:
      FindTextsAt(p, radiusSq, ids);
      break;
    case 6:
      FindType6At(p, radiusSq, ids);
      break;
    case 7:
      FindType7At(p, radiusSq, ids);
      break;
    default:
      return 0;
  }
  return static_cast<int>(ids.size());
}

int PuxData::SelectInRectByType(int type, const MapRect& r, std::vector<int>& ids) {
  // Type 6 has no rectangle search and falls to the default, which returns 0 and leaves the list
  // untouched.
  switch (type) {
    case 1:
      FindPointsInRect(r, ids);
      break;
    case 2:
      FindLinesInRect(r, ids);
      break;
    case 3:
      FindPolygonsInRect(r, ids);
      break;
    case 4:
      FindNodesInRect(r, ids);
      break;
    case 5:
      FindTextsInRect(r, ids);
      break;
    case 7:
      FindType7InRect(r, ids);
      break;
    default:
      return 0;
  }
  return static_cast<int>(ids.size());
}

void PuxData::SelectFeatures(int type, const std::vector<int>& ids) {
  for (int id : ids) SelectFeature(type, id);
}

bool PuxData::DeselectAllAndRedraw() {
  // The answer of DeselectAll decides whether a repaint is needed at all; with nothing deselected
  // the screen is already right.
  if (!DeselectAll()) return false;
  RedrawSelection();
  return true;
}

void PuxData::RedrawSelection(vn::CDialog* window) {
  if (!m_pDraw) return;
  // The paint needs the status 1 marks to draw deselected features as normal again. Clearing the
  // marks first would leave their old highlight on the map.
  m_pDraw->Redraw(window);
  ClearRedrawMarks();
}

void PuxData::LockSelection() {
  // Deselecting is the first half of locking: selected features go from 2 to 1, and LockMarked
  // then takes 1 to 4. RedrawSelection cannot stand in between, because its ClearRedrawMarks would
  // turn 1 into 0 and leave nothing to lock.
  if (!DeselectAll()) return;
  // The redraw paints the features with status 1 before they turn into locked ones.
  if (m_pDraw) m_pDraw->Redraw(nullptr);
  LockMarked();
}

bool PuxData::PickFeature(const MapPoint& p, int& node, int& line, int& item) {
  // A line end fills node alone, a vertex fills line and item, a line body fills line alone, and a
  // point or text fills item alone. The previous selection is dropped even when nothing is hit.
  node = line = item = 0;
  DeselectAll();
  bool found = false;
  switch (m_nGeomType) {
    case GEOM_POINT:
    case GEOM_TEXT: {
      int id = m_nGeomType == GEOM_POINT ? PickPoint(p) : PickText(p);
      if (id > 0) {
        item = id;
        SelectFeature(m_nGeomType, id);
        found = true;
      }
      break;
    }
    case GEOM_LINE:
    case GEOM_POLYGON: {
      MapPoint at;
      int endLine = 0, endVertex = 0;
      // Goes from the most specific target to the least: an end, a vertex, then the line itself. A
      // click on an end also lies on the line, so trying the line first would hide the other two.
      // Ends and vertices are reported without selecting anything.
      if (FindLineEndAt(p, at, endLine, endVertex) > 0) {
        node = endLine;
        found = true;
        break;
      }
      int vertex = 0;
      int id = PickLineVertex(p, at, vertex);
      if (id > 0) {
        line = id;
        item = vertex;
        found = true;
        break;
      }
      id = PickLine(p);
      if (id > 0) {
        line = id;
        // GEOM_LINE is passed on a polygon layer too, because the id came from PickLine and names
        // a line, not a polygon.
        SelectFeature(GEOM_LINE, id);
        found = true;
      }
      break;
    }
    default:
      break;
  }
  RedrawSelection();
  return found;
}

bool PuxData::EditFeatureAttributes(int type, int id) {
  switch (type) {
    case GEOM_POINT:
      return EditPointAttributes(id);
    case GEOM_LINE:
      return EditLineAttributes(id);
    case GEOM_POLYGON:
      return EditPolygonAttributes(id);
    case GEOM_TEXT:
      return EditTextAttributes(id);
    default:
      return false;
  }
}

int PuxData::SelectNearest(int type, const MapPoint& p) {
  int id = 0;
  switch (type) {
    case 1:
      id = PickPoint(p);
      break;
    case 2:
      id = PickLine(p);
      break;
    case 3:
      id = PickPolygon(p);
      break;
    case 4:
      id = PickNode(p);
      break;
    case 5:
      id = PickText(p);
      break;
    case 7:
      id = PickType7(p);
      break;
    default:
      return 0;
  }
  // The id is marked under the layer's own kind, whichever type was asked for. It is passed on
  // even when the pick found nothing, so an override of SelectFeature has to cope with 0.
  SelectFeature(m_nGeomType, id);
  return id;
}

int PuxData::SelectInRectByKind(int type, const MapRect& r) {
  std::vector<int> ids;
  int n = SelectInRectByType(type, r, ids);
  // The setting changes only how ids are marked: in one MarkSelected call for the whole list, or
  // feature by feature. The returned count is the same.
  if (g_ctrlRectSelect) {
    MarkSelected(m_nGeomType, ids);
  } else {
    for (int id : ids) SelectFeature(m_nGeomType, id);
  }
  return n;
}

// Anything but 2 gives 0, including locked (4) and deleted (8). A caller that loops over features
// has to leave those out beforehand if they are to keep their status.
int PuxData::NextStatusOnDeselect(int status) const { return status == ST_SELECTED ? ST_DESELECTED : ST_NORMAL; }

// ---- Names ------------------------------------------------------------------------------------------------

void PuxData::SetPathName(const char* path) {
  // The name is taken from the shortened path, so a path over 259 bytes can lose the end of its
  // name, extension included. It also replaces a name given through SetName, which has to be
  // called afterwards to last.
  m_path = TruncatedMbcs(path, kMaxPathBytes);
  m_name = GetFileNameExt(m_path.c_str());
}

// ---- Expressions ------------------------------------------------------------------------------------------

bool PuxData::CompileFieldExpression(const std::vector<std::string>& fieldNames, const char* text,
                                     bool stringMode, bool report) {
  if (!text) return false;
  // A null text has already returned, leaving the former indexes in place. A later failure leaves
  // those collected up to that point, so the indexes are meaningful only after a true answer.
  m_fieldIndexes.clear();
  const char* kInvalid = "計算式が不正です。"_sj;

  std::string expr;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (s[i]) {
    // Two-byte characters are copied whole because the second byte can equal a bracket: in CP932
    // the character ー is 0x81 0x5B, and 0x5B is '['. Testing the next byte as well keeps a lone
    // lead byte at the end from carrying the index past the terminator.
    if (vn::IsLeadByte(s[i]) && s[i + 1]) {
      expr.append(text + i, 2);
      i += 2;
    } else if (s[i] == '[') {
      std::string name;
      ++i;
      while (s[i] && s[i] != ']') {
        std::size_t step = (vn::IsLeadByte(s[i]) && s[i + 1]) ? 2 : 1;
        name.append(text + i, step);
        i += step;
      }
      // The loop above stops at the closing bracket or at the end of the text; the end means the
      // bracket was never closed.
      if (!s[i] || name.size() > kMaxFieldNameBytes) {
        if (report) ShowWarning("%s", kInvalid);
        return false;
      }
      ++i;  // the closing bracket
      // The comparison is exact, byte for byte, and the first of several equal names is taken.
      auto found = std::find(fieldNames.begin(), fieldNames.end(), name);
      if (found == fieldNames.end()) {
        if (report) ShowWarning("[%s]\nフィールド名が不正です。"_sj, name.c_str());
        return false;
      }
      // One entry per occurrence, in reading order: with the fields A and B, the text [A]+[B]*[A]
      // records 0, 1, 0.
      m_fieldIndexes.push_back(static_cast<int>(found - fieldNames.begin()));
      if (stringMode) {
        expr += "xxx";
      } else {
        // The calculators' embedded number: ESC and the eight little-endian bytes of the double 1.0.
        AppendEscapedNumber(expr, 1.0);
      }
    } else {
      expr.push_back(static_cast<char>(s[i]));
      ++i;
    }
    if (expr.size() > kMaxExpressionBytes) {
      if (report) ShowWarning("%s", kInvalid);
      return false;
    }
  }
  // Only whether the substituted text evaluates matters here; the computed value is not kept. In
  // number mode [A]*2 is tried with 1.0 in the place of A.
  bool compiles = stringMode ? StrCalculator().Evaluate(expr) : Calculator().Evaluate(expr);
  if (!compiles) {
    if (report) ShowWarning("%s", kInvalid);
    return false;
  }
  return true;
}

// ---- Virtual operations: base answers ---------------------------------------------------------------------

FileResult PuxData::Read(const char*) { return FR_NONE; }
// Writers and exports refuse with a code the caller can report, whereas the base Read answers
// FR_NONE.
FileResult PuxData::Write(const char*) { return FR_UNSUPPORTED_FORMAT; }
int PuxData::GetLineCount() const { return 0; }
int PuxData::GetPositionRecordCount() const { return 0; }
int PuxData::GetPolygonCount() const { return 0; }
int PuxData::GetPointCount() const { return 0; }
int PuxData::GetTextCount() const { return 0; }
int PuxData::GetGridCellCount() const { return 0; }
int PuxData::GetExtraCount() const { return 0; }
int PuxData::GetCircleCount() const { return 0; }
int PuxData::GetArcCount() const { return 0; }
int PuxData::GetJoinedRecordCount() const { return 0; }
void PuxData::UpdateExtent() {}
// True, so that a layer without nodes does not look like one whose node building failed.
bool PuxData::BuildNodes() { return true; }
const char* PuxData::GetFieldName(int, int) const { return nullptr; }
FileResult PuxData::WriteBinary(const char*) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportBackLine(const char*) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportGen(const char*) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportShp(const char*, int) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportKml(const char*, KmlExportOptions&) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportKmz(const char*, KmlExportOptions&) { return FR_UNSUPPORTED_FORMAT; }
FileResult PuxData::ExportGeoJson(const char*, const std::vector<int>&, const std::vector<int>&) {
  return FR_UNSUPPORTED_FORMAT;
}
int PuxData::FindByText(const FindTextRequest&, const std::vector<int>&) { return 0; }
int PuxData::FindByNumber(const FindRequest&) { return 0; }
int PuxData::FindByString(const FindRequest&) { return 0; }
int PuxData::SelectTableMatches(const FindRequest&) { return 0; }
int PuxData::FindByDate(const FindTextRequest&) { return 0; }
void PuxData::ResetSelection() {}
void PuxData::ClearRedrawMarks() {}
bool PuxData::DeselectFeature(int) { return false; }
// False says that nothing was deselected, so DeselectAllAndRedraw and LockSelection end early on a
// layer that does not override this.
bool PuxData::DeselectAll() { return false; }
void PuxData::InvertSelection() {}
void PuxData::UnlockAll() {}
void PuxData::LockMarked() {}
bool PuxData::IsValidRecord(int) const { return false; }
bool PuxData::HasLockedFeatures() const { return false; }
bool PuxData::HasSelection() const { return false; }
bool PuxData::IsSelectedAt(const MapPoint&) { return false; }
void PuxData::SelectFeature(int, int) {}
int PuxData::SelectAll() { return 0; }
int PuxData::CountSelected(int) const { return 0; }
int PuxData::SampleLine(int, std::vector<SampledPoint>&, double, bool) const { return 0; }
void PuxData::ShowProperties() {}
void PuxData::FindLinesInRect(const MapRect&, std::vector<int>&) {}
int PuxData::PickNode(const MapPoint&) { return 0; }
int PuxData::FindNodeLinesAt(const MapPoint&, std::vector<int>&, std::vector<int>&) { return 0; }
int PuxData::FindLineEndsInRect(const MapRect&, std::vector<int>&, std::vector<int>&) { return 0; }
int PuxData::FindLineEndsInPolygon(const std::vector<MapPoint>&, std::vector<int>&, std::vector<int>&) {
  return 0;
}
int PuxData::FindPolygonsContaining(const MapPoint&, std::vector<int>&) { return 0; }
int PuxData::FindLineVerticesAt(const MapPoint&, std::vector<int>&, std::vector<int>&, std::vector<int>&) {
  return 0;
}
int PuxData::PickLineVertex(const MapPoint&, MapPoint&, int&) { return 0; }
int PuxData::CollectVerticesInRect(const MapRect&, std::vector<MapPoint>&) { return 0; }
int PuxData::CollectVertexRefsInRect(const MapRect&, std::vector<int>&, std::vector<std::vector<int>>&) { return 0; }
int PuxData::CollectVertexRefsInRect2(const MapRect&, std::vector<int>&, std::vector<std::vector<int>>&) { return 0; }
int PuxData::CollectVertexRefsInPolygon(const std::vector<MapPoint>&, std::vector<int>&,
                                        std::vector<std::vector<int>>&) {
  return 0;
}
// The answer is -1 because SnapToLayer takes 0 as a found element.
int PuxData::SnapToSegment(const MapPoint&, MapPoint&, double&) { return -1; }
int PuxData::SnapToVertex(const MapPoint&, MapPoint&, double&, int, int) { return -1; }
int PuxData::SnapToPoint(const MapPoint&, MapPoint&, double&) { return 0; }
int PuxData::SnapToText(const MapPoint&, MapPoint&, double&) { return 0; }
int PuxData::AddPoint(const MapPoint&, const char*) { return 0; }
int PuxData::AddLine(const std::vector<MapPoint>&) { return 0; }
int PuxData::AddPolygon(const std::vector<MapPoint>&) { return 0; }
int PuxData::AddText(const MapPoint&) { return 0; }
void PuxData::DeleteSelected(int) {}
void PuxData::CopySelected(double, double) {}
void PuxData::MoveSelected(double, double) {}
bool PuxData::ScaleSelected(const MapPoint&, double, double) { return false; }
bool PuxData::RotateSelected(const MapPoint&, double) { return false; }
void PuxData::InsertVertex(const MapPoint&, int, int, std::vector<MapRect>&) {}
void PuxData::MoveVertex(const MapPoint&, int, int, std::vector<MapRect>&) {}
int PuxData::DeleteVertex(const MapPoint&, std::vector<int>&, std::vector<MapRect>&, bool) { return 0; }
int PuxData::DeleteVerticesInArea(const std::vector<int>&, const std::vector<std::vector<int>>&,
                                  std::vector<MapRect>&) {
  return 0;
}
void PuxData::MoveVertices(double, double, const std::vector<int>&, const std::vector<std::vector<int>>&,
                           std::vector<MapRect>&) {}
void PuxData::RemoveDuplicateVertices(int) {}
void PuxData::AlignOnePoint(const MapPoint&, const MapPoint&, std::vector<int>&) {}
bool PuxData::AlignTwoPoints(const MapPoint&, const MapPoint&, const MapPoint&, const MapPoint&, std::vector<int>&) {
  return false;
}
bool PuxData::CopyToClipboard() { return false; }
int PuxData::PasteFromClipboard(std::vector<MapRect>&) { return 0; }
unsigned PuxData::GetClipboardFormat() const { return 0; }
void PuxData::ReverseLine() {}
int PuxData::SplitLine(const MapPoint&, MapRect&) { return 0; }
bool PuxData::JoinLines(std::vector<MapRect>&, int*, int*) { return false; }
int PuxData::PickLinePosition(const MapPoint&, int&, int&) { return 0; }
bool PuxData::MoveNode(int, const MapPoint&, int, std::vector<MapRect>&) { return false; }
int PuxData::FindLinesAtPosition(const MapPoint&, MapPoint&, std::vector<int>&, std::vector<int>&,
                                 std::vector<int>&) {
  return 0;
}
// An answer of 0 lets PickFeature go on to vertices and then to whole lines.
int PuxData::FindLineEndAt(const MapPoint&, MapPoint&, int&, int&) { return 0; }

int PuxData::LocateRingPositions(const MapPoint& p, MapPoint& position, std::vector<int>& lines,
                                 std::vector<int>& indices, std::vector<int>& kinds) {
  // A ring pick looks at no line end first, which is how a polygon layer picks anyway.
  return FindLinesAtPosition(p, position, lines, indices, kinds);
}
bool PuxData::IsNearSelected(const MapPoint&, MapPoint&) { return false; }
bool PuxData::GetLineVertex(int, int, MapPoint&) const { return false; }
void PuxData::CollectVertexCoordinates(std::vector<MapPoint>&, const std::vector<int>&,
                                       const std::vector<std::vector<int>>&) {}
int PuxData::GetSelectedIds(std::vector<int>&) const { return 0; }
void PuxData::GetSelectedPositions(std::vector<MapPoint>&) const {}
bool PuxData::GetSelectionExtent(MapRect&) const { return false; }
void PuxData::GetGeometryByStatus(std::vector<MapRect>&, int) const {}
bool PuxData::GetFeatureRect(MapRect&, int) const { return false; }
int PuxData::GetSelectedLineVertices(std::vector<LineVertexEntry>&) const { return 0; }
double PuxData::SumSelectedLengths() const { return 0.0; }
double PuxData::SumSelectedAreas() const { return 0.0; }
bool PuxData::GetFeaturePoints(int, std::vector<MapPoint>&) const { return false; }
bool PuxData::UpdateClassification() { return false; }
// Both outputs stay as passed in, so the caller has to initialise them.
void PuxData::GetValueRange(int, int, double&, double&) const {}
void PuxData::CollectFieldValues(int, int, int, std::vector<UniqueValue>&, std::vector<COLORREF>&) const {}
int PuxData::IsLineInPolygon(int) const { return 0; }
// With the rectangle setting on, SelectInRectByKind relies on this alone and does not call
// SelectFeature, so a layer that supports such selection has to override it.
void PuxData::MarkSelected(int, const std::vector<int>&) {}
void PuxData::FindLinesAt(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindPointsAt(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindPolygonsAt(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindNodesAt(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindTextsAt(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindType6At(const MapPoint&, double&, std::vector<int>&) {}
void PuxData::FindType7At(const MapPoint&, double&, std::vector<int>&) {}
// Picks use 0 for nothing found, unlike the vertex and segment snaps, where 0 is a hit.
int PuxData::PickLine(const MapPoint&) { return 0; }
int PuxData::PickPoint(const MapPoint&) { return 0; }
int PuxData::PickPolygon(const MapPoint&) { return 0; }
int PuxData::PickText(const MapPoint&) { return 0; }
int PuxData::PickType7(const MapPoint&) { return 0; }
void PuxData::FindNodesInRect(const MapRect&, std::vector<int>&) {}
void PuxData::FindPointsInRect(const MapRect&, std::vector<int>&) {}
void PuxData::FindPolygonsInRect(const MapRect&, std::vector<int>&) {}
void PuxData::FindTextsInRect(const MapRect&, std::vector<int>&) {}
void PuxData::FindType7InRect(const MapRect&, std::vector<int>&) {}
void PuxData::FindLinesInPolygon(const std::vector<MapPoint>&, std::vector<int>&) {}
void PuxData::FindPointsInPolygon(const std::vector<MapPoint>&, std::vector<int>&) {}
void PuxData::FindPolygonsInPolygon(const std::vector<MapPoint>&, std::vector<int>&) {}
void PuxData::FindTextsInPolygon(const std::vector<MapPoint>&, std::vector<int>&) {}
void PuxData::FindAllInPolygon(const std::vector<MapPoint>&, std::vector<int>&) {}
bool PuxData::EditLineAttributes(int) { return false; }
bool PuxData::EditPolygonAttributes(int) { return false; }
bool PuxData::EditPointAttributes(int) { return false; }
bool PuxData::EditTextAttributes(int) { return false; }
