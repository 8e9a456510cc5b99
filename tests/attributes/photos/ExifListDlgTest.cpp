// Positions of points written into their photos through the photo lists, and one photo's Exif edited.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include "GeoPhotoFixture.h"
#include "TestSupport.h"
#include "attributes/photos/ExifEditDlg.h"
#include "attributes/photos/ExifListDlg.h"
#include "attributes/photos/PhotoPositionWriter.h"
#include "document/DocFakes.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "util/FileBytes.h"

using vntest::Sj;

namespace {

// Runs the photo list dialog, the position writer and the Exif edit dialog, mostly on JPEG files
// made in a temporary directory, and judges the writes by reading the files back. The layer struct
// links points to such photos, and the entries to work on are found by comparing point and photo.
// DoModal blocks, so a hook drives the open dialog from inside and copies out what the test checks
// later. Answers to message boxes and file dialogs are queued before the call that asks, in the
// order of the questions.
struct PhotoLayer {
  DocFixture f;
  std::unique_ptr<Gen> g = gentest::NewDegreeLayer(GEOM_POINT, "/tmp/photos.gen");
  vntest::TempDir dir;
  // A point at (lon, lat) linking a photo taken at the tags' place; the path of the photo.
  std::string Add(const char* name, double lon, double lat, const vntest::GeoPhotoTags& tags = {}) {
    const std::string path = dir.Path() + name;
    EXPECT_TRUE(vntest::WriteGeoPhoto(path, tags));
    gentest::AddPoint(*g, lon, lat, g->Points().Count() + 1);
    // Points are numbered from 1, so the attributes must hold Count() + 1 records. With the second
    // point just added and two records there, 2 + 1 - 2 = 1 is appended. The point has to be added
    // first for this count to be right.
    gentest::AddEmptyAttributes(*g, g->Points().Count() + 1 - static_cast<int>(g->Attributes().size()));
    // Attribute text 5 is the link from the point to its photo; SaveAs rewrites it when the user
    // accepts the new name.
    g->GetAttribute(g->Points().Count())->texts[5] = path;
    return path;
  }
};

// Taken before and after a refused write, to show that not a byte of the file changed.
std::string Bytes(const std::string& path) {
  std::string b;
  ReadWholeFile(path.c_str(), b);
  return b;
}

// Uses EXPECT because a fatal gtest assertion needs a function returning void. After a failed read
// the test goes on with what the zeroed point then holds.
MapPoint ReadLonLat(const std::string& path) {
  MapPoint at{};
  EXPECT_EQ(ExifPositionReader()(path, at), FR_SUCCESS) << path;
  return at;
}

}  // namespace

// Overwrite-all writes a.jpg and fails on b.jpg. The dialog must then stay open and still list
// both, a.jpg included, although that photo now agrees with its point.
TEST(ExifListDlg, OverwriteAllKeepsTheListWhileOnePhotoIsReadOnly) {
  PhotoLayer p;
  const std::string a = p.Add("a.jpg", 139.80, 35.70);
  const std::string b = p.Add("b.jpg", 139.90, 35.60);
  ::chmod(b.c_str(), 0444);
  const std::string before = Bytes(b);
  CExifListDlg dialog(p.f.doc, *p.g, Gen::PHOTO_MOVED);
  // Starts at -1 so that a hook that did not run cannot pass for an empty list.
  int listed = -1;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CExifListDlg::IDC_ALL);
    listed = static_cast<int>(static_cast<CExifListDlg&>(d).Entries().size());
    // A dialog that has closed itself keeps its own result, so the IDCANCEL below proves that it
    // was still open here.
    if (!d.IsEnded()) d.PressCancel();
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);  // stayed open
  EXPECT_EQ(listed, 2);
  // The message is converted to Shift-JIS first and its leading %s, two bytes, is then replaced by
  // the path, whose bytes are thus compared as they are.
  EXPECT_EQ(boxes.OnlyText(), Sj("%s\n\n位置情報付きJPEGファイルの保存に失敗しました。").replace(0, 2, b));
  EXPECT_NEAR(ReadLonLat(a).x, 139.80, 1e-7);
  EXPECT_EQ(Bytes(b), before);
  ::chmod(b.c_str(), 0644);
}

