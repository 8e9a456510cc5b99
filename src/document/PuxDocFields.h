#pragma once
// The document's data members, kept apart from its long list of operations. CPuxDoc derives from this
// privately: its members and friends use the fields by name, nobody else sees them.
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocFolders.h"
#include "document/DocRecords.h"
#include "document/DocSettings.h"
#include "document/DocWindows.h"
#include "document/TileRecords.h"
#include "layer/DrawOrderEntry.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"
#include "raster/RasterDispSettings.h"
#include "view/VcCoord.h"

class PuxData;
class CMainFrame;
class CPuxView;
class DocViewHooks;
class UserLayerFactory;
class GenLayerFactory;
class DataImporter;
class AttributeDialogs;
class LayerListWindows;
class DecorationListFactory;
class DecorationCreator;
class DxfReader;
class GeometryDialogs;
class AlignLayerChoice;
class KkdDraw;
class SalDraw;
class GsiDem;
class Dm;
class Kbn;
class WorkFileKeptLines;
struct KmlExportOptions;

using LayerList = std::list<PuxData*>;
using DrawOrderList = std::list<DrawOrderEntry>;

// The work file's kept lines belong to the work-file unit (workfile/WorkFileKept.cpp), which makes,
// clears and deletes them; the document only holds them.
struct WorkFileKeptLinesDelete {
  void operator()(WorkFileKeptLines* lines) const;
};
using WorkFileKeptLinesPtr = std::unique_ptr<WorkFileKeptLines, WorkFileKeptLinesDelete>;
WorkFileKeptLinesPtr MakeWorkFileKeptLines();
void ClearWorkFileKeptLines(WorkFileKeptLines& lines);
void ForgetWorkFileKeptLayer(WorkFileKeptLines& lines, const PuxData* layer, const PuxData* before);

struct PuxDocFields {
  CMainFrame* m_pMainFrame = nullptr;
  CPuxView* m_pView = nullptr;
  DocViewHooks* m_pHooks = nullptr;             // not owned
  std::unique_ptr<GenLayerFactory> m_pOwnLayerFactory;
  UserLayerFactory* m_pLayerFactory = nullptr;  // not owned
  DataImporter* m_pImporter = nullptr;          // not owned
  AttributeDialogs* m_pAttrDialogs = nullptr;   // not owned
  LayerListWindows* m_pListWindows = nullptr;   // not owned
  DecorationListFactory* m_pDecorationLists = nullptr;  // not owned
  DecorationCreator* m_pDecorationCreator = nullptr;    // not owned
  DxfReader* m_pDxfReader = nullptr;            // not owned
  GeometryDialogs* m_pGeomDialogs = nullptr;         // not owned
  AlignLayerChoice* m_pAlignChoice = nullptr;        // not owned
  DocSettings m_settings;
  DocWindows m_windows;
  std::unique_ptr<KkdDraw> m_pKkdDraw;
  std::unique_ptr<SalDraw> m_pSalDraw;
  std::array<std::unique_ptr<GsiDem>, kDemHandlerCount> m_demHandlers;
  std::unique_ptr<Dm> m_pDm;
  std::array<std::unique_ptr<Kbn>, 3> m_kbnSets;           // kinds 27, 28, 29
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
  // The map cache and the background cache with the keys they were rendered for.
  CBitmap m_mapCache;
  RECT m_mapCacheRect{};
  VcTransform m_mapCacheTransform;
  CBitmap m_backgroundCache;
  RECT m_backgroundCacheRect{};
  VcTransform m_backgroundCacheTransform;
  DocMapPaintCounts m_paintCounts;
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
  WorkFileKeptLinesPtr m_pKept;
  // The view area the last work file named, in degrees; what the next save writes while no view can tell.
  MapRect m_workViewArea;
  bool m_bHasWorkViewArea = false;
};
