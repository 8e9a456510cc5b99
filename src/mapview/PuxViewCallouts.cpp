// The callouts the standard tool opens on the map: distance, area and position windows, terrain profiles.
#include <QCursor>

#include <memory>

#include "document/BackgroundDisplayFlags.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "document/windows/LeadProfDlg.h"
#include "mapview/LeadCalcDlg.h"
#include "mapview/ProfDistDlg.h"
#include "mapview/PuxView.h"

namespace {

// The size a new callout takes until its content sizes it.
constexpr int kNewCalloutWidth = 100;
constexpr int kNewCalloutHeight = 50;

int CalloutContentKind(int geomType) {
  switch (geomType) {
    case GEOM_POINT: return CALC_POINT;
    case GEOM_LINE: return CALC_LINE;
    case GEOM_POLYGON: return CALC_POLYGON;
    default: return 0;
  }
}

}  // namespace

bool CPuxView::OpenMeasureWindowAt(const MapPoint& p) {
  std::vector<CPuxDoc::NearestFeatures> found;
  if (m_doc.FindFeaturesAtPoint(p, found) == 0) {
    m_doc.ReportNothingFound(0);
    return false;
  }
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  bool opened = false;
  for (const CPuxDoc::NearestFeatures& record : found) {
    const int kind = CalloutContentKind(record.layer->GetGeomType());
    if (kind == 0) continue;
    for (int id : record.ids) {
      const int mode = kind == CALC_POLYGON ? m_doc.DisplayFlags().value[BDI_AREA_FORM] : CALC_AREA_AND_PERIMETER;
      CLeadDlg* callout = CreateMeasureCallout(record.layer, id, kind, mode);
      if (!callout) continue;
      callout->MoveWindow(
          RECT{cursor.x(), cursor.y(), cursor.x() + kNewCalloutWidth, cursor.y() + kNewCalloutHeight});
      static_cast<CLeadCalcDlg*>(callout)->Recalc();
      callout->show();
      callout->RedrawLeader();
      opened = true;
    }
  }
  return opened;
}

CLeadDlg* CPuxView::CreateMeasureCallout(PuxData* layer, int id, int content, int form) {
  if (!layer || content != CalloutContentKind(layer->GetGeomType())) return nullptr;
  auto callout = std::make_unique<CLeadCalcDlg>(&m_doc, this);
  LeadTarget target;
  target.Set(layer, id);
  callout->SetTarget(target, content, content == CALC_POLYGON ? form : CALC_AREA_AND_PERIMETER);
  callout->Recalc();
  CLeadCalcDlg* made = callout.get();
  m_doc.Windows().callouts.push_back(DialogPtr(callout.release()));
  return made;
}

bool CPuxView::OpenProfileWindowAt(const MapPoint& p) {
  std::vector<CPuxDoc::NearestFeatures> found;
  if (m_doc.FindNearestFeatures(GEOM_LINE, p, found) == 0) {
    m_doc.ReportNothingFound(0);
    return false;
  }
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  const int mode = m_doc.DisplayFlags().value[BDI_PROFILE_FORM] == 1 ? 1 : 0;
  bool opened = false;
  for (const CPuxDoc::NearestFeatures& record : found) {
    for (int id : record.ids) {
      auto window = std::make_unique<CLeadProfDlg>(&m_doc, this);
      LeadTarget target;
      target.Set(record.layer, id);
      // The interval is asked for each line; Cancel or no data goes on to the next one.
      if (!window->InitProfile(target, mode, 0.0, true)) continue;
      window->CreateProfileWindow(POINT{cursor.x(), cursor.y()});
      CLeadProfDlg* made = window.get();
      m_doc.Windows().callouts.push_back(DialogPtr(window.release()));
      made->show();
      made->RedrawLeader();
      made->RedrawMapMarker();
      opened = true;
    }
  }
  return opened;
}

bool CPuxView::AskProfileInterval(double proposed, double& interval, bool& vertices) {
  return ::AskProfileInterval(proposed, interval, vertices);
}
