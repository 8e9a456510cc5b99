// The registered-image tools driven with real Qt mouse events on the offscreen map view: moving and
// deforming by corners, edges and the inside, locked images, picking the top-most image, two-point
// registration through the tool with its undo, and turning and resizing about the reference point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/MapToolFixture.h"
#include "TestSupport.h"
#include "layer/LayerKind.h"
#include "layer/PuxUndo.h"
#include "picture/Dib.h"
#include "platform/Sjis.h"
#include "gui/raster/ImageRotDlg.h"
#include "gui/raster/ImageScaleChoiceDlg.h"
#include "raster/ImgMap.h"
#include "tools/image/VcToolAlign.h"
#include "view/track/EditCommandMode.h"
#include "view/track/ToolIds.h"
#include "view/track/TrackCursorIds.h"

namespace {

// Client points of an image's corners: lower-left, upper-left, upper-right, lower-right.
using ClientQuad = std::vector<QPoint>;
const ClientQuad kImgSquare{{60, 140}, {60, 60}, {140, 60}, {140, 140}};

struct ImageToolFixture : MapToolFixture {
  // The map point of a client point, fractional ones included (the view's transform is linear).
  MapPoint At(double x, double y) const {
    const MapPoint o = Map(0, 0), ex = Map(1, 0), ey = Map(0, 1);
    return MapPoint{o.x + x * (ex.x - o.x) + y * (ey.x - o.x), o.y + x * (ex.y - o.y) + y * (ey.y - o.y)};
  }
  // A small grey picture laid on the client quad, on top of the raster drawing order.
  ImgMap* AddImage(const ClientQuad& quad, bool locked = false) {
    auto image = std::make_unique<ImgMap>();
    DibHeader h;
    h.width = 8;
    h.height = 8;
    h.bitCount = 24;
    void* block = std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(h)), 1);
    EXPECT_TRUE(image->GetDib().Attach(8, 8, 24, block));
    MapPoint corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = At(quad[i].x(), quad[i].y());
    image->SetCorners(corners);
    image->SetKind(LK_IMG_MAP);
    if (locked) image->LockMarked();
    auto* layer = static_cast<ImgMap*>(doc.AddLayer(std::move(image), *doc.ImageLayers(LK_IMG_MAP)));
    doc.RasterOrder().push_back(DrawOrderEntry::Layer(layer));
    return layer;
  }
  void ExpectCorners(const ImgMap& image, const ClientQuad& want) const {
    const double tolerance = PixelWidth() * 1e-6;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const MapPoint p = At(want[i].x(), want[i].y());
      EXPECT_NEAR(image.GetCorner(i).x, p.x, tolerance);
      EXPECT_NEAR(image.GetCorner(i).y, p.y, tolerance);
    }
  }
  static int Groups(const ImgMap& image) { return image.GetUndoLog()->GetGroupCount(); }
};

ClientQuad Shifted(ClientQuad q, std::initializer_list<int> corners, int dx, int dy) {
  for (int i : corners) q[i] += QPoint(dx, dy);
  return q;
}

}  // namespace

// Corners within about 8.5 pixels, edges within about 5.6, else the inside; Ctrl keeps an edge to its axis.
TEST(ImageMoveTool, DragsACornerAnEdgeOrTheWholeImage) {
  struct Case {
    const char* name;
    QPoint press, release;
    bool ctrl;
    int hit;
    ClientQuad want;
  };
  const std::vector<Case> cases{
      {"upper-left corner", {62, 62}, {50, 40}, false, 1, {{60, 140}, {50, 40}, {140, 60}, {140, 140}}},
      {"lower-right corner", {136, 143}, {150, 150}, false, 3, {{60, 140}, {60, 60}, {140, 60}, {150, 150}}},
      {"right edge", {141, 100}, {151, 105}, false, 7, Shifted(kImgSquare, {2, 3}, 10, 5)},
      {"right edge with Ctrl", {141, 100}, {151, 105}, true, 7, Shifted(kImgSquare, {2, 3}, 10, 0)},
      {"top edge with Ctrl", {100, 61}, {110, 51}, true, 6, Shifted(kImgSquare, {1, 2}, 0, -10)},
      {"left edge", {58, 110}, {48, 115}, false, 5, Shifted(kImgSquare, {0, 1}, -10, 5)},
      {"inside", {90, 110}, {97, 123}, false, 4, Shifted(kImgSquare, {0, 1, 2, 3}, 7, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageToolFixture f;
    ImgMap* image = f.AddImage(kImgSquare);
    f.SetTool(TOOL_IMAGE_MOVE);
    auto* tool = dynamic_cast<VcToolImageMove*>(f.Track().GetTool());
    ASSERT_NE(tool, nullptr);
    const int counted = image->GetModifiedCount();
    const Qt::KeyboardModifiers mods = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, c.press, mods);
    EXPECT_EQ(tool->GetHit(), c.hit);
    EXPECT_EQ(tool->GetHitImage(), image);
    f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (c.press + c.release) / 2, mods);
    f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, c.release, mods);
    f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c.release, mods);
    f.ExpectCorners(*image, c.want);
    EXPECT_EQ(f.doc.GetCurrentImage(), image);
    EXPECT_EQ(image->GetModifiedCount(), counted + 1);
    ASSERT_EQ(ImageToolFixture::Groups(*image), 1);
    EXPECT_EQ(std::string(image->GetUndoLog()->GetLastGroupName()), vntest::Sj("画像の変形"));
    ASSERT_TRUE(f.doc.UndoImagePlacement(false));
    f.ExpectCorners(*image, kImgSquare);
  }
}

