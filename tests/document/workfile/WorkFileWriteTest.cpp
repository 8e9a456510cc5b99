// Writing work files: what an empty document writes, layers left out and the lists that count only the
// layers written, text fields that survive commas and quotes, snap values while the non-conversion key is
// held, failures that leave the old file, and the three work-file commands.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "document/FontInfo.h"
#include "document/workfile/WorkFileText.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/KeyState.h"
#include "platform/files/RecentFileList.h"
#include "resources/ResourceIds.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

using workfiles::Lines;
using workfiles::HasLine;
using workfiles::WorkText;
using workfiles::WrittenLines;

std::vector<std::string> Keys(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const std::string& l : lines) keys.push_back(l.substr(0, l.find('=')));
  return keys;
}

std::string WorkSaveFailed(const std::string& path, const char* utf8) {
  return path + "\n\n" + vntest::Sj(utf8) + "\n";
}

}  // namespace

TEST(WorkFileWrite, EmptyDocumentWritesItsSettingsAndNoLayerLists) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  const std::vector<std::string> lines = WrittenLines(w.doc, dir.Path() + "empty.wrk");
  EXPECT_EQ(Keys(lines),
            (std::vector<std::string>{"SysEnvModeKey", "FontInfo", "FontInfo2", "FontDemLegend", "BakDisp2"}));
  EXPECT_EQ(WorkFileValue(lines.back().substr(9)).Count(), 144);
  // Read back, the settings stand as they were.
  const BackgroundDisplayFlags flags = w.doc.DisplayFlags();
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Path() + "empty.wrk"), FR_SUCCESS);
  EXPECT_TRUE(w.doc.DisplayFlags() == flags);
}

TEST(WorkFileWrite, LayersLeftOutShiftNothing) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
  const std::string b = docfiles::WriteTokyoPoints(dir, "b.gen");
  const std::string c = docfiles::WriteTokyoPoints(dir, "c.gen");
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  ASSERT_TRUE(doc.OpenUserLayerFiles({a, b, c}));
  std::vector<PuxData*> layers(doc.UserLayers().begin(), doc.UserLayers().end());
  layers[0]->SetSnapFlags(1);
  layers[2]->SetSnapFlags(3);
  layers[2]->SetReadOnly(true);
  // b.gen is gone from the disk, and an empty annotation layer and an empty polygon layer are added.
  ASSERT_EQ(::unlink(b.c_str()), 0);
  doc.NewUserLayer("注記"_sj, LK_GEN, GEOM_TEXT, 0);
  doc.NewUserLayer("新規面"_sj, LK_GEN, GEOM_POLYGON, 0);
  doc.SetEditLayer(layers[2]);

  const std::string path = dir.Path() + "w.wrk";
  const std::vector<std::string> lines = WrittenLines(doc, path);
  EXPECT_TRUE(HasLine(lines, "GenFile=a.gen"));
  EXPECT_FALSE(HasLine(lines, "GenFile=b.gen"));
  EXPECT_TRUE(HasLine(lines, "GenNew=5,注記"));
  EXPECT_TRUE(HasLine(lines, "GenNew=3,新規面"));
  // One value per layer the reader makes again: a.gen, c.gen, the polygon layer.
  EXPECT_TRUE(HasLine(lines, "EditLayer=1"));
  EXPECT_TRUE(HasLine(lines, "SnapLayer=1,3,0"));
  EXPECT_TRUE(HasLine(lines, "ReadonlyLayer=0,1,0"));

  // Read back (by the same document, which lets go of its files first), every flag reaches its own layer.
  ASSERT_EQ(doc.ReadWorkFile(path), FR_SUCCESS);
  std::vector<PuxData*> read(doc.UserLayers().begin(), doc.UserLayers().end());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(doc.GetEditLayer(), read[1]);
  EXPECT_EQ(read[1]->GetPathName(), c);
  EXPECT_EQ(read[1]->GetEditModeFlags(), 3);
  EXPECT_TRUE(read[1]->IsReadOnly());
  EXPECT_FALSE(read[0]->IsReadOnly());

  // Holding the non-conversion key only pauses snapping: the stored modes are written.
  vntest::HeldKey held(vn::VK_NONCONVERT);
  EXPECT_TRUE(HasLine(WrittenLines(doc, path), "SnapLayer=1,3,0"));
}

