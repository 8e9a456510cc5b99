/*
 * Holds the meshes of one elevation kind as a set: loading, ordering, merging duplicates, linking
 * neighbours, removal, height lookup and tint settings. Grids enter through LoadFiles or AddGrid,
 * which append meshes in arrival order; FinishLoad must follow, since it sorts the list that
 * merging and neighbour linking rely on, then prepares and paints. Two flags carry the state
 * between calls: m_bPrepared for the slope angles and m_bPicturesCurrent for the painted pictures.
 * Code that changes heights clears both, while a tint change that needs new pictures clears only
 * the second.
 */
#include "elevation/GsiDem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"
#include "view/LegendHandle.h"

namespace {

// Duplicate tiles of one mesh code share their extent up to rounding.
bool SameExtent(const MapRect& a, const MapRect& b) {
  // The tolerance is absolute, and an edge that is not a number fails the comparison, so such an
  // extent equals nothing, not even itself.
  constexpr double kTol = 1e-12;
  return std::fabs(a.xmin - b.xmin) <= kTol && std::fabs(a.ymin - b.ymin) <= kTol &&
         std::fabs(a.xmax - b.xmax) <= kTol && std::fabs(a.ymax - b.ymax) <= kTol;
}

}  // namespace

// Kind 12 starts in metres because it is not a decimetre kind; MatchUnit sets its real unit as
// each mesh joins.
GsiDem::GsiDem(int type)
    : m_nType(type),
      m_noData(NoDataOfKind(type)),
      m_tint(IsDecimetreKind(type) ? DEM_UNIT_TENTHS : DEM_UNIT_METRES,
             IsGeoTiffKind(type) ? DEM_TINT_GEOTIFF : DEM_TINT_GENERAL) {}

std::string GsiDem::GetCaption(int kind) {
  switch (kind) {
    case 1: return "基盤地図情報 5mメッシュ"_sj;
    case 2: return "基盤地図情報 10mメッシュ"_sj;
    case 3: return "基盤地図情報 50mメッシュ"_sj;
    case 4: return "基盤地図情報 250mメッシュ"_sj;
    case 5: return "数値地図 5mメッシュ"_sj;
    case 6: return "数値地図 50mメッシュ"_sj;
    case 7: return "数値地図 250mメッシュ"_sj;
    case 8: return "数値地図 1kmメッシュ"_sj;
    case 9: return "数値地図 2mメッシュ"_sj;
    case 10: return "航空レーザ 0.5mメッシュ"_sj;
    case 11: return "ASTER GDEM（標高）"_sj;
    case 12: return "GeoTIFF（標高）"_sj;
    case 13: return "基盤地図情報 1mメッシュ"_sj;
    default: return std::string();
  }
}

GsiDem::~GsiDem() { delete m_pLegend; }

// The first mesh replaces m_extent instead of widening it: the extent of an empty set is all zero,
// and widening that would stretch the union to the origin. A null mesh is ignored.
void GsiDem::AddMesh(std::unique_ptr<GsiDemMesh> mesh) {
  if (!mesh) return;
  const MapRect& r = mesh->GetExtent();
  if (m_meshes.empty()) {
    m_extent = r;
  } else {
    WidenMapRect(m_extent, r);
  }
  m_meshes.push_back(std::move(mesh));
}

bool GsiDem::HasFileBaseName(const std::string& path) const {
  const std::string base = GetFileBaseName(path.c_str());
  return std::any_of(m_meshes.begin(), m_meshes.end(), [&base](const std::unique_ptr<GsiDemMesh>& m) {
    return m->GetBaseName().size() == base.size() && EqualNoCaseSjis(m->GetBaseName(), base);
  });
}

bool GsiDem::HasDecimetreMesh() const {
  return std::any_of(m_meshes.begin(), m_meshes.end(),
                     [](const std::unique_ptr<GsiDemMesh>& m) { return m->IsDecimetre(); });
}

