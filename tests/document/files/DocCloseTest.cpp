// Closing user layers with their save questions, background kinds, chosen layers, files and meshes, and the
// items of the layer trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "TestSupport.h"
#include "document/windows/CalloutWindow.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "tiles/GsimapLayer.h"
#include "tiles/VecTileManager.h"
#include "userlayer/Gen.h"

namespace {

// A background image whose position save is scripted. SaveCornerFile writes nothing and returns
// the answer given at construction, so one image can fail while its neighbours succeed in the same
// close.
class PositionedImage : public FakeImage {
 public:
  PositionedImage(LayerKind kind, const MapRect& extent, FileResult answer = FR_SUCCESS)
      : FakeImage(extent, kind), result(answer) {}
  // Counts and logs the attempt before the result is known to the caller, so an entry in savedLog
  // proves that a save was tried, not that it succeeded.
  FileResult SaveCornerFile() override {
    ++saves;
    if (savedLog) savedLog->push_back(GetPathName());
    return result;
  }
  FileResult result;
  int saves = 0;
  // Not owned, and null for images whose saves the test does not follow. The vector must live
  // until the last SaveCornerFile call on the image.
  std::vector<std::string>* savedLog = nullptr;
};

// Sets an extent and nothing else, which is enough here because the tests look only at how many
// meshes are left and at the rectangles handed to the repaint.
std::unique_ptr<GsiDemMesh> ClosableMesh(const MapRect& r) {
  auto m = std::make_unique<GsiDemMesh>();
  m->SetExtent(r);
  return m;
}

}  // namespace

TEST(DocClose, SaveQuestionsDecideWhetherTheLayerCloses) {
  struct Case {
    const char* what;
    LayerKind kind;
    int modified;
    bool readOnly;
    // Queued in this order before the close. An empty list goes with a null question, where no box
    // may appear.
    std::vector<int> answers;
    // Used in two ways. A text starting with the import word only selects the full import
    // question, while any other text is appended to "layer.gen" and compared whole.
    const char* question;  // after the layer name; null: no question
    bool closed;
  };
  // Import kinds ask even with a modified count of 0. When both reasons apply, the overwrite
  // question wins: the last row is an import with count 1 and expects the overwrite text. Yes on a
  // read-only layer also differs by question: the modified layer stays open, the unmodified import
  // closes.
  const Case cases[] = {
      {"plain", LK_GEN, 0, false, {}, nullptr, true},
      {"cancel", LK_GEN, 1, false, {vn::IDCANCEL}, " は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。", false},
      {"no", LK_GEN, 1, false, {vn::IDNO}, " は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。", true},
      // The save fails (this layer has no writer): the edits stay and so does the layer.
      {"failed save", LK_GEN, 1, false, {vn::IDYES}, " は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。", false},
      {"refused save", LK_GEN, 1, true, {vn::IDYES}, " は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。", false},
      {"import", LK_GEN_SHP_PLANE, 0, false, {vn::IDNO}, "インポートした ", true},
      {"import refused", LK_GEN_SHP_PLANE, 0, true, {vn::IDYES}, "インポートした ", true},
      {"import cancel", LK_GEN_SHP_LATLON, 0, false, {vn::IDCANCEL}, "インポートした ", false},
      {"modified import", LK_GEN_SHP_UTM, 1, false, {vn::IDNO}, " は変更されています。上書き保存しますか？\n保存しない場合は、編集結果が消えてしまいます。", true},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    // Gives the edit layer somewhere to go, so a completed close can be told from one that merely
    // clears the edit layer.
    FakeLayer* below = f.AddUserLayer("/d/below.gen");
    FakeLayer* layer = f.AddUserLayer("/nonexistent/layer.gen", c.kind);
    layer->counts[1] = 1;
    layer->SetModifiedCount(c.modified);
    layer->SetReadOnly(c.readOnly);
    doc.SetEditLayer(layer);
    // Must exist before the close, since the questions are asked from inside CloseUserLayer.
    vntest::ScopedMessageBoxes boxes;
    for (int a : c.answers) boxes.Answer(a);
    doc.CloseUserLayer(layer);
    const bool open = doc.OwnsLayer(layer);
    EXPECT_EQ(!open, c.closed) << c.what;
    if (c.question) {
      // Fatal on purpose, because the next line reads the first box and would index an empty list.
      ASSERT_FALSE(boxes.Boxes().empty()) << c.what;
      // Only the first box is compared, so a further message after the answer, such as one about a
      // failed save, does not fail the case.
      const std::string q = boxes.Boxes()[0].text;
      // rfind with position 0 can match only at index 0, which makes it a prefix test.
      if (std::string(c.question).rfind("インポート", 0) == 0) {
        EXPECT_EQ(q, "インポートした layer.gen をVeldeNokaのデータファイルとして保存しますか？"_sj) << c.what;
      } else {
        EXPECT_EQ(q, "layer.gen" + vntest::Sj(c.question)) << c.what;
      }
      // The mask leaves the button set alone, so the icon bits are not part of this check.
      EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNOCANCEL);
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    }
    if (open) {
      EXPECT_EQ(doc.GetEditLayer(), layer) << c.what << ": nothing else changes";
      EXPECT_EQ(layer->GetModifiedCount(), c.modified);
    } else {
      // The closed layer was the edit layer, so the role must pass to the one that is left. From
      // here on the layer pointer is not read again.
      EXPECT_EQ(doc.GetEditLayer(), below) << c.what;
      EXPECT_EQ(f.hooks.browseTool, 1);
      EXPECT_TRUE(doc.m_bLayerImageDirty);
    }
  }
}