// A locked image on top is passed over; with every image locked nothing is hit and nothing changes.
TEST(ImageMoveTool, LockedImagesAreNotHit) {
  ImageToolFixture f;
  ImgMap* below = f.AddImage(kImgSquare);
  ImgMap* locked = f.AddImage(kImgSquare, true);
  f.SetTool(TOOL_IMAGE_MOVE);
  f.LeftDrag({90, 110}, {95, 110});
  f.ExpectCorners(*below, Shifted(kImgSquare, {0, 1, 2, 3}, 5, 0));
  f.ExpectCorners(*locked, kImgSquare);
  EXPECT_EQ(ImageToolFixture::Groups(*locked), 0);

  below->LockMarked();
  auto* tool = dynamic_cast<VcToolImageMove*>(f.Track().GetTool());
  ASSERT_NE(tool, nullptr);
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {90, 110});
  EXPECT_EQ(tool->GetHit(), VcToolImageMove::kNone);
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {99, 110});
  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {99, 110});
  f.ExpectCorners(*below, Shifted(kImgSquare, {0, 1, 2, 3}, 5, 0));
  EXPECT_EQ(ImageToolFixture::Groups(*below), 1);
}

// The pick takes the top-most image under the click, whose reference point becomes the click, and the
// alignment tool starts from that point; a click outside every image picks nothing.
TEST(ImageSelectTool, PicksTheTopMostImageAndStartsTheAlignmentThere) {
  ImageToolFixture f;
  f.AddImage(kImgSquare);
  ImgMap* top = f.AddImage({{90, 170}, {90, 90}, {170, 90}, {170, 170}});
  f.SetTool(TOOL_IMAGE_SELECT, CM_IMAGE_ALIGN_TWO);
  f.LeftClick({30, 30});
  EXPECT_EQ(f.doc.GetCurrentImage(), nullptr);
  EXPECT_EQ(f.ToolId(), TOOL_IMAGE_SELECT);

  f.LeftClick({120, 120});
  EXPECT_EQ(f.doc.GetCurrentImage(), top);
  EXPECT_NEAR(top->GetCentre().x, f.Map(120, 120).x, 1e-12);
  EXPECT_NEAR(top->GetCentre().y, f.Map(120, 120).y, 1e-12);
  ASSERT_EQ(f.ToolId(), TOOL_IMAGE_ALIGN);
  auto* align = dynamic_cast<VcToolImageHelmert*>(f.Track().GetTool());
  ASSERT_NE(align, nullptr);
  ASSERT_EQ(align->GetPoints().size(), 1u);
  EXPECT_EQ(align->GetPoints()[0].x, top->GetCentre().x);
  EXPECT_TRUE(align->HasSourcePoint());
}

