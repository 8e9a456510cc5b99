// Reading work files: missing layers and their placeholders, the lists of edit, snap and read-only flags,
// groups, new layers, the view area, Esc, failures, Windows paths, and lines of every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "document/GenLayerFactory.h"
#include "document/commands/AttributeDialogs.h"
#include "gui/windows/TableSearchWindow.h"
#include "document/workfile/WorkFileText.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "gui/imports/GuiImportsUi.h"
#include "platform/windows/KeyState.h"
#include "platform/files/RecentFileList.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/marks/MarkLib.h"

namespace {

using workfiles::Lines;
using workfiles::WorkText;

// Groups count as entries of this list, so an index here is the same position that EditLayer,
// SnapLayer and ReadonlyLayer use once no placeholder is left. The copy holds borrowed pointers:
// take it again after layers were closed or a work file was read.
std::vector<PuxData*> UserLayerVector(CPuxDoc& doc) { return {doc.UserLayers().begin(), doc.UserLayers().end()}; }

using workfiles::CountPrefix;
using workfiles::HasLine;

// The lines of the work file the document writes into the folder.
std::vector<std::string> ReadTestOutput(CPuxDoc& doc, const vntest::TempDir& dir, const char* name = "out.wrk") {
  // The name is joined straight onto the folder's path and may hold a subfolder, as in
  // "sub/again.wrk". The folder of the output decides how relative paths are spelled, so the tests
  // choose it on purpose.
  return workfiles::WrittenLines(doc, dir.Path() + name);
}

// A GenDisp line whose first colour (value 8) tells the layers apart.
std::string GenDisp(int lineColor) {
  // The colour comes back through GetDisplaySettings().lineColor, which shows whether a display
  // line reached the layer of the GenFile line before it.
  return "GenDisp=8,9,9,11,0,0,0," + std::to_string(lineColor) + ",1,0,1,12632256,6";
}

}  // namespace

TEST(WorkFileRead, MissingUserLayerKeepsItsPlaceUntilTheEnd) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "b.gen");
  docfiles::WriteTokyoPoints(dir, "c.gen");
  const std::string path = dir.Write("w.wrk", WorkText({
                                                  "EditLayer=1",
                                                  "SnapLayer=3,1,3",
                                                  "ReadonlyLayer=0,1,0",
                                                  "GenFile=gone.gen",
                                                  GenDisp(111),
                                                  "AtrCardWnd=1,0,0,100,100,1,1",
                                                  "InfoWnd=1,0,1,0,100,100,300,250,-12,400,0,128,Face",
                                                  "GenFile=b.gen",
                                                  GenDisp(222),
                                                  "GenFile=c.gen",
                                                  GenDisp(333),
                                              }));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  w.doc.OpenWorkFile(path);
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "the missing file is reported by its opener";
  EXPECT_NE(boxes.Boxes()[0].text.find("gone.gen"), std::string::npos);

  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), 2u) << "the placeholder is closed at the end";
  EXPECT_TRUE(w.doc.Placeholders().empty());
  // Colour 111 belongs to the missing layer and must not slip onto the next one that opens.
  EXPECT_EQ(layers[0]->GetDisplaySettings().lineColor, 222u);
  EXPECT_EQ(layers[1]->GetDisplaySettings().lineColor, 333u);
  // The flag lists were counted with the placeholder, so they reach the right layers.
  EXPECT_EQ(layers[0]->GetEditModeFlags(), 1);
  EXPECT_TRUE(layers[0]->IsReadOnly());
  // Entry 2 of both lists, 3 and 0, belongs to c.gen, which stands at index 1 now that the
  // placeholder is gone.
  EXPECT_EQ(layers[1]->GetEditModeFlags(), 3);
  EXPECT_FALSE(layers[1]->IsReadOnly());
  EXPECT_EQ(w.doc.GetEditLayer(), layers[0]) << "EditLayer 1 is b.gen";

  // The missing layer's lines are written back in its place, so that it is there again once its file is.
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  // Two layers are open, yet three file lines are written: the missing layer's own line and the
  // display and window lines that followed it are kept with it.
  EXPECT_EQ(CountPrefix(out, "GenFile="), 3);
  EXPECT_TRUE(HasLine(out, "GenFile=gone.gen"));
  EXPECT_TRUE(HasLine(out, GenDisp(111)));
  EXPECT_EQ(CountPrefix(out, "AtrCardWnd="), 1);
  EXPECT_EQ(CountPrefix(out, "InfoWnd="), 1);
  // The written lists count the missing layer again. b.gen is at index 0 in memory but is entry 1
  // in the file, so the next reading finds the same layers.
  EXPECT_TRUE(HasLine(out, "SnapLayer=3,1,3"));
  EXPECT_TRUE(HasLine(out, "EditLayer=1"));
}

