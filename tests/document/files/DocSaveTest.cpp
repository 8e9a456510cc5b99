// Saving user layers, save-as with a change of kind, the joined table, and the questions asked before the
// document's data are given up.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "TestSupport.h"
#include "WriteDenied.h"
#include "layer/PuxUndo.h"
#include "platform/files/RecentFileList.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

// A document holding one user layer read from a fresh ".gen" file.
struct OpenedLayer {
  // The document owns the layer; the pointer kept here is the last entry of its user layers, where
  // the file just opened was put.
  explicit OpenedLayer(const char* name = "a.gen") {
    path = docfiles::WriteTokyoPoints(dir, name);
    EXPECT_TRUE(f.doc.OpenUserLayerFiles({path}));
    layer = f.doc.UserLayers().back();
  }
  // Declared before the document, so it is destroyed after it: the layer's file is no longer in
  // use when the folder goes.
  vntest::TempDir dir;
  DocFixture f;
  std::string path;
  PuxData* layer = nullptr;
};

// An image whose position-file writer answers as told.
class MovableImage : public FakeImage {
 public:
  explicit MovableImage(LayerKind kind, FileResult answer = FR_SUCCESS) : FakeImage(MapRect{1, 1, 2, 2}, kind), result(answer) {}
  // Counts every attempt, failed ones too, but clears the modified count on success alone, so a
  // test can tell that a save was tried from whether it worked.
  FileResult SaveCornerFile() override {
    ++saves;
    if (result == FR_SUCCESS) SetModifiedCount(0);
    return result;
  }
  FileResult result;
  int saves = 0;
};

// The message expected for a failed file: the path, an empty line, the reason and a closing line
// break. The reason is given in UTF-8 and converted to Shift-JIS, the encoding of the message
// boxes' text.
std::string Failed(const std::string& path, const char* utf8) { return path + "\n\n" + vntest::Sj(utf8) + "\n"; }

}  // namespace

TEST(DocSave, SaveWritesTheLayersOwnFileAndClearsItsHistory) {
  OpenedLayer o;
  PuxData* layer = o.layer;
  layer->SetModifiedCount(3);
  // An open group in each log gives the save some history to clear.
  layer->GetUndoLog()->BeginGroup("x", false);
  layer->GetRedoLog()->BeginGroup("y", false);
  // Records count from 1, so this is the first point. Its new x of 139.71 must turn up in the text
  // file as 1.39710000000000E+02.
  static_cast<Gen*>(layer)->Points()[1].x = 139.71;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(o.f.doc.SaveLayer(layer), CPuxDoc::SAVE_DONE);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(layer->GetModifiedCount(), 0);
  EXPECT_EQ(layer->GetUndoCount(), 0);
  EXPECT_EQ(layer->GetRedoCount(), 0);
  EXPECT_TRUE(layer->IsFileHeld());
  EXPECT_EQ(o.f.hooks.title, o.path + " - VeldeNoka v5.4.0");
  EXPECT_NE(vntest::ReadFileBytes(o.path).find("1.39710000000000E+02"), std::string::npos);
}

