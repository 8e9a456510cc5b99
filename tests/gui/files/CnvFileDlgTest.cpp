// The file-list converter of Tokyo-datum Shapefiles: which files it refuses and why, the run over a list
// with its overwrite question and summary, and the output as GDAL reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/files/CnvFileDlg.h"
#include "gui/files/CnvSokuchiDlg.h"
#include "gui/files/GuiFilesUi.h"
#include "document/DocFakes.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "geodesy/GSConv.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "resources/ResourceIds.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

using shptest::Parts;
using shptest::ShpBytes;

namespace {

// Degrees on the Tokyo datum: mode 1 takes a file with this .prj, and mode 2 refuses it as a
// latitude/longitude file even when its points are metres.
const char* const kCnvTokyoDegPrj =
    "GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// Plane coordinates on the Tokyo datum. There are no PARAMETER entries, so the zone shows just in
// the name "Japan_Zone_9"; PlaneFilesAreConvertedInTheirZone expects zone 9 back from the output.
const char* const kCnvTokyoZone9Prj =
    "PROJCS[\"Japan_Zone_9\",GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,"
    "299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "UNIT[\"Meter\",1.0]]";
const char* const kCnvJgdDegPrj =
    "GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// x is longitude and y latitude. The first point is the one the conversion tests compare, so its
// place at the front matters.
const std::vector<MapPoint> kCnvDegrees = {{139.70, 35.60}, {139.75, 35.65}, {139.80, 35.62}};
// Plane x and y in metres. Values in the tens of thousands cannot be degrees, which is how mode 1
// can refuse such a file when it has no .prj.
const std::vector<MapPoint> kCnvMetres = {{-10000.0, -35000.0}, {-5000.0, -30000.0}, {0.0, -32000.0}};

// name.shp/.shx/.dbf of one record of the type (PolyLine, or MultiPoint with type 8), and name.prj when given.
std::string CnvWriteSet(const vntest::TempDir& dir, const std::string& name, const std::vector<MapPoint>& pts,
                        const char* prj, int type = SHPT_POLYLINE) {
  ShpBytes b(type);
  if (type == SHPT_MULTIPOINT) {
    b.MultiPoint(pts);
  } else {
    b.Shape(Parts{pts});
  }
  const std::string path = dir.Write(name + ".shp", b.Shp());
  dir.Write(name + ".shx", b.Shx());
  // The record is 9 bytes: one blank deletion flag, then the 8 characters of NAME, "first" padded
  // with three blanks. GdalReadsTheShiftedOutput looks for this text in the converted row.
  dir.Write(name + ".dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, {" first   "}, 9));
  // Null means no .prj at all; a non-null text is written as it stands, even when it holds nothing
  // a reader could use.
  if (prj) dir.Write(name + ".prj", prj);
  return path;
}

// An existing output folder "out/" in the temporary folder.
std::string CnvOutFolder(const vntest::TempDir& dir) {
  // Making the folder beforehand keeps the question about creating it out of the run, so the box
  // counts in the tests cover just the files and the summary.
  const std::string out = dir.Path() + "out/";
  std::filesystem::create_directories(out);
  return out;
}

struct CnvRun {
  std::vector<std::string> files;
  std::string folder;
  bool overwrite = false;
};

// Runs the list dialog in the mode: adds the files, sets folder and overwrite box, presses "変換".
void CnvRunDialog(int mode, const CnvRun& run) {
  std::string remembered;
  vntest::ScopedFileDialogs chooser;
  chooser.Answer(run.files);
  // The hook drives the dialog from inside DoModal, so it and the chooser's answer must be in
  // place before that call. A failing ASSERT here leaves just the lambda, not the calling test.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CCnvFileDlg::IDD);
    EXPECT_FALSE(d.IsDlgItemEnabled(CCnvFileDlg::IDC_CONVERT));
    d.ClickButton(CCnvFileDlg::IDC_ADD);
    EXPECT_EQ(d.IsDlgItemEnabled(CCnvFileDlg::IDC_CONVERT), !run.files.empty());
    d.SetDlgItemText(CCnvFileDlg::IDC_FOLDER, run.folder);
    d.CheckDlgButton(CCnvFileDlg::IDC_OVERWRITE, run.overwrite);
    d.ClickButton(CCnvFileDlg::IDC_CONVERT);
  });
  CCnvFileDlg dlg(nullptr, remembered, mode);
  dlg.DoModal();
}

std::vector<std::string> CnvTexts(const vntest::ScopedMessageBoxes& boxes) {
  std::vector<std::string> out;
  for (const vn::MessageBoxRequest& b : boxes.Boxes()) out.push_back(b.text);
  return out;
}

TEST(CnvFileDlg, CheckShapefileRefusesWhatTheModeCannotConvert) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    int mode;
    const std::vector<MapPoint>* points;
    const char* prj;
    int type;
    bool accepted;
    const char* message;  // the first line after the path; empty when accepted
  };
  // Where .prj and points disagree the .prj decides: tokyo_plane_in1 holds degrees but is refused
  // as plane, tokyo_deg_in2 holds metres but is refused as degrees. The datum comes before the
  // kind of coordinates, since jgd_deg_plane fails on both counts and reports the datum. Without a
  // .prj, mode 1 judges the coordinates themselves, while mode 2 takes the metres as they are.
  const Case cases[] = {
      {"tokyo_deg_noprj", 1, &kCnvDegrees, nullptr, SHPT_POLYLINE, true, ""},
      {"metres_noprj", 1, &kCnvMetres, nullptr, SHPT_POLYLINE, false, " は度単位ではありません。"},
      {"tokyo_deg", 1, &kCnvDegrees, kCnvTokyoDegPrj, SHPT_POLYLINE, true, ""},
      {"jgd_deg", 1, &kCnvDegrees, kCnvJgdDegPrj, SHPT_POLYLINE, false, " は世界測地系のファイルです。"},
      {"jgd_deg_plane", 2, &kCnvDegrees, kCnvJgdDegPrj, SHPT_POLYLINE, false, " は世界測地系のファイルです。"},
      {"tokyo_plane_in1", 1, &kCnvDegrees, kCnvTokyoZone9Prj, SHPT_POLYLINE, false, " は平面直角座標系のファイルです。"},
      {"tokyo_deg_in2", 2, &kCnvMetres, kCnvTokyoDegPrj, SHPT_POLYLINE, false, " は経緯度座標のファイルです。"},
      {"tokyo_plane", 2, &kCnvMetres, kCnvTokyoZone9Prj, SHPT_POLYLINE, true, ""},
      {"metres_noprj_in2", 2, &kCnvMetres, nullptr, SHPT_POLYLINE, true, ""},
      {"unreadable_prj", 1, &kCnvDegrees, "", SHPT_POLYLINE, true, ""},
      {"multipoint", 1, &kCnvDegrees, kCnvTokyoDegPrj, SHPT_MULTIPOINT, false,
       " はサポートしていないシェープタイプ MultiPoint [8] です。"},
      {"multipoint_plane", 2, &kCnvMetres, nullptr, SHPT_MULTIPOINT, false,
       " はサポートしていないシェープタイプ MultiPoint [8] です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is also the file name, so names must differ or one case would overwrite
    // another's set in the shared folder.
    const std::string path = CnvWriteSet(dir, c.name, *c.points, c.prj, c.type);
    vntest::ScopedMessageBoxes boxes;
    std::string remembered;
    CCnvFileDlg dlg(nullptr, remembered, c.mode);
    EXPECT_EQ(dlg.CheckShapefile(path.c_str()), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      // The messages in the table are UTF-8 and the dialog's texts Shift-JIS, hence the
      // conversion; the _sj literal is converted already. The path appears in full, as it was
      // passed in.
      EXPECT_EQ(boxes.OnlyText(), path + vn::Utf8ToSjis(c.message) + "\n" + "このファイルの変換を中止します。"_sj);
    }
  }
}

