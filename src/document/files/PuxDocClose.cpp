// Closing what the openers opened: a user layer after its save questions, background layers and files,
// whole kinds, elevation meshes, the items of the layer trees and the DXF files of an area. Every layer
// ends through DestroyLayer, which takes it out of its lists, drawing order and group.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/windows/CalloutWindow.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/windows/SearchWindow.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kkd/KkdDraw.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// CloseUserLayer asks about these kinds only when the layer has no edits; an edited import gets
// the overwrite question instead, so the user never sees both.
bool IsImportedShapefileLayer(const PuxData* layer) {
  const int kind = layer->GetKind();
  return kind == LK_GEN_SHP_LATLON || kind == LK_GEN_SHP_PLANE || kind == LK_GEN_SHP_UTM;
}

// Compares addresses only and reads nothing through the pointer, so a closer may ask about a layer
// that is already gone. When a request names the same layer twice, the second mention fails this
// test, because DestroyLayer has taken the layer out of its list by then.
bool ListContains(const LayerList& list, const PuxData* layer) {
  return std::find(list.begin(), list.end(), layer) != list.end();
}

// Keeps a layer chosen both by itself and through its group from being listed twice when the tree
// closers expand groups.
void AddUnlessListed(std::vector<PuxData*>& list, PuxData* layer) {
  if (std::find(list.begin(), list.end(), layer) == list.end()) list.push_back(layer);
}

// The two points are opposite corners in whatever order the user dragged them. With p1 (5, 2) and
// p2 (1, 8) the result is xmin 1, ymin 2, xmax 5, ymax 8. The area tests rely on min never
// exceeding max.
MapRect OrderedRect(const MapPoint& p1, const MapPoint& p2) {
  return MapRect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

// An empty list still goes to the view, which then invalidates nothing.
void RepaintClosedLayers(CPuxDoc& doc, const std::vector<MapRect>& rects, bool background) {
  // The rectangles must be gathered before the layers are destroyed, since a destroyed layer can
  // no longer give its extent. Without a view there is nothing to repaint and the call ends here.
  DocViewHooks* hooks = doc.GetViewHooks();
  if (!hooks) return;
  if (background) {
    hooks->InvalidateBackgroundInRects(rects);
  } else {
    hooks->InvalidateLayersInRects(rects);
  }
}

// The layer's callout windows closed.
void DestroyCalloutsOf(CPuxDoc& doc, PuxData* layer) {
  // Must run while the layer still exists, because each callout is matched against the layer
  // pointer. Empty entries and callouts of other layers stay in the list.
  std::vector<CalloutPtr>& callouts = doc.Windows().callouts;
  for (auto it = callouts.begin(); it != callouts.end();) {
    CalloutWindow* callout = it->get();
    if (!callout || !callout->IsFor(layer, -1)) {
      ++it;
      continue;
    }
    callout->InvalidateLeaderIfEnabled();
    // Out of the list before it goes.
    CalloutPtr doomed = std::move(*it);
    // At this point the window is owned by the local pointer, so the erase removes an emptied
    // entry. The window is released at the end of this pass, when the list no longer holds it and
    // the iterator is already valid again.
    it = callouts.erase(it);
  }
}

// A moved image of kind LK_IMG_NRM or LK_IMG_MAP offers to keep its position first; true when the image may
// go (a position the user chose to keep but could not be written keeps the image open).
bool SaveImagePositionOnClose(PuxData* image) {
  // A count of zero means the image was not moved since its position was last kept, so it closes
  // without a question.
  if (image->GetModifiedCount() == 0) return true;
  const int answer = vn::AfxMessageBox(FormatMessageText("%s の位置設定ファイルを保存しますか？"_sj, image->GetName().c_str()),
                                       vn::MB_YESNO | vn::MB_ICONWARNING);
  // Any answer but yes gives up the moved position and lets the image go.
  if (answer != vn::IDYES) return true;
  auto* ras = dynamic_cast<Ras*>(image);
  // An image that is not a Ras has no corner file to write. It is treated like a failed write: the
  // error is shown and the image stays open.
  const FileResult result = ras ? ras->SaveCornerFile() : FR_UNSUPPORTED_FORMAT;
  if (result == FR_SUCCESS) return true;
  ShowFileError(result, image->GetPathName().c_str());
  return false;
}

}  // namespace