// Each case moves a point, marks the layer modified and puts one obstacle in the way of the save.
// Whatever the obstacle, there must be exactly one message, the modified count must stay 1 and the
// file on disk must keep its old bytes.
TEST(DocSave, RefusalsAndFailuresKeepTheEdits) {
  struct Case {
    const char* what;
    int expected;
    const char* message;  // after the layer's name or path
  };
  const Case cases[] = {
      {"empty", CPuxDoc::SAVE_REFUSED, " には保存するデータがありません。"},
      {"read-only", CPuxDoc::SAVE_REFUSED, " は読み取り専用レイヤです。"},
      {"locked", CPuxDoc::SAVE_REFUSED, nullptr},
      {"write error", CPuxDoc::SAVE_FAILED, nullptr},
      {"write denied", CPuxDoc::SAVE_FAILED, nullptr},
  };
  for (const Case& c : cases) {
    OpenedLayer o;
    PuxData* layer = o.layer;
    const std::string before = vntest::ReadFileBytes(o.path);
    auto* gen = static_cast<Gen*>(layer);
    gen->Points()[1].x = 139.71;
    layer->SetModifiedCount(1);
    const std::string what = c.what;
    int fd = -1;
    if (what == "empty") {
      // The records stay in the array and are only marked deleted, so the layer counts as empty
      // although Count() is not 0.
      for (int i = 1; i <= gen->Points().Count(); ++i) gen->Points()[i].status = ST_DELETED;
    } else if (what == "read-only") {
      layer->SetReadOnly(true);
    } else if (what == "locked") {
      // Another instance holding the file, as this one holds its own layers' files.
      fd = ::open(o.path.c_str(), O_RDONLY);
      // A flock lock belongs to the open file description, so this second open acts like another
      // program even inside one process. A shared lock can be taken beside other shared ones but
      // keeps out an exclusive one.
      ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    }
    // The fault is installed in every case but fires in the "write error" case alone, and there
    // just for the layer's own path.
    vntest::ScopedSaveFault fault([&](const std::string& target) { return what == "write error" && target == o.path; });
    // Optional, so that write access is taken away in one case only and can be given back before
    // the end of the block.
    std::optional<vntest::ScopedWriteDenied> denied;
    if (what == "write denied") denied.emplace(o.dir.Path());  // the folder and the file
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(o.f.doc.SaveLayer(layer), c.expected) << c.what;
    // Ends the denial before the checks below read the file again.
    denied.reset();
    // Cases without a message in the table either build theirs from the path, which is known only
    // at run time, or would fail against this empty text.
    std::string expected;
    if (c.message) expected = layer->GetName() + vntest::Sj(c.message);
    if (what == "locked") expected = "他のプログラムによって上書き禁止でファイルが開かれています。\n\n"_sj + o.path;
    if (what == "write error") expected = Failed(o.path, "の書き込みに失敗しました。");
    if (what == "write denied") expected = o.path + vntest::Sj("\n\n書き込みが許可されていないため保存できません。");
    EXPECT_EQ(boxes.OnlyText(), expected) << c.what;
    EXPECT_EQ(layer->GetModifiedCount(), 1) << c.what;
    EXPECT_EQ(vntest::ReadFileBytes(o.path), before) << c.what << ": the old file stays whole";
    if (fd >= 0) ::close(fd);
  }
}

TEST(DocSave, WebMercatorLayersAreWrittenInDegrees) {
  vntest::TempDir dir;
  const std::string path = docfiles::WriteTokyoPoints(dir, "m.gen");
  DocFixture f;
  f.doc.Settings().mercator = true;
  ASSERT_TRUE(f.doc.OpenUserLayerFiles({path}));
  PuxData* layer = f.doc.UserLayers().back();
  // The extent in metres before the save. The file must hold 139.7 degrees, yet the layer has to
  // come back to this extent within a millimetre.
  const MapRect mercator = layer->GetExtent();
  layer->SetModifiedCount(1);
  ASSERT_EQ(f.doc.SaveLayer(layer), CPuxDoc::SAVE_DONE);
  EXPECT_NE(vntest::ReadFileBytes(path).find("1.39700000000000E+02"), std::string::npos);
  EXPECT_EQ(layer->GetCoordSystem(), COORD_MERCATOR);
  EXPECT_NEAR(layer->GetExtent().xmin, mercator.xmin, 1e-3);

  // A failed write restores the Web-Mercator form too.
  vntest::ScopedSaveFault fault([](const std::string&) { return true; });
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(f.doc.SaveLayer(layer), CPuxDoc::SAVE_FAILED);
  EXPECT_EQ(layer->GetCoordSystem(), COORD_MERCATOR);
}

