/*
 * Works out the tiles covering a rectangle at one zoom, fetches them in batches and writes the
 * accepted bodies to files. The constructor fixes the range, Download walks it and forms paths and
 * URLs, and SaveBatch fetches, checks and writes one batch. Bodies are judged by their leading
 * bytes, not by their address. The caller's list of saved paths is only appended to, so it also
 * serves to count what reached the disk.
 */
#include "tiles/TileDownloader.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "geodesy/TileMath.h"
#include "platform/Sjis.h"
#include "tiles/TileCache.h"
#include "tiles/TileHosts.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"

namespace {

struct GsiDownloadKind {
  const char* layerId;
  const char* ext;
};
constexpr GsiDownloadKind kGsiDownloadKindRows[kGsiDownloadKinds] = {
    {"std", ".png"}, {"pale", ".png"}, {"seamlessphoto", ".jpg"}};

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }
// Looks only at the two bytes of the start-of-image marker; the minimum of 8 bytes keeps the
// indexing in range.
bool IsJpeg(const std::string& b) {
  return b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8;
}

// A retry on its own through the batch downloader.
bool FetchOneThrough(const TileBatchFetcher& fetch, const std::string& url, std::string& body) {
  std::vector<TileBody> results;
  if (fetch) fetch({url}, kMaxTileBodyBytes, results);
  if (results.empty() || results[0].outcome != 1) return false;
  body = std::move(results[0].bytes);
  return true;
}

}  // namespace

const char* GsiDownloadLayerId(int kind) {
  return kind >= 0 && kind < kGsiDownloadKinds ? kGsiDownloadKindRows[kind].layerId : nullptr;
}
const char* GsiDownloadExt(int kind) {
  return kind >= 0 && kind < kGsiDownloadKinds ? kGsiDownloadKindRows[kind].ext : nullptr;
}

TileDownloader::TileDownloader(double w, double s, double e, double n, int zoom) : m_nZoom(zoom) {
  m_nFirstX = LonToTileX(w, zoom);
  const int lastX = LonToTileX(e, zoom);
  // The last column is left out when its west edge is exactly the rectangle's east edge: columns 5
  // to 8 count as 4, or as 3 in that case. Rows follow the same rule at the south edge.
  m_nColumns = lastX - m_nFirstX + (TileXToLon(lastX, zoom) == e ? 0 : 1);
  m_nFirstY = LatToTileY(n, zoom);
  const int lastY = LatToTileY(s, zoom);
  m_nRows = lastY - m_nFirstY + (TileYToLat(lastY, zoom) == s ? 0 : 1);
  // Swapped corners can give negative counts; 0 leaves the range empty.
  if (m_nColumns < 0) m_nColumns = 0;
  if (m_nRows < 0) m_nRows = 0;
  // Multiplied in 64 bits, since two int counts can overflow an int, then capped.
  const long long count = static_cast<long long>(m_nColumns) * m_nRows;
  m_nCount = count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
  // The bounds widen from the requested rectangle to whole tiles. The column after the last one
  // starts where the range ends, so its west edge is the east bound.
  west = TileXToLon(m_nFirstX, zoom);
  east = TileXToLon(m_nFirstX + m_nColumns, zoom);
  north = TileYToLat(m_nFirstY, zoom);
  south = TileYToLat(m_nFirstY + m_nRows, zoom);
}

TileDownloader::~TileDownloader() = default;

double TileDownloader::GetTileWidthSeconds() const {
  const int x = m_nFirstX + m_nColumns / 2;
  return (TileXToLon(x + 1, m_nZoom) - TileXToLon(x, m_nZoom)) * 3600.0;
}

double TileDownloader::GetTileHeightSeconds() const {
  // Tile height in degrees changes with latitude, so the middle row is measured: row 12 for 5 rows
  // starting at 10.
  const int y = m_nFirstY + m_nRows / 2;
  return (TileYToLat(y, m_nZoom) - TileYToLat(y + 1, m_nZoom)) * 3600.0;
}

std::string TileDownloader::AcceptedPath(const std::string& path, const std::string& body, int check) {
  if (check == 0) return IsPng(body) ? path : std::string();
  if (IsJpeg(body)) return path;
  // A PNG that arrives where a JPEG was expected is kept, but renamed so that the extension
  // matches the bytes.
  if (IsPng(body)) return ChangeFileExt(path.c_str(), ".png");
  return std::string();
}

