// On a real X server: a district's standard-map tiles saved through the Web menu's download page, the GSI
// button, the download dialog and a rectangle dragged on the map, then seen opened as images. The tiles come
// from a loopback server this test starts; the agency's host is never asked.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/background/GsimapDlg.h"
#include "layer/LayerKind.h"
#include "links/WebDownLoadDlg.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "support/LocalHttpServer.h"
#include "tiles/RasManager.h"
#include "tiles/TileHosts.h"
#include "view/track/ToolIds.h"

namespace gsisavex11 {

using namespace xdriver;

// A flat colour survives PNG unchanged, so the screen can be searched for exactly this value.
const QRgb kSavedTile = qRgb(0x20, 0x90, 0xE0);

// Clicks a dialog item with the real pointer. A missing or disabled item gives false instead of a
// click that does nothing. `d` must really be a vn::CDialog, as the cast is unchecked.
bool Click(QWidget& d, int id) {
  QWidget* item = static_cast<vn::CDialog&>(d).GetDlgItem(id);
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

std::string PngTile() {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(kSavedTile);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return bytes.toStdString();
}

TEST(App, ADistrictsTilesSavedThroughTheMenuOpenAsImages) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string folder = dir.Path() + "gsi";
  std::filesystem::create_directories(folder);
  const std::string png = PngTile();
  // The counters are atomic because the server's handler may run on another thread than the checks
  // that read them.
  std::atomic<int> asked{0};
  std::atomic<int> strays{0};
  vntest::LocalHttpServer server([&](const vntest::LocalHttpServer::Request& r) {
    ++asked;
    // Accepts .png targets below zoom 12 of the standard map; anything else counts as a stray and
    // gets a 404. The length test stands before the subtraction, which would wrap round for a
    // target shorter than four characters.
    if (r.target.rfind("/xyz/std/12/", 0) != 0 || r.target.size() < 4 ||
        r.target.compare(r.target.size() - 4, 4, ".png") != 0) {
      ++strays;
      return vntest::LocalHttpServer::Respond(404, "not here");
    }
    return vntest::LocalHttpServer::Respond(200, png);
  });
  ASSERT_GT(server.Port(), 0);
  // The program's own downloader, its https addresses of the agency's host sent to the loopback server.
  const TileBatchFetcher real = GetDefaultTileFetcher();
  ASSERT_TRUE(real);
  const std::string agency = "https://" + GetTileHosts().gsi + "/";
  const std::string local = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  std::atomic<int> foreign{0};
  // The replacement holds `real`, `agency`, `local` and `foreign` by reference, so they have to be
  // declared before it to outlive it.
  auto fetcher = vntest::ScopedSet(
      SetDefaultTileFetcher,
      TileBatchFetcher([&](const std::vector<std::string>& urls, std::size_t max, std::vector<TileBody>& out) {
        std::vector<std::string> mapped;
        for (const std::string& u : urls) {
          // An address of another host is counted and still gets an entry in `mapped`, which keeps
          // the results in step with the requested addresses. Its path "/foreign" also ends as a
          // stray at the server.
          if (u.rfind(agency, 0) != 0) {
            ++foreign;
            mapped.push_back(local + "foreign");
          } else {
            mapped.push_back(local + u.substr(agency.size()));
          }
        }
        real(mapped, max, out);
      }));

  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    // The dialog has to be on the screen before its items can be hit by real clicks. It is hidden
    // again once the hook has dealt with it.
    ShowModalOnScreen(d);
    if (d.TemplateId() == CGsimapDlg::IDD) {
      d.SetDlgItemText(CGsimapDlg::IDC_FOLDER, folder);
      EXPECT_TRUE(Click(d, CGsimapDlg::IDC_KIND_STD)) << "標準地図";
      // Entry 10 of the list stands for zoom 12, the level that the server accepts and the folder
      // check looks for.
      d.SetCurSel(CGsimapDlg::IDC_ZOOM, 10);
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the download dialog";
    }
    Pump(20);
    d.hide();
    Pump(20);
  });
  vntest::ScopedMessageBoxes boxes;
  // The answer is for the question that announces the number of tiles before the download starts.
  boxes.Answer(vn::IDYES);

  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  QAction* page = app.Frame().Action(res::ID_WEB_DOWNLOAD);
  ASSERT_TRUE(page);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), page, "alt+w"));
  ASSERT_TRUE(PumpUntil([&] { return doc.GetWebDownloadWindow() && doc.GetWebDownloadWindow()->IsVisible(); }));
  auto& links = dynamic_cast<vn::CDialog&>(*doc.GetWebDownloadWindow());
  Activate(links);
  ASSERT_TRUE(Click(links, CWebDownLoadDlg::IDC_GSIMAP)) << "国土地理院　地理院地図";
  // After OK the program waits for a rectangle; dragging before the rectangle tool is active would
  // not mark a district.
  ASSERT_TRUE(PumpUntil([&] { return app.Track().GetToolId() == TOOL_AREA_RECT; }));
  EXPECT_EQ(shown, std::vector<int>{CGsimapDlg::IDD});
  EXPECT_FALSE(links.isVisible()) << "the page hides itself";
  EXPECT_NEAR(app.view->GetScaleDenominator(), 500000, 1) << "an empty map is shown at 1:500,000";

  // The district dragged with the real pointer.
  const QPoint from(300, 200), to(420, 300);
  // The stop halfway gives the program a move with the button held, as in a drag by hand. The
  // chain ends at the first step that fails.
  ASSERT_TRUE(MoveTo(*app.view, from) && XDo({"mousedown", "1"}) && MoveTo(*app.view, (from + to) / 2) &&
              MoveTo(*app.view, to) && XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return boxes.Boxes().size() >= 2; }));
  ASSERT_TRUE(PumpUntil([&] { return !doc.ImageLayers(LK_IMG_GSI2)->empty(); }));
  const int saved = static_cast<int>(doc.ImageLayers(LK_IMG_GSI2)->size());
  // The number of tiles depends on how the rectangle falls on the tile grid, so it is merely
  // bounded here. The requests, messages and files below must then agree with it exactly.
  EXPECT_GE(saved, 2);
  EXPECT_LE(saved, 30);
  EXPECT_EQ(asked.load(), saved) << "one request a tile";
  EXPECT_EQ(strays.load(), 0);
  EXPECT_EQ(foreign.load(), 0);
  ASSERT_GE(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj((" " + std::to_string(saved) + " タイルをダウンロードします。").c_str()));
  EXPECT_EQ(boxes.Boxes()[1].text, vntest::Sj((std::to_string(saved) + " タイルをダウンロードしました。\n").c_str()));
  int files = 0;
  // The walk also yields the column folders, so just regular files ending in .png are counted.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder + "/std/12")) {
    files += e.is_regular_file() && e.path().extension() == ".png";
  }
  EXPECT_EQ(files, saved) << "saved as std/zoom/column/row.png";

  // The saved tiles are drawn as images: the view, fitted to them, shows their colour over most of it.
  app.ParkPointer();
  const QImage shot = mapviewx11::ViewRepaintedFromScratch(*app.view);
  KeepShot(shot, "gsi-save-x11");
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y) {
    // The mask drops the alpha byte, and a match adds 1 to the count.
    for (int x = 0; x < shot.width(); ++x) blue += (shot.pixel(x, y) & 0xFFFFFF) == (kSavedTile & 0xFFFFFF);
  }
  EXPECT_GT(blue, shot.width() * shot.height() / 3) << "the saved tiles are shown";
  EXPECT_EQ(boxes.Boxes().size(), 2u);
}

}  // namespace gsisavex11
