#pragma once
// The interval tint ("回帰段彩"): classes of a fixed interval below a top elevation, in tenths of a metre,
// without shading. A plain record; its work-file line and settings file ("段彩設定ファイル") are here.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

inline constexpr int kDemIntervalMaxClasses = 23;
inline constexpr int kDemIntervalBoundaries = kDemIntervalMaxClasses + 1;
inline constexpr int kDemIntervalColors = 24;

struct DemIntervalTintStyle {
  int top = 100;        // tenths of a metre ("最高標高値（m）")
  int interval = 10;    // tenths of a metre ("分類間隔（m）")
  int count = 10;       // classes, 1-23
  int alpha = 255;
  int multiply = 0;
  int frame = 0;
  COLORREF waterColor = 0xFFC896;
  COLORREF colors[kDemIntervalColors] = {};  // top class first
  int boundaries[kDemIntervalBoundaries] = {};    // tenths, top down: boundaries[count] the bottom

  DemIntervalTintStyle() { SetDefaults(); }

  void SetDefaults();
  // "%0.1f" of boundary i in metres; empty for i outside 0-23.
  std::string FormatClassValue(int i) const;
  // boundaries[i] = top - i x interval for i = 0 .. count.
  void ComputeBreaks();

  // "key=" legend state (0 no window, 1 shown, 2 hidden), its rectangle, then top, interval, count, alpha,
  // multiply, frame, water colour, four zeros, the colours and the count + 1 boundaries, and CR LF.
  std::string PrintLine(const char* key, int legendState, const RECT& legendRect) const;
  // Reads the record from such a line's fields (legend fields 0-4 are the caller's). False when they do not
  // hold it, a class count outside 1-23 included.
  bool ParseFields(const std::vector<std::string>& fields);

  friend bool operator==(const DemIntervalTintStyle&, const DemIntervalTintStyle&) = default;
};

// The interval tint settings file ("段彩設定ファイル"), CP932 path; refuses other files with
// "段彩設定ファイルではありません。". Both return whether they succeeded.
bool LoadDemIntervalTintFile(DemIntervalTintStyle& tint, const char* path);
bool SaveDemIntervalTintFile(const DemIntervalTintStyle& tint, const char* path);