bool TileDownloader::SaveBatch(const std::vector<std::string>& paths, const std::vector<std::string>& urls,
                               std::vector<std::string>& saved, int check) {
  std::vector<TileBody> results;
  const TileBatchFetcher& fetch = m_batch ? m_batch : GetDefaultTileFetcher();
  if (fetch) fetch(urls, kMaxTileBodyBytes, results);
  // Gives every URL a result. Entries the fetcher left out get outcome 0 and are skipped below;
  // without a fetcher all get 3 and take the failed-connection path.
  results.resize(urls.size(), TileBody{fetch ? 0 : 3, {}});
  const auto write = [&saved](const std::string& path, const std::string& body) {
    if (WriteTileFile(path, reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) != FR_SUCCESS) {
      return false;
    }
    saved.push_back(path);
    return true;
  };
  std::vector<std::size_t> retry;
  bool connected = true;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    TileBody& r = results[i];
    // One lost connection ends the batch and drops its retries, but files already written stay in
    // `saved`.
    if (r.outcome == 3) {
      connected = false;
      break;
    }
    if (r.outcome == 2) {
      retry.push_back(i);
      continue;
    }
    if (r.outcome != 1) continue;
    const std::string path = AcceptedPath(paths[i], r.bytes, check);
    if (path.empty()) continue;
    if (!write(path, r.bytes)) {
      ShowWarning("%s を開くことができません。"_sj, path.c_str());
      return false;
    }
    // Swapping with an empty string releases the buffer at once, so written bodies do not pile up
    // over a batch.
    std::string().swap(r.bytes);
  }
  if (!connected) {
    results.clear();
    ShowWarning("%s", "サーバーへの接続に失敗しました。"_sj);
    return true;
  }
  for (std::size_t i : retry) {
    std::string body;
    if (!(m_single ? m_single(urls[i], body) : FetchOneThrough(fetch, urls[i], body))) continue;
    // A retried answer is checked as the first ones are: an error page is no tile.
    const std::string path = AcceptedPath(paths[i], body, check);
    if (path.empty()) continue;
    if (!write(path, body)) {
      ShowWarning("ファイルが開けません。\n%s"_sj, path.c_str());
      return false;
    }
  }
  return true;
}

int TileDownloader::Download(std::vector<std::string>& saved, int kind, const std::string& folder) {
  const char* layerId = GsiDownloadLayerId(kind);
  // An unknown kind has a null layer id, which must not reach the "%s" below.
  if (!layerId || m_nColumns <= 0) return 0;
  const char* ext = GsiDownloadExt(kind);
  const int check = kind == 2 ? 1 : 0;
  const std::size_t before = saved.size();
  vn::WaitWindow progress(vn::WaitWindowKind::kProgress);
  progress.Create();
  progress.SetTitle("地理院地図のダウンロード"_sj);
  progress.SetRange(0, m_nCount);
  const std::string host = GetTileHosts().gsi;
  std::vector<std::string> paths, urls;
  char tail[96];
  for (int i = 0; i < m_nCount; ++i) {
    // Goes along each row from the north-west corner: with 3 columns, i = 4 is the second tile of
    // the second row.
    const int x = m_nFirstX + i % m_nColumns;
    const int y = m_nFirstY + i / m_nColumns;
    std::snprintf(tail, sizeof tail, "%s/%d/%d/%d%s", layerId, m_nZoom, x, y, ext);
    paths.push_back(folder + tail);
    urls.push_back("https://" + host + "/xyz/" + tail);
    if (static_cast<int>(paths.size()) < kGsiDownloadBatch) continue;
    progress.SetMessage(FormatMessageText("ダウンロード中  %d / %d"_sj, i + 1, m_nCount).c_str());
    progress.SetPos(i + 1);
    // Cancel leaves the queued batch for the end.
    if (progress.CheckCancel()) break;
    SaveBatch(paths, urls, saved, check);
    paths.clear();
    urls.clear();
  }
  // Takes what did not fill a batch: 250 tiles make two batches in the loop and leave 50 for here.
  if (!paths.empty()) {
    progress.SetMessage(FormatMessageText("ダウンロード中  %d / %d"_sj, m_nCount, m_nCount).c_str());
    progress.SetPos(m_nCount);
    SaveBatch(paths, urls, saved, check);
  }
  progress.DestroyWindow();
  // The list may hold paths from earlier calls, so only its growth is counted.
  return static_cast<int>(saved.size() - before);
}
