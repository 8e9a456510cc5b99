#pragma once
// The elevation data of one kind (13 kinds, one data set each, created by the document when the view first
// updates): its meshes in name order, their union extent, the tint that applies to all of them, the files
// merged into other meshes, the tint legend window and the Web-Mercator flag.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "elevation/GsiDemMesh.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"
#include "util/Messages.h"
#include "view/VcCoord.h"

class LegendHandle;
class QWidget;

// The fixed head of a ".vne" cache.
struct VneHeader {
  int version = 0;        // 1, or 2 for the plane-grid kinds
  std::uint32_t length = 0;
  int kind = 0;
  int noData = 0;
  int meshCount = 0;
  DemTintStyle tint;      // the fields the file holds; the rest as Init leaves them
};

// Reads and checks the 256-byte head: 10 cannot open, 14 too short, foreign or a length that is not the
// file's, 11 unreadable, else 1.
FileResult ReadVneHeader(const char* path, VneHeader& header);
// The same over bytes already in memory (`fileSize` is the whole file's length).
FileResult ParseVneHeader(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize, VneHeader& header);
// The elevation kind a ".vne" file holds; the header's result.
FileResult ProbeVneFile(const char* path, int& kind);

class GsiDem;
// The tint mode line ("0" class tint, "1" interval tint) of the 0.5 m kind.
void ParseDemTypeLine(GsiDem& dem, const std::string& text);

class GsiDem {
 public:
  // A file merged into another mesh of its mesh code, kept so that the work file can still name it.
  struct MergedSource {
    MapRect extent;
    std::string path;
  };
  // A file reader: fills the grid of one file for a kind and returns its result (1 read; 0 stops the batch;
  // others, such as 18 for no heights, skip the file).
  using GridReader = std::function<int(const std::string& path, int kind, DemGrid& grid)>;

  // Kinds 1-13 (1-4 fundamental-geodata 5 m to 250 m, 5-8 numeric-map 5 m to 1 km, 9 numeric-map 2 m,
  // 10 airborne-laser 0.5 m, 11 ASTER GDEM, 12 GeoTIFF, 13 fundamental-geodata 1 m).
  explicit GsiDem(int type);
  virtual ~GsiDem();
  GsiDem(const GsiDem&) = delete;
  GsiDem& operator=(const GsiDem&) = delete;

  static bool IsDecimetreKind(int kind) { return kind == 1 || kind == 5 || kind == 9 || kind == 10 || kind == 13; }
  static bool IsPlaneGridKind(int kind) { return kind == 5 || kind == 9 || kind == 10; }
  static bool IsGeoTiffKind(int kind) { return kind == 12; }
  static int NoDataOfKind(int kind) { return kind >= 6 && kind <= 8 ? -999 : -9999; }