TEST(WorkFileRead, LayerListsGroupsAndNewLayers) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  // The expected number of user layers includes group entries, and the edit index counts them too.
  // The flags of the first layer are compared only where there is a layer.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int userLayers;
    int groups;
    int editIndex;  // position of the edit layer in the list; -1 none
    int snapOfFirst;
  };
  // In the first case a.gen, b.gen and G make three entries, which the three snap values match.
  // Entry 2 is the group itself, so the edit layer stays b.gen at index 1. In the case with two
  // groups the list is a.gen, G1, b.gen, G2, which puts b.gen at index 2.
  const Case cases[] = {
      // A group line takes the layers read just before it; EditLayer naming the group is not applied.
      {"group", {"EditLayer=2", "SnapLayer=1,1,0", "GenFile=a.gen", "GenFile=b.gen", "GenGroup=G,2,0"}, 3, 1, 1, 1},
      // More members than user layers: no group.
      {"too many members", {"GenFile=a.gen", "GenFile=b.gen", "GenGroup=G,3,0"}, 2, 0, 1, 0},
      // The flag lists apply only with one value per entry; with fewer they are ignored as a whole.
      {"short snap list", {"SnapLayer=3", "GenFile=a.gen", "GenFile=b.gen"}, 2, 0, 1, 0},
      // An index beyond the list leaves the last opened layer.
      {"edit beyond", {"EditLayer=7", "GenFile=a.gen", "GenFile=b.gen"}, 2, 0, 1, 0},
      {"edit first", {"EditLayer=0", "GenFile=a.gen", "GenFile=b.gen"}, 2, 0, 0, 0},
      // New layers are made again for points, lines and polygons only, and do not count as files: a group
      // and window lines before any file line are ignored.
      {"new layers",
       {"GenNew=1,新規点", "GenNew=5,注記", "GenNew=3,新規面", "GenGroup=N,2,0", GenDisp(444)},
       2, 0, 1, 0},
      {"new layer after a file", {"GenFile=a.gen", "GenNew=2,線", "GenGroup=G,2,1"}, 3, 1, 1, 0},
      {"group ends at a group",
       {"GenFile=a.gen", "GenGroup=G1,1,0", "GenFile=b.gen", "GenGroup=G2,3,0"}, 4, 2, 2, 0},
      {"no user layer", {"EditLayer=0", "SnapLayer=1", "GenGroup=G,1,0"}, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("w.wrk", WorkText(c.lines));
    // A new document for each case keeps layers and the edit layer of one case out of the next,
    // while the same w.wrk is overwritten.
    workfiles::WorkDoc w;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    const std::vector<PuxData*> layers = UserLayerVector(w.doc);
    ASSERT_EQ(static_cast<int>(layers.size()), c.userLayers);
    int groups = 0;
    for (PuxData* l : layers) groups += l->IsGroup() ? 1 : 0;
    EXPECT_EQ(groups, c.groups);
    // Without a user layer EditLayer=0 has nothing to name, and the document must hold no edit
    // layer rather than an old one.
    if (c.editIndex < 0) {
      EXPECT_EQ(w.doc.GetEditLayer(), nullptr);
    } else {
      EXPECT_EQ(w.doc.GetEditLayer(), layers[static_cast<std::size_t>(c.editIndex)]);
    }
    if (!layers.empty()) {
      EXPECT_EQ(layers[0]->GetEditModeFlags(), c.snapOfFirst);
    }
  }

  // The new layers carry their names and kinds; the annotation layer is not made again.
  const std::string path = dir.Write("w.wrk", WorkText({"GenNew=1,新規点", "GenNew=5,注記", "GenNew=3,新規面"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), 2u);
  // The layer has no file, so its path name holds the name from the GenNew line, in Shift_JIS like
  // the rest of the document's text.
  EXPECT_EQ(layers[0]->GetPathName(), vntest::Sj("新規点"));
  EXPECT_EQ(layers[0]->GetGeomType(), GEOM_POINT);
  EXPECT_EQ(layers[1]->GetGeomType(), GEOM_POLYGON);
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  EXPECT_TRUE(HasLine(out, "GenNew=1,新規点"));
  EXPECT_TRUE(HasLine(out, "GenNew=3,新規面"));
  // The file had no EditLayer line. The newest layer became the edit layer, and its position is
  // written out.
  EXPECT_TRUE(HasLine(out, "EditLayer=1"));
}

TEST(WorkFileRead, SyntaxOfLinesAndKeys) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  docfiles::WriteTokyoPoints(dir, "c=d.gen");
  const std::string path = dir.Write("w.wrk", WorkText({
                                                  "  GenFile \t=  a.gen \t",  // blanks around key and value
                                                  "genfile=b.gen",             // found, but not a file key
                                                  "GenFile",                   // no equals sign
                                                  "GenFile=   ",               // empty value
                                                  "Unknown=1,2,3",
                                                  "GenFile=c=d.gen",           // the value holds "="
                                                  "",
                                              }));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  // The lines that open nothing are passed over without a message; neither the empty value nor the
  // key without an equals sign is treated as a missing file.
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->GetPathName(), dir.Path() + "a.gen");
  // The line is split at its first equals sign, so "c=d.gen" stays whole as the value.
  EXPECT_EQ(layers[1]->GetPathName(), dir.Path() + "c=d.gen");
}

TEST(WorkFileRead, WindowsPathsAndAQuotedPathWithAComma) {
  vntest::TempDir dir;
  // A trail byte 0x5C ("表") in a folder name is no separator.
  docfiles::WriteTokyoPoints(dir, "地表/a,b.gen");
  docfiles::WriteTokyoPoints(dir, "data/x.gen");
  shptest::WriteLineSet(dir, "data/roads", {{139.70, 35.65}, {139.75, 35.70}});
  dir.Write("data/plan.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n0\nENDSEC\n0\nEOF\n");
  // The work file sits in "sub", so each "..\" leads back to the test folder. The test never makes
  // a.dm, so its line stands for a path that has to survive without an opened layer.
  const std::string path = dir.Write("sub/w.wrk", WorkText({
                                                      "GenFile=\"..\\地表\\a,b.gen\"",
                                                      "GenFile=..\\data\\x.gen",
                                                      "ShpFile=..\\data\\roads.shp,0,1",
                                                      "DxfFile=..\\data\\plan.dxf,9,0,0,0",
                                                      "DmFile=..\\data\\a.dm,9,0",
                                                  }));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), 2u);
  // The quotes are gone, the backslashes have become slashes and the ".." is resolved against the
  // work file's folder. Splitting at the 0x5C byte inside the folder name would give another path.
  EXPECT_EQ(layers[0]->GetPathName(), dir.Path() + vntest::Sj("地表/a,b.gen"));
  EXPECT_EQ(layers[1]->GetPathName(), dir.Path() + "data/x.gen");
  ASSERT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->size(), 1u);
  EXPECT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->front()->GetPathName(), dir.Path() + "data/roads.shp");

  // Written in the same folder: the program's own paths in the Windows form, a kept line as it was read.
  std::vector<std::string> out = ReadTestOutput(w.doc, dir, "sub/again.wrk");
  EXPECT_TRUE(HasLine(out, "GenFile=\"..\\地表\\a,b.gen\""));
  EXPECT_TRUE(HasLine(out, "GenFile=..\\data\\x.gen"));
  EXPECT_TRUE(HasLine(out, "ShpFile=..\\data\\roads.shp,0,1"));
  EXPECT_TRUE(HasLine(out, "DxfFile=..\\data\\plan.dxf,9,0,0,0"));
  EXPECT_TRUE(HasLine(out, "DmFile=..\\data\\a.dm,9,0"));

  // Written into another folder: every relative path follows, the kept one included.
  out = ReadTestOutput(w.doc, dir, "moved.wrk");
  // Seen from the folder above, "..\" falls away. The quotes must stay, because the comma in
  // "a,b.gen" would otherwise end the field.
  EXPECT_TRUE(HasLine(out, "GenFile=\"地表\\a,b.gen\""));
  EXPECT_TRUE(HasLine(out, "GenFile=data\\x.gen"));
  EXPECT_TRUE(HasLine(out, "ShpFile=data\\roads.shp,0,1"));
  EXPECT_TRUE(HasLine(out, "DxfFile=data\\plan.dxf,9,0,0,0"));
  EXPECT_TRUE(HasLine(out, "DmFile=data\\a.dm,9,0"));
}

// The path is written with slashes, not in the form the program writes itself, so a needless
// rewriting would show at once.
TEST(WorkFileRead, AKeptPathWrittenInItsOwnFolderStaysAsSpelled) {
  vntest::TempDir dir;
  const std::string path = dir.Write("sub/w.wrk", WorkText({"DmFile=../data/a.dm,9,0"}));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_TRUE(HasLine(ReadTestOutput(w.doc, dir, "sub/again.wrk"), "DmFile=../data/a.dm,9,0"));
  // In another folder the spelling cannot be kept: "../data/a.dm" seen from "sub" is "data\a.dm"
  // seen from its parent, and the new path takes the Windows form.
  EXPECT_TRUE(HasLine(ReadTestOutput(w.doc, dir, "moved.wrk"), "DmFile=data\\a.dm,9,0"));
}

