/*
 * Basic upkeep of a user layer: storage of its attribute records, setup and release of its tables,
 * counts, lookups, name and extent. The geometry kind picks the table that the index-based lookups
 * read. Deleted records keep their slots, so loops run from 1 to Count() and test the status where
 * it matters. Attribute records share one block pool across layers, with the heap as fallback.
 */
#include "userlayer/Gen.h"

#include <algorithm>
#include <new>

#include "platform/Sjis.h"
#include "userlayer/GenBlockPool.h"
#include "layer/LayerUi.h"
#include "userlayer/edit/GenUndo.h"
#include "userlayer/table/JoinedTable.h"
#include "util/PathUtil.h"

// ---- GENATR -------------------------------------------------------------------------------------------------

GENATR::~GENATR() = default;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_GEN_HEAP_ATTRIBUTES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// A compiler may meet both conditions; the two definitions are identical, so the second is no
// conflicting redefinition.
#define VN_GEN_HEAP_ATTRIBUTES 1
#endif

// Null under the address sanitizer, which watches heap records only.
GenBlockPool* GenAttributePool() {
#ifdef VN_GEN_HEAP_ATTRIBUTES
  return nullptr;
#else
  // Never destroyed: records may be freed during the program's exit.
  alignas(GenBlockPool) static unsigned char storage[sizeof(GenBlockPool)];
  // The static initialiser runs once, on the first request, even when several threads arrive
  // together.
  static GenBlockPool* const pool = ::new (storage) GenBlockPool(sizeof(GENATR));
  return pool;
#endif
}

}  // namespace

// The pool holds blocks of exactly sizeof(GENATR), so another size, such as that of a larger
// derived class, goes to the heap, as does a request the pool answers with null.
void* GENATR::operator new(std::size_t size) {
  if (size == sizeof(GENATR)) {
    if (GenBlockPool* pool = GenAttributePool()) {
      if (void* p = pool->Allocate()) return p;
    }
  }
  return ::operator new(size);
}

void GENATR::operator delete(void* p, std::size_t size) {
  if (size == sizeof(GENATR)) {
    GenBlockPool* pool = GenAttributePool();
    // Release tells whether the pool took the block back. A record that came from the heap
    // fallback must reach the global delete instead, so keep this test in step with operator new.
    if (pool && pool->Release(p)) return;
  }
  ::operator delete(p);
}

// The pointer refers to the record's own text, so it must not be kept past a change of that text
// or the end of the record.
const char* GENATR::GetField(int i) const {
  if (status == ST_DELETED || i < 0 || i >= kGenAttrTexts) return nullptr;
  return texts[i].c_str();
}

// Length in bytes, not characters. 0 stands for an empty text as well as for a deleted record or a
// bad index; GetField tells these apart by returning null.
int GENATR::GetFieldLength(int i) const {
  if (status == ST_DELETED || i < 0 || i >= kGenAttrTexts) return 0;
  return static_cast<int>(texts[i].size());
}

// ---- Construction -------------------------------------------------------------------------------------------

Gen::Gen() : m_joined(std::make_unique<JoinedTable>()) {
  // The undo log first, then the redo log; each empties the other when a new step begins.
  SetUndoLogs(std::make_unique<GenUndo>(this), std::make_unique<GenUndo>(this));
}

Gen::~Gen() {
  FreeRecords();
  ReleaseJoinedTable();
  FreeAttributeRecords();
}

// Pending measures belong to the records being freed, so the mark goes with them. The attribute
// records stay; a caller emptying the whole layer must also call FreeAttributeRecords, or their
// indices no longer match the tables.
void Gen::FreeRecords() {
  m_measuresPending = false;
  m_lines.Free();
  m_nodes.Free();
  m_points.Free();
  m_polygons.Free();
  m_texts.Free();
}

void Gen::FreeAttributeRecords() { m_attributes.clear(); }

// ---- Counts -------------------------------------------------------------------------------------------------

namespace {

// Not a loop bound: with 5 records of which 2 are deleted this gives 3, while the last index is
// still 5.
template <class T>
int CountLive(const GenTable<T>& table) {
  int n = 0;
  for (int i = 1; i <= table.Count(); ++i) {
    if (table[i].status != ST_DELETED) ++n;
  }
  return n;
}

}  // namespace

// These four ignore the layer's kind, so on a polygon layer the line count is that of the ring
// lines.
int Gen::GetLineCount() const { return CountLive(m_lines); }
int Gen::GetPolygonCount() const { return CountLive(m_polygons); }
int Gen::GetPointCount() const { return CountLive(m_points); }
int Gen::GetTextCount() const { return CountLive(m_texts); }

int Gen::GetRecordCount() const {
  switch (m_nGeomType) {
    case GEOM_POINT: return m_points.Count();
    case GEOM_LINE: return m_lines.Count();
    case GEOM_POLYGON: return m_polygons.Count();
    case GEOM_TEXT: return m_texts.Count();
    default: return 0;
  }
}

int Gen::GetFeatureStatus(int i) const {
  switch (m_nGeomType) {
    case GEOM_POINT: return m_points.IsIndex(i) ? m_points[i].status : ST_DELETED;
    case GEOM_LINE: return m_lines.IsIndex(i) ? m_lines[i].status : ST_DELETED;
    case GEOM_POLYGON: return m_polygons.IsIndex(i) ? m_polygons[i].status : ST_DELETED;
    case GEOM_TEXT: return m_texts.IsIndex(i) ? m_texts[i].status : ST_DELETED;
    default: return ST_DELETED;
  }
}

