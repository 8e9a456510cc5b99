// Changes of texts and styles over many features at once: the bulk changes of the attribute list, the
// classification turned into the features' own styles, and a point's picture. Each change is recorded in
// place (saved copy, change, marker), so that one undo brings every feature back.
#include <cstdlib>
#include <cstring>

#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

// Line-style codes above this carry the arrow flag; the drawn style is the code less it.
constexpr int kBulkArrowFlag = 1000;
// Means "leave this colour as it is" in the polygon and annotation changes. COLORREF is unsigned,
// so a test for negative values could never find it and the code compares with this value instead.
// The point and line change takes its colour as an int, where a negative value has that meaning.
constexpr COLORREF kBulkKeepColour = static_cast<COLORREF>(-1);

// A line-style code replaced by a new one: the arrow flag of the old code goes with it.
int BulkReplacedLineStyle(int oldCode, int newCode) {
  // With an old code of 1003 and a new code of 5 the result is 1005; with an old code of 3 it is
  // 5. An old code of exactly 1000 counts as having no arrow.
  return oldCode > kBulkArrowFlag ? newCode + kBulkArrowFlag : newCode;
}

}  // namespace

// Both halves are needed: the display flag may be set while no rank settings exist, and then there
// are no classes to draw or to copy.
bool Gen::IsClassifiedDisplay() const {
  return (GetDisplaySettings().displayFlags & VDD_RANK) && GetRankSettings();
}

bool Gen::SetImageFile(int index, const char* path) {
  // Records count from 1. Slot 0 of the attribute table is only a placeholder, so index 0 is
  // refused together with the indexes past the end.
  if (index < 1 || index >= static_cast<int>(m_attributes.size())) return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->BeginGroup("点の属性情報の変更"_sj, true);
    undo->SaveAttributes(index);
  }
  // A null path clears the picture, just as an empty one does.
  m_attributes[static_cast<std::size_t>(index)]->texts[5] = path ? path : "";
  if (undo) undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, index);
  return true;
}

// Opens no undo group of its own; the bulk commands do that once before their loops, so that all
// features fall into one step. The marker is appended even if the text was not stored, which keeps
// each saved copy paired with its marker.
bool Gen::BulkChangeText(int i, int field, const char* text) {
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SaveAttributes(i);
  // Callers count text fields from 1 and SetAttributeText counts from 0, so field 1 goes to text
  // 0.
  const bool stored = SetAttributeText(i, field - 1, text);
  if (undo) undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
  return stored;
}

bool Gen::BulkChangeAttributes(int field, const char* text, int colour, int code, int arrow) {
  // Field 0 stands for the user number, which lies in the feature record; fields from 1 up are
  // attribute texts, and a negative field changes neither. For colour, code and arrow a negative
  // value means no change.
  const bool recordChange = field == 0 || colour >= 0 || code >= 0 || arrow >= 0;
  // Leaves before BeginGroup, so a call that asks for nothing adds no empty step to the undo log.
  if (field <= 0 && !recordChange) return false;
  const char* group = nullptr;
  if (m_nGeomType == GEOM_POINT) group = "点の属性情報の一括変更"_sj;
  else if (m_nGeomType == GEOM_LINE) group = "線の属性情報の一括変更"_sj;
  else return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup(group, true);
  // strtol gives 0 for text that does not start with a number, so such text, like a null one, sets
  // the user number to 0.
  const int userId = field == 0 && text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
  const bool classified = IsClassifiedDisplay();
  bool changed = false;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) != ST_SELECTED) continue;
    if (field > 0 && BulkChangeText(i, field, text)) changed = true;
    if (recordChange) {
      if (m_nGeomType == GEOM_POINT) {
        // The copy has to be saved before the first assignment below, or undo would bring back the
        // changed values.
        if (undo) undo->SavePoint(i);
        GENPNT& p = m_points[i];
        if (field == 0) p.userId = userId;
        if (colour >= 0) p.color = static_cast<COLORREF>(colour);
        if (code >= 0) p.mark = code;
        if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
      } else {
        if (undo) undo->SaveLine(i);
        GENARC& a = m_lines[i];
        if (field == 0) a.userId = userId;
        if (colour >= 0) a.color = static_cast<COLORREF>(colour);
        if (code >= 0) a.lineStyle = BulkReplacedLineStyle(a.lineStyle, code);
        // Here 0 switches the arrow on and 1 switches it off. This runs after the new code is set,
        // so an explicit choice overrides the flag carried over: old code 1003, new code 5 and
        // arrow 1 give 1005 and then 5. The comparisons keep the flag from being added or taken
        // off twice.
        if (arrow == 0 && a.lineStyle < kBulkArrowFlag) a.lineStyle += kBulkArrowFlag;
        else if (arrow == 1 && a.lineStyle > kBulkArrowFlag) a.lineStyle -= kBulkArrowFlag;
        if (undo) undo->AppendMarker(UNDO_LINE_ADDED, i);
      }
      changed = true;
    }
    // Comes after the edits so that the class style is worked out from the new values.
    if (classified) ApplyRankStyle(i);
  }
  // Counts the whole command as one modification, however many features it touched.
  if (changed) ++m_nModified;
  return changed;
}

