/*
 * Keeps copies of layer records in a byte log and plays the newest group of them back. A save
 * writes a header with the entry's full length and then the fields, in exactly the order in which
 * ApplyEntry reads them. Apply finds the entries of the last group by walking forwards, applies
 * them from last to first, rebuilds the nodes if lines or polygons were touched, and cuts the
 * group off the log. Each applied entry also writes its opposite to m_pPartner, if there is one,
 * so that the partner can play the step the other way. Editing code must save a record before
 * changing it and append the marker afterwards.
 */
#include "userlayer/edit/GenUndo.h"

#include <cstring>

#include "userlayer/Gen.h"
#include "userlayer/io/GenByteIo.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

// Fixed parts of the saved records.
constexpr int kUndoLineFixedBytes = 3 * 4 + 4 * 8 + 4 * 4 + 8;
// Must equal the bytes SavePolygon writes before the arrays: status and user id, extent and label,
// the two counts, eight style fields, area and perimeter, 8 + 48 + 8 + 32 + 16 = 112.
constexpr int kUndoPolygonFixedBytes = 2 * 4 + 6 * 8 + 2 * 4 + 8 * 4 + 2 * 8;
// Status and user id, the position, and four style fields: 8 + 16 + 16 = 40 bytes.
constexpr int kUndoPointBytes = 2 * 4 + 2 * 8 + 4 * 4;
// The 1 is the italic flag, written as a single byte between the text body and the two alignments.
constexpr int kUndoTextBytes = 2 * 4 + static_cast<int>(kGenTextBodyBytes) + 1 + 2 * 4;

// Writes payload fields after a header appended with its full length. Vertex, ring and part arrays are
// copied whole (the log never leaves this process); the fields go little-endian like the file forms.
class UndoPayloadWriter {
 public:
  explicit UndoPayloadWriter(PuxUndo& log) : m_log(log) {}
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U32(std::uint32_t v) {
    std::uint8_t b[4];
    GenPut32(b, v);
    m_log.AppendBytes(b, 4);
  }
  void F64(double v) {
    std::uint8_t b[8];
    GenPutDouble(b, v);
    m_log.AppendBytes(b, 8);
  }
  void Bytes(const void* p, std::size_t n) { m_log.AppendBytes(p, n); }
  void Rect(const MapRect& r) {
    F64(r.xmin);
    F64(r.ymin);
    F64(r.xmax);
    F64(r.ymax);
  }

 private:
  PuxUndo& m_log;
};

// Reads 32 bytes in the order in which UndoPayloadWriter::Rect writes them.
MapRect UndoReadRect(GenByteReader& in) {
  MapRect r;
  r.xmin = in.F64();
  r.ymin = in.F64();
  r.xmax = in.F64();
  r.ymax = in.F64();
  return r;
}

// The status a restored record takes: a record saved while deleted stays deleted, any other comes back
// neither selected nor locked.
int UndoRestoredStatus(int saved) { return saved == ST_DELETED ? ST_DELETED : ST_NORMAL; }

// The geometry kind a saved kind (0-3) or a marker (9-12) is about.
int UndoGeometryOfKind(int kind) {
  switch (kind) {
    case UNDO_LINE_SAVED:
    case UNDO_LINE_ADDED: return GEOM_LINE;
    case UNDO_POLYGON_SAVED:
    case UNDO_POLYGON_ADDED: return GEOM_POLYGON;
    case UNDO_POINT_SAVED:
    case UNDO_POINT_ADDED: return GEOM_POINT;
    case UNDO_TEXT_SAVED:
    case UNDO_TEXT_ADDED: return GEOM_TEXT;
    // Attribute and row entries belong to no geometry kind.
    default: return GEOM_NONE;
  }
}

}  // namespace

GenUndo::~GenUndo() = default;

// ---- Saving ---------------------------------------------------------------------------------------------------

