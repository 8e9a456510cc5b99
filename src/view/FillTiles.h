#pragma once
// The monochrome tiles of the hatched and dotted polygon fills, drawn by us from their description: bitmap
// 891 holds three 8 x 8 dot tiles (sparse dots, 50 % checker, dense dots) for fill kinds 9-11 at every
// resolution; bitmaps 892-898 hold the six hatch tiles (horizontal, vertical, falling and rising diagonals,
// cross, diagonal cross) for fill kinds 1-6 at 16 to 64 pixels a side, one set per range of output DPI. A
// tile is cut from its bitmap as a square of the bitmap's height. Ink pixels are 0, background 1.
#include <vector>

#include "platform/draw/GdiObjects.h"

class FillPatternTiles {
 public:
  // Draws the eight bitmaps and cuts them into tiles.
  FillPatternTiles();

  // The tile of a fill kind at an output resolution: kinds 1-6 from the hatch set of that DPI, 9-11 from
  // the dot set; null for every other kind.
  const CBitmap* Get(int kind, int dpi) const;

  // Bitmap id (891-898) and tile index within it of a kind at a DPI; false for a kind without tiles.
  static bool TileSource(int kind, int dpi, int& bitmapId, int& index);
  // The bitmap of that id, drawn; an empty bitmap for other ids.
  static CBitmap DrawBitmap(int bitmapId);
  // Squares of side H cut from a W x H bitmap, left to right.
  static std::vector<CBitmap> CutTiles(const CBitmap& strip);

 private:
  std::vector<CBitmap> m_sets[8];  // bitmaps 891 .. 898
};

// The application's tiles, which it installs at start-up; null kinds, or none installed, give null.
// Installing returns the tiles installed before.
const CBitmap* GetFillPatternTiles(int kind, int dpi);
const FillPatternTiles* InstallFillPatternTiles(const FillPatternTiles* tiles);
