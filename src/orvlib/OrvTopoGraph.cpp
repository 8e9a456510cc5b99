/*
 * Turns lines into a planar graph and the graph into polygons. Line ends within OrvEpsilon share a
 * node, each usable line becomes an edge, and walks along the edges collect faces, each step
 * filling one side of an edge. Build then assembles the rings, nests holes, attaches label points
 * and renumbers the faces. The edges' side pointers are the state these stages share; the graph
 * owns nodes, edges, faces and the polygon layer. The functions at the end apply this to lines, to
 * source polygons and to the intersection of two polygons.
 */
#include "orvlib/OrvTopoGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvOverlay.h"
#include "orvlib/OrvPolygonLocator.h"
#include "orvlib/OrvRingBands.h"

namespace orvlib {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Bridges cut out of a face keep a side that no walk can take; the face they were traced in is gone.
OrvPTopoPolygon g_bridgeSide;

std::int32_t SideId(const OrvPTopoPolygon* face) { return face ? face->id : OrvPTopoPolygon::kNoId; }

void EraseFirst(std::vector<OrvPTopoEdge*>& list, OrvPTopoEdge* edge) {
  auto it = std::find(list.begin(), list.end(), edge);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- Nodes ----------------------------------------------------------------------------------------------

void OrvPTopoNode::SortEdges(double reference) {
  for (OrvPTopoEdge* e : edges) {
    // Angles run counter-clockwise from reference in 0 .. 2 pi. An edge keeps one value per end,
    // because its two nodes sort it independently.
    double rel = e->AngleAt(this) - reference;
    while (rel < 0.0) rel += kTwoPi;
    if (e->from == this)
      e->startRel = rel;
    else
      e->endRel = rel;
  }
  std::sort(edges.begin(), edges.end(), [this](const OrvPTopoEdge* a, const OrvPTopoEdge* b) {
    const double ra = a->from == this ? a->startRel : a->endRel;
    const double rb = b->from == this ? b->startRel : b->endRel;
    return ra < rb;
  });
}

OrvPTopoEdge* OrvPTopoNode::NextEdge(OrvPTopoEdge* arrived) {
  // The arrived edge becomes angle 0, so the first open edge after it is the sharpest right turn.
  // Arriving eastward, that edge points back west (pi); an edge going south gets pi/2, one going
  // east gets pi, and south wins. This keeps the traced face on the right of the walk.
  SortEdges(arrived->AngleAt(this));
  for (OrvPTopoEdge* e : edges)
    if (e != arrived && e->IsOpenAt(this)) return e;
  return arrived->IsOpenAt(this) ? arrived : nullptr;
}

std::int32_t OrvPTopoNode::TraceFaces(std::int32_t nextFace) {
  SortEdges(0.0);
  const std::vector<OrvPTopoEdge*> order = edges;
  for (OrvPTopoEdge* start : order) {
    if (!start->IsOpenAt(this)) continue;
    // nextFace must be unused: FaceAt would return an existing face and the steps would be
    // appended to it.
    OrvPTopoPolygon* face = graph->FaceAt(nextFace);
    OrvPTopoNode* n = this;
    OrvPTopoEdge* e = start;
    while (e) {
      OrvPTopoNode* m;
      if (n == e->from) {
        face->edgeSeq.push_back({e, 1});
        e->sideRight = face;
        m = e->to;
      } else {
        face->edgeSeq.push_back({e, 0});
        e->sideLeft = face;
        m = e->from;
      }
      // The walk closes at the first return to its start node, while other nodes may be passed
      // more than once.
      if (m == this) break;
      e = m->NextEdge(e);
      n = m;
    }
    // SplitFace may delete face and number its parts from nextFace + 1, so the pointer is not used
    // after this call.
    nextFace = graph->SplitFace(face, nextFace + 1);
  }
  return nextFace;
}

void OrvPTopoNode::PruneDangle() {
  OrvPTopoNode* node = this;
  // Follows a dead end inwards: on A-B-C with C on a triangle, starting at A removes A-B, then
  // B-C, and stops at C, which still has two edges. A closed line is listed twice at its node, so
  // it is not taken for a dangle.
  while (node && node->edges.size() == 1) {
    OrvPTopoEdge* e = node->edges.front();
    node->edges.clear();
    OrvPTopoNode* other = e->from == node ? e->to : e->from;
    if (other) EraseFirst(other->edges, e);
    graph->RemoveEdge(e);
    node = other;
  }
}

// ---- Edges ----------------------------------------------------------------------------------------------

void OrvPTopoEdge::SetLine(OrvMapLine* l) {
  line = l;
  // Needs at least two points; AddLines skips shorter lines. Both angles point away from their
  // node into the line, which makes them comparable around a node.
  const std::int64_t n = l->Count();
  const OrvPoint& p0 = l->At(0);
  const OrvPoint& p1 = l->At(1);
  const OrvPoint& q0 = l->At(n - 1);
  const OrvPoint& q1 = l->At(n - 2);
  startAngle = std::atan2(p1.y - p0.y, p1.x - p0.x);
  endAngle = std::atan2(q1.y - q0.y, q1.x - q0.x);
}

bool OrvPTopoEdge::IsOpenAt(const OrvPTopoNode* node) const {
  // Leaving the from node walks the line forward with the face on its right. Leaving the other end
  // walks it backward, where the line's left is the walker's right.
  return node == from ? sideRight == nullptr : sideLeft == nullptr;
}

void OrvPTopoEdge::Detach() {
  // For a closed line both calls hit the same node and remove its two entries.
  if (from) EraseFirst(from->edges, this);
  if (to) EraseFirst(to->edges, this);
  from = nullptr;
  to = nullptr;
}

// ---- Faces ----------------------------------------------------------------------------------------------

void OrvPTopoPolygon::LinkHole(OrvPTopoPolygon* hole) {
  OrvPTopoPolygon* last = this;
  while (last->nextHole) last = last->nextHole;
  last->nextHole = hole;
  hole->prevHole = last;
}

void OrvPTopoPolygon::AddHole(OrvPTopoPolygon* hole) {
  LinkHole(hole);
  if (polygon && hole->polygon) polygon->AddHole(hole->polygon, false);
  // The hole's edges now name the enclosing face, so the two sides of such an edge give the faces
  // that meet there.
  hole->HandEdgesTo(this);
}

void OrvPTopoPolygon::ClaimEdges() { HandEdgesTo(this); }

void OrvPTopoPolygon::HandEdgesTo(OrvPTopoPolygon* face) {
  for (const OrvPTopoStep& s : edgeSeq) {
    if (s.forward)
      s.edge->sideRight = face;
    else
      s.edge->sideLeft = face;
  }
}

void OrvPTopoPolygon::Assemble(OrvPolygonLayer& layer) {
  std::uint64_t total = 0;
  // An upper bound, since joints count in both lines: three two-point lines count 6 but write 2 +
  // 1 + 1 = 4 points, the last repeating the first.
  for (const OrvPTopoStep& s : edgeSeq) total += static_cast<std::uint64_t>(s.edge->line->Count());
  OrvMapPolygon* p = layer.NewFeature(static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xfffffff0u)));
  bool first = true;
  for (const OrvPTopoStep& s : edgeSeq) {
    const OrvMapLine& l = *s.edge->line;
    const std::int64_t n = l.Count();
    if (s.forward) {
      for (std::int64_t i = first ? 0 : 1; i < n; ++i) p->AddPointNoGrow(l.At(i).x, l.At(i).y);
    } else {
      for (std::int64_t i = first ? n - 1 : n - 2; i >= 0; --i) p->AddPointNoGrow(l.At(i).x, l.At(i).y);
    }
    p->extent.Extend(l.extent);
    first = false;
  }
  p->id = id;
  p->UpdateLabel(true);
  polygon = p;
  layer.Add(p);
}