// Follows the Yes answer to a save that works. That needs a real file and a real Gen, since the
// fake layers above have no writer.
TEST(DocClose, ASavedLayerCloses) {
  vntest::TempDir dir;
  const std::string path = docfiles::WriteTokyoPoints(dir, "s.gen");
  DocFixture f;
  ASSERT_TRUE(f.doc.OpenUserLayerFiles({path}));
  auto* gen = static_cast<Gen*>(f.doc.UserLayers().back());
  // Writing through Points() bypasses any edit command, so the modified count is set by hand. With
  // a count of 0 the close would ask nothing and the file would keep its old x.
  gen->Points()[2].x = 139.8;
  gen->SetModifiedCount(1);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  f.doc.CloseUserLayer(gen);
  EXPECT_TRUE(f.doc.UserLayers().empty());
  EXPECT_EQ(f.doc.GetEditLayer(), nullptr);
  // Checked on disk because the layer is gone by now. The writer uses exponent form with 14
  // decimals, so 139.8 appears as 1.39800000000000E+02.
  EXPECT_NE(vntest::ReadFileBytes(path).find("1.39800000000000E+02"), std::string::npos);
}

// A layer with a joined table can ask twice, and a Cancel at the second question must stop the
// whole close even though the first was already answered with No.
TEST(DocClose, CancelledJoinedTableQuestionKeepsTheLayer) {
  DocFixture f;
  FakeLayer* layer = f.AddUserLayer("/d/a.gen");
  layer->SetModifiedCount(1);
  layer->SetJoinedModifiedCount(1);
  layer->SetJoinedPath("/d/t.csv");
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);      // the layer's own question
  boxes.Answer(vn::IDCANCEL);  // the joined table's
  f.doc.CloseUserLayer(layer);
  EXPECT_TRUE(f.doc.OwnsLayer(layer));
  // Two boxes prove that the second question was reached; with one, the layer could have stayed
  // open for another reason.
  EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST(DocClose, EditLayerMovesToTheTopmostPlainLayer) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* a = f.AddUserLayer("/d/a.gen");
  FakeLayer* b = f.AddUserLayer("/d/b.gen");
  FakeLayer* c = f.AddUserLayer("/d/c.gen");
  FakeLayer* top = f.AddUserLayer("/d/top.gen");
  // The lowest layer is chosen so that the move shows: if the close of b left the edit layer
  // alone, the next check would find a and not top.
  doc.SetEditLayer(a);
  doc.CloseUserLayer(b);
  EXPECT_EQ(doc.GetEditLayer(), top) << "closing another layer also moves the edit layer";

  // Passing null as the group makes a new one. It holds the single member c, so closing c also
  // empties the group.
  PuxData* group = doc.SetUserLayerGroup(nullptr, "g", {c}, LK_GROUP_USER);
  ASSERT_NE(group, nullptr);
  // The group now sits last in the list, above top. A group cannot be left as the edit layer,
  // which is why the checks below expect top.
  ASSERT_EQ(doc.UserLayers().back(), group);
  doc.CloseUserLayer(c);
  EXPECT_FALSE(doc.OwnsLayer(group)) << "the group of the last member goes too";
  EXPECT_EQ(doc.UserLayers(), (LayerList{a, top}));
  EXPECT_EQ(doc.GetEditLayer(), top);
  doc.CloseUserLayer(top);
  doc.CloseUserLayer(a);
  EXPECT_EQ(doc.GetEditLayer(), nullptr);
  // With no edit layer the title falls back to the program name alone, without a path or a
  // separator.
  EXPECT_EQ(f.hooks.title, "VeldeNoka v5.4.0");
}

