// The map view: creation, painting, the position marker and the print-area overlay.
#include "mapview/PuxView.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <map>

#include "mapview/overlays/BlDraw.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/MeshDraw.h"
#include "document/PuxDoc.h"
#include "gui/windows/ToolDialog.h"
#include "mapview/overlays/WtzDraw.h"
#include "exchange/GpsNmea.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "mapview/ViewToolTip.h"
#include "platform/windows/CommandRouter.h"
#include "platform/draw/Dc.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/GpsDraw.h"
#include "view/marks/MarkLib.h"
#include "view/TranslucentFill.h"

namespace {

constexpr int kPaintInflation = 10;
constexpr COLORREF kPrintAreaDim = RGB(64, 64, 64);
constexpr int kPrintAreaDimAlpha = 192;
constexpr COLORREF kPrintAreaMoveColour = RGB(255, 0, 255);
constexpr COLORREF kPrintAreaColour = RGB(255, 128, 0);
// The map pin of the position marker: 23 x 40 pixels, its tip the bottom pixel of column 11.
constexpr int kPinWidth = 23;
constexpr int kPinHeight = 40;
constexpr int kPinTipX = 11;

// Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give right <= left. Every empty
// result is the same all-zero rectangle, never an inverted one.
RECT IntersectViewRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{};
  return r;
}

bool IsEmptyViewRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The red map pin on white (white is transparent when it is drawn), at a target's pixels a unit.
CBitmap PositionPinPicture(double ratio) {
  CBitmap b;
  b.CreateColor(kPinWidth, kPinHeight, ratio);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&b);
  CPen outline(PS_SOLID, 1, RGB(128, 0, 0));
  CBrush fill(RGB(230, 0, 0));
  dc.SelectObject(&outline);
  dc.SelectObject(&fill);
  const POINT body[] = {{1, 11}, {kPinTipX, kPinHeight - 1}, {21, 11}};
  dc.Polygon(body, 3);
  // The right and bottom of the box are exclusive, so the disc spans 1 to 21 and is centred on
  // column 11, above the tip. It also covers the triangle's top edge, which runs through row 11.
  dc.Ellipse(1, 1, 22, 22);
  // White is the transparent colour when the pin is drawn, so this disc becomes a hole through
  // which the map shows.
  CBrush dot(RGB(255, 255, 255));
  dc.SelectObject(&dot);
  dc.Ellipse(7, 7, 16, 16);
  // The pen and brushes are declared after dc and so are destroyed before it. The stock objects
  // take their place, so that dc does not end up with a destroyed object selected.
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(WHITE_BRUSH);
  // The tip pixel itself, so that the pin ends exactly on the position.
  dc.SetPixel(kPinTipX, kPinHeight - 1, RGB(128, 0, 0));
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return b;
}

}  // namespace

CPuxView::CPuxView(CPuxDoc& doc, QWidget* frame, PuxViewLinks links)
    : QWidget(frame),
      m_doc(doc),
      m_pFrame(frame),
      m_links(std::move(links)),
      m_pGyo(std::make_unique<GyoDraw>()),
      m_pMesh(std::make_unique<MeshDraw>()),
      m_pBl(std::make_unique<BlDraw>()),
      m_pWtz(std::make_unique<WtzDraw>()) {
  setObjectName(QStringLiteral("mapView"));
  // The back buffer covers every pixel: no background erase.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The view makes itself the host of the overlays and of the layer drawers, and keeps the earlier
  // hosts so that the destructor can put them back.
  m_pPreviousOverlayHost = InstallOverlayViewHost(this);
  m_pPreviousDrawHost = InstallPuxDrawHost(this);
  // Changes the back buffer reports are passed to the widget as update requests. They are not
  // added to m_pending, so paintEvent only copies those pixels to the screen and does not draw the
  // map again for them.
  m_back.SetUpdateSink([this](const RECT& r) {
    if (!IsEmptyViewRect(r)) update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  });
  CreateGps();
}