// ---- Graph ----------------------------------------------------------------------------------------------

bool OrvPTopoGraph::NodeKeyLess::operator()(const OrvPoint& a, const OrvPoint& b) const {
  // Keys within OrvEpsilon on both axes are the same node. The order depends on that tolerance, so
  // it must not change while the map is in use.
  if (std::fabs(a.x - b.x) > OrvEpsilon) return a.x < b.x;
  if (std::fabs(a.y - b.y) > OrvEpsilon) return a.y < b.y;
  return false;
}

OrvPTopoGraph::OrvPTopoGraph() : m_polygons(std::make_unique<OrvPolygonLayer>()) {}

OrvPTopoGraph::~OrvPTopoGraph() {
  m_faces.clear();
  if (m_ownLines) delete m_lines;
  if (m_ownLabels) delete m_labels;
}

void OrvPTopoGraph::AddLines(OrvLineLayer* lines, bool own) {
  if (!lines) return;
  // Must come before the first NodeAt, because the node map compares with the tolerance.
  SetEpsilonFromExtent(*lines);
  m_lines = lines;
  m_ownLines = own;
  for (OrvMapLine* line : lines->features) {
    const std::int64_t n = line->Count();
    if (n < 2) continue;
    if (n == 2 && PointsCoincide(line->At(0), line->At(1))) continue;
    auto edge = std::make_unique<OrvPTopoEdge>();
    edge->SetLine(line);
    OrvPTopoNode* a = NodeAt(line->At(0).x, line->At(0).y);
    // Writes the node's position back into the line, so lines meeting at a node end in identical
    // coordinates. This changes the layer passed in.
    if (a->x != line->At(0).x || a->y != line->At(0).y) line->SetPoint(0, a->x, a->y);
    OrvPTopoNode* b = NodeAt(line->At(n - 1).x, line->At(n - 1).y);
    if (b->x != line->At(n - 1).x || b->y != line->At(n - 1).y) line->SetPoint(n - 1, b->x, b->y);
    a->edges.push_back(edge.get());
    b->edges.push_back(edge.get());
    edge->from = a;
    edge->to = b;
    // Ids start at 1, which leaves 0 free as SplitFace's key for the part outside the bridges.
    edge->id = static_cast<std::int32_t>(m_edgeStore.size()) + 1;
    m_edges.emplace(edge->id, edge.get());
    m_edgeStore.push_back(std::move(edge));
  }
}

