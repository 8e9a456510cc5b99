// The user layers' snap modes are written as stored, also while 無変換 pauses snapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFiles.h"
#include "document/WorkFiles.h"
#include "platform/windows/KeyState.h"

// Loads two layers with different snap modes, then writes the document while the key is held down.
TEST(WorkFileSnapMode, PausedSnappingDoesNotReachTheSnapLayerLine) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  // SnapLayer goes by layer order: 3 for a.gen, 1 for b.gen.
  const std::string path =
      dir.Write("w.wrk", workfiles::WorkText({"EditLayer=0", "SnapLayer=3,1", "GenFile=a.gen", "GenFile=b.gen"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  vn::SetKeyDown(vn::VK_NONCONVERT, true);
  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  // Released before the check, since the key state is set outside the document and could reach
  // later tests.
  vn::SetKeyDown(vn::VK_NONCONVERT, false);
  // Exactly one match: a changed, missing or doubled line fails.
  EXPECT_EQ(std::count(out.begin(), out.end(), "SnapLayer=3,1"), 1);
}
