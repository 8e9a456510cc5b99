// DocSalShading: the shared SAL drawer's record, the elevation classes over every grid, colouring the grids
// and drawing them under the map.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "elevation/DemShade.h"
#include "elevation/GsiDem.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/Sjis.h"
#include "util/WaitWindow.h"

namespace {

// The SAL layers, the most recently opened first.
std::vector<Sal*> SalLayersNewestFirst(const LayerList& layers) {
  std::vector<Sal*> out;
  // Walks the list backwards, which relies on new layers being added at its end. An item that is
  // not a Sal is skipped.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (auto* sal = dynamic_cast<Sal*>(*it)) out.push_back(sal);
  }
  return out;
}

}  // namespace

template <class Doc>
const SalDispInfo& DocSalShading<Doc>::GetSalDisplaySettings() const {
  // Static because a reference is returned, which must stay valid after the call when there is no
  // drawer.
  static const SalDispInfo defaults;
  return Self().m_pSalDraw ? Self().m_pSalDraw->GetSalSettings() : defaults;
}

template <class Doc>
void DocSalShading<Doc>::SetSalDisplaySettings(const SalDispInfo& settings) {
  // Only the switches, the transparency and the frame setting are taken over from the argument.
  // The rest of the stored tint stays; SetSalElevationTint is the way to change it.
  Doc& doc = Self();
  if (!doc.m_pSalDraw) return;
  const SalDispInfo old = doc.m_pSalDraw->GetSalSettings();
  SalDispInfo next = old;
  std::copy(std::begin(settings.sw), std::end(settings.sw), std::begin(next.sw));
  next.tint.alpha = settings.tint.alpha;
  next.tint.frame = settings.tint.frame;
  // Compared after the merge, so a difference in a tint field that is not taken over here causes
  // no store and no repaint.
  if (next == old) return;
  doc.m_pSalDraw->SetSalSettings(next);
  if (SalDispInfo::NamesDiffer(old, next)) {
    // A name can be drawn anywhere, also outside the layers' own rectangles.
    doc.m_bLayerImageDirty = true;
    if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
    return;
  }
  std::vector<MapRect> rects;
  for (const PuxData* layer : doc.m_salLayers) rects.push_back(layer->GetExtent());
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayersInRects(rects);
}

template <class Doc>
void DocSalShading<Doc>::SetSalElevationTint(const DemTintStyle& tint, QWidget* dialog) {
  Doc& doc = Self();
  if (!doc.m_pSalDraw || doc.m_pSalDraw->GetTint() == tint) return;
  // The grids are coloured again only when the drawer reports that the new options call for it;
  // the layers' rectangles are repainted in both cases.
  if (doc.m_pSalDraw->SetElevationOptions(tint)) ShadeSalElevationGrids(dialog);
  std::vector<MapRect> rects;
  for (const PuxData* layer : doc.m_salLayers) rects.push_back(layer->GetExtent());
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayersInRects(rects);
}

template <class Doc>
void DocSalShading<Doc>::setSalDemRank(DemTintStyle& tint) {
  // The ranking sees the layers newest first and writes its result into the caller's tint record.
  const std::vector<Sal*> layers = SalLayersNewestFirst(Self().m_salLayers);
  RankSalHeights(std::vector<const Sal*>(layers.begin(), layers.end()), tint);
}

template <class Doc>
void DocSalShading<Doc>::ShadeSalElevationGrids(QWidget* parent) {
  Doc& doc = Self();
  if (!doc.m_pSalDraw) return;
  // A reference into the drawer, so the colour tables filled below stay in the shared record.
  DemTintStyle& tint = doc.m_pSalDraw->Tint();
  std::vector<Sal*> grids;
  for (Sal* layer : SalLayersNewestFirst(doc.m_salLayers)) {
    if (layer->GetGridCellCount() > 0) grids.push_back(layer);
  }
  const int count = static_cast<int>(grids.size());
  // Both values must be above zero for relief shading. Without it the colouring still runs, but no
  // progress window opens.
  const bool shading = tint.shadeFactor > 0 && tint.shadeScale > 0;
  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  // No window for nothing to colour.
  const bool shown = parent && shading && count > 0;
  if (shown) {
    progress.Create(parent);
    progress.SetTitle("数値地図２５０００ （空間データ基盤）"_sj);
    progress.SetRange(0, count);
  }
  // Must come before the copy: the painter is built from that copy and needs the filled tables
  // too.
  FillDemTintColorTables(tint);
  // The grids shade through the HSV value, whatever the record says of lightness.
  DemTintStyle hsv = tint;
  hsv.shadeLight = 0;
  const DemTintPainter painter(hsv, DemValueRules{true, false, kSalNoHeight});
  int index = 0;
  for (Sal* layer : grids) {
    ++index;
    if (shown) {
      char line[64];
      std::snprintf(line, sizeof line, "陰影計算中   %d / %d"_sj, index, count);
      progress.SetMessage(line);
      // Checked before a grid is begun, so a cancel never leaves one half done; the remaining
      // grids keep the colours they had.
      if (progress.CheckCancel()) break;
    }
    // The shading angles are worked out again only when marked stale, while the colours are redone
    // for each grid reached.
    if (tint.anglesStale) layer->ShadeElevationGrid(tint);
    layer->ColourGrid(tint, painter);
    if (shown) progress.SetPos(index);
  }
  if (shown) progress.DestroyWindow();
  // Set after a cancelled run as well, so DrawHillShade does not start the colouring anew at the
  // next paint.
  doc.m_pSalDraw->SetColoursCurrent(true);
}

