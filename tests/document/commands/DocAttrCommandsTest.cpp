// The attribute commands of the edit layer: joining and releasing a CSV table, the bulk change and the
// photo commands, run through the command router over a small point layer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/imports/DataImporter.h"
#include "document/commands/AttributeDialogs.h"
#include "gui/windows/TableSearchWindow.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/draw/GenDraw.h"
#include "platform/windows/MessageBox.h"
#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

// Ids of the commands that several tests use; the others appear as plain numbers at their place of
// use.
constexpr int kJoin = 32861;
constexpr int kRelease = 32862;
constexpr int kSaveCsvAll = 32868;
constexpr int kBulkChange = 33073;
constexpr int kPhotoSaveMoved = 33012;
constexpr int kPhotoEdit = 33013;
constexpr int kPhotoNew = 33014;

// A drawer that counts how often the joined table's windows were closed.
class JoinedWindowsDrawer : public PuxDraw {
 public:
  using PuxDraw::PuxDraw;
  // Counting the calls lets a test tell a single closing from none or a repeated one.
  void CloseJoinedWindows() override { ++closed; }
  int closed = 0;
};

// Each request is recorded and answered from preset values instead of opening a window. Tests read
// the vectors to see which dialog a command chose and how often.
class FakeAttributeDialogs : public AttributeDialogs {
 public:
  bool Offers(Dialog) const override { return true; }
  std::unique_ptr<ToolWindow> CreateSearchWindow(Dialog search) override {
    searches.push_back(search);
    // The road-information search is a plain dialog; the others are search windows.
    if (search == SEARCH_STRING_ROAD) return std::make_unique<ToolDialog<ToolWindow>>(0);
    // The caller receives ownership, so the pointer kept in made is good only while the document
    // holds on to the window.
    auto window = std::make_unique<FakeSearchWindow>();
    made.push_back(window.get());
    return window;
  }
  std::vector<Dialog> searches;
  std::vector<FakeSearchWindow*> made;
  bool RunBulkChange(PuxData&, BulkForm form) override {
    forms.push_back(form);
    // The preset answer plays the part of the button: true is OK and false is Cancel.
    return answer;
  }
  bool RunDbfFieldCalc(PuxData& layer, bool stringMode) override {
    calcModes.push_back(stringMode);
    // With calc set, the test does the work of the form itself. The check is needed because
    // calling an empty std::function throws.
    return calc ? calc(layer, stringMode) : answer;
  }
  // The mode shows which command asked: 0 for new positions, 2 for saving moved ones.
  void RunPhotoList(PuxData&, int mode) override { photoLists.push_back(mode); }
  void RunPhotoEdit(PuxData&) override { ++photoEdits; }

  bool answer = true;
  std::vector<BulkForm> forms;
  std::vector<bool> calcModes;
  std::function<bool(PuxData&, bool)> calc;
  std::vector<int> photoLists;
  int photoEdits = 0;
};

// Stands in for the importer with a table of photos keyed by exact path. A path that is not in the
// table reads as a file that cannot be opened.
class FakePhotoReader : public DataImporter {
 public:
  bool ImportFiles(int, const std::vector<std::string>&) override { return false; }
  FileResult ReadPhotoPosition(const char*) override { return FR_NO_EXIF; }
  FileResult ReadPhotoLonLat(const char* path, MapPoint& lonLat) override {
    const auto it = photos.find(path);
    if (it == photos.end()) return FR_CANNOT_OPEN;
    // The position is filled in even when the stored result is a failure, so a caller has to go by
    // the result and not by the coordinates.
    lonLat = it->second.second;
    return it->second.first;
  }
  bool ImportPhotoPoints(const std::vector<std::string>& paths) override {
    imported.push_back(paths);
    return true;
  }
  std::vector<std::vector<std::string>> imported;
  std::map<std::string, std::pair<FileResult, MapPoint>> photos;
};

