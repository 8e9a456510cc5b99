#pragma once
// The downloads the document offers: the download-links page (made once through the maker the application
// installs, then shown and hidden in turn) and the GSI tile download of an area, with the choices it keeps
// for the program run and the area it leaves for the map's overlay. A base of CPuxDoc (as
// DocDownloads<CPuxDoc>), so callers ask the document itself.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "view/VcCoord.h"

class ToolWindow;

template <class Doc>
class DocDownloads {
 public:
  using WebDownloadMaker = std::function<std::unique_ptr<ToolWindow>(Doc& doc)>;
  void SetWebDownloadMaker(WebDownloadMaker maker) { m_webDownloadMaker = std::move(maker); }
  void OnWebDownload();
  ToolWindow* GetWebDownloadWindow() const { return Self().m_windows.webDownload.get(); }
  // The GSI tile download: its dialog, then the rectangle tool, whose rectangle DownloadGsiTiles saves.
  void StartGsiDownload();
  void DownloadGsiTiles(const MapPoint& p1, const MapPoint& p2);

  // The area and grid the tile download leaves, and the choices of its dialog.
  MapRect& DownloadRect() { return m_downloadRect; }
  int& DownloadLayerIndex() { return m_nDownloadLayer; }
  int& DownloadZoom() { return m_nDownloadZoom; }
  double* DownloadGrid() { return m_downloadGrid; }
  std::string& DownloadFolder() { return m_downloadFolder; }

 protected:
  DocDownloads() = default;
  ~DocDownloads() = default;

  MapRect m_downloadRect;
  double m_downloadGrid[2] = {0.0, 0.0};

 private:
  Doc& Self() { return static_cast<Doc&>(*this); }
  const Doc& Self() const { return static_cast<const Doc&>(*this); }

  int m_nDownloadLayer = 0;
  int m_nDownloadZoom = 15;
  std::string m_downloadFolder;  // "/" at the end
  WebDownloadMaker m_webDownloadMaker;
};
