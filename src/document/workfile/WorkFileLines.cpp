/*
 * Turns display-setting records into the comma-separated values of work-file lines, and such
 * values back into records. A Format function appends fields through WorkFileLineBuilder in a
 * fixed order, and its Parse partner reads them by zero-based index, so a change of order on one
 * side must be made on the other. Parsers test the value count before they touch the record, and
 * the same count tells older, shorter forms from the current one. Some then write straight into
 * the caller's record, so absent fields keep what it held. Others fill a fresh local record and
 * copy it over at the end, so absent fields get defaults.
 */
#include "document/workfile/WorkFileLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/FontInfo.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "formats/shapefile/Bkl.h"
#include "geodesy/WebMercator.h"
#include "raster/RasterDispSettings.h"
#include "styling/FontRecord.h"
#include "styling/TooltipSettings.h"
#include "styling/VectorDispInfo.h"
#include "util/text/TextUtil.h"
#include "view/DecorationSettings.h"

namespace {

// ---- BakDisp2 layout: where values 1-50 go -------------------------------------------------------------------

// A value of the first fifty: a flag place, an integer, or nothing (written 0, ignored when read).
struct BakSlot {
  // For kFlag the index is a position in BackgroundDisplayFlags::place, for kInt a position in its
  // value array; for kNone it is unused.
  enum Kind { kNone, kFlag, kInt } kind;
  int index;
};

// These two keep the tables short: an entry's position is the field's position in the line, its
// argument the index in the record.
constexpr BakSlot F(int i) { return {BakSlot::kFlag, i}; }
constexpr BakSlot I(int i) { return {BakSlot::kInt, i}; }
constexpr BakSlot kNoSlot{BakSlot::kNone, 0};

// Shared by writer and reader, so one edit moves both. The order is not that of the places: field
// 15 holds place 16, because place 15 sits at field 45, among the empty slots. Moving an entry
// changes the meaning of lines already saved.
constexpr BakSlot kBakDisp2Head[50] = {
    F(0),   F(1),   F(2),   F(3),   F(4),   F(5),   F(6),   F(7),   F(8),   F(9),
    F(10),  F(11),  F(12),  F(13),  F(14),  F(16),  F(17),  F(18),  F(19),  F(21),
    F(22),  F(24),  F(25),  F(20),  kNoSlot, kNoSlot, F(132), F(133), F(134), F(23),
    I(0),   I(3),   I(1),   I(4),   I(2),   I(5),   I(6),   I(7),   I(8),   I(9),
    kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, F(15), kNoSlot, kNoSlot, kNoSlot, kNoSlot,
};

// The tile groups after the first fifty: first value (1-based), count and first flag place.
struct BakGroup {
  // One-based, so the reader subtracts 1 to get the field index.
  int firstValue;
  int count;
  int firstPlace;
};

// Groups must stay in ascending order without gaps: the writer ignores firstValue and just
// appends, while the reader trusts it. The counts add up to the whole line: 50 + 40 + 20 + 10 + 20
// + 4 = 144.
constexpr BakGroup kBakDisp2Tiles[] = {
    {51, 40, BDF_GSIMAP}, {91, 20, BDF_AUTOETC}, {111, 10, BDF_KJMAP}, {121, 20, BDF_INTRA}, {141, 4, BDF_DEMTILE},
};

// Reduces any non-zero number to 1, on writing as on reading, so -1 or 2 in a line counts as on.
std::uint8_t FlagOf(int v) { return v != 0 ? 1 : 0; }

// ---- BakDisp (read only) layout ------------------------------------------------------------------------------

constexpr BakSlot kBakDispHead[66] = {
    F(1),   F(2),   F(6),   F(7),   F(11),  F(12),  F(13),  F(14),            // 1-8
    F(132), I(0),   I(3),                                                      // 9-11
    F(9),   F(4),   F(5),   F(16),  F(17),  F(18),  F(19),                     // 12-18
    F(133), I(1),   I(4),   I(6),   I(8),                                      // 19-23
    F(0),                                                                      // 24
    kNoSlot, kNoSlot,                                                          // 25-26
    I(7),   F(10),  F(25),                                                     // 27-29
    kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot,  // 30-39
    F(24),  F(134), I(2),   I(5),   I(9),                                      // 40-44
    F(26),  F(27),  F(28),  F(29),  F(30),  F(31),  F(32),  F(33),  F(34),  F(35),             // 45-54
    F(36),  F(37),  F(38),  F(39),  F(40),  F(41),  F(42),  F(43),  F(44),  F(45),             // 55-64
    kNoSlot, F(3),                                                             // 65-66
};

// Serves both head tables. A kNone slot matches neither test, so its field is skipped and the
// record stays as it was; integers are stored without a range check.
void ApplyBakSlot(const BakSlot& slot, int value, BackgroundDisplayFlags& flags) {
  if (slot.kind == BakSlot::kFlag) flags.place[slot.index] = FlagOf(value);
  if (slot.kind == BakSlot::kInt) flags.value[slot.index] = value;
}

// ---- Vector display members named by their role in the lines ---------------------------------------------------

void TakeLabelFont(const WorkFileValue& v, int first, VectorDispInfo& disp) {
  // The result can be dropped because the callers' count checks leave at least nine fields from
  // `first` on, more than the five a label font needs.
  ParseLabelFontAt(v, first, disp.labelFont);
}

void AddLabelFont(WorkFileLineBuilder& b, const FontRecord& font) { b.Raw(FormatLabelFontFields(font)); }

// Values 1-4 of the user-layer and Shapefile lines: the layer, line, point and polygon flag words.
void TakeElementFlags(const WorkFileValue& v, VectorDispInfo& d) {
  // The DXF line does not go through here, since its third value is the text flag and it has no
  // polygon flag.
  d.elementFlags[VDI_LAYER] = v.Int(0);
  d.elementFlags[VDI_LINE] = v.Int(1);
  d.elementFlags[VDI_POINT] = v.Int(2);
  d.elementFlags[VDI_POLYGON] = v.Int(3);
}

// The shape scale range of the Shapefile and DXF lines: its switch and two denominators.
void AddShapeScaleRange(WorkFileLineBuilder& b, const VectorDispInfo& d) {
  // "%.0f" writes denominators as whole numbers, so 25000.4 is saved as 25000. The minimum comes
  // first here, unlike in the VnbDisp line.
  b.Int(d.shapeScaleLimit).Real("%.0f", d.shapeMinScaleDenom).Real("%.0f", d.shapeMaxScaleDenom);
}

void TakeShapeScaleRange(const WorkFileValue& v, int first, VectorDispInfo& d) {
  d.shapeScaleLimit = v.Int(first);
  d.shapeMinScaleDenom = v.Real(first + 1);
  d.shapeMaxScaleDenom = v.Real(first + 2);
}

}  // namespace