// Must run before the joining mesh enters m_meshes, because HasDecimetreMesh has to describe the
// old set alone. A metre mesh joining a set in tenths turns the old meshes to metres; a tenths
// mesh joining a metre set is itself converted; equal units stay as they are.
void GsiDem::MatchUnit(GsiDemMesh& joining) {
  if (!IsGeoTiffKind(m_nType)) return;
  if (!m_meshes.empty()) {
    // Tenths only while every mesh holds tenths: the set's unit must label each mesh's heights.
    if (!joining.IsDecimetre()) {
      if (HasDecimetreMesh()) {
        for (auto& m : m_meshes) m->ConvertTenthsToMetres();
        // The stored heights have just changed, so both the slope angles and the pictures derived
        // from them are out of date.
        m_bPrepared = false;
        m_bPicturesCurrent = false;
      }
    } else if (!HasDecimetreMesh()) {
      joining.ConvertTenthsToMetres();
    }
  }
  // After the steps above the joining mesh has the unit of the whole set, so it alone decides the
  // label.
  m_tint.unit = joining.IsDecimetre() ? DEM_UNIT_TENTHS : DEM_UNIT_METRES;
}

void GsiDem::SetAsterOffset(double lon, double lat) {
  m_asterOffsetLon = lon;
  m_asterOffsetLat = lat;
  bool moved = false;
  for (auto& m : m_meshes) {
    if (!m->IsBlocked()) continue;
    m->SetOffset(lon, lat);
    // The offset is applied first and the projection after it, so that a Web-Mercator set keeps
    // its moved meshes in the same coordinates as the others.
    if (m_bMercator) m->ToMercator();
    moved = true;
  }
  if (moved) RecomputeExtent();
}

// The checks on kind and name come before the grid is moved from. The unit is matched and the
// projection applied before AddMesh, which takes the mesh's extent into the union as it then
// stands.
GsiDemMesh* GsiDem::AddGrid(DemGrid&& grid) {
  if (grid.kind != m_nType || HasFileBaseName(grid.path)) return nullptr;
  auto mesh = std::make_unique<GsiDemMesh>(*this);
  if (!mesh->SetFromGrid(std::move(grid))) return nullptr;
  MatchUnit(*mesh);
  if (m_bMercator) mesh->ToMercator();
  GsiDemMesh* added = mesh.get();
  AddMesh(std::move(mesh));
  m_bPrepared = false;
  m_bPicturesCurrent = false;
  return added;
}

// A result of 0, or an empty `read`, ends the batch, while other failures skip just that file.
// Cancel also ends it, yet the meshes added so far stay and are finished like a full load.
int GsiDem::LoadFiles(const std::vector<std::string>& paths, bool deferPainting, const GridReader& read) {
  m_noData = NoDataOfKind(m_nType);
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle(GetCaption(m_nType).c_str());
  progress.SetRange(0, static_cast<int>(paths.size()));
  int added = 0;
  int index = 0;
  for (const std::string& path : paths) {
    ++index;
    if (HasFileBaseName(path)) continue;
    char line[64];
    std::snprintf(line, sizeof line, "ファイル読み込み中   %d / %d"_sj, index, static_cast<int>(paths.size()));
    progress.SetMessage(line);
    progress.SetPos(index);
    if (progress.CheckCancel()) break;
    DemGrid grid;
    const int result = read ? read(path, m_nType, grid) : 0;
    if (result == FR_SUCCESS) {
      // AddGrid tests for duplicates by grid.path, so a reader that leaves it empty gets the path
      // it was given.
      if (grid.path.empty()) grid.path = path;
      grid.kind = m_nType;
      if (AddGrid(std::move(grid))) ++added;
    } else if (result == 0) {
      break;
    }
  }
  progress.DestroyWindow();
  if (added > 0) FinishLoad(deferPainting);
  return added;
}

void GsiDem::MergeMeshPair(GsiDemMesh& kept, std::list<std::unique_ptr<GsiDemMesh>>::iterator other) {
  kept.FillNoDataFrom(**other);
  // The extent and path are copied before the erase, which destroys the mesh that holds them.
  m_merged.push_back({(*other)->GetExtent(), (*other)->GetPath()});
  m_meshes.erase(other);
}