void GenUndo::SaveLine(int index) {
  if (!m_pLayer->Lines().IsIndex(index)) return;
  // Steps keep measured values: an undone edit brings back the measures as they were.
  m_pLayer->EnsureMeasures();
  const GENARC& a = m_pLayer->Lines()[index];
  const bool deleted = a.status == ST_DELETED;
  // The vertices of a deleted line are left out. The count field below still holds a.PointCount(),
  // which the reader skips over for a deleted record.
  const std::int64_t points = deleted ? 0 : a.PointCount();
  // Computed in 64 bits, because the length field has 32 and 16 bytes a vertex pass its limit at
  // about 134 million vertices. A line of 3 vertices takes the header plus 68 + 48 bytes.
  const std::int64_t length = kUndoHeaderBytes + kUndoLineFixedBytes + 16 * points;
  if (length > 0x7FFFFFFF) {
    ShowOutOfMemory(0x7FFFFFFF);
    return;
  }
  // Without a header no payload may follow: the walk in Apply steps from header to header and
  // would take stray bytes for one.
  if (!AppendHeader(UndoEntryHeader{UNDO_LINE_SAVED, index, static_cast<std::int32_t>(length)})) return;
  UndoPayloadWriter w(*this);
  w.I32(a.status);
  w.I32(a.userId);
  w.I32(a.PointCount());
  w.Rect(a.extent);
  w.U32(a.color);
  w.I32(a.lineStyle);
  w.I32(a.classColor);
  w.I32(a.classLineStyle);
  w.F64(a.length);
  // A vertex is copied as 16 bytes, the figure that the length above and the reader's count check
  // rely on.
  if (points > 0) w.Bytes(a.points.data(), static_cast<std::size_t>(16 * points));
}

void GenUndo::SavePolygon(int index) {
  if (!m_pLayer->Polygons().IsIndex(index)) return;
  m_pLayer->EnsureMeasures();
  const GENPOL& p = m_pLayer->Polygons()[index];
  const bool deleted = p.status == ST_DELETED;
  const std::int64_t rings = deleted ? 0 : p.RingCount();
  const std::int64_t parts = deleted ? 0 : p.PartCount();
  // Four bytes for each ring index and each part's ring count: 3 rings in 2 parts add 20 bytes to
  // the fixed fields. The ring lines themselves are not in this entry and need their own saves.
  const std::int64_t length = kUndoHeaderBytes + kUndoPolygonFixedBytes + 4 * (rings + parts);
  if (length > 0x7FFFFFFF) {
    ShowOutOfMemory(0x7FFFFFFF);
    return;
  }
  if (!AppendHeader(UndoEntryHeader{UNDO_POLYGON_SAVED, index, static_cast<std::int32_t>(length)})) return;
  UndoPayloadWriter w(*this);
  w.I32(p.status);
  w.I32(p.userId);
  w.Rect(p.extent);
  w.F64(p.label.x);
  w.F64(p.label.y);
  w.I32(p.RingCount());
  w.I32(p.PartCount());
  w.U32(p.fillColor);
  w.I32(p.fillPattern);
  w.U32(p.borderColor);
  w.I32(p.borderLine);
  w.I32(p.classFillColor);
  w.I32(p.classFillPattern);
  w.I32(p.classBorderColor);
  w.I32(p.classBorderLine);
  w.F64(p.area);
  w.F64(p.perimeter);
  if (rings > 0) w.Bytes(p.rings.data(), static_cast<std::size_t>(4 * rings));
  if (parts > 0) w.Bytes(p.ringsPerPart.data(), static_cast<std::size_t>(4 * parts));
}

void GenUndo::SavePoint(int index) {
  if (!m_pLayer->Points().IsIndex(index)) return;
  const GENPNT& p = m_pLayer->Points()[index];
  // The size is fixed, so no limit needs testing, and a point has no measures to bring up to date
  // first.
  if (!AppendHeader(UndoEntryHeader{UNDO_POINT_SAVED, index, kUndoHeaderBytes + kUndoPointBytes})) return;
  UndoPayloadWriter w(*this);
  w.I32(p.status);
  w.I32(p.userId);
  w.F64(p.x);
  w.F64(p.y);
  w.U32(p.color);
  w.I32(p.mark);
  w.I32(p.classColor);
  w.I32(p.classMark);
}

