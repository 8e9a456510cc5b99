// The steps that turn the map view into output, shared by printing and image export.
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "document/PuxDoc.h"
#include "gui/decorations/AzimuthDlg.h"
#include "gui/decorations/ScaleBarDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "gui/windows/LeadDlg.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/GyoDraw.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "view/print/MapOutput.h"

// As in GDI, a negative height gives the character height without internal leading, and a positive
// one the cell height. ComposeScreenImage passes -16 for 16-pixel text.
void CreateOutputTextFont(int height, CFont& font, int weight) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  const std::string face = "ＭＳ Ｐゴシック"_sj;
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  font.CreateFontIndirect(lf);
}

// Has to run before the drawing steps, since PrintFloatingWindows works from the list built here.
// Without a transform the anchors and m_directPrint keep their values, but the window list is
// still rebuilt.
void CPuxView::PrepareMapOutput() {
  const MapRect output = GetOutputMapRect();
  if (m_pTrack && m_pTrack->HasTransform()) {
    const VcTransform t = *m_pTrack->GetTransform();
    RECT device{};
    m_pTrack->MapRectToDevice(output, device);
    m_doc.UpdateAnchorsForPrint(t, device);
    m_pGyo->UpdatePrefectureLabelAnchors(t, output);
    m_directPrint = m_doc.IsReadyToPrint(t, device);
  }
  // The snapshot also shows the pinned windows hidden only because their rectangle left the view.
  UpdateOverlayMapRects(0);
  // The floating windows are children of the view: their sibling order is the stacking order, bottom
  // first. Only the document's decorations go on the output (link menus never).
  m_outputWindows.clear();
  for (QObject* child : children()) {
    auto* window = qobject_cast<QWidget*>(child);
    FloatingLegend* floating = window ? m_doc.FindOutputWindow(window) : nullptr;
    // Hidden, not invisible: a view that is not on screen still prints its windows.
    if (!floating || floating->IsHiddenWindow()) continue;
    // Held as QPointer: a window deleted before the output is drawn turns into null, and
    // PrintFloatingWindows skips it.
    m_outputWindows.emplace_back(window);
  }
}

bool CPuxView::CaptureClientArea(CBitmap& out) {
  // Tested before the scale bar is hidden, so a failure here leaves the bar on screen.
  if (width() <= 0 || height() <= 0 || !out.CreateColor(width(), height())) return false;
  auto* scaleBar = dynamic_cast<vn::CDialog*>(m_doc.HideScaleBarWindow());
  PaintNow();
  // Rendered, not read from the screen, so covering windows and the screen's pixel ratio do not matter.
  QPainter painter(&out.Image());
  render(&painter, QPoint(), QRegion(rect()), QWidget::DrawChildren);
  painter.end();
  // Shown again only if hiding returned a dialog. The attribute keeps the bar from taking the
  // focus when it reappears.
  if (scaleBar) {
    scaleBar->setAttribute(Qt::WA_ShowWithoutActivating);
    scaleBar->show();
  }
  return true;
}

void CPuxView::ComposeScreenImage(CBitmap& out, const CBitmap& capture) {
  // The canvas adds a 30-pixel strip above the map and another below it. For a capture 600 high
  // the canvas is 660 high, the map fills rows 30 to 629, and the scale bar lies at 650.
  const int w = capture.Width(), h = capture.Height();
  if (!out.CreateColor(w, h + 60)) return;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&out);
  CBitmap copy = capture;
  {
    CDC source;
    source.CreateCompatibleDC();
    source.SelectObject(&copy);
    dc.BitBlt(0, 30, w, h, &source, 0, 0, SRCCOPY);
    source.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  dc.SelectStockObject(BLACK_PEN);
  // Without the empty brush, Rectangle would fill its inside and cover the map just copied.
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(0, 30, w, h + 30);

  CFont font;
  CreateOutputTextFont(-16, font);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);

  const ScreenScaleBar bar = LayoutScreenScaleBar(w, MetresPerPixel());
  CPen thick(PS_SOLID, 2, RGB(0, 0, 0));
  dc.SelectObject(&thick);
  dc.MoveTo(bar.x0, h + 50);
  dc.LineTo(bar.x1, h + 50);
  CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
  dc.SelectObject(&thin);
  for (const int x : {bar.x0, bar.x1}) {
    dc.MoveTo(x, h + 44);
    dc.LineTo(x, h + 50);
  }
  dc.TextOut(bar.x1 + 8, h + 35, bar.label);

  MapRect visible;
  // If the visible rectangle is not available, the corner texts are left out while the frame and
  // scale bar remain.
  if (GetVisibleMapRect(visible)) {
    struct Corner {
      MapPoint p;
      bool right;
      int y;
    };
    const Corner corners[] = {{{visible.xmin, visible.ymax}, false, 10},
                              {{visible.xmin, visible.ymin}, false, h + 35},
                              {{visible.xmax, visible.ymin}, true, h + 35},
                              {{visible.xmax, visible.ymax}, true, 10}};
    for (const Corner& c : corners) {
      std::string text;
      if (!FormatLatLonText(c.p, text)) continue;
      // Right-hand texts end 5 pixels from the edge: with w = 800 and a text 120 wide, x is 675.
      const int x = c.right ? w - dc.GetTextExtent(text).cx - 5 : 5;
      dc.TextOut(x, c.y, text);
    }
  }
  // The font and pens are destroyed before dc, being declared after it, so they are swapped out
  // first. The bitmap is released too, as the caller goes on to read it.
  dc.SelectObject(oldFont);
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

