#pragma once
// Display settings of one vector layer, held by its drawer: which elements and labels are drawn, their
// styles, the label source and expressions, the label font and the two scale ranges. A plain value record
// compared field by field; the reserved words are carried unchanged.
#include <string>

#include "platform/draw/Gdi.h"
#include "styling/FontRecord.h"
#include "styling/Legend.h"

// Indices of the element flag words.
enum : int {
  VDI_LAYER = 0,    // value 8: the layer is shown
  VDI_LINE = 1,
  VDI_NODE = 2,     // line ends
  VDI_POINT = 3,
  VDI_POLYGON = 4,
  VDI_TEXT = 5,     // annotations and texts
  VDI_CIRCLE = 6,
  VDI_ARC = 7,
  VDI_FLAG_WORDS = 10,
};

// Bits of an element flag word.
enum : int {
  VDF_SHAPE = 1,
  VDF_LABEL = 8,
  VDF_VISIBLE = 8,  // in the layer word
};

// Editing aids the map view switches on and off with the tool: vertex marks and direction arrows in the
// line word, both end-point marks in the node word, anchor marks in the text word of an annotation layer.
enum : int {
  VDF_VERTEX_MARKS = 2,
  VDF_DIRECTION_ARROWS = 4,
  VDF_END_POINT_MARKS = 3,
  VDF_ANCHOR_MARKS = 1,
};

// Bits of displayFlags.
enum : int {
  VDD_CHART = 1,
  VDD_RANK = 2,
  VDD_FLAG4 = 4,
};

struct VectorDispInfo {
  int elementFlags[VDI_FLAG_WORDS];
  int reserved11;
  int labelSource;        // 0 the joined table, 1 the attribute record
  int lineLabelItem;      // 0-9 standard items, 10 the label expression
  int pointLabelItem;
  int polygonLabelItem;
  int reserved16[5];
  char attrLabelExpr[256];
  char tableLabelExpr[256];
  COLORREF lineColor;
  int lineStyle;
  int reserved21;
  COLORREF pointColor;
  int pointMark;
  int reserved24;
  COLORREF fillColor;
  int fillPattern;
  COLORREF borderColor;
  int borderStyle;
  int reserved29[2];
  int lineTableColumn;
  int pointTableColumn;
  int polygonTableColumn;
  int reserved34[3];
  int reserved37;
  FontRecord labelFont;
  int reserved39;
  int reserved40;
  int displayFlags;       // VDD_*
  int shapeScaleLimit;    // 1: elements drawn only inside their scale range
  int labelScaleLimit;
  // Drawn while shapeMaxScaleDenom <= view denominator <= shapeMinScaleDenom (both ends included).
  double shapeMinScaleDenom;  // smallest scale: the largest denominator
  double shapeMaxScaleDenom;  // largest scale: the smallest denominator
  double labelMinScaleDenom;
  double labelMaxScaleDenom;

  VectorDispInfo() { SetDefaults(); }

  VectorDispInfo& SetDefaults();
  // True when a line, point or polygon label is drawn from an expression, which can change anywhere.
  bool NeedsFullRedraw() const;
  // Clear one bit of displayFlags; true when it was set.
  bool ClearChartFlag();
  bool ClearRankFlag();
  bool ClearFlag4();

  // The value of a user layer's "GenDisp" line: 40 fields, the line flags with only the shape and label
  // bits, the label font in label form, the scale denominators "%.0f", the two expressions as CSV fields
  // (the table one as two quotes when empty).
  std::string FormatGenDisp() const;
  // Reads such a value over this record, which the caller sets to the defaults with the layer's own label
  // font first. Every older length from 12 fields on is taken: 12-21 fields carry no point mark and no
  // font, 22 the mark and font, 26 the text flags, 28 the outline, 32 the label source and fields, 38 the
  // scale ranges, 40 the expressions. The node word is cleared. False for fewer than 12 fields (nothing
  // changed).
  bool ParseGenDisp(int count, const char* const* fields);

  friend bool operator==(const VectorDispInfo&, const VectorDispInfo&) = default;
};
static_assert(sizeof(VectorDispInfo) == 808);