// ---- Background display flags --------------------------------------------------------------------------------

std::string FormatBakDisp2Value(const BackgroundDisplayFlags& flags) {
  WorkFileLineBuilder b("");
  for (const BakSlot& slot : kBakDisp2Head) {
    if (slot.kind == BakSlot::kFlag) {
      b.Int(FlagOf(flags.place[slot.index]));
    } else if (slot.kind == BakSlot::kInt) {
      b.Int(flags.value[slot.index]);
    } else {
      // An empty slot still has to be written, or every later value would shift one field to the
      // left.
      b.Int(0);
    }
  }
  for (const BakGroup& g : kBakDisp2Tiles) {
    for (int i = 0; i < g.count; ++i) b.Int(FlagOf(flags.place[g.firstPlace + i]));
  }
  return b.Value();
}

bool ParseBakDisp2(const WorkFileValue& v, BackgroundDisplayFlags& flags) {
  const int n = v.Count();
  // 74 is the 50 head values plus the 24 map sets of the older form, the shortest line accepted.
  if (n < 74) return false;
  for (int i = 0; i < 50; ++i) ApplyBakSlot(kBakDisp2Head[i], v.Int(i), flags);
  // 90 values are needed for the full first group (50 + 40), so 74 to 89 mean the older form.
  // There field 50 goes to BDF_GSIMAP + 1, not to BDF_GSIMAP as in the current form, and the place
  // BDF_GSIMAP keeps its value.
  if (n < 90) {
    // The older line of 24 GSI map sets, which began with set 1.
    for (int i = 0; i < 24; ++i) flags.place[BDF_GSIMAP + 1 + i] = FlagOf(v.Int(50 + i));
    return true;
  }
  for (const BakGroup& g : kBakDisp2Tiles) {
    // A group is read whole or not at all. With 100 values the first group (up to 90) is taken,
    // the second would need 110, so the loop stops and the last ten values are ignored. Places of
    // unread groups keep their values.
    if (n < g.firstValue - 1 + g.count) break;
    for (int i = 0; i < g.count; ++i) flags.place[g.firstPlace + i] = FlagOf(v.Int(g.firstValue - 1 + i));
  }
  return true;
}