// ---- User layers ---------------------------------------------------------------------------------------------

void CPuxDoc::CloseUserLayer(PuxData* layer) {
  // A null pointer or a layer that is not a user layer is ignored, so background layers cannot be
  // closed through here.
  if (!layer || !ListContains(m_userLayers, layer)) return;
  const bool modified = layer->GetModifiedCount() != 0;
  // Starts as "no", so a layer that is neither edited nor an import passes both answer tests below
  // and closes without a save question.
  int answer = vn::IDNO;
  if (modified) {
    answer = vn::AfxMessageBox(
        FormatMessageText("%s は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。"_sj,
                          layer->GetName().c_str()),
        vn::MB_YESNOCANCEL);
  } else if (IsImportedShapefileLayer(layer)) {
    answer = vn::AfxMessageBox(
        FormatMessageText("インポートした %s をVeldeNokaのデータファイルとして保存しますか？"_sj, layer->GetName().c_str()),
        vn::MB_YESNOCANCEL);
  }
  if (answer == vn::IDCANCEL) return;
  if (answer == vn::IDYES) {
    const int saved = SaveLayer(layer);
    // Edits are never dropped once the user chose to keep them: any save of a modified layer that did not
    // succeed keeps the layer open. An unmodified import loses nothing when its save is refused.
    if (saved == SAVE_FAILED || (modified && saved != SAVE_DONE)) return;
  }
  // The joined CSV has its own question, asked after the layer's. A false result keeps the layer
  // open, even if the layer itself has just been saved.
  if (!QuerySaveJoinedCsv(layer)) return;

  // Nothing is torn down before this line, so every cancel above leaves the document as it was.
  // From here the order matters: callouts go while the layer can still be matched, and the edit
  // layer pointer is cleared before its target is destroyed.
  DestroyCalloutsOf(*this, layer);
  if (m_pEditLayer == layer) m_pEditLayer = nullptr;
  DestroyLayer(layer);
  // The new edit layer is the last entry of the list that is not a group, since the back of the
  // list is searched first. It stays null when only groups or nothing remain, and SetEditLayer is
  // called with that null too.
  PuxData* top = nullptr;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    if (!(*it)->IsGroup()) {
      top = *it;
      break;
    }
  }
  SetEditLayer(top);
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
  UpdateFrameTitle();
  RefreshLayerWindows(false);
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  // The attribute and date searches work on user layers, so their windows are hidden, not
  // destroyed, once the last one has closed. Groups count as entries here: a list holding only a
  // group leaves the windows shown.
  if (m_userLayers.empty()) {
    const DocWindows& w = m_windows;
    for (ToolWindow* search : {static_cast<ToolWindow*>(w.findAttr.get()), w.findAttr2.get(),
                                   static_cast<ToolWindow*>(w.findAttrTxt.get()),
                                   static_cast<ToolWindow*>(w.findAttrNum.get()),
                                   static_cast<ToolWindow*>(w.findDate.get())}) {
      if (IsWindowShown(search)) search->SetShown(false);
    }
  }
}

void CPuxDoc::OnCloseEditLayer() {
  if (PuxData* edit = EditLayerOrNull()) CloseUserLayer(edit);
}

// ---- Whole kinds ---------------------------------------------------------------------------------------------