// A point layer of three points (UserID 1-3, keywords "k1"-"k3") as the edit layer of a document whose
// commands are registered with the fake dialogs.
struct AttrDoc {
  // Builds the layer completely before the document takes it. The dialogs are installed before the
  // commands are registered, an order the field calculation and table search tests keep too.
  explicit AttrDoc(bool withDialogs = true) {
    auto layer = gentest::NewDegreeLayer(GEOM_POINT, "/data/sites.gen");
    auto drawer = std::make_unique<JoinedWindowsDrawer>(nullptr, layer.get());
    // Kept before the move, because the layer owns the drawer afterwards.
    draw = drawer.get();
    layer->SetDrawer(std::move(drawer));
    // One attribute record is added ahead of the points, so the record index equals the UserID:
    // GetAttribute(2) belongs to the second point.
    gentest::AddEmptyAttributes(*layer, 1);
    for (int id = 1; id <= 3; ++id) {
      gentest::AddPoint(*layer, 139.0 + id * 0.01, 35.0, id);
      gentest::AddEmptyAttributes(*layer, 1);
      // texts[3] holds the keyword that a join by keyword compares.
      layer->GetAttribute(id)->texts[3] = "k" + std::to_string(id);
    }
    g = f.Add(std::move(layer), f.doc.UserLayers());
    f.doc.SetEditLayer(g);
    f.doc.SetDataImporter(&reader);
    if (withDialogs) f.doc.SetAttributeDialogs(&dialogs);
    f.doc.RegisterFrameCommands(router);
  }
  // Members are destroyed in reverse order, so reader and dialogs go before f. Detaching them
  // first keeps the document from holding pointers to destroyed objects.
  ~AttrDoc() {
    f.doc.SetAttributeDialogs(nullptr);
    f.doc.SetDataImporter(nullptr);
  }
  std::string Csv(const std::string& name, const std::string& text) const { return dir.Write(name, text); }
  void ShowChartAndClasses(bool chart, bool classes) {
    VectorDispInfo disp = draw->GetDisplaySettings();
    // Replaces all display flags, so anything else that was set there is dropped.
    disp.displayFlags = (chart ? VDD_CHART : 0) | (classes ? VDD_RANK : 0);
    draw->SetDisplaySettings(disp);
  }

  // The document comes first and is therefore destroyed last, after the helpers that point into it
  // or are used by it.
  DocFixture f;
  vntest::TempDir dir;
  FakeAttributeDialogs dialogs;
  FakePhotoReader reader;
  vn::CommandRouter router;
  // Neither g nor draw owns anything: the document holds the layer and the layer holds the drawer.
  Gen* g = nullptr;
  JoinedWindowsDrawer* draw = nullptr;
};

}  // namespace

// A table without a matching row is dropped with a message, but its key and folder are still
// remembered for the next join.
TEST(DocAttrCommands, JoiningACsvTableKeepsItOnlyWhenItMatchesAFeature) {
  struct Case {
    const char* name;
    const char* csv;
    int filter;              // 1 UserID, 2 keyword
    int joinedRows;          // after the command
    bool noMatchMessage;
  };
  const Case cases[] = {
      {"by UserID", "UserID,name\n1,north\n2,south\n", 1, 2, false},
      {"no UserID matches", "UserID,name\n7,north\n8,south\n", 1, 0, true},
      {"by keyword", "key,name\nk3,east\n", 2, 1, false},
      {"no keyword matches", "key,name\nzz,east\n", 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    const std::string path = d.Csv("table.csv", c.csv);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    vntest::ScopedFileDialogs files;
    // The filter index returned with the path decides the key: 1 joins by UserID, 2 by keyword.
    files.Answer({path}, c.filter);
    EXPECT_FALSE(d.router.IsEnabled(kRelease));
    EXPECT_TRUE(d.router.Execute(kJoin));

    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].filterIndex, 1) << "a layer joined by UserID offers that filter first";
    ASSERT_EQ(boxes.Boxes().size(), c.noMatchMessage ? 2u : 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, vntest::Sj("結合するレイヤは ［ sites.gen ］です。\n\n続行しますか？"));
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, static_cast<unsigned>(vn::MB_YESNO));
    if (c.noMatchMessage) {
      EXPECT_EQ(boxes.Boxes()[1].text, vntest::Sj(("表データ［ " + path +
                                                   " ］には、\nレイヤ［ sites.gen ］と結合するデータがありませんでした。")
                                                      .c_str()));
    }
    EXPECT_EQ(d.g->GetJoinedRecordCount(), c.joinedRows);
    EXPECT_EQ(d.router.IsEnabled(kRelease), c.joinedRows > 0);
    // The key changes even when no row matched: the last case ends with no joined rows but with
    // JOIN_BY_KEYWORD.
    EXPECT_EQ(d.g->GetJoinedKey(), c.filter == 2 ? JOIN_BY_KEYWORD : JOIN_BY_USERID);
    EXPECT_EQ(d.f.doc.GetDataFolder(DF_CSV), d.dir.Path()) << "the folder is remembered either way";

    // The next join offers the filter of the key just used.
    boxes.Answer(vn::IDYES);
    files.Cancel();
    d.router.Execute(kJoin);
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(files.Requests()[1].filterIndex, c.filter);
    EXPECT_EQ(d.g->GetJoinedRecordCount(), c.joinedRows) << "a cancelled choice keeps the table";
  }
}

