// Selection and lock states of the records of a user layer, and the queries that list, count and bound
// the selected features. Only status words change here; repainting is driven by status 1.
#include <algorithm>

#include "userlayer/Gen.h"

namespace {

// Applies fn to the status word of every record of the four feature tables.
template <class Fn>
void ForEachFeatureStatus(GenTable<GENPNT>& points, GenTable<GENARC>& lines, GenTable<GENPOL>& polygons,
                          GenTable<GENTXT>& texts, Fn fn) {
  // Records are numbered from 1 to Count() inclusive. The nodes are not among these four tables,
  // so a transition that must reach them needs its own loop.
  for (int i = 1; i <= points.Count(); ++i) fn(points[i].status);
  for (int i = 1; i <= lines.Count(); ++i) fn(lines[i].status);
  for (int i = 1; i <= polygons.Count(); ++i) fn(polygons[i].status);
  for (int i = 1; i <= texts.Count(); ++i) fn(texts[i].status);
}

// Deleted and locked records are the ones the bulk transitions must leave alone; testing both here
// keeps a deleted record from coming back to life through a status change.
bool IsFreeStatus(int status) { return status != ST_DELETED && status != ST_LOCKED; }

// The toggle of one record: selected becomes 1 (awaiting redraw), anything else selected.
void ToggleStatus(std::int32_t& status) { status = status == ST_SELECTED ? ST_DESELECTED : ST_SELECTED; }

}  // namespace

// ---- Transitions ----------------------------------------------------------------------------------------------

void Gen::ResetSelection() {
  // Both selected records and those still awaiting redraw go straight to normal, so no redraw mark
  // is left behind for the repaint to find.
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [](std::int32_t& s) {
    if (IsFreeStatus(s)) s = ST_NORMAL;
  });
  for (int i = 1; i <= m_nodes.Count(); ++i) {
    if (IsFreeStatus(m_nodes[i].status)) m_nodes[i].status = ST_NORMAL;
  }
}

// Only records awaiting redraw change; selected, locked and deleted ones keep their status.
// LockMarked depends on these marks, so it has to run before this.
void Gen::ClearRedrawMarks() {
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [](std::int32_t& s) {
    if (s == ST_DESELECTED) s = ST_NORMAL;
  });
}

// Works on the table of the layer's own type and returns true only when the record was selected.
// It is left awaiting redraw rather than normal, so that the repaint still sees it. An index
// outside the table, or a layer type without a case here, gives false.
bool Gen::DeselectFeature(int id) {
  std::int32_t* status = nullptr;
  switch (m_nGeomType) {
    case GEOM_POINT: status = m_points.IsIndex(id) ? &m_points[id].status : nullptr; break;
    case GEOM_LINE: status = m_lines.IsIndex(id) ? &m_lines[id].status : nullptr; break;
    case GEOM_POLYGON: status = m_polygons.IsIndex(id) ? &m_polygons[id].status : nullptr; break;
    case GEOM_TEXT: status = m_texts.IsIndex(id) ? &m_texts[id].status : nullptr; break;
    default: break;
  }
  if (!status || *status != ST_SELECTED) return false;
  *status = ST_DESELECTED;
  return true;
}

bool Gen::DeselectAll() {
  bool any = false;
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [&](std::int32_t& s) {
    if (!IsFreeStatus(s)) return;
    s = NextStatusOnDeselect(s);
    // The result tells the caller whether some feature now awaits redraw, not merely whether the
    // loop touched one.
    if (s == ST_DESELECTED) any = true;
  });
  // Nodes return to normal without a redraw mark and have no influence on the result.
  for (int i = 1; i <= m_nodes.Count(); ++i) {
    if (IsFreeStatus(m_nodes[i].status)) m_nodes[i].status = ST_NORMAL;
  }
  return any;
}

// A record awaiting redraw counts as unselected and so becomes selected, while a selected one goes
// directly to normal without a redraw mark. Nodes are inverted too, unlike in SelectAll.
void Gen::InvertSelection() {
  auto invert = [](std::int32_t& s) {
    if (IsFreeStatus(s)) s = s == ST_SELECTED ? ST_NORMAL : ST_SELECTED;
  };
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, invert);
  for (int i = 1; i <= m_nodes.Count(); ++i) invert(m_nodes[i].status);
}

// Locked records come back as normal, not with the selection they may have had before, since the
// status word holds one state at a time.
void Gen::UnlockAll() {
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [](std::int32_t& s) {
    if (s == ST_LOCKED) s = ST_NORMAL;
  });
}