void OrvPTopoGraph::SetLabelPoints(OrvPointLayer* points, bool own) {
  m_labels = points;
  m_ownLabels = own;
}

OrvPTopoNode* OrvPTopoGraph::NodeAt(double x, double y) {
  const OrvPoint key{x, y};
  auto it = m_nodes.find(key);
  if (it != m_nodes.end()) return it->second.get();
  auto node = std::make_unique<OrvPTopoNode>();
  node->id = m_nextNodeId++;
  node->x = x;
  node->y = y;
  node->graph = this;
  OrvPTopoNode* raw = node.get();
  m_nodes.emplace(key, std::move(node));
  return raw;
}

OrvPTopoPolygon* OrvPTopoGraph::FaceAt(std::int32_t id) {
  if (m_faceCache && m_faceCache->id == id) return m_faceCache;
  auto it = m_faces.find(id);
  if (it == m_faces.end()) {
    auto face = std::make_unique<OrvPTopoPolygon>();
    face->id = id;
    it = m_faces.emplace(id, std::move(face)).first;
  }
  m_faceCache = it->second.get();
  return m_faceCache;
}

void OrvPTopoGraph::InsertFace(std::unique_ptr<OrvPTopoPolygon> face) {
  const std::int32_t id = face->id;
  auto it = m_faces.find(id);
  // The assignment below destroys a face already stored under this id, so a cache pointing at it
  // is dropped first.
  if (it != m_faces.end() && it->second.get() == m_faceCache) m_faceCache = nullptr;
  m_faces[id] = std::move(face);
}

void OrvPTopoGraph::DeleteFace(std::int32_t id) {
  auto it = m_faces.find(id);
  if (it == m_faces.end()) return;
  if (it->second.get() == m_faceCache) m_faceCache = nullptr;
  m_faces.erase(it);
}

void OrvPTopoGraph::RemoveEdge(OrvPTopoEdge* edge) {
  auto it = m_edges.find(edge->id);
  // Only the active set changes: m_edgeStore still owns the edge, and the nodes' lists are left
  // alone. SplitFace meets a bridge twice, and the second call ends here.
  if (it == m_edges.end() || it->second != edge) return;
  m_edges.erase(it);
  m_removed.emplace(edge->id, edge);
}

void OrvPTopoGraph::PruneDangles() {
  for (auto& [key, node] : m_nodes) node->PruneDangle();
}

