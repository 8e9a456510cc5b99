// Images dropped on the map and the split of the edit layer by attribute value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "document/imports/DataImporter.h"
#include "layer/FindRequest.h"
#include "layer/PuxUndo.h"
#include "styling/VectorDispInfo.h"

namespace {

// A point layer that records the points the drop adds (the attribute form answers `accept`).
class DropLayer : public FakeLayer {
 public:
  // Starts without features, so the entries in points come only from the drop.
  DropLayer() : FakeLayer(0) { SetGeomType(GEOM_POINT); }
  // Returns 0 for a refusal and otherwise the new number of points, so the first point gives 1. A
  // null file name is stored as an empty string, since building a std::string from null is
  // undefined.
  int AddPoint(const MapPoint& p, const char* file) override {
    if (!accept) return 0;
    points.emplace_back(p, file ? file : "");
    return static_cast<int>(points.size());
  }
  // Counts calls instead of measuring, which lets a test tell whether the drop did the refresh or
  // left it to the import.
  void UpdateExtent() override { ++extentUpdates; }
  bool accept = true;
  std::vector<std::pair<MapPoint, std::string>> points;
  int extentUpdates = 0;
};

// Hands each new layer to the caller and keeps a raw pointer, which is good only while the
// document still holds the layer. The drawer is attached before the hand-over.
class DropFactory : public FakeFactory {
 public:
  std::unique_ptr<PuxData> CreateUserLayer(bool dbfBacked, CPuxView*) override {
    auto layer = std::make_unique<DropLayer>();
    layer->AttachDrawer();
    made.push_back(layer.get());
    return layer;
  }
  std::vector<DropLayer*> made;
};

// Stands in for reading photo positions. The answer depends on the path text alone:
// "/photos/gps.jpg" has a position, "/other/plain.png" gives FR_NO_GPS, and no file needs to
// exist.
class PhotoImporter : public DataImporter {
 public:
  bool ImportFiles(int, const std::vector<std::string>&) override { return false; }
  FileResult ReadPhotoPosition(const char* path) override {
    return std::string(path).find("gps") != std::string::npos ? FR_SUCCESS : FR_NO_GPS;
  }
  // Stores the list even when the result is false, so a test can check what was passed on either
  // way. A second call would replace the first list.
  bool ImportPhotoPoints(const std::vector<std::string>& paths) override {
    photos = paths;
    return result;
  }
  std::vector<std::string> photos;
  bool result = true;
};

// A layer whose features carry one value each; the searches select the features whose value is the
// request's, the table search through `tableValues`.
class SplitLayer : public FakeLayer {
 public:
  // The base is built before the members, so v.size() is read before v is moved into values.
  explicit SplitLayer(std::vector<std::string> v, int geom = GEOM_POINT)
      : FakeLayer(static_cast<int>(v.size())), values(std::move(v)) {
    SetGeomType(geom);
    // The split records its work in the layer's undo log, and the test reads the group name back
    // from it.
    SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
    // Both searches agree until a test replaces tableValues; after that the result shows which
    // search ran.
    tableValues = values;
  }
  int FindByString(const FindRequest& r) override { return Select(r, values, "FindByString"); }
  int SelectTableMatches(const FindRequest& r) override { return Select(r, tableValues, "SelectTableMatches"); }
  // Touches selected features only. Deleted ones must stay deleted, or a feature already moved
  // would come back in the source layer.
  void ResetSelection() override {
    ++calls["ResetSelection"];
    for (int& s : status) {
      if (s == ST_SELECTED) s = ST_NORMAL;
    }
  }
  // Marks the features and does not remove them, so the positions in status still line up with
  // values for the searches that follow.
  void DeleteSelected(int) override {
    for (int& s : status) {
      if (s == ST_SELECTED) s = ST_DELETED;
    }
  }
  std::vector<std::string> values;
  std::vector<std::string> tableValues;
  std::vector<FindRequest> requests;

 private:
  // The shared search. Features count from 1, so values[i] belongs to status[i + 1] and entry 0 is
  // unused. With {"A", "B", "A", "C"}, a request for "A" selects features 1 and 3 and returns 2.
  // Deleted features are passed over, and an earlier selection is not cleared, so the caller has
  // to reset or delete it between requests. The request is logged even when nothing matches.
  int Select(const FindRequest& r, const std::vector<std::string>& v, const char* name) {
    ++calls[name];
    requests.push_back(r);
    int n = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (status[i + 1] != ST_DELETED && v[i] == r.conds[0].value) {
        status[i + 1] = ST_SELECTED;
        ++n;
      }
    }
    return n;
  }
};

}  // namespace

