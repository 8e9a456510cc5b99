// Commands 32779 and 32780: the print area or the screen as a georeferenced picture.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/PuxDoc.h"
#include "geodesy/WebMercator.h"
#include "geodesy/WorldFile.h"
#include "mapview/PuxView.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/windows/CommandRouter.h"
#include "raster/Ras.h"
#include "userlayer/io/KmlWriter.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/print/MapOutput.h"

namespace {
enum : int { kPrintImageCommand = 32779, kScreenImageCommand = 32780 };

// A Web-Mercator picture resampled to equal latitude steps, so that the longitude/latitude corners of the
// world file, the GeoTIFF tags and the KML box place every row where it belongs.
void ResampleToLatitudeSteps(CDib& dib, double ymin, double ymax) {
  const int rows = dib.Height();
  // source[y] is the row of the Mercator picture, counted from the top, that belongs at output row
  // y. For latitudes 0 to 60 and 1000 rows, the middle output row stands for about 30 degrees,
  // which Mercator places near row 583.
  const std::vector<int> source = LatitudeStepSourceRows(ymin, ymax, rows);
  const std::size_t stride = static_cast<std::size_t>(dib.Stride());
  // A full copy is needed because rows are overwritten in place, while a source row may be wanted
  // again later or by several output rows.
  std::vector<std::uint8_t> original(static_cast<std::size_t>(rows) * stride);
  for (int y = 0; y < rows; ++y) std::memcpy(&original[y * stride], dib.RowFromTop(y), stride);
  for (int y = 0; y < rows; ++y) std::memcpy(dib.RowFromTop(y), &original[source[y] * stride], stride);
}

// The picture with its world file and KML box; the extent in degrees, empty for none.
void WriteExportPicture(Ras& picture, const ImageExportSettings& settings, const MapRect& degrees, int dpi) {
  // An empty extent marks a picture without a position, such as a decorated screen image. It is
  // saved without coordinates and gets no side files.
  const bool placed = degrees.xmax > degrees.xmin && degrees.ymax > degrees.ymin;
  if (placed) {
    picture.SetCoordSystem(COORD_LATLON);
    picture.SetExtent(degrees);
  }
  const int width = picture.GetDib().Width(), height = picture.GetDib().Height();
  const FileResult result = picture.SaveAs(settings.path.c_str(), settings.compression, dpi);
  // Stopping here keeps a failed save from leaving a world file or KML file without its picture.
  if (result != FR_SUCCESS) {
    ShowFileError(result, settings.path.c_str());
    return;
  }
  if (!placed) return;
  if (settings.worldFile) {
    const std::string ext = WorldFileExtension(settings.path);
    WriteWorldFile(ChangeFileExt(settings.path.c_str(), ext.c_str()).c_str(), degrees, width, height);
  }
  if (settings.kml) {
    const double extent[4] = {degrees.xmin, degrees.ymin, degrees.xmax, degrees.ymax};
    KmlWriter::WriteImageOverlay(settings.path.c_str(), extent);
  }
}
}  // namespace

void CPuxView::RegisterOutputCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  // The handlers capture this, so the view must outlive any use the router makes of them.
  router.OnCommand(CmdTarget::View, kPrintImageCommand, [this](int) { OnExportPrintImage(); });
  router.OnCommand(CmdTarget::View, kScreenImageCommand, [this](int) { OnExportScreenImage(); });
}

void CPuxView::OnExportPrintImage() {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  CPrintImageDlg dialog(*this, m_printImage, window());
  if (dialog.DoModal() != vn::IDOK) return;
  CBitmap bitmap;
  if (!bitmap.CreateColor(dialog.m_width, dialog.m_height)) {
    vn::AfxMessageBox("メモリの確保に失敗しました。\n印刷イメージの作成を中止します。"_sj);
    return;
  }
  // Collects the floating windows that RenderPrintImage draws later. It can also set
  // m_directPrint, so the reset on the next line has to come after it.
  PrepareMapOutput();
  m_directPrint = false;
  {
    // The inner block ends the device context, with the bitmap deselected, before the bitmap's
    // pixels are read below.
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    RenderPrintImage(&dc, dialog.m_scale, m_printImage.dpi);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  UpdateFloatingWindows();
  Ras picture;
  CDib& dib = picture.GetDib();
  if (!dib.CreateFromBitmap(bitmap)) {
    vn::AfxMessageBox("メモリの確保に失敗しました。"_sj);
    return;
  }
  // Released before ResampleToLatitudeSteps allocates its own copy of the pixels, which lowers the
  // peak memory for large pictures.
  bitmap.DeleteObject();
  MapRect extent = GetOutputMapRect();
  if (!IsLatLonDisplay()) {
    // The resampling needs the Mercator limits, so it must run before the next line turns the
    // extent into degrees.
    ResampleToLatitudeSteps(dib, extent.ymin, extent.ymax);
    MercatorRectToLonLat(extent);
  }
  WriteExportPicture(picture, m_printImage, extent, m_printImage.dpi);
}

void CPuxView::OnExportScreenImage() {
  CPrintImageDlg2 dialog(m_screenImage, window());
  if (dialog.DoModal() != vn::IDOK) return;
  CBitmap capture;
  if (!CaptureClientArea(capture)) return;
  CBitmap picture;
  MapRect extent;
  // The decorated picture has strips above and below the map, so the map's extent would not fit
  // it; extent stays empty on this branch.
  if (m_screenImage.decorations) {
    ComposeScreenImage(picture, capture);
  } else {
    picture = capture;
    GetVisibleMapRect(extent);
  }
  Ras output;
  CDib& dib = output.GetDib();
  if (!dib.CreateFromBitmap(picture)) {
    vn::AfxMessageBox("メモリの確保に失敗しました。"_sj);
    return;
  }
  if (!m_screenImage.decorations && !IsLatLonDisplay()) {
    ResampleToLatitudeSteps(dib, extent.ymin, extent.ymax);
    MercatorRectToLonLat(extent);
  }
  WriteExportPicture(output, m_screenImage, extent, 0);
}
