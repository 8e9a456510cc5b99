#include "tiles/TileDownloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "geodesy/TileMath.h"
#include "platform/windows/MessageBox.h"
#include "support/LocalHttpServer.h"
#include "util/WaitWindow.h"
#include "util/net/HttpClient.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png body";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
const std::string kHtml = "<!DOCTYPE html><html>error</html>";

// The tile names (layer/zoom/x/y.ext) of URLs.
std::string TileName(const std::string& url) { return url.substr(url.find("/xyz/") + 5); }

// A rectangle of whole tiles at zoom z: columns x0..x0+cols-1, rows y0..y0+rows-1.
TileDownloader Range(int x0, int y0, int cols, int rows, int z) {
  return TileDownloader(TileXToLon(x0, z), TileYToLat(y0 + rows, z), TileXToLon(x0 + cols, z), TileYToLat(y0, z), z);
}

class CancelAtOnce : public vn::WaitWindowUi {
 public:
  bool Create(QWidget*) override { return true; }
  bool DestroyWindow() override { return true; }
  void SetTitle(const char*) override {}
  void SetMessage(const char*) override {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  int CheckCancel() override { return 1; }
};
std::unique_ptr<vn::WaitWindowUi> MakeCancelAtOnce(vn::WaitWindowKind) { return std::make_unique<CancelAtOnce>(); }

}  // namespace

TEST(TileDownloader, TileRange) {
  struct Case {
    const char* name;
    double west, south, east, north;
    int cols, rows;
  };
  const int z = 14;
  const double w = TileXToLon(14500, z), n = TileYToLat(6400, z);
  const std::vector<Case> cases = {
      {"edges on borders", w, TileYToLat(6440, z), TileXToLon(14550, z), n, 50, 40},
      {"east edge inside a tile", w, TileYToLat(6440, z), TileXToLon(14550, z) + 1e-7, n, 51, 40},
      {"inside one tile", w + 1e-6, n - 1e-6, w + 2e-6, n - 1e-7, 1, 1},
  };
  for (const Case& c : cases) {
    TileDownloader d(c.west, c.south, c.east, c.north, z);
    EXPECT_EQ(d.GetColumns(), c.cols) << c.name;
    EXPECT_EQ(d.GetRows(), c.rows) << c.name;
    EXPECT_EQ(d.GetCount(), c.cols * c.rows) << c.name;
    EXPECT_EQ(d.west, TileXToLon(d.GetFirstX(), z)) << c.name;
    EXPECT_EQ(d.east, TileXToLon(d.GetFirstX() + c.cols, z)) << c.name;
  }
  TileDownloader one = Range(14500, 6400, 1, 1, z);
  EXPECT_NEAR(one.GetTileWidthSeconds(), 360.0 / (1 << z) * 3600.0, 1e-6);
  EXPECT_GT(one.GetTileHeightSeconds(), 0.0);
}

TEST(TileDownloader, SavesCheckedTilesInBatchesOfAHundred) {
  vntest::TempDir dir;
  std::vector<std::size_t> batches;
  std::vector<std::string> retried;
  // 250 tiles: one photo tile answers PNG, one an HTML page, one fails and is retried with an HTML page,
  // one fails and is retried with a JPEG.
  TileDownloader d = Range(100, 200, 25, 10, 10);
  ASSERT_EQ(d.GetCount(), 250);
  d.SetFetchers(
      [&](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
        batches.push_back(urls.size());
        results.clear();
        for (const std::string& u : urls) {
          const std::string t = TileName(u);
          if (t == "seamlessphoto/10/101/200.jpg") {
            results.push_back(TileBody{1, kPng});
          } else if (t == "seamlessphoto/10/102/200.jpg") {
            results.push_back(TileBody{1, kHtml});
          } else if (t == "seamlessphoto/10/103/200.jpg" || t == "seamlessphoto/10/104/200.jpg") {
            results.push_back(TileBody{2, {}});
          } else if (t == "seamlessphoto/10/105/200.jpg") {
            results.push_back(TileBody{0, {}});
          } else {
            results.push_back(TileBody{1, kJpeg});
          }
        }
      },
      [&](const std::string& url, std::string& body) {
        retried.push_back(TileName(url));
        body = TileName(url) == "seamlessphoto/10/103/200.jpg" ? kHtml : kJpeg;
        return true;
      });
  std::vector<std::string> saved;
  const std::string folder = dir.Path() + "out/";
  EXPECT_EQ(d.Download(saved, 2, folder), 247);
  EXPECT_EQ(batches, (std::vector<std::size_t>{100, 100, 50}));
  EXPECT_EQ(retried, (std::vector<std::string>{"seamlessphoto/10/103/200.jpg", "seamlessphoto/10/104/200.jpg"}));
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/100/200.jpg"), kJpeg);
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/101/200.png"), kPng);
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/101/200.jpg"), "");
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/102/200.jpg"), "") << "an error page is no tile";
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/103/200.jpg"), "") << "nor on the retry";
  EXPECT_EQ(vntest::ReadFileBytes(folder + "seamlessphoto/10/104/200.jpg"), kJpeg);
  EXPECT_EQ(saved.front(), folder + "seamlessphoto/10/100/200.jpg");
}