// Locks what was just deselected and still carries the redraw mark; records that are selected at
// this moment stay selected. ResetSelection and ClearRedrawMarks both wipe the marks, so after
// either of them there is nothing left to lock.
void Gen::LockMarked() {
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [](std::int32_t& s) {
    if (s == ST_DESELECTED) s = ST_LOCKED;
  });
}

// The count takes in records that were selected already, and it runs over all four tables. In a
// polygon layer the ring lines are therefore counted beside the polygons, and the result can
// exceed the number of polygons.
int Gen::SelectAll() {
  int n = 0;
  ForEachFeatureStatus(m_points, m_lines, m_polygons, m_texts, [&](std::int32_t& s) {
    if (!IsFreeStatus(s)) return;
    s = ST_SELECTED;
    ++n;
  });
  return n;
}

// The type comes from the caller and not from the layer, which is how nodes or the lines of a
// polygon layer can be toggled on their own. An index of 0, one outside the table or a locked
// record changes nothing.
void Gen::ToggleFeature(int type, int index) {
  if (index == 0) return;
  switch (type) {
    case GEOM_POINT:
      if (m_points.IsIndex(index) && m_points[index].status != ST_LOCKED) ToggleStatus(m_points[index].status);
      break;
    case GEOM_LINE:
      if (m_lines.IsIndex(index) && m_lines[index].status != ST_LOCKED) ToggleStatus(m_lines[index].status);
      break;
    case GEOM_NODE:
      if (m_nodes.IsIndex(index) && m_nodes[index].status != ST_LOCKED) ToggleStatus(m_nodes[index].status);
      break;
    case GEOM_TEXT:
      if (m_texts.IsIndex(index) && m_texts[index].status != ST_LOCKED) ToggleStatus(m_texts[index].status);
      break;
    case GEOM_POLYGON: {
      if (!m_polygons.IsIndex(index) || m_polygons[index].status == ST_LOCKED) return;
      ToggleStatus(m_polygons[index].status);
      // Every ring line toggles by its own status, locked or not.
      for (std::int32_t r : m_polygons[index].rings) {
        if (m_lines.IsIndex(r)) ToggleStatus(m_lines[r].status);
      }
      break;
    }
    default:
      break;
  }
}

// Sets the status rather than toggling it, so an id that occurs twice does no harm. Records not in
// the list keep their status, which makes this an addition to the selection.
void Gen::MarkSelected(int type, const std::vector<int>& ids) {
  for (int id : ids) {
    if (id == 0) continue;
    switch (type) {
      case GEOM_POINT:
        if (m_points.IsIndex(id) && m_points[id].status != ST_LOCKED) m_points[id].status = ST_SELECTED;
        break;
      case GEOM_LINE:
        if (m_lines.IsIndex(id) && m_lines[id].status != ST_LOCKED) m_lines[id].status = ST_SELECTED;
        break;
      case GEOM_NODE:
        if (m_nodes.IsIndex(id) && m_nodes[id].status != ST_LOCKED) m_nodes[id].status = ST_SELECTED;
        break;
      case GEOM_TEXT:
        if (m_texts.IsIndex(id) && m_texts[id].status != ST_LOCKED) m_texts[id].status = ST_SELECTED;
        break;
      case GEOM_POLYGON:
        // This break leaves only the switch; the loop goes on with the next id.
        if (!m_polygons.IsIndex(id) || m_polygons[id].status == ST_LOCKED) break;
        m_polygons[id].status = ST_SELECTED;
        // The ring lines are selected along with their polygon, so that outline and area carry the
        // same status.
        for (std::int32_t r : m_polygons[id].rings) {
          if (m_lines.IsIndex(r)) m_lines[r].status = ST_SELECTED;
        }
        break;
      default:
        break;
    }
  }
}

// ---- Queries ------------------------------------------------------------------------------------------------------

int Gen::GetStatus(int n) const {
  // An index outside the table, or a layer type without a case here, gives 0 instead of failing.
  // AnyLocked relies on this, as it hands over its ids unchecked.
  switch (m_nGeomType) {
    case GEOM_POINT: return m_points.IsIndex(n) ? m_points[n].status : 0;
    case GEOM_LINE: return m_lines.IsIndex(n) ? m_lines[n].status : 0;
    case GEOM_POLYGON: return m_polygons.IsIndex(n) ? m_polygons[n].status : 0;
    case GEOM_TEXT: return m_texts.IsIndex(n) ? m_texts[n].status : 0;
    default: return 0;
  }
}

// Type 0 makes CountSelected use the layer's own type, so selected nodes alone do not count as a
// selection.
bool Gen::HasSelection() const { return CountSelected(0) > 0; }