TEST(DocSave, NewAndImportedLayersAskForAName) {
  OpenedLayer o;
  CPuxDoc& doc = o.f.doc;
  PuxData* layer = o.layer;
  // The kind alone makes the layer an import, so the save asks for a name although the layer has a
  // path of its own.
  layer->SetKind(LK_GEN_SHP_LATLON);
  layer->SetModifiedCount(1);
  // A folder that differs from the layer's own, so the dialog's initial folder can only have come
  // from this setting.
  doc.SetDataFolder(DF_GEN, "/gen/folder/");
  {
    vntest::ScopedFileDialogs dialogs;
    dialogs.Cancel();
    EXPECT_EQ(doc.SaveLayer(layer), CPuxDoc::SAVE_FAILED) << "cancel";
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const vn::FileDialogRequest& r = dialogs.Requests()[0];
    EXPECT_EQ(r.mode, vn::FileDialogRequest::kSave);
    EXPECT_TRUE(r.overwritePrompt);
    // The name is offered without ".gen"; the extension is given separately as the default one.
    EXPECT_EQ(r.defaultName, "a");
    EXPECT_EQ(r.defaultExt, "gen");
    EXPECT_EQ(r.filter, "Generate形式 (*.gen)|*.gen|VeldeNokaバイナリデータ (*.vnt)|*.vnt||"_sj);
    EXPECT_EQ(r.initialFolder, "/gen/folder/");
    EXPECT_EQ(layer->GetKind(), LK_GEN_SHP_LATLON);
    EXPECT_EQ(layer->GetModifiedCount(), 1);
  }
  // Typed without an extension: the save adds ".gen", and the attributes go to "saved.csv" beside
  // it.
  const std::string target = o.dir.Path() + "saved";
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({target});
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(doc.SaveLayer(layer), CPuxDoc::SAVE_DONE);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(layer->GetPathName(), target + ".gen");
  EXPECT_EQ(layer->GetKind(), LK_GEN) << "an import becomes a text user layer";
  EXPECT_EQ(layer->GetModifiedCount(), 0);
  EXPECT_TRUE(vntest::ReadFileBytes(target + ".gen").size() > 0);
  EXPECT_TRUE(vntest::ReadFileBytes(target + ".csv").size() > 0);
  EXPECT_EQ(vn::RecentFiles().Path(0), target + ".gen");
  // The folder of the saved file has replaced "/gen/folder/" for the next dialog.
  EXPECT_EQ(doc.GetDataFolder(DF_GEN), o.dir.Path());
  EXPECT_TRUE(layer->IsFileHeld());
}

// Each case gives the layer a kind, answers the save dialog with a name and a filter number, and
// checks the written path, format and kind. It then saves once more without a dialog, which shows
// that the kind left behind leads to the same format.
TEST(DocSave, SaveAsFollowsTheChosenFileType) {
  struct Case {
    LayerKind kind;
    const char* typed;  // the name typed into the save dialog
    int filter;
    const char* extension;
    int kindAfter;
  };
  // Kind 1 is only ever written as ".vnt"; any other kind follows the filter, or the extension typed, and
  // takes the kind of the file written, so that the next save writes the same format.
  const Case cases[] = {
      {LK_VNT, "copy", 1, ".gen", LK_GEN},
      {LK_VNT, "copy", 2, ".vnt", LK_VNT},
      {LK_GEN, "copy", 1, ".gen", LK_GEN},
      {LK_GEN, "copy", 2, ".vnt", LK_VNT},
      {LK_GEN, "copy.vnt", 1, ".vnt", LK_VNT},
      {LK_GEN, "copy.VNT", 1, ".VNT", LK_VNT},
      {LK_VNT, "copy.gen", 2, ".gen", LK_GEN},
      {LK_GEN_SHP_LATLON, "copy", 2, ".vnt", LK_VNT},
      {LK_VNT_V3, "copy", 1, ".vnt", LK_VNT_V3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + c.typed + "/" + std::to_string(c.filter));
    OpenedLayer o;
    o.layer->SetKind(c.kind);
    o.layer->SetModifiedCount(1);
    vntest::ScopedFileDialogs dialogs;
    dialogs.Answer({o.dir.Path() + c.typed}, c.filter);
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(o.f.doc.SaveLayerAs(o.layer), CPuxDoc::SAVE_DONE);
    // An extension that was typed wins over the filter and keeps its spelling: "copy.VNT" with
    // filter 1 is written as "copy.VNT", not as "copy.gen".
    const std::string written = o.dir.Path() + "copy" + c.extension;
    EXPECT_EQ(o.layer->GetPathName(), written);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(o.layer->GetModifiedCount(), 0);
    EXPECT_EQ(o.layer->GetKind(), c.kindAfter);
    // Compared with ".gen" rather than ".vnt", so that ".VNT" counts as binary too.
    const bool binary = std::string(c.extension) != ".gen";
    const auto isImage = [](const std::string& bytes) {
      // The mark is 19 characters and a zero byte. The length of 20 must be passed, or the string
      // would end before the zero and never equal the 20 bytes read.
      return bytes.substr(0, 20) == std::string("VeldeNoka Binary v5\0", 20);
    };
    EXPECT_EQ(isImage(vntest::ReadFileBytes(written)), binary);
    if (binary) {
      Gen back;
      ASSERT_EQ(back.LoadVnt(written.c_str()), FR_SUCCESS);
      EXPECT_EQ(back.GetFeatureCount(), o.layer->GetFeatureCount());
    }
    // The next save over the same file keeps its format.
    static_cast<Gen*>(o.layer)->Points()[1].x = 139.71;
    o.layer->SetModifiedCount(1);
    EXPECT_EQ(o.f.doc.SaveLayer(o.layer), CPuxDoc::SAVE_DONE);
    EXPECT_EQ(isImage(vntest::ReadFileBytes(written)), binary) << "saved again";
    EXPECT_EQ(dialogs.Requests().size(), 1u);
    // This kind is offered a single file type, so filter 1 means ".vnt" here, while for the other
    // kinds it means ".gen". The suggested name also keeps its old extension.
    if (c.kind == LK_VNT_V3) {
      EXPECT_EQ(dialogs.Requests()[0].defaultName, "a.gen");
      EXPECT_EQ(dialogs.Requests()[0].filter, "VeldeNokaバイナリデータ (*.vnt)|*.vnt||"_sj);
    }
  }
}

