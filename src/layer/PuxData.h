#pragma once
// The layer base. Every layer (user layers, background vector layers, images, group layers) derives from
// it and from VcCoord, whose visible map rectangle also serves the layer as its hit-test rectangle. The
// base holds what all layers share (path and name, extent, drawer, undo logs, kind, geometry kind,
// coordinate state, held file, snap flags, group membership) and the virtual operations through which the
// document and the tools work on any layer without knowing its class. Layers live on the user-interface
// thread only.
//
// Invariants:
// - The coordinate-state setters accept only the codes below; a refused value leaves the field unchanged.
// - A layer is a group exactly when its member list is not empty; a group owns no data and not its members.
// - The drawer and the undo and redo logs are owned and deleted with the layer.
// - Feature status: 0 normal, 1 deselected awaiting redraw, 2 selected, 4 locked, 8 deleted. Selection
//   moves 0 -> 2, deselection 2 -> 1, the redraw 1 -> 0, locking 1 -> 4, unlocking 4 -> 0.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "layer/JoinKeyMode.h"
#include "layer/LayerKind.h"
#include "layer/SampledPoint.h"
#include "platform/draw/Gdi.h"
#include "util/Messages.h"
#include "view/track/GeomKind.h"
#include "view/VcCoord.h"

class LayerCoordConversion;
class ProjGK;
class PuxDraw;
struct LayerPaint;
class PuxUndo;
struct VectorDispInfo;
struct FontRecord;
struct TooltipSettings;
struct KmlExportOptions;
struct FindRequest;
struct FindTextRequest;
struct UniqueValue;
namespace vn {
class CDialog;
}

// Datum codes.
enum : int { DATUM_NONE = 0, DATUM_TOKYO = 1, DATUM_JGD2000 = 2, DATUM_JGD2011 = 3, DATUM_WGS84 = 4 };
// Coordinate-kind codes (5 is accepted and has no use).
enum : int { COORD_NONE = 0, COORD_LATLON = 1, COORD_PLANE = 2, COORD_MERCATOR = 3, COORD_UTM = 4 };
// Unit codes (3 is accepted and has no use).
enum : int { UNIT_NONE = 0, UNIT_DEGREE = 1, UNIT_METRE = 2, UNIT_CENTIMETRE = 4, UNIT_MILLIMETRE = 5 };
// Feature status words.
enum : int { ST_NORMAL = 0, ST_DESELECTED = 1, ST_SELECTED = 2, ST_LOCKED = 4, ST_DELETED = 8 };
// Snap flags.
enum : int { SNAP_VERTEX = 1, SNAP_SEGMENT = 2 };
// The keep flag of the selection operations: add to the selection instead of replacing it.
enum : int { SEL_KEEP = 8 };

// A (line, vertex) reference of the vertex operations.
struct VertexRef {
  int line = 0;
  int vertex = 0;
  friend bool operator==(const VertexRef&, const VertexRef&) = default;
};

// One vertex of the vertex coordinate list: its index and position (degrees on a Web-Mercator layer); the
// fourth value is kept 0.
struct LineVertexEntry {
  int index = 0;
  double x = 0.0;
  double y = 0.0;
  double reserved = 0.0;
};

// Where a point lies on a polyline: code 1 first vertex, 2 last vertex, 3 inner vertex, 4 on a segment
// (index = its first vertex); x, y the point; distSq its squared distance from vertex `index`.
struct PolylineHit {
  int code = 0;
  int index = 0;
  double x = 0.0;
  double y = 0.0;
  double distSq = 0.0;
};

class PuxData : public VcCoord {
 public:
  PuxData();
  ~PuxData() override;
  PuxData(const PuxData&) = delete;
  PuxData& operator=(const PuxData&) = delete;

  // ---- Names and files ---------------------------------------------------------------------------------
  const std::string& GetPathName() const { return m_path; }
  const std::string& GetName() const { return m_name; }
  // Copies the text into the name, at most 259 bytes, never ending in half a two-byte character.
  void SetName(const char* text);
  const std::string& GetJoinedPath() const { return m_joinedPath; }
  void SetJoinedPath(const char* path) { m_joinedPath = path ? path : ""; }