bool Gen::IsLiveFeature(int i) const { return GetFeatureStatus(i) != ST_DELETED; }

// A deleted record still answers with its UserID, and 0 may also be a stored value, so test
// existence with IsLiveFeature.
int Gen::GetUserId(int i) const {
  switch (m_nGeomType) {
    case GEOM_POINT: return i >= 1 && i <= m_points.Count() ? m_points[i].userId : 0;
    case GEOM_LINE: return i >= 1 && i <= m_lines.Count() ? m_lines[i].userId : 0;
    case GEOM_POLYGON: return i >= 1 && i <= m_polygons.Count() ? m_polygons[i].userId : 0;
    default: return 0;
  }
}

int Gen::GetMaxUserId() const {
  int best = 0;
  bool any = false;
  // The first id is taken whatever its sign, so a layer holding only -5 and -3 gives -3 and not
  // the starting 0.
  auto take = [&](int id) {
    if (!any || id > best) best = id;
    any = true;
  };
  switch (m_nGeomType) {
    case GEOM_POINT:
      for (int i = 1; i <= m_points.Count(); ++i) take(m_points[i].userId);
      break;
    case GEOM_LINE:
      for (int i = 1; i <= m_lines.Count(); ++i) take(m_lines[i].userId);
      break;
    case GEOM_POLYGON:
      for (int i = 1; i <= m_polygons.Count(); ++i) take(m_polygons[i].userId);
      break;
    default:
      break;
  }
  return any ? best : 0;
}

// Index 0 is accepted and gives the placeholder record, so feature loops must start at 1. The
// layer keeps ownership.
GENATR* Gen::GetAttribute(int i) const {
  if (i < 0 || i >= static_cast<int>(m_attributes.size())) return nullptr;
  return m_attributes[static_cast<std::size_t>(i)].get();
}

int Gen::CountAttributeRecords() const {
  int n = 0;
  for (std::size_t i = 1; i < m_attributes.size(); ++i) {
    if (m_attributes[i] && m_attributes[i]->status != ST_DELETED) ++n;
  }
  return n;
}

// ---- Naming and extent ----------------------------------------------------------------------------------------

void Gen::ShowProperties() {
  if (LayerUi* ui = LayerUi::Get()) ui->EditProperties(*this);
}

void Gen::SetPathName(const char* path) {
  // The base call comes first because the name below is built from m_path. The suffix follows the
  // kind at this moment, so the kind must be set before; on a line layer "a.gen" becomes "a.gen
  // （線）".
  PuxData::SetPathName(path);
  const char* suffix = "";
  switch (m_nGeomType) {
    case GEOM_POINT: suffix = "（点）"_sj; break;
    case GEOM_LINE: suffix = "（線）"_sj; break;
    case GEOM_POLYGON: suffix = "（面）"_sj; break;
    case GEOM_TEXT: suffix = "（注記）"_sj; break;
    default: break;
  }
  std::string name = GetFileNameExt(m_path.c_str());
  name += ' ';
  name += suffix;
  SetName(name.c_str());
}

void Gen::UpdateExtent() {
  MapRect r;
  bool any = false;
  auto addPoint = [&](double x, double y) {
    // The first position seeds the box, so the origin is not drawn into it: (139, 35) and (140,
    // 36) give just that square.
    if (!any) {
      r = MapRect{x, y, x, y};
      any = true;
      return;
    }
    r.xmin = std::min(r.xmin, x);
    r.ymin = std::min(r.ymin, y);
    r.xmax = std::max(r.xmax, x);
    r.ymax = std::max(r.ymax, y);
  };
  // The table is chosen by its record count, deleted ones included, so a layer whose lines are all
  // deleted does not fall back to its points. Line boxes are used as stored and must be up to
  // date.
  if (m_lines.Count() > 0) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      const GENARC& a = m_lines[i];
      if (a.status == ST_DELETED) continue;
      addPoint(a.extent.xmin, a.extent.ymin);
      addPoint(a.extent.xmax, a.extent.ymax);
    }
  } else if (m_points.Count() > 0) {
    for (int i = 1; i <= m_points.Count(); ++i) {
      if (m_points[i].status != ST_DELETED) addPoint(m_points[i].x, m_points[i].y);
    }
  } else {
    for (int i = 1; i <= m_texts.Count(); ++i) {
      if (m_texts[i].status != ST_DELETED) addPoint(m_texts[i].x, m_texts[i].y);
    }
  }
  if (any) m_extent = r;
  PadDegenerateExtent();
}

// ---- Item names ---------------------------------------------------------------------------------------------

const char* GenStandardItemName(int i) {
  static const char* const names[kGenAttrTexts] = {
      "タイトル"_sj, "登録日"_sj,       "登録者"_sj,         "キーワード"_sj, "内容"_sj,
      "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj,
  };
  return i >= 0 && i < kGenAttrTexts ? names[i] : nullptr;
}

const char* GenRoadItemName(int i) {
  static const char* const names[kGenRoadItems] = {
      "路線番号ID"_sj, "路線名"_sj,     "通称名"_sj,     "区間延長"_sj,   "事務所名"_sj,  "住所"_sj,
      "重用路線２"_sj, "重用路線３"_sj, "重用路線４"_sj, "重用路線５"_sj, "通称名２"_sj, "通称名３"_sj,
  };
  return i >= 0 && i < kGenRoadItems ? names[i] : nullptr;
}
