#pragma once
// The one document: created at start-up, destroyed at exit. It owns every open layer and group once, in
// its layer store, and keeps them in per-kind lists, two drawing orders and the group lists, and holds the
// last-used data folders, the document-wide fonts and display records. Every list runs from head (drawn
// first, bottom) to tail (drawn last, top). Lists, orders, groups, the edit layer and the current image only
// point at layers; DestroyLayer and CloseAllLayers are the only ways a layer ends. Its fields are in
// PuxDocFields.h.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/PuxDocFields.h"
#include "layer/LayerKind.h"

class PuxDraw;
class CDC;
class GsiDemMesh;
class GpxHandler;
class DxfReader;
class GpsNmea;
class CLeadProfDlg;
class LayerWindow;
class SearchWindow;
struct WorkFileKeptLine;
struct WorkFileUserEntry;
class WorkFileValue;
struct FindRequest;
struct FindTextRequest;
class Shp;
struct KkdDispInfo;
struct VectorDispInfo;
class TileSetRecord;
class CMultiSelTriCheckTreeCtrl;
class CTriCheckStateTreeCtrl;
class QTreeWidgetItem;
namespace res {
struct DocCommand;
}
namespace vn {
class CDialog;
class CCmdUI;
class CommandRouter;
struct PopupMenu;
}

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

class CPuxDoc : private PuxDocFields {
  // One read of a work file replaces the document's state, including what only the reader sets.
  friend class WorkFileReader;

 public:
  using NearestFeatures = DocNearestFeatures;
  using ShpPlacement = DocShpPlacement;
  using SplitEntry = DocSplitEntry;
  using MapPaintCounts = DocMapPaintCounts;

  // Reads the 48 data folders and the two information fonts from the profile; the destructor writes them
  // back, removes the "ZoomScale" section and this process's temporary KML files, and deletes every layer.
  CPuxDoc();
  ~CPuxDoc();
  CPuxDoc(const CPuxDoc&) = delete;
  CPuxDoc& operator=(const CPuxDoc&) = delete;

  // ---- Frame, view and what the application installs (none owned) -----------------------------------------
  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CPuxView* GetView() const { return m_pView; }
  void SetViewHooks(DocViewHooks* hooks) { m_pHooks = hooks; }
  DocViewHooks* GetViewHooks() const { return m_pHooks; }
  // Null restores the document's own factory (the user layer with its drawer).
  void SetUserLayerFactory(UserLayerFactory* factory);
  // Without an importer the foreign formats' files are refused.
  void SetDataImporter(DataImporter* importer) { m_pImporter = importer; }
  // Installed before the commands are registered: a command whose dialog is missing stays disabled.
  void SetAttributeDialogs(AttributeDialogs* dialogs) { m_pAttrDialogs = dialogs; }
  // Null: the list commands are never ticked and their work-file lines are kept as read.
  void SetLayerListWindows(LayerListWindows* windows) { m_pListWindows = windows; }
  // Null restores the built-in DXF reader.
  void SetDxfReader(DxfReader* reader) { m_pDxfReader = reader; }
  DocSettings& Settings() { return m_settings; }

  // ---- Set-up -------------------------------------------------------------------------------------------
  // Once, at the view's first update: keeps the view and frame and creates the shared sets and the 97
  // tile-set records, all switched off.
  void CreateDataManagers(CPuxView* view, CMainFrame* frame);
  // Once, at start-up in Web Mercator mode.
  void EnableMercatorMode();

  // Elevation handlers in member order (kinds 48, 49, 47, 42-46, 37-41); null before set-up.
  GsiDem* GetDemHandlerAt(int index) const;
  // Null for a code outside 37-49.
  GsiDem* GetDemHandler(int kind) const;
  Dm* GetDmSet() const { return m_pDm.get(); }
  // Null for a kind other than 27, 28, 29.
  Kbn* GetKbnSet(int kind) const;
  KkdDraw* GetKkdDraw() const { return m_pKkdDraw.get(); }
  SalDraw* GetSalDraw() const { return m_pSalDraw.get(); }
  // By record index (TileRecordIndex): 0-43, 44, 45-86 and 87-96; null for another family or before set-up.
  GsimapLayer* GetGsimapRecord(int index) const;
  VecTileManager* GetVecTileManager() const { return m_pVecTile.get(); }
  OsmLayer* GetOsmRecord(int index) const;
  KjmapLayer* GetKjmapRecord(int index) const;
  // The record of a tile kind (60, 61, 68-161); null otherwise.
  TileSetRecord* GetTileRecord(int kind) const;

  // ---- Tile layers by layer code ------------------------------------------------------------------------
  // The source's title for a code of the family (68-107, 108-111, 112-131, 132-151, 152-161); empty else.
  std::string GetGsiLayerTitle(int kind) const;
  std::string GetDemTileLayerTitle(int kind) const;
  std::string GetLocalTileLayerTitle(int kind) const;
  std::string GetOtherTileLayerTitle(int kind) const;
  std::string GetKjmapLayerTitle(int kind) const;
  // Any of those, "1/50万地図画像" for 60, "OpenStreetMap" for 61.
  std::string GetTileLayerTitle(int kind) const;
  // 0 or 1 for a standard zoom-to-scale table, 2 for the user's (60, 61, 68-151); 1 for historical maps.
  int GetTileScaleTableKind(int kind) const;
  // Table 0 or 1 as the current one, the saved copy left as it is; kind 2 and other codes change nothing.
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
  static bool IsTileKind(int kind);
  static bool IsUserGroupKind(int kind) { return kind == LK_GROUP_USER; }
  static bool IsVectorGroupKind(int kind) { return kind == LK_GROUP_SHP || kind == LK_GROUP_DXF; }
  static bool IsRasterGroupKind(int kind) { return kind == LK_GROUP_IMGNRM || kind == LK_GROUP_IMGMAP; }
  static bool IsDbfBackedLayer(const PuxData* layer);
  // The extension is ".wrk" in any letter case.
  static bool IsWorkFileName(const char* path);
  // The place of a kind's display switch in BackgroundDisplayFlags; -1 for a kind without one.
  static int DisplaySwitchIndex(int kind);

