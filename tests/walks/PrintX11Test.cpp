// On a real X server: the bundled sample's map written through ファイル > 印刷イメージの作成 as a GeoTIFF
// with a world file, which gdalinfo places where the map was.
#include <QAction>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/Sjis.h"

namespace printx11 {

using namespace xdriver;

TEST(App, ThePrintImageIsWrittenWhereTheMapWas) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  const std::string path = dir.Path() + "map.tif";
  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() != CPrintImageDlg::IDD) return;
    ++dialogs;
    d.SetDlgItemText(CPrintImageDlg::IDC_SCALE, "1,000,000");
    d.SetDlgItemText(CPrintImageDlg::IDC_DPI, "96");
    d.SetDlgItemText(CPrintImageDlg::IDC_PATH, path);
    d.CheckDlgButton(CPrintImageDlg::IDC_WORLD, true);
    d.PressOK();
  });

  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(900, 650));
  ASSERT_TRUE(a.started);
  auto* view = dynamic_cast<CPuxView*>(a.Doc().GetViewHooks());
  ASSERT_NE(view, nullptr);
  MapRect output = view->GetOutputMapRect();
  if (!view->IsLatLonDisplay()) MercatorRectToLonLat(output);

  QAction* command = a.Frame().Action(32779);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  const bool written = PumpUntil([&] { return std::filesystem::exists(path); });
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  ASSERT_TRUE(written) << (dialogs == 0 ? "the dialog did not open" : "the dialog was refused");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "map.tfw"));

  const std::string info = dir.Path() + "info.txt";
  if (std::system(("gdalinfo '" + path + "' > '" + info + "' 2>/dev/null").c_str()) == 0) {
    const std::string text = vntest::ReadFileBytes(info);
    const std::size_t at = text.find("Upper Left");
    ASSERT_NE(at, std::string::npos);
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find('(', at) + 1, "%lf,%lf", &x, &y), 2);
    EXPECT_NEAR(x, output.xmin, (output.xmax - output.xmin) / 100);
    EXPECT_NEAR(y, output.ymax, (output.ymax - output.ymin) / 100);
  }
}

}  // namespace printx11