TEST(DocDrop, PhotosWithAPositionGoToTheImportOthersToTheCursor) {
  // Runs the same drop twice, because the importer's result decides who refreshes the map and the
  // title.
  for (bool importAdds : {true, false}) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    DropFactory factory;
    doc.SetUserLayerFactory(&factory);
    PhotoImporter importer;
    importer.result = importAdds;
    doc.SetDataImporter(&importer);
    // Gives the plain image its place. Without a cursor position the drop does nothing, as the
    // "outside" case below shows.
    f.hooks.cursor = MapPoint{139.7, 35.6};
    doc.OnDropFiles({"/photos/gps.jpg", "/other/plain.png"});

    ASSERT_EQ(factory.made.size(), 1u) << "an empty document gets a point layer";
    DropLayer* layer = factory.made[0];
    EXPECT_EQ(layer->GetName(), "無題"_sj);
    EXPECT_EQ(layer->GetKind(), LK_GEN);
    EXPECT_EQ(layer->GetGeomType(), GEOM_POINT);
    EXPECT_EQ(doc.GetEditLayer(), layer);
    EXPECT_EQ(importer.photos, std::vector<std::string>{"/photos/gps.jpg"});
    ASSERT_EQ(layer->points.size(), 1u);
    EXPECT_EQ(layer->points[0].first, (MapPoint{139.7, 35.6}));
    EXPECT_EQ(layer->points[0].second, "/other/plain.png");
    EXPECT_EQ(layer->GetModifiedCount(), 1);
    // Taken from the folder of the image placed at the cursor, not from that of the photo given to
    // the importer.
    EXPECT_EQ(doc.GetDataFolder(DF_CAMERA), "/other/");
    // The import refreshes on its own when it added points; otherwise the drop refreshes.
    EXPECT_EQ(layer->extentUpdates, importAdds ? 0 : 1);
    EXPECT_EQ(f.hooks.layerRects.size(), importAdds ? 0u : 1u);
    // The star is missing when the import reports success, although the layer is modified: the
    // drop then leaves the refresh to the importer, and this fake does none.
    EXPECT_EQ(f.hooks.title, importAdds ? "無題 - VeldeNoka v5.4.0"_sj : "* 無題 - VeldeNoka v5.4.0"_sj);
  }
}

TEST(DocDrop, RefusalsAndCancels) {
  struct Case {
    const char* what;
    const char* message;  // null: silent
  };
  const Case cases[] = {
      {"outside", nullptr},
      {"read-only", nullptr},
      {"lines", "編集レイヤが点データのレイヤではありません。\n編集レイヤを点データのレイヤに変更して下さい。\n"},
      {"chart", "編集レイヤのグラフ表示中は点データの追加はできせん。\nグラフ表示解除を実行して下さい。\n"},
      {"form cancelled", nullptr},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    const std::string what = c.what;
    // The layer is there before the drop, so the document has no reason to make one, and the final
    // check expects a single layer still.
    auto made = std::make_unique<DropLayer>();
    FakeDraw* draw = made->AttachDrawer();
    made->SetPathName("/d/pts.gen");
    DropLayer* layer = f.Add(std::move(made), doc.UserLayers());
    doc.SetEditLayer(layer);
    // Leaving the cursor unset is what makes the "outside" case; the others need a position to get
    // as far as their own refusal.
    if (what != "outside") f.hooks.cursor = MapPoint{1, 2};
    if (what == "read-only") layer->SetReadOnly(true);
    if (what == "lines") layer->SetGeomType(GEOM_LINE);
    // Added with OR so that the drawer's other display flags keep their values.
    if (what == "chart") draw->Disp().displayFlags |= VDD_CHART;
    if (what == "form cancelled") layer->accept = false;
    vntest::ScopedMessageBoxes boxes;
    doc.OnDropFiles({"/a.jpg", "/b.jpg"});
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message)) << c.what;
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    }
    EXPECT_TRUE(layer->points.empty()) << c.what;
    // A refused drop must not count as an edit, or closing the layer would ask to save nothing.
    EXPECT_EQ(layer->GetModifiedCount(), 0) << c.what;
    EXPECT_TRUE(f.hooks.layerRects.empty()) << c.what;
    EXPECT_EQ(doc.UserLayers().size(), 1u);
  }
}

