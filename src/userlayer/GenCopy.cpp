// Copies of features from another user layer.
#include "userlayer/Gen.h"

namespace {

template <class T>
T* AppendCopy(GenTable<T>& table, const T& record) {
  T* slot = table.Append();
  if (slot) *slot = record;
  return slot;
}

}  // namespace

int Gen::CopySelectedFrom(const Gen& source) {
  if (m_nGeomType == GEOM_NONE) SetGeomType(source.GetGeomType());
  if (source.GetGeomType() != m_nGeomType) return 0;
  // The attribute records stay indexed like the feature table: record 0 and one per record before the copies.
  const int before = GetRecordCount();
  while (static_cast<int>(m_attributes.size()) < before + 1) m_attributes.push_back(std::make_unique<GENATR>());
  m_attributes.resize(static_cast<std::size_t>(before) + 1);

  int copied = 0;
  const int n = source.GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (source.GetFeatureStatus(i) != ST_SELECTED) continue;
    bool added = false;
    switch (m_nGeomType) {
      case GEOM_POINT:
        added = AppendCopy(m_points, source.Points()[i]) != nullptr;
        break;
      case GEOM_LINE:
        added = AppendCopy(m_lines, source.Lines()[i]) != nullptr;
        break;
      case GEOM_TEXT:
        added = AppendCopy(m_texts, source.Texts()[i]) != nullptr;
        break;
      case GEOM_POLYGON: {
        GENPOL copy = source.Polygons()[i];
        bool ringsOk = true;
        for (std::int32_t& ring : copy.rings) {
          if (!source.Lines().IsIndex(ring)) continue;
          GENARC* line = AppendCopy(m_lines, source.Lines()[ring]);
          if (!line) {
            ringsOk = false;
            break;
          }
          ring = m_lines.Count();
        }
        added = ringsOk && AppendCopy(m_polygons, copy) != nullptr;
        break;
      }
      default:
        break;
    }
    if (!added) break;  // out of memory, already reported
    const GENATR* attr = source.GetAttribute(i);
    m_attributes.push_back(attr ? std::make_unique<GENATR>(*attr) : std::make_unique<GENATR>());
    ++copied;
  }
  if (copied > 0 && m_nGeomType == GEOM_LINE) BuildNodes();
  return copied;
}
