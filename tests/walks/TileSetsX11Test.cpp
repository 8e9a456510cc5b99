// On a real X server: a local tile folder the user adds through the tile-map menu, its list and its own
// dialog is drawn, saved in the work file, drawn again after a restart from that file, and closed through the
// closing menu and the list in close mode; the standard map beside a local folder, and a tile URL exported.
// Offline and local tiles only: nothing leaves the machine.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/AutoTileItemDlg.h"
#include "gui/tiles/AutoTileListDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "layer/LayerKind.h"
#include "platform/windows/ListCtrl.h"
#include "resources/ResourceIds.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"

namespace tilesetsx11 {

using namespace xdriver;

// Drives local and URL tile sources through the menu, list and settings dialogs, then judges the
// result by counting pixels of flat-coloured tiles in pictures of the view. A modal hook answers
// each dialog as it comes up; the tests steer it through captured variables, which must be set
// before the menu command is clicked. Tiles can be written only after a first paint has given the
// layer its grid, and the managers are then cleared and the layers switched off and on before the
// next picture. Record flags, raster order and the sequence of dialog ids confirm the rest.
constexpr int kLocalChoice = 21;
const QRgb kTileGreen = qRgb(0x30, 0xC0, 0x60);

// Returns false for a missing or disabled control without moving the pointer, so a greyed button
// fails the caller's expectation instead of swallowing a click.
bool Click(vn::CDialog& d, int id) {
  QWidget* item = d.GetDlgItem(id);
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

// Modality is set before show because Qt ignores a change on a window that is already visible.
// Activate comes last: it waits for the window to be exposed before giving it the keyboard.
void ShowForTheUser(vn::CDialog& d) {
  d.setWindowModality(Qt::ApplicationModal);
  d.show();
  Pump(20);
  Activate(d);
}

const QRgb kTileRed = qRgb(0xD0, 0x40, 0x40);

// The first pump lets the events of the last click be handled while the dialog is still up; the
// second lets the hiding reach the screen before the next picture or click.
void PutAway(vn::CDialog& d) {
  Pump(20);
  d.hide();
  Pump(20);
}

// A local folder's settings as the user enters them, every zoom offered.
void EnterLocalFolder(vn::CDialog& d, const char* name, const std::string& folder) {
  d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, name);
  d.SetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER, folder);
  // SetCurSel takes zero-based positions in the lists, so 0 and 19 below are places in the zoom
  // lists and depend on how the dialog fills them.
  d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
  d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 0);
  d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 19);
}

// Counts exact matches of red, green and blue; the mask drops alpha, which may differ between a
// screen picture and qRgb. A blended or smoothed pixel does not count, so callers compare with a
// share of the area, not with all of it.
int PixelsOf(const QImage& shot, QRgb colour) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  }
  return n;
}

int GreenPixels(const QImage& shot) { return PixelsOf(shot, kTileGreen); }

// Which columns of a grid get tiles.
enum class Columns { All, West, East };

// One tile of the colour for the chosen cells of the grid the layer asked for at its zoom, as "z/x/y.png"
// below the folder.
int WriteTilesForTheGrid(const RasManager& m, const std::string& folder, QRgb colour = kTileGreen,
                         Columns columns = Columns::All) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(colour);
  // The grid must already exist, so callers repaint the view first. With no columns or rows
  // nothing is written and 0 comes back, which the callers' assertions catch.
  const TileGrid& g = m.GetGrid();
  // The first column of the east half. With firstX 100 and 5 columns it is 102: West fills 100 and
  // 101, East fills 102 to 104. A grid of one column leaves West without tiles.
  const int half = g.firstX + g.cols / 2;
  int written = 0;
  for (int x = g.firstX; x < g.firstX + g.cols; ++x) {
    if ((columns == Columns::West && x >= half) || (columns == Columns::East && x < half)) continue;
    // The folder must end in a slash, as nothing is put between it and the zoom. The arguments are
    // filled into the literal before it is joined on, so a percent sign in the folder name is left
    // alone.
    const QString column = QString::fromStdString(folder) + QString("%1/%2").arg(m.GetZoom()).arg(x);
    QDir().mkpath(column);
    // Only files that were really saved are counted, so an unwritable folder also yields 0.
    for (int y = g.firstY; y < g.firstY + g.rows; ++y) written += tile.save(column + QString("/%1.png").arg(y)) ? 1 : 0;
  }
  return written;
}

