// The document's map painting: the map cache over the background cache, the vector layers in their passes,
// the area overlay, attribution lines, the overlays after the map and the print helpers.
#include <algorithm>
#include <cmath>

#include "document/DocViewHooks.h"
#include "document/windows/CalloutWindow.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/kbn/Kbn.h"
#include "formats/dm/Dm.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerPaint.h"
#include "layer/PuxData.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "view/LegendHandle.h"
#include "view/LegendWindows.h"
#include "view/PuxDraw.h"
#include "view/TranslucentFill.h"

namespace {

constexpr COLORREF kPaintWhite = RGB(255, 255, 255);
constexpr COLORREF kAreaDimColour = RGB(64, 64, 64);
constexpr int kAreaDimAlpha = 128;

int PaintWidth(const RECT& r) { return r.right - r.left; }
int PaintHeight(const RECT& r) { return r.bottom - r.top; }

bool IsPrintingTransform(const VcTransform& t) { return t.printing == 1 || t.printing == 2; }

// The first step k (from 0) of a grid of lines at origin + k * step that can reach `low` or beyond.
double AreaGridFirstStep(double origin, double step, double low) {
  if (!(step > 0.0) || origin >= low) return 0.0;
  return std::max(0.0, std::floor((low - origin) / step) - 1.0);
}

// One image layer (the members of a shown image group). Without a DC only the print-readiness check: an
// image placed by extent needs blending when translucent or multiplied, any other image always.
void DrawImageLayer(PuxData* layer, CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint,
                    bool& opaque) {
  if (!layer) return;
  if (layer->IsGroup()) {
    if (!layer->IsVisible()) return;
    for (PuxData* member : layer->GetMembers()) DrawImageLayer(member, dc, t, client, paint, opaque);
    return;
  }
  layer->PaintRaster(LayerPaint{dc, t, client, paint}, opaque);
}

}  // namespace

void CPuxDoc::SetAreaOverlay(const MapRect& area, double cellWidth, double cellHeight) {
  m_downloadRect = area;
  m_downloadGrid[0] = cellWidth;
  m_downloadGrid[1] = cellHeight;
  m_bDownloadAreaChanged = true;
}

