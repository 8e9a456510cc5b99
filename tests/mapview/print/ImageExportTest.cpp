// The picture exports of the map view: the print image at a scale with its world file, GeoTIFF tags and
// KML box (read back by gdalinfo as a second opinion), in degrees and under the Web-Mercator display, and
// the screen image with and without its frame.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/print/PrintImageDlg.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"

namespace {

// Builds a document and a 300 by 200 view with one blue stripe layer, ready to export. The stripe
// must already be in display coordinates: degrees, or Web-Mercator metres when `mercator` is set.
// Members are destroyed in reverse order, so the view goes before the document and the frame hooks
// it refers to.
struct ExportFixture {
  explicit ExportFixture(bool mercator, const MapRect& stripe) {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(300, 200);
    doc.SetViewHooks(view.get());
    doc.Settings().mercator = mercator;
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, stripe, RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    // The view is fitted after the layer is in the document; the exports need the transform that
    // comes from this.
    view->OnInitialUpdate();
    view->RefitView(true);
  }
  // Runs before the members are destroyed, so the document lets go of its pointer while the view
  // still exists.
  ~ExportFixture() { doc.SetViewHooks(nullptr); }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

// Answers the export dialog: scale, dpi and path, world file and KML.
class ScopedExportAnswer {
 public:
  // Installs a modal hook that fills in whichever export dialog opens and presses OK; the
  // destructor puts the earlier hook back. The strings are captured by value, so the hook does not
  // depend on the caller's arguments.
  ScopedExportAnswer(const std::string& scale, const std::string& path, bool world, bool kml) {
    m_previous = vn::CDialog::SetModalHook([=](vn::CDialog& d) {
      // The scale field tells the two dialogs apart: the screen image dialog has none, so its
      // tests pass an empty scale. The path has a different id in each dialog, while the two check
      // boxes are reached through the same ids.
      if (d.GetDlgItem(CPrintImageDlg::IDC_SCALE)) {
        d.SetDlgItemText(CPrintImageDlg::IDC_SCALE, scale);
        d.SetDlgItemText(CPrintImageDlg::IDC_DPI, "96");
        d.SetDlgItemText(CPrintImageDlg::IDC_PATH, path);
      } else {
        d.SetDlgItemText(CPrintImageDlg2::IDC_PATH, path);
      }
      d.CheckDlgButton(CPrintImageDlg::IDC_WORLD, world);
      d.CheckDlgButton(CPrintImageDlg::IDC_KML, kml);
      d.PressOK();
    });
  }
  ~ScopedExportAnswer() { vn::CDialog::SetModalHook(std::move(m_previous)); }

 private:
  vn::CDialog::ModalHook m_previous;
};

// Returns an empty string when the file cannot be opened, which the tests use as the sign that no
// world file was written.
std::string ReadExportedText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// gdalinfo's upper-left and lower-right corners of a picture; false when it cannot tell.
bool GdalCorners(const std::string& path, MapRect& out) {
  // The JSON is written next to the picture, so it disappears with the test's temporary folder.
  const std::string json = path + ".json";
  const std::string command = "gdalinfo -json '" + path + "' > '" + json + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  const std::string text = ReadExportedText(json);
  // Two opposite corners are enough for the box: group 1 is the corner's name, group 2 its x and
  // group 3 its y.
  const std::regex corner("\"(upperLeft|lowerRight)\":\\s*\\[\\s*([-0-9.eE]+),\\s*([-0-9.eE]+)\\s*\\]");
  int found = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), corner), end; it != end; ++it) {
    const double x = std::stod((*it)[2]), y = std::stod((*it)[3]);
    if ((*it)[1] == "upperLeft") {
      out.xmin = x;
      out.ymax = y;
    } else {
      out.xmax = x;
      out.ymin = y;
    }
    ++found;
  }
  // One corner alone would leave half of `out` unset, so it counts as a failure.
  return found == 2;
}

double KmlValue(const std::string& kml, const char* tag) {
  const std::string open = std::string("<") + tag + ">";
  const std::size_t at = kml.find(open);
  // stod stops at the closing tag. Without the tag the result is NAN, which fails a comparison
  // with EXPECT_NEAR instead of slipping through.
  return at == std::string::npos ? NAN : std::stod(kml.substr(at + open.size()));
}