  // ---- Attribute searches (PuxDocFind.cpp): the matches become the searched layers' selection, other user
  // layers lose theirs. The number selected; 0 without user layers or after the not-found warning.
  int FindAttributes(const FindRequest& request);
  int FindByDate(const FindTextRequest& request);
  // With narrowing (something selected) the probe's count.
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
  bool AnyPolygonUserLayer() const;
  bool AreUserLayersEmpty() const;
  bool UserLayersHaveNoLines() const;
  // User layers that are not groups.
  int CountPlainUserLayers() const;
  // Compared without folder and extension, in any letter case.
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
  // An information window (not a measuring or profile callout) is open.
  bool HasInfoWindow() const;
  // A SAL set is open: it carries its own elevations.
  bool IsSalOpen() const { return !m_salLayers.empty(); }
  bool NoTileSetShown() const;
  // The view's scale is 1:500,000 or larger and the vector tiles are open and switched on.
  bool IsVectorTileQueryable() const;
  // The vector-tile feature's information at a map point (CP932; empty when none or the tiles are off).
  void ShowVectorTileInfo(const MapPoint& p, std::string& text) const;
  bool GetEditLayerExtent(MapRect& out) const;
  // The union of the extents of everything shown; the coastline's when nothing is. Always true.
  bool GetFullExtent(MapRect& out) const;

  // ---- Groups -------------------------------------------------------------------------------------------
  // Makes (group null) or refills a group of the user-layer list; the members then stand directly before it
  // in reverse order. No members dissolves and deletes the group. The group made, else null.
  PuxData* SetUserLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  // The same in the vector (raster) drawing order and group list; a raster group is an image-layer object.
  PuxData* SetVectorLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  PuxData* SetRasterLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  // Repaints, refreshes the layer windows and opens the group's item.
  void OnGroupChanged(PuxData* group, int kind);

