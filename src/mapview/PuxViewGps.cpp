// The map view's live GPS navigation: the start and stop commands, the once-a-second poll of the receiver
// and the repaint or re-centring that follows the position.
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "document/PuxDoc.h"
#include "exchange/GpsNmea.h"
#include "gui/exchange/GpsNmeaDlg.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "util/Messages.h"
#include "view/GpsDraw.h"

namespace {

constexpr int kGpsSilentTicks = 10;
constexpr int kGpsRepaintMargin = 32;
constexpr int kGpsStopMargin = 4;
const char kGpsProfileSection[] = "Settings";
const char kGpsProfileEntry[] = "gpsNmea";
const char kGpsDeviceProfileEntry[] = "gpsNmeaDevice";

}  // namespace

void CPuxView::CreateGps() {
  m_pGps = std::make_unique<GpsNmea>();
  m_pGpsDraw = std::make_unique<GpsDraw>();
  m_pGpsTimer = std::make_unique<QTimer>();
  m_pGpsTimer->setInterval(kGpsTimerMs);
  QObject::connect(m_pGpsTimer.get(), &QTimer::timeout, this, [this] { OnTimer(kGpsTimerId); });
  m_pGps->ParseSettings(vn::GetProfileString(kGpsProfileSection, kGpsProfileEntry, "").c_str());
  m_pGps->Settings().device = vn::GetProfileString(kGpsProfileSection, kGpsDeviceProfileEntry, "");
}

void CPuxView::DestroyGps() {
  m_pGpsTimer->stop();
  m_nGpsTimer = 0;
  vn::WriteProfileString(kGpsProfileSection, kGpsProfileEntry, m_pGps->FormatSettings().c_str());
  vn::WriteProfileString(kGpsProfileSection, kGpsDeviceProfileEntry, m_pGps->Settings().device.c_str());
  // The receiver link's own end writes a GPX file of a run still going, and closes the port.
  m_pGps.reset();
  m_pGpsDraw.reset();
}

void CPuxView::RegisterGpsCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::View, res::ID_GPS_START, [this](int) { OnGpsStart(); });
  router.OnCommand(CmdTarget::View, res::ID_GPS_STOP, [this](int) { OnGpsStop(); });
  router.OnUpdate(CmdTarget::View, res::ID_GPS_START, [this](vn::CCmdUI& ui) { ui.Enable(!IsGpsRunning()); });
  router.OnUpdate(CmdTarget::View, res::ID_GPS_STOP, [this](vn::CCmdUI& ui) { ui.Enable(IsGpsRunning()); });
}

void CPuxView::OnGpsStart() {
  if (IsGpsRunning()) return;
  CGpsNmeaDlg dlg(*m_pGps, this);
  if (dlg.DoModal() != vn::IDOK) return;
  if (!m_pGps->Start()) return;
  m_pGpsDraw->SetShowTrack(m_pGps->Settings().showTrack != 0);
  m_nGpsTimer = kGpsTimerId;
  m_pGpsTimer->start();
  m_nGpsEmptyTicks = 0;
  m_nGpsRedraw = 1;
  m_nGpsLastResult = -1;
}

void CPuxView::OnGpsStop() {
  if (!IsGpsRunning()) return;
  m_pGpsTimer->stop();
  m_nGpsTimer = 0;
  m_pGps->ClosePort();
  FinishGpsRun(true);
}

void CPuxView::FinishGpsRun(bool clearDrawnTrack) {
  if (m_pGps->TrackCount() > 0) {
    const GpsSettings& s = m_pGps->Settings();
    if (s.makePoints) m_doc.ImportGpsTrack(*m_pGps, 1);
    if (s.makeLines) m_doc.ImportGpsTrack(*m_pGps, 2);
    if (s.writeGpx) m_pGps->Stop();
    MapRect extent;
    if (clearDrawnTrack && m_pGpsDraw->GetPositionExtent(extent)) {
      m_pGpsDraw->Clear();
      InvalidateMapRect(extent, kGpsStopMargin);
    }
  }
  m_pGps->Reset();
}

void CPuxView::OnGpsTimer() {
  if (!IsGpsRunning()) return;
  const int r = m_pGps->Poll();
  if (r == GpsNmea::kNothingRead) {
    if (++m_nGpsEmptyTicks <= kGpsSilentTicks) return;
    // The receiver is taken as lost: the run ends as the stop command ends it, keeping what was received
    // (layers and GPX file when asked for); the drawn track stays on the map.
    m_pGpsTimer->stop();
    m_nGpsTimer = 0;
    m_pGps->ClosePort();
    FinishGpsRun(false);
    m_nGpsEmptyTicks = 0;
    ShowWarning("%s", "GPSとの通信に失敗しました。\nCOMポートの設定を確認して下さい。"_sj);
    return;
  }
  if (r == GpsNmea::kNoFix || r == GpsNmea::kNewPoints) {
    FPOINT p;
    if (m_pGps->GetLastPoint(p)) {
      if (r == GpsNmea::kNewPoints) {
        m_pGpsDraw->AddPoint(p);
        m_pGpsDraw->SetNewFix(true);
      } else {
        m_pGpsDraw->SetNewFix(false);
      }
      if (r != m_nGpsLastResult) {
        m_nGpsLastResult = r;
        if (m_nGpsRedraw == 0) m_nGpsRedraw = 2;
      }
      const VcTrackTool* tool = m_pTrack ? m_pTrack->GetTool() : nullptr;
      if (!tool || !tool->IsPanDragging()) FollowGpsPosition(p);
    }
  }
  m_nGpsEmptyTicks = 0;
}

void CPuxView::FollowGpsPosition(const MapPoint& lonLat) {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  MapPoint p = lonLat;
  if (!IsLatLonDisplay()) LonLatToMercatorXY(lonLat.x, lonLat.y, p.x, p.y);
  POINT c;
  if (!m_pTrack->MapToDevice(p, c)) return;
  c.x -= m_scroll.x;
  c.y -= m_scroll.y;
  if (m_nGpsRedraw == 0 && c.x == m_gpsLastClient.x && c.y == m_gpsLastClient.y &&
      std::fabs(p.x - m_gpsLastDrawn.x) < 1.0 / m_pTrack->GetScaleX() &&
      std::fabs(p.y - m_gpsLastDrawn.y) < 1.0 / m_pTrack->GetScaleY()) {
    return;
  }
  if (m_pGps->Settings().follow) {
    m_pTrack->CentreOn(p);
    // Where the position now lies, so that the next tick at the same place repaints nothing.
    if (m_pTrack->MapToDevice(p, c)) {
      c.x -= m_scroll.x;
      c.y -= m_scroll.y;
    }
  } else {
    MapRect area{p.x, p.y, p.x, p.y};
    if (m_nGpsRedraw != 1) {
      area = MapRect{std::min(p.x, m_gpsLastDrawn.x), std::min(p.y, m_gpsLastDrawn.y),
                     std::max(p.x, m_gpsLastDrawn.x), std::max(p.y, m_gpsLastDrawn.y)};
    }
    // The position circle is 33 pixels across.
    InvalidateMapRect(area, kGpsRepaintMargin);
  }
  m_nGpsRedraw = 0;
  m_gpsLastDrawn = p;
  m_gpsLastClient = c;
}
