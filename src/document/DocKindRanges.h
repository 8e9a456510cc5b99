#pragma once
// What a layer kind is: the ranges of the tile families, the group kinds and the place of a kind's display
// switch. Needs no document; a base of CPuxDoc, so callers ask CPuxDoc::IsTileKind and the like.
#include "layer/LayerKind.h"

class PuxData;

struct DocKindRanges {
  static bool IsGsimapKind(int kind) { return kind >= LK_GSIMAP_FIRST && kind <= LK_GSIMAP_LAST; }
  static bool IsDemTileKind(int kind) { return kind >= LK_DEMTILE_FIRST && kind <= LK_DEMTILE_LAST; }
  static bool IsAutoIntraKind(int kind) { return kind >= LK_INTRA_FIRST && kind <= LK_INTRA_LAST; }
  static bool IsAutoEtcKind(int kind) { return kind >= LK_AUTOETC_FIRST && kind <= LK_AUTOETC_LAST; }
  static bool IsAutoKjmapKind(int kind) { return kind >= LK_KJMAP_FIRST && kind <= LK_KJMAP_LAST; }
  static bool IsReservedKindRange(int kind) { return kind >= LK_RESERVED_FIRST && kind <= LK_RESERVED_LAST; }
  // 60-107 and 112-171: the elevation tiles 108-111 are not counted.
  static bool IsTileKind(int kind);
  static bool IsUserGroupKind(int kind) { return kind == LK_GROUP_USER; }
  static bool IsVectorGroupKind(int kind) { return kind == LK_GROUP_SHP || kind == LK_GROUP_DXF; }
  static bool IsRasterGroupKind(int kind) { return kind == LK_GROUP_IMGNRM || kind == LK_GROUP_IMGMAP; }
  static bool IsDbfBackedLayer(const PuxData* layer);
  // The place of a kind's display switch in BackgroundDisplayFlags; -1 for a kind without one.
  static int DisplaySwitchIndex(int kind);

 protected:
  DocKindRanges() = default;
  ~DocKindRanges() = default;
};