TEST(WorkFileRead, KeptLinesFollowTheWorkFileAndKeepTheirOwnParts) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "data/p.gen");
  // The text starts with a comma and holds ten values, so it can be appended directly; a LinkMenu
  // line needs it twice before its item count.
  const std::string font = ",-12,400,0,128,Face,0,1,0,1,16777215";
  const std::string path = dir.Write(
      "w.wrk", WorkText({
                   "LinkMenu=Links" + font + font + ",2,doc,\"files\\a,b.pdf\",web,https://example.jp/x,1,2,3,4",
                   "KbnFile=kbn\\a",
                   "KbnDisp=1,2,3",
                   "Kbn2500File=kbn\\never-shown",
                   "Gsimap3=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,tiles\\std,17,18",
                   "GenFile=data/p.gen",
               }));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  // Writing this empty file makes the folder "sub", into which the work file is written next.
  dir.Write("sub/placeholder", "");
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir, "sub/w.wrk");
  // Within the menu line only the file target moves. The web address, the names and the four
  // closing numbers stay, and the moved path keeps its quotes because of its comma.
  EXPECT_TRUE(HasLine(out, "LinkMenu=Links" + font + font +
                               ",2,doc,\"..\\files\\a,b.pdf\",web,https://example.jp/x,1,2,3,4"));
  EXPECT_TRUE(HasLine(out, "KbnFile=..\\kbn\\a"));
  EXPECT_TRUE(HasLine(out, "KbnDisp=1,2,3"));
  EXPECT_TRUE(HasLine(out, "Kbn2500File=..\\kbn\\never-shown"))
      << "a file without its kind's display line is tried at the end and kept when it does not open";
  // The path is the sixteenth value of the line. The numbers around it must come through
  // unchanged, so the line is not simply rewritten as one path.
  EXPECT_TRUE(HasLine(out, "Gsimap3=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,..\\tiles\\std,17,18"));
  EXPECT_TRUE(HasLine(out, "GenFile=..\\data\\p.gen"));
}