// Paints the map: on screen (transform mode 0) from the map cache, rebuilt over the background cache
// when a key differs or a dirty flag is set; printing (modes 1 and 2) straight into the DC, leaving the
// layers dirty. Rectangles are the view's logical coordinates; on screen `client` is the client area and
// `paint` the part painted, when printing `client` is the printed area. Nothing for a null transform.
void CPuxDoc::DrawMap(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint) {
  if (!t || !dc) return;
  if (IsPrintingTransform(*t)) {
    DrawBackgrounds(dc, *t, client, paint);
    DrawLayers(dc, *t, client, paint);
    // The drawers are bound to the print transform now.
    m_bLayerImageDirty = true;
    return;
  }
  const int w = PaintWidth(paint), h = PaintHeight(paint);
  if (w <= 0 || h <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // The caches have the target's pixel density, so a high-density screen shows the map at its own.
  const double ratio = dc->DevicePixelRatio();
  const bool hit = m_mapCache.IsCreated() && m_mapCache.Width() == PaintWidth(client) &&
                   m_mapCache.Height() == PaintHeight(client) && m_mapCache.DevicePixelRatio() == ratio &&
                   m_mapCacheRect == client &&
                   m_mapCacheTransform == *t && !m_bLayerImageDirty && !m_bBackgroundImageDirty &&
                   !m_bDownloadAreaChanged;
  if (hit) {
    memory.SelectObject(&m_mapCache);
    dc->BitBlt(paint.left, paint.top, w, h, &memory, paint.left - client.left, paint.top - client.top, SRCCOPY);
    return;
  }
  if (!m_mapCache.IsCreated() || m_mapCache.Width() != w || m_mapCache.Height() != h ||
      m_mapCache.DevicePixelRatio() != ratio) {
    m_mapCache = CBitmap();
    m_mapCache.CreateColor(w, h, ratio);
  }
  memory.SelectObject(&m_mapCache);
  memory.FillSolidRect(RECT{0, 0, w, h}, kPaintWhite);
  ++m_paintCounts.mapRenders;
  DrawBackgroundsCached(&memory, *t, client, paint);
  DrawLayers(&memory, *t, client, paint);
  m_mapCacheTransform = *t;
  m_mapCacheRect = paint;
  m_bLayerImageDirty = false;
  m_bDownloadAreaChanged = false;
  if (m_downloadRect.xmax != m_downloadRect.xmin) DrawAreaOverlay(&memory, *t, paint);
  if (m_pHooks) m_pHooks->DrawPrintAreaOverlay(&memory, *t, paint);
  dc->BitBlt(paint.left, paint.top, w, h, &memory, 0, 0, SRCCOPY);
}

void CPuxDoc::DrawBackgroundsCached(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  int dx = paint.left - client.left, dy = paint.top - client.top;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  const double ratio = dc->DevicePixelRatio();
  const bool hit = m_backgroundCache.IsCreated() && m_backgroundCache.Width() == PaintWidth(client) &&
                   m_backgroundCache.Height() == PaintHeight(client) &&
                   m_backgroundCache.DevicePixelRatio() == ratio && m_backgroundCacheRect == client &&
                   m_backgroundCacheTransform == t && !m_bBackgroundImageDirty;
  if (hit) {
    memory.SelectObject(&m_backgroundCache);
  } else {
    RECT output = client;
    if (m_pHooks && m_pHooks->IsTrackingThumb()) {
      // Only the visible strip while a scroll thumb is dragged.
      output = paint;
      dx = dy = 0;
    }
    m_backgroundCache = CBitmap();
    if (!m_backgroundCache.CreateColor(std::max(1, PaintWidth(output)), std::max(1, PaintHeight(output)), ratio)) {
      return;
    }
    memory.SelectObject(&m_backgroundCache);
    ++m_paintCounts.backgroundRenders;
    DrawBackgrounds(&memory, t, client, output);
    m_backgroundCacheTransform = t;
    m_backgroundCacheRect = output;
    m_bBackgroundImageDirty = false;
  }
  dc->BitBlt(0, 0, PaintWidth(paint), PaintHeight(paint), &memory, dx, dy, SRCCOPY);
}

// Tiles, images and elevation in raster drawing order with their attribution lines; with a null DC only
// the print-readiness checks.
void CPuxDoc::DrawBackgrounds(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  // Raster drawing order, bottom first; each tile set is followed by its attribution line.
  bool opaque = true;
  for (const DrawOrderEntry& entry : m_rasterOrder) {
    if (PuxData* layer = entry.GetLayer()) {
      DrawImageLayer(layer, dc, t, client, paint, opaque);
      continue;
    }
    const int kind = entry.GetKind();
    if (GetTileRecord(kind)) {
      DrawTileSet(kind, dc, t, client, paint);
      continue;
    }
    if (kind == LK_VECTILE) {
      DrawVecTiles(dc, t, client, paint);
      continue;
    }
    if (GsiDem* dem = GetDemHandler(kind)) {
      const int flag = DisplaySwitchIndex(kind);
      // Without a DC a mesh in view means the pictures are still to be drawn.
      if ((flag < 0 || m_displayFlags.place[flag]) && dem->Draw(dc, t, paint) && !dc) opaque = false;
      continue;
    }
    if (kind != LK_IMG_JMC && kind != LK_IMG_GSI && kind != LK_IMG_GSI2 && kind != LK_IMG_KML) continue;
    const int flag = DisplaySwitchIndex(kind);
    if (flag >= 0 && !m_displayFlags.place[flag]) continue;
    if (const LayerList* list = ImageLayers(kind)) {
      for (PuxData* layer : *list) DrawImageLayer(layer, dc, t, client, paint, opaque);
    }
  }
  if (!dc && !opaque) m_bPrintReady = false;
}

void CPuxDoc::DrawTileCopyright(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint,
                                const std::string& text) {
  if (!dc) return;
  if (m_pHooks && (m_pHooks->IsTrackingThumb() || m_pHooks->IsRenderingPrintArea())) return;
  const int mode = t.printing;
  const int dpi = mode == 0 ? 96 : t.outputDpi;
  CFont font;
  LOGFONT lf;
  lf.lfHeight = mode == 0 ? -12 : dpi * -12 / 96;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  const std::string face = "ＭＳ Ｐゴシック"_sj;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  font.CreateFontIndirect(lf);
  CFont* oldFont = dc->SelectObject(&font);
  const int c = mode == 0 ? 1 : RoundHalfAwayFromZero(dpi / 96.0);
  const SIZE extent = dc->GetTextExtent(text);
  int x = 0, y = 0;
  switch (mode) {
    case 0:
      x = 2 * c;
      y = (client.bottom - client.top) - (extent.cy + 6 * c);
      break;
    case 1:
      x = client.left + 2 * c;
      y = client.bottom - (extent.cy + 6 * c);
      break;
    default:
      x = client.left + 2 * c - paint.left;
      y = client.bottom - paint.top - (extent.cy + 6 * c);
      break;
  }
  dc->FillSolidRect(RECT{x, y, x + extent.cx, y + extent.cy + 4 * c}, kPaintWhite);
  const int oldMode = dc->SetBkMode(OPAQUE);
  const COLORREF oldBk = dc->SetBkColor(kPaintWhite);
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  dc->TextOut(x, y + 2 * c, text);
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

void CPuxDoc::DrawVectorPass(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int pass) {
  for (const DrawOrderEntry& entry : m_vectorOrder) {
    const int kind = entry.GetKind();
    if (kind >= LK_KBN && kind <= LK_KBN25000) {
      // Fills with the polygons, outlines and lines with the lines, symbols and names on top.
      static constexpr int kFirstKbnPass[4] = {0, 0, 1, 3};
      static constexpr int kEndKbnPass[4] = {0, 1, 3, 7};
      Kbn* set = GetKbnSet(kind);
      if (set && pass >= 1 && pass <= 3 && m_displayFlags.place[DisplaySwitchIndex(kind)]) {
        set->DrawLayers(kFirstKbnPass[pass], kEndKbnPass[pass]);
      }
      continue;
    }
    if (kind == LK_KKD && entry.IsKind()) {
      if (m_pKkdDraw && m_displayFlags.place[DisplaySwitchIndex(kind)]) {
        m_pKkdDraw->DrawDocumentPass(m_kkdLayers, dc, t, client, paint, pass);
      }
      continue;
    }
    if (kind == LK_DM && entry.IsKind()) {
      // Lines and contours with the lines, symbols, control points and annotations on top.
      if (m_pDm && m_displayFlags.place[DisplaySwitchIndex(kind)] && (pass == 2 || pass == 3)) {
        m_pDm->DrawGroups(pass == 2 ? 1 : 3, pass == 2 ? 3 : 6);
      }
      continue;
    }
    if (kind == LK_SAL && entry.IsKind()) {
      if (m_pSalDraw && m_displayFlags.place[DisplaySwitchIndex(kind)]) {
        m_pSalDraw->DrawDocumentPass(m_salLayers, dc, t, client, paint, pass);
      }
      continue;
    }
    PuxData* layer = entry.GetLayer();
    if (!layer || layer->IsGroup()) continue;
    layer->PaintVectorPass(LayerPaint{dc, t, client, paint}, pass);
  }
}

// The vector layers in three passes (polygons, lines, points) with the coastline between them, then the
// user layers from the bottom of their list up, groups left out.
void CPuxDoc::DrawLayers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  for (int kind = LK_KBN; kind <= LK_KBN25000; ++kind) {
    Kbn* set = GetKbnSet(kind);
    if (set && m_displayFlags.place[DisplaySwitchIndex(kind)]) set->BeginDraw(dc, t, client, paint);
  }
  if (m_pDm && m_displayFlags.place[DisplaySwitchIndex(LK_DM)]) m_pDm->BeginDraw(dc, t, client, paint);
  DrawHillShade(dc, t, client, paint);
  DrawVectorPass(dc, t, client, paint, 1);
  if (m_pHooks) m_pHooks->DrawCoastline(dc, t, client, paint, 0);
  DrawVectorPass(dc, t, client, paint, 2);
  if (m_pHooks) m_pHooks->DrawCoastline(dc, t, client, paint, 1);
  DrawVectorPass(dc, t, client, paint, 3);
  // The user layers last, the newest on top; a group draws through its members where they stand.
  for (PuxData* layer : m_userLayers) {
    if (!layer->IsGroup()) layer->Paint(LayerPaint{dc, t, client, paint});
  }
}

void CPuxDoc::DrawAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint) {
  if (!dc) return;
  MapRect area = m_downloadRect;
  const bool mercator = m_settings.mercator;
  if (mercator) {
    LonLatToMercatorXY(area.xmin, area.ymin, area.xmin, area.ymin);
    LonLatToMercatorXY(area.xmax, area.ymax, area.xmax, area.ymax);
  }
  const auto deviceX = [&](double x) { return RoundHalfAwayFromZero(t.sx * x + t.ox) - paint.left; };
  const auto deviceY = [&](double y) { return RoundHalfAwayFromZero(-t.sy * y + t.oy) - paint.top; };
  const int left = deviceX(area.xmin), right = deviceX(area.xmax);
  const int top = deviceY(area.ymax), bottom = deviceY(area.ymin);
  const int w = PaintWidth(paint), h = PaintHeight(paint);
  if (w <= 0 || h <= 0) return;

  // Outside the area the map is mixed half and half with dark grey.
  DimOutsideRect(dc, w, h, RECT{left, top, right, bottom}, kAreaDimColour, kAreaDimAlpha);

  CPen red;
  red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  dc->SelectObject(&red);
  dc->SelectStockObject(NULL_BRUSH);
  const double cellW = m_downloadGrid[0], cellH = m_downloadGrid[1];
  if (cellW == 0.0) {
    dc->Rectangle(left, top, right, bottom);
  } else {
    // Only the lines that can fall inside the picture are walked: a fine grid over a large area at a close
    // scale has millions of lines off the picture.
    const int clampedTop = std::clamp(top, 0, h), clampedBottom = std::clamp(bottom, 0, h);
    const double stepX = mercator ? (LonToMercatorX(m_downloadRect.xmin + cellW / 3600.0) -
                                     LonToMercatorX(m_downloadRect.xmin)) * t.sx
                                  : cellW / 3600.0 * t.sx;
    const double lastX = std::min<double>(right, w);
    for (double k = AreaGridFirstStep(left, stepX, 0);; ++k) {
      const double x = left + std::floor(k * stepX + 0.5);
      if (x > lastX) break;
      dc->MoveTo(static_cast<int>(x), clampedTop);
      dc->LineTo(static_cast<int>(x), clampedBottom);
      if (!(stepX > 0.0)) break;
    }
    if (!mercator) {
      const double stepY = cellH / 3600.0 * t.sy;
      const double lastY = std::min<double>(bottom, h);
      for (double k = AreaGridFirstStep(top, stepY, 0);; ++k) {
        const double y = top + std::floor(k * stepY + 0.5);
        if (y > lastY) break;
        dc->MoveTo(left, static_cast<int>(y));
        dc->LineTo(right, static_cast<int>(y));
        if (!(stepY > 0.0)) break;
      }
    } else {
      // From the bottom edge up, starting near the latitude of the picture's bottom row.
      const double cellDegrees = cellH / 3600.0;
      double k = 0.0;
      if (cellDegrees > 0.0 && t.sy > 0.0) {
        const double bottomLatitude = MercatorYToLat((t.oy - (h + paint.top)) / t.sy);
        k = std::max(0.0, std::floor((bottomLatitude - m_downloadRect.ymin) / cellDegrees) - 1.0);
      }
      for (;; ++k) {
        const double latitude = m_downloadRect.ymin + k * cellDegrees;
        // Mercator clamps latitudes near the poles, where the lines would stop moving up.
        if (latitude > 90.0) break;
        const int y = deviceY(LatToMercatorY(latitude));
        if (y < top || y < 0) break;
        dc->MoveTo(left, y);
        dc->LineTo(right, y);
        if (!(cellDegrees > 0.0)) break;
      }
    }
  }
  dc->SelectStockObject(BLACK_PEN);
}