TEST(DocClose, CalloutsOfTheLayerAndSearchWindowsGo) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* a = f.AddUserLayer("/d/a.gen");
  FakeLayer* b = f.AddUserLayer("/d/b.gen");
  // Shared by both callouts, so a value of 1 says that one of them went; the remaining pointer
  // tells which.
  int destroyed = 0;
  auto* ofA = new FakeCallout(a, -1, &destroyed);
  auto* ofB = new FakeCallout(b, -1, &destroyed);
  // The window list takes ownership and the raw pointers are kept for comparison. After the close
  // of layer a, ofA is dangling and must not be read.
  doc.Windows().callouts.emplace_back(ofA);
  doc.Windows().callouts.emplace_back(ofB);
  auto* search = new FakeSearchWindow;
  doc.Windows().findAttr.reset(search);
  search->show();
  doc.CloseUserLayer(a);
  EXPECT_EQ(destroyed, 1);
  ASSERT_EQ(doc.Windows().callouts.size(), 1u);
  EXPECT_EQ(doc.Windows().callouts[0].get(), ofB);
  // Closing one layer must not disturb the leader lines of callouts that belong to another.
  EXPECT_EQ(ofB->leaderInvalidations, 0);
  EXPECT_TRUE(search->isVisible()) << "a user layer is left";
  doc.CloseUserLayer(b);
  // The window is hidden and not deleted when the last user layer goes. The raw pointer is read
  // here, so destroying the window in the close would break this test.
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(doc.Windows().callouts.empty());
}

TEST(DocClose, WholeImageKindsAskBeforeDroppingMovedPositions) {
  // Both kinds keep one draw-order entry for each image, unlike the image series tested further
  // down, which has one entry for the kind.
  for (LayerKind kind : {LK_IMG_NRM, LK_IMG_MAP}) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    std::vector<std::string> saved;
    // Three images cover the three outcomes: a moved one whose save works, a moved one whose save
    // fails, and an unmoved one. Their extents do not overlap, so the repaint rectangles show
    // which images were closed.
    auto keep = std::make_unique<PositionedImage>(kind, MapRect{0, 0, 1, 1});
    keep->savedLog = &saved;
    keep->SetPathName("/d/keep.png");
    keep->SetModifiedCount(1);
    auto failing = std::make_unique<PositionedImage>(kind, MapRect{2, 2, 3, 3}, FR_WRITE_FAILED);
    failing->SetPathName("/d/fail.png");
    failing->SetModifiedCount(1);
    // Its modified count is left alone, so it closes without a question and adds no box.
    auto plain = std::make_unique<PositionedImage>(kind, MapRect{4, 4, 5, 5});
    PositionedImage* k = f.Add(std::move(keep), *doc.ImageLayers(kind));
    PositionedImage* fail = f.Add(std::move(failing), *doc.ImageLayers(kind));
    PositionedImage* p = f.Add(std::move(plain), *doc.ImageLayers(kind));
    for (PuxData* image : {static_cast<PuxData*>(k), static_cast<PuxData*>(fail), static_cast<PuxData*>(p)}) {
      doc.RasterOrder().push_back(DrawOrderEntry::Layer(image));
    }
    // The current image is one that will be closed, so the document has to drop the pointer rather
    // than keep it dangling.
    doc.SetCurrentImage(p);
    vntest::ScopedMessageBoxes boxes;
    // Two answers for three boxes: the third reports the failed write and comes without a queued
    // answer.
    boxes.Answer(vn::IDYES);
    boxes.Answer(vn::IDYES);
    doc.CloseBackgroundKind(kind);
    ASSERT_EQ(boxes.Boxes().size(), 3u) << kind << ": a question per moved image, then the failed write";
    EXPECT_EQ(boxes.Boxes()[0].text, "keep.png の位置設定ファイルを保存しますか？"_sj);
    EXPECT_EQ(boxes.Boxes()[0].type, vn::MB_YESNO | vn::MB_ICONWARNING);
    EXPECT_EQ(saved, std::vector<std::string>{"/d/keep.png"});
    EXPECT_FALSE(doc.OwnsLayer(k)) << "closed after its position was kept";
    EXPECT_TRUE(doc.OwnsLayer(fail)) << kind << ": a position that could not be kept keeps its image";
    EXPECT_EQ(doc.ImageLayers(kind)->size(), 1u);
    EXPECT_EQ(doc.RasterOrder().size(), 1u);
    EXPECT_EQ(doc.GetCurrentImage(), nullptr);
    ASSERT_EQ(f.hooks.backgroundRects.size(), 1u);
    // One repaint call covers the whole close, in list order. The rectangle {2, 2, 3, 3} is
    // missing because that image stayed.
    EXPECT_EQ(f.hooks.backgroundRects[0], (std::vector<MapRect>{{0, 0, 1, 1}, {4, 4, 5, 5}}));
  }
}