TEST(WorkFileRead, OlderGsiMapRecordsAndLongLines) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  // A GSI map line of an older set moves to the set it became, only when it carries the layer id.
  std::string ort;
  std::string shortOrt;
  for (int i = 1; i <= 38; ++i) {
    const std::string v = i == 18 ? "ort" : std::to_string(i);
    ort += (i > 1 ? "," : "") + v;
    if (i <= 37) shortOrt += (i > 1 ? "," : "") + v;
  }
  // Lines longer than any fixed field count read back whole: a link menu of 150 items, a list window of
  // 300 columns.
  std::string menu = "LinkMenu=Many";
  for (int f = 0; f < 2; ++f) menu += ",-12,400,0,128,Face,0,1,0,1,16777215";
  menu += ",150";
  for (int i = 0; i < 150; ++i) menu += ",item" + std::to_string(i) + ",https://example.jp/" + std::to_string(i);
  menu += ",1,2,3,4";
  // The column count 300 is followed by 300 widths from 40 to 46, four single values and a run
  // from 299 down to 0. A cut, a shift or a changed order would make the written line differ.
  std::string list = "AtrListWnd=1,0,0,500,400,300";
  for (int i = 0; i < 300; ++i) list += "," + std::to_string(40 + i % 7);
  list += ",2,1,0,1";
  for (int i = 0; i < 300; ++i) list += "," + std::to_string(299 - i);
  // A link menu with one value too many is ignored as a whole.
  const std::string badMenu = "LinkMenu=Bad,-12,400,0,128,F,0,1,0,1,0,-12,400,0,128,F,0,1,0,1,0,1,a,b,1,2,3,4,5";

  // Both menus are in one file, and the damaged one comes second, so it must neither replace the
  // good one nor be added to it.
  const std::string path = dir.Write("w.wrk", WorkText({"Gsimap4=" + ort, "Gsimap4=" + shortOrt, menu, badMenu,
                                                        "GenFile=p.gen", list}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  // The key changes from Gsimap4 to Gsimap0 while the 38 values stay as they were; the shorter
  // record keeps its key.
  EXPECT_TRUE(HasLine(out, "Gsimap0=" + ort));
  EXPECT_TRUE(HasLine(out, "Gsimap4=" + shortOrt));
  EXPECT_TRUE(HasLine(out, menu));
  EXPECT_TRUE(HasLine(out, list));
  // The one menu left is the long one found above. The other closes with five numbers where four
  // belong, and it is not kept as an unread line either.
  EXPECT_EQ(CountPrefix(out, "LinkMenu="), 1);
}

TEST(WorkFileRead, CalloutWindowsNeedALiveFeature) {
  vntest::TempDir dir;
  docfiles::WritePointGen(dir, "p.gen", {{139.70, 35.68}, {139.71, 35.69}, {139.72, 35.70}});
  const std::string info = "InfoWnd=%d,0,1,0,100,100,300,250,-12,400,0,128,Face,0,1,0,1,16777215";
  // The number fills the %d at the start of the template; what follows is the same in each line,
  // so an output line can be compared as a whole.
  auto line = [&](int feature) {
    char buf[200];
    std::snprintf(buf, sizeof buf, info.c_str(), feature);
    return std::string(buf);
  };
  // Features are numbered from 1, so with three points the numbers 0 and 4 name nothing and their
  // windows are dropped. 2 and 3 are given in that order and both come back.
  const std::string path = dir.Write("w.wrk", WorkText({"GenFile=p.gen", line(0), line(2), line(4), line(3),
                                                        "PointWnd=1,0,10,10,100,100,0",
                                                        "DistWnd=9,0,10,10,100,100,0"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  EXPECT_EQ(CountPrefix(out, "InfoWnd="), 2);
  EXPECT_TRUE(HasLine(out, line(2)));
  EXPECT_TRUE(HasLine(out, line(3)));
  EXPECT_TRUE(HasLine(out, "PointWnd=1,0,10,10,100,100,0"));
  // Point 1 exists, so its window stays, whereas feature 9 does not and its line is not written
  // again.
  EXPECT_EQ(CountPrefix(out, "DistWnd="), 0);

  // A deleted feature takes its window with it; a later feature's number follows the live ones.
  auto* gen = dynamic_cast<Gen*>(w.doc.UserLayers().front());
  ASSERT_NE(gen, nullptr);
  gen->Points()[2].status = ST_DELETED;
  // The point and its attribute record are both marked at the same index, so that geometry and
  // table agree on which feature is gone.
  gen->GetAttribute(2)->status = ST_DELETED;
  out = ReadTestOutput(w.doc, dir);
  // The window numbers are worked out when the file is written, against the features still alive,
  // not copied from the lines that were read.
  EXPECT_EQ(CountPrefix(out, "InfoWnd="), 1);
  EXPECT_TRUE(HasLine(out, line(2))) << "record 3 is now the second live feature";
}

TEST(WorkFileRead, ViewAreaEscapeAndFailures) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  // A view area of zero width gives the full extent.
  {
    const std::string path = dir.Write("w.wrk", WorkText({"ViewArea=139.7,35.6,139.7,35.8", "GenFile=p.gen"}));
    workfiles::WorkDoc w;
    ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    // The west and east edges are both 139.7, so no zoom to the area may be asked for; the last
    // refit is the one for the full extent.
    EXPECT_TRUE(w.hooks.zooms.empty());
    EXPECT_EQ(w.hooks.refits.back(), true);
    EXPECT_EQ(w.hooks.historyClears, 1);
  }
  // Esc stops the reading at once; the finishing steps run and the result is 1.
  {
    const std::string path = dir.Write("w.wrk", WorkText({"ViewArea=139.6,35.6,139.8,35.8", "GenFile=p.gen"}));
    workfiles::WorkDoc w;
    // The key counts as held for the whole reading, until the end of this block. The area here is
    // a usable one, so the single full refit comes from stopping early and not from a bad
    // rectangle.
    vntest::HeldKey esc(vn::VK_ESCAPE);
    EXPECT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    EXPECT_TRUE(w.doc.UserLayers().empty());
    EXPECT_EQ(w.hooks.refits, std::vector<bool>{true});
    // A stopped reading still makes this the current work file: path and title are set although no
    // layer was opened.
    EXPECT_EQ(w.doc.m_workFilePath, path);
    EXPECT_EQ(w.hooks.title, path + " - VeldeNoka v5.4.0");
  }
  // A file that cannot be read, one without a record and one without a single work-file line (a user
  // layer's ".gen", random bytes, lines of unknown keys) change nothing and are reported, before the
  // question about the edited layer.
  std::string noise;
  // The fixed seed gives the same 4096 bytes on each run, so a failure can be repeated. The
  // unsigned product wraps by definition, and the top byte is taken because the low bits of such a
  // generator repeat soonest.
  unsigned long long seed = 33;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    noise += static_cast<char>(seed >> 56);
  }
  // The result is expected from CheckWorkFile and ReadWorkFile alike, and the message is the text
  // that OpenWorkFile shows for it.
  struct Case {
    std::string path;
    int result;
    const char* message;
  };
  // keys.wrk shows what does not count as a work-file line: an unknown key, a file key with an
  // empty value and one without an equals sign. Such a file is refused just like random bytes.
  const Case cases[] = {
      {dir.Path() + "missing.wrk", FR_CANNOT_OPEN, "を開くことができません。"},
      {dir.Write("empty.wrk", ""), FR_NO_DATA, "データがありません。"},
      {dir.Path() + "p.gen", FR_UNSUPPORTED_FORMAT, "サポートしていない形式です。"},
      {dir.Path() + "p.csv", FR_UNSUPPORTED_FORMAT, "サポートしていない形式です。"},
      {dir.Write("noise.wrk", noise), FR_UNSUPPORTED_FORMAT, "サポートしていない形式です。"},
      {dir.Write("keys.wrk", "NoSuchKey=1\r\nGenFile=\r\nGenFile\r\n"), FR_UNSUPPORTED_FORMAT,
       "サポートしていない形式です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    workfiles::WorkDoc w;
    // A layer is opened first, so that the checks below can tell a refused file from one that
    // closed the old layers before failing.
    ASSERT_TRUE(w.doc.OpenUserLayerFiles({dir.Path() + "p.gen"}));
    // The recent list is shared by the documents of the process. This entry is put on top in each
    // round, and it must still be there after the refused opening.
    vn::RecentFiles().Add("/other.gen");
    EXPECT_EQ(CPuxDoc::CheckWorkFile(c.path), c.result);
    EXPECT_EQ(w.doc.ReadWorkFile(c.path), c.result);
    EXPECT_EQ(w.doc.UserLayers().size(), 1u);
    EXPECT_TRUE(w.doc.m_workFilePath.empty());
    // The layer counts as edited from here on, which would bring up the question about saving. The
    // one box expected below is the error, so the file must be checked before that question is
    // asked.
    w.doc.UserLayers().front()->SetModifiedCount(1);
    vntest::ScopedMessageBoxes boxes;
    w.doc.OpenWorkFile(c.path);
    EXPECT_EQ(boxes.OnlyText(), c.path + "\n\n" + vntest::Sj(c.message) + "\n");
    EXPECT_EQ(w.doc.UserLayers().size(), 1u);
    // The count is still 1, so the layer was neither saved nor reopened on the way to the message.
    EXPECT_EQ(w.doc.UserLayers().front()->GetModifiedCount(), 1);
    EXPECT_TRUE(w.doc.m_workFilePath.empty());
    EXPECT_EQ(vn::RecentFiles().Path(0), "/other.gen");
  }
  // One work-file line among others is enough.
  const std::string one = dir.Write("one.wrk", "first line\r\nNoSuchKey=1\r\n  genfile = p.gen \r\n");
  // The check finds the key in any case, with blanks around it. This differs from the reading
  // itself, where a file key in another case opens no layer.
  EXPECT_EQ(CPuxDoc::CheckWorkFile(one), FR_SUCCESS);
}

TEST(WorkFileRead, OpeningEntersTheRecentListAndTheFolderAndReadsTwiceAlike) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  docfiles::WriteTokyoPoints(dir, "q.gen");
  const std::string path = dir.Write("w.wrk", WorkText({"GenFile=p.gen", "GenFile=q.gen", "GenGroup=G,2,1"}));
  workfiles::WorkDoc w;
  w.doc.OpenWorkFile(path);
  EXPECT_EQ(vn::RecentFiles().Path(0), path) << "the work file, not its layers";
  // The second entry is looked at as well, since a layer opened by the work file could have been
  // entered just before it.
  EXPECT_EQ(vn::RecentFiles().Path(1).find("q.gen"), std::string::npos);
  EXPECT_EQ(w.doc.GetDataFolder(DF_WRK), dir.Path());
  // Two files and their group make three entries.
  EXPECT_EQ(w.doc.UserLayers().size(), 3u);
  w.doc.OpenWorkFile(path);
  EXPECT_EQ(w.doc.UserLayers().size(), 3u) << "every layer is closed first";
  // The file has one group, and after two openings the list still holds one, so it is filled anew
  // and not added to.
  EXPECT_EQ(w.doc.GroupsToExpand().size(), 1u);
}

TEST(WorkFileRead, ReadOnlyListNeverMakesALayerWritable) {
  vntest::TempDir dir;
  const std::string p = docfiles::WriteTokyoPoints(dir, "p.gen");
  docfiles::WriteTokyoPoints(dir, "q.gen");
  const std::string path = dir.Write("w.wrk", WorkText({"ReadonlyLayer=0,1", "GenFile=p.gen", "GenFile=q.gen"}));
  // Another holder of p.gen makes it open read-only.
  workfiles::WorkDoc holder;
  // The holder has to open p.gen before the work file is read, and it lives until the end of the
  // test, so the lock lasts through the reading.
  ASSERT_TRUE(holder.doc.OpenUserLayerFiles({p}));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), 2u);
  // The list says 0 for p.gen, but the layer is read-only because of the holder, and a 0 must not
  // undo that. q.gen is read-only through its 1.
  EXPECT_TRUE(layers[0]->IsReadOnly());
  EXPECT_TRUE(layers[1]->IsReadOnly());
}

