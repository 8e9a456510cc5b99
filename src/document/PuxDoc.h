#pragma once
// The one document: created at start-up, destroyed at exit. It owns every open layer and group once, in
// its layer store, and keeps them in per-kind lists, two drawing orders and the group lists, and holds the
// last-used data folders, the document-wide fonts and display records. Every list runs from head (drawn
// first, bottom) to tail (drawn last, top). Lists, orders, groups, the edit layer and the current image only
// point at layers; DestroyLayer and CloseAllLayers are the only ways a layer ends.
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocFolders.h"
#include "document/DocSettings.h"
#include "document/DocWindows.h"
#include "document/NumericInputMemory.h"
#include "document/TileRecords.h"
#include "layer/DrawOrderEntry.h"
#include "layer/LayerKind.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"
#include "raster/RasterDispSettings.h"
#include "styling/FontRecord.h"
#include "view/VcCoord.h"

class PuxData;
class PuxDraw;
class CDC;
class GsiDemMesh;
class DataImporter;
class NumericInputDialogs;
class GpxHandler;
class AttributeDialogs;
class LayerListWindows;
class DxfReader;
class GpsNmea;
class GenLayerFactory;
class CLeadProfDlg;
class CMainFrame;
class CPuxView;
class DocViewHooks;
class UserLayerFactory;
class LayerWindow;
class SearchWindow;
class WorkFileKeptLines;
struct WorkFileKeptLine;
struct WorkFileUserEntry;
class WorkFileValue;
struct FindRequest;
struct FindTextRequest;
class GsiDem;
class Dm;
class Kbn;
class KkdDraw;
class SalDraw;
class Shp;
struct KkdDispInfo;
struct VectorDispInfo;
class GsimapLayer;
class OsmLayer;
class KjmapLayer;
class TileSetRecord;
class VecTileManager;
class CMultiSelTriCheckTreeCtrl;
class CTriCheckStateTreeCtrl;
class QTreeWidgetItem;
struct KmlExportOptions;
namespace res {
struct DocCommand;
}
namespace vn {
class CDialog;
class CCmdUI;
class CommandRouter;
struct PopupMenu;
}

using LayerList = std::list<PuxData*>;
using DrawOrderList = std::list<DrawOrderEntry>;

// True while the Escape key is held down; long loops poll it.
bool IsEscapePressed();

// The display caption of a data kind (the open dialogs, the close list, the folder prompts); empty for a
// kind without one.
std::string GetLayerKindCaption(int kind);
// The DXF unit choice 0, 1, 2 (m, cm, mm) to the unit code 2, 4, 5, and back; -1 for any other value.
int DxfUnitCode(int choice);
int DxfUnitChoice(int unitCode);
// An elevation data type (1-13 meshes, 40-43 elevation tiles) to its LayerKind; other values unchanged.
int DemTypeToLayerKind(int type);

class CPuxDoc {
  // One read of a work file replaces the document's state, including what only the reader sets.
  friend class WorkFileReader;

 public:
  // Reads the 48 data folders and the two information fonts from the profile.
  CPuxDoc();
  // Writes the folders and fonts back, removes the "ZoomScale" section and this process's temporary KML
  // files, and deletes every layer.
  ~CPuxDoc();
  CPuxDoc(const CPuxDoc&) = delete;
  CPuxDoc& operator=(const CPuxDoc&) = delete;

  // ---- Frame and view (set at the view's first update) ---------------------------------------------------
  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CPuxView* GetView() const { return m_pView; }
  // What the document asks of the view and the frame; none before the application installs it.
  void SetViewHooks(DocViewHooks* hooks) { m_pHooks = hooks; }
  DocViewHooks* GetViewHooks() const { return m_pHooks; }
  // Makes user layers; the document's own (the user layer with its drawer) unless another is installed.
  // Null restores the document's own.
  void SetUserLayerFactory(UserLayerFactory* factory);
  // The imports of the foreign formats and the photo positions; none until the exchange subsystem installs
  // them, and then their files are refused.
  void SetDataImporter(DataImporter* importer) { m_pImporter = importer; }
  // The dialogs of the attribute, classification and photo commands, installed before the commands are
  // registered; a command whose dialog (or, for the photo import, the importer) is missing then gets no
  // handler and stays disabled.
  void SetAttributeDialogs(AttributeDialogs* dialogs) { m_pAttrDialogs = dialogs; }
  // The user layers' list windows (not owned; null: their commands are never ticked and their work-file
  // lines are kept as read).
  void SetLayerListWindows(LayerListWindows* windows) { m_pListWindows = windows; }
  // A DXF reader in place of the built-in one (not owned; null restores the built-in reader).
  void SetDxfReader(DxfReader* reader) { m_pDxfReader = reader; }
  // The application settings the document reads.
  DocSettings& Settings() { return m_settings; }

  // ---- Set-up -------------------------------------------------------------------------------------------
  // Once, at the view's first update: keeps the view and the frame, and creates the shared Digital Map
  // 2500 and 25000 drawers, the 13 elevation handlers, the DM and the three fundamental-geodata sets and
  // the 97 tile-set records, all switched off.
  void CreateDataManagers(CPuxView* view, CMainFrame* frame);
  // Once, at start-up in Web Mercator mode: switches every handler, set and tile record to Mercator.
  void EnableMercatorMode();

  // Elevation handlers in member order (kinds 48, 49, 47, 42-46, 37-41); null before set-up.
  GsiDem* GetDemHandlerAt(int index) const;
  // The handler of an elevation kind 37-49; null for any other code.
  GsiDem* GetDemHandler(int kind) const;
  Dm* GetDmSet() const { return m_pDm.get(); }
  // The fundamental-geodata set of kind 27, 28 or 29; null for another kind.
  Kbn* GetKbnSet(int kind) const;
  KkdDraw* GetKkdDraw() const { return m_pKkdDraw.get(); }
  SalDraw* GetSalDraw() const { return m_pSalDraw.get(); }
  // Tile-set records by record index (TileRecordIndex): 0-43, 44, 45-86 and 87-96; null for an index of
  // another family or before set-up.
  GsimapLayer* GetGsimapRecord(int index) const;
  VecTileManager* GetVecTileManager() const { return m_pVecTile.get(); }
  OsmLayer* GetOsmRecord(int index) const;
  KjmapLayer* GetKjmapRecord(int index) const;
  // The record of a tile kind (60, 61, 68-161); null for another kind or before set-up.
  TileSetRecord* GetTileRecord(int kind) const;

  // ---- Tile layers by layer code ------------------------------------------------------------------------
  // The source's title for a code of the family (68-107, 108-111, 112-131, 132-151, 152-161); empty for
  // another code.
  std::string GetGsiLayerTitle(int kind) const;
  std::string GetDemTileLayerTitle(int kind) const;
  std::string GetLocalTileLayerTitle(int kind) const;
  std::string GetOtherTileLayerTitle(int kind) const;
  std::string GetKjmapLayerTitle(int kind) const;
  // Any of those, "1/50万地図画像" for 60, "OpenStreetMap" for 61.
  std::string GetTileLayerTitle(int kind) const;
  // 0 or 1 for a standard zoom-to-scale table, 2 for the user's (60, 61, 68-151); 1 for historical maps.
  int GetTileScaleTableKind(int kind) const;
  // Standard table 0 or 1 as the current table of 60, 61 and 68-151, the saved copy left as it is; kind 2
  // and other codes change nothing.
  void SetTileScaleTableKind(int kind, int tableKind);
  // 108-111: the tint legend is kept closed while hidden.
  void SetDemTileLegendHidden(int kind, bool hidden);

  // ---- Kind ranges --------------------------------------------------------------------------------------
  static bool IsGsimapKind(int kind) { return kind >= LK_GSIMAP_FIRST && kind <= LK_GSIMAP_LAST; }
  static bool IsDemTileKind(int kind) { return kind >= LK_DEMTILE_FIRST && kind <= LK_DEMTILE_LAST; }
  static bool IsAutoIntraKind(int kind) { return kind >= LK_INTRA_FIRST && kind <= LK_INTRA_LAST; }
  static bool IsAutoEtcKind(int kind) { return kind >= LK_AUTOETC_FIRST && kind <= LK_AUTOETC_LAST; }
  static bool IsAutoKjmapKind(int kind) { return kind >= LK_KJMAP_FIRST && kind <= LK_KJMAP_LAST; }
  // A further range the layer window treats like the image series.
  static bool IsReservedKindRange(int kind) { return kind >= LK_RESERVED_FIRST && kind <= LK_RESERVED_LAST; }
  // 60-107 and 112-171: the elevation tiles 108-111 are not counted.
  static bool IsTileKind(int kind) {
    return (kind >= LK_TILE_LUMO50 && kind <= LK_GSIMAP_LAST) || (kind >= LK_INTRA_FIRST && kind <= LK_TILE_LAST);
  }
  static bool IsUserGroupKind(int kind) { return kind == LK_GROUP_USER; }
  static bool IsVectorGroupKind(int kind) { return kind == LK_GROUP_SHP || kind == LK_GROUP_DXF; }
  static bool IsRasterGroupKind(int kind) { return kind == LK_GROUP_IMGNRM || kind == LK_GROUP_IMGMAP; }
  static bool IsDbfBackedLayer(const PuxData* layer);
  // The extension is ".wrk" in any letter case.
  static bool IsWorkFileName(const char* path);
  // The place of a kind's display switch in BackgroundDisplayFlags; -1 for a kind without one.
  static int DisplaySwitchIndex(int kind);