TEST(CnvFileDlg, MissingShapefileIsReportedAndRefused) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  std::string remembered;
  CCnvFileDlg dlg(nullptr, remembered, 1);
  const std::string path = dir.Path() + "absent.shp";
  EXPECT_FALSE(dlg.CheckShapefile(path.c_str()));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // With start position 0, rfind can match at the very beginning alone, so this asks whether the
  // text starts with the path. The wording after it is left open.
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(path, 0), 0u);
}

TEST(CnvFileDlg, AnEmptyOutputFolderConvertsNothing) {
  vntest::TempDir dir;
  const std::string tokyo = CnvWriteSet(dir, "tokyo", kCnvDegrees, kCnvTokyoDegPrj);
  vntest::ScopedMessageBoxes boxes;
  CnvRunDialog(1, {{tokyo}, "", false});
  EXPECT_EQ(boxes.OnlyText(), "出力先フォルダーを指定して下さい。"_sj);
}

// The refused file comes first in the list, so the second file's output proves that a refusal
// skips one file and does not end the run.
TEST(CnvFileDlg, OnlyTheTokyoFileOfTheListIsConverted) {
  vntest::TempDir dir;
  const std::string jgd = CnvWriteSet(dir, "jgd", kCnvDegrees, kCnvJgdDegPrj);
  const std::string tokyo = CnvWriteSet(dir, "tokyo", kCnvDegrees, kCnvTokyoDegPrj);
  const std::string out = dir.Path() + "out";  // made by the run, without the trailing separator
  vntest::ScopedMessageBoxes boxes;
  CnvRunDialog(1, {{jgd, tokyo}, out, false});
  const std::vector<std::string> texts = CnvTexts(boxes);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("新しく作成しますか？"_sj), std::string::npos) << "the missing folder is made on Yes";
  EXPECT_EQ(texts[1], jgd + " は世界測地系のファイルです。\nこのファイルの変換を中止します。"_sj);
  // The summary counts files written, not files listed: two were added and one came out.
  EXPECT_EQ(texts[2], "1 個のシェープファイルを出力しました。"_sj);
  EXPECT_FALSE(vn::PathExists((out + "/jgd.shp").c_str()));
  ASSERT_TRUE(vn::IsRegularFile((out + "/tokyo.shp").c_str()));

  Shp result;
  ASSERT_EQ(result.Read((out + "/tokyo.shp").c_str(), true), FR_SUCCESS);
  EXPECT_EQ(result.GetDatum(), DATUM_JGD2011);
  GSConv conv;
  // The expected point comes from GSConv directly, so the 1e-9 checks tie the dialog's output to
  // that class. They would also hold if neither moved the point; the last check closes that gap,
  // as 1e-3 degree of latitude is about 111 metres.
  GeoPoint expected{kCnvDegrees[0].x, kCnvDegrees[0].y};
  conv.ConvertPoint(expected);
  ASSERT_GE(result.PartCount(), 1);
  const MapPoint got = result.Part(1).points.front();
  EXPECT_NEAR(got.x, expected.x, 1e-9);
  EXPECT_NEAR(got.y, expected.y, 1e-9);
  EXPECT_GT(std::hypot(got.x - kCnvDegrees[0].x, got.y - kCnvDegrees[0].y), 1e-3) << "the datum shift";
}

