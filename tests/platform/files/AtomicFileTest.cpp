/*
 * Checks that a single file is written aside and takes the target's place only at Commit, while a
 * writer destroyed before that changes nothing. The path goes in as Shift-JIS and the result is
 * looked up on disk under its UTF-8 name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"

TEST(AtomicFile, ReplacesOnlyOnCommit) {
  vntest::TempDir dir;
  const std::string target = dir.Write("地図.txt", "old");
  const std::string sjis = vn::Utf8ToSjis(target);
  {
    vn::AtomicFileWriter w(sjis.c_str());
    ASSERT_NE(w.File(), nullptr);
    std::fputs("abandoned", w.File());
  }  // not committed: the target keeps its contents and no temporary file stays
  EXPECT_EQ(vntest::ReadFileBytes(target), "old");
  {
    vn::AtomicFileWriter w(sjis.c_str());
    ASSERT_NE(w.File(), nullptr);
    std::fputs("new", w.File());
    EXPECT_TRUE(w.Commit());
    // A writer commits once; a second call reports failure and the new text stays.
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(vntest::ReadFileBytes(target), "new");
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 1);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask can only be read by setting another, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // as a plain fopen would make it, not a private 0600

  vn::AtomicFileWriter missing(vn::Utf8ToSjis(dir.Path() + "no/such/file.txt").c_str());
  EXPECT_EQ(missing.File(), nullptr);
  EXPECT_FALSE(missing.Commit());
  vn::AtomicFileWriter empty("");
  EXPECT_EQ(empty.File(), nullptr);
}