CPuxView::~CPuxView() {
  if (m_bToolCommandsRegistered) vn::Commands().RemoveTarget(vn::CmdTarget::View);
  DestroyGps();
  // An earlier host is put back only while this view is still the installed one. If another view
  // has taken over since, its installation must stay.
  if (GetOverlayViewHost() == this) InstallOverlayViewHost(m_pPreviousOverlayHost);
  if (GetPuxDrawHost() == this) InstallPuxDrawHost(m_pPreviousDrawHost);
}

void CPuxView::OnInitialUpdate() {
  m_doc.CreateDataManagers(this, m_links.mainFrame);
  // Until this point m_pTrack is null. The painting and overlay methods test for that, because a
  // paint or a request can reach the view before the tracker exists.
  m_pTrack = std::make_unique<VcTrack>(this, m_links.toolFactory);
  m_pTrack->ZoomToFullExtent(true);
  CreateAttributeTooltip();
  RegisterTooltipCommands();
}

void CPuxView::SetWebMercatorDisplay() {
  m_pGyo->SetWebMercator();
  m_pMesh->SetWebMercator();
  m_pBl->SetWebMercator();
  m_pWtz->SetWebMercator(true);
  m_pGpsDraw->SetMercator(true);
}

void CPuxView::ResetGridSettings() {
  // The coastline starts from its current settings, so whatever SetDefaults does not write is
  // kept. The mesh and the graticule start from new records instead.
  GyoDispSettings coastline = m_pGyo->GetSettings();
  GyoDraw::SetDefaults(coastline);
  m_pGyo->SetSettings(coastline);
  MeshDispSettings mesh;
  MeshDraw::SetDefaults(mesh);
  m_pMesh->SetSettings(mesh);
  m_bRestoreMesh = false;  // the defaults are not given back to an earlier record
  BlDispSettings graticule;
  BlDraw::SetDefaults(graticule);
  m_pBl->SetSettings(graticule);
}

bool CPuxView::GetDecorationSettings(DecorationSettings& out) const {
  out.coastline = m_pGyo->GetSettings();
  // While files are picked by area the mesh shows the picking record; the user's own is the one kept.
  out.mesh = m_bRestoreMesh ? m_savedMesh : m_pMesh->GetSettings();
  out.graticule = m_pBl->GetSettings();
  return true;
}

void CPuxView::SetDecorationSettings(const DecorationSettings& settings) {
  m_pGyo->SetSettings(settings.coastline);
  m_pMesh->SetSettings(settings.mesh);
  // The record just set becomes the user's own. With the flag left on, GetDecorationSettings would
  // go on returning m_savedMesh instead.
  m_bRestoreMesh = false;
  m_pBl->SetSettings(settings.graticule);
}

void CPuxView::SetFileFramesFromDem(const GsiDem* handler) {
  // Without a handler the present frames stay as they are, and the view is only repainted.
  if (handler) m_pWtz->SetFramesFromDem(*handler);
  InvalidateView();
}

void CPuxView::SetFileFramesFromPaths(const std::vector<std::string>& paths) {
  m_pWtz->SetFramesFromPaths(paths);
  InvalidateView();
}

// A view that was given no callback counts as not suspended.
bool CPuxView::IsDrawingSuspended() const { return m_links.isDrawingSuspended && m_links.isDrawingSuspended(); }

// Logical coordinates are client pixels plus the scroll position. With a scroll of (200, 50), a
// window of 800 x 600 gives 200, 50, 1000, 650.
RECT CPuxView::ClientLogicalRect() const {
  return RECT{m_scroll.x, m_scroll.y, m_scroll.x + width(), m_scroll.y + height()};
}

// ---- Painting ----------------------------------------------------------------------------------------------

bool CPuxView::FitBackBuffer(bool always) {
  const double ratio = std::max(1.0, devicePixelRatioF());
  // A widget without width or height still gets a buffer of at least 1 x 1.
  const int w = std::max(1, width()), h = std::max(1, height());
  if (!always && m_back.Width() == w && m_back.Height() == h && m_back.DevicePixelRatio() == ratio) return false;
  m_back.Resize(w, h, ratio);
  // The resized buffer has to be drawn anew, so the whole client area becomes pending and earlier
  // pending parts are absorbed in it.
  m_pending = QRegion(rect());
  return true;
}