std::int32_t OrvPTopoGraph::FacesOfLoops() {
  std::int32_t a = 1;
  for (auto& [id, e] : m_edges) {
    // A line closed on one node bounds an inner and an outer face by itself. Filling both sides
    // now keeps the node walks off it. Two such lines use ids 1 to 4, and 5 is returned as the
    // next free one.
    if (!e->from || e->from != e->to) continue;
    OrvPTopoPolygon* right = FaceAt(a);
    right->edgeSeq.push_back({e, 1});
    e->sideRight = right;
    OrvPTopoPolygon* left = FaceAt(a + 1);
    left->edgeSeq.push_back({e, 0});
    e->sideLeft = left;
    a += 2;
  }
  return a;
}

std::int32_t OrvPTopoGraph::SplitFace(OrvPTopoPolygon* face, std::int32_t next) {
  auto isBridge = [](const OrvPTopoEdge* e) { return SideId(e->sideLeft) == SideId(e->sideRight); };
  if (std::none_of(face->edgeSeq.begin(), face->edgeSeq.end(),
                   [&](const OrvPTopoStep& s) { return isBridge(s.edge); }))
    return next;
  std::vector<std::int32_t> stack{0};
  std::int32_t key = 0;
  std::map<std::int32_t, std::unique_ptr<OrvPTopoPolygon>> parts;
  std::vector<OrvPTopoEdge*> bridges;
  // A bridge has the same face on both sides. Its first crossing pushes its id, the second pops
  // it, and other steps are collected under the id on top. For steps a, B, c, d, B, e with B's id
  // 7, part 0 gets a and e, part 7 gets c and d.
  for (const OrvPTopoStep& s : face->edgeSeq) {
    if (isBridge(s.edge)) {
      const std::int32_t b = s.edge->id;
      if (stack.size() > 1 && stack.back() == b) {
        stack.pop_back();
      } else {
        stack.push_back(b);
      }
      key = stack.back();
      RemoveEdge(s.edge);
      bridges.push_back(s.edge);
      continue;
    }
    auto& part = parts[key];
    if (!part) part = std::make_unique<OrvPTopoPolygon>();
    part->edgeSeq.push_back(s);
  }
  // face is gone after this, so no edge may keep pointing to it: bridges get the placeholder side
  // and ClaimEdges redirects the rest. The placeholder keeps bridges closed to walks even after
  // ResetFaces, which clears only edges still in m_edges.
  DeleteFace(face->id);
  for (OrvPTopoEdge* b : bridges) b->sideLeft = b->sideRight = &g_bridgeSide;
  for (auto& [k, part] : parts) {
    part->id = next++;
    part->ClaimEdges();
    InsertFace(std::move(part));
  }
  return next;
}

void OrvPTopoGraph::AssemblePolygons() {
  for (auto& [id, face] : m_faces) face->Assemble(*m_polygons);
}

