// Commands that change the ring structure of the polygons of a polygon layer: multipart polygons, splits
// by a drawn line, merges into the outline, holes cut out of an enclosing polygon, and the release of
// holes and parts into polygons of their own. Each checks everything it can before it opens its group, so
// a refusal leaves both logs as they were.
#include <algorithm>

#include "layer/PuxUndo.h"
#include "orvlib/PolygonMerge.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/WaitWindow.h"

namespace {

// Rectangles that meet, touching edges included.
bool PolygonEditRectsMeet(const MapRect& a, const MapRect& b) {
  // Comparing with <= lets a shared edge count as meeting: x ranges 0 to 5 and 5 to 9 overlap at
  // 5. A strict test would drop polygons that only touch the drawn line's extent.
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// The box starts as zeros, so it holds defined values before GetPointVectorExtent fills it in the
// order xmin, ymin, xmax, ymax.
MapRect PolygonEditExtentOf(const std::vector<MapPoint>& pts) {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(pts, box);
  return MapRect{box[0], box[1], box[2], box[3]};
}

// The proper crossings between the lines of a list whose extents meet, each pair once. Pairs are found by
// sorting the extents, not by trying every pair. The progress goes from `base` + 1 to `base` + n.
void PolygonEditPairCrossings(const Gen& g, const std::vector<std::int32_t>& lines, std::vector<MapPoint>& out,
                              vn::WaitWindow* progress, int base) {
  std::vector<SegmentBox> boxes;
  boxes.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!g.Lines().IsIndex(lines[k])) continue;
    const MapRect& e = g.Lines()[lines[k]].extent;
    // The box carries the position k in `lines`, not the line number, so that the pairs below can
    // be ordered and tied to the progress. Invalid line numbers get no box and therefore never
    // appear in a pair.
    boxes.push_back(SegmentBox{e.xmin, e.ymin, e.xmax, e.ymax, static_cast<int>(k)});
  }
  int shown = 0;
  for (const auto& [i, j] : OverlappingSegmentPairs(boxes, boxes)) {
    // The position moves only when a larger i turns up, so the bar cannot run backwards whatever
    // order the pairs arrive in.
    if (progress && i + 1 > shown) {
      shown = i + 1;
      progress->SetPos(base + shown);
    }
    // The list is matched against itself, so a pair can come as (2,5) and as (5,2), and a line can
    // meet itself as (2,2). Keeping j > i leaves (2,5) alone; crossings of a line with itself are
    // not looked for here.
    if (j <= i) continue;
    const GenVertices& a = g.Lines()[lines[static_cast<std::size_t>(i)]].points;
    const GenVertices& b = g.Lines()[lines[static_cast<std::size_t>(j)]].points;
    PolylineIntersections(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data(), out, 1);
  }
}

// The progress window without Cancel that the crossing checks show.
class PolygonEditProgress {
 public:
  PolygonEditProgress(const std::string& caption, const char* message, int range) {
    m_dlg.Create(nullptr);
    m_dlg.SetTitle(caption.c_str());
    m_dlg.SetMessage(message);
    m_dlg.SetRange(0, range);
  }
  ~PolygonEditProgress() { m_dlg.DestroyWindow(); }
  vn::WaitWindow* Dialog() { return &m_dlg; }

 private:
  vn::WaitWindow m_dlg{vn::WaitWindowKind::kProgressNoCancel};
};

}  // namespace

// ---- Shared steps --------------------------------------------------------------------------------------------------

std::vector<std::int32_t> Gen::CollectRingLines(const std::vector<int>& polygons) const {
  // Rings are appended polygon by polygon in the order given, and within a polygon in its own ring
  // order. MakeMultipart relies on this when it builds the part counts in a second loop over the
  // same ids.
  std::vector<std::int32_t> lines;
  for (int p : polygons) {
    if (m_polygons.IsIndex(p)) lines.insert(lines.end(), m_polygons[p].rings.begin(), m_polygons[p].rings.end());
  }
  return lines;
}

// The kept polygon goes through DeletePolygonRecord as well and loses only the attribute step, so
// the caller must give it back a status and rings afterwards. Rings and part counts that are still
// needed have to be read before this call. The ring lines are not touched here, which lets the
// kept polygon take them over.
void Gen::RetirePolygons(const std::vector<int>& polygons, int kept) {
  PuxUndo* undo = GetUndoLog();
  for (int p : polygons) {
    DeletePolygonRecord(p);
    if (p == kept) continue;
    if (undo) undo->SaveAttributes(p);
    if (GENATR* attr = GetAttribute(p)) attr->status = ST_DELETED;
  }
}

