// Printing: one page fitted, tiled pages at a scale or the screen picture, through Qt's print dialog and
// preview; the page files written when printing ends.
#include <QPageSetupDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/PuxDoc.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"
#include "mapview/print/PrintEnvDlg.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/windows/CommandRouter.h"
#include "util/Messages.h"
#include "view/print/MapOutput.h"

namespace {
// Three of these ids are the print environment dialog's own, which lets OnPrintSettings compare
// ChosenCommand() with them and call the same handlers that the router calls.
enum : int {
  kPrintSettingsCommand = 32777,
  kFilePrintSetupCommand = CPrintEnvDlg::kPrintSetupCommand,
  kFilePrintCommand = CPrintEnvDlg::kPrintCommand,
  kFilePrintPreviewCommand = CPrintEnvDlg::kPrintPreviewCommand,
};
// The longest side of the print-area picture: the index map's width and a little more.
constexpr int kAreaPictureMaxSide = 2400;

// Margins in dots from the printable area's edge on this printer: top, bottom, left, right.
void PrinterMarginDots(const QPrinter& printer, const double margins[4], int dots[4]) {
  // Zeroed first, so a printer that cannot be measured gives no margins instead of leaving the
  // caller's array unset.
  dots[0] = dots[1] = dots[2] = dots[3] = 0;
  PrinterMetrics metrics;
  if (MeasurePrinter(printer, metrics)) MarginsToDots(metrics, margins, dots);
}

// With a Mercator display the midpoint is taken in projected y and only then turned into a
// latitude, so it is the latitude halfway down the drawn map, not the mean of the two edge
// latitudes.
double MiddleLatitude(const MapRect& r, bool mercator) {
  const double y = (r.ymin + r.ymax) / 2.0;
  return mercator ? ClampMercatorLat(MercatorYToLat(y)) : y;
}
}  // namespace

void CPuxView::RegisterPrintCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::View, kPrintSettingsCommand, [this](int) { OnPrintSettings(); });
  router.OnCommand(CmdTarget::View, kFilePrintCommand, [this](int) { OnFilePrint(); });
  router.OnCommand(CmdTarget::View, kFilePrintPreviewCommand, [this](int) { OnFilePrintPreview(); });
  router.OnCommand(CmdTarget::View, kFilePrintSetupCommand, [this](int) { OnFilePrintSetup(); });
}

// The fitted and screen-picture modes take one page. At a scale the count comes from the page grid
// and is held between 1 and 32767, so the loop in PrintAllPages runs at least once; PrintTiledPage
// itself returns early when the grid has no columns or rows.
int CPuxView::CountPagesOn(QPrinter& printer) {
  if (m_print.mode != AtScale) return 1;
  PageGrid grid;
  const double pages = ComputePageGrid(printer, m_print.margins, m_print.scale, grid);
  return std::clamp(static_cast<int>(pages), 1, 32767);
}

