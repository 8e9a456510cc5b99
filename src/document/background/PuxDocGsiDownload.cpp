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

void CPuxDoc::StartGsiDownload() {
  if (!BackgroundUi::Get().AskGsiDownload(m_downloadFolder, m_nDownloadLayer, m_nDownloadZoom)) return;
  if (m_pHooks) m_pHooks->StartGsimapDownloadArea(IsDocumentEmpty());
}

void CPuxDoc::DownloadGsiTiles(const MapPoint& p1, const MapPoint& p2) {
  GeoRect r{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  if (m_settings.mercator) MercatorRectToLonLat(r);
  TileDownloader range(r.xmin, r.ymin, r.xmax, r.ymax, m_nDownloadZoom);
  SetAreaOverlay(MapRect{range.west, range.south, range.east, range.north}, range.GetTileWidthSeconds(),
                 range.GetTileHeightSeconds());
  if (m_pHooks) m_pHooks->InvalidateView();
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
    if (!saved.empty()) OpenImageGsi2(saved);
  }
  SetAreaOverlay(MapRect{}, 0.0, 0.0);
  if (m_pHooks) m_pHooks->InvalidateView();
}
