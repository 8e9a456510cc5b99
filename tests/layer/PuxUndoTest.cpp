/*
 * Exercises the undo log on its own: BeginGroup opens a step, entries are appended as a header
 * plus payload, and the bytes are walked back by the lengths kept in the headers. Two logs can be
 * made partners, so that a step begun with the flag set in one empties the other. The menu texts
 * are built from the name of the group begun last.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "layer/PuxUndo.h"

TEST(PuxUndo, GroupsAreCountedAndANewStepEmptiesThePartner) {
  PuxUndo undo, redo;
  undo.SetPartner(&redo);
  redo.SetPartner(&undo);
  EXPECT_EQ(undo.GetGroupCount(), 0);
  EXPECT_EQ(undo.GetLastGroupName(), nullptr);

  // The redo log gets a group first, so that there is something to lose: "first" passes false and
  // leaves it, "second" passes true and empties it.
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

TEST(PuxUndo, EntriesAreWalkedByTheirLengthsAndSurviveGrowth) {
  PuxUndo log;
  log.BeginGroup("g", false);
  const std::string payload(200000, 'x');  // beyond the first growth step
  // The stored length counts the header too, so the next entry starts at offset + length: the
  // marker below lies at kUndoHeaderBytes + 200000.
  ASSERT_TRUE(log.AppendHeader(UndoEntryHeader{3, 7, static_cast<std::int32_t>(kUndoHeaderBytes + payload.size())}));
  log.AppendBytes(payload.data(), payload.size());
  log.AppendMarker(12, 9);
  EXPECT_GE(log.GetCapacity(), log.GetLength());
  std::vector<int> offsets;
  log.CollectEntryOffsets(0, log.GetLength(), offsets);
  ASSERT_EQ(offsets, (std::vector<int>{0, static_cast<int>(kUndoHeaderBytes + payload.size())}));
  EXPECT_EQ(log.ReadHeader(offsets[0]).index, 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log.EntryPayload(0)), payload.size()), payload);
  const UndoEntryHeader marker = log.ReadHeader(offsets[1]);
  EXPECT_EQ(marker.kind, 12);
  EXPECT_EQ(marker.index, 9);
  EXPECT_EQ(marker.length, kUndoHeaderBytes);
  // The vector still holds the two offsets of the first walk; an empty range must replace them
  // with nothing, not add to them.
  log.CollectEntryOffsets(offsets[1], offsets[1], offsets);
  EXPECT_TRUE(offsets.empty());

  // Applying cuts the length back to the group start; the buffer is kept.
  const int capacity = log.GetCapacity();
  log.TruncateTo(0);
  log.PopGroup();
  EXPECT_EQ(log.GetLength(), 0);
  EXPECT_EQ(log.GetCapacity(), capacity);
}

TEST(PuxUndo, PoppingWithoutAGroupWarnsAndTheBaseAppliesNothing) {
  vntest::ScopedMessageBoxes boxes;
  PuxUndo log;
  log.PopGroup();
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "m_vGroup.pop_back()\n");
  EXPECT_EQ(boxes.Boxes()[1].text, "m_vGroupName.pop_back()\n");
  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  log.BeginGroup("g", false);
  EXPECT_FALSE(log.Apply(rects, restored, removed, features, rows));
  EXPECT_FALSE(log.ApplyImage(rects));
  EXPECT_EQ(log.GetGroupCount(), 1);
}

TEST(PuxUndo, MenuTextsCarryTheNewestGroupName) {
  using vntest::Sj;
  PuxUndo log;
  EXPECT_EQ(UndoMenuText(nullptr, false), Sj("元に戻す(&U)\tCtrl+Z"));
  EXPECT_EQ(UndoMenuText(&log, true), Sj("やり直し(&R)\tCtrl+Y"));
  log.BeginGroup(Sj("線の追加").c_str(), false);
  EXPECT_EQ(UndoMenuText(&log, false), Sj("元に戻す(&U)　線の追加\tCtrl+Z"));
  EXPECT_EQ(UndoMenuText(&log, true), Sj("やり直し(&R)　線の追加\tCtrl+Y"));
  log.BeginGroup("", false);
  EXPECT_EQ(UndoMenuText(&log, false), Sj("元に戻す(&U)\tCtrl+Z")) << "a group without a name";
  // A long name is cut to the 100-byte buffer, never inside a two-byte character.
  log.BeginGroup(std::string(120, '\x82').c_str(), false);
  // A 100-byte buffer holds 99 bytes and the ending zero. The name consists of 0x82, a lead byte
  // in Shift-JIS, so an odd number of bytes after the prefix would mean a split pair.
  const std::string cut = UndoMenuText(&log, false);
  EXPECT_LE(cut.size(), 99u);
  EXPECT_EQ((cut.size() - Sj("元に戻す(&U)　").size()) % 2, 0u);
}