// Runs both real printing and the preview. The transform check here also covers PrintOnePage,
// which uses m_pTrack without testing it. Returns false, with no page drawn, when there is no
// transform or the painter cannot be attached to the printer.
bool CPuxView::PrintAllPages(QPrinter& printer, bool preview) {
  if (!m_pTrack || !m_pTrack->HasTransform()) return false;
  const int pages = CountPagesOn(printer);
  // OnFilePrint and OnFilePrintPreview normally have the picture ready; this captures one only
  // when none exists yet.
  if (m_print.mode == ScreenCopy && !m_screenCopy.IsCreated()) {
    CBitmap capture;
    if (CaptureClientArea(capture)) ComposeScreenImage(m_screenCopy, capture);
  }
  CDC dc;
  if (!dc.Attach(&printer)) return false;
  const RECT page{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
  int margins[4];
  PrinterMarginDots(printer, m_print.margins, margins);
  for (int p = 1; p <= pages; ++p) {
    // A printer starts with its first page open, so newPage() is called from the second page on.
    if (p > 1 && !printer.newPage()) break;
    m_visibleMap = GetOutputMapRect();
    switch (m_print.mode) {
      case AtScale: PrintTiledPage(&dc, printer, p, !preview); break;
      case ScreenCopy: PrintScreenCopyPage(&dc, page, margins); break;
      default: PrintOnePage(&dc, page, margins); break;
    }
  }
  dc.Detach();
  // A preview leaves the page file for the print that follows.
  if (!preview) OnEndPrinting();
  return true;
}

// Fits the output rectangle inside the margins and keeps its proportions, with k as the ratio of
// sx to sy at the middle latitude. Example: a map 2 units wide and 1 high with k = 0.8 has ratio
// 1.6; on a 1000 by 800 page without margins (1.25) the width limits, giving sx = 500, sy = 625, a
// height of 625 and y = 87.
void CPuxView::PrintOnePage(CDC* dc, const RECT& D, const int m[4]) {
  const MapRect R = GetOutputMapRect();
  const double e = R.xmax - R.xmin, g = R.ymax - R.ymin;
  // Written as negated comparisons so that NaN extents are rejected along with empty and reversed
  // ones.
  if (!(e > 0.0) || !(g > 0.0)) return;
  const bool mercator = !IsLatLonDisplay();
  const double k = m_pTrack->AspectAtLatitude(MiddleLatitude(R, mercator));
  const int width = D.right - D.left, height = D.bottom - D.top;
  int B = width - m[3] - m[2], C = height - m[1] - m[0];
  double sx = 0.0, sy = 0.0;
  int x = m[2], y = m[0];
  if (e / g * k > double(B) / double(C)) {
    sx = B / e;
    sy = sx / k;
    C = static_cast<int>(sy * g);
    // Centres on the page, not on the space between the margins, then shifts only as far as a
    // margin demands. With height 1000, margins 100 at the top and 300 at the bottom and C = 500,
    // the centred 250 becomes 200 to keep the bottom margin.
    y = (height - C) / 2;
    y = y >= m[0] ? std::min(y, height - m[1] - C) : m[0];
  } else {
    sy = C / g;
    sx = sy * k;
    B = static_cast<int>(sx * e);
    x = (width - B) / 2;
    x = x >= m[2] ? std::min(x, width - m[3] - B) : m[2];
  }
  m_printRect = RECT{x, y, x + B, y + C};
  dc->IntersectClipRect(m_printRect);
  VcTransform t;
  t.sx = sx;
  t.sy = sy;
  // Device x is ox + x * sx and device y is oy - y * sy, since map y grows upwards; these offsets
  // put xmin on the left edge and ymax on the top edge of m_printRect.
  t.ox = x - R.xmin * sx;
  t.oy = sy * R.ymax + y;
  t.scaleDenominator = GetScaleDenominator();
  t.printing = m_directPrint ? 1 : 2;
  t.outputDpi = dc->GetDeviceCaps(LOGPIXELSX);
  t.brushOriginX = x;
  t.brushOriginY = y;
  const double mpp = m_pTrack->MetresPerPixel((R.ymin + R.ymax) / 2.0, sx);
  // Turns metres per dot into a scale denominator: 10 m per dot at 600 dpi is 10000 / 25.4 * 600,
  // about 236220. The result replaces m_print.scale, the value the page grid reads when printing
  // at a scale.
  m_print.scale = RoundHalfAwayFromZero(mpp * 1000.0 / 25.4 * t.outputDpi);
  RenderMapForOutput(dc, t, m_printRect);
  m_doc.PrintLeaderLines(dc, t, m_printRect);
  PrintFloatingWindows(dc, t);
  DrawNeatline(dc, m_printRect);
  // Clip rectangles only ever narrow, so without this reset the next page would be cut to its
  // overlap with this one.
  dc->SelectClipRgn(nullptr);
}

// Draws page p of the grid, counted from 1 along each row and then downwards: with 3 columns, page
// 5 is column 1, row 1, counting from 0. The grid is computed again for each page from the same
// settings as in CountPagesOn, so those must not change during a print.
void CPuxView::PrintTiledPage(CDC* dc, QPrinter& printer, int p, bool recordPage) {
  PageGrid grid;
  const double count = ComputePageGrid(printer, m_print.margins, m_print.scale, grid);
  if (grid.columns <= 0 || grid.rows <= 0) return;
  int m[4];
  PrinterMarginDots(printer, m_print.margins, m);
  const int W = grid.pageWidth, H = grid.pageHeight, TW = grid.totalWidth, TH = grid.totalHeight;
  RECT clip{};
  if (grid.columns * grid.rows > 1) {
    const int pw = W - m[3] - m[2], ph = H - m[1] - m[0];
    const int c = (p - 1) % grid.columns, r = (p - 1) / grid.columns;
    const int ax = pw * c, ay = ph * r;
    // m_printRect is the whole map moved so that this page's piece starts at the margins; its left
    // and top are often negative. The clip is that piece alone, and is smaller in the last column
    // or row: with pw = 1000 and TW = 2500, column 2 has ax = 2000 and a clip 500 wide.
    m_printRect = RECT{m[2] - ax, m[0] - ay, m[2] + TW - ax, m[0] + TH - ay};
    clip = RECT{m[2], m[0], m[2] + std::min(pw, TW - ax), m[0] + std::min(ph, TH - ay)};
  } else {
    // A map that fits on one page is centred under the same margin rule as in PrintOnePage.
    const int fw = W - TW, fh = H - TH;
    const int left = fw / 2 >= m[2] ? std::min(fw - m[3], fw / 2) : m[2];
    const int top = fh / 2 >= m[0] ? std::min(fh - m[1], fh / 2) : m[0];
    m_printRect = clip = RECT{left, top, left + TW, top + TH};
  }
  VcTransform t = grid.transform;
  // Each page uses the same scale and shifts the grid's transform by whole dots, so neighbouring
  // sheets join up. The brush origin moves with the map, which keeps fill patterns continuous
  // across the sheets.
  t.ox += m_printRect.left;
  t.oy += m_printRect.top;
  t.brushOriginX = m_printRect.left;
  t.brushOriginY = m_printRect.top;
  t.printing = m_directPrint ? 1 : 2;
  t.scaleDenominator = GetScaleDenominator();
  if (recordPage && !m_print.pageFilePath.empty()) {
    // Inverts the transform at the clip's corners, not those of m_printRect, so the record covers
    // just this page's piece. Device y runs downwards, hence clip.bottom gives ymin.
    MapRect page{(clip.left - t.ox) / t.sx, (t.oy - clip.bottom) / t.sy, (clip.right - t.ox) / t.sx,
                 (t.oy - clip.top) / t.sy};
    if (!IsLatLonDisplay()) MercatorRectToLonLat(page);
    m_printedPages.push_back(page);
  }
  dc->IntersectClipRect(clip);
  RenderMapForOutput(dc, t, clip);
  m_doc.PrintLeaderLines(dc, t, clip);
  PrintFloatingWindows(dc, t);
  // The frame goes round the whole map while the page's clip is still set, so its sides appear at
  // the map's outer edges and not at the seams between sheets.
  DrawNeatline(dc, m_printRect);
  dc->SelectClipRgn(nullptr);
  // The label sits at the foot of the sheet, which can lie outside the map's clip, so it has to
  // come after the clip is lifted.
  if (m_print.pageNumbers) {
    char label[64];
    std::snprintf(label, sizeof label, "%d/%.0f", p, count);
    DrawPageLabel(dc, W, H, label);
  }
}

// Scales the captured picture into the margins without distortion. A 1600 by 900 picture in a 1000
// by 1000 space is wider in proportion, so it keeps w = 1000 and gets h = 562; a narrower one
// keeps the full height instead.
void CPuxView::PrintScreenCopyPage(CDC* dc, const RECT& D, const int m[4]) {
  if (!m_screenCopy.IsCreated() || m_screenCopy.Height() <= 0) return;
  const double a = double(m_screenCopy.Width()) / m_screenCopy.Height();
  const int width = D.right - D.left, height = D.bottom - D.top;
  const int fw = width - m[3] - m[2], fh = height - m[1] - m[0];
  if (fw <= 0 || fh <= 0) return;
  int left = m[2], top = m[0], w = fw, h = fh;
  if (a > double(fw) / fh) {
    h = static_cast<int>(fw / a);
    top = (height - h) / 2 >= m[0] ? (height - h) / 2 : m[0];
  } else {
    w = static_cast<int>(fh * a);
    left = (width - w) / 2 > m[2] ? (width - w) / 2 : m[2];
  }
  m_printRect = RECT{left, top, left + w, top + h};
  dc->IntersectClipRect(m_printRect);
  CDC source;
  source.CreateCompatibleDC();
  source.SelectObject(&m_screenCopy);
  dc->SetStretchBltMode(HALFTONE);
  dc->StretchBlt(left, top, w, h, &source, 0, 0, m_screenCopy.Width(), m_screenCopy.Height(), SRCCOPY);
  // The bitmap is a member that outlives this local DC, so it is taken out before the DC is
  // destroyed.
  source.SelectObject(static_cast<CBitmap*>(nullptr));
  dc->SelectClipRgn(nullptr);
}

void CPuxView::DrawPageLabel(CDC* dc, int width, int height, const std::string& text) {
  CFont font;
  // 16 pixels at 96 dpi, converted to printer dots so the label has the same size on paper at any
  // resolution: at 600 dpi the height is -100.
  CreateOutputTextFont(-16 * dc->GetDeviceCaps(LOGPIXELSX) / 96, font);
  CFont* old = dc->SelectObject(&font);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(RGB(255, 255, 255));
  dc->SetBkMode(OPAQUE);
  const SIZE extent = dc->GetTextExtent(text);
  // Placing the top 1.1 text heights above the lower edge leaves a tenth of the text height free
  // below it.
  dc->TextOut((width - extent.cx) / 2, height - RoundHalfAwayFromZero(1.1 * extent.cy), text);
  // The font is local, so the previous one must be back in the DC before it goes out of scope.
  dc->SelectObject(old);
}

// Writes the recorded page rectangles if a file was asked for and at least one page was recorded.
// PrintAllPages calls it after the painter is detached, and not for a preview.
void CPuxView::OnEndPrinting() {
  if (!m_print.pageFilePath.empty() && !m_printedPages.empty()) {
    const FileResult result = WritePageFiles(m_print.pageFilePath, m_printedPages);
    // A page file that cannot be written is reported rather than skipped.
    if (result != FR_SUCCESS) ShowFileError(result, m_print.pageFilePath.c_str());
  }
  // Cleared whether or not the write succeeded: the path serves one print job, and leftover pages
  // would otherwise be added to the next job's file.
  m_print.pageFilePath.clear();
  m_printedPages.clear();
}

// Repaints at once so that the capture shows the current map, and takes both pictures before the
// dialog opens. Printing or preview starts only after the dialog has closed, from the command it
// reports.
void CPuxView::OnPrintSettings() {
  InvalidateView();
  PaintNow();
  PrepareMapOutput();
  CBitmap screen;
  {
    CBitmap capture;
    if (CaptureClientArea(capture)) ComposeScreenImage(screen, capture);
  }
  CBitmap area;
  MakePrintAreaPicture(area);
  CPrintEnvDlg dialog(*this, area, screen, window());
  if (dialog.DoModal() != vn::IDOK) return;
  switch (dialog.ChosenCommand()) {
    case kFilePrintCommand: OnFilePrint(); break;
    case kFilePrintPreviewCommand: OnFilePrintPreview(); break;
    default: break;
  }
}

// Leaves the bitmap uncreated when there is no transform or the size is empty, so the caller must
// be ready for an empty picture.
void CPuxView::MakePrintAreaPicture(CBitmap& out) {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  VcTransform t = *m_pTrack->GetTransform();
  RECT device{0, 0, width(), height()};
  const bool area = m_print.HasValidArea();
  if (area) {
    m_pTrack->MapRectToDevice(m_print.area, device);
    // Moves the area's upper-left corner to 0,0 of the bitmap, while the view's scale stays as it
    // is.
    t.ox -= device.left;
    t.oy -= device.top;
    // An area far larger than the view is drawn smaller: the picture only feeds the preview and the index map.
    const int side = std::max(device.right - device.left, device.bottom - device.top);
    if (side > kAreaPictureMaxSide) {
      // An area of 6000 by 3000 dots gives f = 0.4 and a picture of 2400 by 1200. The offsets are
      // worked out again from the area's corner because the earlier ones belong to the full scale.
      const double f = double(kAreaPictureMaxSide) / side;
      t.sx *= f;
      t.sy *= f;
      t.ox = -m_print.area.xmin * t.sx;
      t.oy = m_print.area.ymax * t.sy;
      device = RECT{0, 0, RoundHalfAwayFromZero((device.right - device.left) * f),
                    RoundHalfAwayFromZero((device.bottom - device.top) * f)};
    }
  }
  const RECT r{0, 0, device.right - device.left, device.bottom - device.top};
  if (r.right <= 0 || r.bottom <= 0 || !out.CreateColor(r.right, r.bottom)) return;
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&out);
  dc.IntersectClipRect(r);
  if (area) {
    // Raised for this one call; it has to drop again before normal view drawing resumes.
    m_bRenderingPrintArea = true;
    DrawMapContents(&dc, &t, r, r);
    m_bRenderingPrintArea = false;
  } else {
    // Without an area the picture is the view itself, so the cached map is copied instead of being
    // drawn again, and the drawers go on top.
    m_doc.CopyMapCacheTo(&dc, r.right, r.bottom);
    DrawViewDrawers(&dc, t, r, r);
  }
  m_doc.PrintLeaderLines(&dc, t, r);
  PrintFloatingWindows(&dc, t);
  DrawNeatline(&dc, r);
  dc.SelectClipRgn(nullptr);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

void CPuxView::OnFilePrint() {
  PrepareMapOutput();
  // The flag is set while a preview is open, so a print started from there reuses the previewed
  // picture; otherwise a fresh one is taken before the print dialog appears.
  if (m_print.mode == ScreenCopy && !m_screenCopyCaptured) {
    CBitmap capture;
    if (CaptureClientArea(capture)) ComposeScreenImage(m_screenCopy, capture);
  }
  // Dropped before the dialog, so that even a cancelled print makes the next one capture afresh.
  m_screenCopyCaptured = false;
  QPrinter& printer = AppPrinter::Get().Printer();
  if (!RunPrintDialog(printer, window())) return;
  PrintAllPages(printer, false);
}

void CPuxView::OnFilePrintPreview() {
  PrepareMapOutput();
  if (m_print.mode == ScreenCopy) {
    CBitmap capture;
    if (CaptureClientArea(capture)) ComposeScreenImage(m_screenCopy, capture);
    m_screenCopyCaptured = true;
  }
  // Preview pages and the preview's own print button alike record no pages.
  RunPrintPreview(AppPrinter::Get().Printer(), window(), [this](QPrinter* p) { PrintAllPages(*p, true); });
  m_screenCopyCaptured = false;
}

// Edits the same printer object that OnFilePrint and OnFilePrintPreview use, so the chosen page
// setup carries over to them.
void CPuxView::OnFilePrintSetup() {
  QPageSetupDialog dialog(&AppPrinter::Get().Printer(), window());
  dialog.exec();
}
