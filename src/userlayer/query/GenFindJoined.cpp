// The search over a user layer's joined table: rows that meet the conditions select their features.
#include "layer/FindMatch.h"
#include "layer/FindRequest.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedTable.h"
#include "util/Messages.h"
#include "view/PuxDraw.h"

// Turns a find request into a selection: each row of the joined table is tested against the
// request's conditions, and the features listed under a passing row are selected if they are live,
// not locked and not hidden by the classification. A condition with a negative item or match, an
// empty value or an item beyond the row's cells adds nothing to the joined result. In a text
// search an empty cell matches only a value of two quote marks, whatever the match code; in a
// number search a cell that is no number satisfies match 1 alone.
bool Gen::MatchJoinedConditions(const FindRequest& request, const std::vector<std::string>& cells) const {
  FindResultJoin join;
  for (const FindCond& c : request.conds) {
    if (c.item < 0 || c.match < 0 || c.value.empty() || c.item >= static_cast<int>(cells.size())) continue;
    const std::string& cell = cells[static_cast<std::size_t>(c.item)];
    bool result;
    if (request.kind == 1) {
      if (cell.empty()) {
        result = c.value == "\"\"";
      } else {
        result = MatchSjisText(request.caseSensitive ? cell : LowerSjisLatin(cell), c.value, c.match);
      }
    } else {
      if (c.match > 5) continue;
      result = IsFindNumberText(cell.c_str())
                   ? CompareFindNumber(FindNumberValue(cell.c_str()), FindNumberValue(c.value.c_str()), c.match)
                   : c.match == 1;
    }
    join.Add(c.link, result);
  }
  return join.Matches();
}

// Returns how many ids passed, so an id given twice or already selected still counts.
int Gen::SelectIndexList(const std::vector<int>& ids) {
  int n = 0;
  for (int id : ids) {
    if (!IsLiveFeature(id) || GetStatus(id) == ST_LOCKED) continue;
    MarkSelected(m_nGeomType, {id});
    ++n;
  }
  return n;
}

int Gen::SelectJoinedMatches(const FindRequest& request) {
  if (m_joined->IsEmpty()) return 0;
  if (!request.includeHidden && !IsVisible()) {
    const std::string message = GetName() + " レイヤは非表示です。"_sj;
    ShowWarning("%s", message.c_str());
    return 0;
  }
  // The early returns come before this, so an empty table or a hidden layer leaves the old
  // selection as it was.
  DeselectAll();
  const PuxDraw* draw = GetDrawer();
  const bool hideUnclassified = draw && draw->HidesUnclassified();
  std::vector<JoinedListRow> rows;
  ListJoinedRows(rows, false, hideUnclassified);
  int count = 0;
  std::vector<int> shown;
  for (const JoinedListRow& row : rows) {
    if (!row.row || !MatchJoinedConditions(request, row.row->values)) continue;
    shown.clear();
    for (int i : row.features) {
      const bool hidden = hideUnclassified && (m_nGeomType == GEOM_POINT  ? m_points[i].classColor == -1
                                               : m_nGeomType == GEOM_LINE ? m_lines[i].classColor == -1
                                                                          : m_polygons[i].classFillColor == -1);
      if (!hidden) shown.push_back(i);
    }
    count += SelectIndexList(shown);
  }
  if (!request.silent) {
    if (count == 0) ShowWarning("%s", "該当するデータが見つかりませんでした。"_sj);
    // Runs with no match too, since the old selection was cleared; a silent caller gets no repaint
    // from here.
    RedrawSelection();
  }
  return count;
}