  int GetType() const { return m_nType; }
  // The kind's caption, for titles and questions (CP932).
  static std::string GetCaption(int kind);
  int GetNoData() const { return m_noData; }
  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }
  bool IsPrepared() const { return m_bPrepared; }
  bool ArePicturesCurrent() const { return m_bPicturesCurrent; }
  int GetTintMode() const { return m_tintMode; }
  const DemTintStyle& GetTint() const { return m_tint; }
  DemTintStyle& Tint() { return m_tint; }
  const DemIntervalTintStyle& GetIntervalTint() const { return m_interval; }
  const std::vector<MergedSource>& GetMergedSources() const { return m_merged; }

  // The meshes in list order, owned.
  const std::list<std::unique_ptr<GsiDemMesh>>& GetMeshes() const { return m_meshes; }
  bool IsEmpty() const { return m_meshes.empty(); }
  // Appends a mesh as it stands and widens the extent (no sorting or merging; see FinishLoad).
  void AddMesh(std::unique_ptr<GsiDemMesh> mesh);
  // True when a mesh's source file has the base name of `path` (folder and extension aside, any case).
  bool HasFileBaseName(const std::string& path) const;
  // A reader's grid becomes a mesh of this set: refused (null) when it is of another kind, its base name is
  // loaded or its sizes do not hold. GeoTIFF units are made one for the set; the mesh follows the
  // Web-Mercator flag. The list is put in order by FinishLoad.
  GsiDemMesh* AddGrid(DemGrid&& grid);
  // Reads the files through `read` in order, skipping names already loaded; returns the meshes added.
  int LoadFiles(const std::vector<std::string>& paths, bool deferPainting, const GridReader& read);
  // Orders the list by name, merges the duplicate meshes of one mesh code, and renews extent and neighbours.
  void FinishLoad(bool deferPainting);
  // Classes of about equal cell counts over every height of the set, into `tint`; with fewer distinct
  // heights than classes the class count drops and the lowest classes keep their colours.
  void makeDemRank(DemTintStyle& tint);
  // Paints every mesh under the class tint (recomputing stale slope angles first), with a progress window
  // owned by `parent` (the main window for none) while shading; the pictures are current after, also
  // after Cancel.
  void ShadeAll(QWidget* parent);
  // Paints every mesh under the interval tint.
  void ApplySettingsToMeshes();
  // Draws every mesh under the tint of the current mode, painting the pictures first when they are not
  // current. `clip` is the device rectangle drawn (the visible part of the view). Returns whether some mesh
  // lies in view: with a null DC nothing is drawn and the caller learns whether the set would draw.
  bool Draw(CDC* dc, const VcTransform& transform, const RECT& clip);
  // True when some mesh holds tenths of a metre of a GeoTIFF.
  bool HasDecimetreMesh() const;

  // The union of the mesh extents; all zero when there is no mesh.
  const MapRect& GetExtent() const { return m_extent; }
  // Appends the extent of every mesh in list order.
  void GetMeshExtents(std::vector<MapRect>& out) const;
  // Drops every mesh, the merged sources and the legend window, appending each mesh's extent to
  // `extents` when given.
  void Clear(std::vector<MapRect>* extents = nullptr);
  // Drops the listed meshes (others in the list are ignored).
  void RemoveMeshes(const std::vector<const GsiDemMesh*>& meshes);
  // Drops every mesh that overlaps the rectangle with some area, and their merged sources; returns how
  // many went.
  int RemoveMeshesInRect(const MapRect& rect);

  // The height in metres at a point (meshes of the plane-grid kinds through their sheet rectangle);
  // water only when asked for. False where no mesh has a height.
  bool GetElevationAt(double x, double y, double& metres, bool acceptWater) const;
  // True when a mesh meets the rectangle; the first such mesh's column size goes to `metres` when given.
  bool GetResolutionInRect(double x1, double y1, double x2, double y2, double* metres) const;
  // Whether meshes are drawn warped through their corners at a scale denominator.
  bool DrawsWarped(double scaleDenominator) const;

  // New class tint settings (mode 0): opacity, multiply and frame apply at once; true when the pictures must
  // be painted again (the angles too when the height exaggeration changed).
  bool SetDisplaySettings(const DemTintStyle& tint);
  // New interval tint settings (mode 1); the same rules.
  bool SetIntervalSettings(const DemIntervalTintStyle& interval);

  // ".vne" cache. Writing returns 1, 10 (cannot create), 12 (a write, the close or the rename failed) or
  // 19 (too large); only on success do the meshes name the cache and the merged sources go.
  FileResult WriteVne(const char* path);
  // Before a work file is written: when the meshes and merged files come from two or more files, asks
  // whether to keep the kind as one ".vne" file; true for Yes.
  bool AskSaveAsVne() const;
  // Returns the meshes added; names already loaded are skipped.
  int ReadVne(const char* path, bool deferPainting);
  // The same over the file's bytes.
  int ReadVneBytes(const std::uint8_t* data, std::size_t size, const std::string& path, bool deferPainting);

  // The ASTER GDEM grid offset in degrees (longitude, latitude); zero until set.
  void GetAsterOffset(double& lon, double& lat) const {
    lon = m_asterOffsetLon;
    lat = m_asterOffsetLat;
  }
  // Stores the offset and moves every ASTER mesh by it from where its file places it.
  void SetAsterOffset(double lon, double lat);

  // The tint legend window, owned; none until it is shown.
  LegendHandle* GetLegendWindow() const { return m_pLegend; }
  void SetLegendWindow(LegendHandle* window);

  // Makes a legend window for a set, placed on the rectangle (main-window client coordinates) when one is
  // given; null when none can be made. Installed by the application.
  using LegendFactory = std::function<LegendHandle*(GsiDem& dem, const RECT* rect)>;
  static void SetLegendFactory(LegendFactory factory);
  // Replaces the legend window by a new one from the factory (nothing without a factory).
  void OpenLegend(const RECT* rect);
  void ShowLegendWindow(bool show);

  // The legend as the work file holds it: 0 none, 1 shown, 2 hidden; its rectangle and the fields after it
  // (pin state) are kept as read until the window itself writes them.
  int GetLegendState() const { return m_legendState; }
  const RECT& GetLegendRect() const { return m_legendRect; }
  // The title and item font fields (7 each) an older display line carried; empty when it had none.
  const std::vector<std::string>& GetLegendFontFields() const { return m_legendFonts; }

  // Work-file lines (CR LF ends each): the kind's files relative to the work file (".vne" files under
  // `VneFile`), then its display line.
  std::string WorkFileLines(const std::string& workFilePath, const char* fileKey, const char* dispKey) const;
  // The 0.5 m kind's interval tint line and tint mode line.
  std::string SettingsLines(const char* typeKey, const char* intervalKey) const;
  // Display line readers, given the text after "="; the first, second and current forms and the interval form.
  void ParseSettingsLine(const std::string& text);
  void ParseDispLine(const std::string& text);
  void ParseDisp2Line(const std::string& text);
  void ParseDisp4Line(const std::string& text);
  void SetTintMode(int mode);

 private:
  void RecomputeExtent();
  void LinkNeighbours();
  void MergeDuplicates();
  void MergeMeshPair(GsiDemMesh& kept, std::list<std::unique_ptr<GsiDemMesh>>::iterator other);
  // Brings a GeoTIFF mesh and the set to one unit before the mesh joins.
  void MatchUnit(GsiDemMesh& joining);
  void AfterRemoval();
  // Slope angles of every mesh under a progress window; false when cancelled (the set stays unprepared).
  bool PrepareMeshes();
  // Paints under the tint of the current mode.
  void PaintMeshes();
  // A parsed record applied as the display settings would be, without painting.
  void ApplyParsedTint(const DemTintStyle& tint);
  // Keeps the legend fields from `first` (state, rectangle, then `extra` fields from `extraFirst`) and opens it.
  void ReadLegendFields(const std::vector<std::string>& fields, std::size_t first, std::size_t extraFirst,
                        std::size_t extraCount);
  int ReadVneFrom(dembytes::Input& in, const VneHeader& header, const std::string& path, bool deferPainting);

  int m_nType;
  int m_noData;
  int m_tintMode = 0;
  bool m_bMercator = false;
  bool m_bPrepared = false;
  bool m_bPicturesCurrent = false;
  MapRect m_extent;
  DemTintStyle m_tint;
  DemIntervalTintStyle m_interval;
  std::list<std::unique_ptr<GsiDemMesh>> m_meshes;
  std::vector<MergedSource> m_merged;
  LegendHandle* m_pLegend = nullptr;
  int m_legendState = 0;
  RECT m_legendRect{};
  std::vector<std::string> m_legendPin;
  std::vector<std::string> m_legendFonts;
  double m_asterOffsetLon = 0.0;
  double m_asterOffsetLat = 0.0;
};