void CPuxDoc::CloseBackgroundKind(int kind) {
  DocWaitCursor wait(m_pHooks);
  std::vector<MapRect> rects;
  // Used by the vector kinds, which redraw the whole layer image instead of collecting rectangles.
  auto fullLayerRepaint = [this] {
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
  };
  auto destroyAll = [this, &rects](LayerList& list, bool collect) {
    // Works on a copy because DestroyLayer takes each layer out of the very list being closed,
    // which would invalidate an iterator over it. The extent is read before the layer goes, and
    // only for the callers that repaint by rectangle.
    const std::vector<PuxData*> layers(list.begin(), list.end());
    for (PuxData* layer : layers) {
      if (collect) rects.push_back(layer->GetExtent());
      DestroyLayer(layer);
    }
    list.clear();
  };
  switch (kind) {
    case LK_BKL:
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM:
    case LK_DXF: {
      // These kinds hold their places in the drawing order layer by layer, and DestroyLayer
      // removes those entries. The cases below that draw as one kind must drop their kind entry
      // themselves.
      LayerList* list = kind == LK_BKL ? &m_bklLayers : kind == LK_DXF ? &m_dxfLayers : ShpLayers(kind);
      destroyAll(*list, false);
      RefreshLayerWindows(false);
      fullLayerRepaint();
      return;
    }
    case LK_KKD:
    case LK_SAL:
      destroyAll(kind == LK_KKD ? m_kkdLayers : m_salLayers, false);
      RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
      // Runs after the layers are gone, so the shading is worked out from what is left of the SAL
      // layers.
      if (kind == LK_SAL) UpdateSalShading();
      fullLayerRepaint();
      return;
    case LK_DM:
      // The set object itself is kept and only emptied, so later openers can fill it again.
      if (m_pDm) m_pDm->Clear();
      RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
      fullLayerRepaint();
      return;
    case LK_KBN:
    case LK_KBN2500:
    case LK_KBN25000:
      if (Kbn* set = GetKbnSet(kind)) set->Clear();
      RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
      fullLayerRepaint();
      return;
    case LK_IMG_JMC:
    case LK_IMG_GSI:
    case LK_IMG_GSI2:
    case LK_IMG_KML:
      destroyAll(*ImageLayers(kind), true);
      RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
      RepaintClosedLayers(*this, rects, true);
      return;
    case LK_IMG_NRM:
    case LK_IMG_MAP: {
      // Both kinds offer to keep a moved position before it is dropped.
      LayerList& list = *ImageLayers(kind);
      // The shared lambda is not used here because it clears the list at the end. An image whose
      // position could not be saved must remain in the list, and its extent is not repainted
      // either.
      const std::vector<PuxData*> images(list.begin(), list.end());
      for (PuxData* image : images) {
        if (!SaveImagePositionOnClose(image)) continue;
        rects.push_back(image->GetExtent());
        DestroyLayer(image);
      }
      // Cleared only when every image of this kind has really closed; one that refused to go keeps
      // the list filled and the pointer untouched.
      if (kind == LK_IMG_MAP && list.empty()) m_pCurrentImage = nullptr;
      RefreshLayerWindows(false);
      RepaintClosedLayers(*this, rects, true);
      return;
    }
    default:
      break;
  }
  // Elevation kinds are a range rather than single cases. The handler adds the extents of its
  // meshes to the rectangles while clearing them. Kinds outside the range that reached the default
  // case do nothing.
  if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) {
    if (GsiDem* handler = GetDemHandler(kind)) handler->Clear(&rects);
    RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
    RepaintClosedLayers(*this, rects, true);
  }
}

// ---- Chosen layers and files ---------------------------------------------------------------------------------

void CPuxDoc::CloseVectorLayers(int kind, const std::vector<PuxData*>& layers) {
  std::vector<MapRect> rects;
  bool full = false;
  switch (kind) {
    case LK_BKL:
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM:
    case LK_DXF: {
      const LayerList& list = kind == LK_BKL ? m_bklLayers : kind == LK_DXF ? m_dxfLayers : *ShpLayers(kind);
      for (PuxData* layer : layers) {
        // A layer that is not in the list of the given kind is skipped, so a wrong kind closes
        // nothing.
        if (!ListContains(list, layer)) continue;
        // One point layer among those closed turns the whole batch into a full redraw, and the
        // rectangles gathered for the others are then not used.
        if (layer->GetGeomType() == GEOM_POINT) full = true;
        rects.push_back(layer->GetExtent());
        DestroyLayer(layer);
      }
      break;
    }
    case LK_DM:
      if (!m_pDm) return;
      m_pDm->RemoveFiles(layers, rects);
      // The kind's entry in the drawing order stands for all its files together, so it goes only
      // when the last one is closed.
      if (m_pDm->IsEmpty()) RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
      // Annotations reach beyond the files' extents.
      full = m_pDm->GetDispSettings().HasVisibleAnnotations();
      break;
    case LK_KBN:
    case LK_KBN2500:
    case LK_KBN25000: {
      Kbn* set = GetKbnSet(kind);
      if (!set) return;
      set->RemoveLayers(layers, rects);
      if (set->IsEmpty()) RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
      // The same for the name labels of the fundamental geodata.
      full = true;
      break;
    }
    default:
      return;
  }
  RefreshLayerWindows(false);
  if (full) {
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
  } else {
    RepaintClosedLayers(*this, rects, false);
  }
}

