// The attribute searches of a user layer: text, numeric and date conditions over the attribute records,
// and the road-information and annotation text searches over a list of candidates.
#include <cmath>
#include <cstdlib>

#include "layer/FindMatch.h"
#include "layer/FindRequest.h"
#include "userlayer/Gen.h"
#include "util/text/DateTimeText.h"
#include "view/PuxDraw.h"

namespace {

// A missing record or field reads as an empty text, so callers can look at the first character
// without a null test.
const char* GenFindField(const Gen& gen, int i, int field) {
  const GENATR* attr = gen.GetAttribute(i);
  const char* text = attr ? attr->GetField(field) : nullptr;
  return text ? text : "";
}

// Whether a condition names something to compare at all.
bool GenFindCondUsed(const FindCond& c) { return c.item >= 0 && c.match >= 0 && !c.value.empty(); }

// Numeric items 11 to 18 exist only for one geometry kind each.
bool GenNumberItemApplies(int item, int geom) {
  switch (item) {
    case 11: return geom == GEOM_POINT;
    case 12: case 16: return geom == GEOM_LINE;
    case 13: case 14: case 15: case 17: case 18: return geom == GEOM_POLYGON;
    // Items 0 to 10 apply to any geometry kind; a negative item or one above 18 applies to none.
    default: return item >= 0 && item <= 10;
  }
}

// Measures are compared as whole numbers, so a length of 119.6 is found by searching for 120.
double GenRoundMeasure(double v) { return std::round(v); }

}  // namespace

// ---- Per feature ------------------------------------------------------------------------------------------------

bool Gen::MatchStringConditions(const FindRequest& request, int i) const {
  FindResultJoin join;
  for (const FindCond& c : request.conds) {
    // A skipped condition is not added to the join, so it counts neither for nor against the
    // feature.
    if (!GenFindCondUsed(c) || c.item >= kGenAttrTexts) continue;
    const char* text = GenFindField(*this, i, c.item);
    bool result;
    if (!*text) {
      // An empty field is found only by a value of two double quotes, whatever kind of match was
      // chosen.
      result = c.value == "\"\"";
    } else if (request.caseSensitive) {
      result = MatchSjisText(text, c.value, c.match);
    } else {
      result = MatchSjisText(LowerSjisLatin(text), c.value, c.match);
    }
    join.Add(c.link, result);
  }
  return join.Matches();
}

bool Gen::MatchNumberConditions(const FindRequest& request, int i) const {
  FindResultJoin join;
  for (const FindCond& c : request.conds) {
    if (!GenFindCondUsed(c) || c.match > 5 || !GenNumberItemApplies(c.item, m_nGeomType)) continue;
    const double value = FindNumberValue(c.value.c_str());
    double field = 0.0;
    bool known = true;
    switch (c.item) {
      case 0: field = GetUserId(i); break;
      case 10:
        // Item 10 is the colour, read from the table of the layer's own geometry kind; for
        // polygons it is the fill colour.
        field = m_nGeomType == GEOM_POINT  ? m_points[i].color
                : m_nGeomType == GEOM_LINE ? m_lines[i].color
                                           : m_polygons[i].fillColor;
        break;
      case 11: field = m_points[i].mark; break;
      case 12: field = m_lines[i].lineStyle; break;
      case 13: field = m_polygons[i].fillPattern; break;
      case 14: field = m_polygons[i].borderColor; break;
      case 15: field = m_polygons[i].borderLine; break;
      case 16: field = GenRoundMeasure(LineLength(i)); break;
      case 17:
      case 18: {
        double area = 0.0, perimeter = 0.0;
        // Both measures come from one call; the item then picks the one to compare.
        PolygonMeasures(i, area, perimeter);
        field = GenRoundMeasure(c.item == 17 ? area : perimeter);
        break;
      }
      default: {
        // Items 1 to 9 are the attribute texts, whose fields count from 0: item 3 reads field 2.
        const char* text = GenFindField(*this, i, c.item - 1);
        known = IsFindNumberText(text);
        if (known) field = FindNumberValue(text);
        break;
      }
    }
    // An empty or non-numeric text differs from every number and equals none.
    join.Add(c.link, known ? CompareFindNumber(field, value, c.match) : c.match == 1);
  }
  return join.Matches();
}

bool Gen::MatchDateRange(const FindTextRequest& request, int i) const {
  const int date = ParseDateToYmd(GenFindField(*this, i, request.targets == 1 ? 8 : 1));
  const int from = ParseDateToYmd(request.fromDate.c_str());
  const int to = ParseDateToYmd(request.text.c_str());
  // A 0 stands for a date that could not be read; without this test it would take part in the
  // range as a very early one.
  if (date == 0 || from == 0 || to == 0) return false;
  // The two limits may come in either order, and both belong to the range.
  return date >= std::min(from, to) && date <= std::max(from, to);
}