void CPuxView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitBackBuffer(true);
}

void CPuxView::paintEvent(QPaintEvent* event) {
  // A new size, or a screen of another pixel density, draws the whole map again at the window's density.
  if (FitBackBuffer(false)) {
    m_bFullRedraw = true;
    // The event may cover only a part of the window. The paint requested here rebuilds what is
    // left in m_pending.
    if (event->region() != QRegion(rect())) update();
  }
  // Only the part that is both pending and in this event is drawn again; the rest of the event's
  // region is just copied from the buffer below.
  const QRegion rebuild = m_pending.intersected(event->region());
  if (!rebuild.isEmpty()) {
    // Taken off before drawing starts, so that an area invalidated again while OnDraw runs stays
    // pending for the next paint.
    m_pending -= rebuild;
    const QRect box = rebuild.boundingRect();
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&m_back.Bitmap());
    // As a window's paint DC: what lies outside the rebuilt part (rubber bands and marks drawn in XOR since
    // the last paint) stays as it is.
    CRgn clip;
    for (const QRect& r : rebuild) {
      CRgn part;
      // QRect::right() is the last column inside, while a region's right edge is exclusive. A
      // rectangle at 10 with width 5 has right() 14 and needs 15 here.
      part.CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
      if (clip.IsCreated()) {
        clip.CombineRgn(&clip, &part, RGN_OR);
      } else {
        clip = part;
      }
    }
    // Clip regions are in device pixels, as the rebuilt rectangles are, so no scroll offset is
    // added to them.
    dc.SelectClipRgn(&clip);
    if (IsDrawingSuspended()) {
      // The plain background while the application holds map drawing back.
      dc.FillSolidRect(RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1}, RGB(255, 255, 255));
    } else {
      // Moves logical coordinates back onto the buffer: with a scroll of 200, logical x 250 lands
      // on pixel 50. The clip box handed to OnDraw is shifted the opposite way to match.
      dc.SetViewportOrg(-m_scroll.x, -m_scroll.y);
      OnDraw(&dc, RECT{box.left() + m_scroll.x, box.top() + m_scroll.y, box.right() + 1 + m_scroll.x,
                       box.bottom() + 1 + m_scroll.y});
    }
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  QPainter painter(this);
  const QImage& image = m_back.Bitmap().Image();
  const double ratio = image.devicePixelRatio();
  for (const QRect& r : event->region()) {
    if (ratio == 1.0) {
      painter.drawImage(r.topLeft(), image, r);
    } else {
      // The source rectangle counts image pixels, the target logical ones. At a ratio of 1.5, a
      // part at x 10 with width 20 is read from x 15 with width 30.
      painter.drawImage(QRectF(r), image, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    }
  }
}

void CPuxView::OnDraw(CDC* dc, const RECT& clipBox) {
  if (!dc || IsDrawingSuspended()) return;
  if (IsEmptyViewRect(clipBox)) return;
  const RECT client = ClientLogicalRect();
  // Records the map area now visible before anything is drawn.
  if (m_pTrack) m_pTrack->DeviceRectToMap(client, m_visibleMap);
  RECT paint = client;
  // A full redraw passes the whole client area on once and then clears its flag. The clip region
  // of the DC still limits which pixels change.
  if (m_bFullRedraw) {
    m_bFullRedraw = false;
  } else {
    // The part to draw is 10 pixels larger on each side than the clip box, then cut to the client
    // area: 100 to 150 becomes 90 to 160.
    const RECT inflated{clipBox.left - kPaintInflation, clipBox.top - kPaintInflation,
                        clipBox.right + kPaintInflation, clipBox.bottom + kPaintInflation};
    paint = IntersectViewRects(inflated, client);
  }
  if (IsEmptyViewRect(paint)) return;
  m_lastPaint = paint;
  // A copy, so that setting and restoring the override cursor stay paired even if the member
  // changes during drawing. Qt keeps these cursors on a stack.
  const bool wait = m_bWaitCursor;
  if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<VcTransform> t = m_pTrack ? m_pTrack->GetTransform() : std::nullopt;
  DrawMapContents(dc, t ? &*t : nullptr, client, paint);
  if (wait) QApplication::restoreOverrideCursor();
  if (t) m_doc.DrawProfileAnchors(dc, *t);
  m_doc.DrawLeaderLines(dc);
  UpdateFloatingWindows();
  if (m_bMarkerShown) DrawPositionMarker(dc);
  // The tool draws last, so its figures lie over the map, the leader lines and the position
  // marker.
  if (VcTrackTool* tool = m_pTrack ? m_pTrack->GetTool() : nullptr) tool->Draw(dc);
}

