// KML and KMZ files imported through the document's file chooser: one text user layer per geometry kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "exchange/KmzArchive.h"
#include "userlayer/Gen.h"

namespace {

using vntest::Sj;

// The body goes inside a single Document, so callers pass placemarks only. Nothing checks or
// escapes it: an unclosed Placemark in the body makes the whole file malformed, which the "broken"
// case below relies on.
std::string KmlText(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
         body + "</Document></kml>\n";
}

// One point and two lines, so an import of this text gives two kinds of geometry. The tests count
// on the details: the longitude -170 lies west of -30, L2 is the second line, and L2 has three
// vertices where L1 has two.
const char kPointAndTwoLines[] =
    "<Placemark><name>駅</name><Point><coordinates>-170,35.5,10</coordinates></Point></Placemark>"
    "<Placemark><name>L1</name><LineString><coordinates>139,35 139.5,35.5</coordinates></LineString></Placemark>"
    "<Placemark><name>L2</name><LineString><coordinates>140,36 140.5,36.5 141,36</coordinates></LineString>"
    "</Placemark>";

// The index counts from 0 in the order of the document's layers. Null comes back both for an index
// past the end and for a layer that is not a Gen, so a caller checks the pointer before it uses
// the layer.
Gen* UserGen(DocFixture& f, std::size_t i) {
  if (i >= f.doc.UserLayers().size()) return nullptr;
  return dynamic_cast<Gen*>(*std::next(f.doc.UserLayers().begin(), static_cast<long>(i)));
}

// Sorted, so that a comparison does not depend on the order in which the layers were added:
// y-line.gen comes before y-point.gen whichever was made first.
std::vector<std::string> UserLayerPaths(DocFixture& f) {
  std::vector<std::string> out;
  for (const PuxData* layer : f.doc.UserLayers()) out.push_back(layer->GetPathName());
  std::sort(out.begin(), out.end());
  return out;
}

// Imports through the file chooser of a data type, as the menu does.
void ChooseAndImport(DocFixture& f, int type, const std::string& path) {
  // The answer has to be queued before OpenFilesOfType, because the chooser is opened and answered
  // while that call runs.
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({path});
  f.doc.OpenFilesOfType(type);
}

}  // namespace