bool ParseBakDisp(const WorkFileValue& v, BackgroundDisplayFlags& flags) {
  const int n = v.Count();
  if (n < 66) return false;
  for (int i = 0; i < 66; ++i) ApplyBakSlot(kBakDispHead[i], v.Int(i), flags);
  // Places of the optional values 67, 68 and 69, which were appended after the 66 fixed ones. Each
  // is tested by itself: a line of 67 values sets place 8 and leaves 21 and 22 alone.
  const int tail[] = {8, 21, 22};
  for (int i = 0; i < 3; ++i) {
    if (n >= 67 + i) flags.place[tail[i]] = FlagOf(v.Int(66 + i));
  }
  return true;
}

// ---- Fonts ---------------------------------------------------------------------------------------------------

bool ParseLabelFontAt(const WorkFileValue& v, int first, FontRecord& font) {
  // Goes negative when `first` lies beyond the last field, which the test below then refuses.
  const int available = v.Count() - first;
  if (first < 0 || available < 5) return false;
  const std::vector<const char*> fields = v.Pointers(first, 10);
  // The number of fields passed on is the size of the list, not 10, because the line may end
  // before the tenth font field.
  ParseFontFields(font, static_cast<int>(fields.size()), fields.data());
  return true;
}

bool ParseShortFontAt(const WorkFileValue& v, int first, FontRecord& font) {
  if (first < 0 || v.Count() - first < 7) return false;
  std::vector<std::string> fields;
  // Copied into strings because FontRecord::Parse takes a list of strings, whereas the label-order
  // parser takes pointers and a count.
  for (int i = first; i < first + 7; ++i) fields.push_back(v.Text(i));
  font.Parse(fields);
  return true;
}

std::string FormatFontDemLegendValue(const FontRecord& title, const FontRecord& items) {
  return FormatShortFontFields(title) + "," + FormatShortFontFields(items);
}

bool ParseFontDemLegend(const WorkFileValue& v, FontRecord& title, FontRecord& items) {
  // Tested for both fonts at once, so that a line with room for just the title does not change the
  // title and then fail. Fields 0-6 and 7-13 are then present, which is why the two results below
  // are not looked at.
  if (v.Count() < 14) return false;
  ParseShortFontAt(v, 0, title);
  ParseShortFontAt(v, 7, items);
  return true;
}

// ---- User-layer display settings -----------------------------------------------------------------------------

std::string FormatGenDispValue(const VectorDispInfo& d) { return d.FormatGenDisp(); }

bool ParseGenDisp(const WorkFileValue& v, VectorDispInfo& d) {
  const std::vector<const char*> fields = v.Pointers(0, v.Count());
  // The count rule for this line is applied by VectorDispInfo::ParseGenDisp, whose verdict is
  // handed back unchanged.
  return d.ParseGenDisp(static_cast<int>(fields.size()), fields.data());
}

// ---- Shapefile and DXF display settings ----------------------------------------------------------------------

std::string FormatShpDisp1Value(const VectorDispInfo& d) {
  WorkFileLineBuilder b("");
  b.Int(d.elementFlags[VDI_LAYER]).Int(d.elementFlags[VDI_LINE]).Int(d.elementFlags[VDI_POINT]);
  b.Int(d.elementFlags[VDI_POLYGON]);
  // Colours are unsigned COLORREF words with red in the lowest byte, so pure red is written as
  // 255. The reader's opposite cast restores the same bits.
  b.Int(static_cast<int>(d.lineColor)).Int(d.lineStyle).Int(static_cast<int>(d.pointColor)).Int(d.pointMark);
  b.Int(static_cast<int>(d.fillColor)).Int(d.fillPattern);
  b.Int(static_cast<int>(d.borderColor)).Int(d.borderStyle);
  b.Int(d.lineTableColumn).Int(d.pointTableColumn).Int(d.polygonTableColumn);
  // The font takes ten fields, after the fifteen above and before the three of the scale range: 15
  // + 10 + 3 = 28.
  AddLabelFont(b, d.labelFont);
  AddShapeScaleRange(b, d);
  return b.Value();
}