void CPuxDoc::CloseVectorLayerFiles(int kind, const std::vector<std::string>& paths) {
  std::vector<MapRect> rects;
  // Only KKD and SAL layers are closed by path. For other kinds the view gets an empty list and no
  // layer changes.
  if (kind != LK_KKD && kind != LK_SAL) {
    RepaintClosedLayers(*this, rects, false);
    return;
  }
  LayerList& list = kind == LK_KKD ? m_kkdLayers : m_salLayers;
  // The matches are collected first and destroyed in a second loop, because DestroyLayer changes
  // the list this loop walks. Paths are compared without regard to case.
  std::vector<PuxData*> doomed;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const std::string& path = (*it)->GetPathName();
    if (std::any_of(paths.begin(), paths.end(), [&path](const std::string& p) { return EqualNoCaseSjis(p, path); })) {
      doomed.push_back(*it);
    }
  }
  for (PuxData* layer : doomed) {
    rects.push_back(layer->GetExtent());
    DestroyLayer(layer);
  }
  if (list.empty()) RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(kind));
  if (kind == LK_SAL && !doomed.empty()) UpdateSalShading();
  // SAL layers repaint whole: their elevation grid and labels reach past the closed files.
  const bool full = kind == LK_SAL || (m_pKkdDraw && m_pKkdDraw->AnyNamesOn());
  if (full) {
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
  } else {
    RepaintClosedLayers(*this, rects, false);
  }
}

void CPuxDoc::CloseRasterLayers(int kind, const std::vector<PuxData*>& layers) {
  LayerList* list = ImageLayers(kind);
  // The three chooser kinds are refused even if they have a list; their images are not closed
  // through this path.
  if (!list || kind == LK_CHOOSE_IMG_IMW || kind == LK_CHOOSE_IMG_REG || kind == LK_CHOOSE_IMG_PLANE) return;
  std::vector<MapRect> rects;
  for (PuxData* layer : layers) {
    if (!ListContains(*list, layer)) continue;
    if ((kind == LK_IMG_NRM || kind == LK_IMG_MAP) && !SaveImagePositionOnClose(layer)) continue;
    rects.push_back(layer->GetExtent());
    DestroyLayer(layer);
    // Images of LK_IMG_NRM and LK_IMG_MAP are ordered one by one, so they have no kind entry to
    // drop. For the other kinds the entry goes with the last image of the list.
    const bool kindEntry = kind != LK_IMG_NRM && kind != LK_IMG_MAP;
    if (kindEntry && list->empty()) RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
  }
  RefreshLayerWindows(false);
  RepaintClosedLayers(*this, rects, true);
}

// ---- Elevation meshes ----------------------------------------------------------------------------------------

void CPuxDoc::CloseDemMeshes(int kind, const std::vector<const GsiDemMesh*>& meshes) {
  GsiDem* handler = GetDemHandler(kind);
  if (!handler) return;
  std::vector<MapRect> rects;
  // Asked before the removal, while the closing meshes can still give their extents. The call is
  // not told which meshes are going, so the repaint is not limited to them.
  handler->GetMeshExtents(rects);
  handler->RemoveMeshes(meshes);
  if (handler->IsEmpty()) RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
  RepaintClosedLayers(*this, rects, true);
}

