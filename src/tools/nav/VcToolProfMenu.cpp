// The browse tool's context menu: the chart pop-up, the selection pop-up or the edit pop-up of the edit
// layer's kind, with the editing commands greyed on a read-only layer.
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "tools/nav/VcToolProf.h"
#include "util/MenuLoad.h"
#include "view/AppSettings.h"

namespace {

// Positions of the pop-ups of the browse tool's menu resource.
constexpr int kBrowsePopupPoint = 0;
constexpr int kBrowsePopupLine = 1;
constexpr int kBrowsePopupPolygon = 2;
constexpr int kBrowsePopupSelection = 3;
constexpr int kBrowsePopupSelectionFull = 4;

constexpr int kCmdShowCharts = 32891;
constexpr int kCmdScaleSelection = 32791;
// The commands of the selection pop-ups that change the layer.
constexpr int kSelectionEditCommands[] = {32787, 32788, 32789, 32791, 32792, 33073};

bool IsBrowseMenuEditCommand(int id) {
  return (id >= 32781 && id <= 32792) || (id >= 32811 && id <= 32814) || (id >= 32821 && id <= 32826);
}

void GreyBrowseMenuItem(vn::PopupMenu& menu, int id) {
  for (vn::PopupItem& item : menu.items) {
    if (item.id == id) item.grayed = true;
  }
}

}  // namespace

bool VcToolProf::BuildContextMenu(CPuxDoc& doc, vn::PopupMenu& menu) {
  menu.items.clear();
  PuxData* edit = doc.GetEditLayer();
  if (doc.UserLayers().empty() || !edit) return false;
  if (doc.IsEditLayerChartShown()) {
    menu = LoadPopupMenu(res::IDR_POPUP_EDIT, res::kPopupGraph);
    if (vn::PopupItem* item = menu.Find(kCmdShowCharts)) item->checked = true;
    return !menu.items.empty();
  }
  const bool readOnly = doc.IsEditLayerReadOnly();
  if (doc.EditLayerHasSelection()) {
    const AppSettings& settings = GetAppSettings();
    const bool full = settings.notDeselect == 1 && settings.continuousExec == 1;
    menu = LoadPopupMenu(res::IDR_POPUP_TOOL, full ? kBrowsePopupSelectionFull : kBrowsePopupSelection);
    if (readOnly) {
      for (int id : kSelectionEditCommands) GreyBrowseMenuItem(menu, id);
    }
    return !menu.items.empty();
  }
  const int geom = edit->GetGeomType();
  int popup = -1;
  if (geom == GEOM_POINT || geom == GEOM_TEXT) popup = kBrowsePopupPoint;
  if (geom == GEOM_LINE) popup = kBrowsePopupLine;
  if (geom == GEOM_POLYGON) popup = kBrowsePopupPolygon;
  if (popup < 0) return false;
  menu = LoadPopupMenu(res::IDR_POPUP_TOOL, popup);
  if (readOnly) {
    for (vn::PopupItem& item : menu.items) {
      if (IsBrowseMenuEditCommand(item.id)) item.grayed = true;
    }
  }
  // Annotations are not scaled.
  if (geom == GEOM_TEXT) GreyBrowseMenuItem(menu, kCmdScaleSelection);
  return !menu.items.empty();
}

void VcToolProf::ShowContextMenu(CPuxDoc& doc) {
  vn::PopupMenu menu;
  if (BuildContextMenu(doc, menu)) vn::TrackPopupMenu(menu, true);
}