// For points, lines and annotations this takes two steps: the pick turns the given position into
// the position of a record, and the find then lists what lies there. Testing the whole list means
// that a selected record is noticed even when an unselected one shares its place.
bool Gen::IsSelectedAt(const MapPoint& p) {
  const auto anySelected = [this](const std::vector<int>& ids) {
    return std::any_of(ids.begin(), ids.end(), [this](int i) { return IsSelected(i); });
  };
  std::vector<int> ids;
  // The finds need a running best distance to work with; its final value is not used here.
  double best = 0.0;
  switch (m_nGeomType) {
    case GEOM_POINT: {
      MapPoint at;
      if (!PickPoint(p, at)) return false;
      FindPointsAt(at, best, ids);
      return anySelected(ids);
    }
    case GEOM_LINE: {
      MapPoint at;
      int segment = 0;
      if (!PickLine(p, at, segment)) return false;
      FindLinesAt(at, best, ids);
      return anySelected(ids);
    }
    case GEOM_POLYGON:
      // Polygons need no pick first, since the given position itself is what the find searches
      // with.
      FindPolygonsAtTolerant(p, ids);
      return anySelected(ids);
    case GEOM_TEXT: {
      MapPoint at;
      if (!PickText(p, at)) return false;
      FindTextsAt(at, best, ids);
      return anySelected(ids);
    }
    default:
      return false;
  }
}

bool Gen::HasLockedFeatures() const {
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) == ST_LOCKED) return true;
  }
  return false;
}

// Type 0 stands for the layer's own type. Another type can be asked for by number, including
// nodes, which GetStatus does not cover.
int Gen::CountSelected(int type) const {
  if (type == 0) type = m_nGeomType;
  auto count = [](const auto& table) {
    int n = 0;
    for (int i = 1; i <= table.Count(); ++i) {
      if (table[i].status == ST_SELECTED) ++n;
    }
    return n;
  };
  switch (type) {
    case GEOM_POINT: return count(m_points);
    case GEOM_LINE: return count(m_lines);
    case GEOM_POLYGON: return count(m_polygons);
    case GEOM_NODE: return count(m_nodes);
    case GEOM_TEXT: return count(m_texts);
    default: return 0;
  }
}

bool Gen::AnyLocked(const std::vector<int>& ids) const {
  for (int id : ids) {
    if (GetStatus(id) == ST_LOCKED) return true;
  }
  return false;
}

// The ids replace the list and come in ascending record order.
int Gen::GetSelectedIds(std::vector<int>& ids) const {
  ids.clear();
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) == ST_SELECTED) ids.push_back(i);
  }
  return static_cast<int>(ids.size());
}

int Gen::ListSelectedUserIds(std::vector<int>& ids) const {
  ids.clear();
  // The list has already been emptied, so an annotation layer yields an empty list and not the
  // caller's old one.
  if (m_nGeomType == GEOM_TEXT) return 0;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) == ST_SELECTED) ids.push_back(GetUserId(i));
  }
  return static_cast<int>(ids.size());
}

int Gen::ListSelectedKeywords(std::vector<std::string>& keywords) const {
  if (m_nGeomType == GEOM_POINT || m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) {
    const int n = GetRecordCount();
    for (int i = 1; i <= n; ++i) {
      if (GetStatus(i) != ST_SELECTED) continue;
      const GENATR* a = GetAttribute(i);
      // A selected record without attributes still adds an empty text, which keeps one entry for
      // each selected record, in record order.
      keywords.emplace_back(a ? a->texts[3] : std::string());
    }
  }
  return static_cast<int>(keywords.size());
}

int Gen::ListLiveRecords(std::vector<int>& ids) const {
  ids.clear();
  const int n = GetRecordCount();
  ids.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) != ST_DELETED) ids.push_back(i);
  }
  return static_cast<int>(ids.size());
}

// User ids need not be unique, so this returns every match. Deleted records are passed over, but
// locked ones are listed.
int Gen::ListIdsByUserId(int key, std::vector<int>& ids) const {
  ids.clear();
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return 0;
  const int n = GetRecordCount();
  ids.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) != ST_DELETED && GetUserId(i) == key) ids.push_back(i);
  }
  return static_cast<int>(ids.size());
}

// Turns a record number into its place among the records that are not deleted, or 0 when it has
// none. With records 2 and 3 of five deleted, record 5 has place 3. The count starts from record 1
// on each call, so calling this for every record of a large layer takes quadratic time.
int Gen::LiveOrdinal(int n) const {
  if (m_nGeomType == GEOM_TEXT || n < 1 || n > GetRecordCount() || GetStatus(n) == ST_DELETED) return 0;
  int ordinal = 0;
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) != ST_DELETED) ++ordinal;
  }
  return ordinal;
}

