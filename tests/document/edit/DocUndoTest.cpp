// Binary user layers through the document, and the document's undo and redo commands with their menu texts.
#include <gtest/gtest.h>

#include <string>

#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace {

// A ".vnt" file of two points written by the layer's own writer, with the layer flag of kind 1 or not.
std::string WriteVntPoints(const vntest::TempDir& dir, const std::string& name, LayerKind kind) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetKind(kind);
  // An empty record goes in first, so that a point's record index equals its userId:
  // GetAttribute(2) is then the record with "p2".
  g.Attributes().push_back(std::make_unique<GENATR>());
  for (int k = 0; k < 2; ++k) {
    GENPNT* p = g.Points().Append();
    p->userId = k + 1;
    p->x = 139.7 + 0.01 * k;
    p->y = 35.68;
    auto attr = std::make_unique<GENATR>();
    attr->texts[0] = "p" + std::to_string(k + 1);
    g.Attributes().push_back(std::move(attr));
  }
  const std::string path = dir.Path() + name;
  // EXPECT and not ASSERT, because the fatal gtest macros need a function that returns void.
  EXPECT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);
  return path;
}

// Asks the router for the state of a menu item without running the command. Each call uses a new
// CCmdUI, so nothing carries over from an earlier query; the text is returned and the enabled
// state goes out through the reference.
std::string UpdateText(vn::CommandRouter& router, int id, bool& enabled) {
  vn::CCmdUI ui(id);
  router.Update(ui);
  enabled = ui.IsEnabled();
  return ui.GetText();
}

}  // namespace

TEST(DocUndo, BinaryUserLayersOpenByTheirHeaderKind) {
  vntest::TempDir dir;
  const std::string v5 = WriteVntPoints(dir, "five.vnt", LK_VNT);
  const std::string flagged = WriteVntPoints(dir, "flagged.vnt", LK_VNT_V3);
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(f.doc.OpenUserLayerFiles({v5, flagged}));
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(f.doc.UserLayers().size(), 2u);
  const auto* five = dynamic_cast<Gen*>(f.doc.UserLayers().front());
  const auto* one = dynamic_cast<Gen*>(f.doc.UserLayers().back());
  ASSERT_TRUE(five && one);
  EXPECT_EQ(five->GetKind(), LK_VNT);
  EXPECT_EQ(one->GetKind(), LK_VNT_V3);
  EXPECT_EQ(five->GetPathName(), v5);
  EXPECT_EQ(five->GetFeatureCount(), 2);
  EXPECT_EQ(five->GetAttribute(2)->texts[0], "p2");
  // Of several files opened together, the last one becomes the edit layer.
  EXPECT_EQ(f.doc.GetEditLayer(), one);

  // Saved over its own file, a picture path next to it stays absolute (stored plus one).
  const std::string picture = dir.Write("photo.jpg", "x");
  auto* edit = static_cast<Gen*>(f.doc.UserLayers().front());
  edit->GetAttribute(1)->texts[5] = picture;
  edit->SetModifiedCount(1);
  EXPECT_EQ(f.doc.SaveLayer(edit), CPuxDoc::SAVE_DONE);
  std::string shifted = picture;
  // The file holds the path with each byte raised by one, so "a" is stored as "b"; searching for
  // the plain path would not show how it was written.
  for (char& c : shifted) c = static_cast<char>(c + 1);
  EXPECT_NE(vntest::ReadFileBytes(v5).find(shifted), std::string::npos);
  // Read into a new layer, so that the path compared comes from the file and not from the layer
  // still in memory.
  Gen back;
  ASSERT_EQ(back.LoadVnt(v5.c_str()), FR_SUCCESS);
  EXPECT_EQ(back.GetAttribute(1)->texts[5], picture);
}

TEST(DocUndo, UndoAndRedoCommandsMoveTheNamedStep) {
  vntest::TempDir dir;
  const std::string path = docfiles::WriteTokyoPoints(dir, "p.gen");
  DocFixture f;
  CPuxDoc& doc = f.doc;
  vn::CommandRouter router;
  doc.RegisterFrameCommands(router);
  bool enabled = true;
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_UNDO, enabled), std::string("元に戻す(&U)\tCtrl+Z"_sj));
  EXPECT_FALSE(enabled) << "no user layer";
  EXPECT_TRUE(router.Send(res::ID_EDIT_UNDO)) << "sent anyway, the command does nothing";

  ASSERT_TRUE(doc.OpenUserLayerFiles({path}));
  auto* g = static_cast<Gen*>(doc.GetEditLayer());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_UNDO, enabled), std::string("元に戻す(&U)\tCtrl+Z"_sj));
  EXPECT_FALSE(enabled) << "nothing to undo";

  // An edit as the editing operations record it: a new point and its attribute record, one named group.
  g->GetUndoLog()->BeginGroup("点の追加"_sj, true);
  GENPNT* p = g->Points().Append();
  p->userId = 3;
  p->x = 139.8;
  p->y = 35.72;
  g->Attributes().push_back(std::make_unique<GENATR>());
  // The markers carry the number of the new point, 3, under which it is also found as Points()[3]
  // below.
  g->GetUndoLog()->AppendMarker(UNDO_POINT_ADDED, 3);
  g->GetUndoLog()->AppendMarker(UNDO_ATTRIBUTES_ADDED, 3);
  // Set by hand, since the point was appended directly. Undo takes the count from 1 back to 0,
  // which clears the "* " from the title, and redo raises it to 1 again.
  g->SetModifiedCount(1);
  doc.UpdateFrameTitle();
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_UNDO, enabled), std::string("元に戻す(&U)　点の追加\tCtrl+Z"_sj));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_REDO, enabled), std::string("やり直し(&R)\tCtrl+Y"_sj));
  EXPECT_FALSE(enabled);

  // Drops the rectangles gathered so far, so that the one counted below comes from the undo; its
  // xmin of 139.8 is the x of the point taken back.
  f.hooks.layerRects.clear();
  EXPECT_TRUE(router.Execute(res::ID_EDIT_UNDO));
  // Undo marks the point as deleted and leaves it in the list, so redo can bring it back by
  // resetting its status.
  EXPECT_EQ(g->Points()[3].status, ST_DELETED);
  EXPECT_EQ(g->GetModifiedCount(), 0);
  EXPECT_EQ(f.hooks.title, path + " - VeldeNoka v5.4.0") << "back where it was saved";
  ASSERT_EQ(f.hooks.layerRects.size(), 1u);
  ASSERT_FALSE(f.hooks.layerRects[0].empty());
  EXPECT_DOUBLE_EQ(f.hooks.layerRects[0][0].xmin, 139.8);
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_UNDO, enabled), std::string("元に戻す(&U)\tCtrl+Z"_sj));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_REDO, enabled), std::string("やり直し(&R)　点の追加\tCtrl+Y"_sj));
  EXPECT_TRUE(enabled);

  EXPECT_TRUE(router.Execute(res::ID_EDIT_REDO));
  EXPECT_EQ(g->Points()[3].status, ST_NORMAL);
  EXPECT_EQ(g->GetModifiedCount(), 1);
  EXPECT_EQ(f.hooks.title, "* " + path + " - VeldeNoka v5.4.0");
  // Redo moves the step back to the undo side, so it can be undone again and nothing is left to
  // redo.
  EXPECT_EQ(g->GetUndoCount(), 1);
  EXPECT_EQ(g->GetRedoCount(), 0);
  EXPECT_EQ(UpdateText(router, res::ID_EDIT_UNDO, enabled), std::string("元に戻す(&U)　点の追加\tCtrl+Z"_sj));
  EXPECT_TRUE(enabled);
}
