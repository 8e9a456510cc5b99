// The print area: its dialog command, the area made from one printed page and the print-area file, in
// longitude/latitude whatever the display.
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"
#include "mapview/print/PrintAreaDlg.h"
#include "platform/windows/CommandRouter.h"
#include "util/Messages.h"
#include "view/print/PrintAreaFile.h"

namespace {
enum : int { kPrintAreaCommand = 32778 };
}  // namespace

void CPuxView::RegisterPrintAreaCommands(vn::CommandRouter& router) {
  router.OnCommand(vn::CmdTarget::View, kPrintAreaCommand, [this](int) { OnPrintArea(); });
}

void CPuxView::OnPrintArea() {
  CPrintAreaDlg dialog(*this, GetMainWindow());
  dialog.DoModal();
}

// Sets the print area to what one sheet holds at newAreaScale, centred on the visible map. A
// printer that cannot be measured, a missing visible rectangle or an unusable scale leaves the old
// area in place.
void CPuxView::MakePrintAreaFromPaper() {
  PrinterMetrics printer;
  if (!AppPrinter::Get().Measure(printer) || printer.dpi <= 0) return;
  MapRect visible;
  if (!GetVisibleMapRect(visible)) return;
  const bool mercator = !IsLatLonDisplay();
  const double cx = (visible.xmin + visible.xmax) / 2.0, cy = (visible.ymin + visible.ymax) / 2.0;
  // Dots per map unit depend on latitude, so they are taken at the centre of the view.
  const double lat = ClampMercatorLat(mercator ? MercatorYToLat(cy) : cy);
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(lat, m_print.newAreaScale, printer.dpi, dx, dy, mercator);
  if (!(dx > 0.0) || !(dy > 0.0)) return;
  int m[4] = {0, 0, 0, 0};  // top, bottom, left, right
  MarginsToDots(printer, m_print.newAreaMargins, m);
  // Dots divided by dots per unit give map units: 4800 dots at 1200 per degree span 4 degrees, so
  // halfW is 2. A left margin of 120 dots then moves xmin inwards by 0.1 degree.
  const double halfW = printer.horzRes / dx / 2.0, halfH = printer.vertRes / dy / 2.0;
  m_print.area = MapRect{cx - halfW + m[2] / dx, cy - halfH + m[1] / dy, cx + halfW - m[3] / dx,
                         cy + halfH - m[0] / dy};
  m_print.areaShown = 1;
  InvalidateMap();
}

// An unreadable file and a refused line are both reported, while a file with no area line for us
// returns false silently. m_print.area changes only once an area has been read and converted to
// the display's coordinates.
bool CPuxView::LoadPrintAreaFile(const std::string& path) {
  MapRect area;
  PrintAreaLine line = kPrintAreaIgnored;
  const FileResult result = ReadPrintAreaFile(path.c_str(), area, line);
  if (result != FR_SUCCESS) {
    ShowFileError(result, path.c_str());
    return false;
  }
  if (line == kPrintAreaRefused) {
    ShowFileError(FR_DAMAGED, path.c_str());
    return false;
  }
  if (line != kPrintAreaRead) return false;
  if (!IsLatLonDisplay()) LonLatRectToMercator(area);
  m_print.area = area;
  MarkLayersDirty();
  InvalidateView();
  return true;
}

bool CPuxView::SavePrintAreaFile(const std::string& path) const {
  // Converts a copy, because m_print.area has to stay in the display's coordinates.
  MapRect area = m_print.area;
  if (!IsLatLonDisplay()) MercatorRectToLonLat(area);
  const FileResult result = WritePrintAreaFile(path.c_str(), area);
  if (result != FR_SUCCESS) ShowFileError(FR_CANNOT_OPEN, path.c_str());
  return result == FR_SUCCESS;
}