void CPuxDoc::CloseDemMeshesInRect(const MapPoint& p1, const MapPoint& p2) {
  const MapRect area = OrderedRect(p1, p2);
  // The area command has no kind of its own and acts on the elevation kind last used.
  GsiDem* handler = GetDemHandler(m_nLastDemKind);
  if (!handler) return;
  std::vector<MapRect> rects;
  handler->GetMeshExtents(rects);
  // With no mesh in the area, the drawing order, file frames and view are all left alone.
  if (handler->RemoveMeshesInRect(area) == 0) return;
  if (handler->IsEmpty()) RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(m_nLastDemKind));
  if (m_pHooks) m_pHooks->SetFileFramesFromDem(handler);
  RepaintClosedLayers(*this, rects, true);
}

// ---- DXF files by area ---------------------------------------------------------------------------------------

void CPuxDoc::CloseDxfFilesInRect(const MapPoint& p1, const MapPoint& p2) {
  const MapRect area = OrderedRect(p1, p2);
  std::vector<DrawOrderEntry> closing;
  std::vector<MapRect> rects;
  std::vector<std::string> remaining;
  for (auto it = m_dxfLayers.rbegin(); it != m_dxfLayers.rend(); ++it) {
    PuxData* layer = *it;
    // The area of a DXF file is taken from the map sheet named by its file name, not from its
    // drawing. A file whose name gives no sheet is neither closed nor listed among the remaining
    // frames.
    GeoPoint corners[4];
    if (GetQuarterSheetCornersFromName(GetFileNameExt(layer->GetPathName().c_str()).c_str(), corners, nullptr) == 0) {
      continue;
    }
    // Starts as the first corner alone and grows over all four, so the order of the corners does
    // not matter. The result is converted when the map is in Mercator, because the area comes in
    // map coordinates.
    MapRect sheet{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const GeoPoint& c : corners) WidenMapRect(sheet, MapRect{c.x, c.y, c.x, c.y});
    if (m_settings.mercator) LonLatRectToMercator(sheet);
    // The comparisons are strict, so sheets that only share an edge with the area stay open. A
    // sheet ending at x 10 does not meet an area starting at x 10, since 10 > 10 is false.
    const bool meets = sheet.xmax > area.xmin && sheet.xmin < area.xmax && sheet.ymax > area.ymin && sheet.ymin < area.ymax;
    if (meets) {
      closing.push_back(DrawOrderEntry::Layer(layer));
      rects.push_back(sheet);
    } else {
      remaining.push_back(layer->GetPathName());
    }
  }
  // Closing waits until the loop is done, because it removes layers from m_dxfLayers. The paths
  // for the file frames were copied by then and do not depend on the closed layers.
  CloseVectorTreeItems(closing);
  if (m_pHooks) m_pHooks->SetFileFramesFromPaths(remaining);
  RepaintClosedLayers(*this, rects, true);
}

// ---- Layer trees ---------------------------------------------------------------------------------------------

void CPuxDoc::CloseVectorTreeItems(const std::vector<DrawOrderEntry>& items) {
  // Single layers are sorted by kind because CloseVectorLayers takes one kind per call. Whole
  // kinds are closed at once inside the loop; they hold none of the layers gathered here, so those
  // pointers stay good.
  std::vector<PuxData*> bkl, shp16, shp17, shp18, dxf, shpGroups, dxfGroups;
  for (const DrawOrderEntry& item : items) {
    if (item.IsKind()) {
      const int kind = item.GetKind();
      if (kind == LK_KKD || kind == LK_SAL || kind == LK_DM || (kind >= LK_KBN && kind <= LK_KBN25000)) {
        CloseBackgroundKind(kind);
      }
      continue;
    }
    PuxData* layer = item.GetLayer();
    if (!layer) continue;
    switch (layer->GetKind()) {
      case LK_BKL: bkl.push_back(layer); break;
      case LK_SHP_LATLON: shp16.push_back(layer); break;
      case LK_SHP_PLANE: shp17.push_back(layer); break;
      case LK_SHP_UTM: shp18.push_back(layer); break;
      case LK_DXF: dxf.push_back(layer); break;
      case LK_GROUP_SHP: shpGroups.push_back(layer); break;
      case LK_GROUP_DXF: dxfGroups.push_back(layer); break;
      default: break;
    }
  }
  // Members are read out of their groups before anything is closed, since a group disappears along
  // with its last member.
  for (PuxData* group : shpGroups) {
    for (PuxData* member : group->GetMembers()) {
      if (member->GetKind() == LK_SHP_LATLON) AddUnlessListed(shp16, member);
      if (member->GetKind() == LK_SHP_PLANE) AddUnlessListed(shp17, member);
      if (member->GetKind() == LK_SHP_UTM) AddUnlessListed(shp18, member);
    }
  }
  for (PuxData* group : dxfGroups) {
    for (PuxData* member : group->GetMembers()) AddUnlessListed(dxf, member);
  }
  // Groups are not closed themselves: each goes with its last member.
  const std::pair<int, std::vector<PuxData*>*> order[] = {
      {LK_BKL, &bkl}, {LK_DXF, &dxf}, {LK_SHP_LATLON, &shp16}, {LK_SHP_PLANE, &shp17}, {LK_SHP_UTM, &shp18}};
  for (const auto& [kind, list] : order) {
    // An empty list is skipped because CloseVectorLayers would refresh the windows and repaint
    // even with nothing to close.
    if (!list->empty()) CloseVectorLayers(kind, *list);
  }
}