TEST(WorkFileWrite, NamesAndFacesWithCommasAndQuotesReadBackWhole) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
  const std::string b = docfiles::WriteTokyoPoints(dir, "b.gen");
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  ASSERT_TRUE(doc.OpenUserLayerFiles({a, b}));
  std::vector<PuxData*> members(doc.UserLayers().begin(), doc.UserLayers().end());
  doc.SetUserLayerGroup(nullptr, "道路, \"主要\""_sj, members, LK_GROUP_USER);
  doc.ParseFontInfo("-14,400,0,128,\"Face, Bold\",255,2,1,0,16777215", FONT_INFO);

  const std::string path = dir.Path() + "w.wrk";
  const std::vector<std::string> lines = WrittenLines(doc, path);
  EXPECT_TRUE(HasLine(lines, "GenGroup=\"道路, \"\"主要\"\"\",2,0"));
  EXPECT_TRUE(HasLine(lines, "FontInfo=-14,400,0,128,\"Face, Bold\",255,2,1,0,16777215"));

  workfiles::WorkDoc again;
  vntest::ScopedMessageBoxes held;  // the first document still holds the files
  ASSERT_EQ(again.doc.ReadWorkFile(path), FR_SUCCESS);
  ASSERT_EQ(again.doc.UserLayers().size(), 3u);
  EXPECT_EQ(again.doc.UserLayers().back()->GetPathName(), "道路, \"主要\""_sj);
  const FontRecord& font = again.doc.Font(FONT_INFO);
  EXPECT_STREQ(font.lf.lfFaceName, "Face, Bold");
  EXPECT_EQ(font.color, 255u);
}

TEST(WorkFileWrite, FailuresLeaveTheOldFileAndAreReported) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  ASSERT_TRUE(doc.OpenUserLayerFiles({a}));
  const std::string old = dir.Write("old.wrk", "GenFile=a.gen\r\n");

  // A target that cannot be created: 10.
  const std::string nowhere = dir.Path() + "no-such-folder/w.wrk";
  EXPECT_EQ(doc.WriteWorkFile(nowhere), FR_CANNOT_OPEN);
  EXPECT_EQ(doc.WriteWorkFile(dir.Path()), FR_CANNOT_OPEN) << "a folder";
  if (::geteuid() != 0) {
    // A file the user may not write keeps its contents (root may write anything).
    ASSERT_EQ(::chmod(old.c_str(), 0444), 0);
    EXPECT_EQ(doc.WriteWorkFile(old), FR_CANNOT_OPEN);
    ::chmod(old.c_str(), 0644);
  }
  // A write that fails: 12, and the old file is as it was.
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(doc.WriteWorkFile(old), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(old), "GenFile=a.gen\r\n");

  // The save command reports both with the path and keeps the current work file.
  vntest::ScopedMessageBoxes boxes;
  doc.m_workFilePath = nowhere;
  doc.OnSaveWorkFile();
  EXPECT_EQ(boxes.OnlyText(), WorkSaveFailed(nowhere, "を開くことができません。"));
  vntest::ScopedMessageBoxes boxes2;
  doc.m_workFilePath = old;
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    doc.OnSaveWorkFile();
  }
  ASSERT_EQ(boxes2.Boxes().size(), 1u);
  EXPECT_EQ(boxes2.Boxes()[0].text.rfind(old + "\n\n", 0), 0u);
  EXPECT_EQ(vntest::ReadFileBytes(old), "GenFile=a.gen\r\n");
  EXPECT_EQ(doc.m_workFilePath, old);
}