bool CPuxDoc::IsReadyToPrint(const VcTransform& t, const RECT& rect) {
  m_bPrintReady = true;
  DrawBackgrounds(nullptr, t, rect, rect);
  DrawHillShade(nullptr, t, rect, rect);
  if (!m_bPrintReady) return false;
  for (int kind = LK_KBN; kind <= LK_KBN25000; ++kind) {
    Kbn* set = GetKbnSet(kind);
    if (set && m_displayFlags.place[DisplaySwitchIndex(kind)] && !set->HasNoPatternFills(t, rect)) return false;
  }
  for (int kind : {LK_SHP_LATLON, LK_SHP_PLANE, LK_SHP_UTM}) {
    for (const PuxData* layer : *ShpLayers(kind)) {
      if (layer->GetGeomType() == GEOM_POLYGON && layer->GetDrawer() &&
          !layer->GetDrawer()->IsOpaqueInRect(t, rect)) {
        return false;
      }
    }
  }
  for (const PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer() && !layer->GetDrawer()->IsOpaqueInRect(t, rect)) return false;
  }
  return true;
}

void CPuxDoc::UpdateAnchorsForPrint(const VcTransform& t, const RECT& rect) {
  if (m_pKkdDraw) m_pKkdDraw->DrawLabels(m_kkdLayers, t, rect);
  if (m_pSalDraw) m_pSalDraw->DrawLabels(m_salLayers, t, rect);
  for (PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->UpdateLabelAnchors(t, rect);
  }
  if (!AnyLeaderKindOn()) return;
  for (const CalloutPtr& callout : m_windows.callouts) {
    if (callout && callout->IsVisibleWindow()) callout->UpdateAnchor(t, rect);
  }
}

void CPuxDoc::CopyMapCacheTo(CDC* dc, int cx, int cy) {
  if (!dc || !m_mapCache.IsCreated()) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  memory.SelectObject(&m_mapCache);
  dc->BitBlt(0, 0, cx, cy, &memory, 0, 0, SRCCOPY);
}