void OrvPTopoGraph::BuildFaceGrid() {
  m_faceCells.clear();
  m_faceGrid = OrvGridCells{};
  if (!m_lines) return;
  std::int32_t n = static_cast<std::int32_t>(std::sqrt(static_cast<double>(m_faces.size()))) / 2;
  if (n == 0) n = 1;
  OrvBBox extent = m_lines->extent;
  extent.Scale(1.01);
  if (!m_faceGrid.Setup(extent, n)) return;
  m_faceCells.assign(static_cast<std::size_t>(m_faceGrid.CellCount()), {});
  for (auto& [id, face] : m_faces) {
    const OrvMapPolygon* p = face->polygon;
    // Leaves out faces known to be holes. A face is filed under each cell its extent spans, so it
    // can turn up several times in a search.
    if (!p || (p->areaValid && p->area < 0.0)) continue;
    std::int32_t c0, c1, r0, r1;
    m_faceGrid.ColumnRange(p->extent.x, p->extent.width, c0, c1);
    m_faceGrid.RowRange(p->extent.y, p->extent.height, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        m_faceCells[static_cast<std::size_t>(m_faceGrid.CellIndex(c, r))].push_back(face.get());
  }
}

void OrvPTopoGraph::NestHoles() {
  BuildFaceGrid();
  if (m_faceCells.empty()) return;
  struct Candidate {
    OrvPTopoPolygon* face;
    double distance;
    double area;
  };
  std::vector<Candidate> candidates;
  OrvRingBandCache rings;
  for (auto& [hid, holeFace] : m_faces) {
    OrvPTopoPolygon* h = holeFace.get();
    OrvMapPolygon* hp = h->polygon;
    if (!hp || (hp->areaValid && hp->area > 0.0)) continue;
    const double hArea = std::fabs(OrvMapPolygon::GetArea(*hp));
    const double px = hp->labelX, py = hp->labelY;
    candidates.clear();
    std::int32_t c0, c1, r0, r1;
    m_faceGrid.ColumnRange(hp->extent.x, hp->extent.width, c0, c1);
    m_faceGrid.RowRange(hp->extent.y, hp->extent.height, r0, r1);
    for (std::int32_t c = c0; c < c1; ++c) {
      for (std::int32_t r = r0; r < r1; ++r) {
        for (OrvPTopoPolygon* k : m_faceCells[static_cast<std::size_t>(m_faceGrid.CellIndex(c, r))]) {
          OrvMapPolygon* kp = k->polygon;
          if (k == h || kp->workStamp == h->id) continue;
          // Holes have distinct ids, so the stamp skips a face met again in another cell without
          // clearing marks between holes.
          kp->workStamp = h->id;
          if (OrvMapPolygon::GetArea(*kp) < hArea) continue;
          if (!kp->extent.Contains(px, py) || !rings.Contains(*kp, px, py)) continue;
          OrvPoint hit;
          if (!rings.RayHitRight(*kp, px, py, hit)) continue;
          // A lone ring yields an inner face and an outer counterpart on the same edges. Without
          // this test the counterpart could be nested into the very face it surrounds.
          const bool adjacent = std::any_of(k->edgeSeq.begin(), k->edgeSeq.end(), [&](const OrvPTopoStep& s) {
            return SideId(s.edge->sideLeft) == h->id || SideId(s.edge->sideRight) == h->id;
          });
          if (adjacent) continue;
          candidates.push_back({k, hit.x - px, OrvMapPolygon::GetArea(*kp)});
        }
      }
    }
    if (candidates.empty()) continue;
    // Of several rings around the point, the ray to the right meets the innermost first: hits at
    // distances 3 and 8 pick the one at 3. At equal distance the smaller area wins.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.area < b.area;
    });
    candidates.front().face->AddHole(h);
  }
}

void OrvPTopoGraph::UpdateLabels() {
  // The labels set in Assemble predate the holes, so they are updated again.
  for (auto& [id, face] : m_faces)
    if (face->polygon) face->polygon->UpdateLabel(true);
}

OrvPTopoPolygon* OrvPTopoGraph::FaceContaining(double x, double y) const {
  auto contains = [&](const OrvPTopoPolygon* f) {
    const OrvMapPolygon* p = f->polygon;
    return p && !(p->areaValid && p->area < 0.0) && p->Contains(x, y);
  };
  if (!m_faceCells.empty()) {
    if (x < m_faceGrid.originX || y < m_faceGrid.originY) return nullptr;
    const std::int32_t c = m_faceGrid.Column(x), r = m_faceGrid.Row(y);
    for (OrvPTopoPolygon* f : m_faceCells[static_cast<std::size_t>(m_faceGrid.CellIndex(c, r))])
      if (contains(f)) return f;
    return nullptr;
  }
  for (const auto& [id, face] : m_faces)
    if (contains(face.get())) return face.get();
  return nullptr;
}

void OrvPTopoGraph::AttachLabelPoints() {
  if (!m_labels) return;
  for (OrvMapPoint* pt : m_labels->features) {
    OrvPTopoPolygon* f = FaceContaining(pt->x, pt->y);
    if (!f) {
      m_unplaced.push_back(pt);
      continue;
    }
    f->polygon->labels.push_back(pt);
    f->polygon->labelGenerated.push_back(false);
    // With several points in one face, the last in layer order gives the id.
    f->polygon->id = pt->id;
  }
}

void OrvPTopoGraph::MarkOuterAndHoles() {
  for (auto& [id, face] : m_faces) {
    const OrvMapPolygon* p = face->polygon;
    if (p && p->areaValid && p->area > 0.0) {
      // The outer face claims its own ring and those of its holes, so their edges name the face
      // with the area rather than the hole.
      face->ClaimEdges();
      for (OrvPTopoPolygon* h = face->nextHole; h; h = h->nextHole) h->HandEdgesTo(face.get());
    } else if (face->prevHole) {
      // Only the id changes, the map key stays. A nested hole gets a negative id; a face that is
      // neither outer nor nested gets 0, which MergeFaces skips.
      if (face->id > 0) face->id = -face->id;
    } else {
      face->id = 0;
    }
  }
}