TEST(DocSplit, MatchingFeaturesMoveToTheirLayers) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeFactory factory;
  doc.SetUserLayerFactory(&factory);
  auto existing = std::make_unique<SplitLayer>(std::vector<std::string>{});
  existing->SetPathName("/d/Existing.gen");
  SplitLayer* target = f.Add(std::move(existing), doc.UserLayers());
  // Has a fitting name but the wrong geometry, so it must not receive points.
  auto lines = std::make_unique<SplitLayer>(std::vector<std::string>{}, GEOM_LINE);
  lines->SetPathName("/d/linetarget.gen");
  SplitLayer* lineLayer = f.Add(std::move(lines), doc.UserLayers());
  auto source = std::make_unique<SplitLayer>(std::vector<std::string>{"A", "B", "A", "C"});
  source->SetPathName("/d/source.gen");
  SplitLayer* edit = f.Add(std::move(source), doc.UserLayers());
  doc.SetEditLayer(edit);

  // Mode 0 searches the layer's own values, and 4 arrives in the request as the item. The entries
  // run in the order given, one search each: A finds features 1 and 3, B finds 2, Z finds none, C
  // finds 4.
  doc.SplitEditLayerByAttribute(0, 4, {{"A", "existing"}, {"B", "LineTarget"}, {"Z", "nowhere"}, {"C", "source"}});

  // "A" goes into the existing point layer, named without regard to case.
  ASSERT_GE(factory.copies.size(), 1u);
  // The pair is target first, source second. The copy has to come before the features are deleted
  // from the edit layer.
  EXPECT_EQ(factory.copies[0], std::make_pair(static_cast<PuxData*>(target), static_cast<PuxData*>(edit)));
  EXPECT_EQ(target->GetModifiedCount(), 1);
  EXPECT_EQ(target->calls["ResetSelection"], 1);
  EXPECT_EQ(target->calls["UpdateExtent"], 1);
  EXPECT_EQ(factory.undoNames[0], "属性別にレイヤ振り分け"_sj) << "the copies are recorded under the split's name";
  // "B" names a line layer: a new point layer of that name is made. "C" names the edit layer itself.
  ASSERT_EQ(factory.created.size(), 2u);
  EXPECT_EQ(factory.created[0].first->GetName(), "LineTarget");
  EXPECT_EQ(factory.created[1].first->GetName(), "source");
  EXPECT_EQ(lineLayer->GetModifiedCount(), 0);
  // Every matching feature left the edit layer; the one entry without a match changed nothing.
  EXPECT_EQ(edit->status, (std::vector<int>{ST_NORMAL, ST_DELETED, ST_DELETED, ST_DELETED, ST_DELETED}));
  // Four searches for four entries, so the entry without a match was still tried, and no layer was
  // made for it.
  ASSERT_EQ(edit->requests.size(), 4u);
  const FindRequest& r = edit->requests[0];
  // The split must search silently, or each entry could bring up a message of its own.
  EXPECT_EQ(r.silent, 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.caseSensitive, 1);
  EXPECT_EQ(r.conds[0].item, 4);
  EXPECT_EQ(r.conds[0].match, 2);
  EXPECT_EQ(edit->requests[2].conds[0].value, "Z");
  // The whole split counts as one modification, although three entries moved features.
  EXPECT_EQ(edit->GetModifiedCount(), 1);
  EXPECT_STREQ(edit->GetUndoLog()->GetLastGroupName(), "属性別にレイヤ振り分け"_sj);
  EXPECT_TRUE(doc.m_bLayerImageDirty);
  EXPECT_EQ(doc.GetEditLayer(), edit);
}

TEST(DocSplit, TableSearchAndNoMatches) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeFactory factory;
  doc.SetUserLayerFactory(&factory);
  auto source = std::make_unique<SplitLayer>(std::vector<std::string>{"A", "B"});
  SplitLayer* edit = f.Add(std::move(source), doc.UserLayers());
  // The layer's own values would match both entries, the table's match neither. A search of the
  // wrong source would therefore move features and show up below.
  edit->tableValues = {"x", "y"};
  doc.SetEditLayer(edit);
  doc.SplitEditLayerByAttribute(1, 0, {{"A", "a"}, {"B", "b"}});
  EXPECT_EQ(edit->calls["SelectTableMatches"], 2) << "search mode 1 searches the attached table";
  EXPECT_EQ(edit->calls["FindByString"], 0);
  EXPECT_TRUE(factory.created.empty());
  EXPECT_EQ(doc.UserLayers().size(), 1u);
  EXPECT_EQ(edit->status, (std::vector<int>{ST_NORMAL, ST_NORMAL, ST_NORMAL}));
  EXPECT_EQ(edit->GetModifiedCount(), 1) << "counted even when nothing matched";
}
