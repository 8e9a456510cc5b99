#pragma once
// The one document: created at start-up, destroyed at exit. It owns every open layer and keeps them in
// per-kind lists and two drawing orders, and holds the last-used data folders, the document-wide fonts and
// display records. Every list runs from head (drawn first, bottom) to tail (drawn last, top). A layer is
// deleted only by the closing operations, once, whichever lists it stands in; list nodes own nothing.
#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/DrawOrderEntry.h"
#include "document/LayerKind.h"
#include "raster/RasterDispSettings.h"
#include "styling/FontRecord.h"
#include "view/VcCoord.h"

class PuxData;
class CMainFrame;
class CPuxView;
struct KmlExportOptions;

using LayerList = std::list<PuxData*>;
using DrawOrderList = std::list<DrawOrderEntry>;

// The 48 last-used data folders, in the order of their keys in the profile section "DataDirectory".
enum DataFolder : int {
  DF_GEN, DF_WRK, DF_CSV, DF_VNB, DF_VNE, DF_VNK, DF_DM, DF_DXF, DF_GPX, DF_KKD, DF_KML, DF_SAL, DF_SHP,
  DF_SIM, DF_ZMN, DF_GEOJSON, DF_GENSHP, DF_VASZO, DF_CAMERA, DF_IMPORT, DF_EXPORT, DF_IMG_GSI, DF_IMG_GSI2,
  DF_IMG_JMC, DF_IMG_NRM, DF_IMG_MAP, DF_DEM50CM, DF_DEM2, DF_DEM5, DF_DEM50, DF_DEM250, DF_DEM1KM,
  DF_DEMGML1, DF_DEMGML5, DF_DEMGML10, DF_DEMGML50, DF_DEMGML250, DF_DEMASTER, DF_DEMTIFF, DF_KBN,
  DF_KBN2500, DF_KBN25000, DF_SOKUCHI, DF_LUMO50, DF_OSM, DF_INTRATILE, DF_AUTOETC, DF_GSIMAP,
  DF_COUNT
};

// The nine document fonts.
enum : int {
  FONT_INFO = 0,       // profile "fontInfo": new information windows
  FONT_INFO2 = 1,      // profile "fontInfo2": maximised information windows
  FONT_TITLE = 2,      // map-title window
  FONT_CHART_TITLE = 3,
  FONT_CHART_ITEMS = 4,
  FONT_RANK_TITLE = 5,
  FONT_RANK_ITEMS = 6,
  FONT_DEM_TITLE = 7,
  FONT_DEM_ITEMS = 8,
  FONT_COUNT = 9,
};

class CPuxDoc {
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
  // Background Shapefiles of kind 16, 17 or 18; null for another kind.
  LayerList* ShpLayers(int kind);
  DrawOrderList& VectorOrder() { return m_vectorOrder; }    // kinds 13, 15, 19, 27-29; layers 5, 16-18, 20, 33, 34
  LayerList& VectorGroups() { return m_vectorGroups; }
  // Images of kind 50, 51, 52, 53, 54 (55-57 too) or 58; null for another kind.
  LayerList* ImageLayers(int kind);
  DrawOrderList& RasterOrder() { return m_rasterOrder; }    // kinds 37-52, 58-61, 66-161; layers 53, 54, 35, 36
  LayerList& RasterGroups() { return m_rasterGroups; }
  std::vector<PuxData*>& Placeholders() { return m_placeholders; }
  std::vector<PuxData*>& GroupsToExpand() { return m_groupsToExpand; }

  // Deletes every layer and group once, empties every list and the drawing orders, and leaves no edit
  // layer and no current image. Asks nothing.
  void CloseAllLayers();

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

  // ---- Tile sets ----------------------------------------------------------------------------------------
  // Index of a tile set's record (0-96) by kind: 68-111 kind-68, 59 44, 61 45, 60 46, 112-161 kind-65;
  // -1 for any other kind.
  static int TileRecordIndex(int kind);
  int GsimapCount() const { return m_nGsimapCount; }
  int DemTileCount() const { return m_nDemTileCount; }
  int IntraCount() const { return m_nIntraCount; }
  int AutoEtcCount() const { return m_nAutoEtcCount; }
  int KjmapCount() const { return m_nKjmapCount; }

  // ---- Download area (left by the tile download) ---------------------------------------------------------
  MapRect& DownloadRect() { return m_downloadRect; }
  int& DownloadLayerIndex() { return m_nDownloadLayer; }
  int& DownloadZoom() { return m_nDownloadZoom; }
  int& LastDemKind() { return m_nLastDemKind; }
  double* DownloadGrid() { return m_downloadGrid; }

  // ---- Guards and cache flags ---------------------------------------------------------------------------
  bool m_bFillingUserTree = false;
  bool m_bFillingVectorTree = false;
  bool m_bFillingRasterTree = false;
  bool m_bReadingWorkFile = false;
  bool m_bLayerImageDirty = false;
  bool m_bBackgroundImageDirty = false;
  bool m_bDownloadAreaChanged = false;

  // Path of the navigation link's request file; empty until that link starts.
  std::string m_linkRequestPath;
  // The work file last opened or saved.
  std::string m_workFilePath;

 private:
  void DeleteListLayers(LayerList& list);
  static void RemoveTempKmlFiles();

  CMainFrame* m_pMainFrame = nullptr;
  CPuxView* m_pView = nullptr;
  PuxData* m_pEditLayer = nullptr;
  PuxData* m_pCurrentImage = nullptr;
  std::array<std::string, DF_COUNT> m_dataFolders;
  BackgroundDisplayFlags m_displayFlags;
  RasterDispSettings m_imageKindSettings[4];  // kinds 51, 52, 50, 58
  std::unique_ptr<KmlExportOptions> m_pKmlOptions;
  FontRecord m_fonts[FONT_COUNT];
  MapRect m_downloadRect;
  int m_nDownloadLayer = 0;
  int m_nDownloadZoom = 15;
  int m_nLastDemKind = 0;
  double m_downloadGrid[2] = {0.0, 0.0};
  std::vector<PuxData*> m_groupsToExpand;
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
  int m_nGsimapCount = 40;
  int m_nDemTileCount = 4;
  int m_nIntraCount = 20;
  int m_nAutoEtcCount = 20;
  int m_nKjmapCount = 10;
};