void OrvPTopoGraph::MarkUnlabelled() {
  // Assemble had stored the face number as id; from here on the polygon carries a label's id or
  // kNoId.
  for (auto& [id, face] : m_faces)
    if (face->polygon && face->polygon->labels.empty()) face->polygon->id = OrvPTopoPolygon::kNoId;
}

void OrvPTopoGraph::Build() {
  // The order matters. Dangles go before the walks, and closed lines fill their sides before the
  // nodes are traced. Nesting needs the assembled rings and their label points, and the point
  // lookup uses the grid that nesting builds. Unlabelled faces are known only once the points are
  // attached.
  PruneDangles();
  std::int32_t a = FacesOfLoops();
  for (auto& [key, node] : m_nodes) a = node->TraceFaces(a);
  m_faceCache = nullptr;
  AssemblePolygons();
  NestHoles();
  UpdateLabels();
  AttachLabelPoints();
  MarkOuterAndHoles();
  MarkUnlabelled();
}

void OrvPTopoGraph::ResetFaces() {
  m_faces.clear();
  m_faceCache = nullptr;
  m_faceCells.clear();
  m_faceGrid = OrvGridCells{};
  // Opens the active edges for a new trace. Faces hold plain pointers into m_polygons, so the
  // layer is replaced after they are gone; polygon pointers obtained earlier end here.
  for (auto& [id, e] : m_edges) e->sideLeft = e->sideRight = nullptr;
  m_polygons = std::make_unique<OrvPolygonLayer>();
}

void OrvPTopoGraph::MergeFaces(OrvPolygonCmp& cmp, OrvLineLayer* boundaryLines) {
  for (auto& [id, e] : m_edges) {
    OrvPTopoPolygon* l = e->sideLeft;
    OrvPTopoPolygon* r = e->sideRight;
    if (!l || !r || l->id == 0 || r->id == 0 || !l->polygon || !r->polygon) continue;
    if (l->polygon->id == OrvPTopoPolygon::kNoId || r->polygon->id == OrvPTopoPolygon::kNoId) continue;
    if (!cmp.equal(*l->polygon, *r->polygon)) continue;
    // Detaching hides the edge from the walks, though it stays in m_edges. The comparisons all use
    // the faces from before the merge; the rebuild then joins chains of equal neighbours at once
    // and places the label points again.
    e->Detach();
    if (boundaryLines) boundaryLines->Add(e->line->CopyTo(*boundaryLines));
  }
  ResetFaces();
  Build();
}

void OrvPTopoGraph::ClearWorkMarks() {
  for (auto& [id, face] : m_faces)
    if (face->polygon) face->polygon->workStamp = 0;
  for (auto& [id, e] : m_edges) e->line->workStamp = 0;
}

void OrvPTopoGraph::ForEachFace(OrvFeatureImpl<FaceEntry>& f) {
  f.begin();
  // f gets the live map entry, so it must not delete the face it is given.
  for (auto& entry : m_faces) f.apply(entry);
  f.end();
}

void OrvPTopoGraph::ForEachEdge(OrvFeatureImpl<EdgeEntry>& f) {
  f.begin();
  for (auto& entry : m_edges) f.apply(entry);
  f.end();
}

// ---- Entries --------------------------------------------------------------------------------------------

std::unique_ptr<OrvPTopoGraph> PolygonizeLines(OrvLineLayer* lines, OrvPointLayer* labels, bool own) {
  auto graph = std::make_unique<OrvPTopoGraph>();
  if (lines) {
    SetEpsilonFromExtent(*lines);
    for (OrvMapLine* l : lines->features) l->workStamp = 0;
  }
  // own covers both layers: when set, they must come from new, as the graph deletes them.
  graph->AddLines(lines, own);
  graph->SetLabelPoints(labels, own);
  graph->Build();
  graph->ClearWorkMarks();
  return graph;
}

