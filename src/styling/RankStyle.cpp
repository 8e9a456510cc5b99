#include "styling/RankStyle.h"

#include <cstdlib>
#include <cstring>

#include "platform/CLocaleNumber.h"
#include "util/ColorSpace.h"

void RankStyle::Init(bool polygon) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  method = RANK_CLASS_BREAKS;
  source = 0;
  item1 = -1;
  item2 = -1;
  for (int& item : items) item = -1;
  count = 10;
  style = polygon ? 0 : 1;
  boundaryColor = 0xA0A0A0;
  boundaryStyle = 1;
  alpha = 255;
  unmatch = 0;
  MakeColorRamp(0x6060FF, 0xE0E080, 10, colors);
}

void RankStyle::ConvertUniqueValues(int key, bool polygon) {
  if (key != 1 && key != 2) return;
  const int item = key == 1 ? item1 : item2;
  int kind = RANK_VALUE_TEXT;
  if (polygon) {
    if (item == 0 || (item >= 10 && item <= 13)) kind = RANK_VALUE_INTEGER;
    if (item == 14 || item == 15) kind = RANK_VALUE_REAL;
  } else {
    if (item == 0 || item == 10 || item == 11) kind = RANK_VALUE_INTEGER;
    if (item == 12) kind = RANK_VALUE_REAL;
  }
  valueKind[key - 1] = kind;
  if (kind == RANK_VALUE_TEXT) return;
  char (*texts)[kRankTextBytes] = key == 1 ? values1 : values2;
  const int n = count < 0 ? 0 : (count > kRankMaxValues ? kRankMaxValues : count);
  for (int i = 0; i < n; ++i) {
    char text[kRankTextBytes];
    std::memcpy(text, texts[i], sizeof text);
    text[kRankTextBytes - 1] = '\0';
    if (kind == RANK_VALUE_INTEGER) {
      intValues[key - 1][i] = static_cast<int>(std::strtol(text, nullptr, 10));
    } else {
      realValues[key - 1][i] = vn::StrtodC(text, nullptr);
    }
  }
}