TEST(CnvFileDlg, NothingConvertibleGivesItsSummary) {
  vntest::TempDir dir;
  const std::string metres = CnvWriteSet(dir, "metres", kCnvMetres, nullptr);
  vntest::ScopedMessageBoxes boxes;
  CnvRunDialog(1, {{metres}, CnvOutFolder(dir), false});
  const std::vector<std::string> texts = CnvTexts(boxes);
  // The refusal is followed by a summary with its own wording rather than a count of 0.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], metres + " は度単位ではありません。\nこのファイルの変換を中止します。"_sj);
  EXPECT_EQ(texts[1], "変換できるシェープファイルがありませんでした。"_sj);
}

// An existing output: No ends the run there without a summary, Yes replaces it; the box ticked never asks.
TEST(CnvFileDlg, AnExistingOutputIsReplacedOnlyWhenAgreed) {
  struct Case {
    const char* name;
    bool overwrite;
    int answer;
    bool replaced;
    // "ask" stands for the overwrite question, whose text holds a path that is not known until the
    // case has its temporary folder.
    std::vector<std::string> texts;
  };
  const std::string summary2 = "2 個のシェープファイルを出力しました。"_sj;
  // With No the run stops at a, so b is not written either. With Yes a is replaced and b is new,
  // which gives one question and a count of 2. The ticked box gives the same files without the
  // question.
  const Case cases[] = {
      {"no", false, vn::IDNO, false, {"ask"}},
      {"yes", false, vn::IDYES, true, {"ask", summary2}},
      {"ticked", true, 0, true, {summary2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string a = CnvWriteSet(dir, "a", kCnvDegrees, kCnvTokyoDegPrj);
    const std::string b = CnvWriteSet(dir, "b", kCnvDegrees, kCnvTokyoDegPrj);
    const std::string out = dir.Path() + "out/";
    // The three bytes are a marker: a shapefile header alone takes 100, so a size other than 3
    // means that the old output was replaced.
    const std::string old = dir.Write("out/a.shp", "old");
    vntest::ScopedMessageBoxes boxes;
    if (c.answer) boxes.Answer(c.answer);
    CnvRunDialog(1, {{a, b}, out, c.overwrite});
    std::vector<std::string> expected;
    for (const std::string& t : c.texts) {
      expected.push_back(t == "ask" ? old + " は既に存在します。\n上書きしますか？"_sj : t);
    }
    EXPECT_EQ(CnvTexts(boxes), expected);
    EXPECT_EQ(GetFileSizeByName(old.c_str()) != 3, c.replaced);
    EXPECT_EQ(vn::PathExists((out + "b.shp").c_str()), c.replaced) << "the run went on after the question";
  }
}

// The list keeps duplicates. The first pass writes out/a.shp, the second finds it there and asks,
// and the summary says 2 although a single output remains.
TEST(CnvFileDlg, TheSameFileTwiceIsConvertedTwiceAskingTheSecondTime) {
  vntest::TempDir dir;
  const std::string a = CnvWriteSet(dir, "a", kCnvDegrees, kCnvTokyoDegPrj);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  CnvRunDialog(1, {{a, a}, CnvOutFolder(dir), false});
  const std::vector<std::string> texts = CnvTexts(boxes);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("上書きしますか？"_sj), std::string::npos);
  EXPECT_EQ(texts[1], "2 個のシェープファイルを出力しました。"_sj);
}

TEST(CnvFileDlg, PlaneFilesAreConvertedInTheirZone) {
  vntest::TempDir dir;
  const std::string plane = CnvWriteSet(dir, "plane", kCnvMetres, kCnvTokyoZone9Prj);
  vntest::ScopedMessageBoxes boxes;
  CnvRunDialog(2, {{plane}, CnvOutFolder(dir), false});
  EXPECT_EQ(boxes.OnlyText(), "1 個のシェープファイルを出力しました。"_sj);
  Shp result;
  ASSERT_EQ(result.Read((dir.Path() + "out/plane.shp").c_str(), true), FR_SUCCESS);
  EXPECT_EQ(result.GetDatum(), DATUM_JGD2011);
  EXPECT_EQ(result.GetCoordSystem(), COORD_PLANE);
  EXPECT_EQ(result.GetPlaneZone(), 9);
  const MapPoint got = result.Part(1).points.front();
  // The shift near Tokyo moves a point by a few hundred metres.
  const double moved = std::hypot(got.x - kCnvMetres[0].x, got.y - kCnvMetres[0].y);
  // An unconverted result gives 0 and fails the lower bound; one written in degrees, near (139.6,
  // 35.6), would lie about 36 km away and fail the upper one.
  EXPECT_GT(moved, 100.0);
  EXPECT_LT(moved, 1000.0);
}

TEST(CnvFileDlg, ChoosersStartInTheRememberedFolderAndTheOutputEndsInASeparator) {
  vntest::TempDir dir;
  const std::string a = CnvWriteSet(dir, "a", kCnvDegrees, kCnvTokyoDegPrj);
  std::string remembered = "/start/";
  vntest::ScopedFileDialogs chooser;
  // The answers are taken in order, the first by the file chooser and the second by the folder
  // chooser. The second lacks a trailing slash, which the dialog must add.
  chooser.Answer({a});
  chooser.Answer({dir.Path() + "chosen"});
  std::string folderText;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CCnvFileDlg::IDC_ADD);
    d.ClickButton(CCnvFileDlg::IDC_BROWSE);
    folderText = d.GetDlgItemText(CCnvFileDlg::IDC_FOLDER);
  });
  CCnvFileDlg dlg(nullptr, remembered, 2);
  dlg.DoModal();
  ASSERT_EQ(chooser.Requests().size(), 2u);
  EXPECT_EQ(chooser.Requests()[0].initialFolder, "/start/");
  EXPECT_EQ(chooser.Requests()[0].filter, "シェープファイル (*.shp)|*.shp||"_sj);
  EXPECT_TRUE(chooser.Requests()[0].multiSelect);
  EXPECT_EQ(chooser.Requests()[1].initialFolder, dir.Path()) << "the folder of the file added";
  EXPECT_EQ(folderText, dir.Path() + "chosen/");
  EXPECT_EQ(dlg.Files(), std::vector<std::string>{a});
}