namespace {

// Names the unlabelled faces after the source polygons that cover them.
class PolySrc2UidFunc : public OrvFeatureImpl<OrvPTopoGraph::FaceEntry> {
 public:
  PolySrc2UidFunc(const OrvPolygonLocator& locator, OrvPointLayer& labels) : m_locator(locator), m_labels(labels) {}

  void apply(OrvPTopoGraph::FaceEntry& entry) override {
    OrvMapPolygon* p = entry.second->polygon;
    if (!p || (p->areaValid && p->area < 0.0) || !p->labels.empty()) return;
    m_hits.clear();
    if (m_locator.FindContaining(p->labelX, p->labelY, m_hits) == 0) return;
    const std::int32_t firstId = m_hits.front()->id;
    for (std::size_t i = 0; i < m_hits.size(); ++i) {
      // Further hits with the first id add no label: hits 4, 4 leave one label and id 4. Hits 4, 9
      // leave two labels; 9 keeps its id, while the first label and the face become 4 +
      // 0x70000000. The first id must stay below 0x10000000 for the sum to fit a signed 32-bit
      // value.
      if (i > 0 && m_hits[i]->id == firstId) continue;
      OrvMapPoint* label = m_labels.NewFeature(0);
      label->SetPosition(p->labelX, p->labelY);
      label->id = m_hits[i]->id;
      m_labels.Add(label);
      p->labels.push_back(label);
      p->labelGenerated.push_back(true);
      p->id = label->id;
      if (p->labels.size() == 2) {
        p->labels.front()->id = firstId + 0x70000000;
        p->id = firstId + 0x70000000;
      }
    }
  }

 private:
  const OrvPolygonLocator& m_locator;
  OrvPointLayer& m_labels;
  std::vector<OrvMapPolygon*> m_hits;
};

}  // namespace

std::unique_ptr<OrvPTopoGraph> PolygonizeSourceLayer(std::unique_ptr<OrvPolygonLayer> sources, double tolerance) {
  if (!sources) return nullptr;
  for (OrvMapPolygon* p : sources->features) p->CheckLabelPoint();
  std::unique_ptr<OrvPointLayer> labels = LabelPointLayer(*sources);
  std::unique_ptr<OrvLineLayer> cleaned;
  {
    std::unique_ptr<OrvLineLayer> rings = PolygonRingsToLines(*sources);
    cleaned = CleanLines(*rings, tolerance, true);
  }
  if (!cleaned || cleaned->Count() == 0) return nullptr;
  auto graph = std::make_unique<OrvPTopoGraph>();
  graph->AddLines(cleaned.release(), true);
  // The graph owns the layer from here on. The plain pointer lets generated labels go into that
  // same layer and live as long as the graph.
  OrvPointLayer* labelLayer = labels.release();
  graph->SetLabelPoints(labelLayer, true);
  graph->Build();
  // The locator takes over the sources and has to outlive the ForEachFace call, as name keeps only
  // a reference.
  OrvPolygonLocator locator(std::move(sources));
  PolySrc2UidFunc name(locator, *labelLayer);
  graph->ForEachFace(name);
  return graph;
}

std::unique_ptr<OrvPTopoGraph> PolygonizePolygons(const std::vector<OrvMapPolygon*>& polygons, double tolerance) {
  auto layer = std::make_unique<OrvPolygonLayer>();
  for (const OrvMapPolygon* p : polygons) {
    if (!p) continue;
    OrvMapPolygon* copy = p->CopyTo(*layer);
    layer->Add(copy);
  }
  return PolygonizeSourceLayer(std::move(layer), tolerance);
}

namespace {

// Selects the unlabelled faces lying in both polygons and numbers them.
class PolySel2 : public OrvFeatureImpl<OrvPTopoGraph::FaceEntry> {
 public:
  PolySel2(const OrvMapPolygon& a, const OrvMapPolygon& b) : m_a(a), m_b(b) {}
  void apply(OrvPTopoGraph::FaceEntry& entry) override {
    OrvMapPolygon* p = entry.second->polygon;
    if (!p || (p->areaValid && p->area < 0.0) || !p->labels.empty()) return;
    // One point per face is enough: the faces are cut by the rings of both polygons, so the label
    // point stands for the rest.
    if (!m_b.Contains(p->labelX, p->labelY) || !m_a.Contains(p->labelX, p->labelY)) return;
    p->id = m_counter++;
    p->searchStamp = 2;
  }

