// The print-area file of the print-area dialog, in longitude/latitude whatever the display.
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "util/Messages.h"
#include "view/print/PrintAreaFile.h"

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
  MapRect area = m_print.area;
  if (!IsLatLonDisplay()) MercatorRectToLonLat(area);
  const FileResult result = WritePrintAreaFile(path.c_str(), area);
  if (result != FR_SUCCESS) ShowFileError(FR_CANNOT_OPEN, path.c_str());
  return result == FR_SUCCESS;
}
