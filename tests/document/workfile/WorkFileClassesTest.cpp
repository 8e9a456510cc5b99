// Classification lines of the work file: the layer opens in its class colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFiles.h"
#include "document/WorkFiles.h"
#include "styling/RankStyle.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"
#include "view/marks/MarkLib.h"

namespace {

// A COLORREF keeps red in its lowest byte, so this blue is 255 * 65536 = 16711680 and the green
// below is 255 * 256 = 65280, the two colour numbers in the Rank3 line.
constexpr COLORREF kClassBlue = RGB(0, 0, 255);
constexpr COLORREF kClassGreen = RGB(0, 255, 0);

// Two classes of the UserID: 2 in the top class (blue), 1 in the bottom class (green); the points' own
// colour is red.
const char* const kTwoClasses =
    "Rank3=0,0,0,0,0,0,0,0,-1,-1,-1,-1,-1,2,1,10526880,1,128,0,1,T,0,0,0,0,16711680,2.5,65280,1.5,0.5,m";

// The order of the members matters. They are initialised as declared, so the mark library is
// installed before the constructor's body reads the file, and they are destroyed in reverse, so
// the document goes before the library and the folder it used.
struct ClassifiedPoints {
  explicit ClassifiedPoints(const std::string& rankLine) {
    docfiles::WritePointGen(dir, "p.gen", {{139.70, 35.68}, {139.75, 35.70}});
    const std::string path = dir.Write("w.wrk", workfiles::WorkText({"GenFile=p.gen", rankLine}));
    EXPECT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    // Stays null when no layer was opened, so a test must check it before use.
    layer = w.doc.UserLayers().empty() ? nullptr : w.doc.UserLayers().front();
  }
  vntest::TempDir dir;
  MarkLib marks;
  decltype(vntest::ScopedSet(InstallMarkLib, &marks)) installed = vntest::ScopedSet(InstallMarkLib, &marks);
  workfiles::WorkDoc w;
  PuxData* layer = nullptr;
};

// The map drawn into a 400 x 200 picture with the layer's extent from (50, 150) to (350, 50).
void DrawLayerExtent(CPuxDoc& doc, const PuxData& layer, vntest::Canvas& canvas) {
  const MapRect e = layer.GetExtent();
  VcTransform t;
  // Scales are pixels per degree. For points at 139.70 to 139.75 and 35.68 to 35.70, an extent
  // that just fits them gives 300 / 0.05 = 6000 across and 100 / 0.02 = 5000 up. The extent must
  // have both width and height, or these divisions fail.
  t.sx = 300.0 / (e.xmax - e.xmin);
  t.sy = 100.0 / (e.ymax - e.ymin);
  t.ox = 50.0 - t.sx * e.xmin;
  // Screen y grows downwards while latitude grows upwards, so the offset adds sy * ymin: the
  // southern edge lands on 150 and the northern edge on 50.
  t.oy = 150.0 + t.sy * e.ymin;
  t.scaleDenominator = 25000.0;
  const RECT client{0, 0, 400, 200};
  doc.DrawMap(&canvas.dc, &t, client, client);
}

}  // namespace

TEST(WorkFileClasses, Rank3OpensTheLayerInItsClassColours) {
  ClassifiedPoints f(kTwoClasses);
  ASSERT_NE(f.layer, nullptr);
  const RankStyle* rank = f.layer->GetDrawer()->GetRankSettings();
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->count, 2);
  EXPECT_EQ(rank->alpha, 255) << "points are drawn opaque";
  EXPECT_EQ(rank->style, 1);
  EXPECT_EQ(std::string(rank->unit), "m");
  EXPECT_TRUE(f.layer->GetDisplaySettings().displayFlags & VDD_RANK);

  vntest::Canvas canvas(400, 200);
  DrawLayerExtent(f.w.doc, *f.layer, canvas);
  // The first point is the south-western one, at (50, 150), and the second the north-eastern one,
  // at (350, 50). With breaks of 2.5, 1.5 and 0.5, UserID 1 falls between the lower two and UserID
  // 2 between the upper two.
  const RECT first = vntest::Canvas::Around(50, 150, 10);
  const RECT second = vntest::Canvas::Around(350, 50, 10);
  EXPECT_GT(canvas.Count(kClassGreen, first), 0) << "UserID 1 is in the bottom class";
  EXPECT_EQ(canvas.Count(kClassBlue, first), 0);
  EXPECT_GT(canvas.Count(kClassBlue, second), 0) << "UserID 2 is in the top class";
  EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 0) << "no point keeps its own colour";
}

