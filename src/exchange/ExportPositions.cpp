/*
 * Warns with the count, staying silent when nothing was skipped.
 */
#include "exchange/ExportPositions.h"

#include "platform/Sjis.h"
#include "util/Messages.h"

void ShowNonFiniteSkipped(int count) {
  if (count <= 0) return;
  ShowWarning("座標が有限の数値でないデータが %d 件あります。\nこれらは書き出していません。"_sj, count);
}
