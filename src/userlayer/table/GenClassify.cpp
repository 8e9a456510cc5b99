// Classification of the features of a user layer: the class style of one row by class breaks or by unique
// values of one or two keys, stored in the classification fields of the feature records (-1: no class).
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "layer/PuxUndo.h"
#include "platform/CLocaleNumber.h"
#include "styling/RankStyle.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"

namespace {

// Turns the drawer's rank settings into class colours and styles and stores them in the point,
// line and polygon records. A single feature, or the features joined to one table row, passes
// through GetRankStyle and then through the setters, which skip unchanged records and log the
// change for undo. UpdateClassification serves the whole layer: it converts the unique values,
// indexes them in a hash map and writes the fields directly. Both ways have to build and compare
// keys alike, or an edit and a full pass would give the same feature different classes.
constexpr double kNoValue = 1e-12;

// A row's key text as the unique values hold it: cut to 99 bytes, trimmed of blanks, cut to 63 bytes.
std::string RankKeyText(const char* text) {
  std::string s = TruncatedMbcs(text, 99);
  TrimBlanks(s.data());
  // TrimBlanks receives only the character buffer and cannot shorten the std::string, so the
  // length is taken again from the terminator.
  s.resize(std::strlen(s.c_str()));
  return TruncatedMbcs(s.c_str(), 63);
}

// A real key as it compares: equal reals give equal bytes (both zeros the same); false for a NaN, which
// equals nothing.
bool AppendRealKey(std::string& out, double value) {
  if (value != value) return false;
  // The test is also true for -0.0, and the assignment then drops its sign, so both zeros append
  // the same bytes.
  if (value == 0.0) value = 0.0;
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
  return true;
}

void AppendIntegerKey(std::string& out, int value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// The record features are classified with: the drawer's, less the entries switched off in the legend
// check window.
const RankStyle* ClassifyingRank(const Gen& layer) {
  const PuxDraw* draw = layer.GetDrawer();
  return draw ? draw->GetClassifyingRankSettings() : nullptr;
}

}  // namespace

const RankStyle* Gen::GetRankSettings() const {
  const PuxDraw* draw = GetDrawer();
  return draw ? draw->GetRankSettings() : nullptr;
}

// Compares one key of the row, 0 or 1, with one entry of the unique values, in the form given by
// kind. missingText is only ever set to true here, so the caller clears it first. Any change to
// how a value is read or rounded must also be made in the rowKey lambda of UpdateClassification.
bool Gen::EvaluateRankKey(const RankStyle& rank, int key, int kind, const FeatureListRow& row, int entry,
                          bool& missingText) const {
  const int item = key == 0 ? rank.item1 : rank.item2;
  switch (kind) {
    case RANK_VALUE_INTEGER: {
      int value = row.userId;
      // Items 10 to 13 select style[0] to style[3]; any other integer item compares the user id.
      if (item >= 10 && item <= 13) value = row.style[item - 10];
      return value == rank.intValues[key][entry];
    }
    case RANK_VALUE_REAL: {
      const double measure = (item == 15 && m_nGeomType == GEOM_POLYGON) ? row.measure2 : row.measure1;
      char text[64];
      // The measure is rounded to a whole number and read back before comparing, so 1234.6 becomes
      // "1235" and matches a stored 1235.0, not a stored 1234.6.
      std::snprintf(text, sizeof text, "%.0f", measure);
      return vn::StrtodC(text, nullptr) == rank.realValues[key][entry];
    }
    default: {
      const char* text = GetRowCellText(rank.source, item, row);
      if (!text) {
        missingText = true;
        return false;
      }
      const char(&stored)[kRankTextBytes] = key == 0 ? rank.values1[entry] : rank.values2[entry];
      // strnlen bounds the read, since a text that fills the whole array would have no terminator.
      return RankKeyText(text) == std::string(stored, strnlen(stored, kRankTextBytes));
    }
  }
}

// Handles class breaks and unique values of one key. The outputs are written only when a class is
// found, so the caller's starting values, -1 in this file, stand for "no class". The two border
// pointers may be null.
void Gen::EvaluateRankStyle(const FeatureListRow& row, int& colour, int& style, int* borderColour,
                            int* borderLine) const {
  const RankStyle* rank = ClassifyingRank(*this);
  if (!rank) return;
  if (rank->method == RANK_CLASS_BREAKS) {
    const double v = GetRowCellNumber(rank->source, rank->item1, row);
    if (v == kNoValue) return;
    const int n = rank->count < 0 ? 0 : (rank->count > kRankMaxClasses ? kRankMaxClasses : rank->count);
    if (n < 1) return;
    // The largest c whose break lies above the value; the top break itself belongs to class 0.
    int c = -1;
    // The breaks run downwards from breaks[0], with n + 1 of them for n classes, so class c holds
    // breaks[c + 1] <= v < breaks[c]. With breaks 100, 50, 10 and n = 2, the value 70 stops at k =
    // 0 and gets class 0, 50 also gets class 0, and 49 gets class 1.
    for (int k = n; k >= 0; --k) {
      if (rank->breaks[k] > v) {
        c = k;
        break;
      }
    }
    if (c < 0) {
      // No break lies above the value: it either equals the top break or is outside the range. A
      // NaN also ends here and leaves without a class.
      if (v != rank->breaks[0]) return;
      c = 0;
    }
    // c == n means that even the lowest break lies above the value, as with 5 in the breaks 100,
    // 50, 10. Entry n is only a lower limit and has no colour of its own.
    if (c == n || rank->hidden[c]) return;
    colour = static_cast<int>(rank->colors[c]);
    style = rank->style;
    if (borderColour) *borderColour = static_cast<int>(rank->boundaryColor);
    if (borderLine) *borderLine = rank->boundaryStyle;
    return;
  }
  const int n = rank->count < 0 ? 0 : (rank->count > kRankMaxValues ? kRankMaxValues : rank->count);
  for (int e = 0; e < n; ++e) {
    bool missing = false;
    const bool match = EvaluateRankKey(*rank, 0, rank->valueKind[0], row, e, missing);
    // The row's text does not depend on the entry, so once it is missing no later entry can match
    // either.
    if (missing) return;
    if (!match) continue;
    colour = static_cast<int>(rank->colors[e]);
    style = rank->styles[e];
    if (borderColour) *borderColour = static_cast<int>(rank->boundaryColors[e]);
    if (borderLine) *borderLine = rank->boundaryStyles[e];
    return;
  }
}

void Gen::EvaluateRankStyleTwoKeys(const FeatureListRow& row, int& colour, int& style, int* borderColour,
                                   int* borderLine) const {
  const RankStyle* rank = ClassifyingRank(*this);
  if (!rank) return;
  const int n = rank->count < 0 ? 0 : (rank->count > kRankMaxValues ? kRankMaxValues : rank->count);
  for (int e = 0; e < n; ++e) {
    bool missing = false;
    const bool first = EvaluateRankKey(*rank, 0, rank->valueKind[0], row, e, missing);
    if (missing) return;
    // The second key is read only when the first one matches, so a missing second text ends the
    // search only at such an entry.
    const bool second = first && EvaluateRankKey(*rank, 1, rank->valueKind[1], row, e, missing);
    if (missing) return;
    if (!second) continue;
    colour = static_cast<int>(rank->colors[e]);
    style = rank->styles[e];
    if (borderColour) *borderColour = static_cast<int>(rank->boundaryColors[e]);
    if (borderLine) *borderLine = rank->boundaryStyles[e];
    return;
  }
}

// Returns whether there are settings to classify with, not whether a class was found; a caller
// sees the latter from outputs that kept their starting values. An item2 of -1 means that there is
// no second key.
bool Gen::GetRankStyle(const FeatureListRow& row, int& colour, int& style, int* borderColour, int* borderLine) const {
  const RankStyle* rank = ClassifyingRank(*this);
  if (!rank) return false;
  if (rank->method == RANK_UNIQUE_VALUES && rank->item2 != -1) {
    EvaluateRankStyleTwoKeys(row, colour, style, borderColour, borderLine);
  } else {
    EvaluateRankStyle(row, colour, style, borderColour, borderLine);
  }
  return true;
}

// ---- Storing classes -----------------------------------------------------------------------------------------

void Gen::SetPointClass(int i, int colour, int mark) {
  if (!m_points.IsIndex(i)) return;
  GENPNT& p = m_points[i];
  if (p.status == ST_DELETED || p.status == ST_LOCKED) return;
  if (p.classColor == colour && p.classMark == mark) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePoint(i);
  p.classColor = colour;
  p.classMark = mark;
  if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
}

void Gen::SetLineClass(int i, int colour, int lineStyle) {
  if (!m_lines.IsIndex(i)) return;
  GENARC& a = m_lines[i];
  if (a.status == ST_DELETED || a.status == ST_LOCKED) return;
  if (a.classColor == colour && a.classLineStyle == lineStyle) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SaveLine(i);
  a.classColor = colour;
  a.classLineStyle = lineStyle;
  if (undo) undo->AppendMarker(UNDO_LINE_ADDED, i);
}

void Gen::SetPolygonClass(int i, int fillColour, int fillPattern, int borderColour, int borderLine) {
  if (!m_polygons.IsIndex(i)) return;
  GENPOL& p = m_polygons[i];
  if (p.status == ST_DELETED || p.status == ST_LOCKED) return;
  if (p.classFillColor == fillColour && p.classFillPattern == fillPattern && p.classBorderColor == borderColour &&
      p.classBorderLine == borderLine) {
    return;
  }
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePolygon(i);
  p.classFillColor = fillColour;
  p.classFillPattern = fillPattern;
  p.classBorderColor = borderColour;
  p.classBorderLine = borderLine;
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
}

// Features count from 1. The result of GetRankStyle is not needed: a feature without a match is
// stored with -1 in its class fields, which clears a class it had before.
void Gen::ApplyRankStyle(int feature) {
  if (!GetRankSettings() || feature < 1 || feature > GetRecordCount()) return;
  FeatureListRow row;
  BuildFeatureRow(feature, row);
  int colour = -1, style = -1, borderColour = -1, borderLine = -1;
  GetRankStyle(row, colour, style, &borderColour, &borderLine);
  switch (m_nGeomType) {
    case GEOM_POINT: SetPointClass(feature, colour, style); break;
    case GEOM_LINE: SetLineClass(feature, colour, style); break;
    case GEOM_POLYGON: SetPolygonClass(feature, colour, style, borderColour, borderLine); break;
    default: break;
  }
}

// Works only for settings with source 1. The class is evaluated once, from a row holding just the
// first feature and the key of the joined row, and then stored in every feature of that row.
void Gen::ApplyRankStyleFromRow(const JoinedListRow& joined) {
  const RankStyle* rank = ClassifyingRank(*this);
  if (!rank || rank->source != 1 || joined.features.empty() || !joined.row) return;
  FeatureListRow row;
  row.feature = joined.features.front();
  row.userId = joined.row->key;
  int colour = -1, style = -1, borderColour = -1, borderLine = -1;
  GetRankStyle(row, colour, style, &borderColour, &borderLine);
  for (int feature : joined.features) {
    switch (m_nGeomType) {
      case GEOM_POINT: SetPointClass(feature, colour, style); break;
      case GEOM_LINE: SetLineClass(feature, colour, style); break;
      case GEOM_POLYGON: SetPolygonClass(feature, colour, style, borderColour, borderLine); break;
      default: break;
    }
  }
}

// Reclassifies all live features and returns whether any class field changed. Unlike the setters
// it writes no undo records.
bool Gen::UpdateClassification() {
  if (m_nAttrLayout == 1 || !GetRankSettings()) return false;
  RankStyle& stored = GetDrawer()->CreateRankSettings();
  const bool polygon = m_nGeomType == GEOM_POLYGON;
  const bool unique = stored.method == RANK_UNIQUE_VALUES;
  const bool twoKeys = unique && stored.item2 != -1;
  if (unique) {
    // With source 1 the keys are compared as text; otherwise ConvertUniqueValues prepares each key
    // in use. This has to happen before ClassifyingRank is called below, so that the lookup works
    // with the converted entries.
    if (stored.source == 1) {
      stored.valueKind[0] = RANK_VALUE_TEXT;
      if (twoKeys) stored.valueKind[1] = RANK_VALUE_TEXT;
    } else {
      stored.ConvertUniqueValues(1, polygon);
      if (twoKeys) stored.ConvertUniqueValues(2, polygon);
    }
  }

  // Unique values are looked up by their key, first entry first, instead of each feature passing over up to
  // a thousand values. Keys are fixed-width numbers or texts without NULs, joined by a NUL.
  const RankStyle& rank = *ClassifyingRank(*this);
  const int keys = twoKeys ? 2 : 1;
  auto entryKey = [&](int e, std::string& out) {
    out.clear();
    for (int k = 0; k < keys; ++k) {
      if (k > 0) out.push_back('\0');
      switch (rank.valueKind[k]) {
        case RANK_VALUE_INTEGER: AppendIntegerKey(out, rank.intValues[k][e]); break;
        case RANK_VALUE_REAL:
          // An entry whose real value is NaN gets no key and stays out of the map, just as it
          // would never compare equal in EvaluateRankKey.
          if (!AppendRealKey(out, rank.realValues[k][e])) return false;
          break;
        default: {
          const char(&text)[kRankTextBytes] = k == 0 ? rank.values1[e] : rank.values2[e];
          out.append(text, strnlen(text, kRankTextBytes));
          break;
        }
      }
    }
    return true;
  };
  // False when the row has no text for a key, or a NaN: such a feature takes no class.
  auto rowKey = [&](const FeatureListRow& row, std::string& out) {
    out.clear();
    for (int k = 0; k < keys; ++k) {
      if (k > 0) out.push_back('\0');
      const int item = k == 0 ? rank.item1 : rank.item2;
      switch (rank.valueKind[k]) {
        case RANK_VALUE_INTEGER:
          AppendIntegerKey(out, item >= 10 && item <= 13 ? row.style[item - 10] : row.userId);
          break;
        case RANK_VALUE_REAL: {
          const double measure = (item == 15 && polygon) ? row.measure2 : row.measure1;
          char text[64];
          std::snprintf(text, sizeof text, "%.0f", measure);
          if (!AppendRealKey(out, vn::StrtodC(text, nullptr))) return false;
          break;
        }
        default: {
          const char* text = GetRowCellText(rank.source, item, row);
          if (!text) return false;
          out += RankKeyText(text);
          break;
        }
      }
    }
    return true;
  };
  std::unordered_map<std::string, int> entries;
  if (unique) {
    const int n = rank.count < 0 ? 0 : (rank.count > kRankMaxValues ? kRankMaxValues : rank.count);
    entries.reserve(static_cast<std::size_t>(n));
    std::string key;
    for (int e = 0; e < n; ++e) {
      // emplace keeps the entry already present, so of two entries with equal keys the lower index
      // wins, as in the loops of EvaluateRankStyle and EvaluateRankStyleTwoKeys.
      if (entryKey(e, key)) entries.emplace(key, e);
    }
  }

  bool changed = false;
  const int n = GetRecordCount();
  FeatureListRow row;
  std::string key;
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    BuildFeatureRow(i, row);
    // Reset for each feature, so that one without a match gets -1 and does not inherit the class
    // of the feature before it.
    int colour = -1, style = -1, borderColour = -1, borderLine = -1;
    if (unique) {
      const auto found = rowKey(row, key) ? entries.find(key) : entries.end();
      if (found != entries.end()) {
        const int e = found->second;
        colour = static_cast<int>(rank.colors[e]);
        style = rank.styles[e];
        borderColour = static_cast<int>(rank.boundaryColors[e]);
        borderLine = rank.boundaryStyles[e];
      }
    } else {
      EvaluateRankStyle(row, colour, style, &borderColour, &borderLine);
    }
    // Writes only on a difference, which keeps the return value false when a repeated pass gives
    // the same classes.
    auto store = [&](std::int32_t& field, int value) {
      if (field != value) {
        field = value;
        changed = true;
      }
    };
    switch (m_nGeomType) {
      case GEOM_POINT:
        store(m_points[i].classColor, colour);
        store(m_points[i].classMark, style);
        break;
      case GEOM_LINE:
        store(m_lines[i].classColor, colour);
        store(m_lines[i].classLineStyle, style);
        break;
      case GEOM_POLYGON:
        store(m_polygons[i].classFillColor, colour);
        store(m_polygons[i].classFillPattern, style);
        store(m_polygons[i].classBorderColor, borderColour);
        store(m_polygons[i].classBorderLine, borderLine);
        break;
      default:
        break;
    }
  }
  return changed;
}