// Picking at the first source point and clicking the rest registers the image: the sources land on their
// destinations in one undo group that restores the corners; No at the question changes nothing. Either
// way the pick tool follows.
TEST(ImageAlignTool, RegistrationThroughTheTool) {
  struct Case {
    const char* name;
    int mode;
    std::vector<QPoint> clicks;  // after the pick at (80, 80), the first source point
    int answer;
    const char* question;
    ClientQuad want;
  };
  const std::vector<Case> cases{
      // (80, 80) -> (90, 70) and (120, 80) -> (90, 30): a quarter turn on the screen about the first pair.
      {"two points", CM_IMAGE_ALIGN_TWO, {{90, 70}, {120, 80}, {90, 30}}, vn::IDYES, "［２点で位置合せ］を実行しますか？",
       {{150, 90}, {70, 90}, {70, 10}, {150, 10}}},
      {"one point", CM_IMAGE_ALIGN_ONE, {{95, 90}}, vn::IDYES, "［１点で位置合せ］を実行しますか？",
       Shifted(kImgSquare, {0, 1, 2, 3}, 15, 10)},
      {"one point, No", CM_IMAGE_ALIGN_ONE, {{95, 90}}, vn::IDNO, "［１点で位置合せ］を実行しますか？", kImgSquare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageToolFixture f;
    ImgMap* image = f.AddImage(kImgSquare);
    f.SetTool(TOOL_IMAGE_SELECT, c.mode);
    f.LeftClick({80, 80});
    ASSERT_EQ(f.ToolId(), TOOL_IMAGE_ALIGN);
    auto* align = dynamic_cast<VcToolImageHelmert*>(f.Track().GetTool());
    ASSERT_NE(align, nullptr);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.answer);
    // A click on the pending source point itself adds nothing.
    f.LeftClick({80, 80});
    EXPECT_EQ(align->GetPoints().size(), 1u);
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(align->GetPoints().size(), i + 1);
      EXPECT_EQ(align->HasSourcePoint(), i % 2 == 0);
      f.LeftClick(c.clicks[i]);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj(c.question));
    f.ExpectCorners(*image, c.want);
    EXPECT_EQ(f.ToolId(), TOOL_IMAGE_SELECT);
    EXPECT_TRUE(align->GetPoints().empty());
    if (c.answer != vn::IDYES) {
      EXPECT_EQ(ImageToolFixture::Groups(*image), 0);
      continue;
    }
    ASSERT_EQ(ImageToolFixture::Groups(*image), 1);
    ASSERT_TRUE(f.doc.UndoImagePlacement(false));
    f.ExpectCorners(*image, kImgSquare);
  }
}

// Before a press the cursor tells the inside (move) from a corner or an edge (deform).
TEST(ImageMoveTool, TheCursorShowsWhatAPressWouldTake) {
  ImageToolFixture f;
  f.AddImage(kImgSquare);
  f.SetTool(TOOL_IMAGE_MOVE);
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {90, 110});
  EXPECT_EQ(f.Track().GetCurrentCursorId(), CUR_IMAGE_MOVE);
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {61, 139});
  EXPECT_EQ(f.Track().GetCurrentCursorId(), CUR_IMAGE_DEFORM);
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {20, 20});
  EXPECT_NE(f.Track().GetCurrentCursorId(), CUR_IMAGE_DEFORM);
  EXPECT_NE(f.Track().GetCurrentCursorId(), CUR_IMAGE_MOVE);
}

// A drag from east of the reference point to north of it turns the image a quarter turn anticlockwise on
// the screen; a press on the reference point moves it instead.
TEST(ImageRotateTool, QuarterTurnAboutTheReferencePoint) {
  ImageToolFixture f;
  ImgMap* image = f.AddImage(kImgSquare);
  f.doc.SetCurrentImage(image);
  image->SetCentre(f.Map(100, 100));
  f.SetTool(TOOL_IMAGE_ROTATE, CM_IMAGE_ROTATE);
  const int counted = image->GetModifiedCount();
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {140, 100});
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {130, 70});
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {100, 60});
  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {100, 60});
  f.ExpectCorners(*image, {{140, 140}, {60, 140}, {60, 60}, {140, 60}});
  EXPECT_EQ(image->GetModifiedCount(), counted + 1);
  ASSERT_EQ(ImageToolFixture::Groups(*image), 1);
  EXPECT_EQ(std::string(image->GetUndoLog()->GetLastGroupName()), vntest::Sj("画像の回転・拡大・縮小"));

  // A drag cut short by another tool leaves the image as it was.
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {140, 100});
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {100, 60});
  f.view->SelectBrowseTool();
  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {100, 60});
  f.ExpectCorners(*image, {{140, 140}, {60, 140}, {60, 60}, {140, 60}});
  EXPECT_EQ(ImageToolFixture::Groups(*image), 1);
  f.SetTool(TOOL_IMAGE_ROTATE, CM_IMAGE_ROTATE);

  // Within about 11 pixels of the reference point the press drags the point itself.
  f.LeftDrag({104, 106}, {120, 90});
  EXPECT_NEAR(image->GetCentre().x, f.Map(120, 90).x, 1e-12);
  EXPECT_NEAR(image->GetCentre().y, f.Map(120, 90).y, 1e-12);
  EXPECT_EQ(ImageToolFixture::Groups(*image), 1);
}