TEST(App, ALocalTileFolderAddedThroughTheMenuIsDrawnSavedAndBackAfterRestart) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string folder = dir.Path() + "tiles/";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string work = dir.Path() + "tiles.wrk";
  std::vector<int> shown;
  // Captured by reference: false makes the hook add a folder, true makes it select the folder's
  // row and close it.
  bool closing = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    ShowForTheUser(d);
    if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
      EXPECT_TRUE(Click(d, CAutoTileMenuDlg::IDC_FIRST + kLocalChoice)) << "ローカルのタイル地図";
    } else if (d.TemplateId() == CAutoTileListDlg::IDD) {
      if (closing) {
        // The template id checked above is what makes this cast valid.
        vn::CListCtrl* list = static_cast<CAutoTileListDlg&>(d).List();
        QRect row;
        EXPECT_TRUE(list->GetItemBounds(0, row));
        // On the name, which the narrowest list shows.
        EXPECT_TRUE(ClickAt(*list->viewport(), QPoint(row.left() + 20, row.center().y()))) << "the folder's row";
        // Lets the list take in the selection before the button that acts on it is clicked.
        Pump(20);
      }
      // One control id serves both modes. When adding, the click brings up the folder's settings,
      // and this same hook answers them in a nested run before the list's OK is clicked.
      EXPECT_TRUE(Click(d, CAutoTileListDlg::IDC_ADD)) << (closing ? "閉じる" : "追加");
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the list";
    } else if (d.TemplateId() == CAutoIntraItemDlg::IDD) {
      EnterLocalFolder(d, "Green tiles", folder);
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the folder's settings";
    }
    PutAway(d);
  });
  vntest::ScopedMessageBoxes boxes;
  {
    // The inner block destroys this first program before the second one is started from the work
    // file.
    RealApp app({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(app.started);
    CPuxDoc& doc = app.Doc();
    const OsmLayer* record = doc.GetOsmRecord(kIntraFirstRecord);
    ASSERT_TRUE(record);
    QAction* open = app.Frame().Action(res::ID_TILE_OPEN);
    ASSERT_TRUE(open);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
    ASSERT_TRUE(PumpUntil([&] { return record->enabled == 1; }));
    EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD, CAutoIntraItemDlg::IDD}));
    EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_INTRA_FIRST)), 1);
    EXPECT_EQ(doc.GetDataFolder(DF_INTRATILE), folder);
    // The view asks for the tiles of its grid; the folder gets them, and the next paint shows them.
    app.ParkPointer();
    mapviewx11::ViewRepaintedFromScratch(*app.view);
    RasManager* m = record->GetManager();
    ASSERT_GT(WriteTilesForTheGrid(*m, folder), 0) << "a grid at zoom " << m->GetZoom();
    // The repaint above looked into an empty folder; clearing keeps those results from being used
    // again now that the files exist.
    m->ClearTiles();
    // Hidden and shown again, the layer draws from the folder anew.
    BackgroundDisplayFlags flags = doc.DisplayFlags();
    const std::size_t place = static_cast<std::size_t>(CPuxDoc::DisplaySwitchIndex(LK_INTRA_FIRST));
    flags.place[place] = 0;
    // The off state needs a call of its own. Setting the place to 0 and back to 1 before a single
    // call would hand over unchanged flags.
    doc.SetBackgroundSwitches(flags);
    flags.place[place] = 1;
    doc.SetBackgroundSwitches(flags);
    const QImage shot = mapviewx11::ViewRepaintedFromScratch(*app.view);
    KeepShot(shot, "tile-sets-local-x11");
    // A third of the view is enough: for a picture of 600 by 400 that is more than 80000 green
    // pixels.
    EXPECT_GT(GreenPixels(shot), shot.width() * shot.height() / 3) << "the tiles fill the view";
    ASSERT_EQ(doc.WriteWorkFile(work), FR_SUCCESS);
  }
  EXPECT_NE(vntest::ReadFileBytes(work).find("AutoIntra1="), std::string::npos);

  // Emptied before the restart, so a dialog that came up while the work file loads would show in
  // the comparison further down.
  shown.clear();
  RealApp again({work, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(again.started);
  CPuxDoc& doc = again.Doc();
  const OsmLayer* record = doc.GetOsmRecord(kIntraFirstRecord);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->enabled, 1);
  EXPECT_EQ(doc.GetTileLayerTitle(LK_INTRA_FIRST), "Green tiles");
  again.ParkPointer();
  const QImage back = mapviewx11::ViewRepaintedFromScratch(*again.view);
  KeepShot(back, "tile-sets-local-again-x11");
  EXPECT_GT(GreenPixels(back), back.width() * back.height() / 3) << "the tiles are back";

  closing = true;
  QAction* close = again.Frame().Action(res::ID_TILE_CLOSE);
  ASSERT_TRUE(close);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(again.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return record->enabled == 0; }));
  EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD}));
  EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_INTRA_FIRST)), 0);
  const QImage closed = mapviewx11::ViewRepaintedFromScratch(*again.view);
  // Allows 2 percent for stray pixels of the same colour, 4800 in a picture of 600 by 400.
  EXPECT_LT(GreenPixels(closed), closed.width() * closed.height() / 50) << "the tiles are gone";
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

