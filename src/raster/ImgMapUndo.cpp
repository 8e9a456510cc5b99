/*
 * Saves the four corners of a registered image as undo entries and puts them back. LogCorners
 * writes a header and eight doubles; ApplyLastGroup reads such entries newest first, has the
 * partner log the corners about to be replaced, then cuts the group off this log.
 */
#include "raster/ImgMapUndo.h"

#include <cstring>

#include "raster/ImgMap.h"

ImgMapUndo::~ImgMapUndo() = default;

void ImgMapUndo::LogCorners() {
  if (!m_pLayer) return;
  if (!AppendHeader(UndoEntryHeader{UNDO_IMAGE_PLACEMENT_SAVED, 0, kCornerEntryBytes})) return;
  for (int i = 0; i < 4; ++i) {
    const MapPoint& p = m_pLayer->GetCorner(i);
    AppendBytes(&p.x, sizeof p.x);
    AppendBytes(&p.y, sizeof p.y);
  }
}

bool ImgMapUndo::ApplyLastGroup(std::vector<MapRect>& rects) {
  if (GetGroupCount() == 0 || !m_pLayer) return false;
  const int start = GetLastGroupStart();
  std::vector<int> offsets;
  CollectEntryOffsets(start, GetLength(), offsets);
  if (offsets.empty()) {
    PopGroup();
    return false;
  }
  if (m_pPartner) m_pPartner->BeginGroup(GetLastGroupName(), false);
  rects.push_back(m_pLayer->GetExtent());
  for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
    const UndoEntryHeader h = ReadHeader(*it);
    if (h.kind != UNDO_IMAGE_PLACEMENT_SAVED || h.length != kCornerEntryBytes) continue;
    // Has to come before SetCorners: the partner records the corners as they stand at the time of
    // the call.
    if (m_pPartner) m_pPartner->SaveImagePlacement();
    const std::uint8_t* payload = EntryPayload(*it);
    MapPoint corners[4];
    for (int i = 0; i < 4; ++i) {
      // Corner 2, for example, has x at byte 32 and y at byte 40.
      std::memcpy(&corners[i].x, payload + 16 * i, 8);
      std::memcpy(&corners[i].y, payload + 16 * i + 8, 8);
    }
    m_pLayer->SetCorners(corners);
    rects.push_back(m_pLayer->GetExtent());
  }
  TruncateTo(start);
  PopGroup();
  return true;
}
