// The snap and read-only windows in a work file: created by its lines, placed and shown as they say, and
// written back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "mapview/layers/LayerWindowFixture.h"

TEST(LayerWindowWorkFile, RectanglesAndVisibilityComeBackEqual) {
  const std::vector<std::string> lines = {
      "SnapWnd=1,10,20,250,380",
      "ReadonlyWnd=0,30,40,290,450",
  };
  vntest::TempDir dir;
  const std::string path = dir.Write("w.wrk", workfiles::WorkText(lines));
  LayerWindowFixture f;
  ASSERT_EQ(f.doc.ReadWorkFile(path), FR_SUCCESS);
  auto* snap = dynamic_cast<QWidget*>(f.doc.Windows().layerSnap.get());
  auto* readOnly = dynamic_cast<QWidget*>(f.doc.Windows().layerSet.get());
  ASSERT_NE(snap, nullptr);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_TRUE(snap->isVisible());
  EXPECT_FALSE(readOnly->isVisible());
  EXPECT_EQ(snap->geometry(), QRect(10, 20, 240, 360));
  EXPECT_EQ(readOnly->geometry(), QRect(30, 40, 260, 410));

  std::vector<std::string> written;
  for (const std::string& line : workfiles::WrittenLines(f.doc, dir.Path() + "out.wrk")) {
    if (line.rfind("SnapWnd=", 0) == 0 || line.rfind("ReadonlyWnd=", 0) == 0) written.push_back(line);
  }
  EXPECT_EQ(written, lines);
}