// Compares only adjacent meshes, so the list must already be sorted by name. Each group is
// measured against its first mesh, and a group of four or more is left unmerged.
void GsiDem::MergeDuplicates() {
  auto it = m_meshes.begin();
  while (it != m_meshes.end()) {
    auto end = std::next(it);
    std::size_t n = 1;
    while (end != m_meshes.end() && SameExtent((*end)->GetExtent(), (*it)->GetExtent())) {
      ++end;
      ++n;
    }
    // Grids of other sizes cannot fill each other cell by cell: such a group stays as it is.
    const bool sameGrid = std::all_of(it, end, [&it](const std::unique_ptr<GsiDemMesh>& m) {
      return m->GetColumns() == (*it)->GetColumns() && m->GetRows() == (*it)->GetRows();
    });
    if (sameGrid && (n == 2 || n == 3)) {
      auto a = it;
      auto b = std::next(a);
      // With three meshes a, b, c, first c fills b, then b fills a, so one mesh remains and b's
      // own heights come before c's. Erasing from a std::list leaves the iterators to the other
      // meshes valid.
      if (n == 3) MergeMeshPair(**b, std::next(b));
      MergeMeshPair(**a, b);
      it = std::next(a);
    } else {
      it = end;
    }
  }
}

// The order matters: merging needs the sorted list, and the extent and neighbours must be taken
// from the meshes left after merging. When preparing is cancelled, neither classes nor pictures
// are made.
void GsiDem::FinishLoad(bool deferPainting) {
  m_meshes.sort([](const std::unique_ptr<GsiDemMesh>& a, const std::unique_ptr<GsiDemMesh>& b) {
    return a->GetName() < b->GetName();  // char_traits<char> orders bytes as unsigned
  });
  if (m_nType == 1 || m_nType == 2) MergeDuplicates();
  RecomputeExtent();
  LinkNeighbours();
  if (!m_bPrepared && !PrepareMeshes()) return;
  // A work file being read brings its own classes; painting waits for the first draw.
  if (deferPainting) return;
  makeDemRank(m_tint);
  // Uses the boundary makeDemRank has just written, so it has to follow that call.
  m_interval.top = m_tint.boundaries[0];
  m_interval.ComputeBreaks();
  PaintMeshes();
}

void GsiDem::LinkNeighbours() {
  // Each mesh's neighbour is the first mesh in list order of its grid size whose extent holds the probe
  // point; meshes sorted by their west edge bound the search to those at most the widest mesh wide.
  struct Entry {
    double xmin;
    std::size_t order;
    GsiDemMesh* mesh;
  };
  std::vector<Entry> byWest;
  byWest.reserve(m_meshes.size());
  double widest = 0.0;
  for (auto& m : m_meshes) {
    const MapRect& e = m->GetExtent();
    if (!std::isfinite(e.xmin) || !std::isfinite(e.xmax) || !std::isfinite(e.ymin) || !std::isfinite(e.ymax)) {
      // Extents that are not numbers cannot be ordered: the plain search over the list.
      for (auto& each : m_meshes) each->FindNeighbours(m_meshes);
      return;
    }
    // The vector's size before the push is the mesh's position in the list, kept because sorting
    // by west edge loses it.
    byWest.push_back({e.xmin, byWest.size(), m.get()});
    widest = std::max(widest, e.xmax - e.xmin);
  }
  std::sort(byWest.begin(), byWest.end(), [](const Entry& a, const Entry& b) { return a.xmin < b.xmin; });
  for (const Entry& self : byWest) {
    GsiDemMesh& m = *self.mesh;
    for (int s = 0; s < 4; ++s) {
      const FPOINT p = m.NeighbourProbe(static_cast<GsiDemMesh::Side>(s));
      const GsiDemMesh* found = nullptr;
      // Starts one past the last position, so the first match is always accepted.
      std::size_t foundOrder = byWest.size();
      // Twice the widest, so that no rounding of a width loses a mesh at the bound.
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(2.0 * widest)) {
        // A mesh holding the probe starts less than one width west of it. With a widest mesh of
        // 0.125 and a probe at 139.0, the scan starts at 138.75 and ends at the first west edge
        // not below 139.0.
        auto it = std::lower_bound(byWest.begin(), byWest.end(), p.x - 2.0 * widest,
                                   [](const Entry& e, double x) { return e.xmin < x; });
        for (; it != byWest.end() && it->xmin < p.x; ++it) {
          const GsiDemMesh* c = it->mesh;
          // Candidates come in west-edge order, so one is skipped unless it stands earlier in the
          // list than the match so far; that yields the same neighbour as a search in list order.
          if (c == &m || it->order >= foundOrder || c->GetColumns() != m.GetColumns() || c->GetRows() != m.GetRows())
            continue;
          const MapRect& r = c->GetExtent();
          // The comparisons are strict: a probe exactly on an edge lies in no mesh.
          if (p.x > r.xmin && p.x < r.xmax && p.y > r.ymin && p.y < r.ymax) {
            found = c;
            foundOrder = it->order;
          }
        }
      }
      m.SetNeighbour(static_cast<GsiDemMesh::Side>(s), found);
    }
  }
}