bool Gen::GetSelectionExtent(MapRect& out) const {
  bool any = false;
  MapRect r;
  // The first rectangle is taken over whole instead of being merged, so the initial content of r
  // cannot widen the result.
  auto add = [&](const MapRect& e) {
    if (!any) {
      r = e;
      any = true;
      return;
    }
    r.xmin = std::min(r.xmin, e.xmin);
    r.ymin = std::min(r.ymin, e.ymin);
    r.xmax = std::max(r.xmax, e.xmax);
    r.ymax = std::max(r.ymax, e.ymax);
  };
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) != ST_SELECTED) continue;
    switch (m_nGeomType) {
      // A point enters as a rectangle without size. Points (1, 5) and (4, 2) together give x from
      // 1 to 4 and y from 2 to 5.
      case GEOM_POINT: add(MapRect{m_points[i].x, m_points[i].y, m_points[i].x, m_points[i].y}); break;
      case GEOM_LINE: add(m_lines[i].extent); break;
      case GEOM_POLYGON: add(m_polygons[i].extent); break;
      case GEOM_TEXT: add(MapRect{m_texts[i].x, m_texts[i].y, m_texts[i].x, m_texts[i].y}); break;
      default: break;
    }
  }
  // Without a selection the caller's rectangle stays untouched, so the return value must be
  // checked before it is used.
  if (any) out = r;
  return any;
}

// Looks at the annotation table whatever the layer's type is. The pointer leads into that table,
// so it must not be kept across a change to the table.
const GENTXT* Gen::GetFirstSelectedAnnotation() const {
  for (int i = 1; i <= m_texts.Count(); ++i) {
    if (m_texts[i].status == ST_SELECTED) return &m_texts[i];
  }
  return nullptr;
}

namespace {

// Points and lines fill slots 0 and 1, polygons slots 0 to 3, and the remaining slots keep what
// the caller had in them. The index is not checked here; both callers make sure that it lies
// within the table.
void FillFeatureStyleValues(const Gen& g, int i, FeatureStyle& style) {
  switch (g.GetGeomType()) {
    case GEOM_POINT:
      style.style[0] = static_cast<std::int32_t>(g.Points()[i].color);
      style.style[1] = g.Points()[i].mark;
      break;
    case GEOM_LINE:
      style.style[0] = static_cast<std::int32_t>(g.Lines()[i].color);
      style.style[1] = g.Lines()[i].lineStyle;
      break;
    case GEOM_POLYGON: {
      const GENPOL& p = g.Polygons()[i];
      style.style[0] = static_cast<std::int32_t>(p.fillColor);
      style.style[1] = p.fillPattern;
      style.style[2] = static_cast<std::int32_t>(p.borderColor);
      style.style[3] = p.borderLine;
      break;
    }
    default:
      break;
  }
}

}  // namespace

// The record is chosen by style.feature, which the caller sets beforehand. A number out of range
// or an annotation layer leaves the structure unchanged.
void Gen::GetFeatureStyle(FeatureStyle& style) const {
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return;
  const int i = style.feature;
  if (i < 1 || i > GetRecordCount()) return;
  style.userId = GetUserId(i);
  FillFeatureStyleValues(*this, i, style);
}

// Takes the lowest numbered selected record and fills only the style slots; feature and userId
// stay as the caller left them, and so does everything when nothing is selected.
void Gen::GetFirstSelectedStyle(FeatureStyle& style) const {
  if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetStatus(i) == ST_SELECTED) {
      FillFeatureStyleValues(*this, i, style);
      return;
    }
  }
}

// Adds to the present selection. The return value is the number of records found, and MarkSelected
// passes over locked ones, so it is not necessarily the number newly selected.
int Gen::SelectNear(const MapPoint& centre, double metres) {
  std::vector<int> ids;
  switch (m_nGeomType) {
    case GEOM_POINT: FindPointsWithinDistance(centre, metres, ids); break;
    case GEOM_LINE: FindLinesWithinDistance(centre, metres, ids); break;
    case GEOM_POLYGON: FindPolygonsWithinDistance(centre, metres, ids); break;
    case GEOM_TEXT: FindTextsWithinDistance(centre, metres, ids); break;
    default: return 0;
  }
  MarkSelected(m_nGeomType, ids);
  return static_cast<int>(ids.size());
}