  // ---- Ownership and kind ------------------------------------------------------------------------------
  PuxDraw* GetDrawer() const { return m_pDraw.get(); }
  // Replaces (and destroys) a previous drawer.
  void SetDrawer(std::unique_ptr<PuxDraw> drawer);
  PuxUndo* GetUndoLog() const { return m_pUndo.get(); }
  PuxUndo* GetRedoLog() const { return m_pRedo.get(); }
  // Replaces both logs and pairs them.
  void SetUndoLogs(std::unique_ptr<PuxUndo> undo, std::unique_ptr<PuxUndo> redo);
  LayerKind GetKind() const { return m_nKind; }
  void SetKind(LayerKind kind) { m_nKind = kind; }
  int GetAttrLayout() const { return m_nAttrLayout; }
  void SetAttrLayout(int layout) { m_nAttrLayout = layout; }

  // ---- Coordinate state --------------------------------------------------------------------------------
  int GetGeomType() const { return m_nGeomType; }
  int GetDatum() const { return m_nDatum; }
  int GetCoordSystem() const { return m_nCoordSystem; }
  int GetCoordUnit() const { return m_nCoordUnit; }
  int GetSourceUnit() const { return m_nSourceUnit; }
  int GetUtmZone() const { return m_nUtmZone; }
  int GetPlaneZone() const { return m_nPlaneZone; }
  // Each returns whether the value was stored.
  bool SetGeomType(int kind);       // 1, 2, 3, 5
  bool SetDatum(int code);          // 0-4
  bool SetCoordSystem(int code);    // 0-5
  bool SetCoordUnit(int code);      // 0-5
  bool SetSourceUnit(int code);     // 0-5
  bool SetUtmZone(int zone);        // 1-60
  bool SetPlaneZone(int zone);      // 1-19
  // "BESSEL" for the Tokyo datum, "GRS80" for JGD2000 and JGD2011, "WGS84", empty when not set.
  const char* GetEllipsoidName() const;
  // True at once when the plane zone is set; otherwise asks for it with the zone dialog captioned with the
  // layer's name and stores the answer. False when the user cancels.
  bool AskPlaneZone();
  bool IsGridCorrected() const { return m_bGridCorrected; }
  void SetGridCorrected(bool on) { m_bGridCorrected = on; }

  // ---- Extent ------------------------------------------------------------------------------------------
  const MapRect& GetExtent() const { return m_extent; }
  void SetExtent(const MapRect& extent) { m_extent = extent; }
  // Whether the extent can be degrees: |x| at most 720 and |y| at most 100 at both ends.
  bool IsExtentGeographic() const;
  // Widens a width or height below 1e-6 by 1000 (metres) or 0.009 (any other unit) on both sides.
  void PadDegenerateExtent();

  // ---- Held file and read-only state -------------------------------------------------------------------
  // The held file is an open descriptor with a shared advisory lock (flock). Advisory locks only keep out
  // programs that take the same lock: this program's other instances see each other, an editor that does
  // not lock is not noticed.
  //
  // Opens an existing file for reading and holds it; nothing when a file is held already. A file that
  // cannot be opened leaves nothing held: the layer works on, unprotected.
  void HoldFileOpen(const char* path);
  bool IsFileHeld() const { return m_fd >= 0; }
  // Holds the layer's own file afresh after a save replaced it or the layer took a new path; a read-only
  // layer holds nothing.
  void RenewFileHold();
  // Whether another program holds the file (its exclusive lock cannot be taken); false when the file does
  // not exist or may not be written at all (vn::IsWriteDenied tells that). The layer's own hold is released for the test and taken again. Callers show
  // "他のプログラムによって上書き禁止でファイルが開かれています。" themselves.
  bool IsFileLockedByOther(const char* path);
  bool IsReadOnly() const { return m_bReadOnly; }
  // Read-only releases the held file; writable holds the layer's own path when nothing is held.
  void SetReadOnly(bool readOnly);
  bool IsNewLayer() const { return m_bNewLayer; }
  void SetNewLayer(bool on) { m_bNewLayer = on; }
  // Made by an import or a geometry command and not yet saved in a file of the program's own.
  bool IsImported() const { return m_bImported; }
  void SetImported(bool on) { m_bImported = on; }