  // ---- Picking and selection (edit/PuxDocSelect.cpp, PuxDocClick.cpp) -------------------------------------
  // Flags are those of the tools' mouse messages; MKF_CONTROL (8) adds to the selection.
  // The features of a geometry kind (1 point, 2 line, 3 polygon, 4 node, 5 annotation) nearest the point
  // within the pick square in the shown user layers, ties within 1e-12 kept, one record per layer, newest
  // layer first. Appends to `found`; the number of records.
  int FindNearestFeatures(int kind, const MapPoint& p, std::vector<NearestFeatures>& found);
  // Those features selected (the others deselected first unless MKF_CONTROL); the number selected.
  int SelectNearestOfKind(int kind, const MapPoint& p, std::vector<NearestFeatures>& found, int flags);
  // The select tool's click, rectangle and drawn area, by the command mode and the selection target.
  void SelectAt(int flags, const MapPoint& p);
  void SelectInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  void SelectInPolygon(int flags, const std::vector<MapPoint>& polygon);
  // The lasso: features whose callout window meets the drawn polygon.
  void SelectByCalloutsInPolygon(int flags, const std::vector<MapPoint>& polygon);
  // The radius search (metres); `circle` receives the searched circle. The number selected; -1 without user
  // layers or for a radius the centre does not support.
  int SelectWithinRadius(int flags, const MapPoint& centre, double metres, bool allLayers, bool includeHidden,
                         std::vector<MapPoint>& circle);
  // The line-join tool: the nearest node, or every node in the rectangle, of the edit layer.
  void PickJoinNodeAt(int flags, const MapPoint& p);
  void PickJoinNodesInRect(int flags, const MapPoint& p1, const MapPoint& p2);
  // Deselects and redraws the edit layer, or every user layer.
  void RefreshEditLayerDisplay();
  void RefreshUserLayersDisplay();
  // "データが見つかりません。" with hint 0 (click near the middle), 1 (or drag round it), 2 (check the target).
  void ReportNothingFound(int hint);
  // False without user layers, with a hidden edit layer or when nothing was found.
  bool EditAttributesAt(const MapPoint& p);
  bool OpenLinkFilesAt(const MapPoint& p);
  // Points first, then lines, then polygons: the first kind with hits wins. The number of records.
  int FindFeaturesAtPoint(const MapPoint& p, std::vector<NearestFeatures>& found);
  // The standard tool's click and the rectangle tool's drag, by the command mode.
  void OnStandardToolClick(const MapPoint& p);
  void OnAreaRectangle(const MapPoint& p1, const MapPoint& p2);
  // Files whose candidate frames meet the rectangle opened as kind 51, 52 (images) or 37-47 (elevation),
  // asking first except for 51.
  void OpenFramedFilesInRect(const MapPoint& p1, const MapPoint& p2, int kind);
  void OpenDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);

  // ---- Edits of the edit layer (edit/PuxDocEdit.cpp, PuxDocVertexEdit.cpp, PuxDocPolygonEdit.cpp) -----------
  // Each runs the layer's operation under its undo group and commits (count, attribute windows, extent,
  // title, callouts, repaint); a read-only edit layer changes nothing.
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
  // Kind 4 (on a segment) inserts a vertex after `positions[i]`, any other kind moves it.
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
  // The callouts of features of a layer: leader lines invalidated, measures recomputed, leader lines drawn.
  void InvalidateLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);
  void RecalcMeasureWindowsForIds(const PuxData* layer, const std::vector<int>& ids);
  void DrawLeaderLinesForIds(const PuxData* layer, const std::vector<int>& ids);

  // ---- Features from numbers (edit/PuxDocNumericInput.cpp) --------------------------------------------------
  // Without the dialogs nothing is asked.
  void SetNumericInputDialogs(NumericInputDialogs* dialogs) { m_pNumericDialogs = dialogs; }
  // The values the dialogs start with, kept for the run.
  const NumericInputMemory& NumericInput() const { return m_numericInput; }
  // "追加（座標値入力）": a point, a line or a polygon by the edit layer's kind.
  void OnAddFromCoordinates();
  // A point where the coordinate dialog says (starting at the centre of the view).
  void AddPointFromCoordinate();
  // A typed coordinate list, longitude/latitude or plane rectangular (column X northing, Y easting).
  void AddShapeFromCoordinateList(bool line);
  // The n + 1 points of the equidistance circle of `radius` metres; 0 when the centre does not support it.
  int MakeCirclePoints(const MapPoint& centre, double radius, int n, std::vector<MapPoint>& out) const;
  // That circle as a line on a line layer or as a polygon on a polygon layer.
  void AddCircle(const MapPoint& centre, double radius, int n);
  // The first side from the first point toward the second, the second side to its right. The new id or 0.
  int AddRectangle(const MapPoint& first, const MapPoint& second);
  void RegisterNumericInputCommands(vn::CommandRouter& router);
  // "設定の保存" (33048): the corner files of the moved images.
  void RegisterImageMapCommands(vn::CommandRouter& router);
  void RegisterExportCommands(vn::CommandRouter& router);
  void OnSaveImagePositions();

  // ---- Floating and modeless windows (windows/PuxDocWindows.cpp) -----------------------------------------
  DocWindows& Windows() { return m_windows; }
  // Updates the views when there was a callout.
  void CloseAllCallouts();
  void CloseAllTitleWindows();
  void CloseAllLegendWindows();
  // The text-type, then the button-type link menus.
  void CloseAllLinkMenus();
  bool IsScaleBarShown() const;
  // Hides a shown scale bar and returns it (to show it again after printing); null otherwise.
  vn::CDialog* HideScaleBarWindow();
  // The tint legend of kind 37-49 or 108-111 when its data are shown; null otherwise.
  vn::CDialog* GetElevationLegendWindow(int kind) const;
  // From the elevation sets, finest first: 0 none, 1 a height, 2 one of the GeoTIFF set; `decimal` is set
  // when finer than 10 m and left alone otherwise.
  int GetElevationAt(const MapPoint& p, double& metres, bool& decimal, bool acceptWater) const;
  // "標高" without a height, "水部" for water, else " H: ... m".
  void GetElevationStatusText(const MapPoint& p, std::string& text) const;
  // False over one of the visible windows that float over the map.
  bool IsPointClearOfWindows(const POINT& screenPoint) const;

  // ---- Lists and edit layer -----------------------------------------------------------------------------
  // A shared set's kind entry, unless listed already.
  void AddVectorKindToDrawOrder(int kind);
  void AddRasterKindToDrawOrder(int kind);
  // A layer (out of its group first, a group left empty destroyed) or kind entry; the layer stays open.
  void RemoveFromVectorDrawOrder(const DrawOrderEntry& entry);
  void RemoveFromRasterDrawOrder(const DrawOrderEntry& entry);
  // Titles the data menu after the layer's kind.
  void SetEditLayer(PuxData* layer);
  // The user's choice of another edit layer.
  void SwitchEditLayer(PuxData* layer);
  // Every user layer, newest first, deselected and redrawn.
  void DeselectAllUserLayers();
  // An empty user layer of kind 6 or 10 on top, made the edit layer; null for another kind.
  PuxData* NewUserLayer(const char* name, LayerKind kind, int geomType, int attrLayout);
  // Copies of the source's selected features as a user layer on top; the edit layer stays.
  PuxData* CopyToNewUserLayer(PuxData* source, const char* name);
  // The main-window title, then the edit-layer selector.
  void UpdateFrameTitle();
  void RefreshLayerWindows(bool updateNow);
  void RefreshSnapLayerWindow();
  PuxData* GetEditLayer() const { return m_pEditLayer; }
  PuxData* GetCurrentImage() const { return m_pCurrentImage; }
  void SetCurrentImage(PuxData* image) { m_pCurrentImage = image; }

  // ---- Layer lists --------------------------------------------------------------------------------------
  LayerList& UserLayers() { return m_userLayers; }          // kinds 1, 2, 6-10, 12 and groups (32)
  LayerList& BklLayers() { return m_bklLayers; }            // 5
  LayerList& DxfLayers() { return m_dxfLayers; }            // 20
  LayerList& KkdLayers() { return m_kkdLayers; }            // 13
  LayerList& SalLayers() { return m_salLayers; }            // 15
  // Snap flags of the shared sets 13 and 15 (held in the display record, which the work file saves).
  int GetSharedSetSnapFlags(int kind) const;
  void SetSharedSetSnapFlags(int kind, int flags);

  // ---- Snapping -----------------------------------------------------------------------------------------
  // Onto the nearest vertex or point (1) or else segment point (2) of what snaps; 0 leaves it. The excluded
  // vertex (line id and index, 0 for none) applies to the edit layer only.
  int SnapPoint(MapPoint& p, int excludedLine, int excludedVertex);
  // Kinds 16, 17, 18; null for another kind.
  LayerList* ShpLayers(int kind);
  DrawOrderList& VectorOrder() { return m_vectorOrder; }    // kinds 13, 15, 19, 27-29; layers 5, 16-18, 20, 33, 34
  LayerList& VectorGroups() { return m_vectorGroups; }
  // Kinds 50, 51, 52, 53, 54 (55-57 too) or 58; null for another kind.
  LayerList* ImageLayers(int kind);
  DrawOrderList& RasterOrder() { return m_rasterOrder; }    // kinds 37-52, 58-61, 66-161; layers 53, 54, 35, 36
  LayerList& RasterGroups() { return m_rasterGroups; }
  std::vector<PuxData*>& Placeholders() { return m_placeholders; }
  // Groups whose item in the layer window is open, as a work file named them.
  std::vector<PuxData*>& GroupsToExpand() { return m_groupsToExpand; }

  // ---- Ownership ----------------------------------------------------------------------------------------
  // Takes a layer or group into the store; the caller places it in the lists.
  PuxData* AdoptLayer(std::unique_ptr<PuxData> layer);
  // Into the store and appended to a list of this document.
  PuxData* AddLayer(std::unique_ptr<PuxData> layer, LayerList& list);
  bool OwnsLayer(const PuxData* layer) const;
  int OwnedLayerCount() const { return static_cast<int>(m_layerStore.size()); }
  // The one removal path: out of every list, order and group (a group left empty is destroyed, a destroyed
  // group's members stay open), no longer edit layer or current image, then destroyed. Only owned layers.
  void DestroyLayer(PuxData* layer);
  // Every layer and group destroyed once, every list and order emptied. Asks nothing.
  void CloseAllLayers();

  // ---- Imports into user layers (exchange/PuxDocGps.cpp, PuxDocImport*.cpp) ---------------------------------
  // Each is true when a layer was added. The GPS track as points (kind 1) or a line (kind 2).
  bool ImportGpsTrack(const GpsNmea& gps, int kind);
  // Up to three layers "<base>_point.gen", "_line.gen", "_polygon.gen" per file, properties as joined
  // tables; a file with a syntax error imports nothing.
  bool ImportGeoJson(const std::vector<std::string>& paths);
  // The kind prompt per file (unless the previous answer holds for the rest), then ImportCsvFile.
  bool ImportCsvLatLon(const std::vector<std::string>& paths);
  bool ImportCsvPlane(const std::vector<std::string>& paths, int zone);
  // Points (geometry 0), one line (1) or one polygon (2) after the column mapping; datum 0 world, 1 Japan.
  // Unreadable records are left out and counted in one warning.
  bool ImportCsvFile(const char* path, int geometry, int datum, bool plane, int zone, bool zoneFromName);
  // "他形式を編集レイヤに読み込み": the format menu, then its file dialog and import.
  void OnImportOtherFormats();
  // Kinds 7 (degrees), 8 (plane: zone 0 asks for files that state none), 9 (UTM by the ".prj") and 12
  // (statistical boundaries); the table becomes the joined table and, mapped, the attributes.
  bool ImportShpLatLon(const std::vector<std::string>& paths);
  bool ImportShpPlane(const std::vector<std::string>& paths, int zone);
  bool ImportShpUtm(const std::vector<std::string>& paths);
  bool ImportStatShp(const std::vector<std::string>& paths);
  // One unit, datum and zone prompt (a zone 1-19 its first choice), then a line and an annotation layer per
  // drawing, each when it has such entities.
  bool ImportDxf(const std::vector<std::string>& paths, int zone);
  // Placemarks as up to three text user layers per file, then the closing steps when the list grew. A KMZ
  // is unpacked and its "doc.kml" read.
  void ImportKml(const std::vector<std::string>& paths);
  void ImportKmz(const std::vector<std::string>& paths);
  // displayPath names the file in messages and layer names.
  bool ImportKmlFile(const char* displayPath, const char* kmlPath);
  // Each file read, its conversions chosen and mapped (ImportGpxLayers), then the closing steps.
  void ImportGpx(const std::vector<std::string>& paths);
  // False, after a message, when the file holds nothing to import.
  bool ImportGpxLayers(const char* path, const GpxHandler& handler);

  // ---- Opening data files (files/PuxDocOpen.cpp) ------------------------------------------------------------
  // As ClassifyFileStart tells it (LK_VNT_V3 or LK_VNT, LK_GEN, LK_SHP_LATLON, LK_DXF, LK_CHOOSE_KML,
  // LK_CHOOSE_GPX, LK_CHOOSE_MAPXML); 0 after the cannot-open or unsupported-format message.
  static int DetectFileKind(const char* path);
  // Every ".gen" and ".vnt" file as a user layer (failures reported, the rest go on); true when the list
  // grew. A file another program holds opens read-only, named in one message at the end of the batch. A
  // Shapefile opens as the Shapefile-backed layer with `shapefilesEditable`, else it is refused.
  bool OpenUserLayerFiles(const std::vector<std::string>& paths, bool shapefilesEditable = false);
  // Read-only only because another program held the file: the work file does not store it as read-only.
  bool IsReadOnlyForHolder(const PuxData* layer) const;
  // The user's own read-only choice: stored from now on.
  void TakeReadOnlyAsChosen(const PuxData* layer);
  // The file dialog of a data type (a chooser code), then the type's opener or import.
  void OpenFilesOfType(int type);
  // Kinds 13, 15, 27, 28, 29: the folder prompt, its file list, then the kind's opener.
  void OpenFrameworkFolders(int kind);
  // Kinds 6 and 50-57: true to skip the file. An open image of 50-52 is skipped silently; a user layer or
  // an image of 53-57 asks whether to open it once more (default No).
  bool CheckAlreadyOpen(const char* path, int kind);
  // Kinds 5, 13, 15, 16-18, 20: true, after "%s は既に開いてます。", when open.
  bool CheckBackgroundOpen(const char* path, int kind);
  // A user layer just read and converted to degrees: attached (drawer, datum, measures, Mercator, nodes)
  // and put on top.
  PuxData* AddUserLayer(std::unique_ptr<PuxData> layer, LayerKind kind);
  // After a batch of user layers: the newest plain one becomes the edit layer; unless a work file is read,
  // deselection, browse tool, repaint, refit (full extent when none was open before), title, windows.
  void OnUserLayersOpened(bool noUserLayerBefore);
  // After background data were opened (nothing while a work file is read).
  void OnBackgroundLayerOpened(bool documentWasEmpty, bool raster);
  // "ユーザレイヤを開く": the file dialog, then OpenUserLayerFiles.
  void OnOpenUserLayer();
  void RegisterLayerFileCommands(vn::CommandRouter& router);

  // ---- Background layer openers (files/PuxDocOpeners.cpp) ---------------------------------------------------
  // A batch skips what is open, reads, converts, attaches and lists each file, and ends with
  // OnBackgroundLayerOpened. A format without its reader refuses each file as unsupported.
  void OpenShpLatLonFiles(const std::vector<std::string>& paths);
  void OpenShpPlaneFiles(const std::vector<std::string>& paths);
  void OpenShpUtmFiles(const std::vector<std::string>& paths);
  // One Shapefile each (the work-file reader calls them directly); true when the layer was added.
  bool OpenShpLatLon(const char* path, bool showSettings, bool tokyo, int snapFlags);
  bool OpenShpPlane(const char* path, bool showSettings, bool tokyo, int zone, bool zoneFromName, int snapFlags);
  bool OpenShpUtm(const char* path, bool showSettings, int snapFlags);
  // A Shapefile layer of kind 16-18 just read: to degrees (the file's datum wins over the prompt's),
  // SetupShpLayer, listed. False, the layer dropped, when the conversion fails or settings are cancelled.
  bool PlaceShpLayer(std::unique_ptr<PuxData> layer, LayerKind kind, const ShpPlacement& placement);
  // Drawer, kind, Mercator, and with `showSettings` the display dialog; false when it was cancelled.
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
  // Kinds 50, 51, 52: each path not open yet loaded and listed; the number added.
  int OpenImageSeries(const std::vector<std::string>& paths, int kind);
  // The properties dialog and repaint an image placed by extent runs from the layer windows.
  void InstallImagePropertiesHooks();
  // Registered images (PuxDocImageMaps.cpp): 54 placed in the view, 55 by corner file, 56 by scale, 57 by a
  // plane world file in `zone` (asked when 0), 0 (the work file) by whatever lies beside it.
  void OpenImageMaps(const std::vector<std::string>& paths, int kind, int zone);
  // The image menu's Undo (redo false) and Redo on the current registered image; false when nothing applied.
  bool UndoImagePlacement(bool redo);
  bool CanUndoImagePlacement(bool redo) const;
  void OpenKmlOverlays(const std::vector<std::string>& paths);
  // The number of meshes added.
  int OpenDemFiles(const std::vector<std::string>& paths, int kind);
  int OpenVneFiles(const std::vector<std::string>& paths);
  // The meshes of kind 37-49 as one ".vne", or the kind 27-29 set as one ".vnk", through a save dialog.
  void SaveDemCache(int kind);
  void SaveKbnCache(int kind);

  // ---- Saving layers and closing prompts (files/PuxDocSave.cpp) ---------------------------------------------
  enum : int { SAVE_DONE = 1, SAVE_FAILED = 2, SAVE_REFUSED = 7 };
  // To the layer's own file (a name asked when it has none or is an import): 1 saved, 2 cancelled or failed,
  // 7 refused before any dialog (empty, read-only, locked); failures and refusals reported.
  int SaveLayer(PuxData* layer);
  // Always asks; a kind change follows the chosen file type.
  int SaveLayerAs(PuxData* layer);
  // The joined CSV table under a name asked for: 1 saved, 2 cancelled or failed.
  int SaveJoinedCsvAs(PuxData* layer, bool wholeTable);
  // False when the user cancelled or the save failed.
  bool QuerySaveJoinedCsv(PuxData* layer);
  // False at the first position file that fails.
  bool SaveMovedImages();
  // The four questions before the data are given up; false keeps the document.
  bool QuerySaveModified();
  // "編集レイヤを上書き保存" and "編集レイヤを名前を付けて保存".
  void OnSaveEditLayer();
  void OnSaveEditLayerAs();
  // Name and kind asked, made the edit layer, its add tool started.
  void OnNewUserLayer(vn::CommandRouter& router);

  // ---- Closing layers and background data (files/PuxDocClose.cpp) ------------------------------------------
  // After its save questions (a cancel or failed save keeps it); the topmost plain user layer becomes the
  // edit layer.
  void CloseUserLayer(PuxData* layer);
  // "編集レイヤを閉じる".
  void OnCloseEditLayer();
  void CloseBackgroundKind(int kind);
  // Kinds 5, 16-20, 27-29: the listed layers.
  void CloseVectorLayers(int kind, const std::vector<PuxData*>& layers);
  // Kinds 13 and 15: every layer read from one of the paths (without regard to case).
  void CloseVectorLayerFiles(int kind, const std::vector<std::string>& paths);
  // Kinds 50-54 and 58; a moved image of 53 or 54 asks first whether to save its position.
  void CloseRasterLayers(int kind, const std::vector<PuxData*>& layers);
  // Kinds 37-49: the listed meshes of the kind's handler.
  void CloseDemMeshes(int kind, const std::vector<const GsiDemMesh*>& meshes);
  // The meshes of the current elevation kind that meet the rectangle.
  void CloseDemMeshesInRect(const MapPoint& p1, const MapPoint& p2);
  // The DXF layers whose map sheet (named by the file) meets the rectangle strictly.
  void CloseDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);
  // Kind entries and layers of the tree, groups with their members.
  void CloseVectorTreeItems(const std::vector<DrawOrderEntry>& items);
  void CloseRasterTreeItems(const std::vector<DrawOrderEntry>& items);

  // ---- Undo, clipboard and selection commands (edit/) ------------------------------------------------------
  // "元に戻す" and "やり直し": the newest group of the edit layer's undo (redo) log, then counts, windows,
  // extent, title and the changed rectangles; their update rules name the group in the item's text.
  void OnEditUndo();
  void OnEditRedo();
  void RegisterUndoCommands(vn::CommandRouter& router);
  // "クリップボードにコピー" and "貼り付け" in the edit layer's format; a paste is one step.
  void OnEditCopy();
  void OnEditPaste();
  void RegisterClipboardCommands(vn::CommandRouter& router);
  // "すべて選択" (free features), "選択反転", "選択解除" (every user layer), "ロック", "ロック解除（全レイヤ）".
  void OnSelectAll();
  void OnInvertSelection();
  void OnDeselectAll();
  void OnLockSelection();
  void OnUnlockAll();
  void RegisterSelectionCommands(vn::CommandRouter& router);

  // ---- Dropped images and layer split -------------------------------------------------------------------
  // Images dropped on the map become points of the point edit layer: photos with a GPS position through the
  // photo import, others at the cursor (the point layer "無題" made when no user layer is open).
  void OnDropFiles(const std::vector<std::string>& imagePaths);
  // The edit layer's features whose item (search mode 0: attribute text; else the table's column) equals
  // an entry's value move into the entry's layer, made when missing.
  void SplitEditLayerByAttribute(int searchMode, int item, const std::vector<SplitEntry>& entries);

  // ---- Data folders -------------------------------------------------------------------------------------
  const std::string& GetDataFolder(int folder) const;
  void SetDataFolder(int folder, const std::string& path);
  // The folder that serves a LayerKind (16-18 share DF_SHP, 7-9 DF_GENSHP, ...); -1 for none.
  static int DataFolderForKind(int kind);
  static const char* DataFolderKey(int folder);

  // ---- Display records (PuxDocSettings.cpp) ---------------------------------------------------------------
  BackgroundDisplayFlags& DisplayFlags() { return m_displayFlags; }
  // Kind 50, 51, 52 or 58; null for another kind.
  RasterDispSettings* ImageKindSettings(int kind);
  KmlExportOptions& KmlOptions() { return *m_pKmlOptions; }
  FontRecord& Font(int index) { return m_fonts[static_cast<std::size_t>(index)]; }
  // FONT_INFO or FONT_INFO2 from its text form (fontInfo defaults to height -14, fontInfo2 80).
  void ParseFontInfo(const char* text, int number);
  // After the measuring settings changed: the writable user layers affected are measured again and the user
  // is asked whether to save each.
  void RemeasureAfterSettingsChange(bool lengthsChanged, bool areasChanged);
  // The setters compare and store: a record equal to the stored one changes and repaints nothing.
  void SetInfoModeSettings(const BackgroundDisplayFlags& flags, bool repaint);
  void SetBackgroundSwitches(const BackgroundDisplayFlags& flags);
  // The default record before set-up.
  const KkdDispInfo& GetKkdDisplaySettings() const;
  // Repaints only the Digital Map 2500 layers unless a name label that can lie anywhere was switched.
  void SetKkdDisplaySettings(const KkdDispInfo& settings);
  // Image kinds 50-52, 58 and tile sets 59-61, 68-161; null (false) for another kind.
  const RasterDispSettings* GetRasterKindSettings(int kind) const;
  bool SetRasterKindSettings(const RasterDispSettings& settings, int kind);
  // Every image of kind 50, 51, 52 or 58 gets the record and is repainted.
  void SetImageKindSettings(const RasterDispSettings& settings, int kind);
  // True when something changed; the caller redraws its window.
  bool SetTitleFont(const FontRecord& font);
  bool SetGraphLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetRankLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetDemLegendFonts(const FontRecord& title, const FontRecord& items);
  bool SetFontRecord(const FontRecord& font, int number);
  // Into the outputs that are not null.
  void GetGraphLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetRankLegendFonts(FontRecord* title, FontRecord* items) const;
  void GetDemLegendFonts(FontRecord* title, FontRecord* items) const;
  bool HasAttributeTooltips() const;

  // ---- Tile sets (background/PuxDocTileSets.cpp) -------------------------------------------------------------
  // 68-111 kind-68, 59 44, 61 45, 60 46, 112-161 kind-65; -1 for any other kind.
  static int TileRecordIndex(int kind);
  int GsimapCount() const { return m_nGsimapCount; }
  int DemTileCount() const { return m_nDemTileCount; }
  int IntraCount() const { return m_nIntraCount; }
  int AutoEtcCount() const { return m_nAutoEtcCount; }
  int KjmapCount() const { return m_nKjmapCount; }
  // Menu choices: 0-11 built-in GSI sets, 12-15 elevation tiles, 16 vector tiles, 17 the user's GSI maps,
  // 18 the 1:500,000 images, 19 OpenStreetMap, 20 historical maps, 21 local tile folders, 22 other URLs.
  enum : int { TILE_MENU_CHOICES = 24 };
  // Choices 0-16, 18, 19 after their settings dialog ended with OK: opened, shown, put into the raster
  // order once, pushed into the tile source, background redrawn.
  void OpenTileSet(int choice);
  // Choices 17, 20, 21, 22: a state per record of the family (GSI maps by layer index, 12 up): 0 unchanged,
  // 1 opened, 2 closed, else changed settings; closing acts on 2 only. True, after the redraw, on a change.
  bool ApplyTileRowStates(int choice, const std::vector<int>& states, bool closing);
  // Per close-menu choice whether it has an open set (from the records); the last entry is always 0.
  std::array<int, TILE_MENU_CHOICES> GetOpenTileFlags() const;
  // Choice 0-16, 18, 19 or every historical map (20): reset, off, out of the order, redrawn. False when
  // nothing was open.
  bool CloseTileSet(int choice);

  // ---- Download area (left by the tile download) ---------------------------------------------------------
  MapRect& DownloadRect() { return m_downloadRect; }
  int& DownloadLayerIndex() { return m_nDownloadLayer; }
  int& DownloadZoom() { return m_nDownloadZoom; }
  int& LastDemKind() { return m_nLastDemKind; }
  double* DownloadGrid() { return m_downloadGrid; }

  // ---- Work file (workfile/PuxDocWorkRead.cpp, PuxDocWorkWrite.cpp) -----------------------------------------
  // Every way a work file opens: no work file is refused before anything is asked; then the save questions
  // (a cancel ends it), the read; a failure shows its file error, a success enters the recent-file list and
  // the work-file folder and activates the main window. Relative paths from the current folder.
  void OpenWorkFile(const std::string& path);
  // The whole state replaced: 1 read (also when Esc stopped it), 10 unreadable, 18 no record, 14 no
  // work-file line; on 10, 14 and 18 the document is unchanged.
  int ReadWorkFile(const std::string& path);
  // What ReadWorkFile would find before it changes anything: 1, 10, 14 or 18.
  static int CheckWorkFile(const std::string& path);
  // Through a temporary file that replaces the target only when complete: 1 written (and in the recent-file
  // list), 10 cannot be created, 12 a write failed.
  int WriteWorkFile(const std::string& path);
  // "ワークファイルを開く", "ワークファイルを上書き保存", "ワークファイルを名前を付けて保存".
  void OnOpenWorkFileCommand();
  void OnSaveWorkFile();
  void OnSaveWorkFileAs();
  void RegisterWorkFileCommands(vn::CommandRouter& router);
  // Kinds 5, 13, 15-20, 27-29, caches 3 and 4, 37-49, 50-58; a work file keeps other kinds' lines as read.
  static bool HasBackgroundReader(int kind);
  // A work file's lines of kinds and windows this program cannot open yet, written back in place.
  WorkFileKeptLines& KeptWorkFileLines() { return *m_pKept; }

  // ---- Frame commands (windows/PuxDocFrame.cpp) -------------------------------------------------------------
  // The framework's new-document step: the one document is never made again, so it clears nothing.
  bool OnNewDocument();
  // Command 33025: the focused edit-layer selector's entry becomes the edit layer; without a focused
  // selector the selector takes the focus.
  void OnEditLayerCombo();
  // The drop-down buttons 33085-33087: the pop-up of menu 141 with its checks at the cursor, its choice
  // routed as a menu command; nothing (an empty menu, false) without user layers.
  void OnSearchMenu();
  void OnListMenu();
  void OnClassifyMenu();
  bool BuildSearchMenu(vn::PopupMenu& menu) const;
  bool BuildListMenu(vn::PopupMenu& menu) const;
  bool BuildClassifyMenu(vn::PopupMenu& menu) const;
  void RegisterFrameCommands(vn::CommandRouter& router);

  // ---- Background map commands (background/PuxDocBakCommands.cpp) -----------------------------------------
  // "ベクタ地図を開く" and the six after it: the menu's chooser, then the kind's opener, close list, map-area
  // tool or cache writer.
  void OnOpenBackgroundVector();
  void OnCloseBackgroundVector();
  void OnOpenBackgroundRaster();
  void OnCloseBackgroundRaster();
  void OnOpenElevationMeshes();
  void OnCloseElevationMeshes();
  void OnSaveBackgroundAs();
  void RegisterBackgroundCommands(vn::CommandRouter& router);

  // ---- Command map (windows/PuxDocCommandMap.cpp) -----------------------------------------------------------
  // A row's enable and check state (for undo and redo the text too) from the document's state only.
  void EvaluateCommandRow(const res::DocCommand& row, vn::CCmdUI& ui) const;
  // Every row's update through the map; a row whose command nobody handles yet stays disabled.
  void RegisterCommandMap(vn::CommandRouter& router);
  // One command's rule as its update handler (each family of commands registers its own).
  void RegisterCommandUpdate(vn::CommandRouter& router, int id);
  void OnCopyToNewLayer();
  // The split and move dialogs do their work themselves.
  void OnDivideLayerByAttribute();
  void OnMoveSelectionToLayer();
  // Command 32775: the edit layer written to another format.
  void OnExportEditLayer();
  void OnCloseAllInfoWindows();

  // ---- Attribute, table, classification and photo commands (windows/PuxDocAttrCommands.cpp) -----------------
  // "結合": asks, offers to save the old table, joins the CSV file by UserID or keyword; a file matching no
  // feature is reported and released.
  void OnJoinCsv();
  // "結合解除" after its save question.
  void OnReleaseJoinedCsv();
  // "結合CSVを保存": the selected and found rows, or the whole table.
  void OnSaveJoinedCsv(bool wholeTable);
  void OnJoinedBulkChange();
  void OnJoinedToAttributes();
  // "CSVファイル書き出し": the DBF records of the selected features of a Shapefile-backed edit layer.
  void OnExportSelectedDbfCsv();
  // "DBFのフィールド演算": numeric or string form; after OK the layer is redrawn.
  void OnDbfFieldCalc(bool stringMode);
  // "選択・検索した属性情報を保存": the selected features' attributes as CSV.
  void OnSaveSelectedAttributes();
  // "属性情報の一括変更": the form of the layer's geometry; on OK the selection is cleared.
  void OnBulkChange();
  void OnShowChart();
  void OnClearChart();
  void OnClassify(bool unique);
  void OnClearClassification();
  // Created once and kept: activated when shown, shown when hidden.
  void OnSearchWindow(int command);
  // "位置情報付きJPEGファイルを点データとして開く".
  void OnOpenPhotoPoints();
  // On the point edit layer: Gen::PHOTO_WITHOUT_POSITION (new), PHOTO_MOVED (save moved),
  // PHOTO_WITH_POSITION (edit).
  void OnPhotoCommand(int mode);
  // Whether what the command needs above the document is installed; true for other commands.
  bool IsAttributeCommandAvailable(int command) const;
  void RegisterAttributeCommands(vn::CommandRouter& router);

  // ---- Map painting (windows/PuxDocPaint.cpp) ---------------------------------------------------------------
  // On screen (transform mode 0) from the map cache, rebuilt over the background cache when a key differs
  // or a dirty flag is set; printing (modes 1, 2) straight into the DC, leaving the layers dirty. `client`
  // is the client (printed) area, `paint` the part painted, in the view's logical coordinates. Nothing for
  // a null transform.
  void DrawMap(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint);
  // Into the map memory DC (W x H of `paint`) through the background cache.
  void DrawBackgroundsCached(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // Tiles, images and elevation in raster order with their attribution lines; a null DC runs only the
  // print-readiness checks.
  void DrawBackgrounds(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // One attribution line in the bottom-left corner.
  void DrawTileCopyright(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint,
                         const std::string& text);
  void DrawTileSet(int kind, CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // The vector layers in three passes (polygons, lines, points) with the coastline between, then the user
  // layers from the bottom up, groups left out.
  void DrawLayers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // Dims outside the area and outlines it or draws its grid, into a DC whose origin is the paint corner.
  void DrawAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint);
  // After the map: red dots at the shown profile markers, leader lines, pinned floating windows.
  void DrawProfileAnchors(CDC* dc, const VcTransform& t);
  void UpdateFloatingWindows();
  // The map prints straight (mode 1) rather than through a bitmap (mode 2).
  bool IsReadyToPrint(const VcTransform& t, const RECT& rect);
  // Label and callout anchors recomputed for a print transform.
  void UpdateAnchorsForPrint(const VcTransform& t, const RECT& rect);
  // The top-left cx x cy of the map cache into the DC at (0, 0).
  void CopyMapCacheTo(CDC* dc, int cx, int cy);
  const MapPaintCounts& GetMapPaintCounts() const { return m_paintCounts; }
  // The print or download area (degrees) and its grid in arc-seconds; xmax = xmin no area, width 0 no grid.
  void SetAreaOverlay(const MapRect& area, double cellWidth, double cellHeight);

  // ---- Leader lines of the callouts (windows/PuxDocLeaders.cpp) ---------------------------------------------
  // The visible callouts' leader lines of the kinds that have them on: into the DC, or by each callout.
  void DrawLeaderLines(CDC* dc);
  // Callouts showing that layer and feature (id -1: any) whose kind's leader lines are on.
  void DrawLeaderLinesFor(PuxData* layer, int id);
  void InvalidateLeaderLinesFor(PuxData* layer, int id);
  void RecalcMeasureWindowsFor(PuxData* layer, int id);
  // Visible information and measuring callouts move by the offset without their leader lines.
  void MoveCalloutsBy(int dx, int dy);
  void PrintLeaderLines(CDC* dc, const VcTransform& t, const RECT& rect);
  bool AnyLeaderKindOn() const;
  // The first visible profile callout whose marker, where last drawn, lies strictly within 8 units of the
  // point in x and y; null when none.
  CLeadProfDlg* FindLeaderAnchorAt(const POINT& logical) const;

  // ---- Layer trees of the layer display window (windows/PuxDocLayerTrees.cpp) -------------------------------
  // Top item = tail of the list, group members as children; expanded groups and the first shown item kept
  // (expansion not while a work file is read). Item data are layers or kind codes (at most 192).
  void FillUserLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  void FillVectorLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  void FillRasterLayerTree(CMultiSelTriCheckTreeCtrl* tree);
  // The visibility of the layer, the group's members or the shared set follows the check box.
  void OnUserTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  void OnVectorTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  void OnRasterTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
  // After an item moved: the list from tail to head is the tree from top down, members before their group.
  void ReorderUserLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  void ReorderVectorLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  void ReorderRasterLayersFromTree(CMultiSelTriCheckTreeCtrl* tree);
  // Exactly one item selected and it is a layer that is not a group, or the ASTER elevation kind.
  bool HasPropertiesForSelection(const CMultiSelTriCheckTreeCtrl* tree) const;
  // Empty for a kind without one.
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
  // The navigation link's request file; empty until that link starts.
  std::string m_linkRequestPath;
  // The work file last opened or saved.
  std::string m_workFilePath;

 private:
  // The vector and raster trees: shared-set kinds and layers of the drawing order, groups with members.
  void FillBackgroundTree(CMultiSelTriCheckTreeCtrl* tree, const DrawOrderList& order, bool& guard,
                          bool (*isGroupKind)(int), bool (*groupMemberVisible)(const PuxData*),
                          bool (*visible)(const PuxData*));
  // Out of every list and order, group links released; not destroyed.
  void DetachLayer(PuxData* layer);
  void RemoveFromDrawOrder(DrawOrderList& order, const DrawOrderEntry& entry);
  static void RemoveTempKmlFiles();
  PuxData* EditLayerOrNull() const;
  bool SetLegendFontPair(int titleIndex, const FontRecord& title, const FontRecord& items);
  void GetFontPair(int titleIndex, FontRecord* title, FontRecord* items) const;
  // 0-3 for kinds 51, 52, 50, 58; -1 for another kind.
  static int ImageKindSlot(int kind);
  void DestroyWindows();
  // The windows of the closed layers; the layer display window only forgets them.
  void CloseLayerWindows();
  // `groups` owns the group, whose members stand in `order`, or in `groups` itself (the user-layer list)
  // when it is null; `make` makes a new group.
  PuxData* SetLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind,
                         LayerList& groups, DrawOrderList* order, std::unique_ptr<PuxData> (*make)());
  // Opening: the files held by another program or not writable reported once per batch.
  PuxData* ReadUserLayerFile(const std::string& path, bool shapefileEditable = false);
  void ReportFilesHeldByOthers();
  void RefuseWithoutReader(const std::vector<std::string>& paths, int kind);
  bool RefuseUnlessKind(const char* path, int wanted, const char* notKindText);
  bool ConvertShpCoordinates(PuxData& layer, int kind, const ShpPlacement& placement);
  std::unique_ptr<Shp> ReadShpLayer(const char* path, bool degrees);
  // Shapefile imports: the checks before reading; the layer in JGD2011 degrees (null without a factory);
  // the layer with its attributes added as an import of `kind`; an import added, its folder remembered.
  bool CheckShpImportFile(const char* path, bool degrees);
  std::unique_ptr<PuxData> NewShpImportLayer(const Shp& shp, int& result);
  bool AddShpImportLayer(const Shp& shp, LayerKind kind);
  bool AddImportedLayer(std::unique_ptr<PuxData> layer, LayerKind kind, int folder, const char* path);
  // One step of the edit layer's undo log.
  void ApplyEditLayerStep(bool redo);
  // Edits: the edit layer when it may be changed; the commit steps; the repaints.
  PuxData* WritableEditLayer() const;
  void CountEdit(PuxData* layer, bool updateExtent);
  void RepaintEditRects(PuxData* layer, const std::vector<MapRect>& rects, bool updateNow);
  void RepaintAll();
  // Count, attribute windows, extent when asked, title, the leader lines of some features invalidated before
  // the repaint and the callouts of others brought up to date after it.
  void CommitEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& leaderIds,
                  const std::vector<int>& measureIds, bool updateExtent);
  // The same for lines, whose callouts are those of the lines (of their polygons on a polygon layer).
  void CommitLineEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& lines,
                      bool updateExtent);
  // A move, scale or rotation: the whole map repainted, the callouts (of text only when asked) updated.
  void CommitSelectionTransform(PuxData* layer, const std::vector<int>& ids, bool calloutsOfText);
  // Line ids to the polygons using them as rings on a polygon layer (0 for none), else unchanged.
  std::vector<int> CalloutIdsForLines(const PuxData* layer, const std::vector<int>& lines) const;
  void RefreshCallouts(const PuxData* layer, const std::vector<int>& ids);
  // False when the polygon command is not to run.
  bool ConfirmPolygonCommand(PuxData* layer, const char* question);
  void DeselectOtherUserLayers(const PuxData* keep);
  // The selection's attribute window, or the nothing-found report with hint 1 or 2.
  void ShowEditLayerSelectionOrReport(PuxData* edit, int selected);
  // After the joined table was replaced or released: its windows closed, chart and classification reset and
  // off, the map redrawn when one was shown.
  void ResetDrawerForJoinedTable(PuxData* layer);
  // Saving.
  int WriteLayerInDegrees(PuxData* layer, const char* path, bool binary);
  void SaveJoinedTableAfterImport(PuxData* layer);
  // Work-file writing, the sections in the order the reader expects.
  void WriteDemSetLines(std::string& out, const GsiDem& dem, int kind, const std::string& path);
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
  // The "Rank3" line from the drawer and class legend (without one, the legend state of the line read).
  std::string ClassLineOf(const PuxDraw& draw, const std::string* readValue) const;
  // The PointWnd, DistWnd and AreaWnd lines of the layer's measuring callouts whose features are live.
  std::string MeasureCalloutLines(const PuxData& layer) const;
  void WriteKeptAnchored(std::string& out, const std::vector<std::pair<std::size_t, WorkFileKeptLine>>& kept,
                         std::size_t& next, std::size_t index, const std::string& path);
  // Closing.
  void DestroyCalloutsOf(PuxData* layer);
  bool SaveImagePositionOnClose(PuxData* image);
  void RepaintClosedLayers(const std::vector<MapRect>& rects, bool background);
  // Painting.
  void DrawVectorPass(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int pass);
};
