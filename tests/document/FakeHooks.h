/*
 * Implements the document's view interface without any window, so a test can drive the document
 * and then inspect plain fields. Calls that only notify raise a counter or append their arguments
 * to a list, while queries read answer fields that the test may change between calls. Optional
 * answers start empty, which makes their queries return false until a test supplies a value. Apart
 * from the wait cursor count, which goes up and down, the records only grow, so a test that checks
 * one step should compare with the state before it.
 */
#pragma once
// A stand-in for the view and the main frame: records what the document asks of them and answers from
// fields the test sets.
#include <optional>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "platform/Sjis.h"

class FakeHooks : public DocViewHooks {
 public:
  void UpdateAllViews() override { ++updates; }
  void InvalidateView() override { ++viewInvalidations; }
  void InvalidateLayersInRects(const std::vector<MapRect>& rects) override { layerRects.push_back(rects); }
  void InvalidateBackgroundInRects(const std::vector<MapRect>& rects) override { backgroundRects.push_back(rects); }
  // A single rectangle is stored as a list of one, so both background calls share one record in
  // call order.
  void InvalidateBackgroundInRect(const MapRect& rect) override { backgroundRects.push_back({rect}); }
  // Only the pointer is kept, so it is good for identity checks but must not be followed once the
  // layer is gone.
  void InvalidateLayerExtent(PuxData* layer) override { invalidatedLayers.push_back(layer); }
  void SelectBrowseTool() override { ++browseTool; }
  void RefitView(bool zoom) override { refits.push_back(zoom); }
  double GetScaleDenominator() const override { return scale; }
  // The output is left untouched when no frames are set, so the caller must go by the return
  // value.
  bool GetImageOverlayRect(MapRect& out) const override {
    if (!frames) return false;
    out = *frames;
    return true;
  }
  void GetCoastlineExtent(MapRect& out) const override { out = coastline; }
  std::optional<VcTransform> GetTransform() const override { return transform; }
  void BeginWaitCursor() override { ++waitCursor; }
  // Begin and end share one counter, so 0 after an operation means that the calls were balanced.
  void EndWaitCursor() override { --waitCursor; }
  bool GetCursorMapPos(MapPoint& out) const override {
    if (!cursor) return false;
    out = *cursor;
    return true;
  }
  void SetFileFramesFromDem(const GsiDem* handler) override { demFrames.push_back(handler); }
  void SetFileFramesFromPaths(const std::vector<std::string>& paths) override { pathFrames.push_back(paths); }
  std::string GetFrameTitle() const override { return "VeldeNoka v5.4.0"; }
  void SetWindowTitle(const std::string& t) override { title = t; }
  void FillLayerCombo() override { ++comboFills; }
  // Fails without a menu or for a position outside the list. With the default menu, positions 0 to
  // 7 are valid.
  bool GetMenuItemText(int position, std::string& text) const override {
    if (!hasMenu || position < 0 || position >= static_cast<int>(menu.size())) return false;
    text = menu[position];
    return true;
  }
  // Writes into the list that GetMenuItemText reads, so a later query sees the new text.
  void SetMenuItemText(int position, const std::string& text) override {
    menu[position] = text;
    ++menuRebuilds;
  }

