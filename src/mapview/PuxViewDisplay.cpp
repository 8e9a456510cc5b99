// The map view's display commands: full extents, the zoom history, a jump to typed coordinates with the
// position marker, the scale, the coastline, mesh and graticule settings; and the status-bar panes it keeps
// current while the program is idle: the scale bar, the scale, the cursor position and the elevation there.
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/PuxDoc.h"
#include "gui/geodesy/CoordDlg.h"
#include "geodesy/WebMercator.h"
#include "mapview/InfoModeDlg.h"
#include "mapview/PuxView.h"
#include "mapview/ScaleDialogs.h"
#include "mapview/overlays/BlDraw.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/MeshDraw.h"
#include "mapview/settings/DispBlgridDlg.h"
#include "mapview/settings/DispGyoDlg.h"
#include "mapview/settings/DispMeshDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "resources/StringTable.h"
#include "util/text/TextUtil.h"

namespace {

constexpr int kInfoModeCommand = 32925;
constexpr int kOpenAllInfoCommand = 32926;

enum : int {
  ID_EDIT_LAYER_EXTENT = 32833,
  ID_FULL_EXTENT = 32834,
  ID_GOTO_COORDINATE = 32835,
  ID_CLEAR_MARKER = 32836,
  ID_ZOOM_BACK = 32837,
  ID_ZOOM_FORWARD = 32838,
  ID_SET_SCALE = 32839,
  ID_COASTLINE_SETTINGS = 32842,
  ID_MESH_SETTINGS = 32843,
  ID_GRATICULE_SETTINGS = 32844,
  ID_IMAGE_UNDO = 33041,
  ID_IMAGE_REDO = 33042,
  // The pane ids have update handlers and no commands. This one is also the string-table id of the
  // text shown while there is no transform.
  ID_PANE_SCALE_BAR = 59143,
  ID_PANE_SCALE = 59144,
  ID_PANE_COORDINATES = 59145,
  ID_PANE_ELEVATION = 59146,
};

// The status bar's panes by index.
constexpr int kScaleBarPane = 1;
// Pane indices are for m_links.statusPane, while the router knows the same panes by their ID_PANE
// ids.
constexpr int kScalePane = 2;

// The degree-input choice of the coordinate dialog, kept for the run.
bool g_gotoDecimalInput = false;

// The scale pane is sized for this text; narrower texts are centred in it with blanks.
constexpr const char* kScaleReferenceText = " 1：340,000,000";
// Limits the padding when a font makes the reference text much wider than the scale.
constexpr int kMaxCentringBlanks = 20;

}  // namespace

ScaleBarLayout LayoutScaleBar(double metresPerPixel, int paneLeft, int paneRight) {
  ScaleBarLayout bar;
  bar.end = paneRight - 8;
  double length = (bar.end - paneLeft) * metresPerPixel;
  // Lengths up to one metre are not rounded; the bar then takes the full room and the label is
  // given in millimetres.
  if (length > 1.0) {
    const double whole = std::floor(length);
    int n = static_cast<int>(std::floor(std::log10(whole)));
    // The integer part may round up to the next power of ten in log10.
    while (n > 0 && std::pow(10.0, n) > whole) --n;
    while (std::pow(10.0, n + 1) <= whole) ++n;
    // Units stop at 10^10, so a longer bar is a larger multiple of that unit: 3.45 x 10^11 becomes
    // 34 units.
    n = std::min(n, 10);
    const double unit = std::pow(10.0, n);
    // Keeps the leading digit and clears the rest, as 480 becomes 4 x 100. Rounding down is what
    // keeps the bar inside the pane.
    length = unit * std::floor(whole / unit);
  }
  bar.metres = length;
  // Written as a negated comparison so that a NaN scale is caught along with zero and negative
  // ones before the division below. The layout is returned without drawn being set.
  if (!(metresPerPixel > 0.0) || !std::isfinite(length)) return bar;
  bar.start = bar.end - static_cast<int>(RoundHalfAwayFromZero(length / metresPerPixel));
  if (bar.start < paneLeft) return bar;
  char text[64];
  if (length < 0.1) {
    std::snprintf(text, sizeof text, "%.1f mm", length * 1000.0);
  } else if (length < 1.0) {
    std::snprintf(text, sizeof text, "%.0f mm", length * 1000.0);
  } else if (length < 1000.0) {
    std::snprintf(text, sizeof text, "%.0f m", length);
  } else {
    // From 1000 m on, the rounded length is a whole number of kilometres, so no digits are lost.
    std::snprintf(text, sizeof text, "%.0f km", length / 1000.0);
  }
  bar.label = text;
  bar.drawn = true;
  return bar;
}