TEST(DocSave, NewLayerLosesItsMarkAndHoldsItsFile) {
  DocFixture f;
  PuxData* layer = f.doc.NewUserLayer("無題"_sj, LK_GEN, GEOM_POINT, 0);
  ASSERT_NE(layer, nullptr);
  auto* gen = static_cast<Gen*>(layer);
  GENPNT* p = gen->Points().Append();
  p->userId = 1;
  p->x = 139.7;
  p->y = 35.7;
  // Attributes are numbered like the points, from 1, so one point needs two slots, with slot 0
  // unused by it.
  gen->Attributes().resize(2);
  gen->Attributes()[0] = std::make_unique<GENATR>();
  gen->Attributes()[1] = std::make_unique<GENATR>();
  layer->SetModifiedCount(1);
  vntest::TempDir dir;
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({dir.Path() + "new.gen"});
  EXPECT_EQ(f.doc.SaveLayer(layer), CPuxDoc::SAVE_DONE);
  EXPECT_EQ(dialogs.Requests()[0].defaultName, "無題"_sj);
  EXPECT_FALSE(layer->IsNewLayer());
  EXPECT_TRUE(layer->IsFileHeld());
  EXPECT_EQ(layer->GetKind(), LK_GEN);
}

// Saving the import as out.gen writes its own attributes to out.csv, so the joined table needs a
// file of its own. The save therefore goes on to a second dialog for the table, which comes back
// until the name differs from out.csv.
TEST(DocSave, JoinedTableOfAnImportIsOfferedUnderAnotherName) {
  OpenedLayer o;
  auto* gen = static_cast<Gen*>(o.layer);
  const std::string table = o.dir.Write("roads.csv", "UserID,Name\r\n1,x\r\n2,y\r\n");
  gen->LoadJoinedCsv(table.c_str());
  ASSERT_EQ(gen->GetJoinedRecordCount(), 2);
  // Starts from a key other than JOIN_BY_USERID, so the check at the end shows that the save
  // changed it.
  gen->SetJoinedKey(JOIN_BY_DBF);
  o.layer->SetKind(LK_GEN_SHP_PLANE);
  const std::string target = o.dir.Path() + "out.gen";
  const std::string ownCsv = o.dir.Path() + "out.csv";
  const std::string tableCopy = o.dir.Path() + "table.csv";
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({target});
  // Differs from out.csv in case only and must still be refused, so the names are compared without
  // regard to case. The third answer is then used for the dialog that stays open.
  dialogs.Answer({o.dir.Path() + "OUT.CSV"});
  dialogs.Answer({tableCopy});
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(o.f.doc.SaveLayer(o.layer), CPuxDoc::SAVE_DONE);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[0].text.find(ownCsv), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[1].text, "VeldeNokaの属性ファイル（"_sj + ownCsv + "）とは別に保存して下さい。"_sj)
      << "the layer's own attribute file is refused and the dialog stays";
  ASSERT_EQ(dialogs.Requests().size(), 3u);
  const vn::FileDialogRequest& r = dialogs.Requests()[1];
  EXPECT_EQ(r.title, "結合しているCSVデータの保存"_sj);
  // The suggestion is the table's own path with "_1" added, so accepting it would not overwrite
  // roads.csv.
  EXPECT_EQ(r.defaultName, o.dir.Path() + "roads_1.csv");
  EXPECT_EQ(gen->GetJoinedPath(), tableCopy);
  EXPECT_EQ(gen->GetJoinedKey(), JOIN_BY_USERID);
  EXPECT_EQ(o.f.doc.GetDataFolder(DF_CSV), o.dir.Path());
  EXPECT_NE(vntest::ReadFileBytes(tableCopy).find("1,x"), std::string::npos);
}