void GsiDem::GetMeshExtents(std::vector<MapRect>& out) const {
  for (const auto& m : m_meshes) out.push_back(m->GetExtent());
}

void GsiDem::Clear(std::vector<MapRect>* extents) {
  // The extents must be collected before the meshes are dropped.
  if (extents) GetMeshExtents(*extents);
  m_meshes.clear();
  m_merged.clear();
  m_extent = MapRect{};
  m_bPrepared = false;
  m_bPicturesCurrent = false;
  SetLegendWindow(nullptr);
}

void GsiDem::RecomputeExtent() {
  m_extent = MapRect{};
  bool first = true;
  for (const auto& m : m_meshes) {
    if (first) {
      m_extent = m->GetExtent();
      first = false;
    } else {
      WidenMapRect(m_extent, m->GetExtent());
    }
  }
}

// The remaining meshes go through FinishLoad again because the classes are built from the heights
// of the whole set, and neighbour links must not lead to a mesh that is gone.
void GsiDem::AfterRemoval() {
  if (!m_meshes.empty()) {
    FinishLoad(false);
    return;
  }
  m_extent = MapRect{};
  SetLegendWindow(nullptr);
  m_bPrepared = false;
  m_bPicturesCurrent = false;
}

// The pointers are only compared, not followed, so the list may name meshes of other sets.
void GsiDem::RemoveMeshes(const std::vector<const GsiDemMesh*>& meshes) {
  const std::size_t before = m_meshes.size();
  m_meshes.remove_if([&meshes](const std::unique_ptr<GsiDemMesh>& m) {
    return std::find(meshes.begin(), meshes.end(), m.get()) != meshes.end();
  });
  if (m_meshes.size() != before) AfterRemoval();
}

int GsiDem::RemoveMeshesInRect(const MapRect& rect) {
  const std::size_t before = m_meshes.size();
  m_meshes.remove_if([this, &rect](const std::unique_ptr<GsiDemMesh>& m) {
    const MapRect& e = m->GetExtent();
    // Strict comparisons keep a mesh that merely touches the rectangle along an edge.
    if (!(e.xmax > rect.xmin && rect.xmax > e.xmin && e.ymax > rect.ymin && rect.ymax > e.ymin)) return false;
    std::erase_if(m_merged, [&e](const MergedSource& s) { return s.extent == e; });
    return true;
  });
  const int removed = static_cast<int>(before - m_meshes.size());
  if (removed > 0) {
    AfterRemoval();
    if (m_meshes.empty()) m_merged.clear();
  }
  return removed;
}

