#include <gtest/gtest.h>

#include "layer/PuxUndo.h"

TEST(PuxUndo, GroupsAreCountedAndANewStepEmptiesThePartner) {
  PuxUndo undo, redo;
  undo.SetPartner(&redo);
  redo.SetPartner(&undo);
  EXPECT_EQ(undo.GetGroupCount(), 0);
  EXPECT_EQ(undo.GetLastGroupName(), nullptr);

  redo.BeginGroup("redo step", false);
  undo.BeginGroup("first", false);
  EXPECT_EQ(redo.GetGroupCount(), 1) << "without the flag the partner is kept";
  undo.BeginGroup("second", true);
  EXPECT_EQ(undo.GetGroupCount(), 2);
  EXPECT_STREQ(undo.GetLastGroupName(), "second");
  EXPECT_EQ(redo.GetGroupCount(), 0);
  EXPECT_EQ(redo.GetLastGroupName(), nullptr);

  undo.Clear();
  EXPECT_EQ(undo.GetGroupCount(), 0);
  EXPECT_EQ(undo.GetLastGroupName(), nullptr);
}
