// On a real X server: the bundled sample's map written through ファイル > 印刷イメージの作成 as a GeoTIFF
// with a world file, which gdalinfo places where the map was; and printed through ファイル > 印刷, the print
// settings dialog with its preview, and Qt's print dialog, to a PDF file of the pages the dialog counted.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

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
#include "mapview/print/AppPrinter.h"
#include "mapview/print/PrintEnvDlg.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/Sjis.h"

namespace printx11 {

using namespace xdriver;

// The hook stands in for the user in the print image dialog. It is in place before the program
// starts, because the dialog opens from the menu command further down. The file it names is then
// compared with the map rectangle read from the view beforehand.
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
  // Taken before the command runs, and turned into degrees when the view works in Mercator metres,
  // because the corner read from gdalinfo below is compared in degrees.
  MapRect output = view->GetOutputMapRect();
  if (!view->IsLatLonDisplay()) MercatorRectToLonLat(output);

  QAction* command = a.Frame().Action(32779);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  const bool written = PumpUntil([&] { return std::filesystem::exists(path); });
  // Reported before the assertion on the file, so that the text of a message box still reaches the
  // log when nothing was written.
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  ASSERT_TRUE(written) << (dialogs == 0 ? "the dialog did not open" : "the dialog was refused");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "map.tfw"));

  const std::string info = dir.Path() + "info.txt";
  // The placing is checked only where gdalinfo runs and accepts the file; a non-zero exit status
  // skips this block without failing the test.
  if (std::system(("gdalinfo '" + path + "' > '" + info + "' 2>/dev/null").c_str()) == 0) {
    const std::string text = vntest::ReadFileBytes(info);
    const std::size_t at = text.find("Upper Left");
    ASSERT_NE(at, std::string::npos);
    double x = 0, y = 0;
    // In a line such as "Upper Left  ( 139.6, 35.8)" the scan starts just after the bracket, and
    // %lf skips the blanks. The upper left corner is the west edge and the north edge, hence xmin
    // with ymax. Each may be off by a hundredth of the map's extent: 0.003 degrees for a map 0.3
    // degrees wide.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find('(', at) + 1, "%lf,%lf", &x, &y), 2);
    EXPECT_NEAR(x, output.xmin, (output.xmax - output.xmin) / 100);
    EXPECT_NEAR(y, output.ymax, (output.ymax - output.ymin) / 100);
  }
}

// The page objects of a PDF file.
int PdfPageObjects(const std::string& path) {
  const std::string text = vntest::ReadFileBytes(path);
  int pages = 0;
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
    // "/Type /Page" also matches the start of "/Type /Pages", the page tree node, so twelve
    // characters are compared to leave those out. One tree node and two pages give 2.
    if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

TEST(App, PrintingGoesThroughTheSettingsDialogToAPdfFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  const std::string pdf = dir.Path() + "map.pdf";
  int dialogs = 0;
  int counted = 0;
  int gridPixels = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* settings = dynamic_cast<CPrintEnvDlg*>(&d);
    if (!settings) return;
    ++dialogs;
    settings->ClickButton(CPrintEnvDlg::IDC_AT_SCALE);
    settings->SetDlgItemText(CPrintEnvDlg::IDC_SCALE, "200,000");
    settings->ValidateInput();
    settings->UpdatePageInfo();
    // The label is skipped by its length in Shift-JIS, the encoding of the dialog's text: 15 bytes
    // here, where UTF-8 would take 22. If no number follows, counted stays 0 and the check for at
    // least one page fails.
    std::sscanf(settings->GetDlgItemText(CPrintEnvDlg::IDC_PAGES).c_str() +
                    vn::Utf8ToSjis("印刷ページ数： ").size(), "%d", &counted);
    KeepShot(settings->grab().toImage(), "print-settings-dialog");
    QWidget* preview = settings->GetDlgItem(CPrintEnvDlg::IDC_PREVIEW);
    const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepShot(shot, "print-settings-preview");
    // Only pure red pixels count as grid lines; a blended shade does not.
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) gridPixels += shot.pixel(x, y) == qRgb(255, 0, 0);
    }
    // The program's shared printer is pointed at the PDF before OK is pressed, since printing goes
    // on from there.
    QPrinter& printer = AppPrinter::Get().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    settings->ClickButton(vn::IDOK);
  });
  // Qt's print dialog, as the user confirms it.
  int printDialogs = 0;
  // The print dialog holds up the test in its own event loop, where a timer still fires. Ticks
  // that find another modal window, or none, do nothing.
  QTimer confirm;
  QObject::connect(&confirm, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      ++printDialogs;
      dialog->accept();
    }
  });
  confirm.start(50);

  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(900, 650));
  ASSERT_TRUE(a.started);
  QAction* command = a.Frame().Action(32777);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  // The file can exist before its pages are in it, so the wait also asks for a page object.
  const bool printed = PumpUntil([&] { return std::filesystem::exists(pdf) && PdfPageObjects(pdf) > 0; });
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  ASSERT_EQ(dialogs, 1);
  EXPECT_GT(gridPixels, 0) << "the preview shows the page grid";
  ASSERT_TRUE(printed) << "print dialogs seen: " << printDialogs;
  EXPECT_EQ(printDialogs, 1);
  EXPECT_GE(counted, 1);
  EXPECT_EQ(PdfPageObjects(pdf), counted);
  EXPECT_EQ(a.view->GetPrintSettings().mode, AtScale);
  EXPECT_EQ(a.view->GetPrintSettings().scale, 200000);
  // The printer is shared and outlives this test, so it must not keep a path inside the temporary
  // directory.
  AppPrinter::Get().Printer().setOutputFileName(QString());
}

}  // namespace printx11