// The character-code command opens the list in its DBF mode, choosing from the remembered folder and
// remembering the folder of the table added.
TEST(CnvFileDlg, TheCharacterCodeCommandOpensTheListInItsDbfMode) {
  const ScopedGuiFilesUi filesUi;
  vntest::TempDir dir;
  DocFixture f;
  f.doc.SetDataFolder(DF_SOKUCHI, "/start/");
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  vntest::ScopedFileDialogs chooser;
  chooser.Answer({dir.Path() + "t.dbf"});
  std::string caption;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    caption = vn::FromQString(d.windowTitle());
    d.ClickButton(CCnvFileDlg::IDC_ADD);
  });
  // Execute returns after the list dialog has closed, so the caption is filled by then. The
  // document's DF_SOKUCHI folder is both where the chooser starts and where the new folder is
  // stored.
  ASSERT_TRUE(router.Execute(res::ID_CHARCODE_CONVERT));
  EXPECT_EQ(caption, CCnvFileDlg::ModeCaption(CCnvFileDlg::MODE_DBF_TO_SJIS));
  ASSERT_EQ(chooser.Requests().size(), 1u);
  EXPECT_EQ(chooser.Requests()[0].initialFolder, "/start/");
  EXPECT_EQ(f.doc.GetDataFolder(DF_SOKUCHI), dir.Path());
}