TEST(WorkFileRead, LayersHeldByAnotherProgramAreToldAndNotStoredAsReadOnly) {
  // A second program opens the work file while the first holds its layers.
  vntest::TempDir dir;
  const std::string p = docfiles::WriteTokyoPoints(dir, "data/p.gen");
  const std::string q = docfiles::WriteTokyoPoints(dir, "data/q.gen");
  const std::string r = docfiles::WriteTokyoPoints(dir, "data/r.gen");
  const std::string path = dir.Write(
      "w.wrk", WorkText({"ReadonlyLayer=0,1,0", "GenFile=data/p.gen", "GenFile=data/q.gen", "GenFile=data/r.gen"}));
  // Both documents are held by pointers, so that the test can end them at a chosen moment before
  // the third one opens the files.
  auto holder = std::make_unique<workfiles::WorkDoc>();
  ASSERT_TRUE(holder->doc.OpenUserLayerFiles({p, q}));

  // Opened by a relative name, as from a command line in the work file's parent folder.
  struct InFolder {
    // The old folder is saved in the initializer list, before the body changes it, and the
    // destructor goes back. The current folder belongs to the whole process, so these objects are
    // kept in short blocks.
    explicit InFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
      std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
  };
  // The test folder's path ends in a slash, so the first parent_path only takes that off and the
  // second goes up one level. For "/tmp/x/" this gives "/tmp", and the relative name below becomes
  // "x/w.wrk".
  const std::string parent = std::filesystem::path(dir.Path()).parent_path().parent_path().string();
  const std::string relative = std::filesystem::path(dir.Path()).parent_path().filename().string() + "/w.wrk";
  auto second = std::make_unique<workfiles::WorkDoc>();
  CPuxDoc& doc = second->doc;
  {
    InFolder in(parent);
    const std::vector<std::string> texts = workfiles::OpenWorkFileReporting(doc, relative);
    ASSERT_EQ(texts.size(), 1u) << "one message for the whole work file";
    // p.gen and q.gen are listed in one message, though the list already makes q.gen read-only.
    // r.gen is held by nobody and is not named.
    EXPECT_EQ(texts[0], vntest::Sj("他のプログラムによって上書き禁止でファイルが開かれています。\n\n") + p + "\n" + q +
                            vntest::Sj("\n\n読み取り専用レイヤとして開きました。"));
  }
  // The stored path is the full one although a relative name was given; otherwise saving after a
  // change of folder would go to another place.
  EXPECT_EQ(doc.m_workFilePath, path);
  std::vector<PuxData*> layers = UserLayerVector(doc);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_TRUE(layers[0]->IsReadOnly());
  EXPECT_TRUE(layers[1]->IsReadOnly());
  EXPECT_FALSE(layers[2]->IsReadOnly());

  // Saved, it keeps the user's own choice (q) and the relative paths.
  {
    InFolder in(parent);
    vntest::ScopedMessageBoxes boxes;
    // The folder is changed again for the saving, so a path made from the current folder instead
    // of the work file's would show in the lines below.
    doc.OnSaveWorkFile();
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  const std::vector<std::string> out = Lines(vntest::ReadFileBytes(path));
  // p.gen is read-only at this moment, yet a 0 is written for it. Writing the present state would
  // turn a passing lock into a lasting setting.
  EXPECT_TRUE(HasLine(out, "ReadonlyLayer=0,1,0"));
  EXPECT_EQ(CountPrefix(out, "GenFile=data"), 3) << "relative paths";

  // Once both have let go, the next start opens p writable again; q stays the user's choice.
  second.reset();  // the documents go in the order they came, as their settings blocks were installed
  holder.reset();
  // The third document reads the file that the second one saved, so this checks what was written
  // as well as what is opened.
  workfiles::WorkDoc next;
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(next.doc, path).empty());
  layers = UserLayerVector(next.doc);
  ASSERT_EQ(layers.size(), 3u);
  // With the holder gone, the stored 0 lets p.gen open for writing, while the stored 1 still holds
  // q.gen.
  EXPECT_FALSE(layers[0]->IsReadOnly());
  EXPECT_TRUE(layers[1]->IsReadOnly());
  EXPECT_FALSE(layers[2]->IsReadOnly());
}

