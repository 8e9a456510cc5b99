// Terrain-profile windows in the work file: "ProfWnd" lines made into windows of the edit layer's lines
// (the interval asked where the line has none or a bad one, lines whose profile cannot be made dropped),
// and written from the windows while elevation data is open.
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "gui/windows/LeadProfDlg.h"
#include "document/workfile/WorkFileLines.h"
#include "elevation/GsiDem.h"
#include "elevation/ProfileFixtures.h"
#include "userlayer/Gen.h"
#include "view/OverlayViewHost.h"

namespace {

using workfiles::CountPrefix;
using workfiles::HasLine;
using workfiles::WorkText;

// The map view the windows float on, with the program's maker of profile windows; its interval prompt
// answers 30 m.
class WorkProfileHost : public OverlayViewHost {
 public:
  // The installers hand back what stood before, and the destructor restores it in reverse order.
  // Create the host before the document, so that the document and its windows go first, while this
  // widget still exists.
  WorkProfileHost() {
    widget.resize(800, 600);
    widget.show();
    previous = InstallOverlayViewHost(this);
    previousRestorer = InstallProfileCalloutRestorer(&RestoreProfileCallout);
  }
  ~WorkProfileHost() override {
    InstallProfileCalloutRestorer(previousRestorer);
    InstallOverlayViewHost(previous);
  }
  ProfileCalloutRestorer previousRestorer;
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect&) const override { return false; }
  bool MapToScreen(const FPOINT&, POINT&) const override { return false; }
  void UpdateOverlayMapRects(int) override {}
  // The answer ignores the proposed interval, so a window at 30 m can be told from one whose line
  // gave its own; the counter shows how often the prompt was needed.
  bool AskProfileInterval(double proposed, double& interval, bool& vertices) override {
    ++asked;
    interval = 30.0;
    vertices = true;
    return true;
  }
  QWidget widget;
  OverlayViewHost* previous = nullptr;
  int asked = 0;
};

// The display line of the 5 m set as a document writes it by default.
std::string DemDisplayLine() {
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  // The tint fields are taken from a fresh document rather than spelled out, so the line stays in
  // step with the defaults; five zeros fill the fields after them.
  return "DemGml5Disp2=" + w.doc.GetDemHandler(LK_DEM_GML5)->GetTint().PrintFields() + ",0,0,0,0,0";
}

// The pointers are borrowed from the document's callout list and end with their windows. They keep
// the list's order, which the test uses to match windows with lines of the file.
std::vector<CLeadProfDlg*> ProfileWindows(CPuxDoc& doc) {
  std::vector<CLeadProfDlg*> out;
  for (const CalloutPtr& w : doc.Windows().callouts) {
    if (auto* p = dynamic_cast<CLeadProfDlg*>(w.get())) out.push_back(p);
  }
  return out;
}

}  // namespace

TEST(WorkFileProfile, ProfileWindowsComeBackAndAreWrittenFromTheWindows) {
  vntest::TempDir dir;
  dir.Write("rise.xml", proftest::RisingMeshXml());
  // The first line runs at latitude 35.604, over the mesh of rise.xml; the second, at 35.80, has
  // no heights under it, which is what makes the window of feature 2 fail.
  workfiles::WriteLineGen(dir, "l.gen", {{{139.7005, 35.604}, {139.712, 35.604}}, {{139.80, 35.80}, {139.81, 35.80}}});
  const std::string free = "ProfWnd=1,0,1,10,20,510,320,20,0,0,0,0,0,0,0,0";
  // After the interval 25 and the vertex flag come five pin values and two design values. The
  // design size equals the size of the rectangle: 330 - 30 = 300 and 260 - 40 = 220.
  const std::string pinned =
      "ProfWnd=1,1,0,30,40,330,260,25,1,1,139.70000000,35.60000000,139.80000000,35.70000000,300,220";
  const std::string path = dir.Write(
      "w.wrk", WorkText({"DemGml5File=rise.xml", DemDisplayLine(), "GenFile=l.gen", free, pinned,
                         "ProfWnd=1,1,0,50,60,550,360",      // no interval: asked
                         "ProfWnd=1,1,0,50,60,550,360,-5,1",  // a bad one: asked too
                         "ProfWnd=2,1,0,50,60,550,360,20,1",  // no heights under it: dropped
                         "ProfWnd=7,1,0,50,60,550,360,20,1"}));
  WorkProfileHost host;
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);

  EXPECT_EQ(boxes.OnlyText(), "標高データがありません。"_sj) << "the line with no heights under it";
  std::vector<CLeadProfDlg*> windows = ProfileWindows(w.doc);
  // Six lines go in and four windows come out: feature 2 has no heights, and l.gen holds two
  // lines, so there is no feature 7.
  ASSERT_EQ(windows.size(), 4u);
  EXPECT_EQ(host.asked, 2);
  const CLeadProfDlg& first = *windows[0];
  EXPECT_EQ(first.GetTarget().id, 1);
  EXPECT_EQ(first.GetTarget().layer, w.doc.UserLayers().front());
  EXPECT_FALSE(first.IsLeaderShown());
  EXPECT_EQ(first.GetMode(), 1);
  EXPECT_DOUBLE_EQ(first.GetInterval(), 20.0);
  EXPECT_FALSE(first.GetVerticesFlag());
  EXPECT_EQ(first.GetWindowRect().right, 510);
  EXPECT_TRUE(first.isVisible());
  EXPECT_FALSE(first.IsPinned());
  CLeadProfDlg& second = *windows[1];
  EXPECT_TRUE(second.IsPinned());
  EXPECT_EQ(second.GetClientArea().top, 0) << "restored frameless";
  EXPECT_EQ(second.GetDesignWidth(), 300);
  EXPECT_EQ(second.RenderedBitmap().Width(), 300);
  EXPECT_DOUBLE_EQ(windows[2]->GetInterval(), 30.0);
  EXPECT_DOUBLE_EQ(windows[3]->GetInterval(), 30.0);

  std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_EQ(CountPrefix(out, "ProfWnd="), 4);
  EXPECT_TRUE(HasLine(out, free));
  EXPECT_TRUE(HasLine(out, pinned));
  // The answered 30 m takes the place of the missing or bad interval, and an unpinned window
  // writes zeros for the five pin and two design values.
  EXPECT_TRUE(HasLine(out, "ProfWnd=1,1,0,50,60,550,360,30,1,0,0,0,0,0,0,0"));

  // Without elevation data the windows write nothing.
  w.doc.GetDemHandler(LK_DEM_GML5)->Clear();
  out = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_EQ(CountPrefix(out, "ProfWnd="), 0);
  w.doc.CloseAllCallouts();
  w.doc.SetViewHooks(nullptr);
}