TEST(DocClose, NoDropsTheMovedPosition) {
  DocFixture f;
  auto image = std::make_unique<PositionedImage>(LK_IMG_NRM, MapRect{0, 0, 1, 1});
  image->SetModifiedCount(1);
  PositionedImage* i = f.Add(std::move(image), *f.doc.ImageLayers(LK_IMG_NRM));
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  // Closing chosen images goes through the same question as closing the whole kind. After No the
  // image still closes; its save counter cannot be checked because the object no longer exists.
  f.doc.CloseRasterLayers(LK_IMG_NRM, {i});
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(f.doc.ImageLayers(LK_IMG_NRM)->empty());
}

TEST(DocClose, BackgroundKindsAndSets) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // Comes first in the tests here that use the DM set or a DEM handler.
  doc.CreateDataManagers(nullptr, nullptr);
  auto shp = std::make_unique<FakeLayer>();
  shp->SetKind(LK_SHP_LATLON);
  PuxData* s = f.Add(std::move(shp), *doc.ShpLayers(LK_SHP_LATLON));
  // A Shapefile layer has its own draw-order entry, whereas DM and the DEM kinds share one entry
  // for all their data. The vector order therefore holds two entries after the setup: this layer
  // and the DM kind.
  doc.VectorOrder().push_back(DrawOrderEntry::Layer(s));
  doc.GetDmSet()->AddFile(std::make_unique<FakeLayer>());
  doc.AddVectorKindToDrawOrder(LK_DM);
  GsiDem* dem = doc.GetDemHandler(LK_DEM_GML5);
  dem->AddMesh(ClosableMesh({1, 1, 2, 2}));
  dem->AddMesh(ClosableMesh({3, 3, 4, 4}));
  doc.AddRasterKindToDrawOrder(LK_DEM_GML5);

  // Added after the DM kind entered the draw order, and no second entry results, so the order
  // still has two entries after this file is closed.
  auto second = std::make_unique<FakeLayer>();
  second->SetExtent({5, 5, 6, 6});
  PuxData* dmFile = second.get();
  doc.GetDmSet()->AddFile(std::move(second));
  doc.CloseVectorLayers(LK_DM, {dmFile});
  EXPECT_EQ(doc.GetDmSet()->GetFiles().size(), 1u) << "the chosen DM file only";
  EXPECT_EQ(doc.VectorOrder().size(), 2u) << "the set keeps its entry while it holds files";
  EXPECT_EQ(f.hooks.updates, 1);
  // Reset so that the next check counts the repaint of one close only.
  f.hooks.updates = 0;

  doc.CloseBackgroundKind(LK_SHP_LATLON);
  EXPECT_TRUE(doc.ShpLayers(LK_SHP_LATLON)->empty());
  EXPECT_EQ(doc.VectorOrder(), DrawOrderList{DrawOrderEntry::Kind(LK_DM)});
  EXPECT_EQ(f.hooks.updates, 1) << "a full layer repaint";
  doc.CloseBackgroundKind(LK_DM);
  EXPECT_TRUE(doc.IsDmEmpty());
  EXPECT_TRUE(doc.VectorOrder().empty());
  doc.CloseBackgroundKind(LK_DEM_GML5);
  EXPECT_TRUE(dem->IsEmpty());
  EXPECT_TRUE(doc.RasterOrder().empty());
  ASSERT_EQ(f.hooks.backgroundRects.size(), 1u);
  // The raster close hands over the extent of each mesh it removed, in the order in which the
  // meshes were added.
  EXPECT_EQ(f.hooks.backgroundRects[0], (std::vector<MapRect>{{1, 1, 2, 2}, {3, 3, 4, 4}}));
  EXPECT_EQ(doc.OwnedLayerCount(), 0);
  // User layers are not a background kind, so the call must fall through without adding a repaint.
  doc.CloseBackgroundKind(LK_GEN);  // nothing for another kind
  EXPECT_EQ(f.hooks.backgroundRects.size(), 1u);
}

