/*
 * Checks the path helpers in two groups: pure text work on paths (splitting, changing extensions,
 * relating one path to another) and work on the real file system (searching, deleting and creating
 * folders, file sizes and times). The text tests run tables of input and expected output, many
 * with both separators and with CP932 characters whose second byte equals a backslash. The file
 * system tests build their files in a temporary folder, whose path ends with "/", and some also
 * read the message boxes raised on the way.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "TestSupport.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"

namespace {

// "表" is 0x95 0x5C in CP932: its trail byte is a backslash.
const std::string kHyo = "\x95\x5C";

// Directory listings come in no fixed order, so lists are sorted before they are compared, except
// where the order itself is under test.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// The separator added is "/", but a final backslash that really separates also counts and is kept.
// Deciding that takes a scan from the start of the string: looking back one byte from a final 0x5C
// cannot tell a separator from a trail byte, as the last two rows show. An empty path stays empty,
// because adding "/" would turn it into the root.
TEST(PathUtil, AddBackslash) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"\\", "\\"},
      {"a", "a/"},
      {"/data", "/data/"},
      {"/data/", "/data/"},
      {"C:\\data\\", "C:\\data\\"},
      {"/data:", "/data:/"},
      {"/" + kHyo, "/" + kHyo + "/"},
      // 0x95 0x95 is a character, so the final 0x5C stands alone and separates.
      {"/\x95\x95\\", "/\x95\x95\\"},
      // 0x95 0x95 then 0x95 0x5C: the final 0x5C is a trail byte although a lead byte precedes it twice.
      {"/\x95\x95" + kHyo, "/\x95\x95" + kHyo + "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddBackslash(c.in.c_str()), c.out) << c.in;
  EXPECT_EQ(AddBackslash(nullptr), "");
}

// Folder plus name gives back the whole path, and base plus extension gives back the name. The
// folder keeps its final separator and the extension its dot. Only the last dot of the name
// counts, so "b.tar.gz" splits into "b.tar" and ".gz", while the dot in "/a.d/b" belongs to the
// folder and leaves the extension empty.
TEST(PathUtil, PathParts) {
  struct Case {
    std::string path, folder, nameExt, base, ext;
  } cases[] = {
      {"/a/b.txt", "/a/", "b.txt", "b", ".txt"},
      {"/a/b.tar.gz", "/a/", "b.tar.gz", "b.tar", ".gz"},
      {"/a.d/b", "/a.d/", "b", "b", ""},
      {"C:\\x\\y.shp", "C:\\x\\", "y.shp", "y", ".shp"},
      {"/d/" + kHyo + "x.shp", "/d/", kHyo + "x.shp", kHyo + "x", ".shp"},
      {"name", "", "name", "name", ""},
      {"/folder/", "/folder/", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileFolder(c.path.c_str()), c.folder) << c.path;
    EXPECT_EQ(GetFileNameExt(c.path.c_str()), c.nameExt) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path.c_str()), c.base) << c.path;
    EXPECT_EQ(GetFileExt(c.path.c_str()), c.ext) << c.path;
  }
}

// The new extension may come with or without its dot. Null and "" both remove the old one, and a
// name without an extension gains one, even when a folder in the path contains a dot.
TEST(PathUtil, ChangeFileExt) {
  struct Case {
    const char* path;
    const char* ext;
    std::string out;
  } cases[] = {
      {"/a/b.txt", "csv", "/a/b.csv"},
      {"/a/b.txt", ".csv", "/a/b.csv"},
      {"/a/b.txt", "", "/a/b"},
      {"/a/b.txt", nullptr, "/a/b"},
      {"/a.d/b", "txt", "/a.d/b.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.out) << c.path << " " << (c.ext ? c.ext : "null");
}

TEST(PathUtil, BackslashToSlashKeepsTrailBytes) {
  // The two separators change, but the 0x5C inside the character stays; replacing it would turn
  // the character into another byte pair and the path would name a different file.
  EXPECT_EQ(BackslashToSlash(("a\\b\\" + kHyo + "c").c_str()), "a/b/" + kHyo + "c");
  EXPECT_EQ(BackslashToSlash(nullptr), "");
}

// One "../" is written for each folder to climb: from "/work/a/b/map.wrk" to "/x.shp" the way up
// passes b, a and work, hence three. The base is normally a file whose last part does not count,
// yet "/work/folder" is taken as a folder for a path below it. Results use "/" even where the
// input had backslashes.
TEST(PathUtil, MakeRelativePath) {
  struct Case {
    const char* base;
    const char* path;
    std::string out;
  } cases[] = {
      {"/work/map.wrk", "/work/data/x.shp", "data/x.shp"},
      {"/work/map.wrk", "/work/x.shp", "x.shp"},
      {"/work/map.wrk", "/other/x.shp", "../other/x.shp"},
      {"/work/sub/map.wrk", "/work/other/x.shp", "../other/x.shp"},
      {"/work/a/b/map.wrk", "/x.shp", "../../../x.shp"},
      {"/work/folder", "/work/folder/x.shp", "x.shp"},
      {"/work/folder/", "/work/x.shp", "../x.shp"},
      {"/", "/a/b.shp", "a/b.shp"},
      {"/work/map.wrk", "/work\\data\\x.shp", "data/x.shp"},
      // Relative input cannot be related: it comes back unchanged.
      {"/work/map.wrk", "data/x.shp", "data/x.shp"},
      {"work/map.wrk", "/work/x.shp", "/work/x.shp"},
      {"C:\\work\\map.wrk", "D:\\x.shp", "D:\\x.shp"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRelativePath(c.base, c.path), c.out) << c.base << " " << c.path;
}

TEST(PathUtil, MakeAbsolutePath) {
  vntest::TempDir dir;
  const std::string base = dir.Path();  // ends with "/"
  // The first parent_path() only drops the final "/", the second goes up one level: "/tmp/t/"
  // becomes "/tmp/t", then "/tmp".
  const std::string parent = std::filesystem::path(base).parent_path().parent_path().string() + "/";
  const std::string missing = base + "missing";
  // The base must be an existing folder, with or without its final "/"; for a missing or empty
  // base the relative path comes back as it was. The parts of the relative path need not exist:
  // "./a/../b.shp" resolves although no folder "a" was made. A final "/" survives, an absolute
  // path ignores the base, and an empty one stays empty.
  struct Case {
    std::string base, rel, out;
  } cases[] = {
      {missing, "data/x.shp", "data/x.shp"},
      {"", "data/x.shp", "data/x.shp"},
      {base, "data/x.shp", base + "data/x.shp"},
      {base, "data\\x.shp", base + "data/x.shp"},
      {base, "./a/../b.shp", base + "b.shp"},
      {base, "..\\x.shp", parent + "x.shp"},
      {base, "sub/", base + "sub/"},
      {base.substr(0, base.size() - 1), "x.shp", base + "x.shp"},
      {base, "/abs/x.shp", "/abs/x.shp"},
      {base, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeAbsolutePath(c.base.c_str(), c.rel.c_str()), c.out) << c.base << " " << c.rel;

  // What the work file stores comes back to the same file.
  std::string stored = MakeRelativePath((base + "map.wrk").c_str(), (parent + "other/x.shp").c_str());
  // The two functions take different bases: the relative path was made from the work file's path,
  // and is resolved from the folder holding that file.
  EXPECT_EQ(stored, "../other/x.shp");
  EXPECT_EQ(MakeAbsolutePath(base.c_str(), stored.c_str()), parent + "other/x.shp");
  // The current directory belongs to the whole process, so resolving a path must leave it as it
  // was.
  std::string cwd = vn::CurrentDirectory();
  MakeAbsolutePath(base.c_str(), "x");
  EXPECT_EQ(vn::CurrentDirectory(), cwd);
}

// Two absolute paths count as being on one drive, as there are no drive letters under a single
// root. A relative or null path on either side gives false.
TEST(PathUtil, IsSameDrive) {
  EXPECT_TRUE(IsSameDrive("/a/b", "/c"));
  EXPECT_FALSE(IsSameDrive("/a/b", "c/d"));
  EXPECT_FALSE(IsSameDrive("a", "/c"));
  EXPECT_FALSE(IsSameDrive(nullptr, "/c"));
  EXPECT_FALSE(IsSameDrive("/a", nullptr));
}

TEST(PathUtil, ExeFolderAndTempFileName) {
  std::string exe = GetExeFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  EXPECT_EQ(exe.back(), '/');
  // The folder must be the one of the running test program, which therefore has to be built under
  // the name test_util.
  EXPECT_TRUE(vn::IsRegularFile((exe + "test_util").c_str()));

  std::string a = MakeTempFileName();
  std::string b = MakeTempFileName();
  EXPECT_EQ(a.rfind(vn::PrivateTempFolder() + "veldenoka", 0), 0u) << a;
  // The file is created along with its name, which keeps the name taken until the file is deleted.
  EXPECT_TRUE(vn::IsRegularFile(a.c_str()));
  EXPECT_NE(a, b);
}

TEST(PathUtil, FindImageWithSameName) {
  vntest::TempDir dir;
  std::string d = dir.Path();
  EXPECT_EQ(FindImageWithSameName((d + "photo.shp").c_str()), "");
  dir.Write("photo.png", "p");
  dir.Write("photo.tif", "t");
  // Both images match, so the extension's rank decides: ".png" goes before ".tif".
  EXPECT_EQ(FindImageWithSameName((d + "photo.shp").c_str()), d + "photo.png");
  dir.Write("photo.JPG", "j");
  // ".JPG" goes before ".png" and is found whatever its case. The result carries the spelling
  // found on disk.
  EXPECT_EQ(FindImageWithSameName((d + "photo.shp").c_str()), d + "photo.JPG");
  EXPECT_EQ(FindImageWithSameName((d + "other.shp").c_str()), "");
}

// Gives each test a small tree with files on three levels: a.txt at depth 0, sub/b.SHP and
// x.d/y.shp at depth 1, sub/deeper/c.dbf at depth 2. The upper-case extension tests matching
// without regard to case, and "x.d" is a folder whose name looks like it has an extension. The
// root keeps its final "/".
class FolderTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("a.txt", "a");
    dir.Write("sub/b.SHP", "b");
    dir.Write("sub/deeper/c.dbf", "c");
    dir.Write("x.d/y.shp", "y");
    root = dir.Path();
  }
  vntest::TempDir dir;
  std::string root;
};

// The depth is how many levels below the given folder are searched: c.dbf lies two down, so depth
// 1 misses it and depth 2 finds it. A missing folder and an empty name give false rather than an
// error.
TEST_F(FolderTree, FolderHasFileWithExt) {
  std::string noSlash = root.substr(0, root.size() - 1);
  struct Case {
    std::string folder;
    const char* ext;
    int depth;
    bool found;
  } cases[] = {
      {root, ".shp", 0, false},
      {root, ".shp", 1, true},
      {root, ".SHP", 1, true},
      {root, ".dbf", 1, false},
      {root, ".dbf", 2, true},
      {root, ".TXT", 0, true},
      {noSlash, ".txt", 0, true},
      {root + "x.d", ".shp", 0, true},
      {root + "missing", ".txt", 3, false},
      {"", ".txt", 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FolderHasFileWithExt(c.folder.c_str(), c.ext, c.depth), c.found) << c.folder << " " << c.ext << " " << c.depth;
}

TEST_F(FolderTree, ListFilesWithExt) {
  // The entry put in beforehand shows that results are appended; a caller who wants a fresh list
  // clears it first.
  std::vector<std::string> list{"kept"};
  ListFilesWithExt(root.c_str(), ".shp", list, 1);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front(), "kept");
  list.erase(list.begin());
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "sub/b.SHP", root + "x.d/y.shp"}));

  list.clear();
  // A null extension accepts every file, and depth 0 stays in the folder itself. The root is
  // passed without its "/", which must still appear in the results.
  ListFilesWithExt(root.substr(0, root.size() - 1).c_str(), nullptr, list, 0);
  EXPECT_EQ(list, (std::vector<std::string>{root + "a.txt"}));

  list.clear();
  ListFilesWithExt(root.c_str(), nullptr, list, 5);
  EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "a.txt", root + "sub/b.SHP", root + "sub/deeper/c.dbf", root + "x.d/y.shp"}));

  // A subfolder's files come where the subfolder is met, not after the folder's own files.
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory((root + "sub").c_str(), entries));
  list.clear();
  ListFilesWithExt((root + "sub").c_str(), nullptr, list, 1);
  std::vector<std::string> expected;
  // Builds the expected order from the raw listing, with the folder "deeper" replaced by its one
  // file. If the listing gives "deeper" then "b.SHP", the result must be c.dbf first and b.SHP
  // second.
  for (const vn::DirEntry& e : entries) expected.push_back(root + "sub/" + (e.isDirectory ? e.name + "/c.dbf" : e.name));
  EXPECT_EQ(list, expected);
}

TEST_F(FolderTree, DeleteFolderTreeRemovesLinksWithoutFollowing) {
  vntest::TempDir outside;
  std::string kept = outside.Write("keep/me.txt", "x");
  // The link points at a folder outside the tree. Following it during the deletion would remove
  // me.txt.
  ASSERT_EQ(::symlink((outside.Path() + "keep").c_str(), (root + "sub/link").c_str()), 0);

  EXPECT_TRUE(DeleteFolderTree(root.c_str()));  // trailing "/" is allowed
  EXPECT_FALSE(std::filesystem::exists(root));
  EXPECT_TRUE(std::filesystem::exists(kept));

  // Given a link to a folder (with or without a trailing "/"), only the link goes.
  const std::string link = outside.Path() + "link";
  ASSERT_EQ(::symlink((outside.Path() + "keep").c_str(), link.c_str()), 0);
  EXPECT_TRUE(DeleteFolderTree((link + "/").c_str()));
  // symlink_status looks at the link itself. A plain exists() would follow it to the folder, which
  // is still there.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  EXPECT_TRUE(std::filesystem::exists(kept));

  EXPECT_FALSE(DeleteFolderTree((root + "missing").c_str()));
  EXPECT_FALSE(DeleteFolderTree(""));
  EXPECT_FALSE(DeleteFolderTree(nullptr));
}

// Each refused name raises exactly one box, and the order of the checks matters: "//server/share"
// also begins with "/", so it has to be recognised as a network path before the test for an
// absolute one. "C:\\data" is refused as not absolute, since an absolute path here starts with
// "/".
TEST(PathUtil, CheckOrCreateFolderRefusals) {
  vntest::TempDir dir;
  std::string file = dir.Write("file.txt", "x");
  struct Case {
    const char* folder;
    std::string text;
  } cases[] = {
      {nullptr, "フォルダ名を指定して下さい。"_sj},
      {"", "フォルダ名を指定して下さい。"_sj},
      {"//server/share", "ネットワークパスは指定できません。"_sj},
      {"\\\\server\\share", "ネットワークパスは指定できません。"_sj},
      {"data/out", "フォルダ名は絶対パスで指定して下さい。"_sj},
      {"C:\\data", "フォルダ名は絶対パスで指定して下さい。"_sj},
      {file.c_str(), file + "\n" + "このフォルダ名は、ファイルとして存在します。"_sj},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(CheckOrCreateFolder(c.folder));
    EXPECT_EQ(boxes.OnlyText(), c.text) << vn::SjisToUtf8(c.text);
  }
}

TEST(PathUtil, CheckOrCreateFolderAsksAndCreates) {
  vntest::TempDir dir;
  const std::string existing = dir.Path();
  const std::string target = dir.Path() + "a/b/c";
  const std::string question = target + "\n" + "このフォルダは存在しません。\n\n新しく作成しますか？"_sj;
  {
    vntest::ScopedMessageBoxes boxes;
    // An existing folder is accepted without a question.
    EXPECT_TRUE(CheckOrCreateFolder(existing.c_str()));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDNO);
    EXPECT_FALSE(CheckOrCreateFolder(target.c_str()));
    EXPECT_EQ(boxes.OnlyText(), question);
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNO);
    // Looks at "a", the first missing level, so that a refusal leaves no part of the path behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "a"));
  }
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    // One yes creates all three missing levels.
    EXPECT_TRUE(CheckOrCreateFolder(target.c_str()));
    EXPECT_EQ(boxes.OnlyText(), question);
    EXPECT_TRUE(std::filesystem::is_directory(target));
  }
  {
    // A Windows-style separator names the same nested folder.
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    std::string mixed = dir.Path() + "w\\x";
    EXPECT_TRUE(CheckOrCreateFolder(mixed.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "w/x"));
  }
  {
    // A file in the way of a component: creation fails at that prefix.
    std::string file = dir.Write("plain", "x");
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    EXPECT_FALSE(CheckOrCreateFolder((file + "/sub").c_str()));
    // The question comes first, then the failure. The second text names the part that could not be
    // created, not the full path asked for.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "フォルダ["_sj + file + "]の作成に失敗しました。"_sj);
  }
}

TEST(PathUtil, FileSizesPastFourGiB) {
  vntest::TempDir dir;
  std::string path = dir.Path() + "sparse.bin";
  // Widened before the shift, because 5 << 30 does not fit an int. The result is 5368709243; cut
  // to 32 bits it would read 1073741947, so a narrow size type shows up at once.
  const std::int64_t size = (std::int64_t(5) << 30) + 123;
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);  // sparse: costs no disk space
  ::close(fd);

  EXPECT_EQ(GetFileSizeByName(path.c_str()), size);
  EXPECT_EQ(GetFileSizeByName((path + ".none").c_str()), 0);
  EXPECT_EQ(GetFileSizeByName(nullptr), 0);

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Moves away from the start first, so the check below proves that the stream is rewound. A
  // caller in the middle of reading must remember its own position.
  ASSERT_EQ(fseeko(f, 77, SEEK_SET), 0);
  EXPECT_EQ(GetStreamSize(f), size);
  EXPECT_EQ(ftello(f), 0);
  std::fclose(f);
  EXPECT_EQ(GetStreamSize(nullptr), 0);
}

TEST(PathUtil, GetFileModifiedTimeIsLocal) {
  // The expected fields are Tokyo time, so the zone is fixed here, and tzset makes the C library
  // take it up. It stays set for the rest of the process.
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  vntest::TempDir dir;
  std::string path = dir.Write("t.txt", "x");
  // 2021-03-04 05:06:07.250 in Tokyo, a Thursday.
  timespec times[2] = {{1614801967, 250000000}, {1614801967, 250000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  LocalTimeFields t;
  // In UTC this moment is 20:06:07 on 3 March. Nine hours more give 05:06:07 on the 4th, so a
  // missing conversion would show in both day and hour.
  ASSERT_TRUE(GetFileModifiedTime(path.c_str(), t));
  EXPECT_EQ(t.year, 2021);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 4);
  // Counted from Sunday as 0.
  EXPECT_EQ(t.dayOfWeek, 4);
  EXPECT_EQ(t.hour, 5);
  EXPECT_EQ(t.minute, 6);
  EXPECT_EQ(t.second, 7);
  EXPECT_EQ(t.milliseconds, 250);
  EXPECT_FALSE(GetFileModifiedTime((path + ".none").c_str(), t));
  EXPECT_FALSE(GetFileModifiedTime(nullptr, t));
}
