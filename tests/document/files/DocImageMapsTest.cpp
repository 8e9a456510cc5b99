// Registered images through the document: a scanned map opened for registration lies in the view, its
// position is kept by "設定の保存" and it opens there again as the work file opens it; the image menu's
// Undo and Redo; the picture drawn with the backgrounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/geodesy/GuiCoordUi.h"
#include "gui/layer/GuiLayerUi.h"
#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/WorkFiles.h"
#include "gui/raster/ImgPropDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "geodesy/WebMercator.h"
#include "platform/files/FileSys.h"
#include "platform/windows/CommandRouter.h"
#include "raster/ImgMap.h"

namespace {

constexpr int kDiSavePositions = 33048;

// A 40 x 20 grey scan.
std::string DiScan(const vntest::TempDir& dir, const char* name) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, 40, 20, 24));
  std::memset(dib.Bits(), 0x80, static_cast<std::size_t>(dib.Stride()) * 20);
  const std::string path = dir.Path() + name;
  EXPECT_EQ(dib.WriteBmp(path.c_str()), FR_SUCCESS);
  return path;
}

ImgMap* DiOnlyImage(CPuxDoc& doc) {
  LayerList& list = *doc.ImageLayers(LK_IMG_MAP);
  if (list.size() != 1) return nullptr;
  return dynamic_cast<ImgMap*>(list.front());
}

TEST(DocImageMaps, ScannedMapLiesInTheViewAndReopensWhereItWasSaved) {
  for (bool mercator : {false, true}) {
    SCOPED_TRACE(mercator ? "Web Mercator" : "degrees");
    vntest::TempDir dir;
    const std::string path = DiScan(dir, "scan.bmp");
    MapPoint saved[4];
    {
      DocFixture f;
      f.doc.Settings().mercator = mercator;
      f.hooks.imageFit = MapRect{139.0, 35.0, 139.04, 35.02};
      vn::CommandRouter router;
      f.doc.RegisterFrameCommands(router);
      EXPECT_FALSE(router.IsEnabled(kDiSavePositions));

      f.doc.OpenImageMaps({path}, LK_IMG_MAP, 0);
      ImgMap* image = DiOnlyImage(f.doc);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetKind(), LK_IMG_MAP);
      EXPECT_EQ(image->GetCoordSystem(), mercator ? COORD_MERCATOR : COORD_LATLON);
      ASSERT_EQ(f.doc.RasterOrder().size(), 1u);
      EXPECT_EQ(f.doc.RasterOrder().front().GetLayer(), image);
      EXPECT_FALSE(f.hooks.refits.empty()) << "the view shows what was opened";
      MapRect placed = image->GetExtent();
      if (mercator) MercatorRectToLonLat(placed);
      EXPECT_NEAR(placed.xmin, 139.0, 1e-9);
      EXPECT_NEAR(placed.ymax, 35.02, 1e-9);
      EXPECT_EQ(f.doc.GetDataFolder(DF_IMG_MAP), dir.Path());

      // Moved as the image tools move it; then "設定の保存".
      image->Move(mercator ? 500.0 : 0.005, mercator ? -300.0 : -0.003);
      ASSERT_TRUE(router.IsEnabled(kDiSavePositions));
      image->GetCorners(saved);
      if (mercator) {
        for (MapPoint& p : saved) MercatorXYToLonLat(p.x, p.y, p.x, p.y);
      }
      vntest::ScopedMessageBoxes boxes;
      EXPECT_TRUE(router.Execute(kDiSavePositions));
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_TRUE(vn::PathExists((dir.Path() + "scan.imw").c_str()));
      EXPECT_EQ(image->GetModifiedCount(), 0);
      EXPECT_FALSE(router.IsEnabled(kDiSavePositions));
      ASSERT_EQ(f.doc.WriteWorkFile(dir.Path() + "work.wrk"), FR_SUCCESS);
    }
    // The work file opens it again from its corner file; the view would place it elsewhere.
    workfiles::WorkDoc g;
    g.hooks.imageFit = MapRect{120.0, 20.0, 120.04, 20.02};
    EXPECT_TRUE(workfiles::OpenWorkFileReporting(g.doc, dir.Path() + "work.wrk").empty());
    ImgMap* again = DiOnlyImage(g.doc);
    ASSERT_NE(again, nullptr) << vntest::ReadFileBytes(dir.Path() + "work.wrk");
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(again->GetCorner(i).x, saved[i].x, 0.0006 / 3600);
      EXPECT_NEAR(again->GetCorner(i).y, saved[i].y, 0.0006 / 3600);
    }
    EXPECT_EQ(again->GetModifiedCount(), 0);
  }
}

