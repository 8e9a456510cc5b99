#pragma once
// The modeless and floating windows the document owns, each held through a window-free handle.
#include <memory>
#include <vector>

#include "document/windows/CalloutWindow.h"
#include "document/windows/DecorationWindows.h"

class FloatingLegend;
class ToolWindow;
class LayerWindow;
class SearchWindow;

// Destroys a window the document holds (a plain delete, as for any heap-allocated widget).
struct WindowDeleter {
  void operator()(ToolWindow* window) const;
  void operator()(LayerWindow* window) const;
  void operator()(SearchWindow* window) const;
};

template <class Window>
using WindowPtr = std::unique_ptr<Window, WindowDeleter>;

// The modeless and floating windows the document keeps. Each is created once by its command and kept
// until the layers are closed or the program ends; null means not created (or destroyed).
struct DocWindows {
  WindowPtr<LayerWindow> layerDisp;       // layer display window
  WindowPtr<LayerWindow> layerSnap;       // snap layers
  WindowPtr<LayerWindow> layerSet;        // read-only layers
  WindowPtr<SearchWindow> findAttr;       // string search
  WindowPtr<ToolWindow> findAttr2;    // road-information string search
  WindowPtr<SearchWindow> findAttrTxt;    // annotation text search
  WindowPtr<SearchWindow> findAttrNum;    // numeric search
  WindowPtr<SearchWindow> findDate;       // calendar search
  DecorationPtr azimuth;                  // north arrow
  DecorationPtr scaleBar;
  WindowPtr<ToolWindow> webDownload;      // links to download sites
  std::vector<DecorationPtr> titles;      // map-title windows
  std::vector<DecorationPtr> legends;
  std::vector<DecorationPtr> linkMenus;   // text-type link menus
  std::vector<DecorationPtr> linkButtons; // button-type link menus
  std::vector<CalloutPtr> callouts;       // information, measuring and terrain-profile windows
  std::unique_ptr<DecorationList> titleList;
  std::unique_ptr<DecorationList> legendList;
  std::unique_ptr<DecorationList> linkMenuList;
};