TEST(WorkFileRead, ImportedUserLayersAreImportedAgainInTheirPlaces) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  // The imported Shapefiles with their tables: a line in degrees, the same line in zone 9 metres, and a
  // boundary table of the statistics service.
  const std::vector<MapPoint> line{{139.70, 35.65}, {139.75, 35.70}};
  // The record is 9 bytes long: one blank as the deletion mark and the 8 characters of NAME.
  const std::string names = dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, {" road    "}, 9);
  shptest::WriteLineSet(dir, "data/bin", line);
  dir.Write("data/bin.dbf", names);
  // The same line as in "bin", turned into metres of zone 9; the work file has to give the zone,
  // as it does with the 9 after the path.
  shptest::WriteLineSet(dir, "shp/roads", shptest::Projected(line, 9));
  dir.Write("shp/roads.dbf", names);
  shptest::WriteLineSet(dir, "dbf/parcels", line);
  // The record length 12 is one mark byte plus fields of 5, 2, 2 and 2 characters.
  dir.Write("dbf/parcels.dbf",
            dbftest::File({dbftest::Descriptor("KEY_CODE", 'C', 5), dbftest::Descriptor("PREF_NAME", 'C', 2),
                           dbftest::Descriptor("CITY_NAME", 'C', 2), dbftest::Descriptor("S_NAME", 'C', 2)},
                          {" 13101P C S "}, 12));
  dir.Write("tbl.csv", "UserID,X\r\n1,a\r\n");
  // The tables of the first two are mapped onto nothing.
  const ScopedGuiImportsUi importsUi;
  // The hook answers the modal table dialogs with OK, without which the import would wait for a
  // user. It stays in place for the later readings in this test too.
  vntest::ScopedModalHook tables([](vn::CDialog& d) { d.ClickButton(vn::IDOK); });
  const std::string font = "-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";
  const std::string genDisp = "GenDisp=8,9,9,11,0,1,0,0,1,0,1,12632256,6," + font +
                              ",9,0,0,10526880,1,0,0,0,0,0,0,100000000,1,100000000,1,,\"\"";
  const std::string tip = "InfoToolTip=0,0,0,0,0" + std::string(",0,0,0,0") + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" +
                          ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  // This display line is used for the two line layers of the second group, which come from
  // roads.shp and parcels.shp.
  const std::string lineDisp = "GenDisp=8,1,1,3,0,0,0,4227327,3,255,1,12632256,6,-13,400,0,128,ＭＳ Ｐゴシック,0,2,0,1,"
                               "16777215,9,0,0,10526880,1,1,0,0,0,0,0,100000000,1,100000000,1,,\"\"";
  // Imported user layers, one in a group with a layer the program opens, two in a group of their own.
  const std::vector<std::string> lines = {
      "EditLayer=6",
      "SnapLayer=1,3,0,1,3,0,0",
      "ReadonlyLayer=0,1,0,0,0,1,0",
      "ImportShpFile=data\\bin.shp",
      genDisp,
      tip,
      "AtrListWnd=1,10,10,400,300,1,80,0,0,0,0,0",
      "InfoWnd=1,0,1,0,100,100,300,250," + font,
      "GenFile=a.gen",
      genDisp,
      tip,
      "GenGroup=混在,2,1",
      "ImportShpXyFile=shp\\roads.shp,9",
      "CsvFile=tbl.csv,1",
      lineDisp,
      tip,
      "GisVaszoFile=dbf\\parcels.shp",
      lineDisp,
      tip,
      "GenGroup=取込,2,0",
      "GenFile=b.gen",
      genDisp,
      tip,
  };
  const std::string text = WorkText(lines);
  const std::string path = dir.Write("w.wrk", text);
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  const std::string emptyTable =
      vntest::Sj("空の属性データを作成しました。\n\nShapeファイルの属性データはCSVデータとして結合しています。");
  // The text comes twice, for bin.shp and roads.shp, whose tables were mapped onto nothing; the
  // boundary table brings no message.
  EXPECT_EQ(workfiles::OpenWorkFileReporting(doc, path), (std::vector<std::string>{emptyTable, emptyTable}));
  std::vector<PuxData*> layers = UserLayerVector(doc);
  // Positions are 0 bin.shp, 1 a.gen, 2 the first group, 3 roads.shp, 4 parcels.shp, 5 the second
  // group and 6 b.gen. The seven values of each list and EditLayer=6 are counted along these,
  // imports and groups included.
  ASSERT_EQ(layers.size(), 7u);
  EXPECT_EQ(layers[0]->GetPathName(), dir.Path() + "data/bin.shp");
  EXPECT_EQ(layers[0]->GetKind(), LK_GEN_SHP_LATLON);
  EXPECT_EQ(layers[1]->GetPathName(), dir.Path() + "a.gen");
  EXPECT_TRUE(layers[2]->IsGroup());
  EXPECT_EQ(layers[3]->GetPathName(), dir.Path() + "shp/roads.shp");
  EXPECT_EQ(layers[3]->GetKind(), LK_GEN_SHP_PLANE);
  EXPECT_EQ(layers[3]->GetPlaneZone(), 9);
  EXPECT_EQ(layers[3]->GetJoinedPath(), dir.Path() + "tbl.csv") << "the table line follows its layer";
  EXPECT_EQ(layers[4]->GetKind(), LK_GEN_STAT_SHP);
  EXPECT_TRUE(layers[5]->IsGroup());
  EXPECT_EQ(layers[6]->GetPathName(), dir.Path() + "b.gen");
  EXPECT_EQ(doc.GetEditLayer(), layers[6]);
  EXPECT_EQ(layers[1]->GetEditModeFlags(), 3) << "the flags reach the right layers";
  EXPECT_EQ(layers[4]->GetEditModeFlags(), 3);
  EXPECT_TRUE(layers[1]->IsReadOnly());
  EXPECT_FALSE(layers[4]->IsReadOnly());
  EXPECT_TRUE(doc.Placeholders().empty());
  // Reading again imports again.
  vntest::ScopedMessageBoxes notices;

  // Written back in the same folder: the same lines after the settings the writer adds; read and written
  // again: the same lines.
  const auto layerLines = [](std::vector<std::string> all) {
    // The writer puts settings ahead of the layer part, so the comparison starts at the EditLayer
    // line. If there were none, the result would be empty and the comparison would fail.
    const auto first =
        std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("EditLayer", 0) == 0; });
    return std::vector<std::string>(first, all.end());
  };
  // The written lines are compared in order and in full, so the lines above have to be listed in
  // the order in which the writer puts them.
  EXPECT_EQ(layerLines(ReadTestOutput(doc, dir, "w2.wrk")), Lines(text));
  // Reading into the same document closes the layers it had, so the pointers taken earlier must
  // not be used after this; the code below asks for a fresh list.
  ASSERT_EQ(doc.ReadWorkFile(dir.Path() + "w2.wrk"), FR_SUCCESS);
  EXPECT_EQ(layerLines(ReadTestOutput(doc, dir, "w3.wrk")), Lines(text));

  // Elsewhere, their paths follow; with b.gen closed the lists still count the kept layers.
  dir.Write("sub/keep", "");
  doc.CloseUserLayer(UserLayerVector(doc).back());
  const std::vector<std::string> out = ReadTestOutput(doc, dir, "sub/w.wrk");
  EXPECT_TRUE(HasLine(out, "ImportShpFile=..\\data\\bin.shp"));
  EXPECT_TRUE(HasLine(out, "ImportShpXyFile=..\\shp\\roads.shp,9"));
  EXPECT_TRUE(HasLine(out, "CsvFile=..\\tbl.csv,1"));
  EXPECT_TRUE(HasLine(out, "GisVaszoFile=..\\dbf\\parcels.shp"));
  EXPECT_EQ(doc.GetEditLayer(), UserLayerVector(doc)[4]) << "the newest plain layer, the boundaries";
  EXPECT_TRUE(HasLine(out, "EditLayer=4"));
  // The list is one value shorter than before, since the entry of b.gen went with its layer, and
  // the six others keep their places.
  EXPECT_TRUE(HasLine(out, "SnapLayer=1,3,0,1,3,0"));
  EXPECT_TRUE(HasLine(out, "GenGroup=混在,2,1"));
  EXPECT_TRUE(HasLine(out, "GenGroup=取込,2,0"));
  // Only a.gen is left as a layer opened by the program. The imported ones keep their own keys and
  // must not be written as GenFile lines.
  EXPECT_EQ(CountPrefix(out, "GenFile="), 1);
}