// Answering No at the first question must end the command before the file dialog, so no file
// answer is prepared.
TEST(DocAttrCommands, NoToTheLayerQuestionAsksForNoFile) {
  AttrDoc d;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  vntest::ScopedFileDialogs files;
  d.router.Execute(kJoin);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(files.Requests().empty());
}

// Two questions come in sequence, first about the layer and then about saving the old table.
// Cancel at the second keeps the two old rows. No joins new.csv, whose only row matches UserID 3,
// and leaves one row.
TEST(DocAttrCommands, AnUnsavedJoinedTableIsOfferedForSavingBeforeAnotherJoin) {
  struct Case {
    const char* name;
    int saveAnswer;
    bool fileChosen;
    int rowsAfter;  // 2 the old table, 1 the new one
  };
  const Case cases[] = {
      {"Cancel keeps the old table", vn::IDCANCEL, false, 2},
      {"No goes on to the new file", vn::IDNO, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    gentest::AddJoinedRow(*d.g, {"north"}, 1);
    gentest::AddJoinedRow(*d.g, {"south"}, 2);
    d.g->RebuildJoinedIndex();
    d.g->JoinedHeader() = {"UserID", "name"};
    d.g->SetJoinedPath("/data/old.csv");
    // A modified count above zero is what marks the table as unsaved and brings up the second
    // question.
    d.g->SetJoinedModifiedCount(1);
    const std::string path = d.Csv("new.csv", "UserID,name\n3,west\n");

    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    boxes.Answer(c.saveAnswer);
    vntest::ScopedFileDialogs files;
    // In the Cancel case this answer is never used, which the request count of 0 below confirms.
    files.Answer({path});
    d.router.Execute(kJoin);

    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[1].text.find(vntest::Sj("結合CSV  /data/old.csv\nは変更されています。")), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].type & vn::MB_TYPEMASK, static_cast<unsigned>(vn::MB_YESNOCANCEL));
    EXPECT_EQ(files.Requests().size(), c.fileChosen ? 1u : 0u);
    EXPECT_EQ(d.g->GetJoinedRecordCount(), c.rowsAfter);
    EXPECT_EQ(d.g->GetJoinedPath(), c.fileChosen ? path : std::string("/data/old.csv"));
  }
}

// A redraw is expected only if a chart or a classification was shown from the table, and just one
// when both were. The windows are closed once in each case.
TEST(DocAttrCommands, ReleasingATableClosesItsWindowsAndRedrawsOnlyWhatWasShown) {
  struct Case {
    const char* name;
    bool chart;
    bool classes;
    int redraws;
  };
  const Case cases[] = {
      {"nothing drawn from the table", false, false, 0},
      {"a chart", true, false, 1},
      {"a classification", false, true, 1},
      {"both", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    gentest::AddJoinedRow(*d.g, {"north"}, 1);
    d.g->RebuildJoinedIndex();
    d.ShowChartAndClasses(c.chart, c.classes);
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(d.router.IsEnabled(kRelease));
    d.router.Execute(kRelease);
    EXPECT_TRUE(boxes.Boxes().empty()) << "an unchanged table is released without asking";
    EXPECT_EQ(d.g->GetJoinedRecordCount(), 0);
    EXPECT_EQ(d.draw->closed, 1);
    EXPECT_EQ(d.f.hooks.updates, c.redraws);
    // Both flags must be cleared, since neither display has a table to draw from any more.
    EXPECT_EQ(d.draw->GetDisplaySettings().displayFlags & (VDD_CHART | VDD_RANK), 0);
    EXPECT_FALSE(d.router.IsEnabled(kRelease));
  }
}

// Cancel stops the release before anything is touched: the row stays and no window is closed.
TEST(DocAttrCommands, ReleasingAnUnsavedTableCanBeCancelled) {
  AttrDoc d;
  gentest::AddJoinedRow(*d.g, {"north"}, 1);
  d.g->SetJoinedModifiedCount(1);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDCANCEL);
  d.router.Execute(kRelease);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(d.g->GetJoinedRecordCount(), 1);
  EXPECT_EQ(d.draw->closed, 0);
}