TEST(DocSave, ModifiedJoinedTableQuestion) {
  struct Case {
    int answer;
    bool dialogOk;
    bool result;
  };
  // The result says whether the caller may go on. No gives up the edits and goes on, Cancel stops,
  // and Yes goes on only if the file dialog was also answered: a cancelled dialog stops as well.
  const Case cases[] = {{vn::IDNO, false, true}, {vn::IDCANCEL, false, false}, {vn::IDYES, false, false}, {vn::IDYES, true, true}};
  for (const Case& c : cases) {
    OpenedLayer o;
    auto* gen = static_cast<Gen*>(o.layer);
    const std::string table = o.dir.Write("t.csv", "UserID,Name\r\n1,x\r\n");
    gen->LoadJoinedCsv(table.c_str());
    // Asked before the count is set, while the table is unchanged, and before any box is expected.
    EXPECT_TRUE(o.f.doc.QuerySaveJoinedCsv(o.layer)) << "an unchanged table asks nothing";
    gen->SetJoinedModifiedCount(1);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.answer);
    vntest::ScopedFileDialogs dialogs;
    if (c.dialogOk) dialogs.Answer({o.dir.Path() + "t2.csv"});
    EXPECT_EQ(o.f.doc.QuerySaveJoinedCsv(o.layer), c.result) << c.answer;
    EXPECT_EQ(boxes.Boxes()[0].text,
              "結合CSV  "_sj + table + "\nは変更されています。保存しますか？\n\n保存しない場合は、編集結果が消えてしまいます。"_sj);
    if (c.dialogOk) {
      EXPECT_EQ(dialogs.Requests()[0].defaultName, "t.csv") << "the whole table keeps its name";
      EXPECT_EQ(gen->GetJoinedPath(), o.dir.Path() + "t2.csv");
      EXPECT_EQ(gen->GetJoinedModifiedCount(), 0);
    }
  }
}

TEST(DocSave, ClosingQuestionsInOrder) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* edited = f.AddUserLayer("/d/edited.gen");
  // Two edits in one layer: the question must give the number of layers, 1, and not the number of
  // edits.
  edited->SetModifiedCount(2);
  FakeLayer* joined = f.AddUserLayer("/d/joined.gen");
  joined->SetJoinedModifiedCount(1);
  FakeLayer* readOnly = f.AddUserLayer("/d/ro.gen");
  readOnly->SetModifiedCount(1);
  readOnly->SetReadOnly(true);
  // Never modified, yet it is asked about, because an import has not been saved in the program's
  // own format.
  f.AddUserLayer("/d/imported.shp", LK_GEN_SHP_UTM);
  auto image = std::make_unique<MovableImage>(LK_IMG_NRM);
  image->SetModifiedCount(1);
  // The document's list takes over the image; the returned pointer is kept to look at its save
  // count later.
  MovableImage* moved = f.Add(std::move(image), *doc.ImageLayers(LK_IMG_NRM));

  vntest::ScopedMessageBoxes boxes;
  // One No for each of the four questions. No moves on to the next question, so the result is true
  // with nothing written.
  for (int i = 0; i < 4; ++i) boxes.Answer(vn::IDNO);
  EXPECT_TRUE(doc.QuerySaveModified());
  ASSERT_EQ(boxes.Boxes().size(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].text, "編集したレイヤが 1 あります。保存しますか？"_sj) << "read-only layers are not offered";
  EXPECT_EQ(boxes.Boxes()[1].text, "変更した結合CSVが 1 あります。保存しますか？"_sj);
  EXPECT_EQ(boxes.Boxes()[2].text, "インポートしたレイヤが 1 あります。\nVeldeNokaのデータファイルとして保存しますか？"_sj);
  EXPECT_EQ(boxes.Boxes()[3].text, "位置を変更した画像が 1 あります。設定を保存しますか？"_sj);
  for (const auto& b : boxes.Boxes()) EXPECT_EQ(b.type, vn::MB_YESNOCANCEL | vn::MB_ICONWARNING);
  EXPECT_EQ(moved->saves, 0);
  EXPECT_EQ(edited->GetModifiedCount(), 2) << "nothing saved";
}