bool ParseShpDisp1(const WorkFileValue& v, VectorDispInfo& d) {
  const int n = v.Count();
  // 25 is the fifteen plain values plus a full ten-field font; the scale range was added behind
  // them and is optional.
  if (n < 25) return false;
  TakeElementFlags(v, d);
  d.lineColor = static_cast<COLORREF>(v.Int(4));
  d.lineStyle = v.Int(5);
  d.pointColor = static_cast<COLORREF>(v.Int(6));
  d.pointMark = v.Int(7);
  d.fillColor = static_cast<COLORREF>(v.Int(8));
  d.fillPattern = v.Int(9);
  d.borderColor = static_cast<COLORREF>(v.Int(10));
  d.borderStyle = v.Int(11);
  d.lineTableColumn = v.Int(12);
  d.pointTableColumn = v.Int(13);
  d.polygonTableColumn = v.Int(14);
  TakeLabelFont(v, 15, d);
  // The three values are taken together or not at all; with 25 to 27 values the record keeps the
  // range it had.
  if (n >= 28) TakeShapeScaleRange(v, 25, d);
  return true;
}

bool ParseShpDispOld(const WorkFileValue& v, VectorDispInfo& d) {
  const int n = v.Count();
  if (n < 12) return false;
  TakeElementFlags(v, d);
  d.lineColor = static_cast<COLORREF>(v.Int(4));
  d.lineStyle = v.Int(5);
  d.pointColor = static_cast<COLORREF>(v.Int(6));
  // A running index, because the point mark exists in the longer form alone and pushes everything
  // after it along. With 12 values the fill colour is field 7 and the polygon column field 11;
  // with 22 or more they are fields 8 and 12, and the font starts at 13.
  int at = 7;
  if (n >= 22) d.pointMark = v.Int(at++);
  d.fillColor = static_cast<COLORREF>(v.Int(at++));
  d.fillPattern = v.Int(at++);
  d.lineTableColumn = v.Int(at++);
  d.pointTableColumn = v.Int(at++);
  d.polygonTableColumn = v.Int(at++);
  // Lines of 12 to 20 values leave the label font as it was. With 21 there is no point mark, so
  // the font starts at field 12 and has nine fields.
  if (n > 20) TakeLabelFont(v, at, d);
  // The older lines carried the outline in the fill pattern: 7 and 8 drew the outline in the fill colour.
  if (d.fillPattern == 7 || d.fillPattern == 8) {
    d.borderColor = d.fillColor;
    d.borderStyle = d.fillPattern == 7 ? 1 : 2;
  }
  return true;
}

std::string FormatDxfDispValue(const VectorDispInfo& d) {
  WorkFileLineBuilder b("");
  b.Int(d.elementFlags[VDI_LAYER]).Int(d.elementFlags[VDI_LINE]).Int(d.elementFlags[VDI_TEXT]);
  b.Int(static_cast<int>(d.lineColor)).Int(d.lineStyle);
  AddLabelFont(b, d.labelFont);
  AddShapeScaleRange(b, d);
  return b.Value();
}

bool ParseDxfDisp(const WorkFileValue& v, VectorDispInfo& d) {
  const int n = v.Count();
  // Five plain values plus the ten font fields; the scale range then begins at field 15.
  if (n < 15) return false;
  d.elementFlags[VDI_LAYER] = v.Int(0);
  d.elementFlags[VDI_LINE] = v.Int(1);
  d.elementFlags[VDI_TEXT] = v.Int(2);
  d.lineColor = static_cast<COLORREF>(v.Int(3));
  d.lineStyle = v.Int(4);
  TakeLabelFont(v, 5, d);
  if (n >= 18) TakeShapeScaleRange(v, 15, d);
  return true;
}

// ---- Tooltip rows --------------------------------------------------------------------------------------------

namespace {

// The state a tooltip line is read into: attribute row 1 on with item 1, every other row off with -1.
TooltipSettings TooltipReadStart() {
  // This start shows through mainly after an InfoToolTip2 line, which sets seven attribute rows
  // and no table rows; the full InfoToolTip line overwrites every row.
  TooltipSettings t;
  for (int i = 0; i < kTooltipRows; ++i) {
    t.attrOn[i] = 0;
    t.attrItem[i] = -1;
    t.tableOn[i] = 0;
    t.tableColumn[i] = -1;
  }
  t.attrOn[0] = 1;
  t.attrItem[0] = 1;
  return t;
}

}  // namespace