// Failures are reported once each, and nothing is opened for them.
TEST(DocImageMaps, FailedOpensLeaveNoLayer) {
  vntest::TempDir dir;
  const std::string scan = DiScan(dir, "scan.bmp");
  struct Case {
    const char* name;
    std::string path;
    int kind;
    std::string text;
  };
  const Case cases[] = {
      {"no corner file", scan, LK_CHOOSE_IMG_IMW, vntest::Sj("VeldeNokaで作成した画像位置設定ファイルがありません。")},
      {"no such file", dir.Path() + "none.bmp", LK_IMG_MAP, dir.Path() + "none.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocFixture f;
    f.hooks.imageFit = MapRect{139.0, 35.0, 139.04, 35.02};
    vntest::ScopedMessageBoxes boxes;
    f.doc.OpenImageMaps({c.path}, c.kind, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(c.text), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_TRUE(f.doc.ImageLayers(LK_IMG_MAP)->empty());
    EXPECT_TRUE(f.doc.RasterOrder().empty());
    EXPECT_EQ(f.doc.OwnedLayerCount(), 0);
  }
}

// The image menu's Undo and Redo work on the current image and repaint where it was and is.
TEST(DocImageMaps, ImageUndoAndRedoOnTheCurrentImage) {
  vntest::TempDir dir;
  const std::string path = DiScan(dir, "scan.bmp");
  DocFixture f;
  f.hooks.imageFit = MapRect{139.0, 35.0, 139.04, 35.02};
  f.doc.OpenImageMaps({path}, LK_IMG_MAP, 0);
  ImgMap* image = DiOnlyImage(f.doc);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(f.doc.CanUndoImagePlacement(false)) << "no current image yet";

  f.doc.SetCurrentImage(image);
  const int count = image->GetModifiedCount();
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  ASSERT_TRUE(image->RegisterByPoints(ImgMap::REGISTER_ONE_POINT, {{139.01, 35.01}, {139.02, 35.03}}));
  EXPECT_TRUE(f.doc.CanUndoImagePlacement(false));
  EXPECT_FALSE(f.doc.CanUndoImagePlacement(true));

  f.hooks.backgroundRects.clear();
  ASSERT_TRUE(f.doc.UndoImagePlacement(false));
  EXPECT_EQ(image->GetExtent(), (MapRect{139.0, 35.0, 139.04, 35.02}));
  EXPECT_EQ(image->GetModifiedCount(), count);
  ASSERT_EQ(f.hooks.backgroundRects.size(), 1u);
  EXPECT_EQ(f.hooks.backgroundRects[0].size(), 2u);
  EXPECT_FALSE(f.doc.CanUndoImagePlacement(false));
  EXPECT_TRUE(f.doc.CanUndoImagePlacement(true));
  ASSERT_TRUE(f.doc.UndoImagePlacement(true));
  EXPECT_NEAR(image->GetExtent().xmin, 139.01, 1e-12);
  EXPECT_EQ(image->GetModifiedCount(), count + 1);
  EXPECT_FALSE(f.doc.UndoImagePlacement(true));
}

// The registered image is drawn with the backgrounds, under the vector layers.
TEST(DocImageMaps, DrawnWithTheBackgrounds) {
  vntest::TempDir dir;
  const std::string path = DiScan(dir, "scan.bmp");
  DocFixture f;
  f.hooks.imageFit = MapRect{139.0, 35.0, 139.04, 35.02};
  f.doc.OpenImageMaps({path}, LK_IMG_MAP, 0);
  ASSERT_NE(DiOnlyImage(f.doc), nullptr);
  // 5,000 pixels a degree: the image covers x 10..210 and y 10..110.
  const VcTransform t{5000.0, 5000.0, 10.0 - 139.0 * 5000.0, 10.0 + 35.02 * 5000.0, 25000.0};
  vntest::Canvas canvas(300, 200);
  f.doc.DrawMap(&canvas.dc, &t, canvas.All(), canvas.All());
  EXPECT_EQ(canvas.Pixel(100, 60), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(canvas.Pixel(250, 150), canvas.Background());
  const RECT box = canvas.InkBox();
  EXPECT_NEAR(box.left, 10, 2);
  EXPECT_NEAR(box.right, 210, 2);
  EXPECT_NEAR(box.top, 10, 2);
  EXPECT_NEAR(box.bottom, 110, 2);
}

// Plane-rectangular images ask their zone once for the files that follow when told so; a cancelled question
// skips that file only. They arrive locked, in degrees.
TEST(DocImageMaps, PlaneWorldFilesAskTheirZone) {
  const ScopedGuiCoordUi coordUi;
  vntest::TempDir dir;
  const std::string world = "2\r\n0\r\n0\r\n-2\r\n-20001\r\n30001\r\n";
  std::vector<std::string> paths;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    paths.push_back(DiScan(dir, name));
    dir.Write(std::string(name).substr(0, 1) + ".bpw", world);
  }
  struct Case {
    const char* name;
    bool following;
    std::size_t questions;
    std::size_t opened;
  };
  const Case cases[] = {
      {"asked for each file, the second cancelled", false, 3, 2},
      {"the zone kept for the following files", true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocFixture f;
    std::size_t questions = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++questions;
      if (questions == 2 && !c.following) {
        d.ClickButton(vn::IDCANCEL);
        return;
      }
      d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + 8, true);
      d.CheckDlgButton(CZahyokeiDlg::IDC_FOLLOWING, c.following);
      d.ClickButton(vn::IDOK);
    });
    f.doc.OpenImageMaps(paths, LK_CHOOSE_IMG_PLANE, 0);
    EXPECT_EQ(questions, c.questions);
    ASSERT_EQ(f.doc.ImageLayers(LK_IMG_MAP)->size(), c.opened);
    for (PuxData* layer : *f.doc.ImageLayers(LK_IMG_MAP)) {
      EXPECT_EQ(layer->GetKind(), LK_IMG_MAP);
      EXPECT_EQ(layer->GetPlaneZone(), 9);
      EXPECT_TRUE(layer->HasLockedFeatures());
      // 20 km west and 30 km north of zone 9's origin (139 degrees 50 minutes east, 36 north).
      EXPECT_NEAR(layer->GetExtent().xmin, 139.61, 0.01);
      EXPECT_NEAR(layer->GetExtent().ymax, 36.27, 0.01);
    }
  }
}

// The layer's properties are the image properties dialog; OK repaints where the image was and is.
TEST(DocImageMaps, PropertiesDialogRepaintsOnOk) {
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  const std::string path = DiScan(dir, "scan.bmp");
  DocFixture f;
  f.hooks.imageFit = MapRect{139.0, 35.0, 139.04, 35.02};
  f.doc.OpenImageMaps({path}, LK_IMG_MAP, 0);
  ImgMap* image = DiOnlyImage(f.doc);
  ASSERT_NE(image, nullptr);
  for (int button : {vn::IDCANCEL, vn::IDOK}) {
    SCOPED_TRACE(button);
    f.hooks.backgroundRects.clear();
    int shown = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++shown;
      EXPECT_EQ(d.GetDlgItemText(CImgPropDlg::IDC_PATH), path);
      d.ClickButton(button);
    });
    image->ShowProperties();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.hooks.backgroundRects.size(), button == vn::IDOK ? 1u : 0u);
  }
}

}  // namespace