TEST(DocSave, ClosingQuestionsStopAtACancelOrAFailedSave) {
  struct Case {
    std::vector<int> answers;
    bool result;
    std::size_t boxes;
  };
  // In the third case the boxes are three questions and the refusal, so the fourth is not the
  // question about images. In the last case all four are questions, and Yes to the image question
  // saves it.
  const Case cases[] = {
      {{vn::IDCANCEL}, false, 1},
      {{vn::IDNO, vn::IDCANCEL}, false, 2},
      // The import is read-only: Yes meets the refusal, which keeps the document.
      {{vn::IDNO, vn::IDNO, vn::IDYES}, false, 4},
      {{vn::IDNO, vn::IDNO, vn::IDNO, vn::IDYES}, true, 4},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    f.AddUserLayer("/d/edited.gen")->SetModifiedCount(1);
    f.AddUserLayer("/d/joined.gen")->SetJoinedModifiedCount(1);
    FakeLayer* import = f.AddUserLayer("/d/imported.shp", LK_GEN_SHP_LATLON);
    import->counts[3] = 1;
    import->SetReadOnly(true);
    auto image = std::make_unique<MovableImage>(LK_IMG_MAP);
    image->SetModifiedCount(1);
    MovableImage* moved = f.Add(std::move(image), *doc.ImageLayers(LK_IMG_MAP));
    vntest::ScopedMessageBoxes boxes;
    for (int a : c.answers) boxes.Answer(a);
    EXPECT_EQ(doc.QuerySaveModified(), c.result) << c.answers.size();
    EXPECT_EQ(boxes.Boxes().size(), c.boxes) << c.answers.size();
    // The image is saved only in the last case, the one that gets through all questions, so the
    // expected count follows the result.
    EXPECT_EQ(moved->saves, c.result ? 1 : 0);
  }
}

// The new layer has no file, so Yes leads to the save dialog. Cancelling it makes the whole query
// false and adds no message, which leaves the question as the only box.
TEST(DocSave, YesThenACancelledSaveAsKeepsTheDocument) {
  DocFixture f;
  PuxData* layer = f.doc.NewUserLayer("無題"_sj, LK_GEN, GEOM_POINT, 0);
  static_cast<Gen*>(layer)->Points().Append();
  layer->SetModifiedCount(1);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs dialogs;
  dialogs.Cancel();
  EXPECT_FALSE(f.doc.QuerySaveModified());
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(layer->GetModifiedCount(), 1);
}

TEST(DocSave, MovedImagesStopAtTheFirstFailure) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto failing = std::make_unique<MovableImage>(LK_IMG_MAP, FR_WRITE_FAILED);
  failing->SetPathName("/d/fail.png");
  failing->SetModifiedCount(1);
  auto later = std::make_unique<MovableImage>(LK_IMG_MAP);
  later->SetModifiedCount(1);
  auto nrm = std::make_unique<MovableImage>(LK_IMG_NRM);
  nrm->SetModifiedCount(1);
  MovableImage* n = f.Add(std::move(nrm), *doc.ImageLayers(LK_IMG_NRM));
  // The failing image is added ahead of the good one, so it is reached last when the list is
  // walked from its tail. Walked from the front, the failure would come before the good image had
  // its turn and its count would stay 0.
  MovableImage* fail = f.Add(std::move(failing), *doc.ImageLayers(LK_IMG_MAP));
  MovableImage* l = f.Add(std::move(later), *doc.ImageLayers(LK_IMG_MAP));
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(doc.SaveMovedImages());
  EXPECT_EQ(boxes.OnlyText(), Failed("/d/fail.png", "の書き込みに失敗しました。"));
  EXPECT_EQ(n->saves, 1) << "normalised images first";
  EXPECT_EQ(l->saves, 1) << "then the registered ones from the tail";
  EXPECT_EQ(fail->saves, 1);
}