std::string FormatInfoToolTipValue(const TooltipSettings& t) {
  WorkFileLineBuilder b("");
  b.Int(t.source);
  for (int i = 0; i < kTooltipRows; ++i) b.Int(t.attrOn[i]).Int(t.attrItem[i]).Int(t.tableOn[i]).Int(t.tableColumn[i]);
  return b.Value();
}

bool ParseInfoToolTip(const WorkFileValue& v, TooltipSettings& tip) {
  // 41 values are the source and four values for each of ten rows (1 + 4 × 10).
  if (v.Count() <= 40) return false;
  TooltipSettings t = TooltipReadStart();
  t.source = v.Int(0);
  for (int i = 0; i < kTooltipRows; ++i) {
    // Row i starts at field 1 + 4i, so the third row (i = 2) takes fields 9 to 12.
    t.attrOn[i] = v.Int(1 + 4 * i);
    t.attrItem[i] = v.Int(2 + 4 * i);
    t.tableOn[i] = v.Int(3 + 4 * i);
    t.tableColumn[i] = v.Int(4 + 4 * i);
  }
  // Has to follow the last change to the rows and precede the copy, so that the caller receives
  // the recomputed state with them.
  t.RecomputeEnabled();
  tip = t;
  return true;
}

bool ParseInfoToolTip2(const WorkFileValue& v, TooltipSettings& tip) {
  if (v.Count() < 14) return false;
  TooltipSettings t = TooltipReadStart();
  // This form has no source field, and its pairs start at field 0: row i takes fields 2i and 2i +
  // 1.
  t.source = 0;
  for (int i = 0; i < 7; ++i) {
    t.attrOn[i] = v.Int(2 * i);
    t.attrItem[i] = v.Int(2 * i + 1);
  }
  t.RecomputeEnabled();
  tip = t;
  return true;
}

// ---- Image display records -----------------------------------------------------------------------------------

std::string FormatImageKindDispValue(const RasterDispSettings& s) {
  WorkFileLineBuilder b("");
  b.Int(s.stretchMode).Int(s.tone).Int(s.alpha).Int(s.drawBoundary).Int(s.multiply).Int(s.scaleLimitOn);
  b.Real("%.0f", s.minScaleDenom).Real("%.0f", s.maxScaleDenom);
  return b.Value();
}

bool ParseImageKindDisp(const WorkFileValue& v, RasterDispSettings& out) {
  const int n = v.Count();
  if (n < 4) return false;
  // Starts from defaults instead of the caller's record, so a setting missing from a short line is
  // reset, not kept.
  RasterDispSettings s;
  s.stretchMode = v.Int(0);
  s.tone = v.Int(1);
  s.alpha = v.Int(2);
  s.drawBoundary = v.Int(3);
  if (n >= 5) s.multiply = v.Int(4);
  // The switch and both denominators belong together; a line of 6 or 7 values leaves all three at
  // their defaults.
  if (n >= 8) {
    s.scaleLimitOn = v.Int(5);
    s.minScaleDenom = v.Real(6);
    s.maxScaleDenom = v.Real(7);
  }
  out = s;
  return true;
}

std::string FormatImageLayerDispValue(const RasterDispSettings& s, bool locked) {
  WorkFileLineBuilder b("");
  b.Int(s.flags).Int(s.drawBoundary).Int(s.tone).Int(s.alpha).Int(s.recolor).Int(static_cast<int>(s.recolorColor));
  b.Int(s.stretchMode).Int(s.multiply).Int(locked ? 1 : 0).Int(s.scaleLimitOn);
  b.Real("%.0f", s.minScaleDenom).Real("%.0f", s.maxScaleDenom);
  return b.Value();
}

