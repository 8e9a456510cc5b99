/*
 * Sets the default display settings of a vector layer and carries them to and from one
 * comma-separated line. FormatGenDisp and ParseGenDisp share a layout fixed by position, so a
 * field added or moved in one must be matched in the other. The parser writes over the record as
 * it stands, and what a shorter line does not reach keeps its earlier value. The circle and arc
 * words and most reserved words are not on the line.
 */
#include "styling/VectorDispInfo.h"

#include <cstdio>
#include <cstring>

#include "styling/StyleLines.h"

VectorDispInfo& VectorDispInfo::SetDefaults() {
  // In VDI_ order. The line word 15 is shape 1, vertex marks 2, arrows 4 and label 8;
  // FormatGenDisp stores it as 9, shape and label only.
  static constexpr int kFlags[VDI_FLAG_WORDS] = {8, 15, 127, 9, 11, 9, 9, 13, 9, 9};
  std::memcpy(elementFlags, kFlags, sizeof elementFlags);
  reserved11 = 1;
  labelSource = 0;
  lineLabelItem = pointLabelItem = polygonLabelItem = 0;
  std::memset(reserved16, 0, sizeof reserved16);
  std::memset(attrLabelExpr, 0, sizeof attrLabelExpr);
  std::memset(tableLabelExpr, 0, sizeof tableLabelExpr);
  lineColor = 0;
  lineStyle = 1;
  reserved21 = 1;
  pointColor = 0;
  pointMark = 1;
  reserved24 = 0;
  fillColor = 0xC0C0C0;
  fillPattern = 6;
  borderColor = 0xA0A0A0;
  borderStyle = 1;
  reserved29[0] = reserved29[1] = 0;
  lineTableColumn = pointTableColumn = polygonTableColumn = 0;
  std::memset(reserved34, 0, sizeof reserved34);
  reserved37 = 1;
  labelFont.SetDefault();
  labelFont.color = 0xFF0000;
  reserved39 = 0;
  reserved40 = 0;
  displayFlags = 0;
  shapeScaleLimit = 0;
  labelScaleLimit = 0;
  shapeMinScaleDenom = 100000000.0;
  shapeMaxScaleDenom = 1.0;
  labelMinScaleDenom = 100000000.0;
  labelMaxScaleDenom = 1.0;
  return *this;
}

bool VectorDispInfo::NeedsFullRedraw() const {
  // Item 10 counts only while the label bit of the same element is set; an expression chosen for
  // labels that are off needs no full redraw.
  return ((elementFlags[VDI_LINE] & VDF_LABEL) && lineLabelItem == 10) ||
         ((elementFlags[VDI_POINT] & VDF_LABEL) && pointLabelItem == 10) ||
         ((elementFlags[VDI_POLYGON] & VDF_LABEL) && polygonLabelItem == 10);
}

namespace {
// Reads the old state before clearing and leaves the other bits alone: word 3 with bit 2 becomes 1
// and returns true.
bool ClearBit(int& word, int bit) {
  bool was = (word & bit) != 0;
  word &= ~bit;
  return was;
}
}  // namespace

bool VectorDispInfo::ClearChartFlag() { return ClearBit(displayFlags, VDD_CHART); }
bool VectorDispInfo::ClearRankFlag() { return ClearBit(displayFlags, VDD_RANK); }
bool VectorDispInfo::ClearFlag4() { return ClearBit(displayFlags, VDD_FLAG4); }

namespace {

void AppendGenDispInt(std::string& out, long long v) {
  if (!out.empty()) out += ',';
  out += std::to_string(v);
}

// Writes its comma unconditionally, so it cannot produce the first field. The largest double
// prints 309 digits with "%.0f", which fits the buffer.
void AppendGenDispScale(std::string& out, double v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  out += ',';
  out += buf;
}

}  // namespace