// Returns 0 for an empty list or when no area exceeds -1. A single polygon is returned without
// being measured. The strict comparison gives a tie to the earlier id: with areas 5, 8 and 8 for
// polygons 3, 4 and 7 the answer is 4.
int Gen::LargestPolygon(const std::vector<int>& polygons) {
  if (polygons.size() == 1) return polygons.front();
  int best = 0;
  double bestArea = -1.0;
  for (int p : polygons) {
    const double area = PolygonArea(p);
    if (area > bestArea) {
      bestArea = area;
      best = p;
    }
  }
  return best;
}

// The largest polygon survives under its own number and with its own attributes, and takes over
// the rings of all the others. The caller opens the undo group beforehand, because the retirements
// and the marker are logged here. Returns 0 if no polygon could be chosen, in which case nothing
// has changed.
int Gen::MergeIntoLargest(const std::vector<int>& polygons) {
  const int k = LargestPolygon(polygons);
  if (!m_polygons.IsIndex(k)) return 0;
  std::vector<std::int32_t> rings = CollectRingLines(polygons);
  RetirePolygons(polygons, k);
  GENPOL& pol = m_polygons[k];
  pol.status = ST_NORMAL;
  pol.rings = std::move(rings);
  // The old counts describe the rings the polygon had before. They are dropped so that
  // BuildRingParts can group the combined list afresh into outlines and holes.
  pol.ringsPerPart.clear();
  ComputePolygonExtent(k);
  BuildRingParts(k);
  PlaceLabelPoint(k, true);
  ComputePolygonMeasures(k);
  if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_POLYGON_ADDED, k);
  return k;
}

// ---- Multipart ----------------------------------------------------------------------------------------------------

bool Gen::MakeMultipart(MapRect& rect, std::vector<MapPoint>& crossings, std::vector<int>& ids, int& result) {
  if (m_nGeomType != GEOM_POLYGON || GetSelectedIds(ids) < 2) return false;
  const std::vector<std::int32_t> lines = CollectRingLines(ids);
  {
    PolygonEditProgress progress(m_path, "マルチパート化のための交差チェック中"_sj, static_cast<int>(lines.size()));
    PolygonEditPairCrossings(*this, lines, crossings, progress.Dialog(), 0);
  }
  // The crossings go back to the caller as the reason for the refusal. No group is open yet and no
  // record has been touched.
  if (!crossings.empty()) return false;
  const int k = LargestPolygon(ids);
  if (!m_polygons.IsIndex(k)) return false;

  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("面のマルチパート化"_sj, true);
  std::vector<std::int32_t> parts;
  // The counts must follow the order of `lines`, so this walks the same ids in the same order. A
  // polygon with parts {2,1} followed by a simple one gives {2,1,1}, which covers the four
  // collected rings. It runs before RetirePolygons, while the records still hold their parts.
  for (int d : ids) {
    const GENPOL& pol = m_polygons[d];
    if (pol.PartCount() > 0) {
      parts.insert(parts.end(), pol.ringsPerPart.begin(), pol.ringsPerPart.end());
    } else {
      // Without parts all rings form one part (one ring, as a rule).
      parts.push_back(std::max(1, pol.RingCount()));
    }
  }
  RetirePolygons(ids, k);
  GENPOL& pol = m_polygons[k];
  pol.status = ST_NORMAL;
  pol.rings = lines;
  pol.ringsPerPart = std::move(parts);
  ComputePolygonExtent(k);
  PlaceLabelPoint(k, true);
  ComputePolygonMeasures(k);
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, k);
  rect = pol.extent;
  result = k;
  return true;
}

// ---- Split by a drawn line -----------------------------------------------------------------------------------------