TEST(WorkFileRead, LayerListsOfMoreThanAThousandLayersApply) {
  vntest::TempDir dir;
  // One more than a thousand: the lists must have exactly as many values as there are layers, so a
  // reader that stopped at 1000 values would ignore them as a whole.
  constexpr int kLayers = 1001;
  std::vector<std::string> lines;
  std::string snap = "SnapLayer=";
  std::string readOnly = "ReadonlyLayer=";
  for (int i = 0; i < kLayers; ++i) {
    // Only the last value differs from the rest. The checks on the last layer therefore fail if
    // the list is cut, and the check on the first one fails if it is shifted.
    snap += (i ? "," : "") + std::string(i == kLayers - 1 ? "3" : "1");
    readOnly += (i ? "," : "") + std::string(i == kLayers - 1 ? "1" : "0");
    lines.push_back("GenNew=2,layer" + std::to_string(i));
  }
  // Here the lists follow the layer lines, whereas other tests put them first; they are applied to
  // the finished layer list in both orders.
  lines.push_back(snap);
  lines.push_back(readOnly);
  // Index 999 is the last but one of 1001 layers, which keeps the edit layer apart from the
  // read-only layer at index 1000.
  lines.push_back("EditLayer=999");
  const std::string path = dir.Write("w.wrk", WorkText(lines));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<PuxData*> layers = UserLayerVector(w.doc);
  ASSERT_EQ(layers.size(), static_cast<std::size_t>(kLayers));
  EXPECT_EQ(layers.back()->GetEditModeFlags(), 3);
  EXPECT_TRUE(layers.back()->IsReadOnly());
  EXPECT_EQ(layers.front()->GetEditModeFlags(), 1);
  EXPECT_EQ(w.doc.GetEditLayer(), layers[999]);
}

TEST(WorkFileRead, AQuoteLeftOpenAtTheEndIsClosedWhenWrittenBack) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  // The last record of a damaged file runs to its end with its quote open; written before the layers as it
  // was, it would take them into its field.
  const std::string path = dir.Write("w.wrk", WorkText({"GenFile=p.gen", "Title=\"open,-12"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  // The value is otherwise as it was read; a single quote is added at the end, so the record stops
  // on its own line.
  EXPECT_TRUE(HasLine(out, "Title=\"open,-12\""));
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Path() + "out.wrk"), FR_SUCCESS);
  // One layer after reading the output again shows that the GenFile line was not swallowed by the
  // field before it.
  EXPECT_EQ(w.doc.UserLayers().size(), 1u);
  // Writing once more gives the same lines, so the repair happens once and no further quotes pile
  // up.
  EXPECT_EQ(ReadTestOutput(w.doc, dir, "again.wrk"), out);
}

TEST(WorkFileRead, TheSymbolPageGoesToTheInstalledLibrary) {
  vntest::TempDir dir;
  const std::string path = dir.Write("w.wrk", WorkText({"MyPage=3,99999,1,2"}));
  // Without a library the line is kept as it was.
  {
    workfiles::WorkDoc w;
    ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    // With no library to judge the codes, even the unknown 99999 has to be kept, since it might be
    // known on another machine.
    EXPECT_TRUE(HasLine(ReadTestOutput(w.doc, dir), "MyPage=3,99999,1,2"));
  }
  MarkLib lib;
  // The former library is put back at the end of the test. The document declared below goes before
  // that, while the library is still installed.
  const auto installed = vntest::ScopedSet(InstallMarkLib, &lib);
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  // The first value is itself a code and not a count: of the four codes 3, 99999, 1 and 2, three
  // remain, with 3 at the front.
  EXPECT_EQ(lib.GetMyPageCount(), 3) << "an unknown code is left out";
  EXPECT_EQ(lib.FindMyPageIndex(3), 0);
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  EXPECT_TRUE(HasLine(out, "MyPage=3,1,2"));
  // The line comes from the library now, and the line that was read must not be written beside it.
  EXPECT_EQ(CountPrefix(out, "MyPage="), 1);
}

TEST(WorkFileRead, AFileKeyInAnotherCaseIsIgnored) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  const std::string path =
      dir.Write("w.wrk", WorkText({"Dem50cmFILE=d.tif", "shpfile=a.shp,0,0", "genfile=p.gen", "KbnFile=e",
                                   "kbndisp=1,2,3"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_TRUE(w.doc.UserLayers().empty());
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  // The prefix stops before "FILE", so the line would be found in either spelling; it is dropped
  // and not kept for writing back.
  EXPECT_EQ(CountPrefix(out, "Dem50cm"), 0);
  EXPECT_EQ(CountPrefix(out, "Shp"), 0);
  // A display key is found in any case; it is written under its own name.
  EXPECT_TRUE(HasLine(out, "KbnFile=e"));
  EXPECT_TRUE(HasLine(out, "KbnDisp=1,2,3"));
}

TEST(WorkFileRead, CountsBeyondTheIntegerRangeRefuseTheirLines) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "p.gen");
  // Ten values with a leading comma, used twice, so that the item count is the first value of the
  // menu line that is out of order.
  const std::string font = ",-12,400,0,128,F,0,1,0,1,0";
  // 2147483647 is the largest int. A menu item takes two fields, so the number of fields,
  // 4294967294, no longer fits into an int, and a test by plain int arithmetic could let the line
  // pass.
  const std::string path = dir.Write(
      "w.wrk", WorkText({"LinkMenu=T" + font + font + ",2147483647,a,b,1,2,3,4", "GenFile=p.gen",
                         "Rank2=0,1,2,2147483647,4,5,6,1,0,0,100,100,7,8",
                         "Rank2=1,1,2,2147483647,4,5,6,1,0,0,100,100,7,8"}));
  workfiles::WorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const std::vector<std::string> out = ReadTestOutput(w.doc, dir);
  // The lines are refused and not kept as unread text, so they do not come back in the output.
  EXPECT_EQ(CountPrefix(out, "LinkMenu="), 0);
  EXPECT_EQ(CountPrefix(out, "Rank2="), 0);
}

