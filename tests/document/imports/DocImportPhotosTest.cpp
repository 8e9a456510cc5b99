// Geotagged photos imported as points: positions, direction arrows, the far-west question, refusals and
// the Exif items kept as a joined table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeoPhotoFixture.h"
#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "document/imports/PhotoDataImporter.h"
#include "gui/imports/ExifToAtrDlg.h"
#include "document/imports/PhotoImport.h"
#include "gui/imports/GuiImportsUi.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// Set the fields before calling the import: the hook reads them while the dialog is open and
// leaves behind how often it was opened and the counter it showed.
struct PhotoImportDoc {
  DocFixture f;
  GenLayerFactory factory;
  int dialogs = 0;
  bool cancel = false;
  bool arrows = true;
  int mark = 3;
  std::string counter;  // the record counter the dialog showed first
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CExifToAtrDlg::IDD);
    ++dialogs;
    counter = d.GetDlgItemText(CExifToAtrDlg::IDC_COUNTER);
    if (cancel) {
      d.ClickButton(vn::IDCANCEL);
      return;
    }
    auto& dialog = static_cast<CExifToAtrDlg&>(d);
    d.CheckDlgButton(CExifToAtrDlg::IDC_ARROWS, arrows);
    // The symbol is put straight into the member, not through a control. It is set before OK and
    // once more after it, so that the dialog ends with this value whatever handling OK does to the
    // member.
    dialog.m_mark = mark;
    d.PressOK();
    dialog.m_mark = mark;
  }};
  PhotoImportDoc() { f.doc.SetUserLayerFactory(&factory); }
  // An import adds its layer at the end, so the last one is taken. The result is null when the
  // document has no layer or the last one is not a Gen.
  const Gen* Layer() {
    return f.doc.UserLayers().empty() ? nullptr : dynamic_cast<const Gen*>(f.doc.UserLayers().back());
  }
};

std::string Photo(vntest::TempDir& dir, const char* name, const vntest::GeoPhotoTags& tags) {
  const std::string path = dir.Path() + name;
  // A function that returns a value cannot use ASSERT_TRUE, so a photo that cannot be written is
  // reported here and the test goes on.
  EXPECT_TRUE(vntest::WriteGeoPhoto(path, tags)) << name;
  return path;
}

}  // namespace

