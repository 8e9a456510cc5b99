/*
 * Checks packing a folder into a KMZ, unpacking one, and the CRC and DOS time helpers. Output of
 * WriteZipFromFolder is judged by Python's zipfile, by header fields at fixed offsets and by
 * unpacking it again, while UnzipKmz mostly gets archives made with minizip. UnzipKmz unpacks into
 * a new folder below the private temporary folder and hands back the path of the KML file, from
 * which the tests derive that folder. Failure tests look at what is left on disk as well as at the
 * result.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/KmzArchive.h"
#include "platform/files/FileSys.h"

namespace {

namespace fs = std::filesystem;
using vntest::Sj;

struct KmzTestEntry {
  std::string name;  // raw bytes of the name
  std::string data;
  bool utf8Flag = true;
};

// Builds an archive with minizip's writer, which takes any entry name.
void WriteTestKmz(const std::string& path, const std::vector<KmzTestEntry>& entries) {
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const KmzTestEntry& e : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2021;
    info.tmz_date.tm_mon = 4;  // May
    info.tmz_date.tm_mday = 6;
    info.tmz_date.tm_hour = 7;
    info.tmz_date.tm_min = 8;
    // DOS times store seconds in steps of two, so an even value comes back unchanged.
    info.tmz_date.tm_sec = 10;
    // Negative window bits give a raw deflate stream, as ZIP requires. The 20 is the "version made
    // by" field, 2.0, and the last argument sets the general purpose flags, where UTF-8 names are
    // marked.
    ASSERT_EQ(zipOpenNewFileInZip4(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                   0, 20, e.utf8Flag ? kZipUtf8NameFlag : 0),
              ZIP_OK);
    if (!e.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(z, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Files below a folder, as relative UTF-8 paths.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Folders are left out, so an empty folder does not show. The sort below is needed because the
    // iteration order is unspecified.
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Runs Python's zipfile over an archive: prints one line per entry (name, method, versions, flags, CRC,
// sizes) after testzip() found no bad entry.
std::string InspectWithPython(const std::string& zipPath) {
  // testzip reads each entry against its CRC and gives the first bad name, or None when there is
  // none.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "print('bad', bad)\n"
      "for i in z.infolist():\n"
      "    print(i.filename, i.compress_type, i.create_version, i.extract_version, hex(i.flag_bits), "
      "hex(i.CRC), i.file_size, i.compress_size)\n";
  vntest::TempDir dir;
  const std::string scriptPath = dir.Write("inspect.py", script);
  // Error output joins the report, so a Python traceback appears in the message of a failing
  // check. The quoting needs paths without a single quote in them.
  const std::string command = "python3 '" + scriptPath + "' '" + zipPath + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

bool HavePython() {
  // The static keeps the answer, so the interpreter is started once per test process for this
  // question.
  static const bool have = std::system("python3 -c 'import zipfile' >/dev/null 2>&1") == 0;
  return have;
}

}  // namespace

TEST(KmzArchive, CrcAndDosTimeFields) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(0, reinterpret_cast<const unsigned char*>(text), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, nullptr, 0), 0u);
  // Continued over two pieces gives the same value.
  const std::uint32_t part = Crc32(0, reinterpret_cast<const unsigned char*>(text), 4);
  EXPECT_EQ(Crc32(part, reinterpret_cast<const unsigned char*>(text) + 4, 5), 0xCBF43926u);

  struct Case {
    LocalTimeFields t;
    std::uint16_t date;
    std::uint16_t time;
  };
  // A DOS date holds the year less 1980, then month and day, so 2024 gives 44. The time keeps half
  // the seconds, and 59 becomes 29. The 1970 case turns into 1 January 1980 at 00:00, losing its
  // 12:00 as well.
  const Case cases[] = {
      {{2024, 3, 0, 15, 13, 45, 59, 0}, static_cast<std::uint16_t>((44 << 9) | (3 << 5) | 15),
       static_cast<std::uint16_t>((13 << 11) | (45 << 5) | 29)},
      {{1980, 1, 0, 1, 0, 0, 0, 0}, static_cast<std::uint16_t>((1 << 5) | 1), 0},
      // Before 1980 a DOS date cannot be stored.
      {{1970, 6, 0, 10, 12, 0, 0, 0}, static_cast<std::uint16_t>((1 << 5) | 1), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZipDosDate(c.t), c.date) << c.t.year;
    EXPECT_EQ(ZipDosTime(c.t), c.time) << c.t.year;
  }
}

TEST(KmzArchive, PackedFolderTestsCleanWithUtf8Names) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  vntest::TempDir dir;
  const std::string folder = dir.Path() + "work/";
  std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml/>\n";
  for (int i = 0; i < 2000; ++i) kml += "<!-- some text that deflates well -->\n";
  dir.Write("work/doc.kml", kml);
  std::string png(70000, '\0');
  for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<char>((i * 7919) >> 3);
  dir.Write("work/files/legend.png", png);
  const std::string zipPath = dir.Path() + "out.kmz";
  ASSERT_EQ(WriteZipFromFolder(folder.c_str(), zipPath.c_str()), FR_SUCCESS);

  const std::string report = InspectWithPython(zipPath);
  EXPECT_NE(report.find("bad None\n"), std::string::npos) << report;
  char line[256];
  // The fields are name, method 8 for deflate, two versions of 2.0, the UTF-8 flag, CRC and size.
  // The compressed size is left out since it depends on the deflate library, and the closing blank
  // keeps the size from matching a longer number.
  std::snprintf(line, sizeof line, "doc.kml 8 20 20 0x800 0x%x %zu ", Crc32(0, reinterpret_cast<const unsigned char*>(kml.data()), kml.size()), kml.size());
  EXPECT_NE(report.find(line), std::string::npos) << report;
  std::snprintf(line, sizeof line, "files/legend.png 8 20 20 0x800 0x%x %zu ", Crc32(0, reinterpret_cast<const unsigned char*>(png.data()), png.size()), png.size());
  EXPECT_NE(report.find(line), std::string::npos) << report;
  // One line comes from testzip and one from each file, so the folder "files" has no entry of its
  // own.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;

  // The archive unpacks again with the same contents.
  std::string kmlPath;
  ASSERT_TRUE(UnzipKmz(zipPath.c_str(), kmlPath));
  EXPECT_EQ(vntest::ReadFileBytes(kmlPath), kml);
  EXPECT_EQ(vntest::ReadFileBytes(GetFileFolder(kmlPath.c_str()) + "files/legend.png"), png);
}

TEST(KmzArchive, EmptyFileIsAnEmptyDeflateStreamWithCrcZero) {
  vntest::TempDir dir;
  dir.Write("work/empty.txt", "");
  const std::string zipPath = dir.Path() + "out.kmz";
  ASSERT_EQ(WriteZipFromFolder((dir.Path() + "work").c_str(), zipPath.c_str()), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(zipPath);
  ASSERT_GE(bytes.size(), 30u + 9 + 2);
  // ZIP fields are little-endian: the low byte comes first, and u32 joins two such halves.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  EXPECT_EQ(u32(0), 0x04034B50u);
  EXPECT_EQ(u16(4), 20u);
  // With only the UTF-8 bit set there is no data descriptor, so the CRC and both sizes must stand
  // in the local header itself.
  EXPECT_EQ(u16(6), 0x0800u);
  EXPECT_EQ(u16(8), 8u);
  EXPECT_EQ(u32(14), 0u) << "CRC";
  EXPECT_EQ(u32(18), 2u) << "an empty raw deflate stream is two bytes";
  EXPECT_EQ(u32(22), 0u);
  EXPECT_EQ(bytes.substr(30, 9), "empty.txt");
  // Central entry and end record follow the data.
  const std::size_t central = 30 + 9 + 2;
  EXPECT_EQ(u32(central), 0x02014B50u);
  EXPECT_EQ(u32(central + 16), 0u);
  EXPECT_EQ(u32(central + 42), 0u) << "offset of the local header";
  // The central entry takes 46 bytes plus 9 for the name, 55 in all, so it starts at 41 and the
  // end record at 96.
  const std::size_t end = central + 46 + 9;
  EXPECT_EQ(u32(end), 0x06054B50u);
  EXPECT_EQ(u16(end + 8), 1u);
  EXPECT_EQ(u16(end + 10), 1u);
  EXPECT_EQ(u32(end + 12), 55u);
  EXPECT_EQ(u32(end + 16), central);
  // The end record is 22 bytes without a comment, which makes the archive 96 + 22 = 118 bytes.
  EXPECT_EQ(bytes.size(), end + 22);
}

TEST(KmzArchive, PackingFailuresLeaveNoArchive) {
  vntest::TempDir dir;
  fs::create_directories(dir.Path() + "nothing/sub");
  const std::string zipPath = dir.Path() + "out.kmz";
  EXPECT_EQ(WriteZipFromFolder((dir.Path() + "nothing").c_str(), zipPath.c_str()), FR_NO_DATA);
  EXPECT_FALSE(fs::exists(zipPath)) << "a folder without files makes no archive";

  dir.Write("work/doc.kml", "<kml/>");
  {
    vntest::ScopedMessageBoxes boxes;
    // The target's folder does not exist, so the archive cannot be opened. The user is told in one
    // message box, and the result is FR_CANCELLED, not FR_WRITE_FAILED.
    const std::string missing = dir.Path() + "no-such-folder/out.kmz";
    EXPECT_EQ(WriteZipFromFolder((dir.Path() + "work").c_str(), missing.c_str()), FR_CANCELLED);
    EXPECT_EQ(boxes.OnlyText(), Sj("ファイルを開けませんでした。\n") + missing);
  }
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(WriteZipFromFolder((dir.Path() + "work").c_str(), zipPath.c_str()), FR_WRITE_FAILED);
  }
  EXPECT_FALSE(fs::exists(zipPath));
  EXPECT_EQ(FilesBelow(dir.Path()), std::vector<std::string>({"work/doc.kml"})) << "no temporary file is left";

  // An existing archive survives a failed write.
  dir.Write("out.kmz", "previous");
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(WriteZipFromFolder((dir.Path() + "work").c_str(), zipPath.c_str()), FR_WRITE_FAILED);
  }
  // The target must still have its old content, so it may not be lost before the new archive is
  // complete.
  EXPECT_EQ(vntest::ReadFileBytes(zipPath), "previous");
}

TEST(KmzArchive, UnpacksIntoAPrivateFolderAndSkipsUnsafeNames) {
  vntest::TempDir dir;
  const std::string kmz = dir.Path() + "in/data.kmz";
  fs::create_directories(dir.Path() + "in");
  // The unsafe names cover a step to the parent, one hidden behind a folder, an absolute path, a
  // backslash, a drive letter and a bare parent. They are skipped, and the archive as a whole
  // still unpacks with success.
  WriteTestKmz(kmz, {{"doc.kml", "<kml/>"},
                     {"files/", ""},
                     {"files/a.jpg", "JPEG"},
                     {"../x", "escape"},
                     {"files/../../y", "escape"},
                     {"/abs", "escape"},
                     {"a\\b", "escape"},
                     {"C:c", "escape"},
                     {"..", "escape"}});
  std::string kmlPath;
  ASSERT_TRUE(UnzipKmz(kmz.c_str(), kmlPath));
  const std::string privateFolder = vn::PrivateTempFolder();
  ASSERT_EQ(kmlPath.rfind(privateFolder, 0), 0u) << kmlPath;
  const std::string folder = GetFileFolder(kmlPath.c_str());
  EXPECT_NE(folder, privateFolder) << "each archive gets a folder of its own";
  EXPECT_EQ(GetFileNameExt(kmlPath.c_str()), "doc.kml");
  EXPECT_EQ(vntest::ReadFileBytes(kmlPath), "<kml/>");
  EXPECT_EQ(FilesBelow(folder), std::vector<std::string>({"doc.kml", "files/a.jpg"}));
  EXPECT_EQ(FilesBelow(dir.Path()), std::vector<std::string>({"in/data.kmz"})) << "nothing beside the archive";
  // Seen from the archive's own folder, ../x and files/../../y would both land here, one level up.
  EXPECT_FALSE(fs::exists(privateFolder + "x"));
  EXPECT_FALSE(fs::exists(privateFolder + "y"));

  // The file keeps the entry's time.
  std::int64_t seconds = 0;
  std::int64_t nanos = 0;
  // A ZIP entry carries local time without a zone, so the file's time is compared through
  // localtime_r and not as a count of seconds.
  ASSERT_TRUE(vn::FileModifiedTime(kmlPath.c_str(), seconds, nanos));
  std::tm local{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year + 1900, 2021);
  EXPECT_EQ(local.tm_mon, 4);
  EXPECT_EQ(local.tm_mday, 6);
  EXPECT_EQ(local.tm_hour, 7);
  EXPECT_EQ(local.tm_min, 8);
  EXPECT_EQ(local.tm_sec, 10);

  // Two dots are refused as a whole path part: b..c and ..d are ordinary names, while the end of
  // a/.. is a step to the parent.
  EXPECT_TRUE(IsSafeZipEntryName("a/b..c/..d"));
  EXPECT_FALSE(IsSafeZipEntryName(""));
  EXPECT_FALSE(IsSafeZipEntryName("a/.."));
}

TEST(KmzArchive, EntryNamesFollowTheUtf8Flag) {
  vntest::TempDir dir;
  const std::string kmz = dir.Path() + "names.kmz";
  // "写真/画像.jpg" flagged as UTF-8, "地図.txt" in CP932 without the flag; the second byte of "表" in
  // CP932 is 0x5C, which is no backslash.
  WriteTestKmz(kmz, {{"Doc.KML", "<kml/>"},
                     {"写真/画像.jpg", "JPEG", true},
                     {Sj("地図.txt"), "map", false},
                     {Sj("表.txt"), "table", false}});
  std::string kmlPath;
  ASSERT_TRUE(UnzipKmz(kmz.c_str(), kmlPath));
  ASSERT_FALSE(kmlPath.empty()) << "doc.kml is found without regard to case";
  const std::string folder = vn::ToNativePath(GetFileFolder(kmlPath.c_str()));
  // On disk the names are UTF-8 whichever way the archive stored them, and the expected order is
  // that of their bytes.
  EXPECT_EQ(FilesBelow(folder), std::vector<std::string>({"Doc.KML", "写真/画像.jpg", "地図.txt", "表.txt"}));
}

TEST(KmzArchive, ExistingNamesAreNotOverwrittenAndFailuresCleanUp) {
  vntest::TempDir dir;
  {
    // The second "doc.kml" cannot be created anew: it is reported and skipped.
    const std::string kmz = dir.Path() + "twice.kmz";
    // There are two clashes: a repeated doc.kml, and "files" as a plain file where files/b.png
    // needs a folder. They are reported in entry order, and the other entries are still unpacked.
    WriteTestKmz(kmz, {{"doc.kml", "first"}, {"doc.kml", "second"}, {"files", "a file"}, {"files/b.png", "PNG"}});
    vntest::ScopedMessageBoxes boxes;
    std::string kmlPath;
    ASSERT_TRUE(UnzipKmz(kmz.c_str(), kmlPath));
    EXPECT_EQ(vntest::ReadFileBytes(kmlPath), "first");
    const std::string folder = GetFileFolder(kmlPath.c_str());
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, Sj("ファイル ") + folder + Sj("doc.kml の作成に失敗しました。"));
    EXPECT_EQ(boxes.Boxes()[1].text, Sj("ファイル ") + folder + Sj("files/b.png の作成に失敗しました。"))
        << "no folder over a file";
    EXPECT_EQ(FilesBelow(folder), std::vector<std::string>({"doc.kml", "files"}));
  }
  {
    // Without doc.kml the archive unpacks but nothing is kept.
    const std::string kmz = dir.Path() + "nokml.kmz";
    WriteTestKmz(kmz, {{"files/a.jpg", "JPEG"}});
    std::vector<vn::DirEntry> before;
    vn::ListDirectory(vn::PrivateTempFolder().c_str(), before);
    // The old text must be cleared, so that a caller cannot mistake it for a result. Success with
    // an empty path means an archive without doc.kml.
    std::string kmlPath = "stale";
    EXPECT_TRUE(UnzipKmz(kmz.c_str(), kmlPath));
    EXPECT_TRUE(kmlPath.empty());
    std::vector<vn::DirEntry> after;
    vn::ListDirectory(vn::PrivateTempFolder().c_str(), after);
    EXPECT_EQ(after.size(), before.size());
  }
  {
    // A damaged entry (wrong CRC) ends the unpacking; what was unpacked is removed again.
    const std::string kmz = dir.Path() + "bad.kmz";
    WriteTestKmz(kmz, {{"doc.kml", "<kml/>"}, {"files/a.txt", "some text to be damaged"}});
    std::string bytes = vntest::ReadFileBytes(kmz);
    const std::size_t name = bytes.find("files/a.txt");
    ASSERT_NE(name, std::string::npos);
    // The name follows a 30 byte local header whose CRC is at offset 14; in the central entry
    // these are 46 and 16. Changing both in the same way leaves them agreeing with each other but
    // not with the data.
    bytes[name - 30 + 14] ^= 0x55;  // CRC in the local header
    const std::size_t central = bytes.find("files/a.txt", name + 1);
    ASSERT_NE(central, std::string::npos);
    bytes[central - 46 + 16] ^= 0x55;  // and in the central entry
    const std::string damaged = dir.Write("bad2.kmz", bytes);
    std::vector<vn::DirEntry> before;
    vn::ListDirectory(vn::PrivateTempFolder().c_str(), before);
    std::string kmlPath;
    EXPECT_FALSE(UnzipKmz(damaged.c_str(), kmlPath));
    EXPECT_TRUE(kmlPath.empty());
    std::vector<vn::DirEntry> after;
    vn::ListDirectory(vn::PrivateTempFolder().c_str(), after);
    EXPECT_EQ(after.size(), before.size());
  }
  {
    vntest::ScopedMessageBoxes boxes;
    const std::string notZip = dir.Write("plain.kmz", "not an archive");
    std::string kmlPath;
    // A file that is no archive gives one message box and false, unlike the clashing names above,
    // where the call still returns true.
    EXPECT_FALSE(UnzipKmz(notZip.c_str(), kmlPath));
    EXPECT_EQ(boxes.OnlyText(), notZip + Sj(" を開くことができません。")) << "in Japanese, as every message";
  }
}