TEST(DocAttrCommands, AReadOnlyLayerDoesNotSaveItsJoinedTable) {
  AttrDoc d;
  // The joined row gives the save command something to save, so it is the read-only state that
  // disables it.
  gentest::AddJoinedRow(*d.g, {"north"}, 1);
  d.g->SetReadOnly(true);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  // The rule greys the command for a read-only layer; the handler refuses on its own as well.
  EXPECT_FALSE(d.router.IsEnabled(kSaveCsvAll));
  d.f.doc.OnSaveJoinedCsv(true);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("読み取り専用レイヤは保存できません。"));
  EXPECT_TRUE(files.Requests().empty());
}

// One point is selected and another locked. OK clears the selection but must not reset the locked
// status, which is kept in the same field; Cancel leaves the selection as it was.
TEST(DocAttrCommands, BulkChangeClearsTheSelectionAfterOk) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {{"OK", true}, {"Cancel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    d.dialogs.answer = c.ok;
    d.g->Points()[1].status = ST_SELECTED;
    d.g->Points()[2].status = ST_LOCKED;
    ASSERT_TRUE(d.router.IsEnabled(kBulkChange));
    d.router.Execute(kBulkChange);
    ASSERT_EQ(d.dialogs.forms.size(), 1u);
    // A point layer gets the form shared by points and lines.
    EXPECT_EQ(d.dialogs.forms[0], AttributeDialogs::BulkForm::PointOrLine);
    EXPECT_EQ(d.g->HasSelection(), !c.ok);
    EXPECT_EQ(d.g->Points()[2].status, ST_LOCKED) << "a locked feature stays locked";
    EXPECT_EQ(d.f.hooks.updates, c.ok ? 1 : 0) << "the whole layer is redrawn after a change";
  }
}

// A selected point and a joined row are set up first, so the commands in the first list are not
// disabled for want of either. Those in the second list run without these dialogs and stay
// enabled.
TEST(DocAttrCommands, DialogCommandsStayDisabledUntilTheirDialogsAreInstalled) {
  AttrDoc d(false);
  d.g->Points()[1].status = ST_SELECTED;
  gentest::AddJoinedRow(*d.g, {"north"}, 1);
  for (int id : {kBulkChange, kPhotoNew, kPhotoSaveMoved, kPhotoEdit, 32865, 32866, 32891, 32893, 32894, 33052, 33054, 33055}) {
    EXPECT_FALSE(d.router.IsEnabled(id)) << id;
  }
  for (int id : {kJoin, kRelease, kSaveCsvAll, 33058}) EXPECT_TRUE(d.router.IsEnabled(id)) << id;
}