TEST(WorkFileWrite, CommandsOpenSaveAndSaveAs) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "roads.gen");
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  ASSERT_TRUE(doc.OpenUserLayerFiles({a}));
  doc.SetDataFolder(DF_WRK, dir.Path());
  vn::CommandRouter router;
  doc.RegisterFrameCommands(router);
  for (int id : {res::ID_WORKFILE_OPEN, res::ID_WORKFILE_SAVE, res::ID_WORKFILE_SAVE_AS}) {
    EXPECT_TRUE(router.IsEnabled(id)) << id;
  }

  // Without a work file, saving asks for a name, proposing the edit layer's.
  vntest::ScopedFileDialogs dialogs;
  dialogs.Cancel();
  EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE));
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const vn::FileDialogRequest& save = dialogs.Requests()[0];
  EXPECT_EQ(save.mode, vn::FileDialogRequest::kSave);
  EXPECT_TRUE(save.overwritePrompt);
  EXPECT_EQ(save.filter, "ワークファイル (*.wrk)|*.wrk||"_sj);
  EXPECT_EQ(save.defaultExt, "wrk");
  EXPECT_EQ(save.defaultName, "roads");
  EXPECT_EQ(save.initialFolder, dir.Path());
  EXPECT_TRUE(doc.m_workFilePath.empty());

  const std::string sub = dir.Write("sub/keep", "");
  const std::string chosen = dir.Path() + "sub/map";
  dialogs.Answer({chosen});
  EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE));
  EXPECT_EQ(doc.m_workFilePath, chosen + ".wrk");
  EXPECT_EQ(doc.GetDataFolder(DF_WRK), dir.Path() + "sub/");
  EXPECT_EQ(vn::RecentFiles().Path(0), chosen + ".wrk");
  EXPECT_EQ(w.hooks.title, a + " - " + chosen + ".wrk - VeldeNoka v5.4.0");
  EXPECT_NE(vntest::ReadFileBytes(chosen + ".wrk").find("GenFile=..\\roads.gen\r\n"), std::string::npos);

  // With a work file, saving writes it again without a dialog; save-as proposes its name.
  std::remove((chosen + ".wrk").c_str());
  EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE));
  EXPECT_EQ(dialogs.Requests().size(), 2u);
  EXPECT_FALSE(vntest::ReadFileBytes(chosen + ".wrk").empty());
  dialogs.Cancel();
  EXPECT_TRUE(router.Execute(res::ID_WORKFILE_SAVE_AS));
  EXPECT_EQ(dialogs.Requests().back().defaultName, "map.wrk");

  // Opening asks for an existing work file in the work-file folder and reads it.
  dialogs.Answer({chosen + ".wrk"});
  EXPECT_TRUE(router.Execute(res::ID_WORKFILE_OPEN));
  const vn::FileDialogRequest& open = dialogs.Requests().back();
  EXPECT_EQ(open.mode, vn::FileDialogRequest::kOpen);
  EXPECT_EQ(open.title, "ワークファイルの選択"_sj);
  EXPECT_EQ(open.defaultExt, "wrk");
  EXPECT_EQ(open.initialFolder, dir.Path() + "sub/");
  ASSERT_EQ(doc.UserLayers().size(), 1u);
  EXPECT_EQ(doc.UserLayers().front()->GetPathName(), a);
}

