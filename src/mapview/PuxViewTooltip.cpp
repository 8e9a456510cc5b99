// The map view's attribute tooltip: the attributes of the features under the cursor (or the vector tiles'
// information) in a tip beside it, and the command that chooses what the tip shows.
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "attributes/AttrTooltipDlg.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "mapview/ViewToolTip.h"
#include "platform/windows/CommandRouter.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kTooltipSettingsCommand = 32845;
constexpr std::size_t kTooltipTextBytes = 79;
// The tip stays put while the cursor moves no more than this in x and in y over the same text.
constexpr int kTooltipReactivateDistance = 15;
constexpr int kTooltipInitialDelayMs = 100;
constexpr int kTooltipAutoPopMs = 32767;

}  // namespace

void CPuxView::CreateAttributeTooltip() {
  if (m_pToolTip) return;
  m_pToolTip = std::make_unique<CViewToolTip>(this, [this](ToolTipTextRequest& r) { return OnToolTipNeedText(r); });
  m_pToolTip->SetDelays(kTooltipInitialDelayMs, kTooltipAutoPopMs);
  m_pToolTip->Activate(false);
}

void CPuxView::RegisterTooltipCommands() {
  vn::CommandRouter& router = vn::Commands();
  router.OnCommand(vn::CmdTarget::View, kTooltipSettingsCommand, [this](int) { OnTooltipSettings(); });
  router.OnUpdate(vn::CmdTarget::View, kTooltipSettingsCommand,
                  [this](vn::CCmdUI& ui) { ui.Enable(CanOpenTooltipSettings()); });
  // The view's commands go with the view.
  m_bToolCommandsRegistered = true;
}

bool CPuxView::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) TakeFocusOnActivation();
  // On a screen of another pixel density the next paint draws the map at that density.
  if (event->type() == QEvent::ScreenChangeInternal) update();
  PreTranslateMessage(event);
  return QWidget::event(event);
}

bool CPuxView::PreTranslateMessage(QEvent* event) {
  if (!m_pToolTip) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      m_pToolTip->RelayEvent(event->type(), mouse->position().toPoint());
      break;
    }
    default:
      break;
  }
  return false;
}

void CPuxView::leaveEvent(QEvent* event) {
  // The tip belongs to the view's area; it shows again after the cursor has come back and rested.
  if (m_pToolTip) m_pToolTip->Hide();
  QWidget::leaveEvent(event);
}

bool CPuxView::HasTooltipSource() const {
  return (!m_doc.AreUserLayersEmpty() && m_doc.HasAttributeTooltips()) || m_doc.IsVectorTileQueryable();
}

void CPuxView::TrackAttributeTooltip(const POINT& client) {
  if (!m_pToolTip) return;
  if (!m_bToolTipEnabled || !HasTooltipSource()) {
    m_tooltipText.clear();
    return;
  }
  const bool changed = UpdateTooltipText(client);
  if (std::abs(client.x - m_tooltipAnchor.x) > kTooltipReactivateDistance ||
      std::abs(client.y - m_tooltipAnchor.y) > kTooltipReactivateDistance || m_tooltipText.empty() || changed) {
    m_pToolTip->Activate(false);
    m_tooltipAnchor = client;
  }
  if (!m_tooltipText.empty()) m_pToolTip->Activate(true);
}

bool CPuxView::UpdateTooltipText(const POINT& client) {
  MapPoint p;
  const bool located = m_pTrack && m_pTrack->DeviceToMap(POINT{client.x + m_scroll.x, client.y + m_scroll.y}, p);
  std::string buffer;
  if (located && m_doc.IsVectorTileQueryable()) {
    m_doc.ShowVectorTileInfo(p, buffer);
  } else {
    std::vector<CPuxDoc::NearestFeatures> found;
    if (!located || m_doc.FindFeaturesAtPoint(p, found) == 0) {
      m_tooltipText.clear();
      return true;
    }
    // Each feature adds at most one value beyond 79 bytes, so the text stays small however many features
    // lie under the cursor.
    for (const CPuxDoc::NearestFeatures& record : found) {
      const auto* gen = dynamic_cast<const Gen*>(record.layer);
      if (!gen || gen->GetAttrLayout() != 0) continue;
      for (int id : record.ids) {
        if (buffer.size() > kTooltipTextBytes) break;
        gen->GetTooltipText(id, buffer);
      }
      if (buffer.size() > kTooltipTextBytes) break;
    }
  }
  // 79 bytes, or 78 when a double-byte character begins at byte 78.
  buffer = TruncatedMbcs(buffer.c_str(), kTooltipTextBytes);
  const bool changed = buffer != m_tooltipText;
  m_tooltipText = std::move(buffer);
  return changed;
}

int CPuxView::OnToolTipNeedText(ToolTipTextRequest& request) {
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) return 0;
  if (request.toolWindow != this) {
    m_tooltipText.clear();
    return 0;
  }
  const std::size_t n = std::min(m_tooltipText.size(), sizeof request.text - 1);
  std::memcpy(request.text, m_tooltipText.data(), n);
  request.text[n] = '\0';
  return 1;
}

int CPuxView::EnableAttributeTooltip(int flag) {
  const int previous = m_bToolTipEnabled;
  if (m_pToolTip) m_pToolTip->Activate(flag != 0);
  m_bToolTipEnabled = flag;
  return previous;
}

bool CPuxView::CanOpenTooltipSettings() const { return m_doc.CountPlainUserLayers() > 0; }

void CPuxView::OnTooltipSettings() {
  if (m_doc.IsVectorTileQueryable()) {
    ShowWarning("%s", "「シームレス空中写真撮影期間」を非表示にして下さい。"_sj);
    return;
  }
  if (!CanOpenTooltipSettings()) return;
  CAttrTooltipDlg dialog(&m_doc, this);
  dialog.DoModal();
}