TEST(WorkFileProfile, TheLineKeepsWhatItHoldsAndAsksForWhatIsMissing) {
  struct Case {
    const char* value;
    bool read;
    double interval;
    bool vertices;
    std::size_t pin;
    std::size_t design;
  };
  // The pin block needs its five values: 1,2,3,4 leaves it empty, 1,2,3,4,5 fills it, and two more
  // fill the design block. An interval of 0, -5, nan or inf becomes 0 without refusing the line,
  // whereas six fields are too few for a line.
  const Case cases[] = {
      {"1,1,0,0,0,10,10", true, 0.0, true, 0, 0},
      {"1,1,0,0,0,10,10,2.5", true, 2.5, true, 0, 0},
      {"1,1,0,0,0,10,10,2.5,0,1,2,3,4", true, 2.5, false, 0, 0},
      {"1,1,0,0,0,10,10,2.5,0,1,2,3,4,5", true, 2.5, false, 5, 0},
      {"1,1,0,0,0,10,10,2.5,0,1,2,3,4,5,6,7", true, 2.5, false, 5, 2},
      {"1,1,0,0,0,10,10,0,1", true, 0.0, true, 0, 0},
      {"1,1,0,0,0,10,10,-5,1", true, 0.0, true, 0, 0},
      {"1,1,0,0,0,10,10,nan,1", true, 0.0, true, 0, 0},
      {"1,1,0,0,0,10,10,inf,1", true, 0.0, true, 0, 0},
      {"1,1,0,0,0,10", false, 0.0, true, 0, 0},
  };
  for (const Case& c : cases) {
    ProfWndLine line;
    ASSERT_EQ(ParseProfWndLine(WorkFileValue(c.value), line), c.read) << c.value;
    if (!c.read) continue;
    EXPECT_DOUBLE_EQ(line.interval, c.interval) << c.value;
    EXPECT_EQ(line.vertices, c.vertices) << c.value;
    EXPECT_EQ(line.pin.size(), c.pin) << c.value;
    EXPECT_EQ(line.design.size(), c.design) << c.value;
  }
  struct RectCase {
    const char* value;
    RECT rect;
  };
  // An unusable rectangle comes back empty while its line is still accepted. 10 to 10 has no
  // width, -2147483648 to 2147483647 is wider than an int can hold, and a width of 32767 passes
  // where 32768 does not.
  const RectCase rects[] = {
      {"1,1,0,10,20,510,320", RECT{10, 20, 510, 320}},
      {"1,1,0,10,20,10,320", RECT{}},
      {"1,1,0,-2147483648,0,2147483647,300", RECT{}},
      {"1,1,0,0,0,32767,300", RECT{0, 0, 32767, 300}},
      {"1,1,0,0,0,32768,300", RECT{}},
  };
  for (const RectCase& c : rects) {
    ProfWndLine line;
    ASSERT_TRUE(ParseProfWndLine(WorkFileValue(c.value), line));
    EXPECT_EQ(line.rect, c.rect) << c.value;
  }
  ProfWndLine mode;
  ASSERT_TRUE(ParseProfWndLine(WorkFileValue("3,0,7,1,2,3,4,12.5,0"), mode));
  EXPECT_EQ(mode.mode, 0) << "a mode that is neither 0 nor 1";
  // With empty pin and design blocks the text ends at the vertex flag; no zeros are added here,
  // unlike in the lines written from windows.
  EXPECT_EQ(FormatProfWndValue(mode), "3,0,0,1,2,3,4,12.5,0");
}
