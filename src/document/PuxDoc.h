#pragma once
// The one document, alive from start-up to exit. It owns every layer and group once (its layer store); the
// per-kind lists, two drawing orders, groups, edit layer and current image only point at them, each list
// from head (drawn first, bottom) to tail (top). DestroyLayer and CloseAllLayers are the only ways a layer
// ends. Its fields are in PuxDocFields.h.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DocCallouts.h"
#include "document/DocDecorations.h"
#include "document/DocDownloads.h"
#include "document/DocElevationTints.h"
#include "document/DocFonts.h"
#include "document/DocKindRanges.h"
#include "document/DocNumericInput.h"
#include "document/DocPescoriaLink.h"
#include "document/DocSalShading.h"
#include "document/DocSelection.h"
#include "document/DocTileRecords.h"
#include "document/DocTileSets.h"
#include "document/DocWindowAnchoring.h"
#include "document/DocWindowQueries.h"
#include "document/PuxDocFields.h"
#include "layer/LayerKind.h"

class PuxDraw;
struct GeomOpParams;
class CDC;
class GsiDemMesh;
class GpxHandler;
class DxfReader;
class ZmnHandler;
class GpsNmea;
struct WorkFileKeptLine;
struct WorkFileUserEntry;
struct FindRequest;
struct FindTextRequest;
class Shp;
struct KkdDispInfo;
struct DmDispSettings;
struct KbnDispSettings;
struct VectorDispInfo;
namespace res {
struct DocCommand;
}
namespace vn {
class CCmdUI;
class CommandRouter;
struct PopupMenu;
}

// True while the Escape key is held down; long loops poll it.
bool IsEscapePressed();

// The display caption of a data kind; empty for a kind without one.
std::string GetLayerKindCaption(int kind);
// The DXF unit choice 0, 1, 2 (m, cm, mm) to the unit code 2, 4, 5, and back; -1 for any other value.
int DxfUnitCode(int choice);
int DxfUnitChoice(int unitCode);
// An elevation data type (1-13 meshes, 40-43 elevation tiles) to its LayerKind; other values unchanged.
int DemTypeToLayerKind(int type);

