// The document's compare-and-store setters of the shared display records and fonts. A record equal to
// the stored one changes and repaints nothing, so the display dialogs may call them on every click.
#include <vector>

#include "document/DocViewHooks.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnDisp.h"
#include "formats/kkd/KkdDraw.h"
#include "raster/Ras.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"
#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "view/PuxDraw.h"

void CPuxDoc::SetInfoModeSettings(const BackgroundDisplayFlags& flags, bool repaint) {
  if (flags == m_displayFlags) return;
  m_displayFlags = flags;
  // The flags are stored either way; a caller passing false takes over the repaint itself.
  if (!repaint) return;
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

// Writes the same record as SetInfoModeSettings but marks the background image as dirty instead of
// the layer image, and always asks for the repaint.
void CPuxDoc::SetBackgroundSwitches(const BackgroundDisplayFlags& flags) {
  if (flags == m_displayFlags) return;
  m_displayFlags = flags;
  m_bBackgroundImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

const KkdDispInfo& CPuxDoc::GetKkdDisplaySettings() const {
  // Static so that the returned reference outlives the call; it serves as long as there is no
  // drawer.
  static const KkdDispInfo defaults;
  return m_pKkdDraw ? m_pKkdDraw->GetKkdSettings() : defaults;
}

const KbnDispSettings* CPuxDoc::GetKbnDisplaySettings(int kind) const {
  // Null for a kind outside the three sets. The pointer leads into the set itself, so it shows
  // later changes and must not be kept longer than the set lives.
  const Kbn* set = GetKbnSet(kind);
  return set ? &set->GetDispSettings() : nullptr;
}

bool CPuxDoc::SetKbnDisplaySettings(const KbnDispSettings& settings, int kind) {
  Kbn* set = GetKbnSet(kind);
  // False covers both an unknown kind and settings equal to the stored ones; true means that
  // something changed and a repaint was requested.
  if (!set || set->GetDispSettings() == settings) return false;
  set->SetDispSettings(settings);
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
  return true;
}

void CPuxDoc::SetKkdDisplaySettings(const KkdDispInfo& settings) {
  if (!m_pKkdDraw) return;
  // A copy, because the stored record is overwritten before the two are compared for their names.
  const KkdDispInfo old = m_pKkdDraw->GetKkdSettings();
  if (settings == old) return;
  m_pKkdDraw->SetKkdSettings(settings);
  if (KkdDispInfo::NamesDiffer(old, settings)) {
    // A name can be drawn anywhere, also outside the layers' own rectangles.
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
    return;
  }
  // With the names unchanged it is enough to repaint the extents of the layers.
  std::vector<MapRect> rects;
  for (const PuxData* layer : m_kkdLayers) rects.push_back(layer->GetExtent());
  if (m_pHooks) m_pHooks->InvalidateLayersInRects(rects);
}

const DmDispSettings& CPuxDoc::GetDmDisplaySettings() const {
  static const DmDispSettings defaults;
  return m_pDm ? m_pDm->GetDispSettings() : defaults;
}

void CPuxDoc::SetDmDisplaySettings(const DmDispSettings& settings) {
  // The null test has to stand first, since the comparison reads the stored record through m_pDm.
  if (!m_pDm || settings == m_pDm->GetDispSettings()) return;
  m_pDm->SetDispSettings(settings);
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

const RasterDispSettings* CPuxDoc::GetRasterKindSettings(int kind) const {
  // Image kinds keep one record per kind in the document, tile kinds keep theirs in the tile
  // record. The image slot is tried first, and a kind that is neither ends in null.
  const int slot = ImageKindSlot(kind);
  if (slot >= 0) return &m_imageKindSettings[slot];
  const int index = TileRecordIndex(kind);
  // A getter gives null for an index outside its range, so the index falls through this chain
  // until the record type that owns it answers.
  if (const GsimapLayer* r = GetGsimapRecord(index)) return &r->GetDisplaySettings();
  if (index == kVecTileRecord && m_pVecTile) return &m_pVecTile->GetDisplaySettings();
  if (const OsmLayer* r = GetOsmRecord(index)) return &r->GetDisplaySettings();
  if (const KjmapLayer* r = GetKjmapRecord(index)) return &r->GetDisplaySettings();
  return nullptr;
}

bool CPuxDoc::SetRasterKindSettings(const RasterDispSettings& settings, int kind) {
  // The result tells whether the kind is an image or tile kind, not whether anything changed:
  // equal settings and a missing record also give true.
  if (ImageKindSlot(kind) >= 0) {
    SetImageKindSettings(settings, kind);
    return true;
  }
  const int index = TileRecordIndex(kind);
  if (index < 0) return false;
  const RasterDispSettings* current = GetRasterKindSettings(kind);
  // Records 45 and 46 may be missing; the others exist once the view has been set up.
  if (!current || settings == *current) return true;
  // The wait cursor is paired with EndWaitCursor below, so a return added between the two would
  // leave it on.
  if (m_pHooks) m_pHooks->BeginWaitCursor();
  if (GsimapLayer* r = GetGsimapRecord(index)) {
    r->SetDisplaySettings(settings);
  } else if (index == kVecTileRecord) {
    m_pVecTile->SetDisplaySettings(settings);
  } else if (OsmLayer* r = GetOsmRecord(index)) {
    r->SetDisplaySettings(settings);
  } else if (KjmapLayer* r = GetKjmapRecord(index)) {
    r->SetDisplaySettings(settings);
  }
  // Tile sets belong to the background image, hence this flag and a whole-view repaint instead of
  // single rectangles.
  m_bBackgroundImageDirty = true;
  if (m_pHooks) {
    m_pHooks->InvalidateView();
    m_pHooks->EndWaitCursor();
  }
  return true;
}

void CPuxDoc::SetImageKindSettings(const RasterDispSettings& settings, int kind) {
  RasterDispSettings* stored = ImageKindSettings(kind);
  LayerList* images = ImageLayers(kind);
  // Leaves before the wait cursor starts, both for a kind without images or record and for
  // settings that are already stored.
  if (!stored || !images || settings == *stored) return;
  if (m_pHooks) m_pHooks->BeginWaitCursor();
  std::vector<MapRect> rects;
  // The images of a kind share one look: each gets its own copy of the settings, and its extent is
  // collected so that only those areas are redrawn.
  for (auto it = images->rbegin(); it != images->rend(); ++it) {
    // The lists of these kinds hold images only.
    static_cast<Ras*>(*it)->SetDisplaySettings(settings);
    rects.push_back((*it)->GetExtent());
  }
  *stored = settings;
  if (m_pHooks) {
    m_pHooks->InvalidateBackgroundInRects(rects);
    m_pHooks->EndWaitCursor();
  }
}

// ---- Fonts ---------------------------------------------------------------------------------------------------

bool DocFonts::SetFontRecord(const FontRecord& font, int number) {
  // The range test must precede the comparison, which indexes m_fonts. False means a bad number or
  // an unchanged font, so callers can use the result to decide on a redraw.
  if (number < 0 || number >= FONT_COUNT || font == m_fonts[number]) return false;
  m_fonts[number] = font;
  return true;
}

bool DocFonts::SetTitleFont(const FontRecord& font) { return SetFontRecord(font, FONT_TITLE); }

// A legend's item font stands directly after its title font, so one index addresses both;
// FONT_CHART_TITLE, for instance, has its items at FONT_CHART_TITLE + 1.
bool DocFonts::SetLegendFontPair(int titleIndex, const FontRecord& title, const FontRecord& items) {
  const bool titleChanged = SetFontRecord(title, titleIndex);
  // Both results are stored before they are joined: written inside the ||, this call would be
  // skipped whenever the title had changed.
  const bool itemsChanged = SetFontRecord(items, titleIndex + 1);
  return titleChanged || itemsChanged;
}

bool DocFonts::SetGraphLegendFonts(const FontRecord& title, const FontRecord& items) {
  return SetLegendFontPair(FONT_CHART_TITLE, title, items);
}

bool DocFonts::SetRankLegendFonts(const FontRecord& title, const FontRecord& items) {
  return SetLegendFontPair(FONT_RANK_TITLE, title, items);
}

bool DocFonts::SetDemLegendFonts(const FontRecord& title, const FontRecord& items) {
  return SetLegendFontPair(FONT_DEM_TITLE, title, items);
}

// Either output may be null when the caller wants only the other. The index is not checked, so it
// must be a title number with its item font behind it.
void DocFonts::GetFontPair(int titleIndex, FontRecord* title, FontRecord* items) const {
  if (title) *title = m_fonts[titleIndex];
  if (items) *items = m_fonts[titleIndex + 1];
}

void DocFonts::GetGraphLegendFonts(FontRecord* title, FontRecord* items) const {
  GetFontPair(FONT_CHART_TITLE, title, items);
}

void DocFonts::GetRankLegendFonts(FontRecord* title, FontRecord* items) const {
  GetFontPair(FONT_RANK_TITLE, title, items);
}

void DocFonts::GetDemLegendFonts(FontRecord* title, FontRecord* items) const {
  GetFontPair(FONT_DEM_TITLE, title, items);
}

// ---- Queries -------------------------------------------------------------------------------------------------

bool CPuxDoc::HasAttributeTooltips() const {
  // Groups are passed over, so a tooltip setting on a group alone does not count.
  for (const PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetTooltipSettings().enabled) return true;
  }
  return false;
}

// After the measuring settings changed: the stored lengths (line layers) or perimeters and areas
// (polygon layers) of every writable user layer the change affects are measured again, and the user is
// asked whether to save each such layer.
void CPuxDoc::RemeasureAfterSettingsChange(bool lengthsChanged, bool areasChanged) {
  if (!lengthsChanged && !areasChanged) return;
  const MeasureSettings& m = GetMeasureSettings();
  const char* lengthMethod = m.calcDistMethod == 1 ? "平面直角座標系"_sj : "測地線航海算法"_sj;
  // A copy: saving may ask for a file name, and nothing here should see the list change under it.
  const std::vector<PuxData*> layers(m_userLayers.begin(), m_userLayers.end());
  for (PuxData* layer : layers) {
    if (layer->IsGroup() || layer->IsReadOnly()) continue;
    // Doubles as the mark of an affected layer: it stays empty for other geometry types and, say,
    // for a line layer when only the area settings changed, and such a layer is skipped.
    std::string text;
    if (layer->GetGeomType() == GEOM_LINE) {
      if (lengthsChanged) text = FormatMessageText("距離を%sで再計算しました。\n\n"_sj, lengthMethod);
    } else if (layer->GetGeomType() == GEOM_POLYGON) {
      if (areasChanged) {
        text = FormatMessageText("面積を%s座標系で再計算しました。\n\n"_sj,
                                 m.calcAreaMethod == 1 ? "平面直角"_sj : "UTM");
      }
      // Appended, so a polygon layer hit by both changes shows the area sentence, then the
      // perimeter sentence, and asks once.
      if (lengthsChanged) text += FormatMessageText("周長を%sで再計算しました。\n\n"_sj, lengthMethod);
    }
    if (text.empty()) continue;
    // Measured before the windows are refreshed and before the question, so that the windows and a
    // saved file both get the new values.
    if (auto* gen = dynamic_cast<Gen*>(layer)) gen->RecomputeMeasures();
    layer->RefreshAttributeWindows(nullptr);
    RecalcMeasureWindowsFor(layer, -1);
    text += layer->GetName() + " レイヤを保存しますか？"_sj;
    // Answering no keeps the new measures in the layer without writing them out.
    if (vn::AfxMessageBox(text.c_str(), vn::MB_YESNO) == vn::IDYES) SaveLayer(layer);
  }
}