TEST(DocClose, ChosenVectorLayersRepaintByGeometry) {
  // The two geometries take different repaint paths: a closed point layer updates everything, and
  // a closed line layer repaints only its extent.
  for (int geom : {GEOM_POINT, GEOM_LINE}) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    auto a = std::make_unique<FakeLayer>();
    a->SetGeomType(geom);
    a->SetExtent({1, 1, 2, 2});
    PuxData* layer = f.Add(std::move(a), doc.DxfLayers());
    auto other = std::make_unique<FakeLayer>();
    // The document owns this layer, but it lives in the BKL list. Passing it with LK_DXF checks
    // that the close looks in the list of the given kind.
    PuxData* elsewhere = f.Add(std::move(other), doc.BklLayers());
    doc.CloseVectorLayers(LK_DXF, {layer, elsewhere});
    EXPECT_FALSE(doc.OwnsLayer(layer));
    EXPECT_TRUE(doc.OwnsLayer(elsewhere)) << "a layer not in the kind's list is skipped";
    if (geom == GEOM_POINT) {
      EXPECT_EQ(f.hooks.updates, 1);
      EXPECT_TRUE(f.hooks.layerRects.empty());
    } else {
      EXPECT_EQ(f.hooks.updates, 0);
      // The outer vector holds the calls and the inner one the rectangles of a call. One call with
      // one rectangle shows that the skipped layer added nothing.
      const std::vector<std::vector<MapRect>> expected = {{MapRect{1, 1, 2, 2}}};
      EXPECT_EQ(f.hooks.layerRects, expected);
    }
  }
}

TEST(DocClose, FolderDataGoByPath) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  // The repeated path is deliberate: one folder can yield several layers, and all of them carry
  // the path of the same list file.
  for (const char* p : {"/d/kkd/list.txt", "/d/kkd/list.txt", "/d/other/list.txt"}) {
    auto l = std::make_unique<FakeLayer>();
    l->SetPathName(p);
    f.Add(std::move(l), doc.KkdLayers());
  }
  doc.AddVectorKindToDrawOrder(LK_KKD);
  // The upper-case path must still match, so the comparison ignores case. It removes two layers
  // and leaves the third, which keeps the kind's single entry in the order.
  doc.CloseVectorLayerFiles(LK_KKD, {"/D/KKD/LIST.TXT"});
  EXPECT_EQ(doc.KkdLayers().size(), 1u) << "two layers of one folder share its path and go together";
  EXPECT_EQ(doc.VectorOrder().size(), 1u);
  doc.CloseVectorLayerFiles(LK_KKD, {"/d/other/list.txt"});
  EXPECT_TRUE(doc.VectorOrder().empty());
  // One repaint for each call, although the first call closed two layers.
  EXPECT_EQ(f.hooks.layerRects.size(), 2u);
}