void GenUndo::SaveText(int index) {
  if (!m_pLayer->Texts().IsIndex(index)) return;
  const GENTXT& t = m_pLayer->Texts()[index];
  if (!AppendHeader(UndoEntryHeader{UNDO_TEXT_SAVED, index, kUndoHeaderBytes + kUndoTextBytes})) return;
  UndoPayloadWriter w(*this);
  w.I32(t.status);
  w.I32(t.reserved);
  // The body has to come to kGenTextBodyBytes, since the header already promises that length.
  WriteGenTextBody(w, t);
  w.Bytes(&t.italic, 1);
  w.I32(t.hAlign);
  w.I32(t.vAlign);
}

void GenUndo::SaveAttributes(int index) {
  const GENATR* attr = m_pLayer->GetAttribute(index);
  if (!attr) return;
  // The 4 is the status, which is written ahead of the serialized texts and is not part of them.
  const std::int64_t length = kUndoHeaderBytes + 4 + static_cast<std::int64_t>(attr->GetSerializedSize(nullptr));
  if (length > 0x7FFFFFFF) {
    ShowOutOfMemory(0x7FFFFFFF);
    return;
  }
  if (!AppendHeader(UndoEntryHeader{UNDO_ATTRIBUTES_SAVED, index, static_cast<std::int32_t>(length)})) return;
  // Sized from the length already in the header, so that the payload and the promised length
  // agree.
  std::string texts(static_cast<std::size_t>(length - kUndoHeaderBytes - 4), '\0');
  attr->Serialize(texts.data(), nullptr);
  UndoPayloadWriter w(*this);
  w.I32(attr->status);
  w.Bytes(texts.data(), texts.size());
}

void GenUndo::SaveJoinedRow(int index) {
  const auto& rows = m_pLayer->JoinedRows();
  // Joined rows count from 0, so 0 is a valid index and the size is not.
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  const JoinedCsvRow& row = *rows[static_cast<std::size_t>(index)];
  const std::size_t packed = GetPackedStringsSize(row.values);
  // Tested before the cast, which could otherwise turn a large size into a wrong or negative
  // length.
  if (packed > 0x7FFFFFFF - kUndoHeaderBytes) {
    ShowOutOfMemory(0x7FFFFFFF);
    return;
  }
  const auto length = static_cast<std::int32_t>(kUndoHeaderBytes + packed);
  if (!AppendHeader(UndoEntryHeader{UNDO_JOINED_ROW_SAVED, index, length})) return;
  std::string bytes(packed, '\0');
  PackStrings(row.values, bytes.data());
  AppendBytes(bytes.data(), bytes.size());
}

void GenUndo::SaveDbfRow(int index) {
  std::vector<std::uint8_t> row;
  // A row that cannot be read leaves no entry at all, because the header is appended after this
  // call.
  if (!m_pLayer->GetDbfRowBytes(index, row)) return;
  if (row.size() > static_cast<std::size_t>(0x7FFFFFFF - kUndoHeaderBytes)) return;
  const auto length = static_cast<std::int32_t>(kUndoHeaderBytes + row.size());
  if (!AppendHeader(UndoEntryHeader{UNDO_DBF_ROW_SAVED, index, length})) return;
  AppendBytes(row.data(), row.size());
}

// ---- Rectangles -------------------------------------------------------------------------------------------------

void GenUndo::AddFeatureRect(int type, int index, std::vector<MapRect>& rects) const {
  switch (type) {
    case GEOM_POINT:
      if (m_pLayer->Points().IsIndex(index)) {
        const GENPNT& p = m_pLayer->Points()[index];
        // A point gives a rectangle of zero width and height: (3, 4) becomes 3, 4, 3, 4. A caller
        // that needs an area has to widen it.
        rects.push_back(MapRect{p.x, p.y, p.x, p.y});
      }
      break;
    case GEOM_LINE:
      if (m_pLayer->Lines().IsIndex(index)) rects.push_back(m_pLayer->Lines()[index].extent);
      break;
    case GEOM_POLYGON:
      if (m_pLayer->Polygons().IsIndex(index)) rects.push_back(m_pLayer->Polygons()[index].extent);
      break;
    case GEOM_TEXT:
      if (m_pLayer->Texts().IsIndex(index)) {
        const GENTXT& t = m_pLayer->Texts()[index];
        rects.push_back(MapRect{t.x, t.y, t.x, t.y});
      }
      break;
    default:
      break;
  }
}

