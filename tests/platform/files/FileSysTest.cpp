/*
 * Checks the file helpers, the clipboard blocks and the requests to the desktop. Helper paths are
 * Shift-JIS while names on disk are UTF-8, so the Japanese test creates a file through the helpers
 * and looks for it with std::filesystem. Most file tests work in a temporary folder of their own,
 * and the desktop test reads its requests from a scoped sink.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "WriteDenied.h"
#include "platform/Clipboard.h"
#include "platform/DesktopOpener.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"

TEST(FileSys, JapanesePathsAreUtf8OnDisk) {
  vntest::TempDir dir;
  std::string sjisPath = vn::Utf8ToSjis(dir.Path()) + "地図.txt"_sj;
  FILE* f = vn::OpenFile(sjisPath.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "地図.txt"));
  EXPECT_EQ(vn::FileSize(sjisPath.c_str()), 3);
  EXPECT_TRUE(vn::IsRegularFile(sjisPath.c_str()));
  EXPECT_FALSE(vn::IsDirectory(sjisPath.c_str()));

  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(vn::Utf8ToSjis(dir.Path()).c_str(), entries));
  ASSERT_EQ(entries.size(), 1u);
  // Names come back in Shift-JIS, ready to be passed to the other helpers.
  EXPECT_EQ(entries[0].name, "地図.txt"_sj);
  // A missing file gives -1, which keeps it apart from an empty one with size 0.
  EXPECT_EQ(vn::FileSize((vn::Utf8ToSjis(dir.Path()) + "none").c_str()), -1);
}

TEST(FileSys, SizesAreSixtyFourBit) {
  vntest::TempDir dir;
  std::string path = dir.Path() + "sparse.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // A sparse file past 4 GiB costs no disk space.
  ASSERT_EQ(fseeko(f, (off_t(5) << 30), SEEK_SET), 0);
  // Seeking alone does not lengthen a file; this byte does.
  std::fputc(1, f);
  std::fclose(f);
  // 5 GiB plus the one byte is 5368709121, which does not fit in 32 bits. The cast comes before
  // the shift because 5 << 30 would overflow an int.
  EXPECT_EQ(vn::FileSize(path.c_str()), (std::int64_t(5) << 30) + 1);
}

TEST(FileSys, SiblingFilesAreFoundWithoutRegardToCase) {
  vntest::TempDir dir;
  dir.Write("photo.JGw", "1");
  // The result carries the spelling found on disk, not the one asked for, and is empty when
  // nothing matches.
  EXPECT_EQ(vn::FindFileNoCase((dir.Path() + "photo.jgw").c_str()), dir.Path() + "photo.JGw");
  EXPECT_EQ(vn::FindFileNoCase((dir.Path() + "photo.JGw").c_str()), dir.Path() + "photo.JGw");
  EXPECT_EQ(vn::FindFileNoCase((dir.Path() + "photo.tfw").c_str()), "");
}

TEST(FileSys, PrivateTempFolderHoldsTempFiles) {
  const std::string& folder = vn::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // private to the user
  std::string a = vn::MakeTempFile("veldenoka", ".kml");
  std::string b = vn::MakeTempFile("veldenoka", ".kml");
  // The same prefix and suffix must still give two different files.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(folder + "veldenoka", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".kml");
  EXPECT_TRUE(vn::IsRegularFile(a.c_str()));
}

TEST(FileSys, ExclusiveFilesNeverGoThroughALink) {
  vntest::TempDir dir;
  const std::string target = dir.Write("target.txt", "keep");
  std::filesystem::create_symlink(target, dir.Path() + "link.txt");
  // The link's target exists, and opening it for writing through the link would have emptied it.
  EXPECT_EQ(vn::CreateFileExclusive((dir.Path() + "link.txt").c_str()), nullptr);
  std::filesystem::create_symlink(dir.Path() + "nowhere.txt", dir.Path() + "dangling.txt");
  EXPECT_EQ(vn::CreateFileExclusive((dir.Path() + "dangling.txt").c_str()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "nowhere.txt")) << "a dangling link makes no file";
  // A plain existing file is refused as well, so the call only ever succeeds for a new name.
  EXPECT_EQ(vn::CreateFileExclusive(target.c_str()), nullptr);
  EXPECT_EQ(vntest::ReadFileBytes(target), "keep");

  FILE* f = vn::CreateFileExclusive((dir.Path() + "new.txt").c_str());
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  ASSERT_TRUE(vn::SetFileModifiedTime((dir.Path() + "new.txt").c_str(), 1600000000));
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  ASSERT_TRUE(vn::FileModifiedTime((dir.Path() + "new.txt").c_str(), seconds, nanoseconds));
  EXPECT_EQ(seconds, 1600000000);

  const std::string a = vn::MakeTempFolder("kmz");
  const std::string b = vn::MakeTempFolder("kmz");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(vn::PrivateTempFolder() + "kmz", 0), 0u);
  // Folder paths end in a slash, so a file name can be appended directly.
  EXPECT_EQ(a.back(), '/');
  EXPECT_TRUE(vn::IsDirectory(a.c_str()));
}

TEST(FileSys, ExecutablePathIsThisTest) {
  std::string exe = vn::ExecutablePath();
  EXPECT_NE(exe.find("test_platform"), std::string::npos);
}

TEST(Clipboard, PrivateFormatsKeepTheirBytes) {
  unsigned arc = vn::RegisterClipboardFormat("GEN_ARC");
  unsigned pnt = vn::RegisterClipboardFormat("GEN_PNT");
  EXPECT_NE(arc, 0u);
  EXPECT_NE(arc, pnt);
  // Registering a name again gives the number it already has, so separate callers agree on the
  // format.
  EXPECT_EQ(vn::RegisterClipboardFormat("GEN_ARC"), arc);
  EXPECT_EQ(vn::ClipboardMimeType(arc), "application/x-veldenoka-GEN_ARC");

  // The length is given because the bytes start with a zero, at which a plain C string would end.
  const std::string bytes("\x00\x01\x02\xFF\x00", 5);
  ASSERT_TRUE(vn::SetClipboardBlock(arc, bytes.data(), bytes.size()));
  EXPECT_TRUE(vn::IsClipboardFormatAvailable(arc));
  EXPECT_FALSE(vn::IsClipboardFormatAvailable(pnt));
  auto back = vn::GetClipboardBlock(arc);
  EXPECT_EQ(std::string(back.begin(), back.end()), bytes);

  // The second byte of this character in Shift-JIS is 0x5C, the backslash, and it must come back
  // unchanged.
  const std::string text = "表\t1\r\n"_sj;
  ASSERT_TRUE(vn::AddClipboardBlock(vn::CF_TEXT, text.data(), text.size()));
  auto t = vn::GetClipboardBlock(vn::CF_TEXT);
  EXPECT_EQ(std::string(t.begin(), t.end()), text);
  EXPECT_TRUE(vn::IsClipboardFormatAvailable(arc));  // added, not replaced

  // Format 0 is refused, and so is an empty block for a valid format.
  EXPECT_FALSE(vn::SetClipboardBlock(0, bytes.data(), bytes.size()));
  EXPECT_FALSE(vn::SetClipboardBlock(arc, bytes.data(), 0));
}

TEST(DesktopOpener, OnlyWebUrlsAndArgumentVectors) {
  vntest::ScopedOpenSink opener;
  const std::vector<vn::OpenRequest>& seen = opener.requests;
  EXPECT_TRUE(vn::OpenUrlInDesktop("https://example.org/a?b=1"));
  EXPECT_FALSE(vn::OpenUrlInDesktop("javascript:alert(1)"));
  EXPECT_FALSE(vn::OpenUrlInDesktop("file:///etc/passwd"));
  EXPECT_TRUE(vn::StartProgram("/usr/bin/viewer", {"a b.txt", ";rm -rf /"}));
  // Four calls but two requests: the refused addresses left nothing in the list.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, vn::OpenRequest::Url);
  EXPECT_EQ(seen[1].kind, vn::OpenRequest::Program);
  // The arguments stay separate strings, so the space and the semicolon keep no special meaning as
  // they would in a shell line.
  EXPECT_EQ(seen[1].args, (std::vector<std::string>{"a b.txt", ";rm -rf /"}));
}

TEST(FileSys, WriteDeniedOnlyByPermissions) {
  vntest::TempDir dir;
  const std::string file = dir.Write("a.gen", "x");
  const std::string fresh = dir.Path() + "b.gen";
  EXPECT_FALSE(vn::IsWriteDenied(file.c_str()));
  // A file that does not exist yet is judged by its folder, which can be written here.
  EXPECT_FALSE(vn::IsWriteDenied(fresh.c_str()));
  EXPECT_FALSE(vn::IsWriteDenied((dir.Path() + "missing/c.gen").c_str())) << "a missing folder is no permission";
  EXPECT_FALSE(vn::IsWriteDenied(""));
  // Denial holds from here to the end of the scope, so the checks that expect no denial have to
  // come first.
  vntest::ScopedWriteDenied denied(dir.Path());
  EXPECT_TRUE(vn::IsWriteDenied(file.c_str()));
  EXPECT_TRUE(vn::IsWriteDenied(fresh.c_str())) << "a new file in a read-only folder";
}
