#pragma once
// Tiles of the national survey agency's XYZ server: the built-in sets (0-11), the user's sets (12-39)
// and the four elevation-tile sets (40-43), which are drawn as tints classified from the heights in view.
#include <functional>
#include <memory>
#include <string>

#include "tiles/RasManager.h"

struct DemTintStyle;

inline constexpr int kGsiLayerCount = 44;
inline constexpr int kGsiFirstUserLayer = 12;
inline constexpr int kGsiFirstDemLayer = 40;

// One built-in set; the user's sets are empty entries (no title or id, image type 0, zoom 0-0).
struct GsiLayerDef {
  const char* title;  // UTF-8; GsimapManager keeps it in CP932
  const char* id;     // the path element after "/xyz/"
  int imageType;
  int minZoom;
  int maxZoom;
};
// The entry of a layer index; an index outside 0-43 gives an empty entry.
const GsiLayerDef& GetGsiLayerDef(int layerIndex);

// A layer id read from a file becomes a path element of the cache: letters, digits, "_", "." and "-"
// only, and no "..".
bool IsValidGsiLayerId(const std::string& id);

class GsimapManager : public RasManager {
 public:
  // Source kind 1; title, layer id, image type and zoom range from the table.
  explicit GsimapManager(int layerIndex);
  ~GsimapManager() override;

  // "<cache folder><layer id>/z/x/y.png" (.jpg unless the image type is PNG).
  std::string getCachePath(int zoom, int x, int y) override;
  // "https://<host>/xyz/<layer id>/z/x/y.png" (or .jpg).
  std::string getUrl(int zoom, int x, int y) override;
  // The table's range for the built-in sets, the manager's for the user's sets.
  void GetZoomRange(int& minZoom, int& maxZoom) const override;

  const std::string& GetLayerId() const { return m_layerId; }
  // False (and the id unchanged) for an id IsValidGsiLayerId refuses; an empty id is taken.
  bool SetLayerId(const char* id);
  // Empties title and id, image type 0, zoom range 0-0 (a user set being reset).
  void ClearDefinition();

  bool IsElevationTiles() const { return GetLayerIndex() >= kGsiFirstDemLayer; }
  // The tint of an elevation-tile set (unit 0.1 m); null for the other sets.
  DemTintStyle* GetTintStyle() const { return m_pTint.get(); }
  // Copies the style when it differs; true when it did.
  bool SetTintStyle(const DemTintStyle& style);

  // Classifies the heights of the tiles in view into the tint's classes of about equal counts.
  // Heights of 3,800 m or more are left out with one warning per classification, posted after the paint.
  void makeAutoDemRank();
  // Classifies first when the display settings ask for tint and shading, then draws like DrawTiles.
  void DrawDemTiles(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view);

  // Makes the hill shader of an elevation tile: every neighbour ties in, angles are worked out for each
  // loaded tile, classes from the tiles in view, then the tiles in view are painted in the tint.
  void ShadeTiles();

  bool IsLegendHidden() const { return m_bLegendHidden; }
  // Returns the old flag.
  bool SetLegendHidden(bool hidden);
  // Makes the tint legend of an elevation-tile set, or refreshes and shows the one it has (`existing`);
  // returns the window the set keeps. Installed by the application.
  using TintLegendFactory = std::function<LegendHandle*(GsimapManager& set, LegendHandle* existing)>;
  static void SetTintLegendFactory(TintLegendFactory factory);
  // Nothing while the legend is hidden or no factory is installed.
  void OpenTintLegend();

 protected:
  // An elevation tile with a 256 x 256, 24-bit picture gets its shader.
  void OnTileLoaded(ImgAuto& tile) override;

 private:
  // Tiles painted in the tint get their decoded colours back.
  void UnpaintTiles();

  std::string m_layerId;
  std::unique_ptr<DemTintStyle> m_pTint;
  bool m_bLegendHidden = false;
};