std::string VectorDispInfo::FormatGenDisp() const {
  std::string out;
  AppendGenDispInt(out, elementFlags[VDI_LAYER]);
  // Only the shape and label bits of lines are stored; the editing aids are the tool's.
  AppendGenDispInt(out, elementFlags[VDI_LINE] & (VDF_SHAPE | VDF_LABEL));
  AppendGenDispInt(out, elementFlags[VDI_POINT]);
  AppendGenDispInt(out, elementFlags[VDI_POLYGON]);
  for (const int v : {lineLabelItem, pointLabelItem, polygonLabelItem}) AppendGenDispInt(out, v);
  // Colours go out as signed ints and the parser casts them back, so 0xFFFFFFFF travels as -1.
  for (const int v : {static_cast<int>(lineColor), lineStyle, static_cast<int>(pointColor), pointMark,
                      static_cast<int>(fillColor), fillPattern}) {
    AppendGenDispInt(out, v);
  }
  // Thirteen fields precede the font, which has to fill fields 13-22 because the parser expects
  // the text flags at 23.
  out += ',';
  out += labelFont.FormatLabelForm();
  for (const int v : {elementFlags[VDI_TEXT], labelFont.vertical, reserved39, static_cast<int>(borderColor), borderStyle,
                      labelSource, lineTableColumn, pointTableColumn, polygonTableColumn, shapeScaleLimit,
                      labelScaleLimit}) {
    AppendGenDispInt(out, v);
  }
  for (const double v : {shapeMinScaleDenom, shapeMaxScaleDenom, labelMinScaleDenom, labelMaxScaleDenom}) {
    AppendGenDispScale(out, v);
  }
  out += ',';
  out += StyleLineText(attrLabelExpr);
  out += ',';
  // As the last field, an empty table expression is written as two quotes rather than leaving the
  // line to end in a comma.
  out += tableLabelExpr[0] ? StyleLineText(tableLabelExpr) : std::string("\"\"");
  return out;
}

bool VectorDispInfo::ParseGenDisp(int n, const char* const* f) {
  if (n < 12 || !f) return false;
  const auto I = [f](int i) { return StyleLineInt(f[i]); };
  const auto C = [f](int i) { return static_cast<COLORREF>(StyleLineInt(f[i])); };
  elementFlags[VDI_LAYER] = I(0);
  elementFlags[VDI_LINE] = I(1);
  elementFlags[VDI_POINT] = I(2);
  elementFlags[VDI_POLYGON] = I(3);
  lineLabelItem = I(4);
  pointLabelItem = I(5);
  polygonLabelItem = I(6);
  lineColor = C(7);
  lineStyle = I(8);
  pointColor = C(9);
  if (n < 22) {
    // The older lines had no point mark and no label font.
    fillColor = C(10);
    fillPattern = I(11);
  } else {
    // The point mark at field 10 moves the fill colour and pattern one place on from where the
    // shorter lines hold them.
    pointMark = I(10);
    fillColor = C(11);
    fillPattern = I(12);
    // 22 fields give the font 9 values; from 23 on it gets 10, so the text flags at field 23 are
    // not read as part of it.
    labelFont.ParseLabelForm(n - 13 < 10 ? n - 13 : 10, f + 13);
  }
  // From here each group is taken only when it is complete: a line of 27 fields gives the text
  // flags but leaves the border as it was.
  if (n >= 26) {
    elementFlags[VDI_TEXT] = I(23);
    labelFont.vertical = I(24);
    reserved39 = I(25);
  }
  if (n >= 28) {
    borderColor = C(26);
    borderStyle = I(27);
  }
  if (n >= 32) {
    labelSource = I(28);
    lineTableColumn = I(29);
    pointTableColumn = I(30);
    polygonTableColumn = I(31);
  }
  if (n >= 38) {
    shapeScaleLimit = I(32);
    labelScaleLimit = I(33);
    shapeMinScaleDenom = StyleLineReal(f[34]);
    shapeMaxScaleDenom = StyleLineReal(f[35]);
    labelMinScaleDenom = StyleLineReal(f[36]);
    labelMaxScaleDenom = StyleLineReal(f[37]);
  }
  if (n >= 40) {
    StyleLineCopy(attrLabelExpr, sizeof attrLabelExpr, f[38]);
    StyleLineCopy(tableLabelExpr, sizeof tableLabelExpr, f[39]);
  }
  // The line does not carry the node word, so the default set before parsing must not remain.
  elementFlags[VDI_NODE] = 0;
  return true;
}
