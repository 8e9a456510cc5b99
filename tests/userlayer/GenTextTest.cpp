// The attribute texts held one pointer each: they read, compare and assign as strings, and a layer read,
// edited, undone and saved with them writes the files it read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

// Each text goes through the same reads, comparisons, copies and moves, with std::string giving
// the expected answer for each.
TEST(GenText, ReadsComparesAndAssignsAsAString) {
  // The last text passes its length, 10, because a std::string built from the literal alone would
  // stop at the NUL and hold only "nul".
  const std::string cases[] = {"",
                               "a",
                               "fifteen bytes!!",
                               "sixteen bytes!!!",
                               std::string(300, 'x'),
                               Sj("表示"),  // a trail byte 0x5C
                               std::string("nul\0inside", 10)};
  for (const std::string& s : cases) {
    SCOPED_TRACE(s.size());
    GenText t;
    t = s;
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(std::string(t), s);
    // The terminator is looked for at size(), not at the first NUL: for "nul\0inside" that is
    // index 10, though strlen would answer 3.
    EXPECT_EQ(t.c_str()[t.size()], '\0');
    EXPECT_TRUE(t == s);
    EXPECT_TRUE(t != s + "y");
    EXPECT_TRUE(t < s + "y");
    EXPECT_EQ(s + t, s + s);
    // Where there is no 'x' both sides give npos; "sixteen bytes!!!" gives 2.
    EXPECT_EQ(t.find('x'), s.find('x'));
    EXPECT_EQ(t.substr(s.size() / 2), s.substr(s.size() / 2));

    GenText copy(t);
    EXPECT_EQ(copy, t);
    const GenText& same = copy;
    copy = same;  // assigning itself keeps the text
    EXPECT_EQ(copy.view(), s);
    copy = copy.substr(copy.size() / 2);  // from its own bytes
    EXPECT_EQ(copy.view(), s.substr(s.size() / 2));
    GenText moved(std::move(t));
    EXPECT_EQ(moved.view(), s);
    EXPECT_TRUE(t.empty());  // NOLINT: a moved-from text is empty
    moved += "z";
    EXPECT_EQ(moved.view(), s + "z");
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_STREQ(moved.c_str(), "");
    std::ostringstream shown;
    shown << GenText(s);
    EXPECT_EQ(shown.str(), s);
  }
}

// On a 64-bit build the parts counted below take at most 11 × 8 = 88 bytes, so the bound of 96
// leaves room for one more pointer.
TEST(GenText, AFeatureAttributeRecordIsAPointerPerText) {
  static_assert(sizeof(GenText) == sizeof(char*));
  // The status, the table pointer and nine pointers: a std::string each made it 304 bytes.
  EXPECT_LE(sizeof(GENATR), 96u);
}

TEST(GenText, ALayerReadsEditsUndoesAndSavesTheFilesItRead) {
  vntest::TempDir dir;
  for (const char* ext : {".gen", ".csv"}) {
    const std::string name = std::string("point") + ext;
    dir.Write(name, vntest::ReadFileBytes(vntest::TestDataPath("userlayer/" + name)));
  }
  dir.Write("img/p1.jpg", vntest::ReadFileBytes(vntest::TestDataPath("userlayer/img/p1.jpg")));
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "point.gen").c_str()), FR_SUCCESS);
  const std::string gen = vntest::ReadFileBytes(dir.Path() + "point.gen");
  const std::string csv = vntest::ReadFileBytes(dir.Path() + "point.csv");
  // Saves under a base name of its own, so the files that were read stay as they were, and returns
  // the bytes of the ".gen" and the ".csv" written beside it.
  auto saved = [&](const char* base) {
    const std::string out = dir.Path() + base + ".gen";
    EXPECT_EQ(g.Write(out.c_str()), FR_SUCCESS);
    return std::make_pair(vntest::ReadFileBytes(out), vntest::ReadFileBytes(dir.Path() + base + ".csv"));
  };

  // Recorded as the attribute form records an edit.
  PuxUndo* log = g.GetUndoLog();
  // The order matters: the old point and attributes are saved before the edit, and the markers are
  // appended after it.
  log->BeginGroup("edit", true);
  for (int i : {1, 2}) {
    log->SavePoint(i);
    log->SaveAttributes(i);
  }
  GENATR& first = *g.Attributes()[1];
  GENATR& second = *g.Attributes()[2];
  // A copy, not a reference: texts[0] is overwritten next, while the old title is still needed for
  // the second record and for the check after the undo.
  const std::string title = first.texts[0];
  // Three kinds of change: a longer text (10 bytes of Shift-JIS and 40 dashes), a cleared one, and
  // one put into another record.
  first.texts[0] = Sj("新しい名前") + std::string(40, '-');
  first.texts[3].clear();
  second.texts[7] = title;
  for (int i : {1, 2}) {
    log->AppendMarker(UNDO_POINT_ADDED, i);
    log->AppendMarker(UNDO_ATTRIBUTES_ADDED, i);
  }
  const auto edited = saved("edited");
  EXPECT_NE(edited.second, csv);
  EXPECT_NE(edited.second.find(Sj("新しい名前")), std::string::npos);

  std::vector<MapRect> rects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  ASSERT_TRUE(log->Apply(rects, restored, removed, features, rows));
  EXPECT_EQ(g.Attributes()[1]->texts[0], title);
  // Byte for byte, so this also requires that writing an unchanged layer reproduces the files it
  // was read from.
  EXPECT_EQ(saved("undone"), std::make_pair(gen, csv));
  // Applying the undo log has filled the redo log, which must bring back both edited files
  // exactly.
  ASSERT_TRUE(g.GetRedoLog()->Apply(rects, restored, removed, features, rows));
  EXPECT_EQ(saved("redone"), edited);
  EXPECT_TRUE(boxes.Boxes().empty());
}