TEST(DocImportPhotos, FarWestLongitudesFollowTheAnswer) {
  struct Case {
    const char* name;
    double lon;
    // Zero is free to mean this because vn::IDYES and vn::IDNO are tested for truth below and
    // would otherwise never be queued.
    int answer;  // 0: no question expected
    double x;
  };
  // The photo stores 120 with the reference W, which means -120. Yes continues the longitude
  // eastwards, 360 - 120 = 240, and No keeps -120. The question covers 30 to 180 degrees west, so
  // 20 W stays -20 without one.
  const Case cases[] = {
      {"120 W, Yes", 120, vn::IDYES, 240},
      {"120 W, No", 120, vn::IDNO, -120},
      {"20 W is not asked about", 20, 0, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    vntest::GeoPhotoTags tags;
    tags.lon = c.lon;
    tags.lonRef = "W";
    const std::string path = Photo(dir, "w.jpg", tags);
    PhotoImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    ASSERT_TRUE(d.f.doc.ImportPhotoPoints({path}));
    ASSERT_EQ(boxes.Boxes().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_NE(boxes.Boxes()[0].text.find(vntest::Sj("西経30～180度のデータが 1 あります。")), std::string::npos);
    }
    ASSERT_NE(d.Layer(), nullptr);
    ASSERT_EQ(d.Layer()->Points().Count(), 1);
    EXPECT_NEAR(d.Layer()->Points()[1].x, c.x, 1e-6);
    EXPECT_NEAR(d.Layer()->Points()[1].y, 35.6812, 1e-6);
  }
}

TEST(DocImportPhotos, DirectionsPickArrowsAndTheRestTakeTheChosenSymbol) {
  // The results fit sectors of 22.5 degrees centred on north: 350 and 10 are within 11.25 degrees
  // of it and give mark 11, while 12 is just past the edge and gives 22. 360 counts as 0, and -1
  // stands for a photo without a direction.
  EXPECT_EQ(PhotoDirectionMark(350), 11);
  EXPECT_EQ(PhotoDirectionMark(10), 11);
  EXPECT_EQ(PhotoDirectionMark(12), 22);
  EXPECT_EQ(PhotoDirectionMark(180), 15);
  EXPECT_EQ(PhotoDirectionMark(360), 11);
  EXPECT_EQ(PhotoDirectionMark(-1), -1);
  for (bool arrows : {true, false}) {
    SCOPED_TRACE(arrows ? "arrows on" : "arrows off");
    vntest::TempDir dir;
    std::vector<std::string> paths;
    for (double direction : {350.0, 10.0, 12.0, -1.0}) {
      vntest::GeoPhotoTags tags;
      tags.direction = direction;
      // The size is read before the photo is added, so the files are called d0.jpg to d3.jpg.
      paths.push_back(Photo(dir, ("d" + std::to_string(paths.size()) + ".jpg").c_str(), tags));
    }
    PhotoImportDoc d;
    d.arrows = arrows;
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(d.f.doc.ImportPhotoPoints(paths));
    ASSERT_EQ(d.Layer()->Points().Count(), 4);
    // The fourth photo has no direction and takes the chosen symbol 3 even with arrows on. With
    // arrows off, all four take it.
    const std::vector<int> expected = arrows ? std::vector<int>{11, 11, 22, 3} : std::vector<int>{3, 3, 3, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Layer()->Points()[i + 1].mark, expected[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(DocImportPhotos, UnsuitablePhotosAreToldAndSkipped) {
  vntest::TempDir dir;
  vntest::GeoPhotoTags noGps;
  noGps.gps = false;
  const std::string withoutGps = Photo(dir, "nogps.jpg", noGps);
  vntest::GeoPhotoTags beyond;
  // One degree past the pole: the photo has a position, but not a possible one, so it gets a
  // different message from the photo without GPS data.
  beyond.lat = 91;
  const std::string beyondPole = Photo(dir, "pole.jpg", beyond);
  vntest::GeoPhotoTags zero;
  zero.lat = 0;
  zero.lon = 0;
  const std::string origin = Photo(dir, "zero.jpg", zero);

  {
    SCOPED_TRACE("every photo fails: no dialog, no layer");
    PhotoImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    // One message per refused photo, in the order of the paths. With no photo left there is
    // nothing to ask, so the dialog never opens and the import returns false.
    EXPECT_FALSE(d.f.doc.ImportPhotoPoints({withoutGps, beyondPole}));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].text.find(vntest::Sj("GPS情報がありません。")), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].text.find(vntest::Sj("経緯度が異常です。")), std::string::npos);
    EXPECT_EQ(d.dialogs, 0);
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
  }
  {
    SCOPED_TRACE("0, 0 is a position like any other");
    PhotoImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    // One usable photo is enough for the import to succeed; the refused one costs only its
    // message.
    ASSERT_TRUE(d.f.doc.ImportPhotoPoints({withoutGps, origin}));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    ASSERT_EQ(d.Layer()->Points().Count(), 1);
    // Zero coordinates must not be read as "no position", as a test for zero or null would do.
    EXPECT_EQ(d.Layer()->Points()[1].x, 0.0);
    EXPECT_EQ(d.Layer()->Points()[1].y, 0.0);
  }
  {
    SCOPED_TRACE("cancel adds nothing");
    PhotoImportDoc d;
    d.cancel = true;
    // The photo itself is fine here, so the false result comes from the cancelled dialog alone.
    EXPECT_FALSE(d.f.doc.ImportPhotoPoints({origin}));
    EXPECT_EQ(d.dialogs, 1);
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
  }
}

TEST(DocImportPhotos, ItemsGoToAttributesAndTheJoinedTable) {
  vntest::TempDir dir;
  vntest::GeoPhotoTags tags;
  tags.title = "Bridge";
  tags.direction = 90;
  tags.latRef = "S";
  const std::string path = Photo(dir, "bridge.jpg", tags);
  PhotoImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(d.f.doc.ImportPhotoPoints({path}));
  EXPECT_EQ(d.counter, "1/2");
  const Gen* g = d.Layer();
  ASSERT_NE(g, nullptr);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // name begins with 無題 and leaves the rest open.
  EXPECT_EQ(g->GetName().rfind(vntest::Sj("無題"), 0), 0u);
  EXPECT_EQ(d.f.doc.GetEditLayer(), g);
  // The latitude is stored without a sign, and the reference S makes it negative.
  EXPECT_NEAR(g->Points()[1].y, -35.6812, 1e-6);
  const GENATR* a = g->GetAttribute(1);
  EXPECT_EQ(a->texts[0], "bridge");  // タイトル: the file name without extension
  EXPECT_EQ(a->texts[1], "2021:05:06 07:08:00");  // 登録日: 撮影日時
  EXPECT_EQ(a->texts[3], "");  // キーワード: GPS日時（日本時間）, none written
  EXPECT_EQ(a->texts[2], "Cam-1");  // 登録者: 機種
  EXPECT_EQ(a->texts[4], "Bridge");  // 内容: タイトル
  EXPECT_EQ(a->texts[5], path);  // 画像ファイル
  EXPECT_EQ(a->texts[7], vntest::Sj("90度"));  // 備考: 撮影方向
  EXPECT_EQ(g->GetJoinedPath(), dir.Path() + "ExifInfo.csv");
  const std::vector<std::string> columns = PhotoImportColumns();
  ASSERT_EQ(columns.size(), 26u);
  EXPECT_EQ(g->JoinedHeader(), columns);
  // The Exif data is read a second time from the photo and turned into a row directly, independent
  // of the layer. The lambda returns a value, so it uses EXPECT_EQ; ASSERT_EQ would not compile in
  // it.
  const std::vector<std::string> row = PhotoImportRow([&] {
    ExifInfo e;
    EXPECT_EQ(e.Read(path.c_str()), FR_SUCCESS);
    return e;
  }());
  // A row has one value fewer than the table has columns, 25 against 26, so the two cannot be
  // paired up by size alone.
  ASSERT_EQ(row.size(), 25u);
  // 35.6812 degrees in sexagesimal form: 0.6812 * 60 = 40.872 minutes and 0.872 * 60 = 52.32
  // seconds. The text has no sign, because the hemisphere is kept apart in row[13].
  EXPECT_EQ(row[14], "35:40:52.320");
  EXPECT_EQ(row[13], "S");
  EXPECT_EQ(row[19], vntest::Sj("真方位"));
  EXPECT_EQ(row[10], "8");
  EXPECT_EQ(d.f.doc.GetDataFolder(DF_CAMERA), dir.Path());
}

TEST(DocImportPhotos, TheInstalledImporterReadsPositions) {
  vntest::TempDir dir;
  vntest::GeoPhotoTags tags;
  tags.lonRef = "W";
  const std::string path = Photo(dir, "p.jpg", tags);
  DocFixture f;
  PhotoDataImporter importer(f.doc);
  MapPoint at{};
  // Reading a single position asks no question about far-west longitudes: W simply makes the value
  // negative, and it is not moved by 360.
  EXPECT_EQ(importer.ReadPhotoLonLat(path.c_str(), at), FR_SUCCESS);
  EXPECT_NEAR(at.x, -139.7671, 1e-6);
  EXPECT_NEAR(at.y, 35.6812, 1e-6);
  // A missing file is reported through the return code, which callers have to check.
  EXPECT_EQ(importer.ReadPhotoPosition((dir.Path() + "none.jpg").c_str()), FR_CANNOT_OPEN);
}
