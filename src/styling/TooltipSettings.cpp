/*
 * Works out whether the tooltip has a ticked row and names the attribute items.
 */
#include "styling/TooltipSettings.h"

#include "platform/Sjis.h"

void TooltipSettings::RecomputeEnabled() {
  // Ticks under the other source do not count, so run this again after changing source or a tick.
  const int* on = CurrentTicks();
  enabled = 0;
  for (int i = 0; i < kTooltipRows; ++i) {
    if (on[i]) {
      enabled = 1;
      return;
    }
  }
}

const char* TooltipAttrItemName(int i) {
  static const char* const names[kTooltipAttrItems] = {
      "UserID",          "タイトル"_sj,         "キーワード"_sj,       "登録日"_sj,           "登録者"_sj,
      "内容"_sj,         "画像ファイル"_sj,     "リンクファイル"_sj,   "備考"_sj,             "更新日"_sj,
      "距離（線データ）"_sj, "面積（面データ）"_sj, "周長（面データ）"_sj};
  return i >= 0 && i < kTooltipAttrItems ? names[i] : nullptr;
}
