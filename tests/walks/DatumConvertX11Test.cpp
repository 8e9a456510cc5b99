// On a real X server: Tools > 測地系変換 converts a folder of Tokyo-datum Shapefiles to JGD2011.
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/files/CnvFileDlg.h"
#include "gui/files/CnvSokuchiDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"

namespace datumconvertx11 {

using namespace xdriver;

// Degrees on the Tokyo datum with the Bessel ellipsoid, matching the longitude and latitude pairs
// of the inputs. It is handed to WriteLineSet with each one, so the source files state their
// datum.
const char* const kDcxTokyoPrj =
    "GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Shows a dialog the modal hook received as the screen would, then clicks one of its controls.
bool DcxClickInDialog(vn::CDialog& d, int id) {
  // A pointer click needs a window that is on the screen and active. Only the first click on a
  // dialog does this; later ones find it visible. Application modality lets the inner dialog take
  // input while the outer one is still open.
  if (!d.isVisible()) {
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
  }
  QWidget* item = d.GetDlgItem(id);
  // A missing or disabled control gives false, so the caller's expectation fails instead of a
  // click going nowhere.
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

TEST(App, ToolsDatumConversionConvertsAFolderOfTokyoShapefiles) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  std::vector<std::string> inputs;
  for (const char* name : {"roads", "rivers"}) {
    inputs.push_back(shptest::WriteLineSet(dir, name, {{139.70, 35.60}, {139.75, 35.65}}, kDcxTokyoPrj));
    // Each record is one deletion flag byte plus the field's 8 characters, which makes the 9
    // passed as record length.
    dir.Write(std::string(name) + ".dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, {" first   "}, 9));
  }
  // The trailing slash matters: the folder field is compared with this exact text, and the result
  // paths are made by appending a name to it.
  const std::string out = dir.Path() + "jgd/";
  std::filesystem::create_directories(out);

  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  // Answers are queued in the order the list dialog asks: the add button takes the two inputs,
  // then the browse button takes the folder.
  files.Answer(inputs);
  files.Answer({out});
  std::vector<int> shown;
  // Runs nested: the click in the first dialog opens the second, whose call finishes before the
  // first one's wait is reached.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    if (d.TemplateId() == CCnvSokuchiDlg::IDD) {
      EXPECT_TRUE(DcxClickInDialog(d, CCnvSokuchiDlg::IDC_LATLON));
      // The list dialog runs inside the click; the menu dialog stays until it is done.
      EXPECT_TRUE(PumpUntil([&] { return shown.size() == 2 && !boxes.Boxes().empty(); }));
    } else if (d.TemplateId() == CCnvFileDlg::IDD) {
      EXPECT_TRUE(DcxClickInDialog(d, CCnvFileDlg::IDC_ADD));
      EXPECT_TRUE(PumpUntil([&] { return d.GetCount(CCnvFileDlg::IDC_FILES) == 2; }));
      EXPECT_TRUE(DcxClickInDialog(d, CCnvFileDlg::IDC_BROWSE));
      EXPECT_TRUE(PumpUntil([&] { return d.GetDlgItemText(CCnvFileDlg::IDC_FOLDER) == out; }));
      EXPECT_TRUE(DcxClickInDialog(d, CCnvFileDlg::IDC_CONVERT));
      EXPECT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
    }
    d.hide();
    Pump(20);
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  QAction* convert = a.Frame().Action(res::ID_DATUM_CONVERT);
  ASSERT_TRUE(convert);
  QMenu* menu = nullptr;
  // The popup is searched for because the click below needs the action's place inside its own
  // menu.
  for (int i = 0; i < a.Frame().TopMenuCount() && !menu; ++i) {
    if (a.Frame().TopMenu(i) && a.Frame().TopMenu(i)->actions().contains(convert)) menu = a.Frame().TopMenu(i);
  }
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Keys("alt+t"));
  ASSERT_TRUE(PumpUntil([&] { return menu->isVisible() && convert->isEnabled(); }));
  ASSERT_TRUE(ClickAt(*menu, menu->actionGeometry(convert).center()));
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));

  EXPECT_EQ(shown, (std::vector<int>{CCnvSokuchiDlg::IDD, CCnvFileDlg::IDD}));
  // Two inputs give a single closing message that counts both, not one message per file.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "2 個のシェープファイルを出力しました。"_sj);
  for (const char* name : {"roads", "rivers"}) {
    Shp result;
    ASSERT_EQ(result.Read((out + name + ".shp").c_str(), true), FR_SUCCESS) << name;
    // Checks the datum the reader finds in each written file; the coordinates are not compared.
    EXPECT_EQ(result.GetDatum(), DATUM_JGD2011) << name;
  }
  EXPECT_TRUE(a.Doc().UserLayers().empty()) << "the files were not opened";
}

}  // namespace datumconvertx11
