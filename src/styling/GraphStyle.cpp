/*
 * Moves a chart record between its fixed memory layout and text fields. ParseFields and
 * PrintFields handle the same field order, while the two older parsers overwrite just what their
 * line carries and leave the rest to an earlier Reset. Entry i of fields and entry i of colors
 * describe the same item, and count says how many such pairs are in use.
 */
#include "styling/GraphStyle.h"

#include <cstring>

#include "styling/StyleLines.h"

void GraphStyle::Reset() {
  // Byte-compared: padding and unused items are cleared too.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  source = 0;
  kind = GRAPH_PIE;
  fixedSize = 0;
  size = 40;
  width = 15;
  alpha = 255;
  lineColor = 0xC0C0C0;
  count = 0;
}

bool GraphStyle::ParseFields(int n, const char* const* f) {
  if (n <= 17 || !f) return false;
  const int items = StyleLineInt(f[12]);
  // The count is checked before it indexes anything.
  if (items < 0 || items > kGraphMaxItems) return false;
  source = StyleLineInt(f[5]);
  kind = StyleLineInt(f[6]);
  fixedSize = StyleLineInt(f[7]);
  size = StyleLineInt(f[8]);
  width = StyleLineInt(f[9]);
  alpha = StyleLineInt(f[10]);
  lineColor = static_cast<COLORREF>(StyleLineInt(f[11]));
  count = items;
  StyleLineCopy(title, sizeof title, f[14]);
  StyleLineCopy(unit, sizeof unit, f[15]);
  StyleLineCopy(maximum, sizeof maximum, f[16]);
  StyleLineCopy(middle, sizeof middle, f[17]);
  // Three items need 18 + 6 = 24 fields. The count is already stored here, so after false it can
  // cover items that were not read.
  if (n < 18 + 2 * items) return false;
  for (int i = 0; i < items; ++i) {
    fields[i] = StyleLineInt(f[18 + 2 * i]);
    colors[i] = static_cast<COLORREF>(StyleLineInt(f[19 + 2 * i]));
  }
  return true;
}

void GraphStyle::PrintFields(std::string& out) const {
  // The closing 0 fills field 13, which ParseFields skips, and so puts the title at field 14.
  for (const int v : {source, kind, fixedSize, size, width, alpha, static_cast<int>(lineColor), count, 0}) {
    out += std::to_string(v);
    out += ',';
  }
  out += StyleLineText(title);
  out += ',';
  // The legend texts go between quotes as they are.
  for (const char* text : {unit, maximum, middle}) {
    out += '"';
    out += text;
    out += "\",";
  }
  // The clamp keeps the loop inside the 16-entry arrays whatever count holds.
  const int items = count < 0 ? 0 : count > kGraphMaxItems ? kGraphMaxItems : count;
  for (int i = 0; i < items; ++i) {
    out += std::to_string(fields[i]);
    out += ',';
    out += std::to_string(static_cast<int>(colors[i]));
    out += ',';
  }
}

bool GraphStyle::ParseGraphLine(int n, const char* const* f) {
  if (n < 6 || !f || StyleLineInt(f[4]) > 9) return false;
  kind = StyleLineInt(f[0]);
  colors[0] = static_cast<COLORREF>(StyleLineInt(f[1]));
  alpha = StyleLineInt(f[2]);
  size = StyleLineInt(f[3]);
  fields[0] = StyleLineInt(f[4]);
  StyleLineCopy(unit, sizeof unit, f[5]);
  source = 1;
  count = 1;
  return true;
}

bool GraphStyle::ParseGraph1Line(int n, const char* const* f) {
  if (n <= 11 || !f || StyleLineInt(f[5]) > 9) return false;
  kind = StyleLineInt(f[0]);
  source = StyleLineInt(f[1]);
  colors[0] = static_cast<COLORREF>(StyleLineInt(f[2]));
  alpha = StyleLineInt(f[3]);
  // Integer division drops a half: a stored 41 gives size 20.
  size = StyleLineInt(f[4]) / 2;
  fields[0] = StyleLineInt(f[5]);
  StyleLineCopy(unit, sizeof unit, f[6]);
  count = 1;
  // Fields 7 to 11 are passed over. With 12 or 13 fields, maximum and middle keep their earlier
  // texts.
  if (n > 13) {
    StyleLineCopy(maximum, sizeof maximum, f[12]);
    StyleLineCopy(middle, sizeof middle, f[13]);
  }
  return true;
}
