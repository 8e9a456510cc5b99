/*
 * Checks that a set of files is replaced as a whole or not at all. Each block adds files to a new
 * set, writes the new text to the returned streams and then commits or abandons the set. The
 * blocks share one folder and build on each other: the text left by the first commit is what the
 * later failures must preserve.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/AtomicFileSet.h"
#include "platform/FileSys.h"

namespace {

// The stream is not closed here, since it belongs to the set until the commit. False means that
// the set gave no stream or the text was not accepted.
bool Put(vn::AtomicFileSet& set, const std::string& path, const char* text) {
  FILE* f = set.Add(path.c_str());
  return f && std::fputs(text, f) >= 0;
}

}  // namespace

TEST(AtomicFileSet, ReplacesEveryFileOnlyWhenAllWereWritten) {
  vntest::TempDir dir;
  const std::string a = dir.Write("a.gen", "old a");
  const std::string b = dir.Write("a.csv", "old b");
  {
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, a, "new a"));
    ASSERT_TRUE(Put(set, b, "new b"));
    EXPECT_EQ(vntest::ReadFileBytes(a), "old a") << "nothing changes before the commit";
    ASSERT_TRUE(set.CommitAll());
  }
  EXPECT_EQ(vntest::ReadFileBytes(a), "new a");
  EXPECT_EQ(vntest::ReadFileBytes(b), "new b");

  // A failed write of the second file keeps both old files.
  {
    vntest::ScopedSaveFault fault([&](const std::string& t) { return t == b; });
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, a, "newer a"));
    ASSERT_TRUE(Put(set, b, "newer b"));
    EXPECT_FALSE(set.CommitAll());
    EXPECT_EQ(set.FailedTarget(), b);
  }
  EXPECT_EQ(vntest::ReadFileBytes(a), "new a");
  EXPECT_EQ(vntest::ReadFileBytes(b), "new b");

  // A rename that fails (the second target is a folder) puts the first file back.
  const std::string c = dir.Path() + "c.csv";
  // A file cannot be renamed over a folder, so this target fails only after the first one can
  // already have been replaced.
  ASSERT_EQ(::mkdir(c.c_str(), 0777), 0);
  dir.Write("c.csv/inside", "x");
  {
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, a, "third a"));
    ASSERT_TRUE(Put(set, c, "third c"));
    EXPECT_FALSE(set.CommitAll());
    EXPECT_EQ(set.FailedTarget(), c);
  }
  EXPECT_EQ(vntest::ReadFileBytes(a), "new a");

  // Abandoned sets leave no temporary files behind.
  {
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, a, "never"));
  }
  // A temporary file left in this folder by one of the earlier commits would raise the count as
  // well.
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
  EXPECT_EQ(entries.size(), 3u) << "a.gen, a.csv and the folder c.csv";
}
