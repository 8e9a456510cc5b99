// The view's outline map, mesh and graticule settings in a work file: read into the drawers, written from
// them, and back at their defaults before the next work file is read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/BlDraw.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/MeshDraw.h"

namespace {

// SetViewHooks lets the document reach the view when it reads or writes a work file.
// OnInitialUpdate runs before any file is read, so the view is set up by then.
struct WorkFileViewFixture {
  WorkFileViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
  }
  // Unhooks the view while it is still alive; it is destroyed before the document.
  ~WorkFileViewFixture() { doc.SetViewHooks(nullptr); }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

}  // namespace

TEST(PuxViewWorkFile, DecorationLinesGoToTheDrawersAndComeBackEqual) {
  // The same lines are the input and the expected output, so they must stand in the order and the
  // number format of the writer, such as six decimals for the degrees.
  const std::vector<std::string> decorations = {
      "GyoDisp=0,1,8421504,16711680,255,2,3",
      "MeshDisp1=1,5,18,9,1,255,65280,8421504,32768,1,2,3,4",
      "BlDisp=1,0,122.500000,20.250000,154.000000,46.000000,7,16711935,2",
  };
  vntest::TempDir dir;
  const std::string path = dir.Write("deco.wrk", workfiles::WorkText(decorations));
  WorkFileViewFixture f;
  ASSERT_EQ(f.doc.ReadWorkFile(path), FR_SUCCESS);

  const GyoDispSettings& gyo = f.view->Coastline().GetSettings();
  EXPECT_EQ(gyo.lines, 0);
  EXPECT_EQ(gyo.names, 1);
  // Colours are stored as decimal numbers: 8421504 is 0x808080, a grey of 128 in each part.
  EXPECT_EQ(gyo.boundaryColour, RGB(128, 128, 128));
  EXPECT_EQ(gyo.coastStyle, 3);
  const MeshDispSettings& mesh = f.view->Mesh().GetSettings();
  EXPECT_EQ(mesh.tokyoDatum, 1);
  // The switches are packed as bits: 5 is 1 + 4, which sets lines1 and lines3, and 18 is 2 + 16,
  // which sets codes2 and names2.
  EXPECT_TRUE(mesh.lines1 && mesh.lines3 && !mesh.lines2 && !mesh.lines50);
  EXPECT_TRUE(mesh.codes2 && mesh.names2 && !mesh.codes1);
  EXPECT_EQ(mesh.colour2, RGB(0, 255, 0));
  EXPECT_TRUE(f.view->Mesh().IsAnythingShown());
  const BlDispSettings& bl = f.view->Graticule().GetSettings();
  EXPECT_TRUE(f.view->Graticule().IsShown());
  // 122.5 and 20.25 have exact binary values, so they can be compared without a tolerance.
  EXPECT_EQ(bl.xmin, 122.5);
  EXPECT_EQ(bl.ymin, 20.25);
  EXPECT_EQ(bl.colour, RGB(255, 0, 255));

  const std::vector<std::string> lines = workfiles::WrittenLines(f.doc, dir.Path() + "out.wrk");
  std::vector<std::string> written;
  // Keeps just the decoration lines, in written order, since a work file holds others too. The
  // mesh prefix has no equals sign because its key goes on with a number.
  for (const std::string& line : lines) {
    if (line.rfind("GyoDisp=", 0) == 0 || line.rfind("MeshDisp", 0) == 0 || line.rfind("BlDisp=", 0) == 0) {
      written.push_back(line);
    }
  }
  EXPECT_EQ(written, decorations);

  // The next work file without the lines starts from the drawers' defaults (the names switch is the
  // user's and stays).
  const std::string bare = dir.Write("bare.wrk", workfiles::WorkText({"EditLayer=0"}));
  ASSERT_EQ(f.doc.ReadWorkFile(bare), FR_SUCCESS);
  // Only names differs from a fresh settings object: it keeps the 1 that the first file set.
  GyoDispSettings defaults;
  defaults.names = 1;
  EXPECT_EQ(f.view->Coastline().GetSettings(), defaults);
  EXPECT_EQ(f.view->Mesh().GetSettings(), MeshDispSettings{});
  EXPECT_EQ(f.view->Graticule().GetSettings(), BlDispSettings{});
}