bool GsiDem::GetElevationAt(double x, double y, double& metres, bool acceptWater) const {
  const MapRect& e = m_extent;
  // An empty set has an all-zero extent and ends here.
  if (!(e.xmax > e.xmin) || !(e.ymax > e.ymin)) return false;
  if (!(x >= e.xmin && x <= e.xmax && y >= e.ymin && y <= e.ymax)) return false;
  for (const auto& m : m_meshes) {
    const MapRect& r = m->GetExtent();
    // West and south edges belong to a mesh, east and north edges do not, so a point on the border
    // of two adjoining meshes is answered by one of them.
    if (!(x >= r.xmin && x < r.xmax && y >= r.ymin && y < r.ymax)) continue;
    if (IsPlaneGridKind(m_nType)) {
      const int v = m->HeightAtPlane(x, y);
      // A gap does not end the search: a later mesh that overlaps this one may have a height here.
      if (v == dem::kNoData) continue;
      // The height is unwrapped before scaling; 1234 tenths then give 123.4 metres.
      metres = dem::UnwrapTenths(v) / 10.0;
      return true;
    }
    const int v = m->HeightAt(x, y);
    if (v == dem::kNoData) continue;
    if (IsGeoTiffKind(m_nType)) {
      metres = m->IsDecimetre() ? dem::UnwrapTenths(v) / 10.0 : v;
      return true;
    }
    // This value is -999 for kinds 6 to 8 and -9999 for the others. Unless water is accepted, the
    // search goes on to the next mesh.
    if (v == m_noData && !acceptWater) continue;
    metres = IsDecimetreKind(m_nType) ? dem::UnwrapTenths(v) / 10.0 : v;
    return true;
  }
  return false;
}

bool GsiDem::GetResolutionInRect(double x1, double y1, double x2, double y2, double* metres) const {
  const MapRect& e = m_extent;
  if (!(e.xmax > e.xmin) || !(e.ymax > e.ymin)) return false;
  // Expects x1 <= x2 and y1 <= y2; swapped corners can miss meshes that lie between them.
  if (!(x2 >= e.xmin && x1 <= e.xmax && y2 >= e.ymin && y1 <= e.ymax)) return false;
  for (const auto& m : m_meshes) {
    const MapRect& r = m->GetExtent();
    if (!(x2 >= r.xmin && x1 < r.xmax && y2 >= r.ymin && y1 < r.ymax)) continue;
    if (metres) *metres = m->GetCellSizeMetres();
    return true;
  }
  return false;
}

// Opacity, multiply and frame are copied before the comparison, so a difference in these alone
// returns false and the pictures are kept. A switch from the interval tint returns true even with
// equal settings.
bool GsiDem::SetDisplaySettings(const DemTintStyle& tint) {
  m_tint.alpha = tint.alpha;
  m_tint.multiply = tint.multiply;
  m_tint.frame = tint.frame;
  if (m_tintMode == 0 && tint == m_tint) return false;
  m_tintMode = 0;
  // Compared before the assignment below overwrites the old scale.
  const bool scaleChanged = tint.shadeScale != m_tint.shadeScale;
  m_tint = tint;
  m_tint.anglesStale = scaleChanged;
  m_bPicturesCurrent = false;
  return true;
}

// Works like SetDisplaySettings, but has no angles to mark, as no height exaggeration is involved.
bool GsiDem::SetIntervalSettings(const DemIntervalTintStyle& interval) {
  m_interval.alpha = interval.alpha;
  m_interval.multiply = interval.multiply;
  m_interval.frame = interval.frame;
  if (m_tintMode == 1 && interval == m_interval) return false;
  m_tintMode = 1;
  m_interval = interval;
  m_bPicturesCurrent = false;
  return true;
}

bool GsiDem::DrawsWarped(double scaleDenominator) const {
  // The scale is rounded first: 20000.4 still counts as 20000 and warps, 20000.5 becomes 20001 and
  // does not.
  return IsPlaneGridKind(m_nType) && std::llround(scaleDenominator) <= 20000;
}

void GsiDem::SetLegendWindow(LegendHandle* window) {
  // Without this test, passing the current window again would delete it and keep a dangling
  // pointer.
  if (window == m_pLegend) return;
  // The member is already null while the old window is destroyed, so code run by its destructor
  // finds no legend here.
  delete std::exchange(m_pLegend, nullptr);
  m_pLegend = window;
}