  bool FitImageRect(int width, int height, MapRect& out) const override {
    if (!imageFit) return false;
    out = *imageFit;
    return true;
  }
  int GetCommandMode() const override { return commandMode; }
  int GetSelectionTarget() const override { return selectionTarget; }
  void UpdateViewNow() override { ++immediateUpdates; }
  void ActivateMainWindow() override { ++activations; }
  void UpdateOverlayMapRects() override { ++overlayUpdates; }
  // The window calls share one list, so a test can check which kind was opened and in what order.
  // The point is dropped, and opening always succeeds.
  bool OpenInfoWindowsAt(const MapPoint& p) override { return Opened("info", p); }
  bool OpenMeasureWindowAt(const MapPoint& p) override { return Opened("measure", p); }
  bool OpenProfileWindowAt(const MapPoint& p) override { return Opened("profile", p); }
  // The mode becomes part of the entry, so mode 2 is recorded as "web2".
  void OpenWebMapAt(int mode, const MapPoint& p) override { Opened("web" + std::to_string(mode), p); }
  void SetPrintArea(const MapPoint& p1, const MapPoint&) override { Opened("print", p1); }
  void DownloadTilesInRect(const MapPoint& p1, const MapPoint&) override { Opened("download", p1); }
  std::vector<std::string> FramedFilesInRect(const MapRect& r) const override {
    // The query is const but still has to be logged, which is why framedQueries is mutable.
    framedQueries.push_back(r);
    return framedFiles;
  }
  // The area starts record the tool and the folder they got, and write `chosenFolder` back when it is set.
  void StartGsimapReadArea(std::string& folder) override { StartArea("gsimap", folder); }
  void StartWatchizuReadArea(std::string& folder) override { StartArea("watchizu", folder); }
  void StartDxfReadArea(std::string& folder) override { StartArea("dxf", folder); }
  // The kind is joined to the name, so kind 48 is recorded as "dem48".
  void StartDemReadArea(std::string& folder, int kind) override { StartArea("dem" + std::to_string(kind), folder); }
  // Closing involves no folder, so areaStarts gains an entry that areaFolders does not. After a
  // close, the two lists no longer match by index.
  void StartDxfCloseArea(const std::vector<std::string>& paths) override {
    areaStarts.push_back("dxf-close");
    closeAreaPaths = paths;
  }
  void StartDemCloseArea(GsiDem* handler) override {
    areaStarts.push_back("dem-close");
    closeAreaHandler = handler;
  }
  void StartArea(const std::string& what, std::string& folder) {
    areaStarts.push_back(what);
    // The folder is recorded before it can be overwritten, so areaFolders holds what the document
    // passed in and not the chosen one.
    areaFolders.push_back(folder);
    // An empty chosenFolder leaves the caller's folder as it was.
    if (!chosenFolder.empty()) folder = chosenFolder;
  }
  bool Opened(const std::string& what, const MapPoint&) {
    opened.push_back(what);
    return true;
  }

  // Answers.
  int commandMode = 0;
  int selectionTarget = 0;
  std::vector<std::string> framedFiles;
  // This default lies within the 1:500000 limit for vector tile queries, so tests of larger
  // denominators must set their own.
  double scale = 25000.0;
  std::optional<MapRect> frames;
  MapRect coastline{122.9, 24.0, 153.99, 45.56};
  std::optional<VcTransform> transform;
  bool hasMenu = true;
  std::optional<MapPoint> cursor;
  std::string chosenFolder;
  std::optional<MapRect> imageFit;  // where a registered image is placed in the view
  // The texts are in Shift_JIS, and their order gives the menu positions.
  std::vector<std::string> menu = {"ファイル(&F)"_sj, "編集(&E)"_sj, "表示(&V)"_sj,      "データ(&D)"_sj,
                                   "ツール(&T)"_sj,   "検索(&S)"_sj, "CSVデータ(&C)"_sj, "ヘルプ(&H)"_sj};

  // Records.
  int immediateUpdates = 0;
  int activations = 0;
  int overlayUpdates = 0;
  std::vector<std::string> opened;
  std::vector<std::string> areaStarts;
  std::vector<std::string> areaFolders;
  std::vector<std::string> closeAreaPaths;
  GsiDem* closeAreaHandler = nullptr;
  mutable std::vector<MapRect> framedQueries;
  int updates = 0;
  int viewInvalidations = 0;
  std::vector<std::vector<MapRect>> layerRects;
  std::vector<std::vector<MapRect>> backgroundRects;
  std::vector<PuxData*> invalidatedLayers;
  int browseTool = 0;
  std::vector<bool> refits;
  int waitCursor = 0;
  std::string title;
  int comboFills = 0;
  int menuRebuilds = 0;
  std::vector<const GsiDem*> demFrames;
  std::vector<std::vector<std::string>> pathFrames;
};