bool Gen::SplitPolygon(const std::vector<MapPoint>& drawn, std::vector<MapRect>& rects,
                       std::vector<MapPoint>& crossings, std::vector<int>& splitIds) {
  if (m_nGeomType != GEOM_POLYGON || drawn.size() < 2) return false;
  const MapRect e = PolygonEditExtentOf(drawn);
  // Added before the remaining checks, so the caller receives the extent of the drawn line even
  // when the split is refused.
  rects.push_back(e);
  // Locating points on lines measures in device units.
  if (!HasTransform()) return false;
  const int nd = static_cast<int>(drawn.size());
  // Deleted and locked polygons are left out, as are those whose extent does not reach the drawn
  // line's. The three loops below share this test, so they agree on which polygons take part.
  auto candidate = [&](int j) {
    const GENPOL& pol = m_polygons[j];
    return pol.status != ST_DELETED && pol.status != ST_LOCKED && PolygonEditRectsMeet(pol.extent, e);
  };
  // Clears `out` first, so the points and the returned count belong to this ring alone. An invalid
  // line number counts as no crossing.
  auto crossRing = [&](std::int32_t line, std::vector<MapPoint>& out) {
    out.clear();
    if (!m_lines.IsIndex(line)) return 0;
    const GenVertices& ring = m_lines[line].points;
    return PolylineIntersections(nd, drawn.data(), static_cast<int>(ring.size()), ring.data(), out, 0);
  };

  // The count is fixed before any cut. SplitPolygonByArc appends the second piece at the end, and
  // the loops must not visit these new polygons.
  const int before = m_polygons.Count();
  bool any = false;
  std::vector<MapPoint> cuts;
  std::vector<MapPoint> arc;
  // This pass only checks. A polygon that cannot be split cleanly stops the whole command here,
  // before the group is opened and before any other polygon has been cut.
  for (int j = 1; j <= before; ++j) {
    if (!candidate(j)) continue;
    const GENPOL& pol = m_polygons[j];
    int c = 0;
    for (std::int32_t ring : pol.rings) {
      c = crossRing(ring, cuts);
      if (c > 0) break;
    }
    // The loop above stops at the first ring the line crosses, so c is that ring's count. A
    // polygon with several rings is refused from two crossings on, as the cut below works on a
    // single ring.
    if (c > 1 && pol.RingCount() > 1) {
      ShowWarning("%s", "中抜け・マルチパートを解除してから実行して下さい。"_sj);
      return false;
    }
    if (c > 2) {
      ShowWarning("%s", "２分割になるように線を引いて下さい。"_sj);
      return false;
    }
    // Two crossings at this point imply a polygon of one ring, so rings.front() is the ring that
    // `cuts` was found on. Polygons crossed once or not at all are passed over without stopping
    // the command.
    if (c != 2 || !MakeSplitArc(drawn, cuts, pol.rings.front(), arc)) continue;
    // An arc that crosses itself would give pieces with crossing outlines. The places found are
    // handed back in `crossings`.
    if (FindSelfIntersections(static_cast<int>(arc.size()), arc.data(), crossings, 1) > 0) return false;
    any = true;
  }
  if (!any) return false;

  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("ポリゴン分割"_sj, true);
  std::vector<MapPoint> cutPoints;
  // The crossings and the arc are computed again because `cuts` and `arc` were overwritten for
  // each polygon in the first pass.
  for (int j = 1; j <= before; ++j) {
    if (!candidate(j) || m_polygons[j].rings.empty()) continue;
    if (crossRing(m_polygons[j].rings.front(), cuts) != 2) continue;
    if (!MakeSplitArc(drawn, cuts, m_polygons[j].rings.front(), arc)) continue;
    // Taken before the cut, because afterwards record j holds one piece and its extent no longer
    // covers the other.
    const MapRect noted = m_polygons[j].extent;
    if (!SplitPolygonByArc(j, arc, cuts)) continue;
    splitIds.push_back(j);
    rects.push_back(noted);
    cutPoints.insert(cutPoints.end(), cuts.begin(), cuts.end());
  }

  // Neighbours that share the cut boundary receive the cut points as vertices of their own.
  PuxUndo* undo = GetUndoLog();
  // Without these vertices a neighbour's edge would run straight past the new corner, and the two
  // boundaries would no longer match point for point.
  for (int j = 1; j <= before && !cutPoints.empty(); ++j) {
    if (!candidate(j) || m_polygons[j].rings.empty()) continue;
    const std::int32_t ring = m_polygons[j].rings.front();
    if (!m_lines.IsIndex(ring)) continue;
    for (const MapPoint& cp : cutPoints) {
      GenVertices& pts = m_lines[ring].points;
      int s = 0;
      // Code 4 means the point lies inside segment s. Points that already are vertices give
      // another code, so the polygons just cut, which hold the cut points, gain no duplicates.
      if (LocateOnPolyline(cp, static_cast<int>(pts.size()), pts.data(), s) != 4) continue;
      if (undo) undo->SaveLine(ring);
      // Segment s joins vertices s and s + 1, so the new vertex goes between them: a point on
      // segment 2 becomes vertex 3. The next cut point is located on the list as changed here.
      pts.insert(pts.begin() + s + 1, cp);
      m_lines[ring].UpdateExtent();
      if (undo) {
        undo->AppendMarker(UNDO_LINE_ADDED, ring);
        undo->SavePolygon(j);
      }
      ComputePolygonExtent(j);
      PlaceLabelPoint(j, true);
      if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, j);
    }
  }
  BuildNodes();
  return true;
}