// Record 1 starts with the text 2. The numeric form computes [A] + 1 and gives 3, the string form
// appends x and gives 2x, and Cancel leaves 2.
TEST(DocAttrCommands, FieldCalculationRunsItsFormAndRedrawsTheLayerAfterOk) {
  struct Case {
    int command;
    bool stringMode;
    bool ok;
    const char* value;  // field 0 of record 1 afterwards
  } cases[] = {
      {32873, false, true, "3"},
      {32874, true, true, "2x"},
      {32873, false, false, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    DocFixture f;
    auto layer = std::make_unique<GenEx>();
    layer->SetGeomType(GEOM_POINT);
    layer->SetKind(LK_GENEX);
    layer->SetPathName("/data/sites.shp");
    layer->Table().RedefineFields({dbftest::Def("A", 'C', 8)}, {-1});
    layer->Table().AppendEmptyRecords(1);
    layer->Table().SetText(1, 0, "2");
    gentest::AddPoint(*layer, 139.0, 35.0, 1);
    layer->AppendAttributeRecords(1);
    GenEx* g = f.Add(std::move(layer), f.doc.UserLayers());
    f.doc.SetEditLayer(g);
    {
      vn::CommandRouter bare;
      f.doc.RegisterFrameCommands(bare);
      EXPECT_FALSE(bare.IsEnabled(c.command)) << "no form installed";
    }
    FakeAttributeDialogs dialogs;
    // Performs the calculation on the layer that the command passes in. The cast to a reference
    // throws if that is not a GenEx, so a wrong layer cannot go unnoticed.
    dialogs.calc = [&](PuxData& edit, bool stringMode) {
      if (!c.ok) return false;
      return dynamic_cast<GenEx&>(edit).CalculateDbfField(stringMode ? "[A] & \"x\"" : "[A] + 1", 0, false, stringMode);
    };
    f.doc.SetAttributeDialogs(&dialogs);
    vn::CommandRouter router;
    f.doc.RegisterFrameCommands(router);

    ASSERT_TRUE(router.IsEnabled(c.command));
    router.Execute(c.command);

    EXPECT_EQ(dialogs.calcModes, std::vector<bool>{c.stringMode});
    EXPECT_EQ(dbftest::Text(g->Table(), 1, 0), c.value);
    // The vector must hold the edit layer exactly once after OK and be empty after Cancel.
    EXPECT_EQ(f.hooks.invalidatedLayers, c.ok ? std::vector<PuxData*>{g} : std::vector<PuxData*>{});
    // The dialogs are declared after f and destroyed before it, so the document has to let go of
    // them here.
    f.doc.SetAttributeDialogs(nullptr);
  }
}

// Each command looks for different photos: new takes readable pictures without a position, save
// moved takes those whose position differs from their point, and edit takes those that have a
// position. If none fits, a message appears instead of the dialog.
TEST(DocAttrCommands, EachPhotoCommandTellsWhenNoPhotoFits) {
  struct Case {
    const char* name;
    const char* link;       // the second point's linked file; empty for none
    FileResult read;
    double dx;              // the photo's position east of its point (degrees)
    int command;
    const char* message;    // null: the dialog runs
  };
  const char* kNew = "新規作成の対象となるJPEGファイルはありません。";
  const char* kMoved = "位置を変更した位置情報付きJPEGファイルはありません。";
  const char* kEdit = "編集の対象となる位置情報付きJPEGファイルはありません。";
  const Case cases[] = {
      {"no photo: new", "", FR_SUCCESS, 0.0, kPhotoNew, kNew},
      {"no photo: save moved", "", FR_SUCCESS, 0.0, kPhotoSaveMoved, kMoved},
      {"no photo: edit", "", FR_SUCCESS, 0.0, kPhotoEdit, kEdit},
      {"photo on its point: new", "/p/a.jpg", FR_SUCCESS, 0.0, kPhotoNew, kNew},
      {"photo on its point: save moved", "/p/a.jpg", FR_SUCCESS, 0.0, kPhotoSaveMoved, kMoved},
      {"photo on its point: edit", "/p/a.jpg", FR_SUCCESS, 0.0, kPhotoEdit, nullptr},
      {"moved photo: save moved", "/p/a.JPG", FR_SUCCESS, 0.001, kPhotoSaveMoved, nullptr},
      // The tag keeps a ten-thousandth of a second (under 3e-8 degree): within 1e-7 degree counts as unmoved.
      {"photo off by the tag's rounding: save moved", "/p/a.jpg", FR_SUCCESS, 5e-8, kPhotoSaveMoved, kMoved},
      {"photo moved by 2e-7 degree: save moved", "/p/a.jpg", FR_SUCCESS, 2e-7, kPhotoSaveMoved, nullptr},
      {"picture without position: new", "/p/b.png", FR_NO_GPS, 0.0, kPhotoNew, nullptr},
      {"picture without position: edit", "/p/b.png", FR_NO_GPS, 0.0, kPhotoEdit, kEdit},
      {"unreadable file: new", "/p/c.jpg", FR_CANNOT_OPEN, 0.0, kPhotoNew, kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    // An empty link leaves the point without a photo, and the reader's table stays empty.
    if (*c.link) {
      // texts[5] holds the linked file. The photo is placed east of the point by adding dx to its
      // longitude, as the layer is in degrees.
      d.g->GetAttribute(2)->texts[5] = c.link;
      const GENPNT& p = d.g->Points()[2];
      d.reader.photos[c.link] = {c.read, MapPoint{p.x + c.dx, p.y}};
    }
    // The command is enabled even where no photo fits; the photos are looked at only when it runs.
    ASSERT_TRUE(d.router.IsEnabled(c.command));
    vntest::ScopedMessageBoxes boxes;
    d.router.Execute(c.command);
    // The sum covers both kinds of dialog, so opening the wrong one in addition would also be
    // noticed.
    const int dialogs = static_cast<int>(d.dialogs.photoLists.size()) + d.dialogs.photoEdits;
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message));
      EXPECT_EQ(dialogs, 0);
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(dialogs, 1);
    if (c.command == kPhotoEdit) {
      EXPECT_EQ(d.dialogs.photoEdits, 1);
    } else {
      EXPECT_EQ(d.dialogs.photoLists[0], c.command == kPhotoNew ? 0 : 2);
    }
  }
}