bool ParseImageLayerDisp(const WorkFileValue& v, RasterDispSettings& s, bool& locked, bool& hasLock) {
  const int n = v.Count();
  // Cleared before the count test, so it is valid even when the function returns false.
  hasLock = false;
  if (n < 1) return false;
  // Any non-zero value becomes exactly RDS_SHOWN; other flag bits the record held are replaced.
  s.flags = v.Int(0) != 0 ? RDS_SHOWN : 0;
  // Unlike the image-kind line, this works on the caller's record, and each value the line lacks
  // keeps its present setting.
  if (n >= 2) s.drawBoundary = v.Int(1);
  if (n >= 3) s.tone = v.Int(2);
  if (n >= 4) s.alpha = v.Int(3);
  if (n >= 5) s.recolor = v.Int(4);
  if (n >= 6) s.recolorColor = static_cast<COLORREF>(v.Int(5));
  if (n >= 7) s.stretchMode = v.Int(6);
  if (n >= 8) s.multiply = v.Int(7);
  if (n >= 9) {
    // `locked` is not written for shorter lines, so callers must look at hasLock before they rely
    // on it.
    locked = v.Int(8) != 0;
    hasLock = true;
  }
  if (n >= 12) {
    s.scaleLimitOn = v.Int(9);
    s.minScaleDenom = v.Real(10);
    s.maxScaleDenom = v.Real(11);
  }
  return true;
}

// ---- Background lines and Digital Map 2500 -------------------------------------------------------------------

std::string FormatVnbDispValue(const BklLineStyle& style) {
  WorkFileLineBuilder b("");
  b.Int(style.visible).Int(static_cast<int>(style.color)).Int(style.lineStyle).Int(style.scaleLimit);
  // The maximum goes before the minimum here, the reverse of the image and shape lines;
  // ParseVnbDisp reads fields 4 and 5 in the same order.
  b.Real("%.0f", style.maxScaleDenom).Real("%.0f", style.minScaleDenom);
  return b.Value();
}

bool ParseVnbDisp(const WorkFileValue& v, BklLineStyle& style) {
  if (v.Count() < 6) return false;
  style.visible = v.Int(0);
  style.color = static_cast<COLORREF>(v.Int(1));
  style.lineStyle = v.Int(2);
  style.scaleLimit = v.Int(3);
  style.maxScaleDenom = v.Real(4);
  style.minScaleDenom = v.Real(5);
  return true;
}

std::string FormatKkdDispValue(const KkdDispInfo& kkd) {
  WorkFileLineBuilder b("");
  for (int i = 0; i < KKD_SWITCHES; ++i) b.Int(kkd.sw[i]);
  return b.Value();
}

bool ParseKkdDisp(const WorkFileValue& v, KkdDispInfo& kkd) {
  const int n = v.Count();
  if (n < 17) return false;
  // A line between the two lengths is treated as the short one: 18 values still set 17 switches.
  // Switches not read keep their state, and values beyond KKD_SWITCHES are ignored.
  const int count = n >= KKD_SWITCHES ? KKD_SWITCHES : 17;
  for (int i = 0; i < count; ++i) kkd.sw[i] = v.Int(i);
  return true;
}

std::string FormatSalDispValue(const SalDispInfo& sal) {
  WorkFileLineBuilder b("");
  for (int i = 0; i < SAL_SWITCHES; ++i) b.Int(sal.sw[i]);
  b.Int(sal.tint.alpha);
  return b.Value();
}

bool ParseSalDisp(const WorkFileValue& v, SalDispInfo& sal) {
  if (v.Count() < SAL_SWITCHES) return false;
  for (int i = 0; i < SAL_SWITCHES; ++i) sal.sw[i] = v.Int(i);
  // The opacity stands behind the switches and may be absent, which keeps the present one. It is
  // held to a byte's range: 300 becomes 255, -5 becomes 0.
  if (v.Count() > SAL_SWITCHES) sal.tint.alpha = std::clamp(v.Int(SAL_SWITCHES), 0, 255);
  return true;
}

// ---- Map decorations -----------------------------------------------------------------------------------------

std::string FormatGyoDispValue(const GyoDispSettings& s) {
  WorkFileLineBuilder b("");
  b.Int(s.lines).Int(s.names).Int(static_cast<int>(s.boundaryColour)).Int(static_cast<int>(s.coastColour));
  b.Int(static_cast<int>(s.nameColour)).Int(s.boundaryStyle).Int(s.coastStyle);
  return b.Value();
}

bool ParseGyoDisp(const WorkFileValue& v, GyoDispSettings& s) {
  if (v.Count() < 7) return false;
  s.lines = v.Int(0);
  s.names = v.Int(1);
  s.boundaryColour = static_cast<COLORREF>(v.Int(2));
  s.coastColour = static_cast<COLORREF>(v.Int(3));
  s.nameColour = static_cast<COLORREF>(v.Int(4));
  s.boundaryStyle = v.Int(5);
  s.coastStyle = v.Int(6);
  return true;
}