// One joined row can belong to several features, so a rectangle is added for each id found under
// the key.
void GenUndo::AddKeyRects(int key, std::vector<MapRect>& rects) const {
  std::vector<int> ids;
  m_pLayer->ListIdsByUserId(key, ids);
  for (int id : ids) AddFeatureRect(m_pLayer->GetGeomType(), id, rects);
}

// ---- Applying -----------------------------------------------------------------------------------------------------

bool GenUndo::Apply(std::vector<MapRect>& rects, std::vector<int>& restoredIds, std::vector<int>& removedIds,
                    int& featureCounter, int& rowCounter) {
  if (m_vGroup.empty()) return false;
  // The offset at which the newest group starts; the group runs from here to the end of the log.
  const int start = m_vGroup.back();
  // The group's entries (as CollectEntryOffsets walks them) and, on the same walk, the vertices of the
  // lines it brings back: a step over a whole layer restores them all at once, into one arena.
  std::vector<int> offsets;
  std::size_t vertices = 0;
  for (int at = start; at >= 0 && at + kUndoHeaderBytes <= m_nLength;) {
    const UndoEntryHeader h = ReadHeader(at);
    // A length shorter than a header would stall the walk or lead it astray, and one beyond the
    // log's end would read past it. The walk stops there and keeps the entries found so far.
    if (h.length < kUndoHeaderBytes || h.length > m_nLength - at) break;
    offsets.push_back(at);
    if (h.kind == UNDO_LINE_SAVED && h.length > kUndoHeaderBytes + kUndoLineFixedBytes) {
      // Recovers the vertex count from the entry's length without reading the payload: 48 bytes
      // beyond the fixed part are 3 vertices.
      vertices += static_cast<std::size_t>(h.length - kUndoHeaderBytes - kUndoLineFixedBytes) / 16;
    }
    at += h.length;
  }
  // A group without entries is dropped and reported as false, before a group is opened in the
  // partner, which therefore gets no empty step.
  if (offsets.empty()) {
    TruncateTo(start);
    PopGroup();
    return false;
  }
  if (m_pPartner) m_pPartner->BeginGroup(m_vGroupName.back().c_str(), false);
  // Declared ahead of the loop so that it exists while ApplyEntry sizes the vertex arrays of the
  // restored lines.
  GenVertexArena arena(vertices);
  rects.reserve(rects.size() + offsets.size());
  bool topologyChanged = false;
  // Last entry first. A moved point was logged as save, then marker: backwards, the marker removes
  // the moved point and the save restores the old one, while forwards the point would end up
  // deleted. If a record was saved twice, the older state is applied last and stays.
  for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
    ApplyEntry(*it, rects, restoredIds, removedIds, featureCounter, rowCounter, topologyChanged);
  }
  // Once for the whole group, when all its lines and polygons are back in place.
  if (topologyChanged) m_pLayer->BuildNodes();
  // The payloads are read straight from the log, so it may be cut only after the last entry has
  // been applied.
  TruncateTo(start);
  PopGroup();
  return true;
}

// Takes back the newest group and discards the rectangles, ids and counts. A partner log still
// receives the opposite entries.
void GenUndo::Revert() {
  std::vector<MapRect> rects;
  std::vector<int> restored;
  std::vector<int> removed;
  int features = 0;
  int rows = 0;
  Apply(rects, restored, removed, features, rows);
}

