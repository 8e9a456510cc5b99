#pragma once
// The classification record of a layer's drawer. Only its kind is here so far; the class breaks, unique
// values and their styles come with the classification dialogs.

enum : int { RANK_CLASS_BREAKS = 0 };  // any other kind: unique values

struct RankStyle {
  int kind = RANK_CLASS_BREAKS;
  int alpha = 255;  // 255 opaque; below it the classes are drawn translucent
  int unmatch = 1;  // 1 features in no class are shown, 0 hidden
};