namespace {

// MeshDisp1's values 2, 3 and 4 hold switches as bits from bit 0 up, each written 1 when on.
int MeshBit(int on, int bit) { return (on != 0 ? 1 : 0) << bit; }
int MeshBitOf(int packed, int bit) { return (packed >> bit) & 1; }

// Colours and styles, MeshDisp1's values 6-13 (MeshDisp's 8-15), after the two-digit switch.
void ReadMeshColoursAndStyles(const WorkFileValue& v, int first, MeshDispSettings& s) {
  // `first` is 5 for MeshDisp1 and 7 for the older MeshDisp. The order of four colours, then four
  // styles, must match what FormatMeshDisp1Value writes.
  s.colour1 = static_cast<COLORREF>(v.Int(first));
  s.colour2 = static_cast<COLORREF>(v.Int(first + 1));
  s.colour3 = static_cast<COLORREF>(v.Int(first + 2));
  s.colour50 = static_cast<COLORREF>(v.Int(first + 3));
  s.style1 = v.Int(first + 4);
  s.style2 = v.Int(first + 5);
  s.style3 = v.Int(first + 6);
  s.style50 = v.Int(first + 7);
}

}  // namespace

std::string FormatMeshDisp1Value(const MeshDispSettings& s) {
  WorkFileLineBuilder b("");
  b.Int(s.tokyoDatum);
  // Bits 0 to 3 stand for sets 1, 2, 3 and 50 in each packed value. With lines1 and lines3 on, the
  // value is 1 | 4 = 5.
  b.Int(MeshBit(s.lines1, 0) | MeshBit(s.lines2, 1) | MeshBit(s.lines3, 2) | MeshBit(s.lines50, 3));
  // The codes value has a fifth bit for names2, so codes2 and names2 together give 2 | 16 = 18.
  b.Int(MeshBit(s.codes1, 0) | MeshBit(s.codes2, 1) | MeshBit(s.codes3, 2) | MeshBit(s.codes50, 3) |
        MeshBit(s.names2, 4));
  b.Int(MeshBit(s.transparent1, 0) | MeshBit(s.transparent2, 1) | MeshBit(s.transparent3, 2) |
        MeshBit(s.transparent50, 3));
  b.Int(s.twoDigits3);
  for (COLORREF c : {s.colour1, s.colour2, s.colour3, s.colour50}) b.Int(static_cast<int>(c));
  b.Int(s.style1).Int(s.style2).Int(s.style3).Int(s.style50);
  return b.Value();
}

bool ParseMeshDisp1(const WorkFileValue& v, MeshDispSettings& s) {
  if (v.Count() < 13) return false;
  s.tokyoDatum = v.Int(0);
  const int lines = v.Int(1);
  s.lines1 = MeshBitOf(lines, 0);
  s.lines2 = MeshBitOf(lines, 1);
  s.lines3 = MeshBitOf(lines, 2);
  s.lines50 = MeshBitOf(lines, 3);
  const int codes = v.Int(2);
  s.codes1 = MeshBitOf(codes, 0);
  s.codes2 = MeshBitOf(codes, 1);
  s.codes3 = MeshBitOf(codes, 2);
  s.codes50 = MeshBitOf(codes, 3);
  s.names2 = MeshBitOf(codes, 4);
  const int transparent = v.Int(3);
  s.transparent1 = MeshBitOf(transparent, 0);
  s.transparent2 = MeshBitOf(transparent, 1);
  s.transparent3 = MeshBitOf(transparent, 2);
  s.transparent50 = MeshBitOf(transparent, 3);
  s.twoDigits3 = v.Int(4);
  ReadMeshColoursAndStyles(v, 5, s);
  return true;
}

bool ParseMeshDispOld(const WorkFileValue& v, MeshDispSettings& s) {
  // Seven separate switches and eight colours and styles. The datum, names2 and the line, code and
  // transparency switches of sets 1 and 50 have no field here and stay as they are, while the
  // colours and styles of all four sets are replaced.
  if (v.Count() < 15) return false;
  s.lines2 = v.Int(0);
  s.codes2 = v.Int(1);
  s.lines3 = v.Int(2);
  s.codes3 = v.Int(3);
  s.transparent2 = v.Int(4);
  s.transparent3 = v.Int(5);
  s.twoDigits3 = v.Int(6);
  ReadMeshColoursAndStyles(v, 7, s);
  return true;
}