void CPuxView::DrawMapContents(CDC* dc, const VcTransform* t, const RECT& client, const RECT& paint) {
  const bool printing = t && (t->printing == 1 || t->printing == 2);
  MarkLib* marks = GetMarkLib();
  // The mark library keeps its resolution between calls. It is set to that of the output for
  // printing and put back to 96 below, otherwise later drawing would go on with the printer's
  // value.
  if (printing && marks) marks->SetDpi(t->outputDpi);
  m_doc.DrawMap(dc, t, client, paint);
  if (t) DrawViewDrawers(dc, *t, client, paint);
  if (printing && marks) marks->SetDpi(96);
}

// Each drawer paints over the ones before it: file frames, mesh, graticule, then the GPS display
// on top. The coastline is not among them; DrawCoastline draws it in separate passes. Without a
// tracker the graticule gets 0 arc seconds a pixel.
void CPuxView::DrawViewDrawers(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  m_pWtz->Draw(dc, t, paint);
  m_pMesh->Draw(dc, t, client, paint);
  m_pBl->Draw(dc, t, client, paint, m_pTrack ? m_pTrack->ArcSecondsPerPixel() : 0.0);
  m_pGpsDraw->Draw(dc, t);
}

// Part 0 draws the lines, any other value the names, so a caller can put other drawing between the
// two.
void CPuxView::DrawCoastline(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint, int part) {
  if (part == 0) {
    m_pGyo->DrawLines(dc, t, client, paint);
  } else {
    m_pGyo->DrawNames(dc, t, client, paint);
  }
}

void CPuxView::DrawPositionMarker(CDC* dc) {
  if (!dc || !m_pTrack || !m_pTrack->HasTransform()) return;
  MapPoint p = m_marker;
  // The marker is kept as longitude and latitude and projected at each drawing, so it stays on its
  // place when the display changes between the two systems.
  if (!IsLatLonDisplay()) LonLatToMercatorXY(p.x, p.y, p.x, p.y);
  POINT d;
  if (!m_pTrack->MapToDevice(p, d)) return;
  // Drawn once for each ratio a target has had (a screen's, paper's), at that resolution.
  static std::map<double, CBitmap> pictures;
  const double ratio = dc->DevicePixelRatio();
  auto it = pictures.find(ratio);
  if (it == pictures.end()) it = pictures.emplace(ratio, PositionPinPicture(ratio)).first;
  CBitmap picture = it->second;
  CDC source;
  source.CreateCompatibleDC(dc);
  source.SelectObject(&picture);
  // Shifted so that the tip, column 11 of the bottom row 39, falls on the position: for (300, 200)
  // the picture starts at (289, 161).
  dc->TransparentBlt(d.x - kPinTipX, d.y - (kPinHeight - 1), kPinWidth, kPinHeight, &source, 0, 0, kPinWidth,
                     kPinHeight, RGB(255, 255, 255));
}

