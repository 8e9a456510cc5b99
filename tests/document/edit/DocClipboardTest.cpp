// The document's clipboard commands: the edit layer's selection goes out under its format and comes back
// in as one undoable step, with the commands enabled only where they can work.
#include <gtest/gtest.h>

#include <string>

#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "TestSupport.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace {

// Asks the router to update a fresh CCmdUI for the one id and returns the state left in it, so the
// command's enabling rule is tested without running the command.
bool IsEnabled(vn::CommandRouter& router, int id) {
  vn::CCmdUI ui(id);
  router.Update(ui);
  return ui.IsEnabled();
}

}  // namespace

TEST(DocClipboard, CopiedPointsPasteIntoAnotherLayerAsOneStep) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  const std::string from = docfiles::WriteTokyoPoints(dir, "from.gen");
  const std::string into = docfiles::WritePointGen(dir, "into.gen", {{139.60, 35.60}});
  DocFixture f;
  CPuxDoc& doc = f.doc;
  vn::CommandRouter router;
  doc.RegisterFrameCommands(router);
  EXPECT_FALSE(IsEnabled(router, res::ID_EDIT_COPY)) << "no user layer";
  EXPECT_FALSE(IsEnabled(router, res::ID_EDIT_PASTE));

  // The last file opened becomes the edit layer, so the copy source goes second; "into" is reached
  // later as the front of UserLayers().
  ASSERT_TRUE(doc.OpenUserLayerFiles({into, from}));
  auto* source = static_cast<Gen*>(doc.GetEditLayer());
  ASSERT_EQ(source->GetPathName(), from);
  EXPECT_FALSE(IsEnabled(router, res::ID_EDIT_COPY)) << "nothing selected";
  source->Points()[2].status = ST_SELECTED;
  EXPECT_TRUE(IsEnabled(router, res::ID_EDIT_COPY));
  // The kind is changed just to test the enabling rule and has to go back to LK_GEN before the
  // copy.
  source->SetKind(LK_VNT_V3);
  EXPECT_FALSE(IsEnabled(router, res::ID_EDIT_COPY)) << "an old binary layer";
  source->SetKind(LK_GEN);
  EXPECT_TRUE(router.Execute(res::ID_EDIT_COPY));

  auto* target = static_cast<Gen*>(doc.UserLayers().front());
  doc.SetEditLayer(target);
  EXPECT_TRUE(IsEnabled(router, res::ID_EDIT_PASTE)) << "the clipboard holds the layer's format";
  target->SetReadOnly(true);
  EXPECT_FALSE(IsEnabled(router, res::ID_EDIT_PASTE));
  target->SetReadOnly(false);

  // Cleared so that the sizes below count the paste's repaint alone.
  f.hooks.layerRects.clear();
  EXPECT_TRUE(router.Execute(res::ID_EDIT_PASTE));
  // The target held one point, so the pasted one is number 2; its x of 139.75 and its text "p2"
  // show that place and attributes came over together.
  ASSERT_EQ(target->GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(target->Points()[2].x, 139.75);
  EXPECT_EQ(target->GetAttribute(2)->texts[0], "p2");
  EXPECT_EQ(target->GetModifiedCount(), 1);
  // rfind with position 0 matches only at the very start, so this asks whether the title begins
  // with the modified mark.
  EXPECT_EQ(f.hooks.title.rfind("* ", 0), 0u);
  ASSERT_EQ(f.hooks.layerRects.size(), 1u);
  ASSERT_EQ(f.hooks.layerRects[0].size(), 1u);
  EXPECT_DOUBLE_EQ(f.hooks.layerRects[0][0].xmin, 139.75);
  EXPECT_EQ(target->GetUndoCount(), 1);

  EXPECT_TRUE(router.Execute(res::ID_EDIT_UNDO));
  EXPECT_EQ(target->GetPointCount(), 1);
  EXPECT_EQ(target->GetModifiedCount(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}
