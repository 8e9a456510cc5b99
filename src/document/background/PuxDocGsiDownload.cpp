// The GSI tile download of an area: the dialog, the rectangle and the saved tiles opened as images.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/background/BackgroundUi.h"
#include "geodesy/WebMercator.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "tiles/TileDownloader.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

// Lets the user fetch the GSI map tiles of a picked area and opens them as images in the document.
// StartGsiDownload asks for folder, layer and zoom and, once the dialog is accepted, has the view
// hooks start the area selection. DownloadGsiTiles takes two corners of an area, reads the same
// three members, and shows the tile range as an overlay while the user confirms.
template <class Doc>
void DocDownloads<Doc>::StartGsiDownload() {
  if (!BackgroundUi::Get().AskGsiDownload(m_downloadFolder, m_nDownloadLayer, m_nDownloadZoom)) return;
  Doc& doc = Self();
  if (doc.m_pHooks) doc.m_pHooks->StartGsimapDownloadArea(doc.IsDocumentEmpty());
}

template <class Doc>
void DocDownloads<Doc>::DownloadGsiTiles(const MapPoint& p1, const MapPoint& p2) {
  Doc& doc = Self();
  // The corners may come in either order: (5, 2) and (1, 7) give xmin 1, ymin 2, xmax 5, ymax 7.
  GeoRect r{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  if (doc.m_settings.mercator) MercatorRectToLonLat(r);
  TileDownloader range(r.xmin, r.ymin, r.xmax, r.ymax, m_nDownloadZoom);
  // The overlay takes its bounds from the downloader, not from the picked corners.
  doc.SetAreaOverlay(MapRect{range.west, range.south, range.east, range.north}, range.GetTileWidthSeconds(),
                 range.GetTileHeightSeconds());
  if (doc.m_pHooks) doc.m_pHooks->InvalidateView();
  const int count = range.GetCount();
  if (count > kGsiDownloadMaxTiles) {
    ShowWarning("指定した範囲が広すぎます。%d\n一度に指定できる範囲は、2000タイルです。"_sj, count);
  } else if (vn::AfxMessageBox(FormatMessageText(" %d タイルをダウンロードします。"_sj, count), vn::MB_YESNO) ==
             vn::IDYES) {
    std::vector<std::string> saved;
    const int n = range.Download(saved, m_nDownloadLayer, AddBackslash(m_downloadFolder.c_str()));
    if (n > 0) {
      ShowWarning("%d タイルをダウンロードしました。\n"_sj, n);
    } else {
      ShowWarning("%s", "タイルがありませんでした。\n"_sj);
    }
    if (!saved.empty()) doc.OpenImageGsi2(saved);
  }
  // Reached after a refusal, a "no" and a download alike, so the overlay does not outlive the
  // call.
  doc.SetAreaOverlay(MapRect{}, 0.0, 0.0);
  if (doc.m_pHooks) doc.m_pHooks->InvalidateView();
}

template void DocDownloads<CPuxDoc>::StartGsiDownload();
template void DocDownloads<CPuxDoc>::DownloadGsiTiles(const MapPoint&, const MapPoint&);