void CPuxView::DrawPrintAreaOverlay(CDC* dc, const VcTransform& t, const RECT& paint) {
  if (!dc || m_print.areaShown == 0 || m_print.area.xmax == m_print.area.xmin) return;
  // Positions are relative to the corner of the paint rectangle, so the DC's origin must lie
  // there. The vertical scale is negated because map y grows upwards: with sy 2, oy 1000 and
  // paint.top 300, ymax 100 gives top 500 and ymin 50 gives bottom 600.
  const auto deviceX = [&](double x) { return RoundHalfAwayFromZero(t.sx * x + t.ox) - paint.left; };
  const auto deviceY = [&](double y) { return RoundHalfAwayFromZero(-t.sy * y + t.oy) - paint.top; };
  const int left = deviceX(m_print.area.xmin), right = deviceX(m_print.area.xmax);
  const int top = deviceY(m_print.area.ymax), bottom = deviceY(m_print.area.ymin);
  const int w = paint.right - paint.left, h = paint.bottom - paint.top;
  // A rectangle left inverted by the move tool is ordered first.
  DimOutsideRect(dc, w, h, RECT{left, top, right, bottom}, kPrintAreaDim, kPrintAreaDimAlpha);
  const bool moving = m_pTrack && m_pTrack->GetToolId() == kPrintAreaMoveTool;
  CPen pen(PS_SOLID, moving ? 3 : 1, moving ? kPrintAreaMoveColour : kPrintAreaColour);
  dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(left, top, right, bottom);
  // The local pen is destroyed on return while the caller's DC lives on, so it must not stay
  // selected.
  dc->SelectStockObject(BLACK_PEN);
}

void CPuxView::SetPositionMarker(const MapPoint& lonLat, bool shown) {
  m_marker = lonLat;
  m_bMarkerShown = shown;
  InvalidateView();
}

void CPuxView::SetPrintArea(const MapPoint& p1, const MapPoint& p2) {
  // The corners may come in any order: (5, 1) and (2, 4) give x 2 to 5 and y 1 to 4.
  SetPrintArea(1, MapRect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)});
}

std::vector<std::string> CPuxView::FramedFilesInRect(const MapRect& rect) const {
  std::vector<std::string> paths;
  m_pWtz->FilesInRect(rect, paths);
  return paths;
}

// Mode 0 hides the overlay. The area is stored as given, without ordering its edges.
void CPuxView::SetPrintArea(int mode, const MapRect& area) {
  m_print.areaShown = mode;
  m_print.area = area;
  InvalidateMap();
}

std::unique_ptr<CDC> CPuxView::GetPreparedClientDC() {
  // The buffer must have the window's present size and density before a DC is opened on it. The DC
  // draws into the back buffer and takes logical coordinates, as OnDraw does.
  FitBackBuffer(false);
  auto dc = std::make_unique<CClientDC>(m_back);
  dc->SetViewportOrg(-m_scroll.x, -m_scroll.y);
  return dc;
}

// ---- Tracker host ------------------------------------------------------------------------------------------

void CPuxView::GetClientSize(int& w, int& h) const {
  w = width();
  h = height();
}

void CPuxView::SetScrollState(int totalWidth, int totalHeight, POINT position) {
  m_total = SIZE{totalWidth, totalHeight};
  m_scroll = position;
  // Keeps the client size for which this scroll state was set.
  m_fitClient = SIZE{width(), height()};
  // The scroll position shifts all map drawing, so no part of the old picture can be kept.
  InvalidateView();
}

void CPuxView::SetCursor(const CCursor& cursor) { setCursor(cursor.MakeQCursor()); }

bool CPuxView::IsLatLonDisplay() const { return m_doc.IsLatLonDisplay(); }

bool CPuxView::GetFullExtent(MapRect& out) const { return m_doc.GetFullExtent(out); }

bool CPuxView::GetEditLayerExtent(MapRect& out) const { return m_doc.GetEditLayerExtent(out); }

bool CPuxView::HasUserLayer() const { return !m_doc.AreUserLayersEmpty(); }

int CPuxView::GetEditLayerKind() const {
  const PuxData* edit = m_doc.GetEditLayer();
  // 0 stands for no edit layer.
  return edit ? edit->GetGeomType() : 0;
}

// ---- Overlay host ------------------------------------------------------------------------------------------

void CPuxView::UpdateScaleBarWindow() { m_doc.UpdateScaleBarWindow(); }