TEST(TileDownloader, StandardMapWantsPngAlsoOnTheRetry) {
  vntest::TempDir dir;
  TileDownloader d = Range(100, 200, 3, 1, 10);
  d.SetFetchers(
      [&](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
        results = {TileBody{1, kPng}, TileBody{1, kHtml}, TileBody{2, {}}};
        ASSERT_EQ(urls.size(), 3u);
      },
      [&](const std::string&, std::string& body) {
        body = kHtml;
        return true;
      });
  std::vector<std::string> saved;
  EXPECT_EQ(d.Download(saved, 0, dir.Path()), 1);
  EXPECT_EQ(saved, std::vector<std::string>{dir.Path() + "std/10/100/200.png"});
}

TEST(TileDownloader, CancelStillSavesTheQueuedBatch) {
  vntest::TempDir dir;
  const vn::WaitWindowFactory previous = vn::SetWaitWindowFactory(&MakeCancelAtOnce);
  std::vector<std::size_t> batches;
  TileDownloader d = Range(100, 200, 50, 5, 10);
  d.SetFetchers(
      [&](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
        batches.push_back(urls.size());
        results.assign(urls.size(), TileBody{1, kPng});
      },
      nullptr);
  std::vector<std::string> saved;
  EXPECT_EQ(d.Download(saved, 1, dir.Path()), 100);
  vn::SetWaitWindowFactory(previous);
  EXPECT_EQ(batches, std::vector<std::size_t>{100});
}

TEST(TileDownloader, OverLoopbackWithoutConnection) {
  vntest::TempDir dir;
  vntest::LocalHttpServer server([](const vntest::LocalHttpServer::Request& r) {
    if (r.target.find("/10/100/") != std::string::npos) return vntest::LocalHttpServer::Respond(200, kPng);
    return vntest::LocalHttpServer::Respond(200, kHtml);
  });
  const auto local = [](int port) {
    return [port](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
      std::vector<std::string> mapped;
      for (const std::string& u : urls) mapped.push_back("http://127.0.0.1:" + std::to_string(port) + "/" + TileName(u));
      HttpGetOptions o;
      o.connectTimeoutMs = 2000;
      o.batchDeadlineMs = 10000;
      results.clear();
      for (HttpBatchResult& a : HttpGetBatch(mapped, o)) results.push_back(TileBody{a.outcome, std::move(a.body)});
    };
  };
  TileDownloader d = Range(100, 200, 2, 1, 10);
  d.SetFetchers(local(server.Port()), nullptr);
  std::vector<std::string> saved;
  EXPECT_EQ(d.Download(saved, 0, dir.Path()), 1);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "std/10/100/200.png"), kPng);

  vntest::ScopedMessageBoxes boxes;
  TileDownloader closed = Range(100, 200, 2, 1, 10);
  closed.SetFetchers(local(vntest::LocalHttpServer::ClosedPort()), nullptr);
  std::vector<std::string> none;
  EXPECT_EQ(closed.Download(none, 0, dir.Path() + "c/"), 0);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("サーバーへの接続に失敗しました。"));
}
