// Registered images in the document: opening them by the open kinds, their properties, the image menu's
// Undo and Redo, and "設定の保存", which writes the corner files of the moved images.
#include <memory>
#include <string>
#include <vector>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxUndo.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "raster/ImgMap.h"
#include "resources/ResourceIds.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// This id has no name in ResourceIds.h terms here, so the handler and its menu-state update in
// RegisterImageMapCommands must both use this one constant.
constexpr int kSaveImagePositions = 33048;

// The map view as a registered image sees it while it is placed.
class DocImgMapView : public ImgMapView {
 public:
  DocImgMapView(DocViewHooks* hooks, bool mercator) : m_hooks(hooks), m_mercator(mercator) {}
  bool FitImageRect(int width, int height, MapRect& out) const override {
    // Without hooks the answer is false and out stays unwritten, so a caller must test the result
    // before it uses the rectangle.
    return m_hooks && m_hooks->FitImageRect(width, height, out);
  }
  bool GetVisibleMapRect(MapRect& out) const override { return m_hooks && m_hooks->GetVisibleMapRect(out); }
  bool IsMercatorDisplay() const override { return m_mercator; }

 private:
  DocViewHooks* m_hooks;
  bool m_mercator;
};

// Works on a copy of a, so neither argument changes. The redraw after a move needs both the old
// and the new place, or the old picture would stay on screen.
MapRect DocImageUnion(const MapRect& a, const MapRect& b) {
  MapRect r = a;
  WidenMapRect(r, b);
  return r;
}

}  // namespace

void CPuxDoc::OpenImageMaps(const std::vector<std::string>& paths, int kind, int zone) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = m_imgMap.size();
  const DocImgMapView view(m_pHooks, !IsLatLonDisplay());
  // A zone of 0 means "ask". With three plane images and zone 0, answering 9 for the first and
  // ticking "following" sets keptZone to 9, and the other two load unasked. Without the tick
  // keptZone stays 0 and the next file asks again.
  int keptZone = zone;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const char* path = paths[i].c_str();
    if (CheckAlreadyOpen(path, LK_IMG_MAP)) continue;
    int fileZone = keptZone;
    if (kind == LK_CHOOSE_IMG_PLANE && fileZone == 0) {
      bool following = false;
      fileZone = CoordUi::Get().AskFileZone(GetFileNameExt(path).c_str(), i + 1 < paths.size(), following,
                                            m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
      // A zone of 0 from the prompt skips this one file; the loop goes on with the next.
      if (fileZone == 0) continue;
      if (following) keptZone = fileZone;
    }
    auto image = std::make_unique<ImgMap>();
    const FileResult r = kind == LK_CHOOSE_IMG_PLANE ? image->LoadWithPlaneWorldFile(path, fileZone)
                                                      : image->LoadAndPlace(path, m_pHooks ? &view : nullptr, kind);
    if (r != FR_SUCCESS) {
      ShowFileError(r, path);
      continue;
    }
    if (!IsLatLonDisplay()) image->LatLonToMercator();
    image->SetKind(LK_IMG_MAP);
    // The parameter before is the image's extent ahead of the change and hides the layer count of
    // the same name outside. The callback captures the document, so it must not be called once the
    // document is gone.
    image->SetPropertiesChanged([this](ImgMap& layer, const MapRect& before) {
      m_bBackgroundImageDirty = true;
      if (m_pHooks) m_pHooks->InvalidateBackgroundInRect(DocImageUnion(before, layer.GetExtent()));
    });
    // The list takes the image over here, so the drawing order is given the pointer AddLayer
    // returns; image is empty after the move.
    PuxData* layer = AddLayer(std::move(image), m_imgMap);
    m_rasterOrder.push_back(DrawOrderEntry::Layer(layer));
    SetDataFolder(DF_IMG_MAP, GetFileFolder(path));
  }
  // The view is refreshed once after the loop, and not at all when no image was added.
  if (m_imgMap.size() != before) OnBackgroundLayerOpened(wasEmpty, true);
}

bool CPuxDoc::CanUndoImagePlacement(bool redo) const {
  // The cast gives null both for no current image and for one of another class; either way the
  // answer is false.
  const auto* image = dynamic_cast<const ImgMap*>(m_pCurrentImage);
  const PuxUndo* log = image ? (redo ? image->GetRedoLog() : image->GetUndoLog()) : nullptr;
  return log && log->GetGroupCount() > 0;
}

bool CPuxDoc::UndoImagePlacement(bool redo) {
  auto* image = dynamic_cast<ImgMap*>(m_pCurrentImage);
  std::vector<MapRect> rects;
  // On false nothing is marked for redrawing. On success rects holds the areas to repaint, as
  // filled by UndoPlacement.
  if (!image || !image->UndoPlacement(redo, rects)) return false;
  m_bBackgroundImageDirty = true;
  if (m_pHooks) m_pHooks->InvalidateBackgroundInRects(rects);
  return true;
}

void CPuxDoc::RegisterImageMapCommands(vn::CommandRouter& router) {
  router.OnCommand(vn::CmdTarget::Document, kSaveImagePositions, [this](int) { OnSaveImagePositions(); });
  RegisterCommandUpdate(router, kSaveImagePositions);
}

void CPuxDoc::OnSaveImagePositions() { SaveMovedImages(); }