// The names are given out of alphabetical order on purpose, so that sorting them on the way to the
// importer would fail the comparison.
TEST(DocAttrCommands, PhotosChosenForImportGoToTheImporterInTheirOrder) {
  AttrDoc d;
  vntest::ScopedFileDialogs files;
  files.Answer({"/p/b.jpg", "/p/a.jpeg"});
  ASSERT_TRUE(d.router.IsEnabled(33011));
  d.router.Execute(33011);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_TRUE(files.Requests()[0].multiSelect);
  EXPECT_EQ(files.Requests()[0].title, vntest::Sj("Exifファイルの選択"));
  ASSERT_EQ(d.reader.imported.size(), 1u);
  EXPECT_EQ(d.reader.imported[0], (std::vector<std::string>{"/p/b.jpg", "/p/a.jpeg"}));
  files.Cancel();
  d.router.Execute(33011);
  EXPECT_EQ(d.reader.imported.size(), 1u) << "a cancelled choice imports nothing";
}

// The string search command leads to one of three windows: annotation layers get SEARCH_TEXT,
// point layers with attribute layout 1 get the road search, and those with layout 0 get the
// standard one.
TEST(DocAttrCommands, SearchWindowsAreMadeOnceForTheEditLayersKind) {
  struct Case {
    const char* name;
    int geometry;
    int attrLayout;
    int command;
    AttributeDialogs::Dialog window;
  };
  const Case cases[] = {
      {"string search", GEOM_POINT, 0, 33052, AttributeDialogs::SEARCH_STRING},
      {"string search on road information", GEOM_POINT, 1, 33052, AttributeDialogs::SEARCH_STRING_ROAD},
      {"string search on annotation", GEOM_TEXT, 0, 33052, AttributeDialogs::SEARCH_TEXT},
      {"numeric search", GEOM_POINT, 0, 33053, AttributeDialogs::SEARCH_NUMBER},
      {"calendar search", GEOM_POINT, 0, 33056, AttributeDialogs::SEARCH_DATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttrDoc d;
    d.g->SetGeomType(c.geometry);
    d.g->SetAttrLayout(c.attrLayout);
    // The handler is called directly, so the enabling rules of the router play no part here.
    d.f.doc.OnSearchWindow(c.command);
    d.f.doc.OnSearchWindow(c.command);
    ASSERT_EQ(d.dialogs.searches.size(), 1u) << "made once, then shown again";
    EXPECT_EQ(d.dialogs.searches[0], c.window);
    // The road search is a plain dialog and is not recorded in made, so the checks on the search
    // window do not apply to it.
    if (c.window == AttributeDialogs::SEARCH_STRING_ROAD) continue;
    ASSERT_EQ(d.dialogs.made.size(), 1u);
    EXPECT_TRUE(d.dialogs.made[0]->isVisible());
    // The window is reused, but its title is set at each showing, because the edit layer may have
    // changed in between.
    EXPECT_EQ(d.dialogs.made[0]->retitles, 2) << "each showing names the edit layer";
  }
}

// Whether the command is enabled and which window it opens are separate questions: on the
// annotation layer it can be executed, but it must not request a window that Offers denies.
TEST(DocAttrCommands, TheStringSearchNeedsOnlyTheStandardWindow) {
  // With the standard string search alone, Ctrl+F works on a point layer and opens nothing on an
  // annotation layer, whose own window is missing.
  class StandardOnly : public FakeAttributeDialogs {
   public:
    bool Offers(Dialog dialog) const override { return dialog == SEARCH_STRING; }
  } standard;
  // This is declared after the dialogs object, so its destructor detaches the document while that
  // object still exists. Its own router was registered without dialogs, hence the second router
  // below.
  AttrDoc d(false);
  d.f.doc.SetAttributeDialogs(&standard);
  vn::CommandRouter router;
  d.f.doc.RegisterFrameCommands(router);
  EXPECT_TRUE(router.IsEnabled(33052));
  EXPECT_FALSE(router.IsEnabled(33053));
  d.g->SetGeomType(GEOM_TEXT);
  router.Execute(33052);
  EXPECT_TRUE(standard.searches.empty()) << "no window is asked for that is not offered";
  d.g->SetGeomType(GEOM_POINT);
  router.Execute(33052);
  ASSERT_EQ(standard.searches.size(), 1u);
  EXPECT_EQ(standard.searches[0], AttributeDialogs::SEARCH_STRING);
}

// Table searches belong to the drawer of the layer and not to the document, so they are looked up
// through draw and disappear when the joined table is released.
TEST(DocAttrCommands, TableSearchesAreMadeOnceAndKeptByTheLayersDrawer) {
  class TableDialogs : public FakeAttributeDialogs {
   public:
    std::unique_ptr<GenTableSearch> CreateTableSearchWindow(PuxData& layer, Dialog search) override {
      tables.emplace_back(&layer, search);
      // A real table search window is returned, so showing, hiding and the menu ticks are tried on
      // the class itself.
      return std::make_unique<TableSearchWindow<vn::CDialog>>(0, nullptr);
    }
    std::vector<std::pair<PuxData*, Dialog>> tables;
  } dialogs;
  DocFixture f;
  auto layer = gentest::NewDegreeLayer(GEOM_POINT, "/d/wards.gen");
  auto drawer = std::make_unique<GenDraw>(nullptr, layer.get());
  GenDraw* draw = drawer.get();
  layer->SetDrawer(std::move(drawer));
  gentest::AddEmptyAttributes(*layer, 1);
  gentest::AddPoint(*layer, 139.0, 35.0, 1);
  gentest::AddEmptyAttributes(*layer, 1);
  // The header includes the key column while the row does not: AddJoinedRow gets the key as its
  // last argument and only the remaining text, kita, as a cell.
  layer->JoinedHeader() = {"ID", "name"};
  gentest::AddJoinedRow(*layer, {"kita"}, 1);
  Gen* g = f.Add(std::move(layer), f.doc.UserLayers());
  f.doc.SetEditLayer(g);
  f.doc.SetAttributeDialogs(&dialogs);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  ASSERT_TRUE(router.IsEnabled(33054));
  ASSERT_TRUE(router.IsEnabled(33055));
  router.Execute(33054);
  router.Execute(33054);
  // The string search was run twice before this and the numeric search once, yet only two windows
  // may have been requested.
  router.Execute(33055);
  using Made = std::pair<PuxData*, AttributeDialogs::Dialog>;
  EXPECT_EQ(dialogs.tables, (std::vector<Made>{{g, AttributeDialogs::SEARCH_TABLE_STRING},
                                               {g, AttributeDialogs::SEARCH_TABLE_NUMBER}}));
  // The argument selects the window: false for the string search, true for the numeric one.
  ASSERT_NE(draw->TableSearchWindow(false), nullptr);
  ASSERT_NE(draw->TableSearchWindow(true), nullptr);
  EXPECT_TRUE(draw->TableSearchWindow(false)->IsVisible());
  EXPECT_TRUE(draw->TableSearchWindow(true)->IsVisible());
  // Hiding one of the two makes the ticks differ: 33054 must be ticked and 33055 not, although
  // both windows still exist.
  draw->TableSearchWindow(true)->Hide();
  for (const auto& [id, shown] : {std::pair{33054, true}, std::pair{33055, false}}) {
    vn::CCmdUI ui(id);
    router.Update(ui);
    EXPECT_EQ(ui.GetCheck() != 0, shown) << id << ": the menu ticks a shown search";
  }
  // Releasing the table closes its searches.
  vntest::ScopedMessageBoxes boxes;
  // The table has not been modified, so the release goes through without a question and no answer
  // is prepared.
  router.Execute(kRelease);
  EXPECT_EQ(draw->TableSearchWindow(false), nullptr);
  EXPECT_EQ(draw->TableSearchWindow(true), nullptr);
  f.doc.SetAttributeDialogs(nullptr);
}

// A kept window would be reused by the second call, so two requests show that the first one was
// dropped.
TEST(DocAttrCommands, ASearchWindowOfTheWrongKindIsNotKept) {
  // A string-search slot that is offered a plain dialog drops it and asks again next time.
  class PlainDialogs : public FakeAttributeDialogs {
   public:
    std::unique_ptr<ToolWindow> CreateSearchWindow(Dialog search) override {
      searches.push_back(search);
      return std::make_unique<ToolDialog<ToolWindow>>(0);
    }
  } plain;
  AttrDoc d;
  d.f.doc.SetAttributeDialogs(&plain);
  d.f.doc.OnSearchWindow(33053);
  d.f.doc.OnSearchWindow(33053);
  EXPECT_EQ(plain.searches.size(), 2u);
}

TEST(DocAttrCommands, TheDbfCsvCommandWritesTheSelectedRecordsUnderTheProposedName) {
  DocFixture f;
  vntest::TempDir dir;
  vn::CommandRouter router;
  auto layer = std::make_unique<GenEx>();
  layer->SetGeomType(GEOM_POINT);
  layer->SetCoordSystem(COORD_LATLON);
  layer->SetKind(LK_GENEX);
  layer->SetPathName("/data/sites.shp");
  gentest::AddEmptyAttributes(*layer, 1);
  for (int id = 1; id <= 3; ++id) {
    gentest::AddPoint(*layer, 139.0 + id * 0.01, 35.0, id);
    gentest::AddEmptyAttributes(*layer, 1);
  }
  // The table gets one record for each point, numbered from 1 like the points, so text site2
  // belongs to the point with id 2.
  dbftest::Make(layer->Table(), {dbftest::Def("NAME", 'C', 8)}, 3);
  for (int id = 1; id <= 3; ++id) layer->Table().SetText(id, 0, ("site" + std::to_string(id)).c_str());
  GenEx* g = f.Add(std::move(layer), f.doc.UserLayers());
  f.doc.SetEditLayer(g);
  f.doc.RegisterFrameCommands(router);
  // Nothing is selected yet. The command becomes usable after the selection below without
  // registering again, so its rule is evaluated when it is asked for.
  EXPECT_FALSE(router.IsEnabled(32879));
  g->MarkSelected(GEOM_POINT, {2});

  vntest::ScopedFileDialogs dialogs;
  const std::string out = dir.Path() + "out.csv";
  dialogs.Answer({out});
  EXPECT_TRUE(router.Execute(32879));

  ASSERT_EQ(dialogs.Requests().size(), 1u);
  // The proposed name is built from the layer's file name, sites.shp, and not from the path chosen
  // in the dialog.
  EXPECT_EQ(dialogs.Requests()[0].defaultName, "sites_1.csv");
  EXPECT_TRUE(dialogs.Requests()[0].overwritePrompt);
  // Only point 2 is selected, so its text must be in the file and that of point 1 must not.
  EXPECT_EQ(vntest::ReadFileBytes(out).find("site1"), std::string::npos);
  EXPECT_NE(vntest::ReadFileBytes(out).find("site2"), std::string::npos);
}