// Pads on the left only, by half of the missing width. If the reference takes 120 pixels, the text
// 80 and a blank 4, then 40 / 4 / 2 gives 5 blanks. A text at least as wide as the reference is
// left as it is.
std::string ScalePaneText(double denominator, const QFont& font) {
  char number[64];
  std::snprintf(number, sizeof number, "%.0f", denominator);
  std::string text = " 1："_sj + FormatThousands(number);
  const QFontMetrics metrics(font);
  const int reference = metrics.horizontalAdvance(vn::ToQString(vn::Utf8ToSjis(kScaleReferenceText)));
  const int width = metrics.horizontalAdvance(vn::ToQString(text));
  // At least 1, because the width of a blank is a divisor below.
  const int blank = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
  if (width < reference) {
    const int blanks = std::min(kMaxCentringBlanks, (reference - width) / blank / 2);
    text.insert(0, static_cast<std::size_t>(blanks), ' ');
  }
  return text;
}

// The handlers hold this view's pointer, so it has to outlive their use by the router. The
// commands mostly forward to a method each, and those that need the tracker test for it or let the
// method do so.
void CPuxView::RegisterDisplayCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  m_bToolCommandsRegistered = true;
  router.OnCommand(CmdTarget::View, kInfoModeCommand, [this](int) {
    CInfoModeDlg dialog(&m_doc, window());
    dialog.DoModal();
  });
  router.OnCommand(CmdTarget::View, kOpenAllInfoCommand, [this](int) { m_doc.OpenAllInfoWindows(); });
  router.OnCommand(CmdTarget::View, ID_EDIT_LAYER_EXTENT, [this](int) {
    if (m_pTrack) m_pTrack->ShowEditLayerExtent();
  });
  router.OnUpdate(CmdTarget::View, ID_EDIT_LAYER_EXTENT, [this](vn::CCmdUI& ui) { ui.Enable(HasUserLayer()); });
  router.OnCommand(CmdTarget::View, ID_FULL_EXTENT, [this](int) { OnFullExtent(); });
  router.OnCommand(CmdTarget::View, ID_ZOOM_BACK, [this](int) { ZoomBack(); });
  router.OnUpdate(CmdTarget::View, ID_ZOOM_BACK,
                  [this](vn::CCmdUI& ui) { ui.Enable(m_pTrack && m_pTrack->CanZoomBack()); });
  router.OnCommand(CmdTarget::View, ID_ZOOM_FORWARD, [this](int) { ZoomForward(); });
  router.OnUpdate(CmdTarget::View, ID_ZOOM_FORWARD,
                  [this](vn::CCmdUI& ui) { ui.Enable(m_pTrack && m_pTrack->CanZoomForward()); });
  router.OnCommand(CmdTarget::View, ID_GOTO_COORDINATE, [this](int) { OnGotoCoordinate(); });
  router.OnCommand(CmdTarget::View, ID_CLEAR_MARKER, [this](int) { OnClearMarker(); });
  router.OnCommand(CmdTarget::View, ID_SET_SCALE, [this](int) { OnSetScale(); });
  router.OnCommand(CmdTarget::View, ID_COASTLINE_SETTINGS, [this](int) { OnCoastlineSettings(); });
  router.OnUpdate(CmdTarget::View, ID_COASTLINE_SETTINGS,
                  [this](vn::CCmdUI& ui) { ui.SetCheck(m_pGyo->IsAnythingShown() ? 1 : 0); });
  router.OnCommand(CmdTarget::View, ID_MESH_SETTINGS, [this](int) { OnMeshSettings(); });
  router.OnUpdate(CmdTarget::View, ID_MESH_SETTINGS,
                  [this](vn::CCmdUI& ui) { ui.SetCheck(m_pMesh->IsAnythingShown() ? 1 : 0); });
  router.OnCommand(CmdTarget::View, ID_GRATICULE_SETTINGS, [this](int) { OnGraticuleSettings(); });
  router.OnUpdate(CmdTarget::View, ID_GRATICULE_SETTINGS,
                  [this](vn::CCmdUI& ui) { ui.SetCheck(m_pBl->IsShown() ? 1 : 0); });
  // No image layer can be aligned yet, so there is never a step to undo or redo.
  router.OnCommand(CmdTarget::View, ID_IMAGE_UNDO, [this](int) { m_doc.UndoImagePlacement(false); });
  router.OnUpdate(CmdTarget::View, ID_IMAGE_UNDO,
                  [this](vn::CCmdUI& ui) { ui.Enable(m_doc.CanUndoImagePlacement(false)); });
  router.OnCommand(CmdTarget::View, ID_IMAGE_REDO, [this](int) { m_doc.UndoImagePlacement(true); });
  router.OnUpdate(CmdTarget::View, ID_IMAGE_REDO,
                  [this](vn::CCmdUI& ui) { ui.Enable(m_doc.CanUndoImagePlacement(true)); });

  router.OnUpdate(CmdTarget::View, ID_PANE_SCALE_BAR, [this](vn::CCmdUI& ui) { OnUpdateScaleBarPane(ui); });
  router.OnUpdate(CmdTarget::View, ID_PANE_SCALE, [this](vn::CCmdUI& ui) { OnUpdateScalePane(ui); });
  router.OnUpdate(CmdTarget::View, ID_PANE_COORDINATES, [this](vn::CCmdUI& ui) { OnUpdateCoordinatePane(ui); });
  router.OnUpdate(CmdTarget::View, ID_PANE_ELEVATION, [this](vn::CCmdUI& ui) { OnUpdateElevationPane(ui); });
}

