#pragma once
// The chart settings of a layer's drawer. Only the opacity is here so far; the chart kinds, items and
// sizes come with the chart dialogs.

struct GraphStyle {
  int alpha = 255;  // 255 opaque; below it the charts are drawn translucent
};
