// The outline map, mesh and graticule lines of a work file: their value layouts (the mesh switches packed
// as bits, the older mesh line, the graticule's latitudes in Web-Mercator display), and the document that
// reads them into the view's records and writes them from there, or keeps them as read without a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "document/workfile/WorkFileKept.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileText.h"
#include "view/DecorationSettings.h"

namespace {

using workfiles::Lines;
using workfiles::WorkText;
using workfiles::WrittenLines;

// View hooks that hold the three records as the view's drawers would.
class DecorationHooks : public workfiles::WorkHooks {
 public:
  void ResetGridSettings() override {
    ++resets;
    const int names = held.coastline.names;  // the view's reset leaves the names switch alone
    held = DecorationSettings{};
    held.coastline.names = names;
  }
  bool GetDecorationSettings(DecorationSettings& out) const override {
    out = held;
    return true;
  }
  void SetDecorationSettings(const DecorationSettings& settings) override {
    held = settings;
    ++sets;
  }
  DecorationSettings held;
  int resets = 0;
  int sets = 0;
};

struct DecorationDoc {
  DecorationDoc() {
    previous = InstallAppSettings(&hooks.settings);
    doc.SetViewHooks(&hooks);
  }
  ~DecorationDoc() { InstallAppSettings(previous); }
  DocProfileReset profile;
  DecorationHooks hooks;
  AppSettings* previous = nullptr;
  CPuxDoc doc;
};

// The members of the mesh record whose switches MeshDisp1 packs, with the value and bit that carries each.
struct MeshBitCase {
  int MeshDispSettings::*member;
  int value;  // 0-based place in the line
  int bit;
};
const MeshBitCase kMeshBits[] = {
    {&MeshDispSettings::lines1, 1, 0},       {&MeshDispSettings::lines2, 1, 1},
    {&MeshDispSettings::lines3, 1, 2},       {&MeshDispSettings::lines50, 1, 3},
    {&MeshDispSettings::codes1, 2, 0},       {&MeshDispSettings::codes2, 2, 1},
    {&MeshDispSettings::codes3, 2, 2},       {&MeshDispSettings::codes50, 2, 3},
    {&MeshDispSettings::names2, 2, 4},       {&MeshDispSettings::transparent1, 3, 0},
    {&MeshDispSettings::transparent2, 3, 1}, {&MeshDispSettings::transparent3, 3, 2},
    {&MeshDispSettings::transparent50, 3, 3},
};

MeshDispSettings AllSwitchesOff() {
  MeshDispSettings s;
  for (const MeshBitCase& c : kMeshBits) s.*c.member = 0;
  return s;
}

const char* const kGyo = "GyoDisp=0,1,8421504,16711680,255,2,3";
const char* const kMesh1 = "MeshDisp1=1,5,18,9,1,255,65280,8421504,32768,1,2,3,4";
const char* const kBl = "BlDisp=1,0,122.500000,20.250000,154.000000,46.000000,7,16711935,2";

}  // namespace

