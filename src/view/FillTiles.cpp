/*
 * Builds the monochrome fill tiles once and hands out pointers to them. The constructor draws each
 * bitmap strip and cuts it into squares. A lookup turns kind and DPI into a bitmap id and tile
 * index, then reads the stored set. The free functions reach the tiles through one global pointer,
 * so they give null until a set is installed.
 */
#include "view/FillTiles.h"

namespace {

const FillPatternTiles* g_fillTiles = nullptr;

// The patterns repeat every 2 or 4 pixels, which divides the tile side of 8, so neighbouring tiles
// join without a seam.
bool DotTileInk(int tile, int x, int y) {
  switch (tile) {
    case 0:  // sparse dots
      return (x % 4 == 0 && y % 4 == 0) || (x % 4 == 2 && y % 4 == 2);
    case 1:  // 50 % checker
      return (x + y) % 2 == 0;
    default:  // dense dots
      return x % 2 == 0 && y % 2 == 0;
  }
}

// One line (or one cross) per tile of side s with a stroke of t pixels, joining its neighbours' lines.
bool HatchTileInk(int tile, int x, int y, int s, int t) {
  const int from = s / 2 - t / 2;
  const bool horizontal = y >= from && y < from + t;
  const bool vertical = x >= from && x < from + t;
  // The remainder is negative where x < y, so s is added before the second one: at s = 16, (0, 1)
  // gives -1, then 15.
  const bool falling = ((x - y) % s + s) % s < t;
  const bool rising = (x + y + 1) % s < t;
  switch (tile) {
    case 0:
      return horizontal;
    case 1:
      return vertical;
    case 2:
      return falling;
    case 3:
      return rising;
    case 4:
      return horizontal || vertical;
    default:
      return falling || rising;
  }
}

}  // namespace

FillPatternTiles::FillPatternTiles() {
  for (int i = 0; i < 8; ++i) m_sets[i] = CutTiles(DrawBitmap(891 + i));
}

CBitmap FillPatternTiles::DrawBitmap(int bitmapId) {
  CBitmap bm;
  if (bitmapId == 891) {
    bm.CreateMono(24, 8);
    for (int tile = 0; tile < 3; ++tile)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) bm.SetBit(tile * 8 + x, y, DotTileInk(tile, x, y) ? 0 : 1);
    return bm;
  }
  if (bitmapId < 892 || bitmapId > 898) return bm;
  // Sides run from 16 (892) to 64 (898) in steps of 8, and the stroke grows with them: 16 gives 1
  // pixel, 40 gives 2, 64 gives 4.
  const int s = 16 + 8 * (bitmapId - 892);
  const int t = s / 16 > 0 ? s / 16 : 1;
  bm.CreateMono(6 * s, s);
  for (int tile = 0; tile < 6; ++tile)
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) bm.SetBit(tile * s + x, y, HatchTileInk(tile, x, y, s, t) ? 0 : 1);
  return bm;
}

std::vector<CBitmap> FillPatternTiles::CutTiles(const CBitmap& strip) {
  std::vector<CBitmap> tiles;
  const int h = strip.Height();
  // An empty strip has height 0, which would be the divisor below.
  if (h <= 0) return tiles;
  for (int k = 0; k < strip.Width() / h; ++k) {
    CBitmap tile;
    tile.CreateMono(h, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < h; ++x) tile.SetBit(x, y, strip.GetBit(k * h + x, y));
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

bool FillPatternTiles::TileSource(int kind, int dpi, int& bitmapId, int& index) {
  if (kind >= 9 && kind <= 11) {
    bitmapId = 891;
    index = kind - 9;
    return true;
  }
  if (kind < 1 || kind > 6) return false;
  index = kind - 1;
  // Each limit belongs to the lower set: kind 4 at 600 DPI gives bitmap 895, index 3, a 40-pixel
  // tile.
  if (dpi <= 300) {
    bitmapId = 892;
  } else if (dpi <= 400) {
    bitmapId = 893;
  } else if (dpi <= 500) {
    bitmapId = 894;
  } else if (dpi <= 600) {
    bitmapId = 895;
  } else if (dpi <= 720) {
    bitmapId = 896;
  } else if (dpi <= 900) {
    bitmapId = 897;
  } else {
    bitmapId = 898;
  }
  return true;
}

const CBitmap* FillPatternTiles::Get(int kind, int dpi) const {
  int id = 0, index = 0;
  if (!TileSource(kind, dpi, id, index)) return nullptr;
  // TileSource yields only ids 891 to 898, which keeps this index within 0 to 7. The pointer
  // returned refers into m_sets, so it must not outlive this object.
  const std::vector<CBitmap>& set = m_sets[id - 891];
  return index < static_cast<int>(set.size()) ? &set[index] : nullptr;
}

const CBitmap* GetFillPatternTiles(int kind, int dpi) { return g_fillTiles ? g_fillTiles->Get(kind, dpi) : nullptr; }

// Only the pointer is stored: the caller keeps the object alive while it is installed.
const FillPatternTiles* InstallFillPatternTiles(const FillPatternTiles* tiles) {
  const FillPatternTiles* previous = g_fillTiles;
  g_fillTiles = tiles;
  return previous;
}
