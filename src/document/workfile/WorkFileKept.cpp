/*
 * Holds the parts of the kept-line store that need its complete class: emptying it, looking up the
 * lines of a layer, re-anchoring when a layer goes away, and creating and deleting the store.
 * Layers are identified by address alone, so ForgetLayer has to run before an address can be
 * reused by another layer. The two slot functions are independent of the store and turn key ids
 * into places in the writing order.
 */
#include "document/workfile/WorkFileKept.h"

#include "document/PuxDocFields.h"
#include "document/workfile/WorkFileKeys.h"

bool WorkFileKeptLines::Empty() const {
  // The folder does not count. A layer entry counts even with no lines in it, and LayerLines makes
  // one on mere access.
  return settings.empty() && vector.empty() && raster.empty() && userLayers.empty() && m_layers.empty();
}

void WorkFileKeptLines::Clear() {
  folder.clear();
  settings.clear();
  vector.clear();
  raster.clear();
  userLayers.clear();
  m_layers.clear();
}

const std::vector<WorkFileKeptLine>* WorkFileKeptLines::FindLayerLines(const PuxData* layer) const {
  auto it = m_layers.find(layer);
  return it == m_layers.end() ? nullptr : &it->second;
}

void WorkFileKeptLines::ForgetLayer(const PuxData* layer, const PuxData* before) {
  m_layers.erase(layer);
  // Kept layers stay in list order, so those moved to `before` still come after the ones already
  // anchored there.
  for (WorkFileKeptUserLayer& kept : userLayers) {
    if (kept.after == layer) kept.after = before;
    if (kept.group == layer) kept.group = nullptr;
  }
}

int KeptSettingsSlot(int key) {
  switch (key) {
    case WK_MAIN_WND: return 0;
    case WK_GYO_DISP: return 1;
    case WK_MESH_DISP:
    case WK_MESH_DISP1: return 2;
    case WK_BL_DISP: return 3;
    case WK_PRINT_ENV: return 4;
    case WK_MY_PAGE: return 5;
    case WK_TITLE: return 6;
    case WK_LEGEND:
    case WK_LEGEND1:
    case WK_LEGEND2: return 7;
    case WK_AZIMUTH: return 8;
    case WK_SCALE_WND: return 9;
    case WK_FIND_ATR_WND: return 10;
    case WK_FIND_ATR_NUM_WND: return 11;
    case WK_LINK_MENU: return 12;
    case WK_LINK_BTN_MENU: return 13;
    case WK_LAYER_WND: return 14;
    case WK_SNAP_WND: return 15;
    case WK_READONLY_WND: return 16;
    default: return -1;
  }
}

int KeptLayerSlot(int key) {
  switch (key) {
    case WK_ATR_LIST_WND: return 0;
    case WK_ATR_CARD_WND: return 1;
    case WK_CSV_LIST_WND: return 2;
    case WK_CSV_CARD_WND: return 3;
    case WK_COORD_LIST_WND: return 4;
    case WK_FIND_CSV_WND: return 5;
    case WK_FIND_CSV_NUM_WND: return 6;
    case WK_GRAPH:
    case WK_GRAPH1:
    case WK_GRAPH2:
    case WK_GRAPH3: return 7;
    case WK_RANK:
    case WK_RANK2:
    case WK_RANK3: return 8;
    case WK_RANK_LEGEND_CHK: return 9;
    case WK_INFO_WND:
    case WK_POINT_WND:
    case WK_DIST_WND:
    case WK_AREA_WND:
    // These five share place 10, so the slot alone does not order them among themselves.
    case WK_PROF_WND: return 10;
    default: return -1;
  }
}

void WorkFileKeptLinesDelete::operator()(WorkFileKeptLines* lines) const { delete lines; }

WorkFileKeptLinesPtr MakeWorkFileKeptLines() { return WorkFileKeptLinesPtr(new WorkFileKeptLines()); }

void ClearWorkFileKeptLines(WorkFileKeptLines& lines) { lines.Clear(); }

void ForgetWorkFileKeptLayer(WorkFileKeptLines& lines, const PuxData* layer, const PuxData* before) {
  lines.ForgetLayer(layer, before);
}