// ---- Merge into the outline ---------------------------------------------------------------------------------------

bool Gen::MergePolygons(std::vector<MapRect>& rects, std::vector<int>& ids, std::vector<int>& newIds) {
  if (m_nGeomType != GEOM_POLYGON || GetSelectedIds(ids) < 2) return false;
  // Each polygon enters the merge as one outline taken from rings.front(), so a polygon with holes
  // or parts is refused rather than losing rings.
  for (int p : ids) {
    if (m_polygons[p].RingCount() != 1) {
      ShowWarning("%s", "中抜け・マルチパートを解除してから実行して下さい。"_sj);
      return false;
    }
  }
  PolygonMerge merge(static_cast<int>(ids.size()), GetCoordSystem() == COORD_MERCATOR,
                     GetCoordSystem() == COORD_LATLON);
  for (int p : ids) {
    const std::int32_t line = m_polygons[p].rings.front();
    if (!m_lines.IsIndex(line)) continue;
    const GenVertices& pts = m_lines[line].points;
    merge.AddPolygon(p, static_cast<int>(pts.size()), pts.data());
  }
  const int m = merge.Run();
  // The merge is computed before the group is opened, so a run without a result leaves the layer
  // and the log alone.
  if (m <= 0) return false;

  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("面の結合"_sj, true);
  // None of the merged polygons survives: the results are appended as new records. The old records
  // stay in the table under their numbers, and the loop below still reads style and attributes
  // from them.
  for (int p : ids) {
    DeletePolygonWithLines(p);
    if (undo) undo->SaveAttributes(p);
    if (GENATR* attr = GetAttribute(p)) attr->status = ST_DELETED;
  }
  if (!ReservePolygons(m) || !ReserveLines(m)) return true;  // reported; the group holds the deletions
  const VectorDispInfo& disp = GetDisplaySettings();
  std::vector<FPOINT> pts;
  for (int r = 1; r <= m; ++r) {
    const int d = merge.GetRing(r, pts);
    // A closed ring repeats its first point at the end, so a triangle already needs four points.
    // Shorter results get no record.
    if (pts.size() < 4) continue;
    // Attribute records are found by the polygon's number. The table is aligned and extended
    // together with the polygon, so that number n refers to both.
    AlignAttributeRecords();
    AppendAttributeRecords(1);
    GENPOL* pol = m_polygons.Append();
    const int n = m_polygons.Count();
    if (m_polygons.IsIndex(d)) {
      const GENPOL& from = m_polygons[d];
      pol->userId = from.userId;
      pol->fillColor = from.fillColor;
      pol->fillPattern = from.fillPattern;
      pol->borderColor = from.borderColor;
      pol->borderLine = from.borderLine;
      CopyAttributeRecord(n, d);
      // CopyAttributeRecord copies the status too, and polygon d was marked deleted above. Without
      // this line the new polygon would start with a deleted attribute record.
      if (GENATR* attr = GetAttribute(n)) attr->status = ST_NORMAL;
    } else {
      pol->fillColor = disp.fillColor;
      pol->fillPattern = disp.fillPattern;
      pol->borderColor = disp.borderColor;
      pol->borderLine = disp.borderStyle;
    }
    GENARC* line = m_lines.Append();
    const int l = m_lines.Count();
    line->userId = pol->userId;
    line->color = pol->borderColor;
    line->lineStyle = pol->borderLine;
    line->points.assign(pts.begin(), pts.end());
    line->UpdateExtent();
    pol->rings.assign(1, l);
    pol->extent = line->extent;
    // A ring whose label point cannot be placed inside keeps the fallback point rather than its area.
    PlaceLabelPoint(n, false);
    ComputePolygonMeasures(n);
    newIds.push_back(n);
    if (undo) {
      undo->AppendMarker(UNDO_POLYGON_ADDED, n);
      undo->AppendMarker(UNDO_LINE_ADDED, l);
      undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, n);
    }
    if (HasDbfTable()) {
      AppendDbfRecord(nullptr);
      if (m_polygons.IsIndex(d)) CopyDbfRecord(n, d);
      if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, n);
    }
    StoreNewFeatureClass(n);
    rects.push_back(m_polygons[n].extent);
  }
  BuildNodes();
  return true;
}

// ---- Holes --------------------------------------------------------------------------------------------------------

