/*
 * Checks that a group of files is replaced as a whole or not at all. Each test adds files to a
 * set, writes through the streams it hands out, calls CommitAll and then compares the folder with
 * what was there before. Failures are brought about by scoped faults, which pick a save or a
 * single rename step by its target path, or by a folder standing where a file should go. The set
 * lives in an inner block, so its destructor has run before leftovers are counted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/files/AtomicFileSet.h"
#include "platform/files/FileSys.h"

namespace {

// Gives false when the set hands out no stream or the text is not accepted. The stream is not
// closed here but left to the set. A true result does not prove that the bytes are on disk, since
// stdio may still hold them in its buffer.
bool Put(vn::AtomicFileSet& set, const std::string& path, const char* text) {
  FILE* f = set.Add(path.c_str());
  return f && std::fputs(text, f) >= 0;
}

}  // namespace

// The four blocks share one folder and build on each other: after the first commit a.gen holds
// "new a", and that is the text the later failures have to preserve.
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
    // Only the save of b fails. The fault is declared before the set and so stays in force until
    // the set is gone.
    vntest::ScopedSaveFault fault([&](const std::string& t) { return t == b; });
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, a, "newer a"));
    ASSERT_TRUE(Put(set, b, "newer b"));
    EXPECT_FALSE(set.CommitAll());
    // The failed path is reported, here the second of the set and not simply the first.
    EXPECT_EQ(set.FailedTarget(), b);
  }
  EXPECT_EQ(vntest::ReadFileBytes(a), "new a");
  EXPECT_EQ(vntest::ReadFileBytes(b), "new b");

  // A rename that fails (the second target is a folder) puts the first file back.
  const std::string c = dir.Path() + "c.csv";
  ASSERT_EQ(::mkdir(c.c_str(), 0777), 0);
  // The folder gets a file of its own, so it is not empty when the commit tries to put c in its
  // place.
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
    // The block ends without CommitAll, which leaves the cleaning up to the destructor.
    ASSERT_TRUE(Put(set, a, "never"));
  }
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
  // The listing does not go into folders, so c.csv/inside is not counted, and neither are "." and
  // "..".
  EXPECT_EQ(entries.size(), 3u) << "a.gen, a.csv and the folder c.csv";
}

// A file system without hard links, or one that refuses a rename: whichever rename of the commit fails,
// the previous pair stays whole (or, for a new pair, no new file is left), and nothing else is left behind.
TEST(AtomicFileSet, AFailedRenameKeepsThePreviousPairOrLeavesNoNewFile) {
  using Step = vn::AtomicFileSet::RenameStep;
  // Each row lets one rename step fail for one of the two files. There is no row that keeps a new
  // pair aside, as it has no previous files to keep.
  struct Case {
    const char* name;
    bool previous;  // the pair exists before the save
    Step step;
    // A short key instead of a path, because the folder is different for each row.
    const char* failing;  // "gen" or "csv"
  } cases[] = {
      {"second replace", true, Step::kReplace, "csv"},
      {"first replace", true, Step::kReplace, "gen"},
      {"second kept aside", true, Step::kKeepPrevious, "csv"},
      {"new pair, second replace", false, Step::kReplace, "csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string gen = dir.Path() + "a.gen";
    const std::string csv = dir.Path() + "a.csv";
    if (c.previous) {
      dir.Write("a.gen", "old gen");
      dir.Write("a.csv", "old csv");
    }
    // Both choices are strings that outlive the block below, so the reference and the fault that
    // captures it stay valid.
    const std::string& failing = std::string(c.failing) == "gen" ? gen : csv;
    {
      // Step and target must both match, so the other renames of the commit go through. In the
      // first row the new gen can already be in place when csv fails, and has to be undone.
      vntest::ScopedRenameFault fault([&](Step step, const std::string& t) { return step == c.step && t == failing; });
      vn::AtomicFileSet set;
      ASSERT_TRUE(Put(set, gen, "new gen"));
      ASSERT_TRUE(Put(set, csv, "new csv"));
      EXPECT_FALSE(set.CommitAll());
      EXPECT_EQ(set.FailedTarget(), failing);
    }
    std::vector<vn::DirEntry> entries;
    ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
    if (c.previous) {
      EXPECT_EQ(vntest::ReadFileBytes(gen), "old gen");
      EXPECT_EQ(vntest::ReadFileBytes(csv), "old csv");
      // Just the pair itself: a backup or temporary file would make it three.
      EXPECT_EQ(entries.size(), 2u);
    } else {
      EXPECT_TRUE(entries.empty()) << "neither new file stays";
    }
  }
}

// Two faults work together: replacing csv fails, and so does the attempt to put the old gen back.
// The old text must then remain under another name instead of being lost.
TEST(AtomicFileSet, APreviousFileThatCannotBePutBackIsKeptUnderItsBackupName) {
  using Step = vn::AtomicFileSet::RenameStep;
  vntest::TempDir dir;
  const std::string gen = dir.Write("a.gen", "old gen");
  const std::string csv = dir.Write("a.csv", "old csv");
  {
    vntest::ScopedRenameFault fault([&](Step step, const std::string& t) {
      return (step == Step::kReplace && t == csv) || (step == Step::kRestore && t == gen);
    });
    vn::AtomicFileSet set;
    ASSERT_TRUE(Put(set, gen, "new gen"));
    ASSERT_TRUE(Put(set, csv, "new csv"));
    EXPECT_FALSE(set.CommitAll());
  }
  // The restore is refused for gen alone, so csv must hold its old text again.
  EXPECT_EQ(vntest::ReadFileBytes(csv), "old csv");
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
  bool kept = false;
  for (const vn::DirEntry& e : entries) {
    // Only the start of the backup's name is fixed, so whatever follows .vnold is left open. rfind
    // with position 0 tests for a prefix.
    if (e.name.rfind("a.gen.vnold", 0) == 0) kept = vntest::ReadFileBytes(dir.Path() + e.name) == "old gen";
  }
  EXPECT_TRUE(kept) << "the previous .gen survives beside the new one";
}

// A file that no longer belongs to the set (a stale sidecar) goes with the commit, and only with it.
TEST(AtomicFileSet, ARemovedFileGoesOnlyWhenTheSetIsCommitted) {
  struct Case {
    const char* name;
    bool failWrite;   // the written file fails
    bool present;     // the removed file is there
  } cases[] = {
      {"committed", false, true},
      {"write failed", true, true},
      {"nothing to remove", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string a = dir.Write("a.shp", "old a");
    const std::string gone = dir.Path() + "a.cpg";
    if (c.present) dir.Write("a.cpg", "old cpg");
    {
      // The fault is set up for every row, but it never matches where failWrite is false.
      vntest::ScopedSaveFault fault([&](const std::string& t) { return c.failWrite && t == a; });
      vn::AtomicFileSet set;
      ASSERT_TRUE(Put(set, a, "new a"));
      // Called whether or not the file exists. In the third row there is nothing to delete, and
      // the commit must still succeed.
      set.Remove(gone.c_str());
      EXPECT_EQ(set.CommitAll(), !c.failWrite);
    }
    EXPECT_EQ(vntest::ReadFileBytes(a), c.failWrite ? "old a" : "new a");
    // True only in the second row, where the file was there and the commit failed.
    EXPECT_EQ(vn::PathExists(gone.c_str()), c.present && c.failWrite);
    if (c.present && c.failWrite) {
      EXPECT_EQ(vntest::ReadFileBytes(gone), "old cpg");
    }
    std::vector<vn::DirEntry> entries;
    ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
    // The second row keeps a.shp and a.cpg, the other two end with a.shp alone.
    EXPECT_EQ(entries.size(), c.present && c.failWrite ? 2u : 1u) << "no backup or temporary file stays";
  }

  // A removal put back when a later rename fails.
  vntest::TempDir dir;
  const std::string cpg = dir.Write("b.cpg", "old cpg");
  const std::string b = dir.Write("b.shp", "old b");
  {
    vntest::ScopedRenameFault fault(
        [&](vn::AtomicFileSet::RenameStep step, const std::string& t) { return step == vn::AtomicFileSet::RenameStep::kReplace && t == b; });
    vn::AtomicFileSet set;
    // Here the removal is registered before the written file, the other way round from the rows
    // above.
    set.Remove(cpg.c_str());
    ASSERT_TRUE(Put(set, b, "new b"));
    EXPECT_FALSE(set.CommitAll());
  }
  EXPECT_EQ(vntest::ReadFileBytes(cpg), "old cpg");
  EXPECT_EQ(vntest::ReadFileBytes(b), "old b");
}