TEST(WorkFileWrite, AFileOfAnotherKindIsReplacedOnlyWhenTheUserSaysSo) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
  const std::string other = docfiles::WriteTokyoPoints(dir, "roads.gen");
  const std::string roads = vntest::ReadFileBytes(other);
  const std::string empty = dir.Path() + "empty.wrk";
  const std::string work = dir.Path() + "old.wrk";
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  ASSERT_TRUE(doc.OpenUserLayerFiles({a}));
  const auto question = [](const std::string& path) {
    return path +
           vntest::Sj(" はワークファイルではありません。\n上書きすると、このファイルの内容は失われます。上書きしますか？");
  };
  struct Case {
    const char* what;
    std::string target;
    bool saveAs;
    int answer;  // 0: no question expected
    bool replaced;
  };
  const Case cases[] = {
      {"save over a user layer, no", other, false, vn::IDNO, false},
      {"save-as over a user layer, no", other, true, vn::IDNO, false},
      {"save over a user layer, yes", other, false, vn::IDYES, true},
      {"save-as over a user layer, yes", other, true, vn::IDYES, true},
      {"an empty file holds nothing to lose", empty, false, 0, true},
      {"a work file", work, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("roads.gen", roads);
    dir.Write("empty.wrk", "");
    dir.Write("old.wrk", "GenFile=a.gen\r\n");
    doc.m_workFilePath = c.saveAs ? std::string() : c.target;
    vntest::ScopedFileDialogs dialogs;
    if (c.saveAs) dialogs.Answer({c.target});
    vntest::ScopedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    if (c.saveAs) {
      doc.OnSaveWorkFileAs();
    } else {
      doc.OnSaveWorkFile();
    }
    if (c.answer) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, question(c.target));
      EXPECT_EQ(boxes.Boxes()[0].type & 0xF0F, vn::MB_YESNO | vn::MB_DEFBUTTON2);
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    const std::string now = vntest::ReadFileBytes(c.target);
    EXPECT_EQ(now.find("\r\nGenFile=a.gen\r\n") != std::string::npos && now != "GenFile=a.gen\r\n", c.replaced);
    if (!c.replaced) { EXPECT_EQ(now, roads); }
    EXPECT_EQ(doc.m_workFilePath, c.replaced || !c.saveAs ? c.target : std::string());
  }
  // A no comes before the question about the edited layers, which then is not asked.
  dir.Write("roads.gen", roads);
  doc.m_workFilePath = other;
  doc.UserLayers().front()->SetModifiedCount(1);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  doc.OnSaveWorkFile();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, question(other));
  EXPECT_EQ(vntest::ReadFileBytes(other), roads);
}

TEST(WorkFileWrite, TheViewsAnchorMarksAreNoSettingOfTheUsers) {
  vntest::TempDir dir;
  // An annotation layer of two texts.
  Gen notes;
  notes.SetGeomType(GEOM_TEXT);
  notes.SetCoordSystem(COORD_LATLON);
  notes.SetCoordUnit(UNIT_DEGREE);
  for (double x : {139.70, 139.72}) {
    GENTXT* t = notes.Texts().Append();
    t->x = x;
    t->y = 35.68;
  }
  notes.AppendAttributeRecords(2);
  const std::string vnt = dir.Path() + "notes.vnt";
  ASSERT_EQ(notes.WriteBinary(vnt.c_str()), FR_SUCCESS);
  const auto textWord = [](const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      if (l.rfind("GenDisp=", 0) != 0) continue;
      const WorkFileValue v(l.substr(l.find('=') + 1));
      return v.Int(23);
    }
    return -1;
  };
  const auto switchMarks = [](PuxData* layer, bool on) {
    VectorDispInfo disp = layer->GetDisplaySettings();
    int& text = disp.elementFlags[VDI_TEXT];
    text = on ? text | VDF_ANCHOR_MARKS : text & ~VDF_ANCHOR_MARKS;
    layer->SetDisplaySettings(disp);
  };
  // A layer opened on its own keeps the marks a new layer has, whatever the tool.
  {
    workfiles::WorkDoc w;
    ASSERT_TRUE(w.doc.OpenUserLayerFiles({vnt}));
    switchMarks(w.doc.GetEditLayer(), false);
    EXPECT_EQ(textWord(WrittenLines(w.doc, dir.Path() + "a.wrk")), 9);
  }
  // A layer read from a work file keeps the marks its line gave, whatever the tool.
  for (const int stored : {8, 9}) {
    SCOPED_TRACE(stored);
    const std::string path = dir.Write(
        "b.wrk", WorkText({"VntFile=notes.vnt", "GenDisp=8,9,9,11,0,0,0,0,1,0,1,12632256,6,-12,400,0,128,ＭＳ Ｐゴシック,"
                                                "16711680,1,0,1,16777215," +
                                                    std::to_string(stored) + ",0,0,10526880,1,0,0,0,0,0,0,100000000,1,100000000,1,,\"\""}));
    workfiles::WorkDoc w;
    ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
    for (const bool on : {true, false}) {
      switchMarks(w.doc.GetEditLayer(), on);
      EXPECT_EQ(textWord(WrittenLines(w.doc, dir.Path() + "c.wrk")), stored) << on;
    }
  }
}

