/*
 * Lets a classification dialog try records on a layer and take them back. The constructor
 * snapshots the drawer's display settings, record and entry filter; Preview and Accept both go
 * through Store, and Restore writes the snapshot back. The preview counter links them: Restore
 * does nothing while it is zero. Without a drawer, storing and restoring do nothing.
 */
#include "attributes/rank/RankPreview.h"

#include <QWidget>

#include "attributes/rank/LegendFont.h"
#include "platform/windows/MessageBox.h"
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
    m_entryFilter = m_pDraw->GetRankFilter();
  }
}

RankPreview::~RankPreview() = default;

bool RankPreview::IsShown() const { return m_pDraw && (m_pDraw->GetDisplaySettings().displayFlags & VDD_RANK); }

// Returns whether anything changed, which Accept uses to skip a needless redraw.
bool RankPreview::Store(const RankStyle& rank) {
  if (!m_pDraw) return false;
  VectorDispInfo disp = m_pDraw->GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  if (!m_keepFlagFour) disp.displayFlags &= ~VDD_FLAG4;
  bool changed = m_pDraw->SetDisplaySettings(disp);
  // The call stands left of || so that it runs even when changed is already true; the other way
  // round, short-circuiting would skip storing the record.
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

// Leaves the display flags and the classes alone, so it suits a layer that already shows its
// classification and a change such as transparency.
void RankPreview::PreviewRecord(const RankStyle& rank) {
  if (!m_pDraw) return;
  ++m_previews;
  m_pDraw->SetRankSettings(rank);
  Redraw();
}

void RankPreview::Accept(const RankStyle& rank, const FontRecord& titleFont, const FontRecord& itemFont) {
  // The check window and the entries it switched off belong to the old classification: gone before the new
  // one classifies the features.
  if (m_pDraw) m_pDraw->DestroyLegendCheckWindow();
  if (Store(rank)) Redraw();
  if (m_pDoc) m_pDoc->SetRankLegendFonts(titleFont, itemFont);
  if (m_pDraw) m_pDraw->ShowClassLegend(nullptr);
}

void RankPreview::Restore() {
  if (m_previews == 0 || !m_pDraw) return;
  bool changed = m_pDraw->SetDisplaySettings(m_entryDisp);
  changed = m_pDraw->SetRankSettings(*m_entryRank) || changed;
  // A preview ended the check window's filter; the window is still there with its checks.
  m_pDraw->SetRankFilter(m_entryFilter);
  // The classes are recomputed last, from the settings and record already put back.
  changed = m_layer.UpdateClassification() || changed;
  if (changed) Redraw();
}

bool EditRankLegendFonts(FontRecord& titleFont, FontRecord& itemFont, QWidget* parent) {
  CLegendFont fonts(titleFont, itemFont, parent);
  if (fonts.DoModal() != vn::IDOK) return false;
  titleFont = fonts.GetTitleFont();
  itemFont = fonts.GetItemFont();
  return true;
}

void ReturnToBrowsing(CPuxDoc& doc) {
  if (DocViewHooks* hooks = doc.GetViewHooks()) {
    hooks->SelectBrowseTool();
    if (QWidget* main = hooks->GetMainWindow()) main->activateWindow();
  }
}
