// On a real X server: fundamental geodata opened through the background menu, a kind's folder and its file
// list, into the set of that kind.
#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "support/KbnGmlFixture.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "gui/background/BakMenuDlg.h"
#include "formats/kbn/Kbn.h"
#include "layer/PuxData.h"
#include "resources/ResourceIds.h"
#include "util/windows/FileListDlg.h"
#include "util/windows/PuxFolderNameDlg.h"

namespace kbnopenx11 {

using namespace xdriver;

// Buildings about 100 m square.
std::string BuildingFile(double lat, double lon) { return vntest::KbnBuildingGml(lat, lon, 0.001); }

// 背景地図 > ベクタ地図を開く, the 2500-level kind clicked in its chooser, the folder, then every file of the
// list: the files land in that kind's set, which joins the vector order once.
TEST(App, TheBackgroundMenuOpensBaseMapFilesOfAKindIntoItsSet) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string a = dir.Write("FG-GML-5339-45-00-BldA.xml", BuildingFile(35.60, 139.70));
  const std::string b = dir.Write("FG-GML-5339-46-00-BldA.xml", BuildingFile(35.61, 139.71));
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    if (d.TemplateId() == CPuxFolderNameDlg::IDD) {
      d.SetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER, dir.Path());
      d.ClickButton(vn::IDOK);
      return;
    }
    if (d.TemplateId() == CFileListDlg::IDD) {
      d.ClickButton(CFileListDlg::IDC_OPEN_ALL);
      return;
    }
    ASSERT_EQ(d.TemplateId(), CBakVecOpenMenuDlg::IDD);
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    QWidget* item = d.GetDlgItem(1072);
    EXPECT_TRUE(item && item->isEnabled() && ClickAt(*item, item->rect().center())) << "the 2500 level";
    d.hide();
    Pump(20);
  });
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  QAction* open = app.Frame().Action(res::ID_BAK_VEC_OPEN);
  ASSERT_TRUE(open) << "ベクタ地図を開く in the menus";
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  const Kbn* set = doc.GetKbnSet(LK_KBN2500);
  ASSERT_TRUE(set);
  ASSERT_TRUE(PumpUntil([&] { return set->GetLayers().size() == 2; }));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(shown, (std::vector<int>{CBakVecOpenMenuDlg::IDD, CPuxFolderNameDlg::IDD, CFileListDlg::IDD}));
  std::vector<std::string> sources;
  for (const auto& layer : set->GetLayers()) sources.push_back(layer->GetPathName());
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(sources, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(doc.GetKbnSet(LK_KBN)->IsEmpty());
  EXPECT_EQ(std::count(doc.VectorOrder().begin(), doc.VectorOrder().end(), DrawOrderEntry::Kind(LK_KBN2500)), 1);
  EXPECT_EQ(doc.GetDataFolder(DF_KBN2500), dir.Path());
}

}  // namespace kbnopenx11