  // ---- Attribute searches (PuxDocFind.cpp): the matches become the searched layers' selection, every
  // other user layer loses its own (groups keep theirs). Each returns how many were selected; 0 without
  // user layers (silently) or after the not-found warning.
  int FindAttributes(const FindRequest& request);
  int FindByDate(const FindTextRequest& request);
  // Road-information layers; with narrowing (when something is selected) the probe's count.
  int FindRoadAttributes(const FindTextRequest& request);
  int FindAnnotationText(const FindTextRequest& request);

  // ---- State queries (the edit layer is read only while the user-layer list is not empty) ---------------
  bool IsLatLonDisplay() const { return !m_settings.mercator; }
  bool IsEditLayerDbfBacked() const;
  bool IsEditLayerChartShown() const;
  bool IsEditLayerClassified() const;
  bool EditLayerHasSelection() const;
  bool AnyUserLayerHasSelection() const;
  bool AnyUserLayerHasLocked() const;
  bool IsEditLayerReadOnly() const;
  // The edit layer's attribute layout is 2 or 3 (field names from the data).
  bool EditLayerHasCustomFields() const;
  bool EditLayerHasNoJoinedTable() const;
  bool IsEditLayerEmpty() const;
  // The edit layer holds data, is writable and is a line (polygon) layer.
  bool CanEditLines() const;
  bool CanEditPolygons() const;
  // Some plain user layer holds polygons.
  bool AnyPolygonUserLayer() const;
  bool AreUserLayersEmpty() const;
  bool UserLayersHaveNoLines() const;
  // User layers that are not groups.
  int CountPlainUserLayers() const;
  // Some user layer's file name without folder and extension equals the text in any letter case.
  bool HasUserLayerNamed(const char* name) const;
  // A visible registered image whose position is not locked.
  bool HasMovableImageMap() const;
  // Normalised and registered images moved and not saved.
  int CountMovedImages() const;
  bool IsDmEmpty() const;
  bool IsKbnEmpty(int kind) const;
  bool AreKbnSetsEmpty() const;
  bool IsDemHandlerEmpty(int kind) const;
  bool AreDemHandlersEmpty() const;
  bool HasNoBackgroundVectors() const;
  bool AreImageListsEmpty() const;
  // Tile sets and vector tiles are not considered.
  bool HasNoBackgroundData() const;
  bool IsDocumentEmpty() const;
  bool NoDemTileShown() const;
  // Some information window (not a measuring or profile callout) is open.
  bool HasInfoWindow() const;
  // A SAL set is open: it carries its own elevations.
  bool IsSalOpen() const { return !m_salLayers.empty(); }
  bool NoTileSetShown() const;
  // The view's scale is 1:500,000 or larger and the vector tiles are open and switched on.
  bool IsVectorTileQueryable() const;
  // The information of the vector-tile feature at a map point (CP932; empty when none or the tiles are off).
  void ShowVectorTileInfo(const MapPoint& p, std::string& text) const;
  bool GetEditLayerExtent(MapRect& out) const;
  // The union of the extents of everything shown; the coastline's when nothing is. Always true.
  bool GetFullExtent(MapRect& out) const;

  // ---- Groups -------------------------------------------------------------------------------------------
  // Makes (group null) or refills a group of the user-layer list with the members, which then stand
  // directly before the group in the reverse of the given order. An empty member array dissolves and
  // deletes the group. Returns the group it made, null when it refilled or deleted one.
  PuxData* SetUserLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  // The same in the vector drawing order and the vector group list.
  PuxData* SetVectorLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  // The same in the raster drawing order and the raster group list; the group is an image-layer object.
  PuxData* SetRasterLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  // After a group was made or changed: repaints, refreshes the layer windows and opens the group's item.
  void OnGroupChanged(PuxData* group, int kind);