TEST(WorkFileWrite, AJoinedTableLineOnlyForATableOfItsOwn) {
  // A table made from an imported Shapefile's DBF, and the table of a Shapefile-backed layer, are no files
  // of the user's to join again: no CsvFile line, even with a table path.
  struct Case {
    JoinKeyMode joinKey;
    LayerKind kind;
    const char* expected;  // null: no CsvFile line
  };
  const Case cases[] = {
      {JOIN_BY_USERID, LK_GEN, "CsvFile=tbl.csv,0"},
      {JOIN_BY_KEYWORD, LK_GEN, "CsvFile=tbl.csv,1"},
      {JOIN_BY_DBF, LK_GEN, nullptr},
      {JOIN_BY_USERID, LK_GENEX, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.joinKey) + "/" + std::to_string(c.kind));
    vntest::TempDir dir;
    const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
    const std::string table = dir.Write("tbl.csv", vntest::Sj("UserID,人口\r\n1,120\r\n2,80\r\n"));
    workfiles::WorkDoc w;
    ASSERT_TRUE(w.doc.OpenUserLayerFiles({a}));
    auto* gen = static_cast<Gen*>(w.doc.GetEditLayer());
    gen->LoadJoinedCsv(table.c_str());
    ASSERT_EQ(gen->GetJoinedPath(), table);
    gen->SetJoinedKey(c.joinKey);
    gen->SetKind(c.kind);
    const std::vector<std::string> lines = WrittenLines(w.doc, dir.Path() + "w.wrk");
    EXPECT_EQ(workfiles::CountPrefix(lines, "CsvFile="), c.expected ? 1 : 0);
    if (c.expected) { EXPECT_TRUE(HasLine(lines, c.expected)); }
    EXPECT_EQ(workfiles::CountPrefix(lines, "GenDisp="), 1) << "the layer itself is written";
  }
}

TEST(WorkFileWrite, AGroupOfNewLayersBeforeAnyFileIsLeftOutAndTheListsStayAligned) {
  vntest::TempDir dir;
  const std::string a = docfiles::WriteTokyoPoints(dir, "a.gen");
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  PuxData* n1 = doc.NewUserLayer("", LK_GEN, GEOM_POINT, 0);
  PuxData* n2 = doc.NewUserLayer("n2", LK_GEN, GEOM_LINE, 0);
  doc.SetUserLayerGroup(nullptr, "new", {n2, n1}, LK_GROUP_USER);
  ASSERT_TRUE(doc.OpenUserLayerFiles({a}));
  doc.UserLayers().back()->SetSnapFlags(3);
  doc.UserLayers().back()->SetReadOnly(true);

  // The reader would take no group line before a file line, so none is written and none counted.
  const std::string path = dir.Path() + "w.wrk";
  const std::vector<std::string> lines = WrittenLines(doc, path);
  EXPECT_EQ(workfiles::CountPrefix(lines, "GenGroup="), 0);
  EXPECT_TRUE(HasLine(lines, "GenNew=1,\"\"")) << "a layer without a name keeps its second value";
  EXPECT_TRUE(HasLine(lines, "SnapLayer=0,0,3"));
  EXPECT_TRUE(HasLine(lines, "EditLayer=2"));

  ASSERT_EQ(doc.ReadWorkFile(path), FR_SUCCESS);
  ASSERT_EQ(doc.UserLayers().size(), 3u);
  EXPECT_EQ(doc.UserLayers().back()->GetEditModeFlags(), 3);
  EXPECT_TRUE(doc.UserLayers().back()->IsReadOnly());
  EXPECT_EQ(doc.GetEditLayer(), doc.UserLayers().back());
}