template <class Doc>
void DocSalShading<Doc>::UpdateSalShading() {
  Doc& doc = Self();
  if (!doc.m_pSalDraw) return;
  // Ranked before the early return, so the classes already cover the new layers while a work file
  // is still being read.
  setSalDemRank(doc.m_pSalDraw->Tint());
  // The first drawing colours the grids of a work file.
  if (doc.m_bReadingWorkFile) return;
  doc.m_pSalDraw->Tint().anglesStale = false;
  ShadeSalElevationGrids(doc.m_pHooks ? doc.m_pHooks->GetMainWindow() : nullptr);
}

template <class Doc>
void DocSalShading<Doc>::DrawHillShade(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  Doc& doc = Self();
  if (!doc.m_pSalDraw || doc.m_salLayers.empty() || !doc.m_pSalDraw->IsElevationShown()) return;
  const int flag = doc.DisplaySwitchIndex(LK_SAL);
  if (flag >= 0 && !doc.m_displayFlags.place[flag]) return;
  const int alpha = doc.m_pSalDraw->GetTint().alpha;
  // A call without a device context draws nothing. It only reports, by clearing m_bPrintReady,
  // that the shading is not fully opaque.
  if (!dc) {
    if (alpha != 255) doc.m_bPrintReady = false;
    return;
  }
  // Colouring is put off until the cells are really about to be drawn.
  if (!doc.m_pSalDraw->AreColoursCurrent()) {
    ShadeSalElevationGrids(doc.m_pHooks ? doc.m_pHooks->GetMainWindow() : nullptr);
  }
  const std::vector<Sal*> layers = SalLayersNewestFirst(doc.m_salLayers);
  if (alpha >= 255) {
    // The vector runs newest first, so walking it backwards draws the oldest layer first and
    // leaves the newest on top.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      doc.m_pSalDraw->BeginDraw(dc, t, client, paint);
      doc.m_pSalDraw->DrawElevationCells(dc, *it);
    }
    return;
  }
  // The cells on white, then mixed over the map where they are not white.
  const int w = paint.right - paint.left;
  const int h = paint.bottom - paint.top;
  // An empty paint rectangle would give a bitmap without pixels.
  if (w <= 0 || h <= 0) return;
  CBitmap shade;
  if (!shade.CreateColor(w, h)) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  memory.SelectObject(&shade);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    doc.m_pSalDraw->BeginDraw(&memory, t, client, paint);
    doc.m_pSalDraw->DrawElevationCells(&memory, *it);
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = shade.GetPixel(x, y);
      // COLORREF keeps red in the lowest byte, while the blend pixels want it above green and
      // blue. With alpha 128 a pure red cell, 0x0000FF, becomes 0xFF0000 and then 0x80FF0000.
      const std::uint32_t rgb = (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      // White is the background of the bitmap and turns into a fully transparent 0, so a cell
      // coloured pure white lets the map show through as well.
      pixels[static_cast<std::size_t>(y) * w + x] = (c & 0xFFFFFF) == 0xFFFFFF ? 0u : (a << 24) | rgb;
    }
  }
  dc->DrawPixels(0, 0, w, h, pixels.data(), w, PIXELS_BLEND);
}

// The member bodies stand in this source file, so the template has to be instantiated here for
// other sources to link against it.
template class DocSalShading<CPuxDoc>;
