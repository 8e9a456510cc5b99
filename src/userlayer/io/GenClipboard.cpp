// Features through the clipboard: the binary image of the selection under the private format of the
// layer's geometry kind, one set of formats for Web-Mercator layers and one for all others, so that
// features paste only into a layer of the same kind and coordinate system. One feature's attribute
// record with its style numbers travels under "GEN_ATR".
#include <cstdint>
#include <memory>
#include <vector>

#include "layer/PuxUndo.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenByteIo.h"
#include "userlayer/table/GenRows.h"
#include "util/ClipboardFormats.h"
#include "util/Messages.h"
#include "util/ShellUtil.h"

// Copying and pasting both ask here, so a layer looks only for what a layer of its own kind would
// have put. A geometry kind without a format gives 0, which PasteFromClipboard takes as nothing to
// paste.
unsigned Gen::GetClipboardFormat() const {
  const bool mercator = GetCoordSystem() == COORD_MERCATOR;
  switch (m_nGeomType) {
    case GEOM_POINT: return GetClipFormat(mercator ? CLIP_GEN_PNT_MER : CLIP_GEN_PNT);
    case GEOM_LINE: return GetClipFormat(mercator ? CLIP_GEN_ARC_MER : CLIP_GEN_ARC);
    case GEOM_POLYGON: return GetClipFormat(mercator ? CLIP_GEN_POL_MER : CLIP_GEN_POL);
    case GEOM_TEXT: return GetClipFormat(mercator ? CLIP_GEN_TXT_MER : CLIP_GEN_TXT);
    default: return 0;
  }
}

// An empty image ends the call before the clipboard is touched, so its earlier contents stay.
bool Gen::CopyToClipboard() {
  std::unique_ptr<std::uint8_t[]> block;
  const int length = Serialize(block, nullptr, true);
  if (length <= 0) {
    vn::AfxMessageBox("コピーするデータがありません。"_sj, vn::MB_OK);
    return false;
  }
  const bool put = SetClipboardBytes(GetClipboardFormat(), static_cast<std::size_t>(length), block.get());
  // The image is no longer needed once the call above has returned; it is freed before a message
  // box can wait on the user.
  block.reset();
  if (!put) {
    vn::AfxMessageBox("クリップボードへのコピーに失敗しました。"_sj, vn::MB_OK);
    return false;
  }
  return true;
}

// Returns the number of features added, or 0 when there is no format, no data or nothing usable in
// the block.
int Gen::PasteFromClipboard(std::vector<MapRect>& rects) {
  const unsigned format = GetClipboardFormat();
  if (format == 0) return 0;
  std::vector<std::uint8_t> block;
  if (GetClipboardBytes(format, block) == 0) {
    vn::AfxMessageBox("クリップボードのデータ取得に失敗しました。"_sj, vn::MB_OK);
    return 0;
  }
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("貼り付け"_sj, true);
  const int added = Deserialize(block.data(), block.size(), &rects);
  if (added <= 0) return 0;
  // Both run once, after all the features are in, not once for each feature.
  RecomputeMeasures();
  BuildNodes();
  return added;
}

// ---- Attribute records ----------------------------------------------------------------------------------------

namespace {

// The "GEN_ATR" head: geometry kind, UserID and four style numbers, then the nine texts.
constexpr std::size_t kAtrHeadBytes = 24;

}  // namespace

// The layer's own record comes first, then the one the row carries, then an empty one, so the
// block holds nine texts in every case.
bool Gen::CopyRecordsToClipboard(const FeatureListRow& row) {
  const GENATR* attr = GetAttribute(row.feature);
  if (!attr) attr = row.attr;
  const GENATR empty;
  if (!attr) attr = &empty;
  // The head is 4 + 4 + 4 * 4 = 24 bytes: the style numbers lie at offsets 8, 12, 16 and 20, and
  // the texts start at 24.
  std::vector<std::uint8_t> block(kAtrHeadBytes + static_cast<std::size_t>(attr->GetSerializedSize(nullptr)));
  GenPut32(block.data(), static_cast<std::uint32_t>(m_nGeomType));
  GenPut32(block.data() + 4, static_cast<std::uint32_t>(row.userId));
  for (int k = 0; k < 4; ++k) GenPut32(block.data() + 8 + 4 * k, static_cast<std::uint32_t>(row.style[k]));
  attr->Serialize(reinterpret_cast<char*>(block.data() + kAtrHeadBytes), nullptr);
  if (!SetClipboardBytes(GetClipFormat(CLIP_GEN_ATR), block.size(), block.data())) {
    vn::AfxMessageBox("クリップボードへのコピーに失敗しました。"_sj, vn::MB_OK);
    return false;
  }
  return true;
}

