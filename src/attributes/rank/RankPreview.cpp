#include "attributes/rank/RankPreview.h"

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "view/PuxDraw.h"

RankPreview::RankPreview(CPuxDoc* doc, PuxData& layer, bool keepFlagFour)
    : m_pDoc(doc),
      m_layer(layer),
      m_pDraw(layer.GetDrawer()),
      m_keepFlagFour(keepFlagFour),
      m_entryRank(std::make_unique<RankStyle>()) {
  if (m_pDraw) {
    m_entryDisp = m_pDraw->GetDisplaySettings();
    if (const RankStyle* rank = m_pDraw->GetRankSettings()) *m_entryRank = *rank;
  }
}

RankPreview::~RankPreview() = default;

bool RankPreview::IsShown() const { return m_pDraw && (m_pDraw->GetDisplaySettings().displayFlags & VDD_RANK); }

bool RankPreview::Store(const RankStyle& rank) {
  if (!m_pDraw) return false;
  VectorDispInfo disp = m_pDraw->GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  if (!m_keepFlagFour) disp.displayFlags &= ~VDD_FLAG4;
  bool changed = m_pDraw->SetDisplaySettings(disp);
  changed = m_pDraw->SetRankSettings(rank) || changed;
  changed = m_layer.UpdateClassification() || changed;
  return changed;
}

void RankPreview::Redraw() {
  if (m_pDoc && m_pDoc->GetViewHooks()) m_pDoc->GetViewHooks()->InvalidateLayerExtent(&m_layer);
}

void RankPreview::Preview(const RankStyle& rank) {
  ++m_previews;
  Store(rank);
  Redraw();
}

void RankPreview::PreviewRecord(const RankStyle& rank) {
  if (!m_pDraw) return;
  ++m_previews;
  m_pDraw->SetRankSettings(rank);
  Redraw();
}

void RankPreview::Accept(const RankStyle& rank, const FontRecord& titleFont, const FontRecord& itemFont) {
  if (Store(rank)) Redraw();
  if (m_pDoc) m_pDoc->SetRankLegendFonts(titleFont, itemFont);
  if (m_pDraw) {
    m_pDraw->ShowClassLegend(nullptr);
    m_pDraw->DestroyLegendCheckWindow();
  }
}

void RankPreview::Restore() {
  if (m_previews == 0 || !m_pDraw) return;
  bool changed = m_pDraw->SetDisplaySettings(m_entryDisp);
  changed = m_pDraw->SetRankSettings(*m_entryRank) || changed;
  changed = m_layer.UpdateClassification() || changed;
  if (changed) Redraw();
}