// Follows the same scheme as BulkChangeAttributes, but the colours are full COLORREF values, so
// "keep" is kBulkKeepColour here and a negative number only for the pattern and the border line.
bool Gen::BulkChangePolygonAttributes(int field, const char* text, COLORREF fillColour, int fillPattern,
                                      COLORREF borderColour, int borderLine) {
  const bool recordChange = field == 0 || fillColour != kBulkKeepColour || borderColour != kBulkKeepColour ||
                            fillPattern >= 0 || borderLine >= 0;
  if (field <= 0 && !recordChange) return false;
  if (m_nGeomType != GEOM_POLYGON) return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("面の属性情報の一括変更"_sj, true);
  const int userId = field == 0 && text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
  const bool classified = IsClassifiedDisplay();
  bool changed = false;
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    if (m_polygons[i].status != ST_SELECTED) continue;
    if (field > 0 && BulkChangeText(i, field, text)) changed = true;
    if (recordChange) {
      if (undo) undo->SavePolygon(i);
      GENPOL& p = m_polygons[i];
      if (field == 0) p.userId = userId;
      if (fillColour != kBulkKeepColour) p.fillColor = fillColour;
      if (fillPattern >= 0) p.fillPattern = fillPattern;
      if (borderColour != kBulkKeepColour) p.borderColor = borderColour;
      if (borderLine >= 0) p.borderLine = borderLine;
      if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
      changed = true;
    }
    if (classified) ApplyRankStyle(i);
  }
  if (changed) ++m_nModified;
  return changed;
}

// The style argument is a template, not a complete style: a colour equal to kBulkKeepColour, a
// negative number or an empty face name leaves that part of the annotation alone.
bool Gen::BulkChangeAnnotationAttributes(const char* text, bool changeStyle, const GENTXT& style) {
  if (m_nGeomType != GEOM_TEXT) return false;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("注記の属性情報の一括変更"_sj, true);
  // Empty text means "keep the texts", so this command cannot blank annotations.
  const bool changeText = text && *text;
  bool changed = false;
  for (int i = 1; i <= m_texts.Count(); ++i) {
    if (m_texts[i].status != ST_SELECTED) continue;
    if (changeText && BulkChangeText(i, 1, text)) changed = true;
    if (!changeStyle) continue;
    if (undo) undo->SaveText(i);
    GENTXT& t = m_texts[i];
    if (style.textColor != kBulkKeepColour) t.textColor = style.textColor;
    if (style.backColor != kBulkKeepColour) t.backColor = style.backColor;
    if (style.backMode >= 0) t.backMode = style.backMode;
    if (style.vertical >= 0) t.vertical = style.vertical;
    if (style.realHeight >= 0) t.realHeight = style.realHeight;
    // The face name decides for the whole font: height, weight and italic are taken over only
    // together with it, and are ignored when it is empty.
    if (style.faceName[0]) {
      std::memcpy(t.faceName, style.faceName, sizeof t.faceName);
      // The copy takes the full array, so the last byte is set to end the name even if the
      // template filled every byte.
      t.faceName[sizeof t.faceName - 1] = '\0';
      t.fontHeight = style.fontHeight;
      t.fontWeight = style.fontWeight;
      t.italic = style.italic;
    }
    if (style.hAlign >= 0) t.hAlign = style.hAlign;
    if (style.vAlign >= 0) t.vAlign = style.vAlign;
    if (undo) undo->AppendMarker(UNDO_TEXT_ADDED, i);
    changed = true;
  }
  if (changed) ++m_nModified;
  return changed;
}

// Returns the number of features converted. Mask bit 1 takes the colour (the fill colour for
// polygons), 2 the mark, line style or fill pattern, 4 the border colour and 8 the border line.
// Mask 5 thus copies both colours of a polygon, but only the colour of a point or line.
int Gen::CopyRankToAttributes(int mask) {
  if (!IsClassifiedDisplay()) return 0;
  const char* group = nullptr;
  if (m_nGeomType == GEOM_POINT) group = "点の色分けを属性情報へ転記"_sj;
  else if (m_nGeomType == GEOM_LINE) group = "線の色分けを属性情報へ転記"_sj;
  else if (m_nGeomType == GEOM_POLYGON) group = "面の色分けを属性情報へ転記"_sj;
  else return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup(group, true);
  int count = 0;
  // Locked and unselected features take their class too: the command turns the whole display into styles.
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) == ST_DELETED) continue;
    if (m_nGeomType == GEOM_POINT) {
      GENPNT& p = m_points[i];
      // A class colour of -1 means the feature has no class. It keeps its own style, gets no undo
      // entry and is not counted.
      if (p.classColor == -1) continue;
      if (undo) undo->SavePoint(i);
      if (mask & 1) p.color = static_cast<COLORREF>(p.classColor);
      if (mask & 2) p.mark = p.classMark;
      if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
    } else if (m_nGeomType == GEOM_LINE) {
      GENARC& a = m_lines[i];
      if (a.classColor == -1) continue;
      if (undo) undo->SaveLine(i);
      if (mask & 1) a.color = static_cast<COLORREF>(a.classColor);
      // The arrow belongs to the feature and not to its class: style 1002 with class style 4
      // becomes 1004.
      if (mask & 2) a.lineStyle = BulkReplacedLineStyle(a.lineStyle, a.classLineStyle);
      if (undo) undo->AppendMarker(UNDO_LINE_ADDED, i);
    } else {
      GENPOL& p = m_polygons[i];
      if (p.classFillColor == -1) continue;
      if (undo) undo->SavePolygon(i);
      if (mask & 1) p.fillColor = static_cast<COLORREF>(p.classFillColor);
      if (mask & 2) p.fillPattern = p.classFillPattern;
      if (mask & 4) p.borderColor = static_cast<COLORREF>(p.classBorderColor);
      if (mask & 8) p.borderLine = p.classBorderLine;
      if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
    }
    ++count;
  }
  if (count > 0) ++m_nModified;
  return count;
}