  // ---- Counters and elevations -------------------------------------------------------------------------
  int GetModifiedCount() const { return m_nModified; }
  void SetModifiedCount(int n) { m_nModified = n; }
  int GetJoinedModifiedCount() const { return m_nJoinedModified; }
  void SetJoinedModifiedCount(int n) { m_nJoinedModified = n; }
  JoinKeyMode GetJoinedKey() const { return m_nJoinedKey; }
  void SetJoinedKey(JoinKeyMode key) { m_nJoinedKey = key; }
  bool HasElevation() const { return m_bHasElevation; }
  void SetElevationRange(double minimum, double maximum);  // sets the flag when the range is not all 0
  double GetElevationMin() const { return m_elevMin; }
  double GetElevationMax() const { return m_elevMax; }
  // Sum of the nine element counts; above 0 means the layer holds data.
  int GetFeatureCount() const;
  // Groups in the undo or redo log; 0 without a log.
  int GetUndoCount() const;
  int GetRedoCount() const;

  // ---- Groups ------------------------------------------------------------------------------------------
  PuxData* GetParentGroup() const { return m_pGroup; }
  void SetParentGroup(PuxData* group) { m_pGroup = group; }
  bool IsGroup() const { return !m_members.empty(); }
  std::list<PuxData*>& GetMembers() { return m_members; }
  const std::list<PuxData*>& GetMembers() const { return m_members; }

  // ---- Display settings (through the drawer) -----------------------------------------------------------
  // Without a drawer the getters answer records at their defaults and the setters change nothing.
  const VectorDispInfo& GetDisplaySettings() const;
  bool SetDisplaySettings(const VectorDispInfo& disp);
  const FontRecord& GetLabelFont() const;
  bool SetLabelFont(const FontRecord& font);
  void GetDefaultLabelFont(FontRecord& font) const;
  const TooltipSettings& GetTooltipSettings() const;
  void SetTooltipSettings(const TooltipSettings& settings);  // copies without comparing
  void ShowSelectionAttributes();
  // False without a drawer.
  bool RefreshAttributeWindows(vn::CDialog* window);
  bool UsesVectorSymbols() const;
  // Whether a change on this layer must repaint the whole map rather than the changed rectangles.
  bool NeedsFullRedraw() const;

  // ---- Snapping ----------------------------------------------------------------------------------------
  // The stored snap flags; what the work file saves.
  int GetSnapFlags() const { return m_nSnapFlags; }
  void SetSnapFlags(int flags) { m_nSnapFlags = flags; }
  // The snap flags for the tools: 0 while the 無変換 key is held down, which suspends snapping.
  int GetEditModeFlags() const;
  // With the stored flags: 1 when vertex snap is on and a vertex is found; else 2 when segment snap is on,
  // Tab is not held and a segment is found; else 0.
  int SnapToLayer(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex);

  // ---- Selection ---------------------------------------------------------------------------------------
  // `flags` & SEL_KEEP keeps the current selection; without it the layer is deselected first.
  int PickAndSelect(int flags, const MapPoint& p, int type);
  int SelectInRect(int flags, const MapRect& r, int type);
  int SelectAllAt(int flags, const MapPoint& p);
  int SelectInPolygon(int flags, const std::vector<MapPoint>& polygon);
  int SelectIdsInPolygon(const std::vector<MapPoint>& polygon);
  // The find-at-point operation of an element type; appends to `ids`, returns the list's size.
  int SelectByType(int type, const MapPoint& p, double& radiusSq, std::vector<int>& ids);
  int SelectInRectByType(int type, const MapRect& r, std::vector<int>& ids);
  void SelectFeatures(int type, const std::vector<int>& ids);
  bool DeselectAllAndRedraw();
  void RedrawSelection(vn::CDialog* window = nullptr);
  void LockSelection();
  // For the tools: deselects, then picks by geometry kind (see the design of each output).
  bool PickFeature(const MapPoint& p, int& node, int& line, int& item);
  bool EditFeatureAttributes(int type, int id);