// Hidden and shown again, the layers draw from their folders anew.
void RedrawFromTheFolders(CPuxDoc& doc, const std::vector<int>& kinds) {
  BackgroundDisplayFlags flags = doc.DisplayFlags();
  // The first pass hides the given layers together, the second shows them together. They end up
  // shown even if one was hidden before, and the other switches keep their values.
  for (int on = 0; on <= 1; ++on) {
    for (int kind : kinds) flags.place[static_cast<std::size_t>(CPuxDoc::DisplaySwitchIndex(kind))] = on;
    doc.SetBackgroundSwitches(flags);
  }
}

// The standard map and a local tile folder, both offline, turned on from the menu and seen side by side; a
// tile URL's definition exported from its list; the two closed through the closing menu.
TEST(App, StandardMapAndALocalFolderAreDrawnTogetherThenTheUrlsExportedAndAllClosed) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string gsiFolder = dir.Path() + "gsi/";
  const std::string localFolder = dir.Path() + "local/";
  const std::string urlFolder = dir.Path() + "url/";
  for (const std::string& f : {gsiFolder, localFolder, urlFolder}) QDir().mkpath(QString::fromStdString(f));
  const std::string exported = dir.Path() + "urls.txt";
  vntest::ScopedFileDialogs files;
  // The answer is queued before the program starts, ready for when the export asks for a file
  // name.
  files.Answer({exported});
  // Index of the button the hook clicks in the tile menu. Set it before each menu command, since
  // the hook reads it when the dialog appears.
  int choice = 1;
  bool closing = false;
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    ShowForTheUser(d);
    switch (d.TemplateId()) {
      case CAutoTileMenuDlg::IDD:
        EXPECT_TRUE(Click(d, CAutoTileMenuDlg::IDC_FIRST + choice)) << "choice " << choice;
        break;
      case CAutoGsiDlg::IDD:
        EXPECT_TRUE(Click(d, CAutoTileFolderDlg::IDC_OFFLINE));
        d.CheckDlgButton(CAutoTileFolderDlg::IDC_NO_DATA, false);
        d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, gsiFolder);
        EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the standard map's settings";
        break;
      case CAutoTileListDlg::IDD: {
        vn::CListCtrl* list = static_cast<CAutoTileListDlg&>(d).List();
        // Adding comes first so that there is a row to find: the nested hook run has accepted the
        // new entry's settings by the time row 0 is measured. In close mode the row is there from
        // the earlier opening.
        if (!closing) EXPECT_TRUE(Click(d, CAutoTileListDlg::IDC_ADD)) << "追加";
        QRect row;
        EXPECT_TRUE(list->GetItemBounds(0, row));
        EXPECT_TRUE(ClickAt(*list->viewport(), QPoint(row.left() + 20, row.center().y()))) << "the first row";
        Pump(20);
        if (closing) {
          EXPECT_TRUE(Click(d, CAutoTileListDlg::IDC_ADD)) << "閉じる";
        } else if (choice == 22) {
          EXPECT_TRUE(Click(d, CAutoTileListDlg::IDC_EXPORT)) << "タイル設定の保存";
        }
        EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the list";
        break;
      }
      case CAutoIntraItemDlg::IDD:
        EnterLocalFolder(d, "Local", localFolder);
        d.CheckDlgButton(CAutoIntraItemDlg::IDC_NO_DATA, false);
        EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the folder's settings";
        break;
      case CAutoEtcItemDlg::IDD:
        d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, "Loopback");
        // A loopback host, so that even a request made despite the offline setting would stay on
        // this machine.
        d.SetDlgItemText(CAutoEtcItemDlg::IDC_URL, "https://127.0.0.1:9/tiles");
        d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
        d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 2);
        d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 16);
        EXPECT_TRUE(Click(d, CAutoTileCacheItemDlg::IDC_OFFLINE));
        d.SetDlgItemText(CAutoTileCacheItemDlg::IDC_FOLDER, urlFolder);
        EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the URL's settings";
        break;
      // An unexpected dialog fails the test but is still put away below, so it does not stay on
      // the screen.
      default: ADD_FAILURE() << "dialog " << d.TemplateId();
    }
    PutAway(d);
  });
  vntest::ScopedMessageBoxes boxes;
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  // Record 1 goes with choice 1 in the menu and with LK_GSIMAP_FIRST + 1 in the redraw below; the
  // three must be changed together.
  const GsimapLayer* standard = doc.GetGsimapRecord(1);
  const OsmLayer* local = doc.GetOsmRecord(kIntraFirstRecord);
  const OsmLayer* url = doc.GetOsmRecord(kAutoEtcFirstRecord);
  ASSERT_TRUE(standard && local && url);
  QAction* open = app.Frame().Action(res::ID_TILE_OPEN);
  QAction* close = app.Frame().Action(res::ID_TILE_CLOSE);
  ASSERT_TRUE(open && close);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return standard->enabled == 1; }));
  choice = kLocalChoice;
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return local->enabled == 1; }));

  // The standard map has its tiles in the west half of its grid, the local folder in the east half.
  app.ParkPointer();
  mapviewx11::ViewRepaintedFromScratch(*app.view);
  // The standard map reads from a std folder below the one entered in its dialog, while the local
  // folder holds the zoom folders directly.
  ASSERT_GT(WriteTilesForTheGrid(*standard->GetManager(), gsiFolder + "std/", kTileRed, Columns::West), 0);
  ASSERT_GT(WriteTilesForTheGrid(*local->GetManager(), localFolder, kTileGreen, Columns::East), 0);
  standard->GetManager()->ClearTiles();
  local->GetManager()->ClearTiles();
  RedrawFromTheFolders(doc, {LK_GSIMAP_FIRST + 1, LK_INTRA_FIRST});
  const QImage both = mapviewx11::ViewRepaintedFromScratch(*app.view);
  KeepShot(both, "tile-sets-standard-and-local-x11");
  const int area = both.width() * both.height();
  // An eighth, well under the half each layer is given, because the grid is split at a tile column
  // that need not fall in the middle of the view.
  EXPECT_GT(PixelsOf(both, kTileRed), area / 8) << "the standard map";
  EXPECT_GT(GreenPixels(both), area / 8) << "the local folder";

  choice = 22;
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  // Waits for the message box as well as the flag, because its text is read straight after and the
  // two need not come at the same moment.
  ASSERT_TRUE(PumpUntil([&] { return url->enabled == 1 && !boxes.Boxes().empty(); }));
  EXPECT_EQ(boxes.OnlyText(), "1 個のタイル設定を保存しました。"_sj);
  const std::string text = vntest::ReadFileBytes(exported);
  // Searching backwards from position 0 can match only at the start, so this tests that the file
  // begins with the key.
  EXPECT_EQ(text.rfind("rastile=", 0), 0u) << text;
  EXPECT_NE(text.find("https://127.0.0.1:9/tiles"), std::string::npos);

  closing = true;
  choice = 1;
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return standard->enabled == 0; }));
  choice = kLocalChoice;
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return local->enabled == 0; }));
  const QImage closed = mapviewx11::ViewRepaintedFromScratch(*app.view);
  EXPECT_LT(PixelsOf(closed, kTileRed) + GreenPixels(closed), area / 50) << "both are gone";
  EXPECT_EQ(url->enabled, 1) << "the tile URL stays";
  // In order: menu and settings for the standard map; menu, list and settings for the folder; the
  // same three for the URL. Closing adds a lone menu for the standard map, which needs no list,
  // then menu and list for the folder.
  EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoGsiDlg::IDD, CAutoTileMenuDlg::IDD,
                                     CAutoTileListDlg::IDD, CAutoIntraItemDlg::IDD, CAutoTileMenuDlg::IDD,
                                     CAutoTileListDlg::IDD, CAutoEtcItemDlg::IDD, CAutoTileMenuDlg::IDD,
                                     CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD}));
}

}  // namespace tilesetsx11
