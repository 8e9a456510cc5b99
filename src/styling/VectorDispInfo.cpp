#include "styling/VectorDispInfo.h"

#include <cstring>

VectorDispInfo& VectorDispInfo::SetDefaults() {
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
  return ((elementFlags[VDI_LINE] & VDF_LABEL) && lineLabelItem == 10) ||
         ((elementFlags[VDI_POINT] & VDF_LABEL) && pointLabelItem == 10) ||
         ((elementFlags[VDI_POLYGON] & VDF_LABEL) && polygonLabelItem == 10);
}

namespace {
bool ClearBit(int& word, int bit) {
  bool was = (word & bit) != 0;
  word &= ~bit;
  return was;
}
}  // namespace

bool VectorDispInfo::ClearChartFlag() { return ClearBit(displayFlags, VDD_CHART); }
bool VectorDispInfo::ClearRankFlag() { return ClearBit(displayFlags, VDD_RANK); }
bool VectorDispInfo::ClearFlag4() { return ClearBit(displayFlags, VDD_FLAG4); }

int FillStyleAlpha(int code) { return code >= 12 && code <= 16 ? 32 * (code - 11) : 255; }
