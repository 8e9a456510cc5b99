// The attribute list and the joined-table list of a user layer, cell values and value collections.
#include <algorithm>
#include <cstring>

#include "userlayer/Gen.h"

// Lists live features in record order. Deleted records are skipped but keep their index, so with
// record 2 of 3 deleted, rows 1 and 2 carry features 1 and 3. The attr pointer refers to the
// layer's own record and is not a copy.
void Gen::ListFeatureRows(std::vector<FeatureListRow>& rows, bool onlySelected) const {
  rows.clear();
  rows.reserve(m_attributes.size());
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    const int status = GetFeatureStatus(i);
    if (status == ST_DELETED || (onlySelected && status != ST_SELECTED)) continue;
    FeatureListRow r;
    r.feature = i;
    r.selected = status == ST_SELECTED ? 1 : 0;
    r.attr = GetAttribute(i);
    switch (m_nGeomType) {
      case GEOM_POINT: {
        const GENPNT& p = m_points[i];
        r.userId = p.userId;
        r.style[0] = static_cast<int>(p.color);
        r.style[1] = p.mark;
        break;
      }
      case GEOM_LINE: {
        const GENARC& a = m_lines[i];
        r.userId = a.userId;
        r.style[0] = static_cast<int>(a.color);
        r.style[1] = a.lineStyle;
        r.measure1 = a.length;
        break;
      }
      case GEOM_POLYGON: {
        const GENPOL& p = m_polygons[i];
        r.userId = p.userId;
        r.style[0] = static_cast<int>(p.fillColor);
        r.style[1] = p.fillPattern;
        r.style[2] = static_cast<int>(p.borderColor);
        r.style[3] = p.borderLine;
        r.measure1 = p.area;
        r.measure2 = p.perimeter;
        break;
      }
      // Other geometry types have no user id read here, so the record index stands in for it.
      default:
        r.userId = i;
        break;
    }
    rows.push_back(r);
  }
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}

namespace {

// One live feature with its join key. Only key or text is compared, depending on the join; text
// points into the attribute record, so the layer must not change while the entries are in use.
struct KeyEntry {
  int feature = 0;
  int key = 0;
  const char* text = "";
  bool selected = false;
  bool unmatched = false;
};

}  // namespace

// Matches joined rows to features by sorting the features on the join key and binary-searching
// that list for each row. Features 4, 7 and 9 with user ids 20, 10 and 20 sort as 7, 4, 9, so a
// joined row with key 20 gets features 4 and 9. Joined rows without a listed feature are left out.
void Gen::ListJoinedRows(std::vector<JoinedListRow>& rows, bool onlySelected, bool flagUnmatched) const {
  rows.clear();
  rows.reserve(m_joinedRows.size());
  const bool byKeyword = m_nJoinedKey == JOIN_BY_KEYWORD;
  std::vector<KeyEntry> keys;
  // For another geometry type the key list stays empty, and so does the result.
  if (m_nGeomType == GEOM_POINT || m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) {
    const int n = GetRecordCount();
    keys.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const int status = GetFeatureStatus(i);
      if (status == ST_DELETED || (onlySelected && status != ST_SELECTED)) continue;
      KeyEntry e;
      e.feature = i;
      e.selected = status == ST_SELECTED;
      int classColor = 0;
      switch (m_nGeomType) {
        case GEOM_POINT:
          e.key = m_points[i].userId;
          classColor = m_points[i].classColor;
          break;
        case GEOM_LINE:
          e.key = m_lines[i].userId;
          classColor = m_lines[i].classColor;
          break;
        default:
          e.key = m_polygons[i].userId;
          classColor = m_polygons[i].classFillColor;
          break;
      }
      e.unmatched = flagUnmatched && classColor == -1;
      if (byKeyword) {
        const GENATR* a = GetAttribute(i);
        // Text 3 is the keyword. A missing record counts as an empty keyword, so strcmp always
        // gets a valid string.
        e.text = a ? a->texts[3].c_str() : "";
      }
      keys.push_back(e);
    }
  }
  auto less = [byKeyword](const KeyEntry& a, const KeyEntry& b) {
    if (byKeyword) {
      const int c = std::strcmp(a.text, b.text);
      if (c != 0) return c < 0;
    } else if (a.key != b.key) {
      return a.key < b.key;
    }
    // The index breaks ties, which keeps each row's features in ascending order and lets the
    // probe's 0 land before the first match.
    return a.feature < b.feature;
  };
  std::sort(keys.begin(), keys.end(), less);

  for (std::size_t pos = 0; pos < m_joinedRows.size(); ++pos) {
    JoinedCsvRow* jr = m_joinedRows[pos].get();
    // Must come before the probe is filled, which dereferences the keyword.
    if (byKeyword && !jr->keyword) continue;
    KeyEntry probe;
    probe.feature = 0;  // before every real feature of the same key
    probe.key = jr->key;
    probe.text = byKeyword ? jr->keyword->c_str() : "";
    auto it = std::lower_bound(keys.begin(), keys.end(), probe, less);
    JoinedListRow out;
    out.position = static_cast<int>(pos);
    out.row = jr;
    // One feature that is not unmatched clears this. Without flagUnmatched no entry is marked, so
    // every listed row ends up with 0.
    bool all = true;
    for (; it != keys.end(); ++it) {
      // Equal keys lie next to each other after the sort, so the first difference ends the run.
      // Joined rows sharing a key each get the same features.
      const bool same = byKeyword ? std::strcmp(it->text, probe.text) == 0 : it->key == probe.key;
      if (!same) break;
      out.features.push_back(it->feature);
      if (it->selected) out.anySelected = 1;
      if (!it->unmatched) all = false;
    }
    if (out.features.empty()) continue;
    out.allUnmatched = all ? 1 : 0;
    rows.push_back(std::move(out));
  }
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k].rowNumber = static_cast<int>(k) + 1;
}