// Exports the same ground area from both displays and expects the same picture in degrees each
// time. Under Web Mercator the rows must therefore be resampled: left in projected spacing, the
// stripe would lie about 40% to 72% down the picture instead of 33% to 67%.
TEST(ImageExport, ThePrintImageLandsWhereTheAreaIsInBothDisplays) {
  struct Case {
    const char* name;
    bool mercator;
    const char* file;
  };
  const Case cases[] = {{"degrees, GeoTIFF", false, "out.TIF"},
                        {"degrees, PNG", false, "out.png"},
                        {"Web Mercator, GeoTIFF", true, "out.tif"},
                        {"Web Mercator, PNG", true, "out.png"}};
  // A tall area where Web Mercator is far from linear in latitude, a stripe from 40 to 50 degrees in it.
  const MapRect area{135.0, 30.0, 136.0, 60.0};
  const MapRect stripeDegrees{134.0, 40.0, 137.0, 50.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view works in display coordinates, so these copies are projected; `area` stays in
    // degrees, because the corners, the KML box and the rows are compared in degrees.
    MapRect stripe = stripeDegrees, output = area;
    if (c.mercator) {
      LonLatRectToMercator(stripe);
      LonLatRectToMercator(output);
    }
    ExportFixture f(c.mercator, stripe);
    f.view->GetPrintSettings().area = output;
    ASSERT_TRUE(f.view->GetTrack()->HasTransform());
    vntest::TempDir dir;
    const std::string path = dir.Path() + c.file;
    {
      vntest::ScopedMessageBoxes boxes;
      ScopedExportAnswer answer("10,000,000", path, true, true);
      f.view->OnExportPrintImage();
      // A message during the export becomes a failure that shows its text.
      for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
    }
    Ras read;
    ASSERT_EQ(read.Load(path.c_str()), FR_SUCCESS);
    const CDib& picture = read.GetDib();
    const int w = picture.Width(), h = picture.Height();
    int width = 0, height = 0;
    // Uses the scale and dpi typed into the dialog, so the picture must have the size the view
    // computes for them.
    f.view->GetImageSizeForScale(10000000, 96, width, height);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    // With this many rows, skipping the resampling would shift the stripe's top edge by some 39
    // rows, far beyond the tolerance of 2 used below.
    ASSERT_GT(h, 600);

    // gdalinfo places the corners on the area within half a pixel.
    MapRect corners;
    ASSERT_TRUE(GdalCorners(path, corners));
    // Degrees per pixel, across and down.
    const double px = (area.xmax - area.xmin) / w, py = (area.ymax - area.ymin) / h;
    EXPECT_NEAR(corners.xmin, area.xmin, px / 2);
    EXPECT_NEAR(corners.xmax, area.xmax, px / 2);
    EXPECT_NEAR(corners.ymin, area.ymin, py / 2);
    EXPECT_NEAR(corners.ymax, area.ymax, py / 2);
    // Cuts off the dot and three letters; the world file and the KML share the rest of the
    // picture's name.
    const std::string upper = path.substr(0, path.size() - 4);
    const std::string ext = std::string(c.file).find("png") != std::string::npos ? ".pgw" : ".tfw";
    EXPECT_FALSE(ReadExportedText(upper + ext).empty()) << "world file " << ext;

    // The KML box agrees.
    const std::string kml = ReadExportedText(upper + ".kml");
    EXPECT_NEAR(KmlValue(kml, "north"), area.ymax, 1e-6);
    EXPECT_NEAR(KmlValue(kml, "south"), area.ymin, 1e-6);
    EXPECT_NEAR(KmlValue(kml, "west"), area.xmin, 1e-6);

    // Rows at equal latitude steps: the stripe's edges lie a third and two thirds down the picture.
    const int column = w / 2;
    int first = -1, last = -1;
    // The outermost rows belong to the neatline and are skipped. `last` is the final blue row, so
    // the stripe's lower edge is at last + 1.
    for (int y = 1; y < h - 1; ++y) {
      if (picture.GetPixelColor(column, y) == RGB(0, 0, 255)) {
        if (first < 0) first = y;
        last = y;
      }
    }
    EXPECT_NEAR(first, h / 3.0, 2.0);
    EXPECT_NEAR(last + 1, 2.0 * h / 3.0, 2.0);
    // The neatline at the picture's edge.
    EXPECT_EQ(picture.GetPixelColor(0, h / 2), RGB(0, 0, 0));
    EXPECT_EQ(picture.GetPixelColor(w - 1, h / 2), RGB(0, 0, 0));
  }
}