TEST(DocClose, ImageSeriesLeaveTheOrderWithTheirLastImage) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeImage* a = f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_GSI), *doc.ImageLayers(LK_IMG_GSI));
  FakeImage* b = f.Add(std::make_unique<FakeImage>(MapRect{1, 1, 2, 2}, LK_IMG_GSI), *doc.ImageLayers(LK_IMG_GSI));
  // One entry stands for the whole series, so it may go only when the list is empty: closing a
  // leaves it, closing b removes it.
  doc.AddRasterKindToDrawOrder(LK_IMG_GSI);
  doc.CloseRasterLayers(LK_IMG_GSI, {a});
  EXPECT_EQ(doc.RasterOrder().size(), 1u);
  doc.CloseRasterLayers(LK_IMG_GSI, {b});
  EXPECT_TRUE(doc.RasterOrder().empty());
  const std::vector<MapRect> last = {MapRect{1, 1, 2, 2}};
  EXPECT_EQ(f.hooks.backgroundRects.back(), last);
}

TEST(DocClose, MeshesChosenOrInAnArea) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  GsiDem* dem = doc.GetDemHandler(LK_DEM_ASTER);
  dem->AddMesh(ClosableMesh({0, 0, 1, 1}));
  dem->AddMesh(ClosableMesh({5, 5, 6, 6}));
  dem->AddMesh(ClosableMesh({10, 10, 11, 11}));
  doc.AddRasterKindToDrawOrder(LK_DEM_ASTER);
  // The pointer is only borrowed from the handler, which destroys the mesh during the call.
  doc.CloseDemMeshes(LK_DEM_ASTER, {dem->GetMeshes().front().get()});
  EXPECT_EQ(dem->GetMeshes().size(), 2u);
  // The rectangles are gathered before the removal, so the closed mesh is included: three
  // rectangles for one mesh closed.
  EXPECT_EQ(f.hooks.backgroundRects.back().size(), 3u) << "every mesh before the close";

  // The area close has no kind argument and works on the kind stored here, so this must be set
  // first.
  doc.LastDemKind() = LK_DEM_ASTER;
  doc.CloseDemMeshesInRect({20, 20}, {30, 30});
  // The single entry is the one from the earlier close, so this call added none.
  EXPECT_EQ(f.hooks.backgroundRects.size(), 1u) << "over no mesh nothing is repainted";
  EXPECT_TRUE(f.hooks.demFrames.empty());
  // The corners are put in order first, giving x from 0 to 6 and y from 4 to 7. The mesh {5, 5, 6,
  // 6} is hit, its right edge lying on the border, and {10, 10, 11, 11} is not.
  doc.CloseDemMeshesInRect({6, 4}, {0, 7});
  EXPECT_EQ(dem->GetMeshes().size(), 1u) << "corners in any order; an edge touching counts";
  EXPECT_EQ(f.hooks.demFrames, std::vector<const GsiDem*>{dem});
  // Encloses the last mesh, so the handler becomes empty and its draw-order entry has to go with
  // it.
  doc.CloseDemMeshesInRect({9, 9}, {12, 12});
  EXPECT_TRUE(doc.RasterOrder().empty()) << "the kind leaves the raster order with its last mesh";
}

TEST(DocClose, DxfFilesOfSheetsInAnArea) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto sheet = std::make_unique<FakeLayer>();
  // Neither layer is given an extent, so the sheet's place can come only from its file name. The
  // search rectangle is in degrees, longitude first.
  sheet->SetPathName("/d/09ld3513.dxf");
  sheet->SetKind(LK_DXF);
  PuxData* s = f.Add(std::move(sheet), doc.DxfLayers());
  auto plain = std::make_unique<FakeLayer>();
  plain->SetPathName("/d/site.dxf");
  plain->SetKind(LK_DXF);
  PuxData* p = f.Add(std::move(plain), doc.DxfLayers());
  doc.CloseDxfFilesInRect({139.60, 35.62}, {139.62, 35.64});
  EXPECT_FALSE(doc.OwnsLayer(s));
  EXPECT_TRUE(doc.OwnsLayer(p)) << "a name that names no sheet is neither closed";
  ASSERT_EQ(f.hooks.pathFrames.size(), 1u);
  EXPECT_TRUE(f.hooks.pathFrames[0].empty()) << "... nor framed";
}

