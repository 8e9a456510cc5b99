/*
 * Tests the text lines in which a GsiDem set stores its files, tint, legend and interval settings,
 * and the parsing of those lines back into a set. Tests print a set with WorkFileLines or
 * SettingsLines, cut the text at its line ends and compare fields, or feed fields to the Parse
 * functions and check the state. A replaceable legend factory records requests, so no window is
 * needed. The order of lines matters, since a later line can change the tint mode set by an
 * earlier one.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "elevation/GsiDem.h"
#include "view/LegendHandle.h"

namespace {

// A 4 by 3 sheet with one height throughout. Sheets are 0.02 degrees wide, so steps of that size
// in west lay them side by side. Without a slash in the path, find_last_of gives npos, and adding
// 1 wraps it to 0, which takes the whole path as the name.
DemGrid LinesLaserSheet(const std::string& path, double west) {
  DemGrid g;
  g.kind = 5;
  g.path = path;
  g.name = path.substr(path.find_last_of('/') + 1);
  g.extent = {west, 35.0, west + 0.02, 35.015};
  g.columns = 4;
  g.rows = 3;
  g.heights.assign(12, 1234);
  g.zone = 9;
  g.planeExtent = {-8000, -36000, -6000, -34500};
  return g;
}

// A last line without CR LF gets a visible marker, so a missing line end fails the comparison
// instead of passing unnoticed. Empty text gives no lines.
std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Records what the legend factory was asked for; it makes no window.
struct LegendCalls {
  int calls = 0;
  bool placed = false;
  RECT rect{};
};

// The factory belongs to the GsiDem class, not to one set, so it must be removed when the test
// ends. The lambda holds a reference to the record, which therefore has to outlive this object.
// Copying is forbidden because the copy's destructor would remove the factory too early.
class ScopedLegendFactory {
 public:
  explicit ScopedLegendFactory(LegendCalls& calls) {
    GsiDem::SetLegendFactory([&calls](GsiDem&, const RECT* rect) -> LegendHandle* {
      ++calls.calls;
      calls.placed = rect != nullptr;
      if (rect) calls.rect = *rect;
      // With no handle returned, the set still has to keep the legend state it read, which the
      // tests check.
      return nullptr;
    });
  }
  ~ScopedLegendFactory() { GsiDem::SetLegendFactory(nullptr); }
  ScopedLegendFactory(const ScopedLegendFactory&) = delete;
  ScopedLegendFactory& operator=(const ScopedLegendFactory&) = delete;
};

// Ten classes need eleven boundaries, here 1000 down to 0. The colours differ from each other and
// reach at most 0x0A141E, so no byte carries into the next and a misplaced field shows up.
DemTintStyle TenClassTint() {
  DemTintStyle tint;
  tint.count = 10;
  tint.alpha = 70;
  tint.shadeScale = 9;
  tint.multiply = 1;
  for (int i = 0; i < 10; ++i) tint.colors[i] = static_cast<COLORREF>(0x010203 * (i + 1));
  for (int i = 0; i <= 10; ++i) tint.boundaries[i] = 1000 - 100 * i;
  return tint;
}

}  // namespace

TEST(GsiDemLines, FilesOfTheSetAreWrittenRelativeWithVneFilesUnderTheirOwnKey) {
  GsiDem dem(5);
  ASSERT_NE(dem.AddGrid(LinesLaserSheet("/w/data/09LD1.txt", 139.0)), nullptr);
  // Above the work file's folder, in a folder whose name holds a comma.
  ASSERT_NE(dem.AddGrid(LinesLaserSheet("/x,y/09LD2.txt", 139.02)), nullptr);
  ASSERT_NE(dem.AddGrid(LinesLaserSheet("/w/cache/laser.VNE", 139.04)), nullptr);
  dem.FinishLoad(true);
  // Paths are taken relative to the folder of the work file, /w, so /x,y/09LD2.txt needs one step
  // up. A comma would split the field, hence the quotes.
  const std::vector<std::string> lines = SplitCrLfLines(dem.WorkFileLines("/w/map.wrk", "Dem5File", "Dem5Disp2"));
  ASSERT_EQ(lines.size(), 4u);
  // Relative paths in the Windows form of the work file, quoted where the field needs it.
  EXPECT_EQ(lines[0], "Dem5File=data\\09LD1.txt");
  EXPECT_EQ(lines[1], "Dem5File=\"..\\x,y\\09LD2.txt\"");
  EXPECT_EQ(lines[2], "VneFile=cache\\laser.VNE");
  // A set without a legend ends its display line with five zeros.
  EXPECT_EQ(lines[3], "Dem5Disp2=" + dem.GetTint().PrintFields() + ",0,0,0,0,0");
}

// After the tint come the legend's state, four rectangle values and five pin values. A state of 0,
// or missing pin values, means no legend at all, and whatever else was given is written back as
// five zeros. An open legend is written back with all ten fields.
TEST(GsiDemLines, DisplayLinesSetTheTintAndKeepTheLegendFields) {
  const std::string tintFields = TenClassTint().PrintFields();
  struct Case {
    const char* name;
    std::string text;
    int state;
    bool opened;
    bool placed;
    std::string written;  // the display line's fields after the tint
  };
  const Case cases[] = {
      {"no legend part (37 fields)", tintFields, 0, false, false, ",0,0,0,0,0"},
      {"legend closed", tintFields + ",0,5,6,7,8,1,2,3,4,5", 0, false, false, ",0,0,0,0,0"},
      {"hidden legend", tintFields + ",2,10,20,210,320,1,0,3,4,5", 2, true, true, ",2,10,20,210,320,1,0,3,4,5"},
      {"shown legend without a size", tintFields + ",1,10,20,10,20,0,0,0,0,0", 1, true, false,
       ",1,10,20,10,20,0,0,0,0,0"},
      {"empty pin field", tintFields + ",1,10,20,210,320,1,2,3,4,,9", 1, true, true,
       ",1,10,20,210,320,1,2,3,4,0"},
      {"legend without its pin state", tintFields + ",1,10,20,210,320", 0, false, false, ",0,0,0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LegendCalls calls;
    ScopedLegendFactory factory(calls);
    GsiDem dem(5);
    dem.ParseDisp2Line(c.text);
    EXPECT_EQ(dem.GetTint().PrintFields(), tintFields);
    EXPECT_EQ(dem.GetTint().alpha, 70);
    EXPECT_TRUE(dem.GetTint().anglesStale);
    EXPECT_EQ(dem.GetTintMode(), 0);
    EXPECT_EQ(dem.GetLegendState(), c.state);
    EXPECT_EQ(calls.calls, c.opened ? 1 : 0);
    EXPECT_EQ(calls.placed, c.placed);
    if (c.placed) {
      EXPECT_EQ(calls.rect.right, 210);
    }
    const std::vector<std::string> lines = SplitCrLfLines(dem.WorkFileLines("/w/map.wrk", "Dem5File", "Dem5Disp2"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Dem5Disp2=" + tintFields + c.written);
  }
}

// A rejected line must change nothing, so each set is compared with a newly made one. The first
// text announces ten classes but stops after 15 fields; the second replaces the leading count "10"
// with 25 while keeping the fields of ten classes.
TEST(GsiDemLines, ShortFieldsAndBrokenTintsLeaveTheSetAsItWas) {
  const std::string tintFields = TenClassTint().PrintFields();
  for (const std::string& text : {std::string("10,70,0,9,0,1,0,0,0,0,0,0,0,0,0"), std::string("25") +
                                      tintFields.substr(2), std::string(""), std::string("x,y,z")}) {
    SCOPED_TRACE(text);
    GsiDem dem(5);
    dem.ParseDisp2Line(text);
    dem.ParseDispLine(text);
    dem.ParseSettingsLine(text);
    EXPECT_TRUE(dem.GetTint() == GsiDem(5).GetTint());
    EXPECT_EQ(dem.GetLegendState(), 0);
  }
}

TEST(GsiDemLines, OlderDisplayFormsSetTheTintAndReadTheirLegend) {
  // Two classes: count, alpha, frame, sea, inland, 2 colours, 3 boundaries, water, inland colour, shade factor
  // and scale, the legend (state, rectangle), multiply, then the fonts (14) and the pin state (5).
  std::ostringstream v2;
  // One more 0 stands between multiply and the first font. It must not be taken for a font, which
  // is why F0 is expected at the front and F13 at the back.
  v2 << "2,60,1,0,0,255,65280,500,250,0,16711680,0,50,7,2,1,2,101,102,1,0";
  for (int i = 0; i < 14; ++i) v2 << ",F" << i;
  v2 << ",1,1,1,1,1";
  LegendCalls calls;
  ScopedLegendFactory factory(calls);
  GsiDem dem(5);
  dem.ParseDispLine(v2.str());
  EXPECT_EQ(dem.GetTint().count, 2);
  EXPECT_EQ(dem.GetTint().alpha, 60);
  EXPECT_EQ(dem.GetTint().boundaries[1], 250);
  EXPECT_EQ(dem.GetTint().multiply, 1);
  EXPECT_EQ(dem.GetLegendState(), 2);
  EXPECT_EQ(calls.calls, 1);
  EXPECT_EQ(calls.rect.bottom, 102);
  ASSERT_EQ(dem.GetLegendFontFields().size(), 14u);
  EXPECT_EQ(dem.GetLegendFontFields().front(), "F0");
  EXPECT_EQ(dem.GetLegendFontFields().back(), "F13");
  const std::string line = dem.WorkFileLines("/w/map.wrk", "Dem5File", "Dem5Disp2");
  // Written in the newer form, the pin values follow the rectangle directly, with neither multiply
  // nor fonts between them.
  EXPECT_NE(line.find(",2,1,2,101,102,1,1,1,1,1\r\n"), std::string::npos) << line;

  DemTintStyle shortForm = TenClassTint();
  const std::string v1 = shortForm.PrintShort("Dem5Disp");
  GsiDem first(5);
  // Cuts off the nine characters of "Dem5Disp=" and the closing CR LF, 11 in all, because the
  // parser takes only the fields.
  first.ParseSettingsLine(v1.substr(9, v1.size() - 11));
  EXPECT_EQ(first.GetTint().count, 10);
  EXPECT_EQ(first.GetTint().boundaries[10], 0);
  EXPECT_EQ(first.GetTint().colors[9], shortForm.colors[9]);
  // The recording factory is still in place, so an unchanged count shows that the short form opens
  // no legend.
  EXPECT_EQ(calls.calls, 1);
}

TEST(GsiDemLines, TheHalfMetreKindKeepsItsIntervalTintAndMode) {
  struct Case {
    const char* type;
    int mode;
  };
  for (const Case& c : {Case{"1", 1}, Case{"0", 0}, Case{"7", 0}}) {
    SCOPED_TRACE(c.type);
    GsiDem dem(10);
    DemIntervalTintStyle interval;
    interval.top = 25000;
    interval.interval = 500;
    interval.count = 5;
    interval.ComputeBreaks();
    dem.SetIntervalSettings(interval);
    // Setting interval values switches the set to mode 1, and setting display values switches it
    // back to 0. This order is what makes the type line below read 0.
    dem.SetDisplaySettings(TenClassTint());
    ASSERT_EQ(dem.GetTintMode(), 0);
    const std::string lines = dem.SettingsLines("Dem50cmType", "Dem50cmDisp4");
    const std::vector<std::string> split = SplitCrLfLines(lines);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1], "Dem50cmType=0");
    // Five legend fields come first, all zero outside interval mode, then top, interval and count.
    EXPECT_EQ(split[0].rfind("Dem50cmDisp4=0,0,0,0,0,25000,500,5,", 0), 0u) << split[0];

    GsiDem back(10);
    // Parsing the interval line also turns interval mode on. The type line is written after it, so
    // reading the lines in that order lets the type line settle the mode. The 13 characters cut
    // off are "Dem50cmDisp4=".
    back.ParseDisp4Line(split[0].substr(13));
    EXPECT_TRUE(back.GetIntervalTint() == dem.GetIntervalTint());
    EXPECT_EQ(back.GetTintMode(), 1);
    ParseDemTypeLine(back, "0");
    EXPECT_EQ(back.GetTintMode(), 0);
    ParseDemTypeLine(back, c.type);
    // A mode that is neither leaves the one before.
    EXPECT_EQ(back.GetTintMode(), c.mode);
    EXPECT_FALSE(back.ArePicturesCurrent());
  }
}

// In interval mode the line starts with the legend's state and rectangle but carries no pin
// values. Those can come only from the display line read earlier, and parsing the interval line
// must leave them alone.
TEST(GsiDemLines, TheIntervalLineCarriesTheLegendOnlyInIntervalMode) {
  GsiDem dem(10);
  dem.ParseDisp2Line(TenClassTint().PrintFields() + ",2,10,20,210,320,0,0,0,0,0");
  DemIntervalTintStyle interval;
  dem.SetIntervalSettings(interval);
  ASSERT_EQ(dem.GetTintMode(), 1);
  const std::string line = dem.SettingsLines("Dem50cmType", "Dem50cmDisp4");
  EXPECT_EQ(line.rfind("Dem50cmDisp4=2,10,20,210,320,", 0), 0u) << line;
  EXPECT_NE(line.find("\r\nDem50cmType=1\r\n"), std::string::npos);

  // Read back after the display line, the interval line keeps the legend and its pin state.
  GsiDem back(10);
  // These pin values differ from the zeros of the first set, so finding 1,2,3,4,5 in the output
  // shows that they were kept.
  back.ParseDisp2Line(TenClassTint().PrintFields() + ",2,10,20,210,320,1,2,3,4,5");
  back.ParseDisp4Line(SplitCrLfLines(line)[0].substr(13));
  EXPECT_EQ(back.GetLegendState(), 2);
  const std::string written = back.WorkFileLines("/w/map.wrk", "Dem50cmFile", "Dem50cmDisp2");
  EXPECT_NE(written.find(",2,10,20,210,320,1,2,3,4,5\r\n"), std::string::npos) << written;
}
