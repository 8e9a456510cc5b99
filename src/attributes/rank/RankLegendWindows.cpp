/*
 * Makes the class, chart and check windows for a layer and gives each the callback it needs to
 * reach the rest of the application. A null layer, record or chart yields a null window, which
 * callers must expect.
 */
#include "attributes/rank/RankLegendWindows.h"

#include "attributes/chart/GraphDlg.h"
#include "attributes/chart/GraphNameDlg.h"
#include "attributes/rank/LegendChkDlg.h"
#include "attributes/rank/RankNameDlg.h"

RankLegendWindowFactory::RankLegendWindowFactory(CPuxDoc* doc, QWidget* checkParent, SettingsOpener openSettings,
                                                 KeyForwarder forwardKey)
    : m_pDoc(doc),
      m_checkParent(checkParent),
      m_openSettings(std::move(openSettings)),
      m_forwardKey(std::move(forwardKey)) {}

RankLegendWindowFactory::~RankLegendWindowFactory() = default;

FloatingLegend* RankLegendWindowFactory::CreateClassLegend(PuxData* layer, RankStyle* rank) {
  if (!layer || !rank) return nullptr;
  auto* window = new CRankNameDlg(m_pDoc, *layer, *rank);
  window->SetSettingsOpener(m_openSettings);
  return window;
}

FloatingLegend* RankLegendWindowFactory::CreateChartLegend(PuxData* layer, GraphStyle* chart) {
  if (!layer || !chart) return nullptr;
  auto* window = new CGraphNameDlg(m_pDoc, *layer, *chart);
  // OpenGraphDialog takes the document by reference, so without one the window gets no opener. The
  // lambda copies the two pointers rather than the factory's address; the document and parent must
  // still exist when it runs.
  if (m_pDoc) {
    window->SetSettingsOpener([doc = m_pDoc, parent = m_checkParent](PuxData& l) { OpenGraphDialog(*doc, l, parent); });
  }
  return window;
}

LegendCheckWindow* RankLegendWindowFactory::CreateLegendCheck(PuxData* layer, RankStyle* rank) {
  if (!layer || !rank) return nullptr;
  auto* window = new CLegendChkDlg(m_pDoc, *layer, *rank, m_checkParent);
  window->SetKeyForwarder(m_forwardKey);
  return window;
}