// A saved entry puts the record back and gives the partner a marker; a marker makes the partner
// save the record and then takes it away. Geometry records are read into a local first and reach
// the layer after the checks, so a damaged entry leaves the old record alone and is not counted. A
// moved point has two entries: it adds 2 to featureCounter, and its index goes to removedIds and
// then to restoredIds.
void GenUndo::ApplyEntry(int offset, std::vector<MapRect>& rects, std::vector<int>& restoredIds,
                         std::vector<int>& removedIds, int& featureCounter, int& rowCounter,
                         bool& topologyChanged) {
  const UndoEntryHeader h = ReadHeader(offset);
  const int index = h.index;
  GenByteReader in(EntryPayload(offset), static_cast<std::size_t>(h.length - kUndoHeaderBytes));
  Gen& g = *m_pLayer;
  const int layerKind = g.GetGeomType();
  // In a polygon layer the ring lines are restored too, but their indexes are line numbers and
  // must not be mixed with the polygon ids reported to the caller.
  const bool ownKind = UndoGeometryOfKind(h.kind) == layerKind;
  bool applied = true;

  switch (h.kind) {
    case UNDO_LINE_SAVED: {
      if (!g.Lines().IsIndex(index)) {
        applied = false;
        break;
      }
      GENARC a;
      a.status = UndoRestoredStatus(in.I32());
      a.userId = in.I32();
      const int count = in.I32();
      a.extent = UndoReadRect(in);
      a.color = in.U32();
      a.lineStyle = in.I32();
      a.classColor = in.I32();
      a.classLineStyle = in.I32();
      a.length = in.F64();
      // A line saved while deleted carries no vertices and comes back deleted, without any.
      if (a.status != ST_DELETED && count > 0 && in.Left() / 16 >= static_cast<std::size_t>(count)) {
        // The size is set after the check that the bytes are there. Dividing the rest by 16 avoids
        // an overflow in the product: 40 bytes left hold 2 vertices, so a count of 3 is refused.
        a.points.resize(static_cast<std::size_t>(count));
        in.Bytes(a.points.data(), 16 * static_cast<std::size_t>(count));
      } else if (a.status != ST_DELETED && count != 0) {
        applied = false;
        break;
      }
      if (!in.Ok()) {
        applied = false;
        break;
      }
      if (ownKind && a.status != ST_DELETED) restoredIds.push_back(index);
      g.Lines()[index] = std::move(a);
      // Played back, this marker removes the line again. That alone repeats a step that had a save
      // and no marker; for a move, the partner already holds the moved line, saved when the marker
      // was applied.
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_LINE_ADDED, index);
      rects.push_back(g.Lines()[index].extent);
      topologyChanged = true;
      break;
    }
    case UNDO_POLYGON_SAVED: {
      if (!g.Polygons().IsIndex(index)) {
        applied = false;
        break;
      }
      GENPOL p;
      p.status = UndoRestoredStatus(in.I32());
      p.userId = in.I32();
      p.extent = UndoReadRect(in);
      p.label.x = in.F64();
      p.label.y = in.F64();
      const int rings = in.I32();
      const int parts = in.I32();
      p.fillColor = in.U32();
      p.fillPattern = in.I32();
      p.borderColor = in.U32();
      p.borderLine = in.I32();
      p.classFillColor = in.I32();
      p.classFillPattern = in.I32();
      p.classBorderColor = in.I32();
      p.classBorderLine = in.I32();
      p.area = in.F64();
      p.perimeter = in.F64();
      if (p.status != ST_DELETED) {
        // The signs are tested first, because a negative count would become a huge number in the
        // unsigned sum.
        if (rings < 0 || parts < 0 ||
            in.Left() / 4 < static_cast<std::size_t>(rings) + static_cast<std::size_t>(parts)) {
          applied = false;
          break;
        }
        p.rings.resize(static_cast<std::size_t>(rings));
        if (rings > 0) in.Bytes(p.rings.data(), 4 * static_cast<std::size_t>(rings));
        p.ringsPerPart.resize(static_cast<std::size_t>(parts));
        if (parts > 0) in.Bytes(p.ringsPerPart.data(), 4 * static_cast<std::size_t>(parts));
      }
      if (!in.Ok()) {
        applied = false;
        break;
      }
      // A record that was saved as deleted comes back deleted and is not reported as restored.
      if (ownKind && p.status != ST_DELETED) restoredIds.push_back(index);
      g.Polygons()[index] = std::move(p);
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_POLYGON_ADDED, index);
      rects.push_back(g.Polygons()[index].extent);
      topologyChanged = true;
      break;
    }
    case UNDO_POINT_SAVED: {
      if (!g.Points().IsIndex(index)) {
        applied = false;
        break;
      }
      GENPNT p;
      p.status = UndoRestoredStatus(in.I32());
      p.userId = in.I32();
      p.x = in.F64();
      p.y = in.F64();
      p.color = in.U32();
      p.mark = in.I32();
      p.classColor = in.I32();
      p.classMark = in.I32();
      if (!in.Ok()) {
        applied = false;
        break;
      }
      if (ownKind && p.status != ST_DELETED) restoredIds.push_back(index);
      g.Points()[index] = p;
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_POINT_ADDED, index);
      AddFeatureRect(GEOM_POINT, index, rects);
      break;
    }
    case UNDO_TEXT_SAVED: {
      if (!g.Texts().IsIndex(index)) {
        applied = false;
        break;
      }
      GENTXT t;
      t.status = UndoRestoredStatus(in.I32());
      // Read to keep the position right for the fields that follow.
      t.reserved = in.I32();
      ReadGenTextBody(in, t);
      in.Bytes(&t.italic, 1);
      t.hAlign = in.I32();
      t.vAlign = in.I32();
      if (!in.Ok()) {
        applied = false;
        break;
      }
      if (ownKind && t.status != ST_DELETED) restoredIds.push_back(index);
      g.Texts()[index] = t;
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_TEXT_ADDED, index);
      AddFeatureRect(GEOM_TEXT, index, rects);
      break;
    }
    case UNDO_ATTRIBUTES_SAVED: {
      auto& attrs = g.Attributes();
      // The attribute list may be shorter than the record list, so an index past its end is
      // accepted up to the record count. With 3 slots and index 5 in a layer of 5 records, the
      // list grows to 6.
      if (index < 0 || (index >= static_cast<int>(attrs.size()) && index > g.GetRecordCount())) {
        applied = false;
        break;
      }
      const int status = UndoRestoredStatus(in.I32());
      GENATR restored;
      // Taken after the status has been read, so it points at the first byte of the texts.
      const char* texts = reinterpret_cast<const char*>(in.Here());
      if (!in.Ok() || !restored.Deserialize(texts, texts + in.Left())) {
        applied = false;
        break;
      }
      restored.status = status;
      while (static_cast<int>(attrs.size()) <= index) attrs.push_back(std::make_unique<GENATR>());
      auto& slot = attrs[static_cast<std::size_t>(index)];
      // A slot inside the list can be empty and then needs an object before it can be assigned to.
      if (!slot) slot = std::make_unique<GENATR>();
      *slot = std::move(restored);
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_ATTRIBUTES_ADDED, index);
      AddFeatureRect(layerKind, index, rects);
      break;
    }
    case UNDO_JOINED_ROW_SAVED: {
      auto& rows = g.JoinedRows();
      if (index < 0 || index >= static_cast<int>(rows.size())) {
        applied = false;
        break;
      }
      JoinedCsvRow& row = *rows[static_cast<std::size_t>(index)];
      // The entry holds the row's values and not its key, so the row is changed in place and
      // row.key below is still the layer's own.
      UnpackStringsLimited(row, reinterpret_cast<const char*>(in.Here()), in.Left());
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_JOINED_ROW_CHANGED, index);
      AddKeyRects(g.GetJoinedKey() == JOIN_BY_KEYWORD ? 0 : row.key, rects);
      break;
    }
    case UNDO_DBF_ROW_SAVED:
      // Nothing has been read from the payload yet, so the bytes left are the whole row.
      if (!g.SetDbfRowBytes(index, in.Here(), static_cast<int>(in.Left()))) {
        applied = false;
        break;
      }
      if (m_pPartner) m_pPartner->AppendMarker(UNDO_DBF_ROW_CHANGED, index);
      AddFeatureRect(layerKind, index, rects);
      break;
    case UNDO_LINE_ADDED: {
      if (!g.Lines().IsIndex(index)) {
        applied = false;
        break;
      }
      if (ownKind) removedIds.push_back(index);
      // The partner must copy the line while it is still whole; after the next lines SaveLine
      // would find it deleted and leave its vertices out.
      if (m_pPartner) m_pPartner->SaveLine(index);
      GENARC& a = g.Lines()[index];
      a.status = ST_DELETED;
      // Swapping with an empty array gives the vertices' storage up, where clear could keep the
      // capacity.
      GenVertices().swap(a.points);
      // The extent is left as it was and still covers the place the line has gone from.
      rects.push_back(a.extent);
      topologyChanged = true;
      break;
    }
    case UNDO_POLYGON_ADDED: {
      if (!g.Polygons().IsIndex(index)) {
        applied = false;
        break;
      }
      if (ownKind) removedIds.push_back(index);
      // Saved before the ring and part arrays are emptied, for the same reason as a line. The ring
      // lines are not touched here; they go by their own entries.
      if (m_pPartner) m_pPartner->SavePolygon(index);
      GENPOL& p = g.Polygons()[index];
      p.status = ST_DELETED;
      std::vector<std::int32_t>().swap(p.rings);
      std::vector<std::int32_t>().swap(p.ringsPerPart);
      rects.push_back(p.extent);
      topologyChanged = true;
      break;
    }
    case UNDO_POINT_ADDED:
      if (!g.Points().IsIndex(index)) {
        applied = false;
        break;
      }
      if (ownKind) removedIds.push_back(index);
      if (m_pPartner) m_pPartner->SavePoint(index);
      // The coordinates stay in the deleted point, and the rectangle below is taken from them.
      g.Points()[index].status = ST_DELETED;
      AddFeatureRect(GEOM_POINT, index, rects);
      break;
    case UNDO_TEXT_ADDED:
      if (!g.Texts().IsIndex(index)) {
        applied = false;
        break;
      }
      if (ownKind) removedIds.push_back(index);
      if (m_pPartner) m_pPartner->SaveText(index);
      g.Texts()[index].status = ST_DELETED;
      AddFeatureRect(GEOM_TEXT, index, rects);
      break;
    case UNDO_ATTRIBUTES_ADDED: {
      GENATR* attr = g.GetAttribute(index);
      if (!attr) {
        applied = false;
        break;
      }
      if (m_pPartner) m_pPartner->SaveAttributes(index);
      // The texts stay in the record; the status alone marks it as deleted, after the partner has
      // taken its copy.
      attr->status = ST_DELETED;
      AddFeatureRect(layerKind, index, rects);
      break;
    }
    case UNDO_JOINED_ROW_CHANGED: {
      const auto& rows = g.JoinedRows();
      if (index < 0 || index >= static_cast<int>(rows.size())) {
        applied = false;
        break;
      }
      // Nothing in the layer changes here: the partner takes the present values, and the save that
      // stands earlier in the group brings the old ones back afterwards.
      if (m_pPartner) m_pPartner->SaveJoinedRow(index);
      AddKeyRects(g.GetJoinedKey() == JOIN_BY_KEYWORD ? 0 : rows[static_cast<std::size_t>(index)]->key, rects);
      break;
    }
    case UNDO_DBF_ROW_CHANGED:
      // As for a joined row, the present bytes go to the partner and the row itself is left to the
      // saved entry.
      if (m_pPartner) m_pPartner->SaveDbfRow(index);
      AddFeatureRect(layerKind, index, rects);
      break;
    default:
      applied = false;
      break;
  }
  // A refused entry touches neither counter, and Apply goes on with the rest of the group.
  if (!applied) return;
  // Joined rows are counted apart; DBF rows count as features, since their index is also used as a
  // feature's.
  if (h.kind == UNDO_JOINED_ROW_SAVED || h.kind == UNDO_JOINED_ROW_CHANGED) {
    ++rowCounter;
  } else {
    ++featureCounter;
  }
}