  // The application setting ctrlRectSelect: rectangle selections mark their whole list at once.
  static void SetCtrlRectSelect(bool on);

  // ---- Geometry helpers (the layer's own map coordinates) ----------------------------------------------
  // Stores the rectangle of half-width tolerance/2 device units round the point as the visible map
  // rectangle; returns its squared half-diagonal in map units.
  double SetPickRect(const MapPoint& p, double tolerance);
  static double DistanceSq(const MapPoint& a, const MapPoint& b);
  // -1 when nothing of the segment is inside the visible map rectangle; else the squared distance from the
  // point to the nearest point of the whole segment, which goes to `nearest` when given.
  double DistanceSqToSegment(const MapPoint& p, const MapSegment& seg, MapPoint* nearest) const;
  // The snap scans every kind shares. Segment k joins points k and k + 1; of the segments (vertices) from
  // `from` to before `to`, the first strictly nearer than `best`, which it lowers, that touches (vertex:
  // lies in) the visible map rectangle, its nearest point to `nearest` when given; -1 when none is.
  int NearerSegment(const MapPoint& p, const MapPoint* points, int from, int to, double& best,
                    MapPoint* nearest) const;
  int NearerVertex(const MapPoint& p, const MapPoint* points, int from, int to, int skip, double& best) const;
  // Index of the first vertex of the nearest segment within a 0.9-unit pick rectangle, -1 when none.
  int NearestSegmentIndex(const MapPoint& p, int count, const MapPoint* points);
  // 1 first vertex, 2 last vertex, 3 inner vertex (exact match), 4 segment, 0 none (index -1).
  int LocateOnPolyline(const MapPoint& p, int count, const MapPoint* points, int& index);
  // Appends a hit per located point (only inner vertices and segments unless `all`), sorts the whole list
  // along the polyline and returns its size.
  int LocatePointsOnPolyline(const std::vector<MapPoint>& points, int polylineCount, const MapPoint* polyline, bool all,
                             std::vector<PolylineHit>& hits);
  // Appends the points where the polyline touches itself (mode 1 proper crossings, 2 also touching
  // vertices), each unless the output holds an equal point already; returns how many were appended.
  static int FindSelfIntersections(int count, const MapPoint* polyline, std::vector<MapPoint>& out, int mode);

  // ---- Expressions -------------------------------------------------------------------------------------
  // Checks a display or label expression whose fields are written as [name], records the field positions
  // (GetFieldIndexes) and test-compiles it with sample values. Shows "計算式が不正です。" or
  // "[%s]\nフィールド名が不正です。" and answers false on an error (silently when not `report`: the
  // label drawing compiles while it paints); a null text answers false at once.
  bool CompileFieldExpression(const std::vector<std::string>& fieldNames, const char* text, bool stringMode,
                              bool report = true);
  const std::vector<int>& GetFieldIndexes() const { return m_fieldIndexes; }

