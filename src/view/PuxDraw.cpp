#include "view/PuxDraw.h"

PuxDraw::PuxDraw(CPuxView* view, PuxData* layer) : m_pView(view), m_pLayer(layer) {}

PuxDraw::~PuxDraw() = default;

bool PuxDraw::SetDisplaySettings(const VectorDispInfo& disp) {
  if (disp == m_disp) return false;
  m_dispPrev = m_disp;
  m_disp = disp;
  return true;
}

bool PuxDraw::SetLabelFont(const FontRecord& font) {
  if (font == m_disp.labelFont) return false;
  m_dispPrev = m_disp;
  m_disp.labelFont = font;
  return true;
}

RankStyle& PuxDraw::CreateRankSettings() {
  if (!m_pRank) m_pRank = std::make_unique<RankStyle>();
  return *m_pRank;
}

void PuxDraw::Redraw(vn::CDialog* window) {
  RefreshLayerWindows(window);
  // Repainting into the view and marking the map cache come with the map view.
}

void PuxDraw::GetDefaultLabelFont(FontRecord&) const {}
void PuxDraw::ShowSelectionAttributes() {}
void PuxDraw::RefreshLayerWindows(vn::CDialog*) {}
bool PuxDraw::UsesVectorSymbols() const { return false; }
// The legend and attribute windows come with the layer drawers; the base keeps none.
void PuxDraw::ShowClassLegendWindow(bool) {}
void PuxDraw::ShowChartLegendWindow(bool) {}
bool PuxDraw::IsPointInWindows(const POINT&) const { return false; }