  // ---- Picking and selection (PuxDocSelect.cpp, PuxDocClick.cpp) --------------------------------------------
  // Mouse-key flags are those of the tools' mouse messages; MKF_CONTROL (8) adds to the selection.
  // The features of one layer found at the smallest distance.
  struct NearestFeatures {
    PuxData* layer = nullptr;
    std::vector<int> ids;
  };
  // The features of a geometry kind (1 point, 2 line, 3 polygon, 4 node, 5 annotation) nearest the map
  // point within the pick square among the shown user layers holding that kind, every feature at the
  // smallest distance (within 1e-12) kept, one record per layer, the newest layer first. Appends to
  // `found`; the number of records.
  int FindNearestFeatures(int kind, const MapPoint& p, std::vector<NearestFeatures>& found);
  // Those features marked selected (every plain user layer deselected first unless MKF_CONTROL); the
  // number of features selected.
  int SelectNearestOfKind(int kind, const MapPoint& p, std::vector<NearestFeatures>& found, int flags);
  // The select tool's click, rectangle and drawn area, by the command mode and the selection target.
  void SelectAt(int flags, const MapPoint& p);
  void SelectInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  void SelectInPolygon(int flags, const std::vector<MapPoint>& polygon);
  // The lasso: features whose callout window meets the drawn polygon.
  void SelectByCalloutsInPolygon(int flags, const std::vector<MapPoint>& polygon);
  // The radius search: the features within the distance (metres) of the centre, in the edit layer or every
  // user layer, hidden ones too when asked; `circle` receives the searched circle in map coordinates. The
  // number selected; -1 without user layers or for a radius the centre does not support.
  int SelectWithinRadius(int flags, const MapPoint& centre, double metres, bool allLayers, bool includeHidden,
                         std::vector<MapPoint>& circle);
  // The line-join tool: the nearest node, or every node in the rectangle, of the edit layer.
  void PickJoinNodeAt(int flags, const MapPoint& p);
  void PickJoinNodesInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  // Deselects and redraws the edit layer, or every user layer.
  void RefreshEditLayerDisplay();
  void RefreshUserLayersDisplay();
  // "データが見つかりません。" with hint 0 (click near the middle), 1 (or drag round it) or 2 (and check the
  // target layer).
  void ReportNothingFound(int hint);
  // The attribute forms of the features at the point; false without user layers, with a hidden edit layer
  // or when nothing was found.
  bool EditAttributesAt(const MapPoint& p);
  // Opens the link files of the features at the point; false when nothing was found.
  bool OpenLinkFilesAt(const MapPoint& p);
  // The features at the point over the shown user layers, points first, then lines, then polygons, the
  // first kind with hits winning; the number of records.
  int FindFeaturesAtPoint(const MapPoint& p, std::vector<NearestFeatures>& found);
  // The standard tool's click and the rectangle tool's drag, by the command mode.
  void OnStandardToolClick(const MapPoint& p);
  void OnAreaRectangle(const MapPoint& p1, const MapPoint& p2);
  // Opens the files whose candidate frames meet the rectangle as data of a kind (51, 52 images; 37-47
  // elevation), asking first except for kind 51.
  void OpenFramedFilesInRect(const MapPoint& p1, const MapPoint& p2, int kind);
  void OpenDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);

  // ---- Edits of the edit layer (PuxDocEdit.cpp, PuxDocVertexEdit.cpp, PuxDocPolygonEdit.cpp) --------------
  // Each checks that the edit layer may be changed, runs the layer's operation under its undo group and
  // commits: the modified count, the attribute windows, the extent, the title, the callouts of the changed
  // features and the repaint. A read-only edit layer changes nothing, not even the view.
  void AddPointAt(const MapPoint& p);
  // The new line's id, 0 when nothing was added.
  int AddLine(const std::vector<MapPoint>& points);
  void AddPolygon(const std::vector<MapPoint>& ring);
  void AddText(const MapPoint& p);
  void MoveSelection(double dx, double dy);
  void CopySelection(double dx, double dy);
  // Factors along the screen axes; an angle in radians, clockwise on the screen.
  void ScaleSelection(const MapPoint& origin, double fx, double fy);
  void RotateSelection(const MapPoint& origin, double angle);
  bool DeleteSelection();
  void InsertInterpolationPoint(const MapPoint& p, int line, int position);
  void MoveInterpolationPoint(int flags, const MapPoint& p, int line, int vertex);
  // For each entry: kind 4 (on a segment) inserts a vertex after `positions[i]`, any other kind moves it.
  void ReshapePolygonRings(int flags, const MapPoint& p, const std::vector<int>& lines,
                           const std::vector<int>& positions, const std::vector<int>& kinds);
  void MoveInterpolationPoints(double dx, double dy, const std::vector<int>& lines,
                               const std::vector<std::vector<int>>& vertices);
  // `flags` not 0 (the polygon tools): the vertex goes from every line that meets there.
  bool DeleteInterpolationPoint(const MapPoint& p, int flags);
  void DeleteInterpolationPointsInArea(const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices);
  void MoveNode(int flags, const MapPoint& p, int node);
  bool SplitLineAt(const MapPoint& p);
  // `ends`: the end of each line that moves (1 first, 2 last vertex). False when no boundary line lies at
  // the point or it is one of the lines.
  bool ExtendTrimLine(int flags, const std::vector<int>& lines, const std::vector<int>& ends, const MapPoint& p);
  bool ReverseSelectedLines();
  void JoinSelectedLines();
  void SplitPolygon(const std::vector<MapPoint>& drawn);
  void MergeSelectedPolygons();
  void MakeSelectedMultipart();
  void MakeSelectedHoles();
  bool ReleaseSelectedHolesAndMultipart();
  // The select tool's right-button release, its left-button release after a selection, and the end of a
  // drawn line or polygon, by the command mode.
  bool FinishPolygonSelection();
  void RunSelectionCommand();
  void FinishDrawnShape(int flags, const std::vector<MapPoint>& points);
  // Callouts of features of a layer: their leader lines invalidated, their measures recomputed, their
  // leader lines drawn again.
  void InvalidateLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);
  void RecalcMeasureWindowsForIds(const PuxData* layer, const std::vector<int>& ids);
  void DrawLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);

  // ---- Features from numbers (PuxDocNumericInput.cpp) ------------------------------------------------------
  // The dialogs that collect the numbers, installed by the application; without them nothing is asked.
  void SetNumericInputDialogs(NumericInputDialogs* dialogs) { m_pNumericDialogs = dialogs; }
  // The values the dialogs start with, kept for the run.
  const NumericInputMemory& NumericInput() const { return m_numericInput; }
  // The command "追加（座標値入力）": by the edit layer's kind, a point, a line or a polygon from typed
  // coordinates.
  void OnAddFromCoordinates();
  // A point where the coordinate dialog says (starting at the centre of the view).
  void AddPointFromCoordinate();
  // A line (or a polygon) from a typed coordinate list, longitude/latitude or plane rectangular of a zone
  // (column X the northing, column Y the easting).
  void AddShapeFromCoordinateList(bool line);
  // The n + 1 map points of the equidistance circle of `radius` metres around a map point; the number
  // written, 0 when the centre does not support the radius.
  int MakeCirclePoints(const MapPoint& centre, double radius, int n, std::vector<MapPoint>& out) const;
  // That circle added as a line on a line layer or as a polygon on a polygon layer.
  void AddCircle(const MapPoint& centre, double radius, int n);
  // A rectangle with the side lengths asked for: the first side from the first point toward the second,
  // the second side to its right. The new feature's id, 0 when nothing was added.
  int AddRectangle(const MapPoint& first, const MapPoint& second);
  void RegisterNumericInputCommands(vn::CommandRouter& router);
  // "設定の保存" (33048): the corner files of the moved images.
  void RegisterImageMapCommands(vn::CommandRouter& router);
  void RegisterExportCommands(vn::CommandRouter& router);
  void OnSaveImagePositions();

  // ---- Floating and modeless windows (PuxDocWindows.cpp) ------------------------------------------------
  DocWindows& Windows() { return m_windows; }
  // Deletes every callout window; updates the views when there was one.
  void CloseAllCallouts();
  void CloseAllTitleWindows();
  void CloseAllLegendWindows();
  // The text-type, then the button-type link menus.
  void CloseAllLinkMenus();
  bool IsScaleBarShown() const;
  // Hides a shown scale bar and returns it (to show it again after printing); null otherwise.
  vn::CDialog* HideScaleBarWindow();
  // The tint legend of an elevation kind (37-49) or elevation-tile kind (108-111) when its data are shown;
  // null otherwise.
  vn::CDialog* GetElevationLegendWindow(int kind) const;
  // The status bar's text of the elevation at a map point; "標高" where no height is known.
  // The height at a point from the elevation data sets, finest first: 0 none, 1 a height, 2 a height of
  // the GeoTIFF set; `decimal` is set when the height is finer than 10 m and left alone otherwise.
  int GetElevationAt(const MapPoint& p, double& metres, bool& decimal, bool acceptWater) const;
  // The status bar's elevation pane: "標高" without a height, "水部" for water, else " H: ... m".
  void GetElevationStatusText(const MapPoint& p, std::string& text) const;
  // False when the screen point lies over one of the visible windows that float over the map.
  bool IsPointClearOfWindows(const POINT& screenPoint) const;

  // ---- Lists and edit layer -----------------------------------------------------------------------------
  // Appends a shared set's kind entry unless it is listed already.
  void AddVectorKindToDrawOrder(int kind);
  void AddRasterKindToDrawOrder(int kind);
  // Takes a layer (first out of its group, destroying a group left empty) or a kind entry out of the order.
  // The layer stays open.
  void RemoveFromVectorDrawOrder(const DrawOrderEntry& entry);
  void RemoveFromRasterDrawOrder(const DrawOrderEntry& entry);
  // Makes the layer (or none) the edit layer and titles the data menu after its kind.
  void SetEditLayer(PuxData* layer);
  // The user's choice of another edit layer.
  void SwitchEditLayer(PuxData* layer);
  // Every user layer, the newest first, deselects all its features and redraws them.
  void DeselectAllUserLayers();
  // An empty user layer of kind 6 or 10 on top, made the edit layer; null for another kind.
  PuxData* NewUserLayer(const char* name, LayerKind kind, int geomType, int attrLayout);
  // A user layer on top holding copies of the source's selected features; the edit layer stays.
  PuxData* CopyToNewUserLayer(PuxData* source, const char* name);
  // The main-window title, then the edit-layer selector.
  void UpdateFrameTitle();
  void RefreshLayerWindows(bool updateNow);
  void RefreshSnapLayerWindow();

  // ---- Edit layer and current image ---------------------------------------------------------------------
  PuxData* GetEditLayer() const { return m_pEditLayer; }
  PuxData* GetCurrentImage() const { return m_pCurrentImage; }
  void SetCurrentImage(PuxData* image) { m_pCurrentImage = image; }

  // ---- Layer lists --------------------------------------------------------------------------------------
  LayerList& UserLayers() { return m_userLayers; }          // kinds 1, 2, 6-10, 12 and groups (32)
  LayerList& BklLayers() { return m_bklLayers; }            // 5
  LayerList& DxfLayers() { return m_dxfLayers; }            // 20
  LayerList& KkdLayers() { return m_kkdLayers; }            // 13
  LayerList& SalLayers() { return m_salLayers; }            // 15
  // Snap flags of the Digital Map 2500/25000 set (13) and the SAL set (15), given to their line layers at
  // every snap search; the set takes part while it stands in the vector drawing order. They are held in the
  // background display record alone, which the work file saves.
  int GetSharedSetSnapFlags(int kind) const {
    return kind == LK_SAL ? m_displayFlags.GetSnapModeSal() : m_displayFlags.GetSnapModeKkd();
  }
  void SetSharedSetSnapFlags(int kind, int flags) {
    if (kind == LK_SAL) {
      m_displayFlags.SetSnapModeSal(flags);
    } else {
      m_displayFlags.SetSnapModeKkd(flags);
    }
  }

  // ---- Snapping -----------------------------------------------------------------------------------------
  // Moves the point onto the nearest vertex or point feature (1) or else segment point (2) of the user layers
  // and the vector backgrounds that snap; 0 leaves it as it was. The excluded vertex (line id and index, 0 for
  // none) applies to the edit layer only.
  int SnapPoint(MapPoint& p, int excludedLine, int excludedVertex);
  // Background Shapefiles of kind 16, 17 or 18; null for another kind.
  LayerList* ShpLayers(int kind);
  DrawOrderList& VectorOrder() { return m_vectorOrder; }    // kinds 13, 15, 19, 27-29; layers 5, 16-18, 20, 33, 34
  LayerList& VectorGroups() { return m_vectorGroups; }
  // Images of kind 50, 51, 52, 53, 54 (55-57 too) or 58; null for another kind.
  LayerList* ImageLayers(int kind);
  DrawOrderList& RasterOrder() { return m_rasterOrder; }    // kinds 37-52, 58-61, 66-161; layers 53, 54, 35, 36
  LayerList& RasterGroups() { return m_rasterGroups; }
  std::vector<PuxData*>& Placeholders() { return m_placeholders; }
  // Groups (of all three families) whose item in the layer window is open, as a work file named them.
  std::vector<PuxData*>& GroupsToExpand() { return m_groupsToExpand; }

  // ---- Ownership ----------------------------------------------------------------------------------------
  // Takes a layer or group into the store and returns it; the caller places it in the lists.
  PuxData* AdoptLayer(std::unique_ptr<PuxData> layer);
  // Takes it into the store and appends it to a list of this document.
  PuxData* AddLayer(std::unique_ptr<PuxData> layer, LayerList& list);
  bool OwnsLayer(const PuxData* layer) const;
  int OwnedLayerCount() const { return static_cast<int>(m_layerStore.size()); }
  // The one removal path: takes the layer out of every list, drawing order and group (a group left without
  // members is destroyed too; a destroyed group's members stay open), clears it as the edit layer or current
  // image, then destroys it. Nothing for a layer the document does not own.
  void DestroyLayer(PuxData* layer);

  // Destroys every layer and group once, empties every list and the drawing orders, and leaves no edit
  // layer and no current image. Asks nothing.
  void CloseAllLayers();

  // ---- GPS track (PuxDocGps.cpp) ------------------------------------------------------------------------
  // The received track as a new user layer of kind 6: 1 points (one or more positions), 2 a line (two or
  // more); true when a layer was added.
  bool ImportGpsTrack(const GpsNmea& gps, int kind);

  // ---- GeoJSON and CSV imports (PuxDocImportGeoJson.cpp, PuxDocImportCsv.cpp) -----------------------------
  // Each FeatureCollection file as up to three user layers "<base>_point.gen", "_line.gen", "_polygon.gen"
  // whose properties become the joined tables; a file with a syntax error imports nothing. True when a
  // layer was added.
  bool ImportGeoJson(const std::vector<std::string>& paths);
  // Latitude/longitude and plane X/Y coordinate lists: the kind prompt per file (unless the previous answer
  // holds for the following files), then ImportCsvFile. True when a layer was added.
  bool ImportCsvLatLon(const std::vector<std::string>& paths);
  bool ImportCsvPlane(const std::vector<std::string>& paths, int zone);
  // One file as points (geometry 0), one line (1) or one polygon (2) after the column mapping dialog;
  // datum 0 world, 1 Japan. Records whose coordinates cannot be read are left out and counted in one
  // warning. True when the layer was added.
  bool ImportCsvFile(const char* path, int geometry, int datum, bool plane, int zone, bool zoneFromName);
  // The command "他形式を編集レイヤに読み込み" (ImportMenuDlg.cpp): the format menu, then its file dialog and import.
  void OnImportOtherFormats();

  // ---- Shapefile and DXF imports (PuxDocImportShp.cpp, PuxDocImportDxf.cpp) -------------------------------
  // Shapefiles as user layers of kind 7 (degrees), 8 (plane rectangular: zone 0 asks for the files that
  // state none, 1 to 19 serves them), 9 (UTM as the ".prj" states it) and 12 (statistical boundaries);
  // the table becomes the joined table and, mapped, the attributes. True when a layer was added.
  bool ImportShpLatLon(const std::vector<std::string>& paths);
  bool ImportShpPlane(const std::vector<std::string>& paths, int zone);
  bool ImportShpUtm(const std::vector<std::string>& paths);
  bool ImportStatShp(const std::vector<std::string>& paths);
  // DXF drawings after one unit, datum and zone prompt (a zone of 1 to 19 is its first choice): a line
  // layer and an annotation layer per drawing, each when it has such entities. True when a layer was added.
  bool ImportDxf(const std::vector<std::string>& paths, int zone);

  // ---- KML, KMZ and GPX imports (PuxDocImportKml.cpp, PuxDocImportGpx.cpp) -------------------------------
  // Each file's placemarks as up to three new text user layers (points, lines, polygons), then the closing
  // steps of opened user layers when the list grew. A KMZ is unpacked first and its "doc.kml" read.
  void ImportKml(const std::vector<std::string>& paths);
  void ImportKmz(const std::vector<std::string>& paths);
  // One KML file; displayPath names it in messages and layer names. True when a layer was added.
  bool ImportKmlFile(const char* displayPath, const char* kmlPath);
  // Each GPX file read, then its conversions chosen and mapped by the user (ImportGpxLayers), then the
  // closing steps of opened user layers when the list grew.
  void ImportGpx(const std::vector<std::string>& paths);
  // The dialogs and conversions of one read file: false, after a message, when it holds nothing to import.
  bool ImportGpxLayers(const char* path, const GpxHandler& handler);

  // ---- Opening data files ----------------------------------------------------------------------------------
  // The kind of data in a file, as ClassifyFileStart tells it (LK_VNT_V3 or LK_VNT, LK_GEN, LK_SHP_LATLON,
  // LK_DXF, LK_CHOOSE_KML, LK_CHOOSE_GPX, LK_CHOOSE_MAPXML); 0 after "%s を開くことができません。" (cannot
  // open) or "%s サポートしていない形式です。" (empty file).
  static int DetectFileKind(const char* path);
  // Opens every ".gen" and ".vnt" file of the list as a user layer (each failure reported, the rest go on);
  // true when the user-layer list grew. A file another program holds opens read-only, and the batch ends
  // with one message naming such files (a work file's read ends with it). With `shapefilesEditable` a
  // Shapefile opens as the Shapefile-backed user layer; without it, it is refused with a pointer to the
  // import menu.
  bool OpenUserLayerFiles(const std::vector<std::string>& paths, bool shapefilesEditable = false);
  // A layer that is read-only only because another program held its file when it opened: the user did not
  // choose it, so the work file does not store it as read-only.
  bool IsReadOnlyForHolder(const PuxData* layer) const;
  // The user's own read-only choice for the layer (the work file's list, the read-only layer window): it is
  // stored from now on.
  void TakeReadOnlyAsChosen(const PuxData* layer);
  // The file dialog of a data type (a chooser code), then the type's opener or import.
  void OpenFilesOfType(int type);
  // Kinds 13, 15, 27, 28, 29: the folder prompt, the list of the folder's files, then the kind's opener.
  void OpenFrameworkFolders(int kind);
  // User layers (6) and images (50-57): true when the file is to be skipped. An image of 50-52 already open
  // is skipped silently; a user layer or an image of 53-57 asks whether to open it once more (default No).
  bool CheckAlreadyOpen(const char* path, int kind);
  // Vector background kinds (5, 13, 15, 16-18, 20): true, after "%s は既に開いてます。", when open.
  bool CheckBackgroundOpen(const char* path, int kind);
  // Attaches a user layer just read and converted to degrees (its drawer, degrees, JGD2011 when it has no
  // datum, measures in degrees, Web Mercator in that mode, nodes) and puts it on top of the user layers.
  PuxData* AddUserLayer(std::unique_ptr<PuxData> layer, LayerKind kind);
  // The closing steps after a batch of user layers: the newest plain user layer becomes the edit layer;
  // unless a work file is read, deselection, browse tool, repaint, refit (zooming to the full extent when no
  // user layer was open before), title and layer windows.
  void OnUserLayersOpened(bool noUserLayerBefore);
  // The closing steps after background data were opened (nothing while a work file is read).
  void OnBackgroundLayerOpened(bool documentWasEmpty, bool raster);
  // The command "ユーザレイヤを開く": the file dialog, then OpenUserLayerFiles.
  void OnOpenUserLayer();
  // The commands and update rules of opening, saving and closing user layers.
  void RegisterLayerFileCommands(vn::CommandRouter& router);

  // ---- Background layer openers --------------------------------------------------------------------------
  // Each batch opener skips what is open already, reads each file through its format's reader, converts,
  // attaches and lists the layer, and ends with OnBackgroundLayerOpened. A format whose reader is not part of
  // the program yet refuses each of its files with the "unsupported format" file error.
  void OpenShpLatLonFiles(const std::vector<std::string>& paths);
  void OpenShpPlaneFiles(const std::vector<std::string>& paths);
  void OpenShpUtmFiles(const std::vector<std::string>& paths);
  // One Shapefile each (the work-file reader calls them directly); true when the layer was added.
  bool OpenShpLatLon(const char* path, bool showSettings, bool tokyo, int snapFlags);
  bool OpenShpPlane(const char* path, bool showSettings, bool tokyo, int zone, bool zoneFromName, int snapFlags);
  bool OpenShpUtm(const char* path, bool showSettings, int snapFlags);
  // How a Shapefile just read is placed (the document half of the three openers above).
  struct ShpPlacement {
    const char* path = nullptr;
    bool showSettings = false;
    bool tokyo = false;         // the datum choice of the prompt: Tokyo for a file that states no datum
    int zone = 0;               // plane: the zone for a file that states none
    bool zoneFromName = false;  // plane: the first two digits of the file name give the zone
    int snapFlags = 0;
  };
  // Converts a freshly read Shapefile layer of kind 16, 17 or 18 to degrees (a datum the file states wins
  // over the prompt's choice), attaches it (SetupShpLayer) and lists it. False, the layer dropped, when the
  // conversion fails or the settings dialog is cancelled.
  bool PlaceShpLayer(std::unique_ptr<PuxData> layer, LayerKind kind, const ShpPlacement& placement);
  // The drawer (the layer's own, else the base drawer), the kind, Web Mercator in that mode, and with
  // `showSettings` the display-settings dialog of the layer's geometry; false when it was cancelled.
  bool SetupShpLayer(PuxData* layer, LayerKind kind, bool showSettings);
  void OpenDxfFiles(const std::vector<std::string>& paths);
  bool OpenDxf(const char* path, int unitCode, bool tokyo, int zone, bool zoneFromName, int snapFlags);
  void OpenVnbFiles(const std::vector<std::string>& paths, int snapFlags);
  void OpenKkdFolders(const std::vector<std::string>& listFiles);
  void OpenSalFolders(const std::vector<std::string>& slmFiles);
  void OpenDmFiles(const std::vector<std::string>& paths, int zone, bool tokyo);
  void OpenKbnFiles(const std::vector<std::string>& paths, int kind);
  void OpenVnkFiles(const std::vector<std::string>& paths);
  void OpenImageJmc(const std::vector<std::string>& paths);
  void OpenImageGsi(const std::vector<std::string>& paths);
  void OpenImageGsi2(const std::vector<std::string>& paths);
  void OpenImageNrm(const std::vector<std::string>& paths);
  // Kinds 50, 51 and 52: each path not open yet loaded by its kind's loader and listed; the number added.
  int OpenImageSeries(const std::vector<std::string>& paths, int kind);
  // The properties dialog and repaint that an image layer placed by extent runs from the layer windows.
  void InstallImagePropertiesHooks();
  // Registered images (PuxDocImageMaps.cpp): kind 54 placed in the view, 55 from its corner file, 56 by
  // scale, 57 by a plane-rectangular world file in `zone` (asked when 0), 0 (the work file) from whatever
  // lies beside it.
  void OpenImageMaps(const std::vector<std::string>& paths, int kind, int zone);
  // The image menu's Undo (redo false) and Redo on the current registered image; false when there was
  // nothing to apply.
  bool UndoImagePlacement(bool redo);
  bool CanUndoImagePlacement(bool redo) const;
  void OpenKmlOverlays(const std::vector<std::string>& paths);
  // Both give the number of meshes added.
  int OpenDemFiles(const std::vector<std::string>& paths, int kind);
  int OpenVneFiles(const std::vector<std::string>& paths);
  // Save the meshes of an elevation kind (37-49) as one ".vne" cache, or a fundamental-geodata kind (27-29)
  // as one ".vnk" cache, through a save dialog; a failure is shown.
  void SaveDemCache(int kind);
  void SaveKbnCache(int kind);

  // ---- Saving layers and closing prompts ----------------------------------------------------------------
  // Results of the save operations.
  enum : int { SAVE_DONE = 1, SAVE_FAILED = 2, SAVE_REFUSED = 7 };
  // Saves to the layer's own file (asking for a name when it has none or is an import): 1 saved, 2
  // cancelled or failed (reported), 7 refused before any dialog (empty, read-only, locked; reported).
  int SaveLayer(PuxData* layer);
  // Always asks for a name; a kind change follows the chosen file type.
  int SaveLayerAs(PuxData* layer);
  // The joined CSV table under a name asked for: 1 saved, 2 cancelled or failed.
  int SaveJoinedCsvAs(PuxData* layer, bool wholeTable);
  // Offers to save a modified joined table; false when the user cancelled or the save failed.
  bool QuerySaveJoinedCsv(PuxData* layer);
  // Writes the position files of the moved images; false at the first that fails.
  bool SaveMovedImages();
  // The four questions before the document's data are given up; false keeps the document (a cancel or a
  // save that did not succeed).
  bool QuerySaveModified();
  // The commands "編集レイヤを上書き保存" and "編集レイヤを名前を付けて保存".
  void OnSaveEditLayer();
  void OnSaveEditLayerAs();
  // Asks for the name and kind of a new user layer, makes it the edit layer and starts its add tool.
  void OnNewUserLayer(vn::CommandRouter& router);

  // ---- Closing layers and background data ---------------------------------------------------------------
  // Closes a user layer after its save questions; a cancel, or a save that did not succeed, keeps it. The
  // topmost plain user layer becomes the edit layer.
  void CloseUserLayer(PuxData* layer);
  // The command "編集レイヤを閉じる".
  void OnCloseEditLayer();
  // Closes every layer or set of a background kind.
  void CloseBackgroundKind(int kind);
  // Kinds 5, 16-20, 27-29: the listed layers (DM files, fundamental-geodata layers).
  void CloseVectorLayers(int kind, const std::vector<PuxData*>& layers);
  // Kinds 13 and 15: every layer read from one of the paths (compared without regard to case).
  void CloseVectorLayerFiles(int kind, const std::vector<std::string>& paths);
  // Kinds 50-54 and 58; a moved image of 53 or 54 asks first whether to save its position file.
  void CloseRasterLayers(int kind, const std::vector<PuxData*>& layers);
  // Elevation kinds 37-49: the listed meshes of the kind's handler.
  void CloseDemMeshes(int kind, const std::vector<const GsiDemMesh*>& meshes);
  // The meshes of the current elevation kind that meet the rectangle of the two corners.
  void CloseDemMeshesInRect(const MapPoint& p1, const MapPoint& p2);
  // The DXF layers whose map sheet (named by the file) meets the rectangle strictly.
  void CloseDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);
  // The items chosen in the vector or raster layer tree: kind entries and layers, groups closing with
  // their members.
  void CloseVectorTreeItems(const std::vector<DrawOrderEntry>& items);
  void CloseRasterTreeItems(const std::vector<DrawOrderEntry>& items);

  // ---- Undo and redo -------------------------------------------------------------------------------------
  // The commands "元に戻す" and "やり直し": the newest group of the edit layer's undo (redo) log is applied;
  // the edit counts follow, then the attribute windows, extent, title and the changed rectangles.
  void OnEditUndo();
  void OnEditRedo();
  // Their update rules also name the newest group in the item's text.
  void RegisterUndoCommands(vn::CommandRouter& router);

  // ---- The clipboard -------------------------------------------------------------------------------------
  // "クリップボードにコピー": the edit layer's selected features onto the clipboard in its format.
  void OnEditCopy();
  // "貼り付け": the features on the clipboard in the edit layer's format appended to it as one step; the
  // layer counts one change and the pasted rectangles are repainted.
  void OnEditPaste();
  void RegisterClipboardCommands(vn::CommandRouter& router);

  // ---- Selection and locks of the search menu ------------------------------------------------------------
  // "すべて選択": every free feature of the edit layer selected.
  void OnSelectAll();
  // "選択反転": the edit layer's selection inverted.
  void OnInvertSelection();
  // "選択解除": every feature of every user layer deselected.
  void OnDeselectAll();
  // "ロック": the edit layer's selected features locked.
  void OnLockSelection();
  // "ロック解除（全レイヤ）": every locked feature of every user layer unlocked.
  void OnUnlockAll();
  void RegisterSelectionCommands(vn::CommandRouter& router);

  // ---- Dropped images and layer split -------------------------------------------------------------------
  // Image files dropped on the map become points of the point edit layer: photos with a GPS position go to
  // the photo import, the others to the cursor position (creating the point layer "無題" when no user layer
  // is open).
  void OnDropFiles(const std::vector<std::string>& imagePaths);
  // One entry of a split: the value to match and the user layer that receives the matching features.
  struct SplitEntry {
    std::string value;
    std::string layerName;
  };
  // Moves the edit layer's features whose item (search mode 0: attribute text; else the attached table's
  // column) equals an entry's value into the entry's layer, made when no such layer exists.
  void SplitEditLayerByAttribute(int searchMode, int item, const std::vector<SplitEntry>& entries);

  // ---- Data folders -------------------------------------------------------------------------------------
  const std::string& GetDataFolder(int folder) const;
  void SetDataFolder(int folder, const std::string& path);
  // The folder that serves a LayerKind (16-18 share DF_SHP, 7-9 DF_GENSHP, 22, 23 and 58 DF_KML, ...);
  // -1 for a kind without one.
  static int DataFolderForKind(int kind);
  static const char* DataFolderKey(int folder);

  // ---- Display records ----------------------------------------------------------------------------------
  BackgroundDisplayFlags& DisplayFlags() { return m_displayFlags; }
  // The shared record of image kind 50, 51, 52 or 58; null for another kind.
  RasterDispSettings* ImageKindSettings(int kind);
  KmlExportOptions& KmlOptions() { return *m_pKmlOptions; }
  FontRecord& Font(int index) { return m_fonts[static_cast<std::size_t>(index)]; }
  // Sets font FONT_INFO or FONT_INFO2 from its text form (fontInfo defaults to height -14, fontInfo2 80).
  void ParseFontInfo(const char* text, int number);

  // After the measuring settings changed: the stored lengths (line layers) or perimeters and areas
  // (polygon layers) of every writable user layer the change affects are measured again, and the user is
  // asked whether to save each such layer.
  void RemeasureAfterSettingsChange(bool lengthsChanged, bool areasChanged);

  // Compare-and-store setters: a record equal to the stored one changes and repaints nothing.
  // The callout settings; repaints when asked.
  void SetInfoModeSettings(const BackgroundDisplayFlags& flags, bool repaint);
  // The display switches; the background is redrawn.
  void SetBackgroundSwitches(const BackgroundDisplayFlags& flags);
  // The Digital Map 2500 record (default record before set-up).
  const KkdDispInfo& GetKkdDisplaySettings() const;
  // Repaints only the Digital Map 2500 layers unless a name label that can lie anywhere was switched.
  void SetKkdDisplaySettings(const KkdDispInfo& settings);
  // The display record of an image kind (50-52, 58) or tile set (59-61, 68-161); null for another kind.
  const RasterDispSettings* GetRasterKindSettings(int kind) const;
  // Stores the record of such a kind; false for a kind without one.
  bool SetRasterKindSettings(const RasterDispSettings& settings, int kind);
  // Gives every image of kind 50, 51, 52 or 58 the record and repaints them.
  void SetImageKindSettings(const RasterDispSettings& settings, int kind);
  // Font setters: true when something changed; the caller redraws its window.
  bool SetTitleFont(const FontRecord& font);
  bool SetGraphLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetRankLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetDemLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetFontRecord(const FontRecord& font, int number);
  // Copy the two fonts into the outputs that are not null.
  void GetGraphLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetRankLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetDemLegendFonts(FontRecord* title, FontRecord* items) const;
  // Some plain user layer shows attribute tooltips.
  bool HasAttributeTooltips() const;

  // ---- Tile sets ----------------------------------------------------------------------------------------
  // Index of a tile set's record (0-96) by kind: 68-111 kind-68, 59 44, 61 45, 60 46, 112-161 kind-65;
  // -1 for any other kind.
  static int TileRecordIndex(int kind);
  int GsimapCount() const { return m_nGsimapCount; }
  int DemTileCount() const { return m_nDemTileCount; }
  int IntraCount() const { return m_nIntraCount; }
  int AutoEtcCount() const { return m_nAutoEtcCount; }
  int KjmapCount() const { return m_nKjmapCount; }

  // The choices of the tile-map menus: 0-11 the built-in GSI map sets, 12-15 the elevation tiles, 16 the
  // vector tiles, 17 the GSI maps the user added, 18 the 1:500,000 map images, 19 OpenStreetMap, 20 the
  // historical maps, 21 the local tile folders, 22 the other tile URLs.
  enum : int { TILE_MENU_CHOICES = 24 };
  // A single set (choices 0-16, 18, 19) after its settings dialog wrote its record and ended with OK: the
  // set is opened, shown, put into the raster drawing order once and pushed into its tile source, and the
  // background redrawn. Nothing for another choice.
  void OpenTileSet(int choice);
  // A family of sets (choices 17, 20, 21, 22) after its list dialog left a state per record, indexed by
  // the record's number in the family (the GSI maps by layer index, 12 and up): 0 unchanged, 1 newly
  // opened, 2 closed, another value changed settings. Closing acts on state 2 only. True, after the
  // redraw, when some set changed.
  bool ApplyTileRowStates(int choice, const std::vector<int>& states, bool closing);
  // Per choice of the close menu whether it has an open set (from the records, not the display switches);
  // the last entry is always 0.
  std::array<int, TILE_MENU_CHOICES> GetOpenTileFlags() const;
  // Closes the set of a choice 0-16, 18 or 19, or every open historical map (20): reset, switched off and
  // out of the raster drawing order, then the background redrawn. False when nothing was open.
  bool CloseTileSet(int choice);

  // ---- Download area (left by the tile download) ---------------------------------------------------------
  MapRect& DownloadRect() { return m_downloadRect; }
  int& DownloadLayerIndex() { return m_nDownloadLayer; }
  int& DownloadZoom() { return m_nDownloadZoom; }
  int& LastDemKind() { return m_nLastDemKind; }
  double* DownloadGrid() { return m_downloadGrid; }

  // ---- Work file (PuxDocWorkRead.cpp, PuxDocWorkWrite.cpp) -----------------------------------------------
  // The entry of every way a work file opens (its command, the command line, drops, the recent-file list):
  // a file that is no work file is refused with its file error before anything is asked; then the save
  // questions (a cancel ends it), then the read; a failure shows its file error, a success enters the
  // recent-file list and the work-file folder and activates the main window. A relative path is taken from
  // the current folder.
  void OpenWorkFile(const std::string& path);
  // Replaces the document's whole state by the work file's: 1 read (also when Esc stopped it), 10 the file
  // cannot be read, 18 it holds no record, 14 none of its records is a work-file line (a key of the table
  // with a value); on 10, 14 and 18 the document is unchanged.
  int ReadWorkFile(const std::string& path);
  // What ReadWorkFile would find before it changes anything: 1 for a work file, else 10, 14 or 18.
  static int CheckWorkFile(const std::string& path);
  // Writes the document's state through a temporary file that replaces the target only when complete:
  // 1 written (the path enters the recent-file list), 10 the file cannot be created, 12 a write failed.
  int WriteWorkFile(const std::string& path);
  // The commands "ワークファイルを開く", "ワークファイルを上書き保存", "ワークファイルを名前を付けて保存".
  void OnOpenWorkFileCommand();
  void OnSaveWorkFile();
  void OnSaveWorkFileAs();
  void RegisterWorkFileCommands(vn::CommandRouter& router);
  // Whether the files of a background kind (5, 13, 15-20, 27-29, the caches 3 and 4, elevation 37-49,
  // images 50-58) can be opened; a work file keeps the lines of the other kinds as it read them.
  static bool HasBackgroundReader(int kind);
  // The lines a work file held for kinds and windows this program cannot open yet, written back in their
  // places by the next save.
  WorkFileKeptLines& KeptWorkFileLines() { return *m_pKept; }

  // ---- Frame commands (PuxDocFrame.cpp) ------------------------------------------------------------------
  // The framework's new-document step: the one document is never made again, so it clears nothing.
  bool OnNewDocument();
  // Command 33025, from the edit-layer selector, a menu or a key: the layer of the focused selector's
  // current entry becomes the edit layer; without a focused selector the selector takes the focus.
  void OnEditLayerCombo();
  // The drop-down buttons 33085, 33086 and 33087: nothing without user layers, else the pop-up of menu 141
  // with its checks at the cursor, its choice routed as a menu command.
  void OnSearchMenu();
  void OnListMenu();
  void OnClassifyMenu();
  // Those pop-ups as they show; false (and an empty menu) without user layers.
  bool BuildSearchMenu(vn::PopupMenu& menu) const;
  bool BuildListMenu(vn::PopupMenu& menu) const;
  bool BuildClassifyMenu(vn::PopupMenu& menu) const;
  // Registers the handlers and update rules of the commands above.
  void RegisterFrameCommands(vn::CommandRouter& router);

  // ---- Background map commands (background/PuxDocBakCommands.cpp) -----------------------------------------
  // "ベクタ地図を開く" and the six commands after it: the chooser of the menu, then the kind's file or folder
  // opener, its close list, its map-area tool or its cache writer.
  void OnOpenBackgroundVector();
  void OnCloseBackgroundVector();
  void OnOpenBackgroundRaster();
  void OnCloseBackgroundRaster();
  void OnOpenElevationMeshes();
  void OnCloseElevationMeshes();
  void OnSaveBackgroundAs();
  void RegisterBackgroundCommands(vn::CommandRouter& router);

  // ---- Command map (PuxDocCommandMap.cpp) ---------------------------------------------------------------
  // The enable and check state (and for undo and redo the text) of a row of the command map, read from the
  // document's state only.
  void EvaluateCommandRow(const res::DocCommand& row, vn::CCmdUI& ui) const;
  // Routes the update of every row through the map; a row whose command nobody handles yet stays disabled.
  void RegisterCommandMap(vn::CommandRouter& router);
  // The map's rule of one command as its update handler (each family of commands registers its own).
  void RegisterCommandUpdate(vn::CommandRouter& router, int id);
  // The handlers of the File, Edit, Layer and Tools commands this file answers.
  void OnCopyToNewLayer();
  // The split and move dialogs do their work themselves.
  void OnDivideLayerByAttribute();
  void OnMoveSelectionToLayer();
  // Command 32775: the edit layer written to another format.
  void OnExportEditLayer();
  void OnCloseAllInfoWindows();

  // ---- Attribute, table, classification and photo commands (PuxDocAttrCommands.cpp) ---------------------
  // "結合": asks, offers to save the old table, then joins the chosen CSV file by UserID or keyword; a file
  // that matches no feature is reported and released again.
  void OnJoinCsv();
  // "結合解除": the joined table released after its save question.
  void OnReleaseJoinedCsv();
  // "結合CSVを保存": the selected and found rows, or the whole table.
  void OnSaveJoinedCsv(bool wholeTable);
  void OnJoinedBulkChange();
  void OnJoinedToAttributes();
  // "CSVファイル書き出し": the DBF records of the selected features of a Shapefile-backed edit layer.
  void OnExportSelectedDbfCsv();
  // "DBFのフィールド演算": the numeric or string form of the calculation dialog; after OK the layer is redrawn.
  void OnDbfFieldCalc(bool stringMode);
  // "選択・検索した属性情報を保存": the selected features' attributes as CSV.
  void OnSaveSelectedAttributes();
  // "属性情報の一括変更": the form of the layer's geometry; on OK the selection is cleared.
  void OnBulkChange();
  void OnShowChart();
  void OnClearChart();
  void OnClassify(bool unique);
  void OnClearClassification();
  // The search windows, created once and kept: activated when shown, shown when hidden.
  void OnSearchWindow(int command);
  // "位置情報付きJPEGファイルを点データとして開く".
  void OnOpenPhotoPoints();
  // The photo commands on the point edit layer: Gen::PHOTO_WITHOUT_POSITION (new), PHOTO_MOVED (save moved),
  // PHOTO_WITH_POSITION (edit).
  void OnPhotoCommand(int mode);
  // Whether what a command of this family needs above the document is installed; true for the others.
  bool IsAttributeCommandAvailable(int command) const;
  void RegisterAttributeCommands(vn::CommandRouter& router);

  // ---- Map painting (PuxDocPaint.cpp) ---------------------------------------------------------------------
  // Paints the map: on screen (transform mode 0) from the map cache, rebuilt over the background cache
  // when a key differs or a dirty flag is set; printing (modes 1 and 2) straight into the DC, leaving the
  // layers dirty. Rectangles are the view's logical coordinates; on screen `client` is the client area and
  // `paint` the part painted, when printing `client` is the printed area. Nothing for a null transform.
  void DrawMap(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint);
  // The backgrounds into the map memory DC (W x H of `paint`) through the background cache.
  void DrawBackgroundsCached(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // Tiles, images and elevation in raster drawing order with their attribution lines; with a null DC only
  // the print-readiness checks.
  void DrawBackgrounds(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // One attribution line in the bottom-left corner of the map.
  void DrawTileCopyright(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint,
                         const std::string& text);
  // One tile set of the raster drawing order with its attribution line.
  void DrawTileSet(int kind, CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // The vector layers in three passes (polygons, lines, points) with the coastline between them, then the
  // user layers from the bottom of their list up, groups left out.
  void DrawLayers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // Dims the map outside the area rectangle and outlines it or draws its cell grid, into a DC whose origin
  // is the paint rectangle's top-left corner.
  void DrawAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint);
  // The overlays after the map, in this order: red dots at the shown terrain-profile markers, leader lines
  // (DrawLeaderLines), pinned floating windows following the map.
  void DrawProfileAnchors(CDC* dc, const VcTransform& t);
  void UpdateFloatingWindows();
  // Whether the map prints straight (mode 1) rather than through a bitmap (mode 2).
  bool IsReadyToPrint(const VcTransform& t, const RECT& rect);
  // Label and callout anchors recomputed for a print transform.
  void UpdateAnchorsForPrint(const VcTransform& t, const RECT& rect);
  // The top-left cx x cy of the map cache into the DC at (0, 0).
  void CopyMapCacheTo(CDC* dc, int cx, int cy);
  // How often each cache was rendered (a paint served from the caches renders neither).
  struct MapPaintCounts {
    int mapRenders = 0;
    int backgroundRenders = 0;
  };
  const MapPaintCounts& GetMapPaintCounts() const { return m_paintCounts; }
  // The area rectangle (degrees) of the print or download area and its grid in arc-seconds; xmax = xmin
  // means no area, cell width 0 no grid.
  void SetAreaOverlay(const MapRect& area, double cellWidth, double cellHeight);

  // ---- Leader lines of the callouts (PuxDocLeaders.cpp) ----------------------------------------------------
  // The visible callouts' leader lines of the kinds that have them on: into the DC, or redrawn by each
  // callout when it is null.
  void DrawLeaderLines(CDC* dc);
  // Callouts showing that layer and feature (id -1: any) whose kind's leader lines are on.
  void DrawLeaderLinesFor(PuxData* layer, int id);
  void InvalidateLeaderLinesFor(PuxData* layer, int id);
  void RecalcMeasureWindowsFor(PuxData* layer, int id);
  // Visible information and measuring callouts move by the offset without their leader lines.
  void MoveCalloutsBy(int dx, int dy);
  void PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect);
  // Leader lines are on for some kind.
  bool AnyLeaderKindOn() const;
  // The first visible terrain-profile callout with a current sample whose marker, where it was last drawn,
  // lies strictly within 8 units of the logical point in x and in y; null when none.
  CLeadProfDlg* FindLeaderAnchorAt(const POINT& logical) const;

  // ---- Layer trees of the layer display window (PuxDocLayerTrees.cpp) ------------------------------------
  // Refill a tree from the user-layer list, the vector or the raster drawing order: top item = tail of the
  // list, group members as children; expanded groups and the first shown item are kept (expansion not
  // while a work file is read). Item data are layers or kind codes (at most 192).
  void FillUserLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  void FillVectorLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  void FillRasterLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  // A check box changed: the visibility of the layer, the group's members or the shared set follows it.
  void OnUserTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  void OnVectorTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  void OnRasterTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  // Rebuild the list from the tree after an item moved: the list read from tail to head is the tree from
  // top to bottom, each group's members directly before it.
  void ReorderUserLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  void ReorderVectorLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  void ReorderRasterLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  // Exactly one item selected and it is a layer that is not a group, or the ASTER elevation kind.
  bool HasPropertiesForSelection(const CMultiSelTriCheckTreeCtrl* tree) const;
  // The caption of a kind item in the vector or raster tree; empty for a kind without one.
  std::string TreeKindCaption(int kind) const;

  // ---- Guards and cache flags ---------------------------------------------------------------------------
  bool m_bFillingUserTree = false;
  bool m_bFillingVectorTree = false;
  bool m_bFillingRasterTree = false;
  bool m_bReadingWorkFile = false;
  bool m_bLayerImageDirty = false;
  bool m_bBackgroundImageDirty = false;
  bool m_bDownloadAreaChanged = false;
  // Cleared by the print-readiness checks of a layer that needs translucent or transparent drawing.
  bool m_bPrintReady = true;

  // Path of the navigation link's request file; empty until that link starts.
  std::string m_linkRequestPath;
  // The work file last opened or saved.
  std::string m_workFilePath;

 private:
  // The vector and raster trees: shared-set kinds and layers of the drawing order, groups with their members.
  void FillBackgroundTree(CMultiSelTriCheckTreeCtrl* tree, const DrawOrderList& order, bool& guard,
                          bool (*isGroupKind)(int), bool (*groupMemberVisible)(const PuxData*),
                          bool (*visible)(const PuxData*));
  // Takes the layer out of every list and order and releases its group links; does not destroy it.
  void DetachLayer(PuxData* layer);
  void RemoveFromDrawOrder(DrawOrderList& order, const DrawOrderEntry& entry);
  static void RemoveTempKmlFiles();
  PuxData* EditLayerOrNull() const;
  bool SetLegendFontPair(int titleIndex, const FontRecord& title, const FontRecord& items);
  void GetFontPair(int titleIndex, FontRecord* title, FontRecord* items) const;
  // The place of an image kind's record: 0-3 for kinds 51, 52, 50, 58; -1 for another kind.
  static int ImageKindSlot(int kind);
  void DestroyWindows();
  // The windows of the closed layers (PuxDocWindows.cpp); the layer display window only forgets them.
  void CloseLayerWindows();
  // The group setters: `groups` owns the group, whose members stand in `order`, or in `groups` itself (the
  // user-layer list, whose groups are named like files) when it is null; `make` makes a new group.
  PuxData* SetLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind,
                         LayerList& groups, DrawOrderList* order, std::unique_ptr<PuxData> (*make)());
  // Opening helpers.
  PuxData* ReadUserLayerFile(const std::string& path, bool shapefileEditable = false);
  // The messages about the files that opened read-only because another program holds them or writing them is
  // not permitted, once per batch.
  void ReportFilesHeldByOthers();
  void RefuseWithoutReader(const std::vector<std::string>& paths, int kind);
  bool RefuseUnlessKind(const char* path, int wanted, const char* notKindText);
  bool ConvertShpCoordinates(PuxData& layer, int kind, const ShpPlacement& placement);
  std::unique_ptr<Shp> ReadShpLayer(const char* path, bool degrees);
  // Shapefile imports: the checks before reading (false after the message); the user layer made from a
  // Shapefile in JGD2011 degrees with the conversion's result (null without a user-layer factory); the
  // layer with its attributes appended as an import of `kind` (false after the message); an import
  // appended, its folder remembered.
  bool CheckShpImportFile(const char* path, bool degrees);
  std::unique_ptr<PuxData> NewShpImportLayer(const Shp& shp, int& result);
  bool AddShpImportLayer(const Shp& shp, LayerKind kind);
  bool AddImportedLayer(std::unique_ptr<PuxData> layer, LayerKind kind, int folder, const char* path);
  // Undo and redo: one step of the edit layer's log.
  void ApplyEditLayerStep(bool redo);
  // Edit helpers: the edit layer when it may be changed; the commit steps; the repaints.
  PuxData* WritableEditLayer() const;
  void CountEdit(PuxData* layer, bool updateExtent);
  void RepaintEditRects(PuxData* layer, const std::vector<MapRect>& rects, bool updateNow);
  void RepaintAll();
  // The commit of an edit whose changed rectangles are repainted at once: the count, the attribute windows,
  // the extent when asked, the title, then the leader lines of some features invalidated before the repaint
  // and the callouts of others brought up to date after it.
  void CommitEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& leaderIds,
                  const std::vector<int>& measureIds, bool updateExtent);
  // The same for edits of lines, whose callouts are those of the lines (of their polygons on a polygon layer).
  void CommitLineEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& lines,
                      bool updateExtent);
  // The commit of a move, scale or rotation of the selection: the whole map repainted, the callouts of the
  // features (of annotations only when asked) brought up to date.
  void CommitSelectionTransform(PuxData* layer, const std::vector<int>& ids, bool calloutsOfText);
  // Line ids to the polygons that use them as rings on a polygon layer (0 for none), else unchanged.
  std::vector<int> CalloutIdsForLines(const PuxData* layer, const std::vector<int>& lines) const;
  void RefreshCallouts(const PuxData* layer, const std::vector<int>& ids);
  // Asks the question of a polygon command on the selected polygons; false when it is not to run.
  bool ConfirmPolygonCommand(PuxData* layer, const char* question);
  // Every plain user layer but one deselected and redrawn.
  void DeselectOtherUserLayers(const PuxData* keep);
  // The selection's attribute window, or the nothing-found report with hint 1 or 2.
  void ShowEditLayerSelectionOrReport(PuxData* edit, int selected);
  // After the joined table was replaced or released: its windows closed, the chart and classification
  // reset and switched off, the map redrawn when one of them was shown.
  void ResetDrawerForJoinedTable(PuxData* layer);
  // Saving helpers.
  int WriteLayerInDegrees(PuxData* layer, const char* path, bool binary);
  void SaveJoinedTableAfterImport(PuxData* layer);
  void WriteDemSetLines(std::string& out, const GsiDem& dem, int kind, const std::string& path);
  // Work-file writing: the sections in the order the reader expects.
  void WriteWorkFileSettings(std::string& out, const std::string& path);
  VectorDispInfo StoredDisplaySettings(const PuxData* layer) const;
  void WriteBackgroundLines(std::string& out, const std::string& path);
  void WriteRasterLines(std::string& out, const std::string& path);
  void WriteTileSetLines(std::string& out, int kind, const std::string& path);
  void WriteUserLayerLines(std::string& out, const std::string& path,
                           const std::vector<WorkFileUserEntry>& entries);
  std::vector<WorkFileUserEntry> UserLayerEntriesForWorkFile() const;
  std::string GroupLine(int key, const std::string& name, const PuxData* group, int members) const;
  int GroupExpandedFlag(const PuxData* group) const;
  void WriteKeptLine(std::string& out, const WorkFileKeptLine& line, const std::string& path, PuxData* layer);
  // The "Rank3" line of a layer showing a classification, from its drawer and class legend (without one, the
  // legend state of the line read for it, if any).
  std::string ClassLineOf(const PuxDraw& draw, const std::string* readValue) const;
  // The PointWnd, DistWnd and AreaWnd lines of the layer's measuring callouts whose features are live.
  std::string MeasureCalloutLines(const PuxData& layer) const;
  void WriteKeptAnchored(std::string& out, const std::vector<std::pair<std::size_t, WorkFileKeptLine>>& kept,
                         std::size_t& next, std::size_t index, const std::string& path);
  // Closing helpers.
  void DestroyCalloutsOf(PuxData* layer);
  bool SaveImagePositionOnClose(PuxData* image);
  void RepaintClosedLayers(const std::vector<MapRect>& rects, bool background);
  // Painting helpers.
  void DrawVectorPass(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int pass);

  CMainFrame* m_pMainFrame = nullptr;
  CPuxView* m_pView = nullptr;
  DocViewHooks* m_pHooks = nullptr;             // not owned
  std::unique_ptr<GenLayerFactory> m_pOwnLayerFactory;
  UserLayerFactory* m_pLayerFactory = nullptr;  // not owned
  DataImporter* m_pImporter = nullptr;          // not owned
  AttributeDialogs* m_pAttrDialogs = nullptr;   // not owned
  LayerListWindows* m_pListWindows = nullptr;   // not owned
  DxfReader* m_pDxfReader = nullptr;            // not owned
  NumericInputDialogs* m_pNumericDialogs = nullptr;  // not owned
  NumericInputMemory m_numericInput;
  DocSettings m_settings;
  DocWindows m_windows;
  std::unique_ptr<KkdDraw> m_pKkdDraw;
  std::unique_ptr<SalDraw> m_pSalDraw;
  std::array<std::unique_ptr<GsiDem>, kDemHandlerCount> m_demHandlers;
  std::unique_ptr<Dm> m_pDm;
  std::array<std::unique_ptr<Kbn>, 3> m_kbnSets;           // kinds 27, 28, 29
  std::array<std::unique_ptr<GsimapLayer>, 44> m_gsimap;   // records 0-43
  std::unique_ptr<VecTileManager> m_pVecTile;              // record 44
  std::array<std::unique_ptr<OsmLayer>, 42> m_osm;         // records 45-86
  std::array<std::unique_ptr<KjmapLayer>, 10> m_kjmap;     // records 87-96
  PuxData* m_pEditLayer = nullptr;
  PuxData* m_pCurrentImage = nullptr;
  std::array<std::string, DF_COUNT> m_dataFolders;
  BackgroundDisplayFlags m_displayFlags;
  RasterDispSettings m_imageKindSettings[4];  // kinds 51, 52, 50, 58
  std::unique_ptr<KmlExportOptions> m_pKmlOptions;
  std::string m_exportFolder;  // where the last export went
  // The GeoJSON export's last choice of attribute items and table fields, offered again.
  std::vector<int> m_geoJsonItems;
  std::vector<int> m_geoJsonTableFields;
  FontRecord m_fonts[FONT_COUNT];
  MapRect m_downloadRect;
  int m_nDownloadLayer = 0;
  int m_nDownloadZoom = 15;
  int m_nLastDemKind = 0;
  // The answers of the plane-rectangular Shapefile prompt, kept for the program run.
  int m_nShpPlaneDatum = 0;
  int m_nShpPlaneZone = 0;
  int m_nShpPlaneZoneFromName = 0;
  // The answers of the DXF prompt (unit 0 m, 1 cm, 2 mm), kept for the program run.
  int m_nDxfUnit = 0;
  int m_nDxfDatum = 0;
  int m_nDxfZone = 0;
  int m_nDxfZoneFromName = 0;
  double m_downloadGrid[2] = {0.0, 0.0};
  // The map cache and the background cache with the keys they were rendered for.
  CBitmap m_mapCache;
  RECT m_mapCacheRect{};
  VcTransform m_mapCacheTransform;
  CBitmap m_backgroundCache;
  RECT m_backgroundCacheRect{};
  VcTransform m_backgroundCacheTransform;
  MapPaintCounts m_paintCounts;
  std::vector<PuxData*> m_groupsToExpand;
  std::vector<std::unique_ptr<PuxData>> m_layerStore;  // every layer and group, once
  LayerList m_userLayers;
  LayerList m_bklLayers;
  LayerList m_dxfLayers;
  LayerList m_kkdLayers;
  LayerList m_salLayers;
  LayerList m_shpLayers[3];  // kinds 16, 17, 18
  DrawOrderList m_vectorOrder;
  LayerList m_vectorGroups;
  LayerList m_imgGsi;        // 51
  LayerList m_imgGsi2;       // 52
  LayerList m_imgJmc;        // 50
  LayerList m_imgNrm;        // 53
  LayerList m_imgMap;        // 54-57
  LayerList m_imgKml;        // 58
  DrawOrderList m_rasterOrder;
  LayerList m_rasterGroups;
  std::vector<PuxData*> m_placeholders;
  // Layers opened read-only because another program held their file or it may not be written, and the paths
  // not reported yet.
  std::vector<const PuxData*> m_readOnlyForHolder;
  std::vector<std::string> m_heldPathsToReport;
  std::vector<std::string> m_deniedPathsToReport;  // opened read-only: writing is not permitted
  // The anchor-mark bit of each annotation layer's text word as its work-file line gave it: the view
  // switches that bit with the tool, and the switched state is no setting of the user's.
  std::map<const PuxData*, int> m_storedAnchorMarks;
  // Set while a work file is read: its layers' held files are reported once, at the end.
  bool m_bReadingWorkFileLines = false;
  std::unique_ptr<WorkFileKeptLines> m_pKept;
  // The view area the last work file named, in degrees; what the next save writes while no view can tell.
  MapRect m_workViewArea;
  bool m_bHasWorkViewArea = false;
  int m_nGsimapCount = 40;
  int m_nDemTileCount = 4;
  int m_nIntraCount = 20;
  int m_nAutoEtcCount = 20;
  int m_nKjmapCount = 10;
};