  // ---- Virtual operations, in the order of the design's table ------------------------------------------
  // Base answers: 0/false/nothing, FR_UNSUPPORTED_FORMAT (14) for writers and exports, or as noted.
  virtual FileResult Read(const char* path);                         // 0
  virtual FileResult Write(const char* path = nullptr);              // 14; null = own path
  virtual int GetLineCount() const;
  virtual int GetPositionRecordCount() const;
  virtual int GetPolygonCount() const;
  virtual int GetPointCount() const;
  virtual int GetTextCount() const;
  virtual int GetGridCellCount() const;
  virtual int GetExtraCount() const;
  virtual int GetCircleCount() const;
  virtual int GetArcCount() const;
  virtual int GetJoinedRecordCount() const;
  // Stores the path (at most 259 bytes) and names the layer after its file name with extension.
  virtual void SetPathName(const char* path);
  // Recomputes the extent of the live elements, then PadDegenerateExtent.
  virtual void UpdateExtent();
  virtual bool BuildNodes();                                          // true
  virtual const char* GetFieldName(int source, int index) const;     // null
  virtual FileResult WriteBinary(const char* path);
  virtual FileResult ExportBackLine(const char* path);
  virtual FileResult ExportGen(const char* path);
  virtual FileResult ExportShp(const char* path, int options);
  virtual FileResult ExportKml(const char* path, KmlExportOptions& options);
  virtual FileResult ExportKmz(const char* path, KmlExportOptions& options);
  virtual FileResult ExportGeoJson(const char* path, const std::vector<int>& attributeFields,
                                   const std::vector<int>& tableFields);
  // In-place coordinate conversions of every coordinate ForEachCoordinate visits, whatever the record's
  // status (LayerCoordConversion holds the states and the projections); true when converted. A layer that
  // does not convert its coordinates (HasConvertibleCoordinates) answers false and changes nothing.
  virtual bool LatLonToPlane();
  virtual bool PlaneToLatLon();
  virtual bool LatLonToMercator();
  virtual bool MercatorToLatLon();
  virtual bool TokyoToJgd2011();
  // UTM (kind 4) to degrees; not in the operation table above, but every opener of UTM data needs it.
  virtual bool UtmToLatLon();
  bool LatLonToUtm();
  // Degrees -> the given kind (2 or 4) with a projection after Setup, and back; false in another state.
  bool ProjectAll(const ProjGK& proj, int kind);
  bool UnprojectAll(const ProjGK& proj);
  // The coordinate visitor: hands every coordinate the conversions change to fn (base: none).
  virtual void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn);
  // The same coordinates, those held in arrays (line vertices) handed to runs as whole arrays and the others
  // to fn one by one, so that a conversion can work on arrays (base: all through ForEachCoordinate).
  virtual void ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                                    const std::function<void(double& x, double& y)>& fn);
  // The step after a conversion, once the new coordinate state is set (a single point's padding depends on
  // the unit): the element boxes, then the extent (base: UpdateExtent).
  virtual void RecomputeBoxes();
  virtual int FindByText(const FindTextRequest& request, const std::vector<int>& candidates);
  virtual int FindByNumber(const FindRequest& request);
  virtual int FindByString(const FindRequest& request);
  // The same over the table attached to the layer (its joined CSV, or the DBF of a Shapefile-backed
  // layer): selects the features whose row matches; their number.
  virtual int SelectTableMatches(const FindRequest& request);
  virtual int FindByDate(const FindTextRequest& request);
  virtual void ResetSelection();
  virtual void ClearRedrawMarks();
  virtual bool DeselectFeature(int id);
  virtual bool DeselectAll();
  virtual void InvertSelection();
  virtual void UnlockAll();
  virtual void LockMarked();
  virtual bool IsValidRecord(int index) const;
  virtual bool HasLockedFeatures() const;
  virtual bool HasSelection() const;
  virtual bool IsSelectedAt(const MapPoint& p);
  virtual void SelectFeature(int type, int id);
  virtual int SelectAll();
  virtual int CountSelected(int type = 0) const;
  // Points along line feature `line` every `spacing` metres on the ground (densify: every vertex kept with
  // extra points inserted); their number. Base: 0.
  virtual int SampleLine(int line, std::vector<SampledPoint>& out, double spacing, bool densify) const;
  virtual void ShowProperties();
  // Painting by the document's map paint (LayerPaint.cpp). The whole layer through its drawer (nothing
  // without one).
  virtual void Paint(const LayerPaint& p);
  // An entry of the vector drawing order in the document's pass (1 polygons, 2 lines, 3 points and labels):
  // the whole layer in its VectorPass.
  virtual void PaintVectorPass(const LayerPaint& p, int pass);
  // The pass of the geometry and kind: polygons 1; background lines, drawings and Shapefile lines 2; points
  // 3; 0 for none.
  int VectorPass() const;
  // An entry of the raster drawing order; without a device the print-readiness check only, which clears
  // `opaque` when the layer must be blended.
  virtual void PaintRaster(const LayerPaint& p, bool& opaque);
  virtual void FindLinesInRect(const MapRect& r, std::vector<int>& ids);
  virtual int PickNode(const MapPoint& p);
  // Lines at the nearest node with the end at it (1 first, 2 last); the node, 0 for none.
  virtual int FindNodeLinesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& ends);
  // (line, 1) for a first vertex and (line, 2) for a last vertex in the rectangle; the number of entries.
  virtual int FindLineEndsInRect(const MapRect& r, std::vector<int>& lines, std::vector<int>& ends);
  // The same for the line ends inside a closed ring.
  virtual int FindLineEndsInPolygon(const std::vector<MapPoint>& ring, std::vector<int>& lines, std::vector<int>& ends);
  virtual int FindPolygonsContaining(const MapPoint& p, std::vector<int>& ids);
  // Every vertex equal to the point with its line and kind (1 first, 2 last, 3 inner); the number of entries.
  virtual int FindLineVerticesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& vertices,
                                 std::vector<int>& kinds);
  virtual int PickLineVertex(const MapPoint& p, MapPoint& vertex, int& vertexIndex);
  virtual int CollectVerticesInRect(const MapRect& r, std::vector<MapPoint>& points);
  // Per line with vertices in the area: the line and the ascending indices of those vertices.
  virtual int CollectVertexRefsInRect(const MapRect& r, std::vector<int>& lines,
                                      std::vector<std::vector<int>>& vertices);
  virtual int CollectVertexRefsInRect2(const MapRect& r, std::vector<int>& lines,
                                       std::vector<std::vector<int>>& vertices);
  virtual int CollectVertexRefsInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& lines,
                                         std::vector<std::vector<int>>& vertices);
  // Snaps: below 0 (SnapToPoint: 0 or below) means nothing found.
  virtual int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq);
  virtual int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex);
  virtual int SnapToPoint(const MapPoint& p, MapPoint& out, double& distSq);
  virtual int SnapToText(const MapPoint& p, MapPoint& out, double& distSq);
  // Edits with undo: each opens its own named undo group unless said otherwise and reports the map
  // rectangles it changed where the caller repaints them (see the user layer for the rules of each).
  // Adds return the new feature's index, 0 when refused or when its attribute form was cancelled.
  virtual int AddPoint(const MapPoint& p, const char* imagePath);
  virtual int AddLine(const std::vector<MapPoint>& points);
  virtual int AddPolygon(const std::vector<MapPoint>& ring);
  virtual int AddText(const MapPoint& p);
  // With openGroup 0 the caller has opened the group.
  virtual void DeleteSelected(int openGroup);
  virtual void CopySelected(double dx, double dy);
  virtual void MoveSelected(double dx, double dy);
  // Factors along the device axes and a clockwise angle on screen; false when refused (nothing recorded).
  virtual bool ScaleSelected(const MapPoint& centre, double sx, double sy);
  virtual bool RotateSelected(const MapPoint& centre, double angle);
  // InsertVertex and MoveVertex run inside the caller's group; the other vertex edits open their own.
  virtual void InsertVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects);
  virtual void MoveVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects);
  virtual int DeleteVertex(const MapPoint& p, std::vector<int>& lines, std::vector<MapRect>& rects, bool allLines);
  virtual int DeleteVerticesInArea(const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices,
                                   std::vector<MapRect>& rects);
  virtual void MoveVertices(double dx, double dy, const std::vector<int>& lines,
                            const std::vector<std::vector<int>>& vertices, std::vector<MapRect>& rects);
  virtual void RemoveDuplicateVertices(int line);
  // Moves a node of the layer's line network to the point; whether anything changed (the rectangles it
  // touched go to `rects`). Layers that keep no editable network change nothing.
  virtual bool MoveNode(int flags, const MapPoint& p, int node, std::vector<MapRect>& rects);
  // The ids of every feature transformed go to `ids`; the two-point form is refused (false) when either
  // pair of points lies less than a device pixel apart.
  virtual void AlignOnePoint(const MapPoint& from, const MapPoint& to, std::vector<int>& ids);
  virtual bool AlignTwoPoints(const MapPoint& from1, const MapPoint& to1, const MapPoint& from2, const MapPoint& to2,
                              std::vector<int>& ids);
  virtual bool CopyToClipboard();
  virtual int PasteFromClipboard(std::vector<MapRect>& rects);
  // The registered clipboard format of the layer's features, 0 for none.
  virtual unsigned GetClipboardFormat() const;
  virtual void ReverseLine();
  // The line split, 0 for none; `rect` gets its extent before the split.
  virtual int SplitLine(const MapPoint& p, MapRect& rect);
  virtual bool JoinLines(std::vector<MapRect>& rects, int* kept, int* removed);
  // Queries of the line tools.
  virtual int PickLinePosition(const MapPoint& p, int& line, int& index);
  // Every line at a clicked position, with the vertex or segment index and the kind (1 first, 2 last, 3
  // inner vertex, 4 segment); the number of lines.
  virtual int FindLinesAtPosition(const MapPoint& p, MapPoint& position, std::vector<int>& lines,
                                  std::vector<int>& indices, std::vector<int>& kinds);
  virtual int FindLineEndAt(const MapPoint& p, MapPoint& out, int& line, int& endVertex);
  // The polygon reshape tool's pick: every ring with a vertex at the clicked vertex, or through the clicked
  // segment point (kind 4); the number of entries.
  int LocateRingPositions(const MapPoint& p, MapPoint& position, std::vector<int>& lines, std::vector<int>& indices,
                          std::vector<int>& kinds);
  // A base point on the selection near the click.
  virtual bool IsNearSelected(const MapPoint& p, MapPoint& position);
  virtual bool GetLineVertex(int line, int index, MapPoint& out) const;  // index -1 = the last segment
  virtual void CollectVertexCoordinates(std::vector<MapPoint>& out, const std::vector<int>& lines,
                                        const std::vector<std::vector<int>>& vertices);
  virtual int GetSelectedIds(std::vector<int>& ids) const;
  virtual void GetSelectedPositions(std::vector<MapPoint>& out) const;
  virtual bool GetSelectionExtent(MapRect& out) const;
  // Appends the rectangles of the features of the layer's kind in that status.
  virtual void GetGeometryByStatus(std::vector<MapRect>& rects, int status) const;
  // The rectangle of one feature of the layer's kind.
  virtual bool GetFeatureRect(MapRect& out, int id) const;
  // The vertices of the selected line with the lowest index; that line, 0 for none.
  virtual int GetSelectedLineVertices(std::vector<LineVertexEntry>& vertices) const;
  // Stored lengths (perimeters) and areas of the selection; the areas -1 when one was not measured.
  virtual double SumSelectedLengths() const;
  virtual double SumSelectedAreas() const;
  virtual bool GetFeaturePoints(int id, std::vector<MapPoint>& out) const;
  virtual bool UpdateClassification();
  virtual void GetValueRange(int source, int field, double& minimum, double& maximum) const;
  virtual void CollectFieldValues(int source, int item1, int item2, std::vector<UniqueValue>& pairs,
                                  std::vector<COLORREF>& colours) const;
  virtual int IsLineInPolygon(int line) const;
  // Whether anything of the layer is drawn at the drawer's scale (own; images override it).
  virtual bool IsVisible() const;
  // Picks by element type and marks the id found selected with the layer's own geometry kind (own).
  virtual int SelectNearest(int type, const MapPoint& p);
  // Marks the features of an element type in a rectangle selected (own).
  virtual int SelectInRectByKind(int type, const MapRect& r);
  virtual void MarkSelected(int type, const std::vector<int>& ids);
  // Find at a point; `distSq` is the running squared pick distance.
  virtual void FindLinesAt(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindPointsAt(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindPolygonsAt(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindNodesAt(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindTextsAt(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindType6At(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual void FindType7At(const MapPoint& p, double& distSq, std::vector<int>& ids);
  virtual int PickLine(const MapPoint& p);
  virtual int PickPoint(const MapPoint& p);
  virtual int PickPolygon(const MapPoint& p);
  virtual int PickText(const MapPoint& p);
  virtual int PickType7(const MapPoint& p);
  virtual void FindNodesInRect(const MapRect& r, std::vector<int>& ids);
  virtual void FindPointsInRect(const MapRect& r, std::vector<int>& ids);
  virtual void FindPolygonsInRect(const MapRect& r, std::vector<int>& ids);
  virtual void FindTextsInRect(const MapRect& r, std::vector<int>& ids);
  virtual void FindType7InRect(const MapRect& r, std::vector<int>& ids);
  virtual void FindLinesInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& ids);
  virtual void FindPointsInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& ids);
  virtual void FindPolygonsInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& ids);
  virtual void FindTextsInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& ids);
  virtual void FindAllInPolygon(const std::vector<MapPoint>& polygon, std::vector<int>& ids);
  // Attribute forms; true when the form changed something.
  virtual bool EditLineAttributes(int id);
  virtual bool EditPolygonAttributes(int id);
  virtual bool EditPointAttributes(int id);
  virtual bool EditTextAttributes(int id);
  // The status a feature takes when deselected: 1 for a selected one (2), else 0.
  virtual int NextStatusOnDeselect(int status) const;

 protected:
  void ReleaseHeldFile();
  // Whether the conversions apply to the layer's coordinates (base: false).
  virtual bool HasConvertibleCoordinates() const;
  // The conversion engine over this layer's visitor and after-step.
  LayerCoordConversion Conversion();

  std::string m_path;             // the layer's file, CP932
  std::string m_joinedPath;       // the CSV table joined to a user layer
  std::string m_name;             // display name
  MapRect m_extent;               // of the data, in the layer's current coordinates
  std::unique_ptr<PuxDraw> m_pDraw;
  std::unique_ptr<PuxUndo> m_pUndo;
  std::unique_ptr<PuxUndo> m_pRedo;
  LayerKind m_nKind = LK_NONE;
  int m_nAttrLayout = 0;          // 0 standard items, 1 road information, 2 and 3 names from the data
  int m_nGeomType = GEOM_NONE;
  int m_nDatum = DATUM_NONE;
  int m_nCoordSystem = COORD_NONE;
  int m_nCoordUnit = UNIT_NONE;
  int m_nSourceUnit = UNIT_NONE;  // the source file's drawing unit, kept through conversions
  int m_nUtmZone = 0;
  int m_nPlaneZone = 0;
  bool m_bGridCorrected = false;  // Tokyo-datum coordinates already shifted to JGD2011
  int m_fd = -1;                  // the held file, -1 when none
  bool m_bNewLayer = false;       // no file yet: saving asks for a name
  bool m_bImported = false;
  bool m_bReadOnly = false;
  int m_nSnapFlags = 0;
  bool m_bHasElevation = false;
  double m_elevMin = 0.0;
  double m_elevMax = 0.0;
  int m_nModified = 0;            // edits since the last save
  int m_nJoinedModified = 0;
  JoinKeyMode m_nJoinedKey = JOIN_BY_USERID;
  std::vector<int> m_fieldIndexes;
  PuxData* m_pGroup = nullptr;    // not owned
  std::list<PuxData*> m_members;  // not owned
};
