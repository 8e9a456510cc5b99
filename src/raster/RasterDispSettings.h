#pragma once
// Display record of an image layer, of each shared image kind and of every tile set. A plain value record
// compared field by field; a new record is applied only when it differs.
#include "platform/draw/Gdi.h"

inline constexpr int RDS_SHOWN = 8;  // bit of flags

struct RasterDispSettings {
  int flags = RDS_SHOWN;
  int drawBoundary = 1;        // the image's outline ("画像の境界線")
  int showTileCoords = 0;      // the display name on images, the tile coordinates on tiles
  int tone = 0;                // lightening steps: 0 as is, 1 "やや薄く", 2 "薄く"
  int alpha = 255;             // opacity 0-255
  int multiply = 0;            // multiply blending ("乗算")
  int stretchMode = 4;         // 4 high quality ("高画質"), 3 fast ("高速")
  int recolor = 0;             // recolour one- and eight-bit images ("色の変更")
  COLORREF recolorColor = 0;
  int tileOptions[4] = {1, 0, 2, 1};
  int colorKeyOn[4] = {0, 0, 0, 0};
  int colorKeyValue[4] = {255, 255, 255, 255};
  int scaleLimitOn = 0;        // "縮尺による表示制御"
  // With scaleLimitOn, drawn while maxScaleDenom <= view denominator <= minScaleDenom.
  double minScaleDenom = 100000000.0;  // smallest scale: the largest denominator
  double maxScaleDenom = 1.0;          // largest scale: the smallest denominator

  friend bool operator==(const RasterDispSettings&, const RasterDispSettings&) = default;
};