void CPuxDoc::CloseRasterTreeItems(const std::vector<DrawOrderEntry>& items) {
  std::vector<PuxData*> nrm, map, nrmGroups, mapGroups;
  bool tilesClosed = false;
  for (const DrawOrderEntry& item : items) {
    if (item.IsKind()) {
      const int kind = item.GetKind();
      const int record = TileRecordIndex(kind);
      // Assumes a tile kind until the last branch says otherwise. Tile layers are reset and kept
      // for reuse, while the elevation and image kinds further down are closed for good.
      bool tile = true;
      if (IsGsimapKind(kind) || IsDemTileKind(kind)) {
        if (GsimapLayer* r = GetGsimapRecord(record)) r->Reset();
      } else if (IsAutoKjmapKind(kind)) {
        if (KjmapLayer* r = GetKjmapRecord(record)) r->Reset();
      } else if (IsAutoEtcKind(kind) || IsAutoIntraKind(kind) || kind == LK_TILE_OSM || kind == LK_TILE_LUMO50) {
        if (OsmLayer* r = GetOsmRecord(record)) r->Reset();
      } else if (kind == LK_VECTILE) {
        if (m_pVecTile) m_pVecTile->Reset();
      } else {
        tile = false;
      }
      if (tile) {
        // Also done when the record was missing, so the switch and the drawing order never keep a
        // tile kind the user closed. A negative index means the kind has no display switch.
        const int place = DisplaySwitchIndex(kind);
        if (place >= 0) m_displayFlags.place[place] = 0;
        RemoveFromRasterDrawOrder(item);
        tilesClosed = true;
      } else if ((kind >= LK_DEM_FIRST && kind <= LK_IMG_GSI2) || kind == LK_IMG_KML) {
        CloseBackgroundKind(kind);
      }
      continue;
    }
    PuxData* layer = item.GetLayer();
    if (!layer) continue;
    switch (layer->GetKind()) {
      case LK_IMG_NRM: nrm.push_back(layer); break;
      case LK_IMG_MAP: map.push_back(layer); break;
      case LK_GROUP_IMGNRM: nrmGroups.push_back(layer); break;
      case LK_GROUP_IMGMAP: mapGroups.push_back(layer); break;
      default: break;
    }
  }
  for (PuxData* group : nrmGroups) {
    for (PuxData* member : group->GetMembers()) AddUnlessListed(nrm, member);
  }
  for (PuxData* group : mapGroups) {
    for (PuxData* member : group->GetMembers()) AddUnlessListed(map, member);
  }
  if (!nrm.empty()) CloseRasterLayers(LK_IMG_NRM, nrm);
  if (!map.empty()) CloseRasterLayers(LK_IMG_MAP, map);
  // One redraw serves all tile kinds closed above. Tiles have no extents to collect, so the whole
  // background image is redrawn.
  if (tilesClosed) {
    m_bBackgroundImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
  }
}