void CPuxView::OnFullExtent() {
  if (!m_pTrack) return;
  const double w = m_print.area.xmax - m_print.area.xmin;
  // A shown print area takes the place of the full extent, with a margin of 5 percent on each
  // side. An area of 1000 by 700 from the origin is shown from -50 to 1050 and from -35 to 735. An
  // area without width falls back to the full extent.
  if (m_print.areaShown != 0 && w > 0.0) {
    const double h = m_print.area.ymax - m_print.area.ymin;
    m_pTrack->ShowRect(MapRect{m_print.area.xmin - w * 0.05, m_print.area.ymin - h * 0.05, m_print.area.xmax + w * 0.05,
                               m_print.area.ymax + h * 0.05});
  } else {
    m_pTrack->ShowFullExtent();
  }
}

void CPuxView::OnGotoCoordinate() {
  if (!m_pTrack) return;
  // A latitude of 9999 marks a position that was never set. The dialog then starts from the middle
  // of the visible map.
  if (m_marker.y == 9999.0) {
    MapRect v;
    if (GetVisibleMapRect(v)) {
      MapPoint centre{(v.xmin + v.xmax) / 2.0, (v.ymin + v.ymax) / 2.0};
      // The marker is kept in degrees whatever the display. The middle is taken in map units and
      // converted afterwards, because Mercator y is not linear in latitude and averaged latitudes
      // would miss the centre of the screen.
      if (!IsLatLonDisplay()) centre = MapPoint{MercatorXToLon(centre.x), MercatorYToLat(centre.y)};
      m_marker = centre;
    }
  }
  const std::string caption = "表示画面移動（座標値指定）"_sj;
  // If the visible extent was not available either, the mark is still in place and must not reach
  // the dialog as a latitude.
  const double lat = m_marker.y == 9999.0 ? 0.0 : m_marker.y;
  CCoordDlg dlg(caption.c_str(), m_marker.x, lat, g_gotoDecimalInput, m_bMarkerShown ? 1 : 0, this);
  if (dlg.DoModal() != vn::IDOK) return;
  g_gotoDecimalInput = dlg.m_decimalInput;
  m_bMarkerShown = dlg.m_showMarker != 0;
  m_marker = MapPoint{dlg.m_lon, dlg.m_lat};
  MapPoint centre = m_marker;
  // The marker itself stays in degrees; only this copy is projected for a Mercator display.
  if (!IsLatLonDisplay()) LonLatToMercatorXY(centre.x, centre.y, centre.x, centre.y);
  m_pTrack->CentreOn(centre);
  // The marker may be the only change when the position is already the centre.
  InvalidateMap();
}

