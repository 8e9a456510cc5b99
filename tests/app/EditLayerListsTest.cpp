// Layer lists with check boxes follow the running document's edit layer.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "layer/FakeLayer.h"

// Checks that CheckListBox::CurrentEditLayer() follows the running app's document: null before an
// edit layer is set, then the layer set last. The inner block ends the app, after which the answer
// must be null again instead of a dangling layer.
TEST(EditLayerLists, FollowTheDocumentsEditLayerWhileTheAppRuns) {
  {
    StartedApp s;
    ASSERT_TRUE(s.app.InitInstance());
    CPuxDoc& doc = *s.app.Document();
    EXPECT_EQ(CheckListBox::CurrentEditLayer(), nullptr);
    PuxData* a = doc.AddLayer(std::make_unique<FakeLayer>(1), doc.UserLayers());
    PuxData* b = doc.AddLayer(std::make_unique<FakeLayer>(1), doc.UserLayers());
    doc.SetEditLayer(a);
    EXPECT_EQ(CheckListBox::CurrentEditLayer(), a);
    doc.SetEditLayer(b);
    EXPECT_EQ(CheckListBox::CurrentEditLayer(), b);
  }
  EXPECT_EQ(CheckListBox::CurrentEditLayer(), nullptr) << "nothing is asked of a closed document";
}