TEST(WorkFileWrite, ImagesInTheRasterOrderWithTheirGroupAndKindRecord) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  auto plain = std::make_unique<FakeImage>(MapRect{139.7, 35.6, 139.8, 35.7}, LK_IMG_MAP);
  plain->SetPathName((dir.Path() + "img/a.jpg").c_str());
  auto zoned = std::make_unique<FakeImage>(MapRect{139.7, 35.6, 139.8, 35.7}, LK_IMG_MAP);
  zoned->SetPathName((dir.Path() + "img/b.jpg").c_str());
  zoned->SetPlaneZone(9);
  zoned->locked = true;
  FakeImage* a = static_cast<FakeImage*>(doc.AddLayer(std::move(plain), *doc.ImageLayers(LK_IMG_MAP)));
  FakeImage* b = static_cast<FakeImage*>(doc.AddLayer(std::move(zoned), *doc.ImageLayers(LK_IMG_MAP)));
  doc.RasterOrder().push_back(DrawOrderEntry::Layer(a));
  doc.RasterOrder().push_back(DrawOrderEntry::Layer(b));
  doc.SetRasterLayerGroup(nullptr, "写真"_sj, {b, a}, LK_GROUP_IMGMAP);
  auto gsi = std::make_unique<FakeImage>(MapRect{139.7, 35.6, 139.8, 35.7}, LK_IMG_GSI);
  gsi->SetPathName((dir.Path() + "gsi.png").c_str());
  doc.AddLayer(std::move(gsi), *doc.ImageLayers(LK_IMG_GSI));
  doc.AddRasterKindToDrawOrder(LK_IMG_GSI);
  doc.ImageKindSettings(LK_IMG_GSI)->alpha = 128;

  const std::string path = dir.Path() + "w.wrk";
  const std::vector<std::string> lines = WrittenLines(doc, path);
  const std::vector<std::string> expected = {
      "ImageMapFile=img\\a.jpg",
      "ImageMapDisp=8,1,0,255,0,0,4,0,0,0,100000000,1",
      "ImageMapXyFile=img\\b.jpg,9",
      "ImageMapDisp=8,1,0,255,0,0,4,0,1,0,100000000,1",
      "ImageMapGroup=写真,2,0",
      "ImageGsiFile=gsi.png",
      "ImageGsiDisp=4,0,128,0,0,0,100000000,1",
  };
  const std::vector<std::string> keys = Keys(lines);
  const auto first = std::find(keys.begin(), keys.end(), "ImageMapFile") - keys.begin();
  ASSERT_LE(static_cast<std::size_t>(first) + expected.size(), lines.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[first + i], vntest::Sj(expected[i].c_str()));

  // Images are read back by their readers: these lines name no pictures, which are reported, and the lines
  // of the pictures that did not open are written back as they stood.
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_TRUE(doc.ImageLayers(LK_IMG_MAP)->empty());
  EXPECT_TRUE(doc.ImageLayers(LK_IMG_GSI)->empty());
  const std::vector<std::string> again = WrittenLines(doc, dir.Path() + "again.wrk");
  const auto at = std::find(again.begin(), again.end(), "ImageMapFile=img\\a.jpg");
  ASSERT_LE(static_cast<std::size_t>(again.end() - at), again.size());
  ASSERT_GE(static_cast<std::size_t>(again.end() - at), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(at[i], vntest::Sj(expected[i].c_str())) << i;
}