bool CPuxView::RenderMapForOutput(CDC* dc, const VcTransform& t, const RECT& clip) {
  if (!dc) return true;
  // Only printing == 2, which RenderPrintImage sets, takes the banded path; other values draw
  // straight to dc. A null dc or an empty clip counts as success with nothing drawn.
  if (t.printing != 2) {
    DrawMapContents(dc, &t, clip, clip);
    return true;
  }
  const int w = clip.right - clip.left, h = clip.bottom - clip.top;
  if (w <= 0 || h <= 0) return true;
  const OutputBands bands = ComputeOutputBands(w, h, 32);
  dc->SetStretchBltMode(COLORONCOLOR);
  // The last band takes the remainder: height 1000 in bands of 300 gives 300, 300, 300 and 100.
  // The loop needs bands.height to be positive to advance.
  for (int top = 0; top < h; top += bands.height) {
    const int bh = std::min(bands.height, h - top);
    CBitmap band;
    if (!band.CreateColor(w, bh)) break;
    // The band's top-left corner is the bitmap's origin: every drawer sees a page of its own.
    VcTransform bt = t;
    // Moves the page so that the band starts at row 0: with clip.top 0 and top 600, a point at
    // page row 650 lands on band row 50. The brush origin moves by the same amount, so patterns
    // continue across band edges.
    bt.ox -= clip.left;
    bt.oy -= clip.top + top;
    bt.brushOriginX -= clip.left;
    bt.brushOriginY -= clip.top + top;
    {
      CDC bandDc;
      bandDc.CreateCompatibleDC();
      // Drawers that derive sizes from the device resolution then see that of the output, or 96
      // when none is set.
      bandDc.SetLogPixels(t.outputDpi > 0 ? t.outputDpi : 96);
      bandDc.SelectObject(&band);
      const RECT r{0, 0, w, bh};
      DrawMapContents(&bandDc, &bt, r, r);
      bandDc.SelectObject(static_cast<CBitmap*>(nullptr));
    }
    // RGB32 has four bytes per pixel, which is why the line length below is divided by 4 to give a
    // pitch in pixels.
    const QImage image = band.Image().convertToFormat(QImage::Format_RGB32);
    dc->DrawPixels(clip.left, clip.top + top, w, bh, reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   int(image.bytesPerLine() / 4), PIXELS_COPY);
  }
  return true;
}

void CPuxView::PrintFloatingWindows(CDC* dc, const VcTransform& t) {
  if (!dc) return;
  const MapRect output = GetOutputMapRect();
  const double mpp = m_pTrack ? m_pTrack->MetresPerPixel((output.ymin + output.ymax) / 2.0, t.sx) : 0.0;
  for (const QPointer<QWidget>& handle : m_outputWindows) {
    auto* window = dynamic_cast<CLegendBaseDlg*>(handle.data());
    if (!window || window->isMinimized()) continue;
    const MapRect& r =
        window->IsPinned() && window->HasUsablePinnedRect() ? window->GetPinnedMapRect() : window->GetFreeMapRect();
    // Written as negated comparisons so that NaN coordinates are skipped along with empty
    // rectangles.
    if (!(r.xmax > r.xmin) || !(r.ymax > r.ymin)) continue;
    const RECT page = MapRectToPage(t, r);
    // Output pixels per screen pixel: a window 200 wide that covers 800 on the page gives 4.
    const double ratio = window->width() > 0 ? double(page.right - page.left) / window->width() : 1.0;
    if (auto* scaleBar = dynamic_cast<CScaleBarDlg*>(window)) {
      scaleBar->RenderAt(dc, page, mpp, ratio, t, m_print.scale);
    } else if (auto* title = dynamic_cast<CTitleDlg*>(window)) {
      title->PrintWithBackground(dc, page, t.outputDpi);
    } else if (auto* arrow = dynamic_cast<CAzimuthDlg*>(window)) {
      arrow->Render(dc, page, 0, 1.0);
    } else if (auto* callout = dynamic_cast<CLeadDlg*>(window)) {
      callout->RenderForPrint(dc, page, t.outputDpi, ratio);
    } else {
      // Window types without a branch of their own end up here, so a new type that needs special
      // output must be given one above.
      window->PrintFramed(dc, page, t.outputDpi);
    }
  }
}

