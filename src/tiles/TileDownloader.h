#pragma once
// Saves the national survey agency's tiles of an area as files: the tile range of a rectangle at one zoom,
// then batches of 100 downloads written below a folder as layer id/zoom/column/row with the kind's extension.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tiles/RasManager.h"

// Map kinds: 0 standard map ("std", png), 1 pale map ("pale", png), 2 seamless photos ("seamlessphoto", jpg).
inline constexpr int kGsiDownloadKinds = 3;
inline constexpr int kGsiDownloadMaxTiles = 2000;
inline constexpr int kGsiDownloadBatch = 100;
const char* GsiDownloadLayerId(int kind);
const char* GsiDownloadExt(int kind);  // with the dot

// One GET into memory: true with the whole body.
using TileSingleFetcher = std::function<bool(const std::string& url, std::string& body)>;

class TileDownloader {
 public:
  TileDownloader(double west, double south, double east, double north, int zoom);
  virtual ~TileDownloader();

  int GetCount() const { return m_nCount; }
  int GetFirstX() const { return m_nFirstX; }
  int GetFirstY() const { return m_nFirstY; }
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  // Tile-aligned bounds, degrees.
  double west = 0, south = 0, east = 0, north = 0;
  // The size of the tile at the area's centre column (row), seconds of arc.
  double GetTileWidthSeconds() const;
  double GetTileHeightSeconds() const;

  // Downloads every tile of the range below `folder` ("/" at the end); the saved paths are appended.
  // Returns their number.
  int Download(std::vector<std::string>& saved, int kind, const std::string& folder);
  // One batch: `check` 0 wants PNG bytes, 1 JPEG (or PNG, saved as ".png"). False after a file could not be
  // written (the batch ends there).
  bool SaveBatch(const std::vector<std::string>& paths, const std::vector<std::string>& urls,
                 std::vector<std::string>& saved, int check);

  // Downloaders; none: the tile sources' default, retries as batches of one.
  void SetFetchers(TileBatchFetcher batch, TileSingleFetcher single) {
    m_batch = std::move(batch);
    m_single = std::move(single);
  }

 private:
  // The path to write an accepted body to; empty when the body fails the check.
  static std::string AcceptedPath(const std::string& path, const std::string& body, int check);

  int m_nZoom;
  int m_nCount = 0;
  int m_nFirstX = 0;
  int m_nFirstY = 0;
  int m_nColumns = 0;
  int m_nRows = 0;
  TileBatchFetcher m_batch;
  TileSingleFetcher m_single;
};