TEST(WorkFileDecorations, OutlineAndGraticuleForms) {
  GyoDispSettings gyo;
  gyo.lines = 0;
  gyo.names = 1;
  gyo.boundaryColour = RGB(1, 2, 3);
  gyo.coastStyle = 4;
  EXPECT_EQ(FormatGyoDispValue(gyo), "0,1,197121,16744576,16711680,1,4");
  GyoDispSettings read;
  ASSERT_TRUE(ParseGyoDisp(WorkFileValue(FormatGyoDispValue(gyo)), read));
  EXPECT_EQ(read, gyo);

  BlDispSettings bl;
  bl.on = 1;
  bl.xmin = 122.5;
  bl.ymin = -89.0;
  bl.ymax = 89.5;
  bl.interval = 12;
  EXPECT_EQ(FormatBlDispValue(bl), "1,1,122.500000,-89.000000,330.000000,89.500000,12,49152,1");
  // The latitudes are held within -86..86 only in Web-Mercator display; longitudes never.
  struct Case {
    bool mercator;
    const char* value;
    double ymin, ymax;
  };
  const Case cases[] = {
      {false, "1,1,-40,-89,340,89.5,12,49152,1", -89.0, 89.5},
      {true, "1,1,-40,-89,340,89.5,12,49152,1", -86.0, 86.0},
      {true, "1,1,-40,-20,340,40,12,49152,1", -20.0, 40.0},
      {true, "1,1,-40,86,340,-86,12,49152,1", 86.0, -86.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BlDispSettings s;
    ASSERT_TRUE(ParseBlDisp(WorkFileValue(c.value), c.mercator, s));
    EXPECT_EQ(s.xmin, -40.0);
    EXPECT_EQ(s.xmax, 340.0);
    EXPECT_EQ(s.ymin, c.ymin);
    EXPECT_EQ(s.ymax, c.ymax);
    EXPECT_EQ(s.interval, 12);
  }

  // Lines too short for their records leave them as they were.
  GyoDispSettings untouchedGyo = gyo;
  EXPECT_FALSE(ParseGyoDisp(WorkFileValue("1,0,1,2,3,4"), untouchedGyo));
  EXPECT_EQ(untouchedGyo, gyo);
  BlDispSettings untouchedBl = bl;
  EXPECT_FALSE(ParseBlDisp(WorkFileValue("1,1,-40,-89,340,89.5,12,49152"), true, untouchedBl));
  EXPECT_EQ(untouchedBl, bl);
}

TEST(WorkFileDecorations, MeshSwitchesArePackedOneBitEach) {
  for (const MeshBitCase& c : kMeshBits) {
    SCOPED_TRACE(testing::Message() << "value " << c.value + 1 << " bit " << c.bit);
    // Written: a switch on with any non-zero value gives its bit alone.
    MeshDispSettings s = AllSwitchesOff();
    s.*c.member = 7;
    const WorkFileValue written(FormatMeshDisp1Value(s));
    ASSERT_EQ(written.Count(), 13);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(written.Int(i), i == c.value ? 1 << c.bit : 0);
    // Read: the bit turns on its switch alone, as 1.
    MeshDispSettings read = AllSwitchesOff();
    int packed[3] = {0, 0, 0};
    packed[c.value - 1] = 1 << c.bit;
    const std::string line = "0," + std::to_string(packed[0]) + "," + std::to_string(packed[1]) + "," +
                             std::to_string(packed[2]) + ",0,1,2,3,4,5,6,7,8";
    ASSERT_TRUE(ParseMeshDisp1(WorkFileValue(line), read));
    MeshDispSettings expected = AllSwitchesOff();
    expected.*c.member = 1;
    expected.colour1 = 1;
    expected.colour2 = 2;
    expected.colour3 = 3;
    expected.colour50 = 4;
    expected.style1 = 5;
    expected.style2 = 6;
    expected.style3 = 7;
    expected.style50 = 8;
    EXPECT_EQ(read, expected);
  }
  // Bits above the switches are ignored; the datum and the two-digit switch are whole values.
  MeshDispSettings read;
  ASSERT_TRUE(ParseMeshDisp1(WorkFileValue("1,255,255,255,1,10,20,30,40,1,1,2,2"), read));
  for (const MeshBitCase& c : kMeshBits) EXPECT_EQ(read.*c.member, 1);
  EXPECT_EQ(read.tokyoDatum, 1);
  EXPECT_EQ(read.twoDigits3, 1);
  EXPECT_EQ(FormatMeshDisp1Value(read), "1,15,31,15,1,10,20,30,40,1,1,2,2");

  MeshDispSettings untouched;
  EXPECT_FALSE(ParseMeshDisp1(WorkFileValue("1,15,31,15,1,10,20,30,40,1,1,2"), untouched));
  EXPECT_EQ(untouched, MeshDispSettings{});
}

TEST(WorkFileDecorations, OlderMeshLineSetsOnlyItsMembers) {
  MeshDispSettings s;
  s.tokyoDatum = 1;
  s.lines1 = 1;
  s.lines50 = 1;
  s.codes1 = 1;
  s.names2 = 1;
  s.codes50 = 1;
  s.transparent1 = 1;
  s.transparent50 = 1;
  ASSERT_TRUE(ParseMeshDispOld(WorkFileValue("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), s));
  MeshDispSettings expected;
  expected.tokyoDatum = 1;
  expected.lines1 = 1;
  expected.lines50 = 1;
  expected.codes1 = 1;
  expected.names2 = 1;
  expected.codes50 = 1;
  expected.transparent1 = 1;
  expected.transparent50 = 1;
  expected.lines2 = 1;
  expected.codes2 = 2;
  expected.lines3 = 3;
  expected.codes3 = 4;
  expected.transparent2 = 5;
  expected.transparent3 = 6;
  expected.twoDigits3 = 7;
  expected.colour1 = 8;
  expected.colour2 = 9;
  expected.colour3 = 10;
  expected.colour50 = 11;
  expected.style1 = 12;
  expected.style2 = 13;
  expected.style3 = 14;
  expected.style50 = 15;
  EXPECT_EQ(s, expected);

  const MeshDispSettings before = s;
  EXPECT_FALSE(ParseMeshDispOld(WorkFileValue("1,2,3,4,5,6,7,8,9,10,11,12,13,14"), s));
  EXPECT_EQ(s, before);
}

TEST(WorkFileDecorations, ReadIntoTheViewAndWrittenBackEqual) {
  vntest::TempDir dir;
  const std::string path = dir.Write("deco.wrk", WorkText({kGyo, kMesh1, kBl}));
  DecorationDoc d;
  ASSERT_EQ(d.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(d.hooks.resets, 1);

  const DecorationSettings& held = d.hooks.held;
  EXPECT_EQ(held.coastline.lines, 0);
  EXPECT_EQ(held.coastline.names, 1);
  EXPECT_EQ(held.coastline.coastColour, RGB(0, 0, 255));
  EXPECT_EQ(held.coastline.coastStyle, 3);
  EXPECT_EQ(held.mesh.tokyoDatum, 1);
  EXPECT_EQ(held.mesh.lines1 + held.mesh.lines3, 2);      // 5: bits 0 and 2
  EXPECT_EQ(held.mesh.codes2 + held.mesh.names2, 2);      // 18: bits 1 and 4
  EXPECT_EQ(held.mesh.transparent1 + held.mesh.transparent50, 2);  // 9: bits 0 and 3
  EXPECT_EQ(held.mesh.lines2 + held.mesh.codes1 + held.mesh.transparent2, 0);
  EXPECT_EQ(held.mesh.style50, 4);
  EXPECT_EQ(held.graticule.on, 1);
  EXPECT_EQ(held.graticule.ymin, 20.25);
  EXPECT_EQ(held.graticule.interval, 7);
  EXPECT_TRUE(d.doc.KeptWorkFileLines().settings.empty());

  const std::vector<std::string> lines = WrittenLines(d.doc, dir.Path() + "out.wrk");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{kGyo, kMesh1, kBl}));
}

TEST(WorkFileDecorations, OlderAndShortLinesAndTheResetBeforeReading) {
  vntest::TempDir dir;
  DecorationDoc d;
  d.hooks.held.coastline.names = 1;
  d.hooks.held.mesh.lines1 = 1;
  d.hooks.held.graticule.on = 1;
  // The older mesh line after a MeshDisp1 line changes only its own members; short lines are ignored.
  const std::string first = dir.Write(
      "first.wrk", WorkText({"GyoDisp=0,1,1,2,3,4", "MeshDisp1=0,1,0,0,0,1,2,3,4,1,1,1,1",
                             "MeshDisp=1,1,0,0,0,0,0,11,12,13,14,2,2,2,2", "MeshDisp=0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                             "BlDisp=1,1,0,0,10,10,3,0", "MeshDisp1=1,1,1,1,1,1,1,1,1,1,1,1"}));
  ASSERT_EQ(d.doc.ReadWorkFile(first), FR_SUCCESS);
  EXPECT_EQ(d.hooks.resets, 1);
  const DecorationSettings& held = d.hooks.held;
  GyoDispSettings gyo;
  gyo.names = 1;  // kept through the reset; the short line set nothing
  EXPECT_EQ(held.coastline, gyo);
  MeshDispSettings mesh;
  mesh.lines1 = 1;  // from MeshDisp1, which MeshDisp leaves alone
  mesh.lines2 = 1;
  mesh.codes2 = 1;
  mesh.colour1 = 11;
  mesh.colour2 = 12;
  mesh.colour3 = 13;
  mesh.colour50 = 14;
  mesh.style1 = mesh.style2 = mesh.style3 = mesh.style50 = 2;
  EXPECT_EQ(held.mesh, mesh);
  EXPECT_EQ(held.graticule, BlDispSettings{});
  // Nothing of the ignored or older lines is kept: the writer writes the records.
  const std::vector<std::string> lines = WrittenLines(d.doc, dir.Path() + "out.wrk");
  EXPECT_EQ(workfiles::CountPrefix(lines, "MeshDisp="), 0);
  EXPECT_EQ(workfiles::CountPrefix(lines, "MeshDisp1="), 1);
  EXPECT_TRUE(workfiles::HasLine(lines, "MeshDisp1=0,3,2,0,0,11,12,13,14,2,2,2,2"));
  EXPECT_EQ(workfiles::CountPrefix(lines, "GyoDisp="), 1);
  EXPECT_EQ(workfiles::CountPrefix(lines, "BlDisp="), 1);

  // A second work file without the lines starts from the defaults.
  const std::string second = dir.Write("second.wrk", WorkText({"FontInfo=-14,700,0,128,Face,255,2,1,0,16777215"}));
  ASSERT_EQ(d.doc.ReadWorkFile(second), FR_SUCCESS);
  EXPECT_EQ(d.hooks.resets, 2);
  EXPECT_EQ(held.coastline, gyo);
  EXPECT_EQ(held.mesh, MeshDispSettings{});
  EXPECT_EQ(held.graticule, BlDispSettings{});
}

TEST(WorkFileDecorations, GraticuleLatitudesHeldInWebMercatorDisplay) {
  vntest::TempDir dir;
  const std::string path = dir.Write("polar.wrk", WorkText({"BlDisp=1,1,-30,-89,330,89,-1,49152,1"}));
  for (const bool mercator : {false, true}) {
    SCOPED_TRACE(mercator);
    DecorationDoc d;
    d.doc.Settings().mercator = mercator;
    ASSERT_EQ(d.doc.ReadWorkFile(path), FR_SUCCESS);
    EXPECT_EQ(d.hooks.held.graticule.ymin, mercator ? -86.0 : -89.0);
    EXPECT_EQ(d.hooks.held.graticule.ymax, mercator ? 86.0 : 89.0);
    EXPECT_EQ(d.hooks.held.graticule.xmin, -30.0);
  }
}

// In Web-Mercator display a file without the graticule line opens with the latitudes it will be saved
// with: reading and saving twice gives the same line.
TEST(WorkFileDecorations, GraticuleOfAFileWithoutItsLineIsSavedAsItReadsBack) {
  vntest::TempDir dir;
  const std::string path = dir.Write("plain.wrk", WorkText({"FontInfo=-14,700,0,128,Face,255,2,1,0,16777215"}));
  DecorationDoc d;
  d.doc.Settings().mercator = true;
  ASSERT_EQ(d.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(d.hooks.held.graticule.ymin, -86.0);
  EXPECT_EQ(d.hooks.held.graticule.ymax, 86.0);
  const auto blLine = [&](const std::string& name) {
    const std::vector<std::string> lines = WrittenLines(d.doc, dir.Path() + name);
    const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("BlDisp=", 0) == 0; });
    return at == lines.end() ? std::string() : *at;
  };
  const std::string first = blLine("first.wrk");
  ASSERT_EQ(d.doc.ReadWorkFile(dir.Path() + "first.wrk"), FR_SUCCESS);
  EXPECT_EQ(blLine("second.wrk"), first);
  EXPECT_EQ(first, "BlDisp=0,1,-30.000000,-86.000000,330.000000,86.000000,-1,49152,1");
}

TEST(WorkFileDecorations, WithoutAViewTheLinesAreKeptAsRead) {
  vntest::TempDir dir;
  const std::vector<std::string> file = {
      "GyoDisp=0,1,8421504,16711680,255,2,3,9",  // more values than the record has
      "MeshDisp1=1,5,18,9,1,255,65280,8421504,32768,1,2,3,4",
      "MeshDisp=1,1,0,0,0,0,0,11,12,13,14,2,2,2,2",
      "BlDisp=1,1,0,0,10",  // too short for a view, kept all the same
      "FontInfo=-14,700,0,128,Face,255,2,1,0,16777215",
  };
  const std::string path = dir.Write("kept.wrk", WorkText(file));
  for (const bool hooks : {false, true}) {
    SCOPED_TRACE(hooks);
    DocProfileReset profile;
    workfiles::WorkHooks plain;  // a view that has no decorations
    CPuxDoc doc;
    if (hooks) doc.SetViewHooks(&plain);
    ASSERT_EQ(doc.ReadWorkFile(path), FR_SUCCESS);
    const std::vector<std::string> lines = WrittenLines(doc, dir.Path() + "out.wrk");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              std::vector<std::string>(file.begin(), file.begin() + 4));
  }
}