TEST(WorkFileClasses, ClassLinesOutOfRangeLeaveTheLayerUnclassified) {
  std::string classes21 = "Rank3=0,0,0,0,0,0,0,0,-1,-1,-1,-1,-1,21,1,0,1,255,0,0,T,0,0,0,0";
  // Adds 21 pairs of colour and falling break, from 30 down to 10; the final 0 closes the lowest
  // class. The line is thus as long as its class count asks for, and the count itself is what gets
  // it refused.
  for (int i = 0; i < 21; ++i) classes21 += ",255," + std::to_string(30 - i);
  classes21 += ",0,m";
  // The second line is the valid one cut at its last comma, which drops the unit; the third is a
  // Rank2 line with a negative value. Each is ignored without failing the file, as the fixture
  // still expects a successful read.
  for (const std::string& line : {classes21, std::string(kTwoClasses).substr(0, std::string(kTwoClasses).rfind(',')),
                                  std::string("Rank2=0,0,0,-2,0,1,255,0,0,0,10,10,-1,0,1,0,1,2,3,m")}) {
    ClassifiedPoints f(line);
    ASSERT_NE(f.layer, nullptr);
    EXPECT_EQ(f.layer->GetDrawer()->GetRankSettings(), nullptr) << line;
    EXPECT_FALSE(f.layer->GetDisplaySettings().displayFlags & VDD_RANK) << line;
  }
}

// The classification is saved as the layer shows it: one made after opening (no line read for it) and one
// changed after opening both come back from the saved file.
TEST(WorkFileClasses, TheClassificationShownIsWhatIsSaved) {
  struct Case {
    const char* name;
    const char* readLine;  // null: the file has no classification
  };
  const std::vector<Case> cases = {{"made after opening", nullptr}, {"changed after opening", kTwoClasses}};
  for (const Case& c : cases) {
    vntest::TempDir dir;
    MarkLib marks;
    auto installed = vntest::ScopedSet(InstallMarkLib, &marks);
    docfiles::WritePointGen(dir, "p.gen", {{139.70, 35.68}, {139.75, 35.70}});
    std::vector<std::string> lines = {"GenFile=p.gen"};
    // The null check is needed because a std::string must not be built from a null pointer.
    if (c.readLine) lines.push_back(c.readLine);
    const std::string first = dir.Write("w.wrk", workfiles::WorkText(lines));
    std::string saved;
    {
      workfiles::WorkDoc w;
      ASSERT_EQ(w.doc.ReadWorkFile(first), FR_SUCCESS) << c.name;
      ASSERT_EQ(w.doc.UserLayers().size(), 1u) << c.name;
      PuxData* layer = w.doc.UserLayers().front();
      PuxDraw* draw = layer->GetDrawer();
      // The same edits run in both cases, so where two classes were read from the file, none of
      // them may survive in the saved one.
      RankStyle& rank = draw->CreateRankSettings();
      rank.Init(false);
      rank.method = RANK_CLASS_BREAKS;
      rank.source = 0;
      rank.item1 = 0;
      // A class lies between two breaks, so one class needs two of them: here 10 at the top and 0
      // at the bottom.
      rank.count = 1;
      rank.colors[0] = kClassBlue;
      rank.breaks[0] = 10.0;
      rank.breaks[1] = 0.0;
      VectorDispInfo disp = layer->GetDisplaySettings();
      disp.displayFlags |= VDD_RANK;
      // The settings were changed in a local copy, so they must be handed back for the layer to
      // show the classification.
      layer->SetDisplaySettings(disp);
      saved = dir.Path() + "saved.wrk";
      ASSERT_EQ(w.doc.WriteWorkFile(saved), FR_SUCCESS) << c.name;
    }
    const std::string text = vntest::ReadFileBytes(saved);
    // Equal first and last positions rule out a second line. They would also be equal if there
    // were none, which the check for a classification after reading again covers.
    EXPECT_EQ(text.find("Rank3="), text.rfind("Rank3=")) << c.name << ": one line";
    workfiles::WorkDoc again;
    ASSERT_EQ(again.doc.ReadWorkFile(saved), FR_SUCCESS) << c.name;
    ASSERT_EQ(again.doc.UserLayers().size(), 1u) << c.name;
    const RankStyle* read = again.doc.UserLayers().front()->GetDrawer()->GetRankSettings();
    ASSERT_NE(read, nullptr) << c.name << ": the classification was saved";
    // The count and the break are what set the new classification apart from the line first read,
    // which had 2 classes and a top break of 2.5 but the same blue.
    EXPECT_EQ(read->count, 1) << c.name;
    EXPECT_EQ(read->colors[0], kClassBlue) << c.name;
    EXPECT_EQ(read->breaks[0], 10.0) << c.name;
  }
}
