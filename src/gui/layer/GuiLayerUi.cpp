/*
 * Answers the layer code's questions by running modal dialogs over the parent window. Answers come
 * back through the return value, with reference arguments carrying the scale and style data. Apart
 * from the zone picker, a plain false covers a cancelled dialog.
 */
#include "gui/layer/GuiLayerUi.h"

#include "gui/sima/DispSimDlg.h"
#include "platform/MessageBox.h"

#include "gui/raster/ImgPropDlg.h"
#include "formats/dxf/Dxf.h"
#include "gui/dxf/DxfPropDlg.h"
#include "formats/shapefile/Shp.h"
#include "gui/shapefile/DispShpDlg.h"
#include "gui/shapefile/ShpPropDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/windows/Dialog.h"
#include "gui/raster/ImageScaleDlg.h"
#include "raster/Ras.h"
#include "userlayer/Gen.h"
#include "gui/userlayer/GenPropDlg.h"

int GuiLayerUi::AskPlaneZone(const char* caption) {
  CZahyokeiDlg dlg(caption, false, m_parent);
  // The picker's index counts from 0 and the result from 1, so index 8 gives zone 9. That leaves 0
  // free to mean cancelled or nothing picked.
  if (dlg.DoModal() != vn::IDOK || dlg.m_zoneIndex < 0) return 0;
  return dlg.m_zoneIndex + 1;
}

bool GuiLayerUi::EditProperties(PuxData& layer) {
  // The first matching cast decides which dialog opens. A layer of another class falls through to
  // false, which the caller cannot tell from a cancel.
  if (auto* shp = dynamic_cast<Shp*>(&layer)) return CShpPropDlg(shp, m_parent).DoModal() == vn::IDOK;
  if (auto* dxf = dynamic_cast<Dxf*>(&layer)) return CDxfPropDlg(dxf, m_parent).DoModal() == vn::IDOK;
  if (auto* gen = dynamic_cast<Gen*>(&layer)) return CGenPropDlg(gen, m_parent).DoModal() == vn::IDOK;
  if (auto* image = dynamic_cast<Ras*>(&layer)) return CImgPropDlg(image, m_parent).DoModal() == vn::IDOK;
  return false;
}

bool GuiLayerUi::AskImageScale(int& scale, int& dpi, int& plane, int& zone) {
  return CImageScaleDlg(scale, dpi, plane, zone, m_parent).DoModal() == vn::IDOK;
}

bool GuiLayerUi::ConfirmShpDisplay(PuxData& layer) { return RunShpOpeningDialog(&layer, m_parent); }

bool GuiLayerUi::AskSimaPolygonStyle(VectorDispInfo& disp) { return CDispSimDlg(&disp, m_parent).DoModal() == vn::IDOK; }
bool GuiLayerUi::ConfirmBackLineStyle(PuxData& lines) { return RunBackLineExportDialog(lines, m_parent); }