// The written output as GDAL reads it, when GDAL is there.
TEST(CnvFileDlg, GdalReadsTheShiftedOutput) {
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo not installed";
  vntest::TempDir dir;
  const std::string tokyo = CnvWriteSet(dir, "tokyo", kCnvDegrees, kCnvTokyoDegPrj);
  vntest::ScopedMessageBoxes boxes;
  CnvRunDialog(1, {{tokyo}, CnvOutFolder(dir), false});
  const std::string text = vntest::OgrInfo(dir.Path() + "out/tokyo.shp", "-al -q");
  // The scan starts at the first LINESTRING, so x and y are its first vertex, the one to compare
  // with kCnvDegrees[0]. The values have passed through printed decimals, hence 1e-7 and not the
  // 1e-9 used on the file itself.
  const std::size_t at = text.find("LINESTRING (");
  ASSERT_NE(at, std::string::npos) << text;
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "LINESTRING (%lf %lf", &x, &y), 2) << text;
  GSConv conv;
  GeoPoint expected{kCnvDegrees[0].x, kCnvDegrees[0].y};
  conv.ConvertPoint(expected);
  EXPECT_NEAR(x, expected.x, 1e-7);
  EXPECT_NEAR(y, expected.y, 1e-7);
  EXPECT_NE(text.find("first"), std::string::npos) << "the row kept";
}

TEST(CnvSokuchiDlg, EachButtonOpensTheListInItsMode) {
  std::vector<std::string> captions;
  // The same hook serves both levels. Each click on the outer dialog opens a list dialog, which
  // calls the hook again before the click returns, so the captions come in the order of the
  // clicks.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CCnvSokuchiDlg::IDD) {
      d.ClickButton(CCnvSokuchiDlg::IDC_LATLON);
      d.ClickButton(CCnvSokuchiDlg::IDC_PLANE);
      return;
    }
    captions.push_back(vn::FromQString(d.windowTitle()));
  });
  std::string folder;
  CCnvSokuchiDlg dlg(nullptr, folder);
  dlg.DoModal();
  EXPECT_EQ(captions, (std::vector<std::string>{"日本測地系 → 世界測地系（経緯度座標）"_sj,
                                                "日本測地系 → 世界測地系（平面直角座標）"_sj}));
}

}  // namespace