// Gives the client rectangle the marker's pin covers, and false when no position is set or it
// cannot be mapped. It does not look at m_bMarkerShown, and OnClearMarker depends on that.
bool CPuxView::GetPositionMarkerPinRect(RECT& out) const {
  if (!m_pTrack || !m_pTrack->HasTransform() || m_marker.y == 9999.0) return false;
  MapPoint p = m_marker;
  if (!IsLatLonDisplay()) LonLatToMercatorXY(p.x, p.y, p.x, p.y);
  POINT d;
  if (!m_pTrack->MapToDevice(p, d)) return false;
  // Device coordinates include the scroll offset, client coordinates do not. A device point of
  // 300, 200 with a scroll of 100, 50 gives 200, 150 and the rectangle 188, 110 to 213, 152.
  const int x = d.x - m_scroll.x, y = d.y - m_scroll.y;
  out = RECT{x - 12, y - 40, x + 13, y + 2};
  return true;
}

void CPuxView::OnClearMarker() {
  // The flag is cleared first and the position kept, so the pin's rectangle can still be worked
  // out and just that part repainted.
  m_bMarkerShown = false;
  RECT pin;
  if (GetPositionMarkerPinRect(pin)) InvalidateClientRect(pin);
}

void CPuxView::OnSetScale() {
  if (!m_pTrack) return;
  // The dialog takes a whole denominator, so 24999.6 is handed over as 25000.
  CScaleSetDlg dlg(static_cast<int>(RoundHalfAwayFromZero(m_pTrack->GetScaleDenominator())),
                   m_pTrack->GetScreenDpi(), this);
  if (dlg.DoModal() != vn::IDOK) return;
  m_pTrack->SetScreenDpi(dlg.m_dpi);
  m_pTrack->SetScaleDenominator(dlg.m_denominator);
}

void CPuxView::OnCoastlineSettings() {
  CDispGyoDlg dlg(this, m_pGyo.get(), this);
  dlg.DoModal();
}

void CPuxView::OnMeshSettings() {
  // The dialog works on the mesh object itself, so a copy from before is needed to see whether
  // anything changed. Comparing settings covers this without looking at how the dialog was closed.
  const MeshDispSettings before = m_pMesh->GetSettings();
  CDispMeshDlg dlg(this, m_pMesh.get(), this);
  dlg.DoModal();
  // Settings chosen while files are picked by area become the user's own.
  if (!(m_pMesh->GetSettings() == before)) m_bRestoreMesh = false;
}

void CPuxView::OnGraticuleSettings() {
  CDispBlgridDlg dlg(this, m_pBl.get(), this);
  dlg.DoModal();
}

// ---- Status-bar panes ------------------------------------------------------------------------------------------