// Aspect mode 0 keeps the proportions, 1 scales only the height and 2 only the width; a press that gives
// no length to measure from changes nothing.
TEST(ImageZoomTool, ResizesByAspectMode) {
  struct Case {
    int mode;
    QPoint press, release;
    ClientQuad want;
  };
  const std::vector<Case> cases{
      {0, {120, 100}, {140, 100}, {{20, 180}, {20, 20}, {180, 20}, {180, 180}}},
      {0, {100, 80}, {100, 90}, {{80, 120}, {80, 80}, {120, 80}, {120, 120}}},
      {1, {110, 120}, {130, 140}, {{60, 180}, {60, 20}, {140, 20}, {140, 180}}},
      {2, {120, 110}, {110, 130}, {{80, 140}, {80, 60}, {120, 60}, {120, 140}}},
      {1, {120, 100}, {140, 130}, kImgSquare},
      {2, {100, 120}, {130, 140}, kImgSquare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.press.x());
    ImageToolFixture f;
    ImgMap* image = f.AddImage(kImgSquare);
    f.doc.SetCurrentImage(image);
    image->SetCentre(f.Map(100, 100));
    f.view->SetImageAspectMode(c.mode);
    f.SetTool(TOOL_IMAGE_SCALE, CM_IMAGE_SCALE);
    auto* tool = dynamic_cast<VcToolImageZoom*>(f.Track().GetTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetAspectMode(), c.mode);
    f.LeftDrag(c.press, c.release);
    f.ExpectCorners(*image, c.want);
    EXPECT_EQ(ImageToolFixture::Groups(*image), c.want == kImgSquare ? 0 : 1);
  }
}

// Ctrl+click with the rotate tool types the angle: Cancel takes the preview back and leaves nothing to
// undo or redo; OK turns the image clockwise about the reference point in one undo group.
TEST(ImageRotateTool, CtrlClickTypesTheAngle) {
  ImageToolFixture f;
  ImgMap* image = f.AddImage(kImgSquare);
  f.doc.SetCurrentImage(image);
  image->SetCentre(f.Map(100, 100));
  f.SetTool(TOOL_IMAGE_ROTATE, CM_IMAGE_ROTATE);
  const int counted = image->GetModifiedCount();
  bool ok = false;
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    d.SetDlgItemText(CImageRotDlg::IDC_ANGLE, "90");
    d.ClickButton(CImageRotDlg::IDC_PREVIEW);
    d.ClickButton(ok ? vn::IDOK : vn::IDCANCEL);
  });
  f.LeftClick({130, 70}, Qt::ControlModifier);
  EXPECT_EQ(shown, std::vector<int>{CImageRotDlg::IDD});
  f.ExpectCorners(*image, kImgSquare);
  EXPECT_EQ(ImageToolFixture::Groups(*image), 0);
  EXPECT_EQ(image->GetRedoLog()->GetGroupCount(), 0);
  EXPECT_EQ(image->GetModifiedCount(), counted);

  ok = true;
  f.LeftClick({130, 70}, Qt::ControlModifier);
  f.ExpectCorners(*image, {{60, 60}, {140, 60}, {140, 140}, {60, 140}});
  EXPECT_EQ(image->GetModifiedCount(), counted + 1);
  ASSERT_EQ(ImageToolFixture::Groups(*image), 1);
  ASSERT_TRUE(f.doc.UndoImagePlacement(false));
  f.ExpectCorners(*image, kImgSquare);
}

// Ctrl+right click with the resize tool asks the aspect mode again; the view keeps it for the next time.
TEST(ImageZoomTool, CtrlRightClickChoosesTheAspectMode) {
  ImageToolFixture f;
  ImgMap* image = f.AddImage(kImgSquare);
  f.doc.SetCurrentImage(image);
  image->SetCentre(f.Map(100, 100));
  f.SetTool(TOOL_IMAGE_SCALE, CM_IMAGE_SCALE);
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    d.CheckDlgButton(CImageAspectDlg::IDC_KEEP_HEIGHT, true);
    d.ClickButton(vn::IDOK);
  });
  f.RightClick({30, 30}, Qt::ControlModifier);
  EXPECT_EQ(shown, std::vector<int>{CImageAspectDlg::IDD});
  EXPECT_EQ(f.ToolId(), TOOL_IMAGE_SCALE);
  auto* tool = dynamic_cast<VcToolImageZoom*>(f.Track().GetTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetAspectMode(), 2);
  EXPECT_EQ(f.view->GetImageAspectMode(), 2);
  // Without Ctrl the right click leaves for the browse tool.
  f.RightClick({30, 30});
  EXPECT_NE(f.ToolId(), TOOL_IMAGE_SCALE);
}
