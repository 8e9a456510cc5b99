// The file-kind test: what a file holds, told from its first two lines or XML root and, for KML, its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "TestSupport.h"
#include "document/files/FileKind.h"
#include "document/PuxDoc.h"
#include "platform/Sjis.h"

namespace {

// Builds a header of the given length: an 18-character prefix, the version character at offset 18,
// zeros after it, and the flag as four bytes at offsets 24 to 27, lowest byte first. Flag 1 thus
// sets byte 24 to 1 and leaves the next three at 0.
std::string BinaryHeader(char version, unsigned flag, std::size_t length = 64) {
  std::string h = "VeldeNoka Binary v";
  h += version;
  h.resize(length, '\0');
  // A header shorter than 28 bytes cannot hold the whole flag word, so none is written and the
  // flag argument has no effect.
  if (length >= 28) {
    for (int i = 0; i < 4; ++i) h[24 + i] = static_cast<char>((flag >> (8 * i)) & 0xFF);
  }
  return h;
}

const std::string kMapXmlSecond = "\x3C\xE5\x9C\xB0\xE5\x9B\xB3 xmlns=\"http://www.moj.go.jp/MINJI/tizuxml\">\n";

// Reads the string through a memory stream, so no file is needed on disk. The const_cast is sound
// because the stream is opened for reading only. The result -100 is no file kind, so a stream that
// fails to open fails the calling test as well.
int ClassifyBytes(const std::string& bytes, const char* name) {
  std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!f) return -100;
  const int kind = ClassifyFileStart(f, name);
  std::fclose(f);
  return kind;
}

}  // namespace

TEST(FileKind, KindsFromTheFirstTwoLines) {
  struct Case {
    const char* name;
    std::string bytes;
    int kind;
  };
  std::string binaryWithLineFeed = BinaryHeader('5', 1);
  // Offset 20 lies between the version and the flag word. Reading only up to the first line feed
  // would stop after 21 bytes, miss the flag at 24 and give kind 2 instead of 1.
  binaryWithLineFeed[20] = '\n';  // a stored length holding 0x0A does not hide the flag word
  // Declaration, root and content share one line, so the root cannot be found by looking at the
  // second line.
  const std::string longXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gpx version=\"1.1\" creator=\"x\"><trk/></gpx>\n";
  // The first row passes its length explicitly because its bytes begin with a zero, which would
  // otherwise end the string at once. The other rows pair near misses with matches: "<gpxx/>" only
  // starts like a known root, a root inside an unclosed comment does not count, and "abc" ahead of
  // the declaration makes the file plain text. For SECTION on the second line, the first must read
  // as 0: "title" does, "1" does not.
  const Case cases[] = {
      {"a.shp", std::string("\x00\x00\x27\x0A\x00\x00\x00\x00", 8), 16},
      {"a.vnt", BinaryHeader('3', 0), 1},
      {"a.vnt", BinaryHeader('5', 0), 2},
      {"a.vnt", BinaryHeader('5', 1), 1},
      {"a.vnt", BinaryHeader('4', 0), 2},
      {"a.vnt", binaryWithLineFeed, 1},
      {"a.vnt", BinaryHeader('6', 0, 20), 2},  // bytes missing from a short file count as zero
      {"a.kml", "<?xml version=\"1.0\"?>\n<kml>\n", 22},
      {"A.KML", "<?xml version=\"1.0\"?>\n<anything/>\n", 22},
      {"a.xml", "<?xml version=\"1.0\"?>\n<kml>\n", 22},  // the root element names it
      {"a.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kMapXmlSecond, 26},
      {"a.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + kMapXmlSecond, 26},
      {"a.xml", "<?xml version=\"1.0\"?>", 6},
      // GPX and KML by their root element: on one line, without a declaration, after comments.
      {"a.gpx", longXml, 24},
      {"a.gpx", "<gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>", 24},
      {"a.gpx", "\xEF\xBB\xBF \r\n<!-- made by <gpx> -->\n<?pi x?><gpx\n version=\"1.1\">", 24},
      {"a.xml", "<!DOCTYPE gpx><gpx/>", 24},
      {"a.dat", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>", 22},
      {"a.dat", "<?xml version=\"1.0\"?><kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\">", 22},
      {"a.dat", "<?xml version=\"1.0\"?>\n<!-- " + std::string(70000, '-') + " -->\n<kml>", 24},  // past 64 KB
      {"a.gpx", "<gpxx/>", 6},
      {"a.gpx", "<!-- <gpx> never closed", 6},
      {"a.gpx", "<gpx", 6},  // the name does not end in the bytes
      {"a.txt", "abc<?xml version=\"1.0\"?>\nSECTION\n", 6},
      {"a.dxf", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 20},
      {"a.dxf", "0\nSECTION", 20},
      {"a.txt", "title\nSECTION\n", 20},  // a line without digits reads as 0
      {"a.txt", "1\nSECTION\n", 6},
      {"a.gen", "1 139.5 35.25\nEND\n", 6},
      {"a.gen", "END\n", 6},
  };
  // The message shows only 12 bytes of the content, since one row is over 70000 bytes long.
  for (const Case& c : cases) EXPECT_EQ(ClassifyBytes(c.bytes, c.name), c.kind) << c.name << " " << c.bytes.substr(0, 12);
}

// A missing and an empty file both give 0 but differ in their message. The boxes live in separate
// scopes so that OnlyText() sees one message per case.
TEST(FileKind, DetectReportsMissingAndEmptyFiles) {
  vntest::TempDir dir;
  const std::string missing = dir.Path() + "none.gen";
  const std::string empty = dir.Write("empty.gen", "");
  const std::string dxf = dir.Write("a.dxf", "0\nSECTION\n");
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(CPuxDoc::DetectFileKind(missing.c_str()), 0);
    EXPECT_EQ(boxes.OnlyText(), missing + " を開くことができません。"_sj);
  }
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(CPuxDoc::DetectFileKind(empty.c_str()), 0);
    EXPECT_EQ(boxes.OnlyText(), empty + " サポートしていない形式です。"_sj);
  }
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(CPuxDoc::DetectFileKind(dxf.c_str()), 20);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(FileKind, TruncatedAndRandomBytesGiveAKind) {
  // Neither 0 nor the helper's -100 is in the set, so damaged content must still end in a regular
  // kind.
  const std::set<int> kinds = {1, 2, 6, 16, 20, 22, 24, 26};
  const std::string samples[] = {
      BinaryHeader('5', 1),
      std::string("\x00\x00\x27\x0A", 4),
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + kMapXmlSecond,
      "  0\r\nSECTION\r\n",
  };
  for (const std::string& s : samples) {
    // Every prefix is tried from one byte up, which cuts through the byte order mark, the version
    // and the flag word.
    for (std::size_t n = 1; n <= s.size(); ++n) {
      EXPECT_TRUE(kinds.count(ClassifyBytes(s.substr(0, n), "t.xml"))) << n;
    }
  }
  // The fixed seed gives the same byte sequences on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(1 + random() % 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    // Every third round starts with the 16-character signature, so that random version and flag
    // bytes are reached. Strings shorter than 16 grow to it: 5 random bytes become the bare
    // signature.
    if (round % 3 == 0) bytes.replace(0, std::min<std::size_t>(bytes.size(), 16), "VeldeNoka Binary");
    EXPECT_TRUE(kinds.count(ClassifyBytes(bytes, round % 2 ? "r.kml" : "r"))) << round;
  }
}