void CPuxView::UpdateOverlayMapRects(int mode) {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  const std::unique_ptr<CDC> dc = GetPreparedClientDC();
  // The decorations' positions are view positions: the client area starts at (0, 0).
  m_doc.StoreOverlayMapRects(*dc, RECT{0, 0, width(), height()}, *m_pTrack->GetTransform(), mode != 0);
}

// ---- Layer drawers' host -------------------------------------------------------------------------------------

bool CPuxView::IsFirstUserLayer(const PuxData* layer) const {
  const LayerList& layers = m_doc.UserLayers();
  return !layers.empty() && layers.front() == layer;
}

int CPuxView::GetGeometryKind(const PuxData* layer) const { return layer ? layer->GetGeomType() : 0; }

int CPuxView::GetJoinedRecordCount(const PuxData* layer) const { return layer ? layer->GetJoinedRecordCount() : 0; }

void CPuxView::CollectChangedRects(PuxData* layer, std::vector<MapRect>& rects) {
  if (!layer) return;
  layer->GetGeometryByStatus(rects, 1);
  layer->GetGeometryByStatus(rects, 2);
}

void CPuxView::PassTransformToLayer(PuxData* layer, double sx, double sy, double ox, double oy) {
  if (layer) layer->SetScaleOffsets(sx, sy, ox, oy);
}

// ---- Frame's part of the document's requests ---------------------------------------------------------------

QWidget* CPuxView::GetMainWindow() const {
  // Without frame hooks the top-level window that holds the view takes the main window's part.
  return m_links.frameHooks ? m_links.frameHooks->GetMainWindow() : window();
}

void CPuxView::ActivateMainWindow() {
  // The frame hooks are optional. Without them the requests forwarded to them do nothing, and the
  // queries below return false or an empty text.
  if (m_links.frameHooks) m_links.frameHooks->ActivateMainWindow();
}

bool CPuxView::GetMainWindowPlacement(bool& maximized, RECT& rect) const {
  return GetMainWindowPlacementOf(GetMainWindow(), maximized, rect);
}

void CPuxView::PlaceMainWindow(bool maximized, const RECT& rect) { PlaceMainWindowOf(GetMainWindow(), maximized, rect); }

POINT CPuxView::GetMainClientOrigin() const { return ClientOriginOf(GetMainWindow()); }

bool CPuxView::ReadEnvLine(const char* value) {
  return m_links.frameHooks && m_links.frameHooks->ReadEnvLine(value);
}

std::string CPuxView::GetFrameTitle() const {
  return m_links.frameHooks ? m_links.frameHooks->GetFrameTitle() : std::string();
}

void CPuxView::SetWindowTitle(const std::string& title) {
  if (m_links.frameHooks) m_links.frameHooks->SetWindowTitle(title);
}

void CPuxView::FillLayerCombo() {
  if (m_links.frameHooks) m_links.frameHooks->FillLayerCombo();
}

bool CPuxView::GetMenuItemText(int position, std::string& text) const {
  return m_links.frameHooks && m_links.frameHooks->GetMenuItemText(position, text);
}

void CPuxView::SetMenuItemText(int position, const std::string& text) {
  if (m_links.frameHooks) m_links.frameHooks->SetMenuItemText(position, text);
}

bool CPuxView::GetFocusedLayerComboSelection(PuxData*& layer) const {
  // Cleared first, so the caller gets a null layer and not an old pointer when there are no hooks.
  layer = nullptr;
  return m_links.frameHooks && m_links.frameHooks->GetFocusedLayerComboSelection(layer);
}

void CPuxView::FocusLayerCombo() {
  if (m_links.frameHooks) m_links.frameHooks->FocusLayerCombo();
}

void CPuxView::UpdateFloatingWindows() {
  QWidget* focus = QApplication::focusWidget();
  m_doc.UpdateFloatingWindows();
  // OnDraw calls this during painting, when the user may be typing elsewhere. If the update has
  // moved the keyboard focus, it goes back to the widget that had it.
  if (focus && focus != QApplication::focusWidget()) focus->setFocus();
}
