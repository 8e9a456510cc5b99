#pragma once
// The frames of candidate data files that can be opened or closed by dragging an area on the map: red
// hatched frames over the map, and which files lie in a rectangle. Owned by the map view and drawn straight
// onto its DC after the cached map.
#include <string>
#include <vector>

#include "view/VcCoord.h"

class GsiDem;

class WtzDraw : public VcCoord {
 public:
  struct Frame {
    std::string path;  // CP932
    MapRect extent;    // degrees, or Web-Mercator metres in Web-Mercator display
    MapPoint corners[4];
  };

  WtzDraw();
  ~WtzDraw() override;

  void SetWebMercator(bool on) { m_mercator = on; }
  bool IsWebMercator() const { return m_mercator; }

  // Appends a frame given in degrees (corners may be null); the corners flag follows the last frame added.
  void AddFrame(const std::string& path, const MapRect& extent, const MapPoint* corners);
  void ClearFrames();
  const std::vector<Frame>& GetFrames() const { return m_frames; }
  bool HasCorners() const { return m_corners; }
  // The joint extent of the last list built (map units).
  const MapRect& GetExtent() const { return m_extent; }

  // Frames of the files of a folder by file kind (elevation kind for FG-GML names); keeps the frames when
  // the same paths (in any order, any letter case) are given again. False when no frame results.
  bool SetFramesFromFolderFiles(const std::vector<std::string>& paths, int demKind, int fileKind);
  // Frames of the meshes loaded in an elevation handler; false when it has none.
  bool SetFramesFromDem(const GsiDem& dem);
  // Frames of the paths whose names give a quarter map sheet; false when none does.
  bool SetFramesFromPaths(const std::vector<std::string>& paths);

  void Draw(CDC* dc, const VcTransform& t, const RECT& paint);

  // Appends the path of every frame whose extent overlaps the rectangle (touching edges do not count).
  void FilesInRect(const MapRect& rect, std::vector<std::string>& paths) const;

 private:
  bool FinishFrames();

  std::vector<Frame> m_frames;
  bool m_corners = false;
  MapRect m_extent;
  bool m_mercator = false;
};

// The cell of an FG-GML elevation file name for an elevation kind (37, 38: third-level; 39, 40:
// second-level; 41: first-level), degrees; false for other kinds and names that do not fit.
bool FgGmlFileExtent(const char* path, int demKind, MapRect& extent);
// The tile of a GSI map tile path ".../<zoom>/<x>/<y>.<ext>", degrees; false when the path does not end so
// or the numbers lie outside the zoom's tiles.
bool GsiTileFileExtent(const std::string& path, MapRect& extent);