bool Gen::MatchRoadRouteText(const FindTextRequest& request, const std::string& text, int i) const {
  // Bit 0 is the UserID, which FindByText compares itself, so at least one other target must be
  // set. The request and the layer must both have layout 1.
  if ((request.targets & ~1) == 0 || request.layout != 1 || GetAttrLayout() != 1) return false;
  const int mode = request.match == 0 ? 1 : 2;
  for (int bit = 1; bit <= 5; ++bit) {
    if (!(request.targets & (1 << bit))) continue;
    // Bits 1 to 5 stand for fields 0 to 4: targets of 6, bits 1 and 2, search fields 0 and 1.
    const char* field = GenFindField(*this, i, bit - 1);
    if (MatchSjisText(request.caseSensitive ? std::string(field) : LowerSjisLatin(field), text, mode)) return true;
  }
  if (request.targets & (1 << 6)) {
    const std::string routes = GenFindField(*this, i, 5);
    // Field 5 holds a comma-separated list, and each entry is matched by itself. "12,345" is tried
    // as "12" from position 0, then as "345" from position 3, where no further comma ends the
    // loop.
    for (std::size_t start = 0;;) {
      // A plain byte search is enough: the comma is not a possible second byte of a Shift-JIS
      // character.
      const std::size_t comma = routes.find(',', start);
      const std::size_t end = comma == std::string::npos ? routes.size() : comma;
      if (MatchSjisText(std::string_view(routes).substr(start, end - start), text, mode)) return true;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (request.targets & (1 << 7)) {
    if (MatchSjisText(GenFindField(*this, i, 6), text, mode) || MatchSjisText(GenFindField(*this, i, 7), text, mode))
      return true;
  }
  return false;
}

bool Gen::MatchAnnotationText(const FindTextRequest& request, const std::string& text, int i) const {
  const char* own = GenFindField(*this, i, 0);
  // An empty search text finds the annotations that are empty themselves, whatever the kind of
  // match.
  if (text.empty()) return !*own;
  return MatchSjisText(request.caseSensitive ? std::string(own) : LowerSjisLatin(own), text, request.match);
}

// ---- Over the layer -----------------------------------------------------------------------------------------

namespace {

// Selects the live, unlocked features of the layer's kind (points, lines, polygons) for which `match`
// holds, skipping those its classification hides; a polygon takes its rings with it.
template <class Match>
int GenSelectWhere(Gen& gen, Match&& match) {
  const PuxDraw* draw = gen.GetDrawer();
  // Without a drawer there is no classification to hide anything.
  const bool hideUnclassified = draw && draw->HidesUnclassified();
  int n = 0;
  auto take = [&](std::int32_t& status, std::int32_t classValue, int i) {
    // The match comes last, so it runs only for features that can be selected. Features selected
    // before pass too and are counted again if they match; those that do not match keep their
    // status.
    if (status == ST_DELETED || status == ST_LOCKED || (hideUnclassified && classValue == -1) || !match(i)) return false;
    status = ST_SELECTED;
    ++n;
    return true;
  };
  switch (gen.GetGeomType()) {
    case GEOM_POINT:
      for (int i = 1; i <= gen.Points().Count(); ++i) take(gen.Points()[i].status, gen.Points()[i].classColor, i);
      break;
    case GEOM_LINE:
      for (int i = 1; i <= gen.Lines().Count(); ++i) take(gen.Lines()[i].status, gen.Lines()[i].classColor, i);
      break;
    case GEOM_POLYGON:
      for (int i = 1; i <= gen.Polygons().Count(); ++i) {
        GENPOL& p = gen.Polygons()[i];
        if (!take(p.status, p.classFillColor, i)) continue;
        // The ring lines are marked along with their polygon but do not add to the count.
        for (std::int32_t r : p.rings) {
          if (gen.Lines().IsIndex(r)) gen.Lines()[r].status = ST_SELECTED;
        }
      }
      break;
    default: break;
  }
  return n;
}

}  // namespace

int Gen::FindByString(const FindRequest& request) {
  return GenSelectWhere(*this, [&](int i) { return MatchStringConditions(request, i); });
}

int Gen::FindByNumber(const FindRequest& request) {
  return GenSelectWhere(*this, [&](int i) { return MatchNumberConditions(request, i); });
}

int Gen::FindByDate(const FindTextRequest& request) {
  if (request.text.empty()) return 0;
  return GenSelectWhere(*this, [&](int i) { return MatchDateRange(request, i); });
}

int Gen::FindByText(const FindTextRequest& request, const std::vector<int>& candidates) {
  // Lowered once here for all candidates; the match functions lower the field's side.
  const std::string text = request.caseSensitive ? request.text : LowerSjisLatin(request.text);
  int n = 0;
  // Annotations are handled here because GenSelectWhere covers only points, lines and polygons.
  if (m_nGeomType == GEOM_TEXT) {
    for (int i : candidates) {
      if (!m_texts.IsIndex(i) || m_texts[i].status == ST_LOCKED || m_texts[i].status == ST_DELETED) continue;
      if (!MatchAnnotationText(request, text, i)) continue;
      m_texts[i].status = ST_SELECTED;
      ++n;
    }
    return n;
  }
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return 0;
  const bool byUserId = (request.targets & 1) != 0;
  const int userId = byUserId ? std::atoi(request.text.c_str()) : 0;
  // Indices start at 1, so 5 records need 6 flags and flag 0 stays unused. With flags, a candidate
  // named twice is still counted once.
  std::vector<char> wanted(static_cast<std::size_t>(GetRecordCount()) + 1, 0);
  for (int i : candidates) {
    if (i < 1 || i > GetRecordCount()) continue;
    wanted[static_cast<std::size_t>(i)] =
        (byUserId && userId == GetUserId(i)) || MatchRoadRouteText(request, text, i) ? 1 : 0;
  }
  // Goes over the whole layer, which applies the status and classification rules to the candidates
  // and takes a polygon's rings along.
  return GenSelectWhere(*this, [&](int i) { return wanted[static_cast<std::size_t>(i)] != 0; });
}