// Gives the copied texts to each listed feature that has an attribute record and is not locked.
// Returns true only if at least one feature took them.
bool Gen::PasteRecordsFromClipboard(const std::vector<FeatureListRow>& rows) {
  std::vector<std::uint8_t> block;
  GetClipboardBytes(GetClipFormat(CLIP_GEN_ATR), block);
  // A block too short for its head or its nine texts is no record at all.
  GENATR copied;
  const auto* bytes = reinterpret_cast<const char*>(block.data());
  // The size is tested first: with fewer than 24 bytes the start pointer for the texts would lie
  // past the end of the block.
  if (block.size() < kAtrHeadBytes || !copied.Deserialize(bytes + kAtrHeadBytes, bytes + block.size())) {
    ShowWarning("%s", "クリップボードのデータ取得に失敗しました。"_sj);
    return false;
  }
  // The UserID at offset 4 is not read back; the target features keep their own.
  const int kind = static_cast<std::int32_t>(GenGet32(block.data()));
  int style[4];
  for (int k = 0; k < 4; ++k) style[k] = static_cast<std::int32_t>(GenGet32(block.data() + 8 + 4 * k));
  // The style numbers mean different things by kind: style[1] is a mark for a point, a line style
  // for a line and a fill pattern for a polygon. Between different kinds only the texts are
  // pasted.
  const bool sameKind = kind == m_nGeomType;

  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("属性情報の変更"_sj, true);
  const bool classified = IsClassifiedDisplay();
  bool changed = false;
  for (const FeatureListRow& row : rows) {
    const int e = row.feature;
    GENATR* attr = GetAttribute(e);
    if (!attr || IsLocked(e)) continue;
    // The save copies the record as it stands, so it has to come before the texts are overwritten.
    // The style branches below keep the same order: save, change, marker.
    if (undo) undo->SaveAttributes(e);
    for (int k = 0; k < kGenAttrTexts; ++k) attr->texts[k] = copied.texts[k];
    if (undo) undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, e);
    if (sameKind) {
      if (m_nGeomType == GEOM_POINT && m_points.IsIndex(e)) {
        if (undo) undo->SavePoint(e);
        m_points[e].color = static_cast<COLORREF>(style[0]);
        m_points[e].mark = style[1];
        if (undo) undo->AppendMarker(UNDO_POINT_ADDED, e);
      } else if (m_nGeomType == GEOM_LINE && m_lines.IsIndex(e)) {
        if (undo) undo->SaveLine(e);
        m_lines[e].color = static_cast<COLORREF>(style[0]);
        m_lines[e].lineStyle = style[1];
        if (undo) undo->AppendMarker(UNDO_LINE_ADDED, e);
      } else if (m_nGeomType == GEOM_POLYGON && m_polygons.IsIndex(e)) {
        if (undo) undo->SavePolygon(e);
        GENPOL& p = m_polygons[e];
        p.fillColor = static_cast<COLORREF>(style[0]);
        p.fillPattern = style[1];
        p.borderColor = static_cast<COLORREF>(style[2]);
        p.borderLine = style[3];
        if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, e);
      }
    }
    // Comes after the pasted style numbers, so that in a classified display the rank style is
    // applied over them.
    if (classified) ApplyRankStyle(e);
    changed = true;
  }
  if (!changed) {
    // No row took the record, so the group opened above has no entries and is taken back.
    if (undo) undo->Revert();
    return false;
  }
  ++m_nModified;
  RefreshAttributeWindows(nullptr);
  return true;
}
