#pragma once
// The modeless and floating windows the document owns, each held through a base class of a lower floor.
#include <memory>
#include <vector>

class ToolWindow;
class LayerWindow;
class SearchWindow;
namespace vn {
class CDialog;
}

// Destroys a window the document holds (a plain delete, as for any heap-allocated widget).
struct WindowDeleter {
  void operator()(vn::CDialog* window) const;
  void operator()(ToolWindow* window) const;
  void operator()(LayerWindow* window) const;
  void operator()(SearchWindow* window) const;
};
template <class Window>
using WindowPtr = std::unique_ptr<Window, WindowDeleter>;
using DialogPtr = WindowPtr<vn::CDialog>;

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
  DialogPtr azimuth;                      // north arrow
  DialogPtr scaleBar;
  WindowPtr<ToolWindow> webDownload;  // links to download sites
  std::vector<DialogPtr> titles;          // map-title windows
  std::vector<DialogPtr> legends;
  std::vector<DialogPtr> linkMenus;       // text-type link menus
  std::vector<DialogPtr> linkButtons;     // button-type link menus
  std::vector<DialogPtr> callouts;        // information, measuring and terrain-profile windows
  DialogPtr titleList;
  DialogPtr legendList;
  DialogPtr linkMenuList;
};
