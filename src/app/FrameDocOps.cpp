#include "app/FrameDocOps.h"

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "view/AppSettings.h"
#include "view/PuxDraw.h"

bool DocFrameOps::QuerySaveModified() { return m_doc.QuerySaveModified(); }

void DocFrameOps::OpenDroppedImages(const std::vector<std::string>& images) { m_doc.OnDropFiles(images); }

void DocFrameOps::OpenWorkFile(const std::string& path) { m_doc.OpenWorkFile(path); }

void DocFrameOps::OpenUserLayerFiles(const std::vector<std::string>& paths) { m_doc.OpenUserLayerFiles(paths); }

// The on-map windows are children of the map view and go with the frame by themselves; the layers'
// attribute windows are top-level and follow when the setting asks.
void DocFrameOps::MoveOverlayWindows(int dx, int dy) {
  if ((dx == 0 && dy == 0) || GetAppSettings().moveDialog == 0) return;
  for (PuxData* layer : m_doc.UserLayers()) {
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->MoveWindowsBy(dx, dy);
  }
}