TEST(DocImportKml, AFileOfPointsAndLinesGivesALayerOfEach) {
  vntest::TempDir dir;
  const std::string path = dir.Write("x.kml", KmlText(kPointAndTwoLines));
  DocFixture f;
  // Set up before the import, so that a message shown during it is recorded here. An empty list
  // afterwards means that the import had nothing to report.
  vntest::ScopedMessageBoxes boxes;
  ChooseAndImport(f, LK_CHOOSE_KML, path);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(f.doc.UserLayers().size(), 2u);
  Gen* points = UserGen(f, 0);
  Gen* lines = UserGen(f, 1);
  // Which of the two layers comes first is not what this test checks, so they are told apart by
  // geometry type. A null pointer is left alone here and fails in the assertions that follow.
  if (points && points->GetGeomType() != GEOM_POINT) std::swap(points, lines);
  ASSERT_NE(points, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(points->GetKind(), LK_GEN);
  // Two kinds from one file must not share a path, so each name gets its kind as a suffix: x.kml
  // gives x-point.gen and x-line.gen.
  EXPECT_EQ(points->GetPathName(), dir.Path() + "x-point.gen");
  EXPECT_EQ(lines->GetPathName(), dir.Path() + "x-line.gen");
  ASSERT_EQ(points->Points().Count(), 1);
  // Elements count from 1, so [1] is the first and only point. Its longitude is moved by a full
  // turn: -170 + 360 = 190.
  EXPECT_DOUBLE_EQ(points->Points()[1].x, 190.0) << "west of -30 follows on from the east";
  EXPECT_DOUBLE_EQ(points->Points()[1].y, 35.5);
  // Record 1 belongs to the first point, while the texts within a record count from 0. The
  // placemark name is written in the KML as UTF-8 and is expected back in the encoding that Sj
  // produces.
  EXPECT_STREQ(points->GetAttributeText(1, 0), Sj("駅").c_str());
  ASSERT_EQ(lines->Lines().Count(), 2);
  // The second line gets the number 2 and keeps all three vertices of L2.
  EXPECT_EQ(lines->Lines()[2].userId, 2);
  EXPECT_EQ(lines->Lines()[2].points.size(), 3u);
  EXPECT_GT(points->GetModifiedCount(), 0) << "never saved";
  EXPECT_EQ(f.doc.GetDataFolder(DF_KML), dir.Path());
  EXPECT_EQ(f.hooks.refits, std::vector<bool>{true}) << "the closing steps ran once";
}

// With a single kind of geometry no suffix is needed to keep paths apart, so x.kml gives x.gen and
// not x-line.gen. ImportKml is called directly, without the chooser.
TEST(DocImportKml, OnlyLinesTakeTheFileName) {
  vntest::TempDir dir;
  const std::string path =
      dir.Write("x.kml", KmlText("<Placemark><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>"));
  DocFixture f;
  f.doc.ImportKml({path});
  ASSERT_EQ(f.doc.UserLayers().size(), 1u);
  EXPECT_EQ(UserLayerPaths(f), std::vector<std::string>{dir.Path() + "x.gen"});
}

// Rings are stored as lines of the same layer, and pol.rings holds their indexes in Lines(). A
// hole must stay in the part of its outer ring: ringsPerPart is {3}, one part of three rings, and
// not {1, 1, 1}.
TEST(DocImportKml, PolygonWithTwoHolesIsOnePartOfThreeRings) {
  vntest::TempDir dir;
  const std::string path = dir.Write(
      "p.kml", KmlText("<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 4,0 4,4 0,4 0,0"
                       "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>"
                       "1,1 2,1 2,2 1,1</coordinates></LinearRing></innerBoundaryIs><innerBoundaryIs><LinearRing>"
                       "<coordinates>3,3 3.5,3 3.5,3.5 3,3</coordinates></LinearRing></innerBoundaryIs></Polygon>"
                       "</Placemark>"));
  DocFixture f;
  f.doc.ImportKml({path});
  Gen* gen = UserGen(f, 0);
  ASSERT_NE(gen, nullptr);
  ASSERT_EQ(gen->GetGeomType(), GEOM_POLYGON);
  ASSERT_EQ(gen->Polygons().Count(), 1);
  const GENPOL& pol = gen->Polygons()[1];
  EXPECT_EQ(pol.RingCount(), 3);
  EXPECT_EQ(pol.ringsPerPart, std::vector<std::int32_t>{3});
  // The outer ring comes first and carries the polygon's number. The holes carry -99999 instead,
  // so they cannot be mistaken for polygons with a number of their own.
  EXPECT_EQ(gen->Lines()[pol.rings[0]].userId, 1);
  EXPECT_EQ(gen->Lines()[pol.rings[1]].userId, -99999);
  EXPECT_EQ(gen->Lines()[pol.rings[2]].userId, -99999);
}

TEST(DocImportKml, PicturesAndLinksOfTheDescription) {
  vntest::TempDir dir;
  // The content is no image, so the picture sizes can come only from the width and height
  // attributes. This is the one picture of the three that exists on disk, and also the one with
  // the largest stated size, 300 by 200 against 100 by 50.
  dir.Write("b.png", "x");
  const std::string path = dir.Write(
      "d.kml", KmlText("<Placemark><description><![CDATA[<IMG SRC=a.JPG WIDTH=100 HEIGHT=50>"
                       "<img src=\"b.png\" width=\"300\" height=\"200\"><img src=c.gif>"
                       "<a href=\"http://e.example/p\">p</a>]]></description>"
                       "<Point><coordinates>139,35</coordinates></Point></Placemark>"));
  DocFixture f;
  f.doc.ImportKml({path});
  Gen* gen = UserGen(f, 0);
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(std::string(gen->GetAttributeText(1, 5)), dir.Path() + "b.png") << "the main one, made absolute";
  // Pictures come under one heading and links under another, every entry ended by CR LF. Tags are
  // recognised in either case and with or without quotes, as a.JPG shows; c.gif, which states no
  // size, is not listed.
  EXPECT_EQ(std::string(gen->GetAttributeText(1, 4)),
            Sj("画像ファイル\r\na.JPG\r\nb.png\r\nリンクファイル\r\nhttp://e.example/p\r\n"));
  EXPECT_EQ(std::string(gen->GetAttributeText(1, 6)), "http://e.example/p");
}

TEST(DocImportKml, FilesThatGiveNoLayer) {
  vntest::TempDir dir;
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    std::string message;  // after the path
  };
  // Each file fails in its own way. The entity &e; would stand for the coordinates 1,2 and give a
  // point if it were expanded, so the expected line error shows that a file declaring one is
  // refused.
  const Case cases[] = {
      {"not xml", "n.kml", "hello", "を開けませんでした。\nGoogle Earth KMLファイル ではありません。"},
      {"nothing importable", "e.kml", KmlText("<Placemark><name>x</name></Placemark>"),
       "\nVeldeNokaで読み込めるデータがありませんでした。"},
      {"broken", "b.kml", KmlText("<Placemark>"), "を開けませんでした。　行 "},
      {"declared entity", "t.kml",
       "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY e \"1,2\">]><kml><Placemark><Point><coordinates>&e;"
       "</coordinates></Point></Placemark></kml>",
       "を開けませんでした。　行 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write(c.name, c.bytes);
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    f.doc.ImportKml({path});
    EXPECT_TRUE(f.doc.UserLayers().empty());
    const std::string text = boxes.OnlyText();
    const std::string message = Sj(c.message.c_str());
    // A message that starts with a line break follows the path directly; the others are set off by
    // one space.
    const std::string head = message[0] == '\n' ? path + message : path + " " + message;
    // Only the beginning is compared, because the messages ending in 行 go on with details that the
    // cases do not spell out.
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_TRUE(f.hooks.refits.empty());
  }
}

TEST(DocImportKml, AKmzIsNamedAfterTheArchive) {
  vntest::TempDir dir;
  // The KML is packed from a separate folder, so doc.kml never lies next to the archive. The
  // expected paths therefore show that both name and folder come from y.kmz and not from the
  // packed entry.
  vntest::TempDir packed;
  packed.Write("doc.kml", KmlText(kPointAndTwoLines));
  const std::string kmz = dir.Path() + "y.kmz";
  ASSERT_EQ(WriteZipFromFolder(packed.Path().c_str(), kmz.c_str()), FR_SUCCESS);
  DocFixture f;
  vntest::ScopedMessageBoxes boxes;
  ChooseAndImport(f, LK_CHOOSE_KMZ, kmz);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(f.doc.UserLayers().size(), 2u);
  EXPECT_EQ(UserLayerPaths(f), (std::vector<std::string>{dir.Path() + "y-line.gen", dir.Path() + "y-point.gen"}));
  EXPECT_EQ(f.doc.GetDataFolder(DF_KML), dir.Path());
  EXPECT_EQ(f.doc.GetDataFolder(DF_GEN), dir.Path());
}

// Lines of one vertex cannot be imported: they are left out and counted in one message, and a kind left
// with nothing makes no layer.
TEST(DocImportKml, PlacemarksLeftOutAreCounted) {
  const std::string oneVertex = "<Placemark><LineString><coordinates>139,35</coordinates></LineString></Placemark>";
  // "Five of seven" counts lines only: L1 and L2 stay and the five short ones go, while the point
  // has its own layer. In the ring case the polygon loses its only ring, so no polygon layer is
  // made and the point layer alone remains.
  const struct {
    const char* what;
    std::string body;
    std::size_t layers;
    int skipped;
  } cases[] = {
      {"five of seven", kPointAndTwoLines + oneVertex + oneVertex + oneVertex + oneVertex + oneVertex, 2, 5},
      {"all lines", "<Placemark><Point><coordinates>139,35</coordinates></Point></Placemark>" + oneVertex, 1, 1},
      {"a ring of two points",
       "<Placemark><Point><coordinates>139,35</coordinates></Point></Placemark><Placemark><Polygon><outerBoundaryIs>"
       "<LinearRing><coordinates>139,35 140,35</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>",
       1, 1},
      {"none left out", kPointAndTwoLines, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vntest::TempDir dir;
    const std::string path = dir.Write("h.kml", KmlText(c.body));
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    f.doc.ImportKml({path});
    EXPECT_EQ(f.doc.UserLayers().size(), c.layers);
    // A count of zero must give no message at all, not one that reports 0.
    if (c.skipped == 0) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(),
                path + Sj("\n頂点の足りない図形が ") + std::to_string(c.skipped) + Sj(" 件あり、読み込みませんでした。"));
    }
  }
}

// A KML file is known by its root element, also written on one line or without the XML declaration.
TEST(DocImportKml, OneLineAndUndeclaredFilesImport) {
  const std::string body = "<Document><Placemark><Point><coordinates>139,35</coordinates></Point></Placemark></Document>";
  // The second text starts with a UTF-8 byte order mark and a comment, so the root element is not
  // the first thing in the file and no declaration announces XML.
  for (const std::string& text :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">" + body + "</kml>",
        "\xEF\xBB\xBF<!-- exported -->\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">" + body + "</kml>"}) {
    SCOPED_TRACE(text);
    vntest::TempDir dir;
    const std::string path = dir.Write("m.kml", text);
    DocFixture f;
    vntest::ScopedMessageBoxes boxes;
    ChooseAndImport(f, LK_CHOOSE_KML, path);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(f.doc.UserLayers().size(), 1u);
    EXPECT_EQ(UserGen(f, 0)->Points().Count(), 1);
  }
}
