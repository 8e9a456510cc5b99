#pragma once
// The document's display switches of the shared background sets, image series, elevation kinds and tile
// sets, the callout leader switches, and ten callout integers. 135 one-byte places and ten ints, compared
// and copied as a whole; places 124-127 and 128-131 hold the 32-bit snap modes of kinds 13 and 15.
#include <cstdint>

enum : int {
  BDF_DM = 0,
  BDF_KKD = 1,
  BDF_SAL = 2,
  BDF_KBN = 3,           // 3, 4, 5: kinds 27, 28, 29
  BDF_IMG_JMC = 6,       // 6, 7, 8, 9: kinds 50, 51, 52, 58
  BDF_DEM_NUMERIC = 10,  // 10-14: kinds 42-46
  BDF_DEM_GML = 15,      // 15-19: kinds 37-41
  BDF_DEM_LASER = 20,    // 20, 21, 22: kinds 47, 48, 49
  BDF_VECTILE = 23,      // 23, 24, 25: kinds 59, 61, 60
  BDF_GSIMAP = 26,       // 26-65: GSI map sets 0-39
  BDF_KJMAP = 66,        // 66-75: historical map sets 0-9
  BDF_INTRA = 76,        // 76-95: local tile folders 0-19
  BDF_AUTOETC = 96,      // 96-115: other tile sources 0-19
  BDF_KIND66 = 116,      // 116, 117: kinds 66, 67
  BDF_DEMTILE = 118,     // 118-121: elevation-tile sets 0-3
  BDF_SNAP_KKD = 124,    // int32 at 124-127
  BDF_SNAP_SAL = 128,    // int32 at 128-131
  BDF_LEADER_INFO = 132, // 132, 133, 134: leader lines of information, measuring, profile windows
  BDF_PLACES = 135,
};

enum : int {
  BDI_LEADER_COLOR = 0,  // 0, 1, 2
  BDI_LEADER_STYLE = 3,  // 3, 4, 5
  BDI_INFO_FORM = 6,
  BDI_INFO_SIZE = 7,
  BDI_AREA_FORM = 8,
  BDI_PROFILE_FORM = 9,
  BDI_INTS = 10,
};

struct BackgroundDisplayFlags {
  std::uint8_t place[BDF_PLACES];
  std::int32_t value[BDI_INTS];

  BackgroundDisplayFlags();

  // Snap modes (0 none, 1 vertices, 3 vertices and segments) of kind 13 and kind 15.
  int GetSnapModeKkd() const { return GetInt(BDF_SNAP_KKD); }
  int GetSnapModeSal() const { return GetInt(BDF_SNAP_SAL); }
  void SetSnapModeKkd(int mode) { SetInt(BDF_SNAP_KKD, mode); }
  void SetSnapModeSal(int mode) { SetInt(BDF_SNAP_SAL, mode); }

  friend bool operator==(const BackgroundDisplayFlags&, const BackgroundDisplayFlags&) = default;

 private:
  int GetInt(int at) const;
  void SetInt(int at, int v);
};