TEST(WorkFileRead, SearchWindowLinesOpenTheirWindows) {
  class SearchDialogs : public AttributeDialogs {
   public:
    // Both searches are offered in each case, so a window that stays closed is due to the line and
    // not to a missing dialog.
    bool Offers(Dialog d) const override { return d == SEARCH_STRING || d == SEARCH_NUMBER; }
    std::unique_ptr<ToolWindow> CreateSearchWindow(Dialog d) override {
      made.push_back(d);
      return std::make_unique<FakeSearchWindow>();
    }
    std::vector<Dialog> made;
  };
  struct Case {
    const char* name;
    const char* line;
    bool text;    // the string search is open afterwards
    bool number;  // the numeric search is
    bool placed;  // at 300 x 200 from the line
  };
  // The rectangle runs from 10 to 310 and from 20 to 220, hence 300 x 200. An empty one still
  // opens the window and merely does not place it, while a line with too few fields opens nothing.
  const Case cases[] = {
      {"a rectangle places the string search", "FindAtrWndKey=10,20,310,220", true, false, true},
      {"a zero-width rectangle opens it where it opens", "FindAtrWndKey=10,20,10,220", true, false, false},
      {"the numeric search", "FindAtrNumWndKey=10,20,310,220", false, true, true},
      {"a line of three fields is ignored", "FindAtrNumWndKey=10,20,300", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("w.wrk", WorkText({c.line}));
    workfiles::WorkDoc w;
    SearchDialogs dialogs;
    w.doc.SetAttributeDialogs(&dialogs);
    EXPECT_EQ(workfiles::OpenWorkFileReporting(w.doc, path), std::vector<std::string>());
    const DocWindows& windows = w.doc.Windows();
    // These two checks must come before the cast: they establish which of the two pointers is
    // filled, or that both are null.
    ASSERT_EQ(windows.findAttr != nullptr, c.text);
    ASSERT_EQ(windows.findAttrNum != nullptr, c.number);
    // The static cast holds because the windows are made by SearchDialogs above, which returns
    // FakeSearchWindow objects.
    const auto* window = static_cast<const FakeSearchWindow*>(c.text ? windows.findAttr.get() : windows.findAttrNum.get());
    if (window) {
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(window->retitles, 1) << "named after the edit layer";
      // The comparison works both ways: a window that was not placed must not have this size by
      // chance.
      EXPECT_EQ(window->width() == 300 && window->height() == 200, c.placed);
    }
    // The dialogs object was declared after the document and is destroyed before it, so the
    // document has to let go of the pointer here.
    w.doc.SetAttributeDialogs(nullptr);
  }
}

TEST(WorkFileRead, TableSearchLinesOpenTheLayersSearchesAndAreWrittenBack) {
  class TableDialogs : public AttributeDialogs {
   public:
    bool Offers(Dialog d) const override { return d == SEARCH_TABLE_STRING || d == SEARCH_TABLE_NUMBER; }
    std::unique_ptr<GenTableSearch> CreateTableSearchWindow(PuxData& layer, Dialog d) override {
      // The layer is recorded along with the kind, which shows that the search was opened for the
      // layer the line stood under and not for the edit layer.
      made.emplace_back(&layer, d);
      return std::make_unique<TableSearchWindow<vn::CDialog>>(0, nullptr);
    }
    std::vector<std::pair<PuxData*, Dialog>> made;
  };
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "a.gen");
  docfiles::WriteTokyoPoints(dir, "b.gen");
  dir.Write("wards.csv", "UserID,name\r\n1,kita\r\n");
  // The search lines stand before the AtrListWnd line here, the reverse of the order expected in
  // the output. The second search line has three fields where four are needed.
  const std::string path = dir.Write("w.wrk", WorkText({
                                                  "GenFile=a.gen",
                                                  "CsvFile=wards.csv,0",
                                                  GenDisp(111),
                                                  "FindCsvNumWndKey=10,20,310,220",
                                                  "FindCsvWndKey=10,20,300",
                                                  "AtrListWnd=1,10,10,400,300,3,80,120,60,0,0,0,0,0,1,2",
                                                  "GenFile=b.gen",
                                                  GenDisp(222),
                                              }));
  struct Case {
    const char* name;
    bool installed;
  };
  // The same file is read with and without an offer of the searches: in the first case windows
  // write the lines, in the second the lines are kept as text.
  for (const Case c : {Case{"with the searches", true}, Case{"without them", false}}) {
    SCOPED_TRACE(c.name);
    workfiles::WorkDoc w;
    GenLayerFactory factory;
    w.doc.SetUserLayerFactory(&factory);
    TableDialogs dialogs;
    if (c.installed) w.doc.SetAttributeDialogs(&dialogs);
    EXPECT_EQ(workfiles::OpenWorkFileReporting(w.doc, path), std::vector<std::string>());
    const std::vector<PuxData*> layers = UserLayerVector(w.doc);
    ASSERT_EQ(layers.size(), 2u);
    auto* draw = dynamic_cast<GenDraw*>(layers[0]->GetDrawer());
    ASSERT_NE(draw, nullptr);
    const std::vector<std::string> written = ReadTestOutput(w.doc, dir);
    if (c.installed) {
      using Made = std::pair<PuxData*, AttributeDialogs::Dialog>;
      EXPECT_EQ(dialogs.made, std::vector<Made>{Made(layers[0], AttributeDialogs::SEARCH_TABLE_NUMBER)})
          << "the line of three fields opens nothing";
      // The argument true asks for the numeric search, and false for the string search, which was
      // never opened.
      ASSERT_NE(draw->TableSearchWindow(true), nullptr);
      EXPECT_TRUE(draw->TableSearchWindow(true)->IsVisible());
      EXPECT_EQ(draw->TableSearchWindow(false), nullptr);
      EXPECT_EQ(CountPrefix(written, "FindCsvNumWndKey="), 1) << "the shown search is written";
      // Once the searches are offered, the short line has been judged and is dropped; without
      // them, below, it is kept unjudged.
      EXPECT_EQ(CountPrefix(written, "FindCsvWndKey="), 0);
      // A hidden search writes no line.
      draw->TableSearchWindow(true)->Hide();
      // The line follows what is visible when the file is written: the window still exists but is
      // hidden.
      EXPECT_EQ(CountPrefix(ReadTestOutput(w.doc, dir), "FindCsvNumWndKey="), 0);
    } else {
      EXPECT_TRUE(HasLine(written, "FindCsvNumWndKey=10,20,310,220")) << "kept as read";
      EXPECT_TRUE(HasLine(written, "FindCsvWndKey=10,20,300"));
    }
    // The lines stay with their layer: after its display line, before the next layer.
    const auto at = [&](const char* prefix) {
      // The result is a position in the written lines, so two of them can be compared to see which
      // line comes first. The first match is taken, which for GenDisp is the line of a.gen.
      return std::find_if(written.begin(), written.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    const auto search = at("FindCsvNumWndKey=");
    // A missing line would give the end position, which lies after every other one and would let
    // the two comparisons that follow pass for nothing.
    ASSERT_NE(search, written.end());
    EXPECT_LT(at("GenDisp="), search);
    EXPECT_LT(at("AtrListWnd="), search) << "the attribute list's line goes first, as the program writes them";
    EXPECT_LT(search, std::find_if(written.begin(), written.end(),
                                   [](const std::string& l) { return l.rfind("GenFile=", 0) == 0 && l.find("b.gen") != std::string::npos; }));
    // The dialogs object ends before the document in each round, also in the round where it was
    // not installed, and clearing the pointer does no harm there.
    w.doc.SetAttributeDialogs(nullptr);
  }
}