std::string FormatBlDispValue(const BlDispSettings& s) {
  WorkFileLineBuilder b("");
  // "%f" keeps six decimals, so a bound of 35.5 is written as 35.500000.
  b.Int(s.on).Int(s.labels).Real("%f", s.xmin).Real("%f", s.ymin).Real("%f", s.xmax).Real("%f", s.ymax);
  b.Int(s.interval).Int(static_cast<int>(s.colour)).Int(s.lineStyle);
  return b.Value();
}

bool ParseBlDisp(const WorkFileValue& v, bool mercator, BlDispSettings& s) {
  if (v.Count() < 9) return false;
  s.on = v.Int(0);
  s.labels = v.Int(1);
  s.xmin = v.Real(2);
  s.ymin = v.Real(3);
  s.xmax = v.Real(4);
  s.ymax = v.Real(5);
  s.interval = v.Int(6);
  s.colour = static_cast<COLORREF>(v.Int(7));
  s.lineStyle = v.Int(8);
  // Done after the bounds are read, since it corrects the record in place; in other displays the
  // bounds stay as the line gave them.
  if (mercator) HoldGraticuleInMercator(s);
  return true;
}

void HoldGraticuleInMercator(BlDispSettings& s) {
  // Each bound is limited on its outer side alone: ymin is raised to the southern limit, ymax
  // lowered to the northern one, and values within the limits do not change.
  if (s.ymin < -kMercatorClampLat) s.ymin = -kMercatorClampLat;
  if (s.ymax > kMercatorClampLat) s.ymax = kMercatorClampLat;
}

// ---- ProfWnd ------------------------------------------------------------------------------------------------

namespace {
constexpr long long kProfWndSideMax = 32767;
}  // namespace

bool ParseProfWndLine(const WorkFileValue& v, ProfWndLine& line) {
  if (v.Count() <= 6) return false;
  // A fresh record, so whatever the line lacks ends at the ProfWndLine defaults and no pin or
  // design values from an earlier line survive.
  ProfWndLine read;
  read.feature = v.Int(0);
  read.leader = v.Int(1) != 0;
  read.mode = v.Int(2) == 1 ? 1 : 0;
  const RECT r{v.Int(3), v.Int(4), v.Int(5), v.Int(6)};
  // Widened before subtracting: a damaged line with right at 2000000000 and left at -2000000000
  // gives 4000000000, which would overflow an int and could slip past the size test.
  const long long width = static_cast<long long>(r.right) - r.left;
  const long long height = static_cast<long long>(r.bottom) - r.top;
  // The window is drawn at this size: a side beyond what any screen shows leaves the window at its own size.
  if (width > 0 && height > 0 && width <= kProfWndSideMax && height <= kProfWndSideMax) read.rect = r;
  if (v.Count() >= 8) {
    const double interval = v.Real(7);
    // Zero, negative or not a number would hang the sampling: asked again instead.
    if (std::isfinite(interval) && interval > 0.0) read.interval = interval;
  }
  if (v.Count() >= 9) read.vertices = v.Int(8) != 0;
  // The five pin values are taken as a group; with 10 to 13 values the list stays empty.
  if (v.Count() >= 14) {
    for (int i = 9; i < 14; ++i) read.pin.push_back(v.Text(i));
  }
  // A line this long also has the pin group, so design values do not occur without pin values.
  if (v.Count() >= 16) {
    for (int i = 14; i < 16; ++i) read.design.push_back(v.Text(i));
  }
  line = std::move(read);
  return true;
}

std::string FormatProfWndValue(const ProfWndLine& line) {
  char text[256];
  // "%g" writes six significant digits, so an interval of 1234.567 is saved as 1234.57. The
  // longest possible text is about ninety characters, well within the buffer.
  std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%g,%d", line.feature, line.leader ? 1 : 0, line.mode,
                static_cast<int>(line.rect.left), static_cast<int>(line.rect.top), static_cast<int>(line.rect.right),
                static_cast<int>(line.rect.bottom), line.interval, line.vertices ? 1 : 0);
  return text;
}
