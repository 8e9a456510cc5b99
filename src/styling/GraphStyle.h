#pragma once
// The chart settings of a layer's drawer. Only the source and the opacity are here so far; the chart kinds,
// items and sizes come with the chart dialogs.

struct GraphStyle {
  int source = 0;   // 0 the attribute side, 1 the layer's table (joined CSV or DBF)
  int alpha = 255;  // 255 opaque; below it the charts are drawn translucent
};