// The three rows end differently: a.jpg is written and drops out, b.jpg is read-only and stays,
// c.jpg was not selected and stays. Unlike overwrite-all, this button rebuilds the list.
TEST(ExifListDlg, OverwritingASelectionRefillsWithWhatStillDiffers) {
  PhotoLayer p;
  const std::string a = p.Add("a.jpg", 139.80, 35.70);
  const std::string b = p.Add("b.jpg", 139.90, 35.60);
  const std::string c = p.Add("c.jpg", 139.95, 35.65);
  ::chmod(b.c_str(), 0444);
  CExifListDlg dialog(p.f.doc, *p.g, Gen::PHOTO_MOVED);
  std::vector<int> after;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& list = static_cast<CExifListDlg&>(d);
    list.SelectRows({0, 1});
    d.ClickButton(CExifListDlg::IDC_OVERWRITE);
    for (const auto& e : list.Entries()) after.push_back(e.point);
    d.PressCancel();
  });
  dialog.DoModal();
  // Entries carry the point's number, counted from 1, while SelectRows counts rows from 0.
  EXPECT_EQ(after, (std::vector<int>{2, 3}));
  ::chmod(b.c_str(), 0644);
}

// A longitude outside ±180 is brought back by a full turn, 190 - 360 = -170 and -190 + 360 = 170.
// A latitude has no such equivalent: 95 is refused with a message.
TEST(ExifListDlg, PositionsAreWrappedOrRefused) {
  struct Case {
    const char* name;
    double lon, lat;
    bool written;
    double readLon, readLat;
  };
  const Case cases[] = {
      {"190 is written as 170 W", 190, 35, true, -170, 35},
      {"-190 is written as 170 E", -190, -35, true, 170, -35},
      {"a latitude beyond the pole is refused", 139, 95, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer and directory for each case, so a.jpg starts from the default tags and the layer
    // has one point.
    PhotoLayer p;
    const std::string a = p.Add("a.jpg", c.lon, c.lat);
    const std::string before = Bytes(a);
    std::vector<Gen::PhotoPointEntry> entries;
    p.g->CollectPhotoPoints(entries, Gen::PHOTO_MOVED, ExifPositionReader());
    // Even the point at latitude 95 is listed; the refusal comes later, from Overwrite.
    ASSERT_EQ(entries.size(), 1u);
    vntest::ScopedMessageBoxes boxes;
    PhotoPositionWriter writer(p.f.doc, *p.g, Gen::PHOTO_MOVED);
    EXPECT_EQ(writer.Overwrite(entries[0]), c.written);
    if (!c.written) {
      EXPECT_NE(boxes.OnlyText().find(Sj("経緯度が異常です。")), std::string::npos);
      EXPECT_EQ(Bytes(a), before);
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    const MapPoint at = ReadLonLat(a);
    EXPECT_NEAR(at.x, c.readLon, 1e-7);
    EXPECT_NEAR(at.y, c.readLat, 1e-7);
  }
}

// For these photos the writer asks up to two questions in a fixed order: whether to replace an
// existing target, then whether the point should link to the new file. A no to the first ends the
// call with false, so the second is not asked.
TEST(ExifListDlg, SaveAsAsksBeforeReplacingAnotherFileAndOffersTheNewName) {
  struct Case {
    const char* name;
    bool otherExists;
    int replace;  // answer to the replace question (0: none expected)
    int relink;   // answer to the rename question (0: none expected)
    bool written;
  };
  const Case cases[] = {
      {"new name, linked", false, 0, vn::IDYES, true},
      {"new name, not linked", false, 0, vn::IDNO, true},
      {"existing file kept", true, vn::IDNO, 0, false},
      {"existing file replaced", true, vn::IDYES, vn::IDYES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoLayer p;
    const std::string a = p.Add("a.jpg", 139.80, 35.70);
    const std::string copy = p.dir.Path() + "copy.jpg";
    // Text instead of a JPEG, so a kept file and a replaced one cannot be confused.
    if (c.otherExists) p.dir.Write("copy.jpg", "keep me");
    std::vector<Gen::PhotoPointEntry> entries;
    p.g->CollectPhotoPoints(entries, Gen::PHOTO_MOVED, ExifPositionReader());
    ASSERT_EQ(entries.size(), 1u);
    vntest::ScopedFileDialogs files;
    files.Answer({copy});
    vntest::ScopedMessageBoxes boxes;
    if (c.replace) boxes.Answer(c.replace);
    if (c.relink) boxes.Answer(c.relink);
    PhotoPositionWriter writer(p.f.doc, *p.g, Gen::PHOTO_MOVED);
    EXPECT_EQ(writer.SaveAs(entries[0]), c.written);
    // An unexpected question shows up as an extra box: the second case expects 0 + 1, the fourth 1
    // + 1.
    EXPECT_EQ(boxes.Boxes().size(), (c.replace ? 1u : 0u) + (c.relink ? 1u : 0u));
    if (c.replace) {
      EXPECT_NE(boxes.Boxes()[0].text.find(Sj("上書きしますか")), std::string::npos);
    }
    if (!c.written) {
      EXPECT_EQ(Bytes(copy), "keep me");
      continue;
    }
    EXPECT_NEAR(ReadLonLat(copy).x, 139.80, 1e-7);
    // Attribute 1 belongs to the layer's one point. Its link moves to the copy on a yes and stays
    // on a.jpg otherwise.
    EXPECT_EQ(p.g->GetAttribute(1)->texts[5], c.relink == vn::IDYES ? copy : a);
  }
}

// Two pictures without a position are saved under new names. For a.jpg a warning about its
// existing Exif data comes before the link question; plain.jpg raises no such warning. That makes
// three boxes, two for the first save and one for the second.
TEST(ExifListDlg, NewPositionsGoIntoPicturesWithout) {
  PhotoLayer p;
  vntest::GeoPhotoTags none;
  none.gps = false;
  const std::string a = p.Add("a.jpg", 139.80, 35.70, none);
  const std::string plain = p.dir.Path() + "plain.jpg";
  ASSERT_TRUE(vntest::WritePlainJpeg(plain));
  gentest::AddPoint(*p.g, 139.5, 35.5, 2);
  // Add has already filled slots 0 and 1, so one more record gives point 2 its own.
  gentest::AddEmptyAttributes(*p.g, 1);
  p.g->GetAttribute(2)->texts[5] = plain;
  // Text 0 of the attributes becomes the description in the saved picture, as checked below.
  p.g->GetAttribute(2)->texts[0] = "Gate";
  std::vector<Gen::PhotoPointEntry> entries;
  p.g->CollectPhotoPoints(entries, Gen::PHOTO_WITHOUT_POSITION, ExifPositionReader());
  ASSERT_EQ(entries.size(), 2u);
  vntest::ScopedFileDialogs files;
  // The first name serves entries[0], which is point 1, and the second entries[1]; in the other
  // order the position checks would fail.
  files.Answer({p.dir.Path() + "a2.jpg"});
  files.Answer({p.dir.Path() + "plain2.jpg"});
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDOK);   // the regeneration warning
  boxes.Answer(vn::IDNO);   // keep the link
  boxes.Answer(vn::IDNO);
  PhotoPositionWriter writer(p.f.doc, *p.g, Gen::PHOTO_WITHOUT_POSITION);
  EXPECT_TRUE(writer.SaveAs(entries[0]));
  EXPECT_TRUE(writer.SaveAs(entries[1]));
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_NE(boxes.Boxes()[0].text.find(Sj("既存のExif情報の一部")), std::string::npos);
  EXPECT_NEAR(ReadLonLat(p.dir.Path() + "a2.jpg").x, 139.80, 1e-7);
  ExifInfo written;
  ASSERT_EQ(written.Read((p.dir.Path() + "plain2.jpg").c_str()), FR_SUCCESS);
  EXPECT_EQ(written.description, "Gate");
  EXPECT_NEAR(written.latitude, 35.5, 1e-7);
  // The points kept their photos, which still have no position: the list would show them again.
  p.g->CollectPhotoPoints(entries, Gen::PHOTO_WITHOUT_POSITION, ExifPositionReader());
  // Still 2 and not 4: collecting replaces what the vector held before.
  EXPECT_EQ(entries.size(), 2u);
}

// A value can be patched in place while it fits the room of the old one: "Br" fits where "Bridge"
// stood, the title of 21 characters does not. Altitude and direction are numbers of fixed size, so
// a changed one fits. Clearing a field asks for regeneration too, though it takes less room.
TEST(ExifEditDlg, EditsPatchInPlaceOrAskForRegeneration) {
  struct Case {
    const char* name;
    int id;
    std::string text;
    bool regenerate;
  };
  const Case cases[] = {
      {"shorter title", CExifEditDlg::IDC_TITLE, "Br", false},
      {"longer title", CExifEditDlg::IDC_TITLE, "Bridge over the river", true},
      {"emptied title", CExifEditDlg::IDC_TITLE, "", true},
      {"altitude cleared", CExifEditDlg::IDC_ALTITUDE, "", true},
      {"altitude changed", CExifEditDlg::IDC_ALTITUDE, "12.5", false},
      {"direction changed", CExifEditDlg::IDC_DIRECTION, "45", false},
      {"direction cleared", CExifEditDlg::IDC_DIRECTION, "", true},
      // The joined copyright "Ann\0\0" grows by a byte once an editor is added: it no longer fits.
      {"editor copyright added", CExifEditDlg::IDC_EDITOR, "B", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    vntest::GeoPhotoTags tags;
    tags.title = "Bridge";
    // The file needs a direction to start with, so that the cases can change it in place or clear
    // it.
    tags.direction = 90;
    const std::string path = dir.Path() + "p.jpg";
    ASSERT_TRUE(vntest::WriteGeoPhoto(path, tags));
    ExifInfo exif;
    ASSERT_EQ(exif.Read(path.c_str()), FR_SUCCESS);
    exif.altitude = exif.altitude == -1.0 ? -1.0 : exif.altitude;
    CExifEditDlg dialog(exif, QPixmap());
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.SetDlgItemText(c.id, c.text);
      d.PressOK();
    });
    ASSERT_EQ(dialog.DoModal(), vn::IDOK);
    EXPECT_EQ(dialog.NeedsRegeneration(), c.regenerate);
  }
}

// A refused OK leaves the dialog open for another try, so one run can test both limits, altitude
// from 0 up and direction from 0 to 360.
TEST(ExifEditDlg, OutOfRangeValuesKeepTheDialogOpen) {
  ExifInfo exif;
  CExifEditDlg dialog(exif, QPixmap());
  std::vector<std::string> texts;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.SetDlgItemText(CExifEditDlg::IDC_ALTITUDE, "-1");
    d.PressOK();
    // Clears the refused altitude, so that the second OK is judged by the direction alone.
    d.SetDlgItemText(CExifEditDlg::IDC_ALTITUDE, "");
    d.SetDlgItemText(CExifEditDlg::IDC_DIRECTION, "361");
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    d.PressCancel();
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("高度は、０メートル以上を入力して下さい。"));
  EXPECT_EQ(boxes.Boxes()[1].text, Sj("撮影方向は、0～360度の範囲で入力して下さい。"));
}
