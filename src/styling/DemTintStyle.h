#pragma once
// The hypsometric tint of elevation meshes, elevation tiles and the SAL elevation grid: up to 24 classes given
// by explicit boundaries, with hill-shade settings and water colours. A plain record, copied whole; its
// work-file forms and its settings file ("段彩陰影設定ファイル") are here, the dialogs that edit it are not.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

inline constexpr int kDemTintMaxClasses = 24;
inline constexpr int kDemTintBoundaries = kDemTintMaxClasses + 1;
// The shade level and the height factor run 0 to 20, as their sliders do.
inline constexpr int kDemShadeMax = 20;

// Sources a tint serves (`kind`).
enum : int {
  DEM_TINT_GENERAL = 0,  // one water colour
  DEM_TINT_5A = 2,       // sea, inland-water and no-5A colours; the file carries the tint method line
  DEM_TINT_GEOTIFF = 3,  // GeoTIFF heights: no water colour
  DEM_TINT_TILES = 4,    // elevation tiles
};

// Units of the boundaries (`unit`).
enum : int {
  DEM_UNIT_METRES = 0,
  DEM_UNIT_TENTHS = 1,
  DEM_UNIT_HUNDREDTHS = 2,
};

struct DemTintStyle {
  bool anglesStale = false;      // the elevation display's flag: slope angles must be recomputed
  int kind = DEM_TINT_GENERAL;
  int unit = DEM_UNIT_METRES;
  int count = 10;                // classes, 1-24
  int alpha = 255;               // 0-255
  int shadeFactor = 5;           // "陰影レベル"
  int shadeScale = 6;            // "高さの倍率"
  int multiply = 0;              // 1: multiplied onto what lies below
  int frame = 0;                 // 1: sheet frame lines drawn
  int shadeLight = 0;            // 1: shading through HSL lightness ("明暗を強くする")
  int seaColorOn = 1;
  int inlandColorOn = 1;
  COLORREF waterColor = 0xFFC896;   // kind 5A: the sea colour
  COLORREF inlandColor = 0xFFDCB4;
  COLORREF no5aColor = 0x8000FF;
  COLORREF colors[kDemTintMaxClasses] = {};  // top class first
  // Work tables of the elevation display: the class colours as HSV (hue degrees, saturation, value) and as
  // HSL (hue, lightness, saturation), filled before painting.
  double hsv[kDemTintMaxClasses][3] = {};
  double hsl[kDemTintMaxClasses][3] = {};
  // In `unit`, top down: boundaries[0] the top of class 0, boundaries[count] the bottom of the last class.
  int boundaries[kDemTintBoundaries] = {};
  int minMaxOn = 0;              // 1: elevation tiles derive their classes from minElev and maxElev
  int minElev = 0;
  int maxElev = 0;
  int tileClassCount = 10;

  DemTintStyle() { SetDefaults(); }
  DemTintStyle(int unit, int kind) { Init(unit, kind); }

  // Clears the work tables, applies the defaults, then stores unit and kind.
  void Init(int unit, int kind);
  // The defaults; unit and kind stay.
  void SetDefaults();

  // Boundary i in the unit: "%d", "%0.1f" of tenths or "%0.2f" of hundredths; empty for i outside 0-24.
  std::string FormatClassValue(int i) const;
  // Stores boundary i from a text (units 1 and 2 read a real, scaled and rounded half away from zero; unit 0
  // a decimal integer; no number reads as 0). False for i outside 0-24.
  bool ParseClassValue(int i, const char* text);
  // The value such a text gives in a unit, without storing it.
  static int ParseUnitValue(int unit, const char* text);

  // Classes of about equal cell counts from a histogram whose bin k stands for the value k - offset. Sets
  // boundaries[count] to the lowest and boundaries[0] to the highest value present, then boundaries
  // count - 1, count - 2, ... upwards; returns how many classes it found (count unchanged for total 0).
  // Fewer classes than count leave the record for the caller to compact.
  int SetEqualCountBreaks(const std::int64_t* histogram, int bins, int offset, std::int64_t total);

  // Work-file forms; fields are the values after "key=" split at commas, all "%d".
  // Short form: "key=count,alpha,colours,boundaries,water colour,shade factor,shade scale" and CR LF.
  std::string PrintShort(const char* key) const;
  // Full form without key or line end: 16 values, the colours and the count + 1 boundaries.
  std::string PrintFields() const;
  // Each false when the fields do not hold the form (a class count outside 1-24 included); fields read so
  // far stay set.
  bool ParseFieldsV1(const std::vector<std::string>& fields);  // the short form
  bool ParseFieldsV2(const std::vector<std::string>& fields);  // the older display form
  bool ParseFieldsV3(const std::vector<std::string>& fields);  // the full form

  // Settings compared; the stale flag and the work tables are the display's and do not count.
  friend bool operator==(const DemTintStyle& a, const DemTintStyle& b);
};

// The tint and hill-shade settings file ("段彩陰影設定ファイル"), CP932 path. Loading refuses a file that is
// not one with "段彩陰影設定ファイルではありません。" (the record keeps the header values read so far); a file
// that cannot be opened or written shows the file error. Both return whether they succeeded.
bool LoadDemTintFile(DemTintStyle& tint, const char* path);
bool SaveDemTintFile(const DemTintStyle& tint, const char* path);

// The elevation-tile form of that file: shade settings, the hand-set range (centimetres) and one "R, G, B"
// row per class, no class values. Loading takes at most kDemTintDialogClasses rows (saying so when the file
// has more) and needs two; it refuses a file with setMinMax 1 but without both range lines. Both return
// whether they succeeded.
bool LoadDemTileTintFile(DemTintStyle& tint, const char* path);
bool SaveDemTileTintFile(const DemTintStyle& tint, const char* path);

// The tint dialogs hold 20 class rows.
inline constexpr int kDemTintDialogClasses = 20;
// What the user is told when a tint was cut to the dialogs' rows.
const char* DemTintCutMessage();
// Cuts a tint of more classes to kDemTintDialogClasses (the bottom boundary moves up to the last row kept);
// true when it did.
bool CutDemTintToDialogClasses(DemTintStyle& tint);

// Text of the two tint settings files, shared by their readers. Lines without their line end; reading stops
// at 0x1A. False (after the file error) when the file cannot be read.
bool ReadDemTintFileLines(const char* path, std::vector<std::string>& lines);
// Writes a tint settings file through the atomic writer: `body` writes the lines and says whether every
// write worked. False, after the file error, when the file cannot be made or a write or the close fails.
bool WriteDemTintFile(const char* path, const std::function<bool(FILE*)>& body);
// True for the line that ends the header ("# R," in any case).
bool IsDemTintRowHeading(const std::string& line);
// A header line cut at "#" and split at "=", both sides trimmed; false without "=" or with an empty value.
bool SplitDemTintSetting(const std::string& line, std::string& key, std::string& value);
// A colour row "R, G, B, value": false for a comment, an empty line or fewer than four fields; the value is
// the rest of the line, trimmed.
bool SplitDemTintRow(const std::string& line, COLORREF& color, std::string& value);
// A shade level or height factor read from a file, held to 0 .. kDemShadeMax: far larger ones overflow the
// shading arithmetic.
int DemShadeSetting(int value);
// A decimal integer as atoi reads it, held to the int range.
int DemTintInt(const char* text);
// Rounded half away from zero, held to the int range (NaN gives 0).
int DemTintRound(double value);
