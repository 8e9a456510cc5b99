// The user's first road through the document's own commands: open a ".gen" file, see it listed, save it
// under a new name, close it. The file dialogs are answered by the test hook.
#include <gtest/gtest.h>

#include <string>

#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "TestSupport.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

TEST(DocCommands, OpenSaveUnderANewNameAndClose) {
  vntest::TempDir dir;
  const std::string path = docfiles::WriteTokyoPoints(dir, "first.gen");
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.SetDataFolder(DF_GEN, dir.Path());
  vn::CommandRouter router;
  doc.RegisterFrameCommands(router);
  EXPECT_TRUE(router.IsEnabled(res::ID_FILE_OPEN));
  for (int id : {res::ID_FILE_CLOSE, res::ID_FILE_SAVE, res::ID_FILE_SAVE_AS}) {
    EXPECT_FALSE(router.IsEnabled(id)) << id << " needs a user layer";
  }

  vntest::ScopedFileDialogs dialogs;
  dialogs.Cancel();
  EXPECT_TRUE(router.Execute(res::ID_FILE_OPEN));
  EXPECT_TRUE(doc.UserLayers().empty()) << "a cancelled dialog opens nothing";
  dialogs.Answer({path});
  router.Execute(res::ID_FILE_OPEN);
  ASSERT_EQ(dialogs.Requests().size(), 2u);
  const vn::FileDialogRequest& open = dialogs.Requests()[1];
  EXPECT_EQ(open.title, "ユーザレイヤファイルの選択"_sj);
  EXPECT_EQ(open.filter, "VeldeNokaデータ (*.gen, *.vnt)|*.gen;*.vnt|シェープファイル (*.shp)|*.shp||"_sj);
  EXPECT_EQ(open.initialFolder, dir.Path());
  EXPECT_TRUE(open.multiSelect);
  ASSERT_EQ(doc.UserLayers().size(), 1u);
  auto* layer = static_cast<Gen*>(doc.GetEditLayer());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetName(), "first.gen （点）"_sj);
  EXPECT_EQ(f.hooks.title, path + " - VeldeNoka v5.4.0");

  // An edit, then the save under a new name.
  layer->Points()[1].y = 35.69;
  layer->SetModifiedCount(1);
  doc.UpdateFrameTitle();
  EXPECT_EQ(f.hooks.title, "* " + path + " - VeldeNoka v5.4.0");
  const std::string second = dir.Path() + "second";
  dialogs.Answer({second});
  EXPECT_TRUE(router.Execute(res::ID_FILE_SAVE_AS));
  EXPECT_EQ(dialogs.Requests().back().defaultName, "first");
  EXPECT_EQ(layer->GetPathName(), second + ".gen");
  EXPECT_EQ(f.hooks.title, second + ".gen - VeldeNoka v5.4.0");
  EXPECT_NE(vntest::ReadFileBytes(second + ".gen").find("3.56900000000000E+01"), std::string::npos);
  EXPECT_EQ(vntest::ReadFileBytes(path).find("3.56900000000000E+01"), std::string::npos) << "the first file stays";

  // Saving over its own file asks nothing.
  layer->Points()[2].y = 35.71;
  layer->SetModifiedCount(1);
  EXPECT_TRUE(router.Execute(res::ID_FILE_SAVE));
  EXPECT_EQ(dialogs.Requests().size(), 3u);
  EXPECT_EQ(layer->GetModifiedCount(), 0);

  // Closing asks nothing for a saved layer and leaves an empty document.
  layer->SetReadOnly(true);
  EXPECT_FALSE(router.IsEnabled(res::ID_FILE_SAVE)) << "a read-only edit layer is not saved";
  EXPECT_TRUE(router.IsEnabled(res::ID_FILE_CLOSE));
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(router.Execute(res::ID_FILE_CLOSE));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(doc.UserLayers().empty());
  EXPECT_EQ(doc.OwnedLayerCount(), 0);
  EXPECT_EQ(doc.GetEditLayer(), nullptr);
  EXPECT_EQ(f.hooks.title, "VeldeNoka v5.4.0");
  doc.OnCloseEditLayer();
  doc.OnSaveEditLayer();
  EXPECT_TRUE(boxes.Boxes().empty()) << "without a user layer the commands do nothing";
}