void CPuxView::DrawNeatline(CDC* dc, const RECT& r) {
  if (!dc) return;
  // The width follows the resolution by integer division: 600 dpi gives 5 and 300 gives 2. Below
  // 109 it is 0, which GDI draws as a one-pixel line.
  CPen pen(PS_SOLID, dc->GetDeviceCaps(LOGPIXELSX) / 109, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(r);
  dc->SelectObject(old);
}

void CPuxView::GetImageSizeForScale(double scale, int dpi, int& width, int& height) const {
  // The export bitmap gets this size, while RenderPrintImage works out m_printRect separately from
  // the same rectangle, scale and resolution. The two must agree, or the map is cut off or leaves
  // a strip empty.
  ImageSizeForScale(GetOutputMapRect(), !IsLatLonDisplay(), scale, dpi, width, height);
}

// Besides drawing, this overwrites m_visibleMap, m_printRect and m_print.scale and does not put
// them back.
void CPuxView::RenderPrintImage(CDC* dc, double scale, int dpi) {
  if (!dc || !m_pTrack) return;
  const MapRect output = GetOutputMapRect();
  m_visibleMap = output;
  const bool mercator = !IsLatLonDisplay();
  double lat = (output.ymin + output.ymax) / 2.0;
  // The midpoint is taken in Mercator units and then converted, which differs from the mean of the
  // two edge latitudes.
  if (mercator) lat = MercatorYToLat(lat);
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(ClampMercatorLat(lat), scale, dpi, dx, dy, mercator);
  m_printRect = RECT{0, 0, RoundHalfAwayFromZero((output.xmax - output.xmin) * dx),
                     RoundHalfAwayFromZero((output.ymax - output.ymin) * dy)};
  dc->IntersectClipRect(m_printRect);
  VcTransform t;
  t.sx = dx;
  t.sy = dy;
  // Puts the upper left corner of the output at pixel 0, 0, with y growing downwards. With xmin
  // 135 and dx 1000, ox is -135000 and x = 135.5 falls on pixel 500.
  t.ox = -output.xmin * dx;
  t.oy = dy * output.ymax;
  t.scaleDenominator = GetScaleDenominator();
  t.printing = 2;
  t.outputDpi = dpi;
  const double mpp = m_pTrack->MetresPerPixel((output.ymin + output.ymax) / 2.0, dx);
  // Ground millimetres per pixel divided by the dot size in millimetres: 2.5 m per pixel at 254
  // dpi, a dot of 0.1 mm, gives 25000. It must be set before PrintFloatingWindows, which passes it
  // to the scale bar.
  m_print.scale = RoundHalfAwayFromZero(mpp * 1000.0 / 25.4 * dpi);
  // Later steps paint over earlier ones: map, leader lines, floating windows, and the neatline on
  // top.
  RenderMapForOutput(dc, t, m_printRect);
  m_doc.PrintLeaderLines(dc, t, m_printRect);
  PrintFloatingWindows(dc, t);
  DrawNeatline(dc, m_printRect);
  dc->SelectClipRgn(nullptr);
}

double CPuxView::GetPrintPixelRatio() const {
  if (!m_pTrack || !m_pTrack->HasTransform()) return 1.0;
  const MapRect output = GetOutputMapRect();
  RECT device{};
  // Equal edges would divide by zero, so they give the neutral ratio 1.0 like the other failures.
  // Otherwise the result depends on the last m_printRect: 4000 wide against 800 on screen gives 5.
  if (!m_pTrack->MapRectToDevice(output, device) || device.right == device.left) return 1.0;
  return double(m_printRect.right - m_printRect.left) / double(device.right - device.left);
}