 private:
  const OrvMapPolygon& m_a;
  const OrvMapPolygon& m_b;
  std::int32_t m_counter = 1;
};

// Of two polygons without holes, the one lying wholly inside the other with its simple ring nowhere near
// the other's: the intersection is that polygon as it is. None otherwise (also when they are apart).
const OrvMapPolygon* NestedPolygon(const OrvMapPolygon& a, const OrvMapPolygon& b, double tolerance) {
  if (!a.holes.empty() || !b.holes.empty()) return nullptr;
  OrvBBox both = a.extent;
  both.Extend(b.extent);
  // Farther than the cleaning's tolerance could join (see OrvCleanSystemIS::Prepare), with room to spare.
  const double magnitude = std::fmax(std::fmax(std::fabs(both.x), std::fabs(both.y)),
                                     std::fmax(std::fabs(both.x + both.width), std::fabs(both.y + both.height)));
  const double reach = 2.2 * std::fmax(tolerance, 1e-13 * magnitude);
  std::vector<SegmentBox> boxesA, boxesB;
  AppendSegmentBoxes(a, reach, boxesA);
  AppendSegmentBoxes(b, reach, boxesB);
  if (!OverlappingSegmentPairs(boxesA, boxesB).empty()) return nullptr;
  for (const OrvMapPolygon* inner : {&a, &b}) {
    const OrvMapPolygon& outer = inner == &a ? b : a;
    // With the boundaries apart, one vertex decides for the whole ring. A ring that is not simple
    // or has no area returns null and takes the full route.
    if (outer.Contains(inner->At(0).x, inner->At(0).y))
      return IsSimpleRing(*inner) && inner->SignedArea() != 0.0 ? inner : nullptr;
  }
  return nullptr;
}

}  // namespace

std::int32_t IntersectPolygonPair(const OrvMapPolygon& a, const OrvMapPolygon& b, double tolerance,
                                  CLIPPolygonProc& sink) {
  if (!a.extent.Intersects(b.extent)) return 0;
  // One inside the other, boundaries apart: the inner one is the one face the cleaning and polygonizing
  // would give (clockwise, near-duplicate vertices dropped), without building them.
  if (const OrvMapPolygon* inner = NestedPolygon(a, b, tolerance)) {
    // The piece lives in this local layer, so the sink must copy what it wants to keep. The same
    // holds for the graph's polygons below.
    OrvPolygonLayer layer;
    OrvMapPolygon* piece = layer.NewFeature(static_cast<std::uint32_t>(inner->Count()));
    for (std::int64_t i = 0; i < inner->Count(); ++i) piece->AddPoint(inner->At(i).x, inner->At(i).y);
    piece->Orient(false);
    piece->id = 1;
    piece->UpdateLabel(true);
    layer.Add(piece);
    sink.Apply(*piece, a.id);
    return 1;
  }
  OrvLineLayer rings;
  for (const OrvMapPolygon* src : {&a, &b}) {
    // The qualified call copies the ring as a plain line, bypassing any CopyTo of the polygon
    // class.
    rings.Add(static_cast<const OrvMapLine*>(src)->OrvMapLine::CopyTo(rings));
    for (const OrvMapPolygon* h : src->holes) rings.Add(static_cast<const OrvMapLine*>(h)->OrvMapLine::CopyTo(rings));
  }
  std::unique_ptr<OrvLineLayer> cleaned = CleanLines(rings, tolerance, true);
  if (!cleaned) return 0;
  // The label layer is empty, so the faces stay unlabelled, as PolySel2 requires. Both layers pass
  // to the graph.
  std::unique_ptr<OrvPTopoGraph> graph = PolygonizeLines(cleaned.release(), new OrvPointLayer(), true);
  PolySel2 select(a, b);
  graph->ForEachFace(select);
  std::int32_t count = 0;
  for (OrvMapPolygon* p : graph->Polygons().features) {
    // Keeps only faces that PolySel2 both numbered and stamped, so the count equals the pieces
    // sent to the sink.
    if ((p->areaValid && p->area < 0.0) || p->id <= 0 || p->searchStamp != 2) continue;
    sink.Apply(*p, a.id);
    ++count;
  }
  return count;
}

}  // namespace orvlib