void CPuxView::OnUpdateScaleBarPane(vn::CCmdUI& ui) {
  QLabel* pane = m_links.statusPane ? m_links.statusPane(kScaleBarPane) : nullptr;
  if (!m_pTrack || !m_pTrack->HasTransform()) {
    ui.SetText(res::FindString(ID_PANE_SCALE_BAR));
    ui.Enable();
    // Zero is never a real scale, so the bar's background is cleared and drawn anew once a
    // transform exists.
    m_scaleBarMetresPerPixel = 0.0;
    return;
  }
  ui.SetText(std::string());
  ui.Enable();
  if (!pane) return;
  const int w = std::max(1, pane->width()), h = std::max(1, pane->height());
  const QColor face = pane->palette().color(pane->backgroundRole());
  const COLORREF faceColour = RGB(face.red(), face.green(), face.blue());
  // Kept for the comparison at the end. QImage shares its pixels until one side is written to, so
  // the copy costs little when nothing is drawn.
  const QImage before = m_scaleBarImage;
  if (m_scaleBarImage.size() != QSize(w, h)) {
    m_scaleBarImage = QImage(w, h, QImage::Format_RGB32);
    m_scaleBarImage.fill(face);
    // A new image holds no bar yet, so the remembered scale is dropped with the old one.
    m_scaleBarMetresPerPixel = 0.0;
  }
  const RECT r{1, 1, w - 1, h - 1};
  // Too narrow for a bar. The label still gets the image if it was newly made for a changed size.
  if (r.right - r.left < 20 || r.bottom - r.top <= 0) {
    if (before != m_scaleBarImage) pane->setPixmap(QPixmap::fromImage(m_scaleBarImage));
    return;
  }
  const double m = MetresPerPixel();
  CDC dc;
  dc.Attach(&m_scaleBarImage);
  // The old bar is wiped only when the scale changed; at the same scale the same bar is drawn over
  // itself.
  if (m != m_scaleBarMetresPerPixel) dc.FillSolidRect(r, faceColour);
  const ScaleBarLayout bar = LayoutScaleBar(m, r.left, r.right);
  if (bar.drawn) {
    CPen thick(PS_SOLID, 2, RGB(0, 0, 0));
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&thick);
    dc.MoveTo(bar.start, r.bottom - 1);
    dc.LineTo(bar.end, r.bottom - 1);
    dc.SelectObject(&thin);
    dc.MoveTo(bar.start, r.bottom - 9);
    dc.LineTo(bar.start, r.bottom - 1);
    dc.MoveTo(bar.end, r.bottom - 9);
    dc.LineTo(bar.end, r.bottom - 1);
    // The pens are local, so the former one goes back into the dc before they are destroyed.
    dc.SelectObject(old);
    // The dc lets go of the image before QPainter opens on it, as Qt allows one active painter per
    // paint device.
    dc.Detach();
    QPainter painter(&m_scaleBarImage);
    painter.setFont(pane->font());
    const QString label = QString::fromLatin1(bar.label.c_str());
    const QFontMetrics metrics(pane->font());
    // The label is centred on the bar and moved 4 pixels right. For a bar from 33 to 193 and a
    // label 40 wide, x is 113 - 20 + 4 = 97.
    const int x = (bar.start + bar.end) / 2 - metrics.horizontalAdvance(label) / 2 + 4;
    const QRect box(x, r.top, metrics.horizontalAdvance(label), metrics.height());
    painter.fillRect(box, face);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, label);
  } else {
    dc.Detach();
  }
  m_scaleBarMetresPerPixel = m;
  // This runs whenever the program is idle, so the label is touched only if the pixels differ or
  // it holds no picture yet.
  if (before != m_scaleBarImage || pane->pixmap().isNull()) pane->setPixmap(QPixmap::fromImage(m_scaleBarImage));
}

void CPuxView::OnUpdateScalePane(vn::CCmdUI& ui) {
  if (!m_pTrack) return;
  QLabel* pane = m_links.statusPane ? m_links.statusPane(kScalePane) : nullptr;
  // The padding depends on the font, so the pane's own is used, with the view's as a stand-by when
  // no pane is connected.
  ui.SetText(ScalePaneText(m_pTrack->GetScaleDenominator(), pane ? pane->font() : font()));
  ui.Enable();
  // The check state serves as a signal here: it is set while the cursor is over the pane.
  ui.SetCheck(m_links.isCursorOverScalePane && m_links.isCursorOverScalePane() ? 1 : 0);
}

// False without a tracker, a tool or a last position. The coordinate and elevation panes then
// return before touching the ui object.
bool CPuxView::GetStatusMapPos(MapPoint& out) const {
  if (!m_pTrack) return false;
  const VcTrackTool* tool = m_pTrack->GetTool();
  return tool && tool->GetLastMapPos(out);
}

void CPuxView::OnUpdateCoordinatePane(vn::CCmdUI& ui) {
  MapPoint p;
  if (!GetStatusMapPos(p)) return;
  std::string text;
  FormatLatLonText(p, text);
  ui.SetText(text);
  ui.Enable();
}

void CPuxView::OnUpdateElevationPane(vn::CCmdUI& ui) {
  MapPoint p;
  if (!GetStatusMapPos(p)) return;
  std::string text;
  // The elevation is looked up at the same position the coordinate pane shows, as both ask
  // GetStatusMapPos.
  m_doc.GetElevationStatusText(p, text);
  ui.SetText(text);
  ui.Enable();
}