TEST(ImageExport, TheScreenImageWithDecorationsIsTallerAndNotPlaced) {
  ExportFixture f(false, MapRect{135.0, 35.0, 136.0, 36.0});
  vntest::TempDir dir;
  const std::string plain = dir.Path() + "plain.png", framed = dir.Path() + "framed.png";
  {
    ScopedExportAnswer answer("", plain, true, false);
    // The answer does not touch the decorations, so they are set in the view's settings before the
    // dialog opens.
    f.view->ScreenImageSettings().decorations = 0;
    f.view->OnExportScreenImage();
  }
  {
    ScopedExportAnswer answer("", framed, true, false);
    f.view->ScreenImageSettings().decorations = 1;
    f.view->OnExportScreenImage();
  }
  const QImage a(QString::fromStdString(plain)), b(QString::fromStdString(framed));
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(a.size(), QSize(300, 200));
  // The decorations add 60 rows and leave the width as it was.
  EXPECT_EQ(b.size(), QSize(300, 260));
  EXPECT_FALSE(ReadExportedText(dir.Path() + "plain.pgw").empty());
  EXPECT_TRUE(ReadExportedText(dir.Path() + "framed.pgw").empty()) << "decorations turn the world file off";
}

TEST(ImageExport, TheDialogsRefuseBadSizesNamesAndExtensions) {
  ExportFixture f(false, MapRect{135.0, 35.0, 136.0, 36.0});
  // A tenth of a degree is small enough for 1:100,000. At 1:10 it is still some 910 m wide, over
  // 35,000 inches, so the width limit is passed even at one dot per inch.
  f.view->GetPrintSettings().area = MapRect{135.0, 35.0, 135.1, 35.1};
  vntest::TempDir dir;
  struct Case {
    const char* scale;
    std::string path;
    const char* message;  // UTF-8; null: accepted
  };
  // The scale 9 is just under the minimum, while 10 passes that check and fails on the width. The
  // last two differ only in the extension: .jpeg is refused and .jpg accepted.
  const Case cases[] = {
      {"9", dir.Path() + "a.tif", "縮尺は、10以上で指定して下さい。"},
      {"10", dir.Path() + "a.tif", "幅は 32767 ピクセル以下で設定して下さい。"},
      {"100,000", "", "作成するファイル名を入力して下さい。"},
      {"100,000", dir.Path() + "a.jpeg", "拡張子（.bmp .png .jpg .tif）を入力して下さい。"},
      {"100,000", dir.Path() + "a.jpg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale + std::string(" ") + c.path);
    vntest::ScopedMessageBoxes boxes;
    bool accepted = false;
    auto previous = vn::CDialog::SetModalHook([&](vn::CDialog& d) {
      d.SetDlgItemText(CPrintImageDlg::IDC_SCALE, c.scale);
      d.SetDlgItemText(CPrintImageDlg::IDC_PATH, c.path);
      d.PressOK();
      // Read inside the hook, right after OK: a refused entry leaves the dialog open at this
      // point.
      accepted = d.IsEnded();
    });
    CPrintImageDlg dialog(*f.view, f.view->PrintImageSettings());
    dialog.DoModal();
    vn::CDialog::SetModalHook(std::move(previous));
    if (c.message) {
      EXPECT_FALSE(accepted);
      // The boxes hold Shift-JIS text, so it is converted before it is compared with the UTF-8
      // literal.
      EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), c.message);
    } else {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

}  // namespace