class CPuxDoc : private PuxDocFields, public DocKindRanges, public DocFonts, public DocTileRecords,
                public DocWindowQueries<CPuxDoc>, public DocDecorations<CPuxDoc>, public DocCallouts<CPuxDoc>,
                public DocDownloads<CPuxDoc>, public DocNumericInput<CPuxDoc>, public DocElevationTints<CPuxDoc>,
                public DocSalShading<CPuxDoc>, public DocPescoriaLink<CPuxDoc>, public DocTileSets<CPuxDoc>,
                public DocWindowAnchoring<CPuxDoc>, public DocSelection<CPuxDoc> {
  friend class DocWindowQueries<CPuxDoc>;
  friend class DocDecorations<CPuxDoc>;
  friend class DocCallouts<CPuxDoc>;
  friend class DocDownloads<CPuxDoc>;
  friend class DocNumericInput<CPuxDoc>;
  friend class DocElevationTints<CPuxDoc>;
  friend class DocSalShading<CPuxDoc>;
  friend class DocPescoriaLink<CPuxDoc>;
  friend class DocTileSets<CPuxDoc>;
  friend class DocWindowAnchoring<CPuxDoc>;
  friend class DocSelection<CPuxDoc>;
  // One read of a work file replaces the document's state, including what only the reader sets.
  friend class WorkFileReader;

 public:
  using NearestFeatures = DocNearestFeatures;
  using ShpPlacement = DocShpPlacement;
  using SplitEntry = DocSplitEntry;
  using MapPaintCounts = DocMapPaintCounts;

  // The data folders and information fonts come from the profile and go back to it at exit.
  CPuxDoc();
  ~CPuxDoc();
  CPuxDoc(const CPuxDoc&) = delete;
  CPuxDoc& operator=(const CPuxDoc&) = delete;

  // ---- Frame, view and what the application installs (none owned) -----------------------------------------
  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CPuxView* GetView() const { return m_pView; }
  void SetViewHooks(DocViewHooks* hooks) { m_pHooks = hooks; }
  DocViewHooks* GetViewHooks() const { return m_pHooks; }
  // Null restores the document's own.
  void SetUserLayerFactory(UserLayerFactory* factory);
  // Without an importer the foreign formats' files are refused.
  void SetDataImporter(DataImporter* importer) { m_pImporter = importer; }
  // Before the commands are registered: a command whose dialog is missing stays disabled.
  void SetAttributeDialogs(AttributeDialogs* dialogs) { m_pAttrDialogs = dialogs; }
  void SetLayerListWindows(LayerListWindows* windows) { m_pListWindows = windows; }
  void SetDxfReader(DxfReader* reader) { m_pDxfReader = reader; }
  DocSettings& Settings() { return m_settings; }

  // ---- Set-up -------------------------------------------------------------------------------------------
  // Once, at the view's first update: the shared sets and the 97 tile-set records, all switched off.
  void CreateDataManagers(CPuxView* view, CMainFrame* frame);
  void EnableMercatorMode();

  // Elevation handlers in member order (kinds 48, 49, 47, 42-46, 37-41); null before set-up.
  GsiDem* GetDemHandlerAt(int index) const;
  GsiDem* GetDemHandler(int kind) const;
  Dm* GetDmSet() const { return m_pDm.get(); }
  Kbn* GetKbnSet(int kind) const;
  KkdDraw* GetKkdDraw() const { return m_pKkdDraw.get(); }
  SalDraw* GetSalDraw() const { return m_pSalDraw.get(); }

  // ---- Attribute searches (PuxDocFind.cpp): the number selected, 0 also after the not-found warning ----
  int FindAttributes(const FindRequest& request);
  int FindByDate(const FindTextRequest& request);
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
  bool EditLayerHasCustomFields() const;
  bool EditLayerHasNoJoinedTable() const;
  bool IsEditLayerEmpty() const;
  bool CanEditLines() const;
  bool CanEditPolygons() const;
  bool AnyPolygonUserLayer() const;
  bool AreUserLayersEmpty() const;
  bool UserLayersHaveNoLines() const;
  int CountPlainUserLayers() const;
  bool HasUserLayerNamed(const char* name) const;
  bool HasMovableImageMap() const;
  int CountMovedImages() const;
  bool IsDmEmpty() const;
  bool IsKbnEmpty(int kind) const;
  bool AreKbnSetsEmpty() const;
  bool IsDemHandlerEmpty(int kind) const;
  bool AreDemHandlersEmpty() const;
  bool HasNoBackgroundVectors() const;
  bool AreImageListsEmpty() const;
  bool HasNoBackgroundData() const;
  bool IsDocumentEmpty() const;
  bool NoDemTileShown() const;
  bool IsSalOpen() const { return !m_salLayers.empty(); }
  bool NoTileSetShown() const;
  bool IsVectorTileQueryable() const;
  // CP932; empty when there is none.
  void ShowVectorTileInfo(const MapPoint& p, std::string& text) const;
  bool GetEditLayerExtent(MapRect& out) const;
  // Everything shown (the coastline when nothing is); always true.
  bool GetFullExtent(MapRect& out) const;

  // ---- Groups -------------------------------------------------------------------------------------------
  // Makes (group null), refills or (no members) deletes a group; the group made, else null.
  PuxData* SetUserLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  PuxData* SetVectorLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  PuxData* SetRasterLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind);
  void OnGroupChanged(PuxData* group, int kind);

  // ---- Clicks and rectangles of the tools (edit/PuxDocClick.cpp; the picking: DocSelection.h) --------------
  bool EditAttributesAt(const MapPoint& p);
  bool OpenLinkFilesAt(const MapPoint& p);
  // Points, then lines, then polygons: the first kind with hits wins.
  int FindFeaturesAtPoint(const MapPoint& p, std::vector<NearestFeatures>& found);
  void OnStandardToolClick(const MapPoint& p);
  void OnAreaRectangle(const MapPoint& p1, const MapPoint& p2);
  // Kinds 51, 52 and 37-47; all but 51 ask first.
  void OpenFramedFilesInRect(const MapPoint& p1, const MapPoint& p2, int kind);
  // The elevation kind the framed-file and closing rectangles work on.
  int& LastDemKind() { return m_nLastDemKind; }
  void OpenDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);

  // ---- Edits of the edit layer (edit/PuxDocEdit.cpp, PuxDocVertexEdit.cpp, PuxDocPolygonEdit.cpp) -----------
  // One undo group each; a read-only edit layer changes nothing.
  void AddPointAt(const MapPoint& p);
  // The new id, 0 when nothing was added.
  int AddLine(const std::vector<MapPoint>& points);
  void AddPolygon(const std::vector<MapPoint>& ring);
  void AddText(const MapPoint& p);
  void MoveSelection(double dx, double dy);
  void CopySelection(double dx, double dy);
  // Factors along the screen axes; radians, clockwise on the screen.
  void ScaleSelection(const MapPoint& origin, double fx, double fy);
  void RotateSelection(const MapPoint& origin, double angle);
  // Moves the edit layer, and the layers chosen with it, by one pair of points (type 1: from, to) or fits
  // them by two pairs (type 2: from-1, to-1, from-2, to-2) as the map is seen. Asks first; true when the
  // layers were changed. (edit/PuxDocAlign.cpp)
  bool AlignLayersByPoints(int type, const std::vector<MapPoint>& points);
  // The user layers that may move with the edit layer, newest first: writable, not empty, not groups.
  std::vector<PuxData*> AlignCandidateLayers() const;
  void SetAlignLayerChoice(AlignLayerChoice* choice) { m_pAlignChoice = choice; }
  bool DeleteSelection();
  void InsertInterpolationPoint(const MapPoint& p, int line, int position);
  void MoveInterpolationPoint(int flags, const MapPoint& p, int line, int vertex);
  // Kind 4 (on a segment) inserts a vertex after `positions[i]`, any other kind moves it.
  void ReshapePolygonRings(int flags, const MapPoint& p, const std::vector<int>& lines,
                           const std::vector<int>& positions, const std::vector<int>& kinds);
  void MoveInterpolationPoints(double dx, double dy, const std::vector<int>& lines,
                               const std::vector<std::vector<int>>& vertices);
  // `flags` not 0: from every line that meets there.
  bool DeleteInterpolationPoint(const MapPoint& p, int flags);
  void DeleteInterpolationPointsInArea(const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices);
  void MoveNode(int flags, const MapPoint& p, int node);
  bool SplitLineAt(const MapPoint& p);
  // `ends`: 1 first, 2 last vertex of each line.
  bool ExtendTrimLine(int flags, const std::vector<int>& lines, const std::vector<int>& ends, const MapPoint& p);
  bool ReverseSelectedLines();
  void JoinSelectedLines();
  void SplitPolygon(const std::vector<MapPoint>& drawn);
  void MergeSelectedPolygons();
  void MakeSelectedMultipart();
  void MakeSelectedHoles();
  bool ReleaseSelectedHolesAndMultipart();
  bool FinishPolygonSelection();
  void RunSelectionCommand();
  void FinishDrawnShape(int flags, const std::vector<MapPoint>& points);

  // ---- Image-map and export commands (files/PuxDocImageMaps.cpp, imports/PuxDocExport.cpp) ------------------
  void RegisterImageMapCommands(vn::CommandRouter& router);
  void RegisterExportCommands(vn::CommandRouter& router);
  void OnSaveImagePositions();

  // ---- Floating and modeless windows (PuxDocWindows.cpp; also DocWindowQueries, DocWindowAnchoring, DocCallouts)
  DocWindows& Windows() { return m_windows; }
  // Finest set first: 0 none, 1 a height, 2 a GeoTIFF height; `decimal` set when finer than 10 m.
  int GetElevationAt(const MapPoint& p, double& metres, bool& decimal, bool acceptWater) const;
  void GetElevationStatusText(const MapPoint& p, std::string& text) const;
  // Ground resolution in metres of the finest elevation data over the rectangle; 0 when none covers it.
  double GetDemResolutionAt(const MapRect& r) const;

  // ---- Lists and edit layer -----------------------------------------------------------------------------
  void AddVectorKindToDrawOrder(int kind);
  void AddRasterKindToDrawOrder(int kind);
  // The layer stays open; a group left empty is destroyed.
  void RemoveFromVectorDrawOrder(const DrawOrderEntry& entry);
  void RemoveFromRasterDrawOrder(const DrawOrderEntry& entry);
  void SetEditLayer(PuxData* layer);
  void SwitchEditLayer(PuxData* layer);
  void DeselectAllUserLayers();
  // Kind 6 or 10 on top, made the edit layer; null for another kind.
  PuxData* NewUserLayer(const char* name, LayerKind kind, int geomType, int attrLayout);
  PuxData* CopyToNewUserLayer(PuxData* source, const char* name);
  void UpdateFrameTitle();
  void RefreshLayerWindows(bool updateNow);
  void RefreshSnapLayerWindow();
  // Rebuilds the layer images and repaints every view.
  void RepaintAll();
  PuxData* GetEditLayer() const { return m_pEditLayer; }
  PuxData* GetCurrentImage() const { return m_pCurrentImage; }
  void SetCurrentImage(PuxData* image) { m_pCurrentImage = image; }

  // ---- Layer lists --------------------------------------------------------------------------------------
  LayerList& UserLayers() { return m_userLayers; }          // kinds 1, 2, 6-10, 12 and groups (32)
  LayerList& BklLayers() { return m_bklLayers; }            // 5
  LayerList& DxfLayers() { return m_dxfLayers; }            // 20
  LayerList& KkdLayers() { return m_kkdLayers; }            // 13
  LayerList& SalLayers() { return m_salLayers; }            // 15
  // Of the shared sets 13 and 15, held in the display record.
  int GetSharedSetSnapFlags(int kind) const;
  void SetSharedSetSnapFlags(int kind, int flags);

  // ---- Snapping -----------------------------------------------------------------------------------------
  // 1 onto a vertex or point, 2 onto a segment, 0 left; the excluded vertex is the edit layer's.
  int SnapPoint(MapPoint& p, int excludedLine, int excludedVertex);
  LayerList* ShpLayers(int kind);
  DrawOrderList& VectorOrder() { return m_vectorOrder; }    // kinds 13, 15, 19, 27-29; layers 5, 16-18, 20, 33, 34
  LayerList& VectorGroups() { return m_vectorGroups; }
  // Kinds 50-58; null for another kind.
  LayerList* ImageLayers(int kind);
  DrawOrderList& RasterOrder() { return m_rasterOrder; }    // kinds 37-52, 58-61, 66-161; layers 53, 54, 35, 36
  LayerList& RasterGroups() { return m_rasterGroups; }
  std::vector<PuxData*>& Placeholders() { return m_placeholders; }
  std::vector<PuxData*>& GroupsToExpand() { return m_groupsToExpand; }

  // ---- Ownership ----------------------------------------------------------------------------------------
  // The caller places it in the lists.
  PuxData* AdoptLayer(std::unique_ptr<PuxData> layer);
  PuxData* AddLayer(std::unique_ptr<PuxData> layer, LayerList& list);
  bool OwnsLayer(const PuxData* layer) const;
  int OwnedLayerCount() const { return static_cast<int>(m_layerStore.size()); }
  // The one removal path: out of every list, order and group (a group left empty goes too, a group's
  // members stay open). Only owned layers.
  void DestroyLayer(PuxData* layer);
  // Asks nothing.
  void CloseAllLayers();

  // ---- Imports into user layers (exchange/PuxDocGps.cpp, PuxDocImport*.cpp) ---------------------------------
  // True when a layer was added. GPS: kind 1 points, 2 a line.
  bool ImportGpsTrack(const GpsNmea& gps, int kind);
  // A file with a syntax error imports nothing.
  bool ImportGeoJson(const std::vector<std::string>& paths);
  bool ImportCsvLatLon(const std::vector<std::string>& paths);
  bool ImportCsvPlane(const std::vector<std::string>& paths, int zone);
  // Geometry 0 points, 1 one line, 2 one polygon; datum 0 world, 1 Japan.
  bool ImportCsvFile(const char* path, int geometry, int datum, bool plane, int zone, bool zoneFromName);
  void OnImportOtherFormats();
  // Kinds 7, 8 (zone 0 asks for files that state none), 9 and 12.
  bool ImportShpLatLon(const std::vector<std::string>& paths);
  bool ImportShpPlane(const std::vector<std::string>& paths, int zone);
  bool ImportShpUtm(const std::vector<std::string>& paths);
  bool ImportStatShp(const std::vector<std::string>& paths);
  // A zone 1-19 is the prompt's first choice.
  bool ImportDxf(const std::vector<std::string>& paths, int zone);
  // SIMA parcels, every file in the one zone asked first.
  bool ImportSima(const std::vector<std::string>& paths);
  // Cadastral map XML: up to six layers per file in one group, saved into a folder when the user asks.
  bool ImportMapXml(const std::vector<std::string>& paths);
  // Geotagged photos as points of the edit layer (a new point layer when none is open); false when none
  // was added.
  bool ImportPhotoPoints(const std::vector<std::string>& paths);
  bool WriteMapXmlLayers(const char* path, const ZmnHandler& handler);
  // Each layer (and its joined table) written into the folder (trailing "/"), made when missing; an
  // existing file is replaced only after the user agreed.
  void SaveLayersToFolder(const std::string& folder, const std::vector<PuxData*>& layers);
  void ImportKml(const std::vector<std::string>& paths);
  void ImportKmz(const std::vector<std::string>& paths);
  bool ImportKmlFile(const char* displayPath, const char* kmlPath);
  void ImportGpx(const std::vector<std::string>& paths);
  bool ImportGpxLayers(const char* path, GpxHandler& handler);

  // ---- Opening data files (files/PuxDocOpen.cpp) ------------------------------------------------------------
  // As ClassifyFileStart tells it; 0 after the cannot-open or unsupported-format message.
  static int DetectFileKind(const char* path);
  // True when the list grew; files another program holds open read-only, named once per batch.
  bool OpenUserLayerFiles(const std::vector<std::string>& paths, bool shapefilesEditable = false);
  // Read-only only because another program held the file (not stored as read-only).
  bool IsReadOnlyForHolder(const PuxData* layer) const;
  void TakeReadOnlyAsChosen(const PuxData* layer);
  void OpenFilesOfType(int type);
  void OpenFrameworkFolders(int kind);
  // Kinds 6 and 50-57: true to skip the file (50-52 silently, the others after asking).
  bool CheckAlreadyOpen(const char* path, int kind);
  // Vector kinds: true, after the message, when open.
  bool CheckBackgroundOpen(const char* path, int kind);
  // A layer just read in degrees, attached and put on top.
  PuxData* AddUserLayer(std::unique_ptr<PuxData> layer, LayerKind kind);
  // The closing steps of a batch; the newest plain user layer becomes the edit layer.
  void OnUserLayersOpened(bool noUserLayerBefore);
  void OnBackgroundLayerOpened(bool documentWasEmpty, bool raster);
  void OnOpenUserLayer();
  void RegisterLayerFileCommands(vn::CommandRouter& router);

  // ---- Background layer openers (files/PuxDocOpeners.cpp) ---------------------------------------------------
  // A batch skips what is open and ends with OnBackgroundLayerOpened.
  void OpenShpLatLonFiles(const std::vector<std::string>& paths);
  void OpenShpPlaneFiles(const std::vector<std::string>& paths);
  void OpenShpUtmFiles(const std::vector<std::string>& paths);
  // One file each; true when the layer was added.
  bool OpenShpLatLon(const char* path, bool showSettings, bool tokyo, int snapFlags);
  bool OpenShpPlane(const char* path, bool showSettings, bool tokyo, int zone, bool zoneFromName, int snapFlags);
  bool OpenShpUtm(const char* path, bool showSettings, int snapFlags);
  // Kinds 16-18 and 20; false, the layer dropped, when the conversion fails or the settings are cancelled.
  bool PlaceShpLayer(std::unique_ptr<PuxData> layer, LayerKind kind, const ShpPlacement& placement);
  // False when the settings dialog was cancelled.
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
  // Kinds 50-52; the number added.
  int OpenImageSeries(const std::vector<std::string>& paths, int kind);
  void InstallImagePropertiesHooks();
  // Kinds 54-57 (57 in `zone`, asked when 0), 0 by whatever lies beside the file (PuxDocImageMaps.cpp).
  void OpenImageMaps(const std::vector<std::string>& paths, int kind, int zone);
  bool UndoImagePlacement(bool redo);
  bool CanUndoImagePlacement(bool redo) const;
  void OpenKmlOverlays(const std::vector<std::string>& paths);
  int OpenDemFiles(const std::vector<std::string>& paths, int kind);
  int OpenVneFiles(const std::vector<std::string>& paths);
  void SaveDemCache(int kind);
  void SaveKbnCache(int kind);

  // ---- Saving layers and closing prompts (files/PuxDocSave.cpp) ---------------------------------------------
  enum : int { SAVE_DONE = 1, SAVE_FAILED = 2, SAVE_REFUSED = 7 };
  // SAVE_DONE, SAVE_FAILED (or cancelled), SAVE_REFUSED before any dialog; failures reported.
  int SaveLayer(PuxData* layer);
  int SaveLayerAs(PuxData* layer);
  int SaveJoinedCsvAs(PuxData* layer, bool wholeTable);
  // False on a cancel or a failed save.
  bool QuerySaveJoinedCsv(PuxData* layer);
  bool SaveMovedImages();
  bool QuerySaveModified();
  void OnSaveEditLayer();
  void OnSaveEditLayerAs();
  void OnNewUserLayer(vn::CommandRouter& router);

  // ---- Closing layers and background data (files/PuxDocClose.cpp) ------------------------------------------
  // After its save questions; a cancel or failed save keeps it.
  void CloseUserLayer(PuxData* layer);
  void OnCloseEditLayer();
  void CloseBackgroundKind(int kind);
  void CloseVectorLayers(int kind, const std::vector<PuxData*>& layers);
  void CloseVectorLayerFiles(int kind, const std::vector<std::string>& paths);
  void CloseRasterLayers(int kind, const std::vector<PuxData*>& layers);
  void CloseDemMeshes(int kind, const std::vector<const GsiDemMesh*>& meshes);
  void CloseDemMeshesInRect(const MapPoint& p1, const MapPoint& p2);
  void CloseDxfFilesInRect(const MapPoint& p1, const MapPoint& p2);
  void CloseVectorTreeItems(const std::vector<DrawOrderEntry>& items);
  void CloseRasterTreeItems(const std::vector<DrawOrderEntry>& items);

  // ---- Undo and clipboard commands (edit/; the selection commands: DocSelection.h) -----------------------
  void OnEditUndo();
  void OnEditRedo();
  void RegisterUndoCommands(vn::CommandRouter& router);
  void OnEditCopy();
  void OnEditPaste();
  void RegisterClipboardCommands(vn::CommandRouter& router);

  // ---- Dropped images and layer split -------------------------------------------------------------------
  // Images dropped on the map become points of the point edit layer.
  void OnDropFiles(const std::vector<std::string>& imagePaths);
  // Search mode 0 matches the attribute text, else the table's column.
  void SplitEditLayerByAttribute(int searchMode, int item, const std::vector<SplitEntry>& entries);

  // ---- Data folders -------------------------------------------------------------------------------------
  const std::string& GetDataFolder(int folder) const;
  void SetDataFolder(int folder, const std::string& path);
  // -1 for a kind without one.
  static int DataFolderForKind(int kind);
  static const char* DataFolderKey(int folder);

  // ---- Display records (PuxDocSettings.cpp) ---------------------------------------------------------------
  BackgroundDisplayFlags& DisplayFlags() { return m_displayFlags; }
  RasterDispSettings* ImageKindSettings(int kind);
  KmlExportOptions& KmlOptions() { return *m_pKmlOptions; }
  void RemeasureAfterSettingsChange(bool lengthsChanged, bool areasChanged);
  // The setters repaint only when the record changed.
  void SetInfoModeSettings(const BackgroundDisplayFlags& flags, bool repaint);
  void SetBackgroundSwitches(const BackgroundDisplayFlags& flags);
  const KkdDispInfo& GetKkdDisplaySettings() const;
  void SetKkdDisplaySettings(const KkdDispInfo& settings);
  const DmDispSettings& GetDmDisplaySettings() const;
  // Stores a copy when it differs and repaints the map.
  void SetDmDisplaySettings(const DmDispSettings& settings);
  // The live record of a fundamental geodata set (kinds 27-29); null for another kind.
  const KbnDispSettings* GetKbnDisplaySettings(int kind) const;
  // Stores a record that differs, marks the layer image dirty and updates the views; true when it changed.
  bool SetKbnDisplaySettings(const KbnDispSettings& settings, int kind);
  // Image kinds 50-52, 58 and tile kinds; null (false) for another kind.
  const RasterDispSettings* GetRasterKindSettings(int kind) const;
  bool SetRasterKindSettings(const RasterDispSettings& settings, int kind);
  void SetImageKindSettings(const RasterDispSettings& settings, int kind);
  bool HasAttributeTooltips() const;

  // ---- Work file (workfile/PuxDocWorkRead.cpp, PuxDocWorkWrite.cpp) -----------------------------------------
  // Every way a work file opens; a file that is no work file is refused before anything is asked.
  void OpenWorkFile(const std::string& path);
  // 1 read (also when Esc stopped it); 10 unreadable, 18 no record, 14 no work-file line: unchanged.
  int ReadWorkFile(const std::string& path);
  static int CheckWorkFile(const std::string& path);
  // A ".wrk" name, in any case.
  static bool IsWorkFileName(const char* path);
  // The target is replaced only when complete: 1 written, 10 cannot be created, 12 a write failed.
  int WriteWorkFile(const std::string& path);
  void OnOpenWorkFileCommand();
  void OnSaveWorkFile();
  void OnSaveWorkFileAs();
  void RegisterWorkFileCommands(vn::CommandRouter& router);
  // A work file keeps the lines of other kinds as read.
  static bool HasBackgroundReader(int kind);
  WorkFileKeptLines& KeptWorkFileLines() { return *m_pKept; }

  // ---- Frame commands (windows/PuxDocFrame.cpp) -------------------------------------------------------------
  // The one document is never made again: it clears nothing.
  bool OnNewDocument();
  void OnEditLayerCombo();
  // The drop-down buttons 33085-33087; nothing (an empty menu, false) without user layers.
  void OnSearchMenu();
  void OnListMenu();
  void OnClassifyMenu();
  bool BuildSearchMenu(vn::PopupMenu& menu) const;
  bool BuildListMenu(vn::PopupMenu& menu) const;
  bool BuildClassifyMenu(vn::PopupMenu& menu) const;
  void RegisterFrameCommands(vn::CommandRouter& router);

  // ---- Background map commands (background/PuxDocBakCommands.cpp) -----------------------------------------
  void OnOpenBackgroundVector();
  void OnCloseBackgroundVector();
  void OnOpenBackgroundRaster();
  void OnCloseBackgroundRaster();
  void OnOpenElevationMeshes();
  void OnCloseElevationMeshes();
  void OnSaveBackgroundAs();
  void RegisterBackgroundCommands(vn::CommandRouter& router);

  // ---- Buffer, clip, dissolve and polygon conversions (files/PuxDocGeometry.cpp) ----------------------------
  void SetGeometryDialogs(GeometryDialogs* dialogs) { m_pGeomDialogs = dialogs; }
  void RegisterGeometryCommands(vn::CommandRouter& router);
  void RunBuffer(GeomOpParams& params);
  void RunClip(GeomOpParams& params);
  void RunDissolve(GeomOpParams& params);
  void ConvertPolygonLayer(PuxData* layer, const std::string& name, bool toLine);
  // The result of a geometry command: drawer, kind, name, coordinates; on top of the user layers as the
  // edit layer.
  void PlaceGeometryResult(std::unique_ptr<PuxData> layer, const std::string& name, bool latLonResult);

  // ---- Command map (windows/PuxDocCommandMap.cpp) -----------------------------------------------------------
  void EvaluateCommandRow(const res::DocCommand& row, vn::CCmdUI& ui) const;
  // A row whose command nobody handles yet stays disabled.
  void RegisterCommandMap(vn::CommandRouter& router);
  void RegisterCommandUpdate(vn::CommandRouter& router, int id);
  void OnCopyToNewLayer();
  void OnDivideLayerByAttribute();
  void OnMoveSelectionToLayer();
  void OnExportEditLayer();

  // ---- Attribute, table, classification and photo commands (windows/PuxDocAttrCommands.cpp) -----------------
  void OnJoinCsv();
  void OnReleaseJoinedCsv();
  void OnSaveJoinedCsv(bool wholeTable);
  void OnJoinedBulkChange();
  void OnJoinedToAttributes();
  void OnExportSelectedDbfCsv();
  void OnDbfFieldCalc(bool stringMode);
  void OnDbfFieldDefinition();
  // The warning that the layer has been edited, naming the action, when it has undo groups; true then.
  static bool RefuseLayoutChangeWhileEdited(const PuxData& layer, const char* action);
  void OnDbfJoinCsv();
  void OnDbfReleaseCsv();
  void OnAttributesToDbf();
  void OnSaveSelectedAttributes();
  void OnBulkChange();
  void OnShowChart();
  void OnClearChart();
  void OnClassify(bool unique);
  void OnClearClassification();
  void OnSearchWindow(int command);
  void OnOpenPhotoPoints();
  // Gen::PHOTO_WITHOUT_POSITION, PHOTO_MOVED or PHOTO_WITH_POSITION.
  void OnPhotoCommand(int mode);
  bool IsAttributeCommandAvailable(int command) const;
  void RegisterAttributeCommands(vn::CommandRouter& router);

  // ---- Map painting (windows/PuxDocPaint.cpp) ---------------------------------------------------------------
  // On screen (transform mode 0) through the map and background caches; printing (1, 2) straight into
  // the DC. `client` is the client (printed) area, `paint` the part painted, in logical coordinates.
  void DrawMap(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint);
  void DrawBackgroundsCached(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // A null DC runs only the print-readiness checks.
  void DrawBackgrounds(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  void DrawTileCopyright(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint,
                         const std::string& text);
  void DrawTileSet(int kind, CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  // The shooting-period tiles, while open and shown.
  void DrawVecTiles(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  void DrawLayers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint);
  void DrawAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint);
  // Mode 1 (straight) rather than 2 (through a bitmap).
  bool IsReadyToPrint(const VcTransform& t, const RECT& rect);
  void UpdateAnchorsForPrint(const VcTransform& t, const RECT& rect);
  void CopyMapCacheTo(CDC* dc, int cx, int cy);
  const MapPaintCounts& GetMapPaintCounts() const { return m_paintCounts; }
  // Degrees and arc-seconds; xmax = xmin no area, width 0 no grid.
  void SetAreaOverlay(const MapRect& area, double cellWidth, double cellHeight);

  // ---- Layer trees of the layer display window (windows/LayerTreeModel.h) -----------------------------------
  std::string TreeKindCaption(int kind) const;

  // ---- Guards and cache flags ---------------------------------------------------------------------------
  bool m_bFillingUserTree = false;
  bool m_bFillingVectorTree = false;
  bool m_bFillingRasterTree = false;
  bool m_bReadingWorkFile = false;
  bool m_bLayerImageDirty = false;
  bool m_bBackgroundImageDirty = false;
  bool m_bDownloadAreaChanged = false;
  // Cleared by a layer that needs translucent or transparent drawing.
  bool m_bPrintReady = true;
  std::string m_linkRequestPath;
  std::string m_workFilePath;

 private:
  void DetachLayer(PuxData* layer);
  void RemoveFromDrawOrder(DrawOrderList& order, const DrawOrderEntry& entry);
  static void RemoveTempKmlFiles();
  PuxData* EditLayerOrNull() const;
  static int ImageKindSlot(int kind);
  void DestroyWindows();
  void CloseLayerWindows();
  // Members stand in `order`, or in `groups` itself (the user-layer list) when it is null.
  PuxData* SetLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind,
                         LayerList& groups, DrawOrderList* order, std::unique_ptr<PuxData> (*make)());
  // Opening.
  PuxData* ReadUserLayerFile(const std::string& path, bool shapefileEditable = false);
  void ReportFilesHeldByOthers();
  void RefuseWithoutReader(const std::vector<std::string>& paths, int kind);
  bool RefuseUnlessKind(const char* path, int wanted, const char* notKindText);
  bool ConvertShpCoordinates(PuxData& layer, int kind, const ShpPlacement& placement);
  // A background file of a kind of the opener table (files/PuxDocOpen.cpp) told, read and placed; true when
  // the layer was added.
  bool OpenBackgroundFile(LayerKind kind, const ShpPlacement& placement);
  bool CheckShpImportFile(const char* path, bool degrees);
  std::unique_ptr<PuxData> NewShpImportLayer(const Shp& shp, int& result);
  // Takes the set: it is freed as soon as the layer holds its shapes and rows.
  bool AddShpImportLayer(std::unique_ptr<Shp> shp, LayerKind kind);
  bool AddImportedLayer(std::unique_ptr<PuxData> layer, LayerKind kind, int folder, const char* path);
  // Edits.
  PuxData* WritableEditLayer() const;
  void CountEdit(PuxData* layer, bool updateExtent);
  void RepaintEditRects(PuxData* layer, const std::vector<MapRect>& rects, bool updateNow);
  void CommitEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& leaderIds,
                  const std::vector<int>& measureIds, bool updateExtent);
  void CommitLineEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& lines,
                      bool updateExtent);
  void CommitSelectionTransform(PuxData* layer, const std::vector<int>& ids, bool calloutsOfText);
  std::vector<int> CalloutIdsForLines(const PuxData* layer, const std::vector<int>& lines) const;
  void RefreshCallouts(const PuxData* layer, const std::vector<int>& ids);
  void ResetDrawerForJoinedTable(PuxData* layer);
  // Work-file writing.
  void WriteDemSetLines(std::string& out, const GsiDem& dem, int kind, const std::string& path);
  void WriteWorkFileSettings(std::string& out, const std::string& path);
  VectorDispInfo StoredDisplaySettings(const PuxData* layer) const;
  void WriteBackgroundLines(std::string& out, const std::string& path);
  // "SalFile" lines of the SAL data sets, then "SalDisp" and "SalDemDisp".
  void WriteSalLines(std::string& out, const std::string& path);
  void WriteRasterLines(std::string& out, const std::string& path);
  void WriteTileSetLines(std::string& out, int kind, const std::string& path);
  void WriteUserLayerLines(std::string& out, const std::string& path,
                           const std::vector<WorkFileUserEntry>& entries);
  std::vector<WorkFileUserEntry> UserLayerEntriesForWorkFile() const;
  std::string GroupLine(int key, const std::string& name, const PuxData* group, int members) const;
  int GroupExpandedFlag(const PuxData* group) const;
  void WriteKeptLine(std::string& out, const WorkFileKeptLine& line, const std::string& path, PuxData* layer);
  std::string ClassLineOf(const PuxDraw& draw, const std::string* readValue) const;
  // The "Graph3" line of the drawer's chart settings, with its legend window's state.
  std::string ChartLineOf(const PuxDraw& draw) const;
  std::string MeasureCalloutLines(const PuxData& layer) const;
  void WriteKeptAnchored(std::string& out, const std::vector<std::pair<std::size_t, WorkFileKeptLine>>& kept,
                         std::size_t& next, std::size_t index, const std::string& path);
  // Painting.
  void DrawVectorPass(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int pass);
};