TEST(DocClose, TreeItemsCloseGroupsWithTheirMembers) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  auto m1 = std::make_unique<FakeLayer>();
  m1->SetKind(LK_SHP_PLANE);
  auto m2 = std::make_unique<FakeLayer>();
  m2->SetKind(LK_SHP_UTM);
  PuxData* a = f.Add(std::move(m1), *doc.ShpLayers(LK_SHP_PLANE));
  PuxData* b = f.Add(std::move(m2), *doc.ShpLayers(LK_SHP_UTM));
  doc.VectorOrder().push_back(DrawOrderEntry::Layer(a));
  doc.VectorOrder().push_back(DrawOrderEntry::Layer(b));
  // The members are of two Shapefile kinds and live in two lists, so closing the group has to find
  // each one in the list of its own kind.
  PuxData* group = doc.SetVectorLayerGroup(nullptr, "g", {a, b}, LK_GROUP_SHP);
  ASSERT_NE(group, nullptr);
  doc.GetDmSet()->AddFile(std::make_unique<FakeLayer>());
  doc.AddVectorKindToDrawOrder(LK_DM);
  // A group entry and a kind entry in one call: the first must expand to its members, the second
  // must empty the DM set.
  doc.CloseVectorTreeItems({DrawOrderEntry::Layer(group), DrawOrderEntry::Kind(LK_DM)});
  EXPECT_EQ(doc.OwnedLayerCount(), 0) << "both members and, with the last, the group";
  EXPECT_TRUE(doc.IsDmEmpty());
  EXPECT_TRUE(doc.VectorOrder().empty());

  // The kind number 70 is turned into two separate indexes, one for the tile record and one for
  // its display switch. Both are turned on here so that the close can be seen to clear both.
  GsimapLayer* tiles = doc.GetGsimapRecord(CPuxDoc::TileRecordIndex(70));
  tiles->enabled = 1;
  doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(70)] = 1;
  doc.GetVecTileManager()->enabled = 1;
  doc.AddRasterKindToDrawOrder(70);
  doc.AddRasterKindToDrawOrder(LK_VECTILE);
  FakeImage* image = f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_NRM), *doc.ImageLayers(LK_IMG_NRM));
  doc.RasterOrder().push_back(DrawOrderEntry::Layer(image));
  PuxData* imageGroup = doc.SetRasterLayerGroup(nullptr, "i", {image}, LK_GROUP_IMGNRM);
  // The vector close above may already have raised the counter, so only the difference is checked.
  // Three raster items together must cause one update.
  const int updatesBefore = f.hooks.updates;
  doc.CloseRasterTreeItems({DrawOrderEntry::Kind(70), DrawOrderEntry::Kind(LK_VECTILE), DrawOrderEntry::Layer(imageGroup)});
  EXPECT_EQ(tiles->enabled, 0) << "the record is reset, not only its switch";
  EXPECT_EQ(doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(70)], 0);
  EXPECT_EQ(doc.GetVecTileManager()->enabled, 0);
  EXPECT_TRUE(doc.RasterOrder().empty());
  EXPECT_EQ(doc.OwnedLayerCount(), 0);
  EXPECT_TRUE(doc.m_bBackgroundImageDirty);
  EXPECT_EQ(f.hooks.updates, updatesBefore + 1);
}

// Fills one store of each sort: user layers, a DEM handler, a KBN set and a tile record. If
// CloseAllLayers forgets one of them, the check for that store fails.
TEST(DocClose, EverythingAtOnce) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  f.AddUserLayer("/d/a.gen");
  doc.GetDemHandler(LK_DEM_TIFF)->AddMesh(ClosableMesh({0, 0, 1, 1}));
  doc.GetKbnSet(LK_KBN)->AddLayer(std::make_unique<FakeLayer>());
  doc.GetGsimapRecord(3)->enabled = 1;
  // No answers are queued, because the close must not get as far as asking.
  vntest::ScopedMessageBoxes boxes;
  doc.CloseAllLayers();
  EXPECT_TRUE(boxes.Boxes().empty()) << "no questions";
  EXPECT_EQ(doc.OwnedLayerCount(), 0);
  EXPECT_TRUE(doc.AreDemHandlersEmpty());
  EXPECT_TRUE(doc.AreKbnSetsEmpty());
  EXPECT_EQ(doc.GetGsimapRecord(3)->enabled, 0);
}