bool Gen::MakeHoles(std::vector<MapRect>& rects, std::vector<MapPoint>& crossings, std::vector<int>& mergedIds,
                    std::vector<int>& resultIds) {
  std::vector<int> ids;
  if (m_nGeomType != GEOM_POLYGON || GetSelectedIds(ids) < 2) return false;
  const std::vector<std::int32_t> lines = CollectRingLines(ids);
  const int n = static_cast<int>(lines.size());
  {
    // The range is twice the number of rings because two checks share the bar: with 10 rings the
    // self-crossing check fills 1 to 10 and the pair check 11 to 20.
    PolygonEditProgress progress(m_path, "中抜きのための交差チェック中"_sj, 2 * n);
    for (int k = 0; k < n; ++k) {
      progress.Dialog()->SetPos(k + 1);
      if (!m_lines.IsIndex(lines[static_cast<std::size_t>(k)])) continue;
      const GenVertices& pts = m_lines[lines[static_cast<std::size_t>(k)]].points;
      FindSelfIntersections(static_cast<int>(pts.size()), pts.data(), crossings, 2);
    }
    PolygonEditPairCrossings(*this, lines, crossings, progress.Dialog(), n);
  }
  if (!crossings.empty()) return false;

  std::vector<std::int32_t> ordered = lines;
  std::vector<std::int32_t> parts;
  // Reorders the rings so that those of one part stand together, and gives the number of rings in
  // each part. `lines` stays in its original order.
  OrderRingParts(ordered, parts);
  std::vector<int> owners = RingOwnerTable();
  PuxUndo* undo = GetUndoLog();
  bool opened = false;
  std::size_t at = 0;
  // The counts are walked with a running offset. Counts {3,1} give positions 0 to 2 for the first
  // part and 3 for the second, which is skipped because a single ring encloses nothing.
  for (std::int32_t count : parts) {
    const std::size_t first = at;
    at += static_cast<std::size_t>(std::max(0, count));
    if (count <= 1 || at > ordered.size()) continue;
    std::vector<int> holders;
    for (std::size_t k = first; k < at; ++k) {
      const std::int32_t line = ordered[k];
      const int owner = m_lines.IsIndex(line) ? owners[static_cast<std::size_t>(line)] : 0;
      // Several rings of a part can belong to the same polygon, which must be listed once or it
      // would be retired and its rings collected twice.
      if (owner > 0 && std::find(holders.begin(), holders.end(), owner) == holders.end()) holders.push_back(owner);
    }
    // A part whose polygons have no measurable area is left alone rather than given to no polygon.
    if (LargestPolygon(holders) == 0) continue;
    // The group is opened at the first part that will really be merged, so a selection in which
    // nothing encloses anything leaves no empty group.
    if (!opened) {
      if (undo) undo->BeginGroup("面の中抜き"_sj, true);
      opened = true;
    }
    mergedIds.insert(mergedIds.end(), holders.begin(), holders.end());
    const int k = MergeIntoLargest(holders);
    resultIds.push_back(k);
    rects.push_back(m_polygons[k].extent);
    // The merge takes over all rings of the holders, including rings that lie in other parts.
    // Their owner is updated so that a later part finds polygon k and not one that has been
    // retired.
    for (std::int32_t line : m_polygons[k].rings) {
      if (m_lines.IsIndex(line)) owners[static_cast<std::size_t>(line)] = k;
    }
  }
  return opened;
}

// ---- Release ------------------------------------------------------------------------------------------------------

bool Gen::ReleaseHolesAndMultipart(std::vector<MapRect>& rects, std::vector<int>& ids, int& multiparts, int& holed) {
  multiparts = 0;
  holed = 0;
  if (m_nGeomType != GEOM_POLYGON || GetSelectedIds(ids) == 0) return false;
  // With simple polygons alone there is nothing to release, and the command ends before it opens a
  // group.
  if (std::none_of(ids.begin(), ids.end(), [this](int p) { return m_polygons[p].RingCount() != 1; })) return false;
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("面の中抜け・マルチパート解除"_sj, true);
  for (int p : ids) {
    if (m_polygons[p].RingCount() == 1) continue;
    rects.push_back(m_polygons[p].extent);
    // Parts are released before holes. A polygon with parts {2,1} becomes two polygons, the first
    // still with its hole; running the command again releases that hole.
    if (m_polygons[p].PartCount() < 2) {
      ReleaseHoles(p);
      ++holed;
    } else {
      ReleaseMultipart(p);
      ++multiparts;
    }
  }
  return true;
}
