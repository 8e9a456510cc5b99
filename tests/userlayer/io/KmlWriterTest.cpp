/*
 * Exports layers built in memory to KML and KMZ files in a temporary directory and checks what was
 * written: against a reference file, by searching for fragments, with the expat parser, and with
 * GDAL's ogrinfo where it is installed. Builder functions fill a layer, ExportText writes it and
 * returns the bytes, and small text helpers cut out placemarks and elements. Styles are written
 * once and shared, so a feature's look is checked by following its placemark's styleUrl to the
 * Style element. The last tests cover overlays and the packed archive.
 */
#include <gtest/gtest.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "exchange/KmzArchive.h"
#include "geodesy/WebMercator.h"
#include "layer/KmlExportOptions.h"
#include "platform/files/FileSys.h"
#include "userlayer/io/KmlWriter.h"
#include "view/PuxDraw.h"

namespace {

namespace fs = std::filesystem;
using gentest::AddEmptyAttributes;
using gentest::AddLine;
using gentest::AddPoint;
using gentest::AddPolygon;
using gentest::Square;
using vntest::Sj;

// The header of a PNG picture of the given size (all the probe reads).
std::string PngHeaderBytes(unsigned width, unsigned height) {
  // Signature, then the IHDR chunk: length 13, width, height and five bytes of format. Zero stands
  // where the checksum belongs, so this suits only a reader that takes the size and does not
  // verify the chunk. Explicit lengths keep the NUL bytes in the literals.
  std::string b("\x89PNG\r\n\x1a\n", 8);
  // PNG numbers have their highest byte first: 1000 is written as 00 00 03 E8.
  auto be32 = [&b](unsigned v) {
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
  };
  be32(13);
  b += "IHDR";
  be32(width);
  be32(height);
  b += std::string("\x08\x02\x00\x00\x00", 5);
  be32(0);
  return b;
}

// A JFIF segment of 20 bytes with the start mark, then a frame header. A reader has to step over
// the first segment by its length to reach the size.
std::string JpegHeaderBytes(unsigned width, unsigned height) {
  std::string b("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  // The frame header gives the height before the width, two bytes each: a picture of 300 x 600 is
  // written as 02 58 01 2C.
  b += static_cast<char>(height >> 8);
  b += static_cast<char>(height & 0xFF);
  b += static_cast<char>(width >> 8);
  b += static_cast<char>(width & 0xFF);
  b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return b;
}

// Each pair is a text's index and its value. The export uses text 0 as the name, 4 as the
// description, 5 as the picture and 6 as the link. The records must already exist.
void SetTexts(Gen& g, int i, std::initializer_list<std::pair<int, std::string>> texts) {
  for (const auto& [k, v] : texts) g.Attributes()[static_cast<std::size_t>(i)]->texts[k] = v;
}

// Occurrences of a text.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Searching on from at + 1 also finds occurrences that overlap.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Whether the bytes are well-formed XML.
bool IsWellFormedXml(const std::string& bytes, std::string* error = nullptr) {
  XML_Parser p = XML_ParserCreate(nullptr);
  // The final 1 says that no more data follows, so an element left open is an error too.
  const bool ok = XML_Parse(p, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
  // The error has to be read before the parser is freed.
  if (!ok && error) *error = XML_ErrorString(XML_GetErrorCode(p));
  XML_ParserFree(p);
  return ok;
}

// The fixture point layer: marks 3 and 30 in one colour, a deleted record, a longitude of 190 and a
// picture of 1000 x 500 pixels beside the output.
void BuildFixturePoints(Gen& g, const std::string& picture) {
  g.SetGeomType(GEOM_POINT);
  // One more than the three points, because record 0 is unused.
  AddEmptyAttributes(g, 4);
  AddPoint(g, 139.5, 35.5, 1);
  g.Points()[1].color = 0x0000FF;
  g.Points()[1].mark = 3;
  AddPoint(g, 140.0, 36.0, 2, ST_DELETED);
  // No other point has this colour, so a style written for the deleted point would show.
  g.Points()[2].color = 0x00FF00;
  AddPoint(g, 190.0, 35.25, 3);
  g.Points()[3].color = 0x0000FF;
  g.Points()[3].mark = 30;
  SetTexts(g, 1, {{0, Sj("地点1")}, {3, Sj("キーワード")}, {4, Sj("内容\r\n二行目")}, {5, picture}});
  SetTexts(g, 2, {{0, Sj("削除")}});
  // Angle brackets have to be escaped in the name, and a percent sign must not be taken for a
  // format.
  SetTexts(g, 3, {{0, Sj("地点<3>")}, {4, Sj("100% 完了")}});
}

// The placemarks of a KML text, in file order.
std::vector<std::string> Placemarks(const std::string& text) {
  std::vector<std::string> out;
  // The leading tab keeps the match to a placemark's opening line. Each piece stops before the
  // closing tag.
  for (std::size_t at = text.find("\t<Placemark>"); at != std::string::npos; at = text.find("\t<Placemark>", at + 1)) {
    out.push_back(text.substr(at, text.find("</Placemark>", at) - at));
  }
  return out;
}

// The text between the first `open` and the next `close`; empty when there is none.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t at = text.find(open);
  if (at == std::string::npos) return std::string();
  const std::size_t end = text.find(close, at + open.size());
  return end == std::string::npos ? std::string() : text.substr(at + open.size(), end - at - open.size());
}

// The Style element a placemark refers to by its styleUrl.
std::string StyleOfPlacemark(const std::string& text, const std::string& placemark) {
  // The reference has the form "#id" and the Style element carries the same id without the "#". A
  // missing reference gives an empty string, which then fails the caller's comparison.
  const std::string id = Between(placemark, "<styleUrl>#", "</styleUrl>");
  if (id.empty()) return std::string();
  return Between(text, "<Style id=\"" + id + "\">", "</Style>");
}

// What ogrinfo reports of every feature of a KML file, with the style each placemark refers to resolved
// into the feature.
std::string OgrFeatures(const std::string& path) {
  return vntest::OgrInfo(path, "--config LIBKML_RESOLVE_STYLE YES -al");
}

// Lines in one colour whose style codes give their widths: solid and dashed codes their own, geometric
// codes (11-59) their units digit, drawn codes 60-89 the units digit (0 counts as 1) plus 2, or plus 4
// for 70-79.
struct KmlLineCase {
  int style;
  int width;
};
// Examples: 59 gives 9, 60 gives 1 + 2 = 3, 69 gives 9 + 2 = 11 and 79 gives 9 + 4 = 13. Code 65
// comes twice, and several codes share a width, to show that equal looks share a style.
const KmlLineCase kKmlLineCases[] = {{3, 3},  {8, 1},  {59, 9},  {60, 3},  {65, 7}, {69, 11},
                                     {70, 5}, {75, 9}, {79, 13}, {80, 3},  {85, 7}, {65, 7}};

void BuildStyledLines(Gen& g) {
  g.SetGeomType(GEOM_LINE);
  const int n = static_cast<int>(std::size(kKmlLineCases));
  AddEmptyAttributes(g, n + 1);
  for (int i = 0; i < n; ++i) {
    const double y = i;
    // Each line is 3 long and then 4 up, 7 in all, one unit above the line before it, so its
    // coordinates tell which line it is.
    AddLine(g, {{0, y}, {3, y}, {3, y + 4}}, i + 1);
    g.Lines()[i + 1].color = 0x0000FF;
    g.Lines()[i + 1].lineStyle = kKmlLineCases[i].style;
    SetTexts(g, i + 1, {{0, "line" + std::to_string(i + 1)}});
  }
}

// Points in one colour whose mark codes give their icon scales: 0.4 for the marks below 6 and for 19-21,
// 0.6 for every other.
struct KmlMarkCase {
  int mark;
  const char* scale;
};
// The marks sit on both sides of each border: 5 and 6, 18 and 19, 21 and 22. Mark 6 comes again at
// the end to reuse a style that already exists.
const KmlMarkCase kKmlMarkCases[] = {{0, "0.4"},  {5, "0.4"},  {6, "0.6"},  {7, "0.6"}, {18, "0.6"},
                                     {19, "0.4"}, {21, "0.4"}, {22, "0.6"}, {6, "0.6"}};

void BuildMarkedPoints(Gen& g) {
  g.SetGeomType(GEOM_POINT);
  const int n = static_cast<int>(std::size(kKmlMarkCases));
  AddEmptyAttributes(g, n + 1);
  for (int i = 1; i <= n; ++i) {
    AddPoint(g, 139.0 + i, 35.0, i);
    g.Points()[i].color = 0x00FF00;
    // Points count from 1 and the table from 0.
    g.Points()[i].mark = kKmlMarkCases[i - 1].mark;
    SetTexts(g, i, {{0, "point" + std::to_string(i)}});
  }
}

// The features of an ogrinfo report, in file order.
std::vector<std::string> OgrFeatureBlocks(const std::string& report) {
  std::vector<std::string> out;
  for (std::size_t at = report.find("OGRFeature("); at != std::string::npos;) {
    // A block runs to the start of the next feature, or to the end of the report for the last one,
    // where next is npos and ends the loop.
    const std::size_t next = report.find("OGRFeature(", at + 1);
    out.push_back(report.substr(at, (next == std::string::npos ? report.size() : next) - at));
    at = next;
  }
  return out;
}

// A number of an OGR style string, such as the pen width ",w:" after "PEN(": -1 when there is none.
double OgrStyleNumber(const std::string& feature, const std::string& tool, const std::string& key) {
  // Searches in steps, style line first, then the tool, then the key, so that the same letters
  // earlier in the feature don't match. strtod stops at the first character that can't belong to
  // the number, such as a unit.
  const std::size_t style = feature.find("Style = ");
  if (style == std::string::npos) return -1;
  const std::size_t at = feature.find(tool, style);
  if (at == std::string::npos) return -1;
  const std::size_t value = feature.find(key, at);
  return value == std::string::npos ? -1 : std::strtod(feature.c_str() + value + key.size(), nullptr);
}

KmlExportOptions FixtureOptions() {
  KmlExportOptions o;
  // The ampersand must come out escaped in the document's name.
  o.documentName = Sj("テスト & 地点");
  return o;
}

std::string ExportText(Gen& g, const std::string& path, KmlExportOptions o = KmlExportOptions()) {
  // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. After a
  // failed export the text is whatever the file holds.
  EXPECT_EQ(g.ExportKml(path.c_str(), o), FR_SUCCESS);
  return vntest::ReadFileBytes(path);
}

}  // namespace

TEST(KmlWriter, FixturePointLayerMatchesTheReferenceFile) {
  vntest::TempDir dir;
  // The picture lies beside the output, so the document refers to it without the temporary
  // folder's name, which differs from run to run.
  const std::string picture = dir.Write("photo.png", PngHeaderBytes(1000, 500));
  Gen g;
  BuildFixturePoints(g, picture);
  KmlExportOptions o = FixtureOptions();
  const std::string out = dir.Path() + "points.kml";
  ASSERT_EQ(g.ExportKml(out.c_str(), o), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(out);
  // Compares whole files, so line ends, tabs and the order of elements count as well.
  EXPECT_EQ(bytes, vntest::ReadFileBytes(vntest::TestDataPath("userlayer/kml/points.kml")));
  std::string error;
  EXPECT_TRUE(IsWellFormedXml(bytes, &error)) << error;
}

TEST(KmlWriter, GdalReadsEveryFeatureWhenInstalled) {
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  vntest::TempDir dir;
  Gen points;
  BuildFixturePoints(points, dir.Write("photo.png", PngHeaderBytes(1000, 500)));
  const std::string pointPath = dir.Path() + "points.kml";
  ExportText(points, pointPath, FixtureOptions());
  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  AddEmptyAttributes(polygons, 3);
  AddPolygon(polygons, {Square(0, 0, 10), Square(1, 1, 2), Square(5, 5, 2)}, 1);
  // Three rings in one part are an outer ring with two holes; the {1, 1} below makes two separate
  // squares of one feature.
  polygons.Polygons()[1].ringsPerPart = {3};
  AddPolygon(polygons, {Square(20, 0, 5), Square(30, 0, 5)}, 2);
  polygons.Polygons()[2].ringsPerPart = {1, 1};
  const std::string polygonPath = dir.Path() + "polygons.kml";
  ExportText(polygons, polygonPath);
  // The point file has two features because the third is deleted. A polygon of two parts still
  // counts as one.
  for (const auto& [path, count] : {std::pair<std::string, int>{pointPath, 2}, {polygonPath, 2}}) {
    const std::string report = vntest::OgrInfo(path, "-al -so");
    EXPECT_NE(report.find("Feature Count: " + std::to_string(count)), std::string::npos) << report;
  }
}

TEST(KmlWriter, PolygonPartsAndRings) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddEmptyAttributes(g, 4);
  AddPolygon(g, {Square(0, 0, 1)}, 1);
  AddPolygon(g, {Square(0, 0, 10), Square(1, 1, 2), Square(5, 5, 2)}, 2);
  g.Polygons()[2].ringsPerPart = {3};
  AddPolygon(g, {Square(20, 0, 5), Square(21, 1, 1), Square(30, 0, 5)}, 3);
  // The first part takes two rings, a square and its hole, and the second part the remaining
  // square.
  g.Polygons()[3].ringsPerPart = {2, 1};
  for (int i = 1; i <= 3; ++i) g.Polygons()[i].fillColor = 0x112233;
  const std::string text = ExportText(g, dir.Path() + "p.kml");
  std::vector<std::string> placemarks;
  for (std::size_t at = text.find("\t<Placemark>"); at != std::string::npos; at = text.find("\t<Placemark>", at + 1)) {
    placemarks.push_back(text.substr(at, text.find("</Placemark>", at) - at));
  }
  ASSERT_EQ(placemarks.size(), 3u);
  struct Expect {
    int polygons, inner, multi;
  };
  // The third polygon, for example, gives two Polygon elements, one hole between them, and a
  // MultiGeometry to hold both. A single part is written without that wrapper.
  const Expect expect[3] = {{1, 0, 0}, {1, 2, 0}, {2, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Count(placemarks[i], "<Polygon>"), expect[i].polygons) << i;
    EXPECT_EQ(Count(placemarks[i], "<innerBoundaryIs>"), expect[i].inner) << i;
    EXPECT_EQ(Count(placemarks[i], "<MultiGeometry>"), expect[i].multi) << i;
  }
  EXPECT_NE(placemarks[1].find("\t\t\t<innerBoundaryIs><LinearRing><coordinates>\r\n\t\t\t\t1.00000000,1.00000000\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(text, "<Style id="), 1) << "one style per fill colour";
  // KML writes a colour as alpha, blue, green, red. The layer's value already has blue highest, so
  // its digits follow the alpha unchanged; 160 is a0.
  EXPECT_NE(text.find("\t\t\t<color>a0112233</color>\r\n"), std::string::npos) << "alpha 160, then 0x00BBGGRR";
  EXPECT_TRUE(IsWellFormedXml(text));
}

TEST(KmlWriter, LineStylesAndMidPoints) {
  vntest::TempDir dir;
  Gen g;
  BuildStyledLines(g);
  const std::string text = ExportText(g, dir.Path() + "l.kml");
  const std::vector<std::string> placemarks = Placemarks(text);
  ASSERT_EQ(placemarks.size(), std::size(kKmlLineCases));
  for (std::size_t i = 0; i < placemarks.size(); ++i) {
    SCOPED_TRACE("style " + std::to_string(kKmlLineCases[i].style));
    EXPECT_NE(placemarks[i].find("<name>line" + std::to_string(i + 1) + "</name>"), std::string::npos);
    const std::string style = StyleOfPlacemark(text, placemarks[i]);
    // The style is found through the placemark's own reference, so a line that points to another
    // line's style fails here even if all the styles are present.
    EXPECT_EQ(Between(style, "<width>", "</width>"), std::to_string(kKmlLineCases[i].width)) << placemarks[i];
    EXPECT_EQ(Between(style, "<color>", "</color>"), "ff0000ff") << "red as blue-green-red";
  }
  // The twelve lines have the widths 1, 3, 5, 7, 9, 11 and 13.
  EXPECT_EQ(Count(text, "<Style id="), 7) << "one style per width";
  EXPECT_TRUE(IsWellFormedXml(text));
  // Half of the length 7 lies 0.5 up the second segment: the web-map link points there.
  EXPECT_NE(text.find("maps?q=0.50000000,3.00000000&hl=ja"), std::string::npos);
  // One point is its own middle, and a line of length 0 must give its point rather than divide by
  // that length. No points at all give (0, 0).
  const MapPoint one[1] = {{2, 3}};
  EXPECT_EQ(KmlWriter::PolylineMidPoint(1, one), (MapPoint{2, 3}));
  const MapPoint same[2] = {{2, 3}, {2, 3}};
  EXPECT_EQ(KmlWriter::PolylineMidPoint(2, same), (MapPoint{2, 3}));
  EXPECT_EQ(KmlWriter::PolylineMidPoint(0, nullptr), (MapPoint{0, 0}));
}

TEST(KmlWriter, IconScaleFollowsTheMarkCode) {
  vntest::TempDir dir;
  Gen g;
  BuildMarkedPoints(g);
  const std::string text = ExportText(g, dir.Path() + "p.kml");
  const std::vector<std::string> placemarks = Placemarks(text);
  ASSERT_EQ(placemarks.size(), std::size(kKmlMarkCases));
  for (std::size_t i = 0; i < placemarks.size(); ++i) {
    SCOPED_TRACE("mark " + std::to_string(kKmlMarkCases[i].mark));
    // The IconStyle part is cut out first, so that the scale read is the icon's and not one from
    // another part of the style.
    const std::string icon = Between(StyleOfPlacemark(text, placemarks[i]), "<IconStyle>", "</IconStyle>");
    EXPECT_EQ(Between(icon, "<scale>", "</scale>"), kKmlMarkCases[i].scale) << placemarks[i];
  }
  EXPECT_EQ(Count(text, "<Style id="), 2) << "one colour, two sizes";
}

TEST(KmlWriter, GdalReadsEachPlacemarkWithItsOwnStyleWhenInstalled) {
  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "GDAL's ogrinfo is not installed";
  vntest::TempDir dir;
  Gen lines;
  BuildStyledLines(lines);
  const std::string linePath = dir.Path() + "lines.kml";
  ExportText(lines, linePath);
  std::string report = OgrFeatures(linePath);
  // The option that resolves styles belongs to this driver; with another one the style checks
  // below would fail for a reason that has nothing to do with the export.
  EXPECT_NE(report.find("using driver `LIBKML' successful"), std::string::npos) << report;
  std::vector<std::string> features = OgrFeatureBlocks(report);
  ASSERT_EQ(features.size(), std::size(kKmlLineCases)) << report;
  for (std::size_t i = 0; i < features.size(); ++i) {
    SCOPED_TRACE("line style " + std::to_string(kKmlLineCases[i].style));
    const std::string& f = features[i];
    EXPECT_NE(f.find("Name (String) = line" + std::to_string(i + 1) + "\n"), std::string::npos) << f;
    EXPECT_EQ(OgrStyleNumber(f, "PEN(", ",w:"), kKmlLineCases[i].width) << f;
    // OGR writes red, green, blue, alpha, so opaque red reads FF0000FF here and ff0000ff in the
    // KML file.
    EXPECT_NE(f.find("PEN(c:#FF0000FF,"), std::string::npos) << f;
    const std::string y = std::to_string(i);
    // The coordinates prove that feature i is line i + 1, in the order of the layer.
    EXPECT_NE(f.find("LINESTRING (0 " + y + ",3 " + y + ",3 " + std::to_string(i + 4) + ")"), std::string::npos) << f;
  }

  Gen points;
  BuildMarkedPoints(points);
  const std::string pointPath = dir.Path() + "points.kml";
  ExportText(points, pointPath);
  report = OgrFeatures(pointPath);
  features = OgrFeatureBlocks(report);
  ASSERT_EQ(features.size(), std::size(kKmlMarkCases)) << report;
  for (std::size_t i = 0; i < features.size(); ++i) {
    SCOPED_TRACE("mark " + std::to_string(kKmlMarkCases[i].mark));
    const std::string& f = features[i];
    EXPECT_NE(f.find("Name (String) = point" + std::to_string(i + 1) + "\n"), std::string::npos) << f;
    EXPECT_EQ(OgrStyleNumber(f, "SYMBOL(", ",s:"), std::strtod(kKmlMarkCases[i].scale, nullptr)) << f;
    EXPECT_NE(f.find(",c:#00FF00FF,"), std::string::npos) << f;
    // The first point has longitude 139 + 1, hence 140 for index 0.
    EXPECT_NE(f.find("POINT (" + std::to_string(140 + i) + " 35)"), std::string::npos) << f;
  }
}

TEST(KmlWriter, DescriptionsStayWholeAndWellFormed) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 4);
  for (int i = 1; i <= 3; ++i) AddPoint(g, 139.0 + i, 35.0, i);
  // 999 bytes and then a two-byte character: the cut at 1000 bytes must not split it.
  SetTexts(g, 1, {{4, std::string(999, 'a') + Sj("あい")}});
  // The same "]]>" needs two treatments: splitting inside the description's CDATA section, and
  // escaping in the name, which is plain text.
  SetTexts(g, 2, {{4, "a]]>b ]]]> <tag>"}, {0, "x]]>y"}});
  SetTexts(g, 3, {{4, "%s %d 100%"}});
  const std::string text = ExportText(g, dir.Path() + "d.kml");
  std::string error;
  EXPECT_TRUE(IsWellFormedXml(text, &error)) << error;
  EXPECT_EQ(Count(text, "<description>"), 3);
  // One byte is left after the 999 letters, too few for the next character, so the text ends with
  // the last "a".
  EXPECT_NE(text.find("<![CDATA[" + std::string(999, 'a') + "<br><br><a href="), std::string::npos);
  // Inside CDATA the tag stays as typed; only "]]>" is taken apart. Of the three brackets in
  // "]]]>" the first is ordinary text.
  EXPECT_NE(text.find("<![CDATA[a]]]]><![CDATA[>b ]]]]]><![CDATA[> <tag><br><br>"), std::string::npos);
  EXPECT_NE(text.find("<name>x]]&gt;y</name>"), std::string::npos);
  EXPECT_NE(text.find("<![CDATA[%s %d 100%<br><br>"), std::string::npos);
  // The section is closed after "]]" and a new one opens before ">", so a parser that joins the
  // sections gets "]]>" back.
  EXPECT_EQ(KmlWriter::CdataText("]]>]]>"), "]]]]><![CDATA[>]]]]><![CDATA[>");
  // Brackets that don't form a complete "]]>" are left alone.
  EXPECT_EQ(KmlWriter::CdataText("plain ] ]> ]]"), "plain ] ]> ]]");
}

TEST(KmlWriter, LatitudesBeyondNinetyAreSkippedAndCountedOnce) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddEmptyAttributes(g, 4);
  AddLine(g, {{139, 35}, {140, 36}}, 1);
  // One vertex out of range is enough to leave out the whole line; the next line fails at the
  // southern end.
  AddLine(g, {{139, 35}, {140, 95}}, 2);
  AddLine(g, {{139, -90.5}, {140, 36}}, 3);
  g.Lines()[2].color = 0x00FF00;  // a colour only the skipped lines have
  g.Lines()[3].color = 0x00FF00;
  // Takes the messages in place of a dialog, so it has to exist before the export starts.
  vntest::ScopedMessageBoxes boxes;
  const std::string text = ExportText(g, dir.Path() + "l.kml");
  EXPECT_EQ(Count(text, "<Placemark>"), 1);
  EXPECT_EQ(Count(text, "<Style id="), 1);
  // A latitude of 95 brought back into range by subtracting 180 would show as -85.
  EXPECT_EQ(text.find("-85.0"), std::string::npos) << "no folding of latitudes";
  // One message for the whole export, with the number of lines skipped.
  EXPECT_EQ(boxes.OnlyText(), Sj("緯度が -90～90 度の範囲にないデータが 2 件あります。\nこれらは書き出していません。"));
}

TEST(KmlWriter, FailedWritesLeaveNothingBehind) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 2);
  AddPoint(g, 139, 35, 1);
  KmlExportOptions o;
  const std::string out = dir.Path() + "p.kml";
  {
    // Only the save to the final path fails; writing anywhere else still works.
    vntest::ScopedSaveFault fault([&](const std::string& target) { return target == out; });
    EXPECT_EQ(g.ExportKml(out.c_str(), o), FR_WRITE_FAILED);
  }
  EXPECT_TRUE(fs::is_empty(dir.Path())) << "neither the file nor its temporary copy";
  dir.Write("p.kml", "previous");
  {
    vntest::ScopedSaveFault fault([&](const std::string& target) { return target == out; });
    // The new text must not reach the old file before the save as a whole succeeds.
    EXPECT_EQ(g.ExportKml(out.c_str(), o), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(out), "previous");
  const std::string missing = dir.Path() + "no-such-folder/p.kml";
  // A folder that does not exist is reported as a file that can't be opened, unlike the failed
  // saves above.
  EXPECT_EQ(g.ExportKml(missing.c_str(), o), FR_CANNOT_OPEN);
}

TEST(KmlWriter, StylesFollowClassificationAndIconScale) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 4);
  for (int i = 1; i <= 3; ++i) {
    AddPoint(g, 139.0 + i, 35.0, i);
    g.Points()[i].color = 0x010203;
    g.Points()[i].mark = 1;
    // -1 marks a point that no class matched. Point 2 then gets a class colour and mark, and the
    // other two keep -1.
    g.Points()[i].classColor = -1;
  }
  g.Points()[2].classColor = 0x0A0B0C;
  // Mark 40 gives the scale 0.6 where the point's own mark 1 gives 0.4, so the text shows which
  // mark was used.
  g.Points()[2].classMark = 40;
  g.SetDrawer(std::make_unique<PuxDraw>(nullptr, &g));
  PuxDraw* drawer = g.GetDrawer();
  VectorDispInfo disp = drawer->GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  // The settings were fetched as a copy, so the changed flag takes effect only once they are set
  // again.
  drawer->SetDisplaySettings(disp);
  // Held by reference: changing unmatch further down changes the drawer's own settings for the
  // next export.
  RankStyle& rank = drawer->CreateRankSettings();

  rank.unmatch = 1;
  std::string text = ExportText(g, dir.Path() + "a.kml");
  EXPECT_EQ(Count(text, "<Placemark>"), 3) << "unmatched features shown in their own colour";
  EXPECT_NE(text.find("<color>ff010203</color>\r\n\t\t\t<scale>0.4</scale>"), std::string::npos);
  EXPECT_NE(text.find("<color>ff0a0b0c</color>\r\n\t\t\t<scale>0.6</scale>"), std::string::npos);

  rank.unmatch = 0;
  text = ExportText(g, dir.Path() + "b.kml");
  // Only point 2 is left, and the style of the hidden points is gone too.
  EXPECT_EQ(Count(text, "<Placemark>"), 1) << "unmatched features hidden";
  EXPECT_EQ(Count(text, "<Style id="), 1);

  disp.displayFlags &= ~VDD_RANK;
  drawer->SetDisplaySettings(disp);
  KmlExportOptions o;
  o.iconScale = 1.5;
  text = ExportText(g, dir.Path() + "c.kml", o);
  EXPECT_EQ(Count(text, "<Placemark>"), 3) << "classification off";
  // Without classification, point 2 falls back to its own colour and mark, which are the same as
  // the others'.
  EXPECT_EQ(Count(text, "<Style id="), 1);
  // A scale given in the options replaces the one that follows from the mark, which would be 0.4
  // here.
  EXPECT_NE(text.find("<scale>1.5</scale>"), std::string::npos);
}

TEST(KmlWriter, EmptyLayersWriteHeadAndEndOnly) {
  vntest::TempDir dir;
  Gen deleted;
  deleted.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(deleted, 2);
  AddPoint(deleted, 139, 35, 1, ST_DELETED);
  Gen notes;
  notes.SetGeomType(GEOM_TEXT);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n"
      "</Document>\r\n</kml>\r\n";
  // With default options there is no document name either, and a deleted point leaves no style
  // behind.
  EXPECT_EQ(ExportText(deleted, dir.Path() + "a.kml"), expected);
  EXPECT_EQ(ExportText(notes, dir.Path() + "b.kml"), expected);
}

TEST(KmlWriter, PicturesAndLinks) {
  vntest::TempDir dir;
  const std::string small = dir.Write("pics/Small.PNG", PngHeaderBytes(200, 100));
  // Twice as high as wide. It is shown at 120 x 240, the longer side reduced to 240, while the 200
  // x 100 picture above gets no size at all.
  const std::string tall = dir.Write("pics/tall.jpg", JpegHeaderBytes(300, 600));
  const std::string linked = dir.Write("docs/note.txt", "note");
  // The export does not create folders, so both targets are made here.
  fs::create_directories(dir.Path() + "out");
  fs::create_directories(dir.Path() + "kmz");
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 6);
  for (int i = 1; i <= 5; ++i) AddPoint(g, 139.0 + i, 35.0, i);
  SetTexts(g, 1, {{5, small}, {6, linked}});
  SetTexts(g, 2, {{5, tall}, {6, "www.example.com/a"}});
  // A picture that does not exist is left out of the description, but the link beside it stays.
  SetTexts(g, 3, {{5, dir.Path() + "pics/missing.png"}, {6, "https://example.com/b"}});
  // A web address is used as it stands, with no size, since there is no file to read one from.
  SetTexts(g, 4, {{5, "http://example.com/p.jpg"}});
  KmlExportOptions o;
  // Switches off the web-map link, so that the expected descriptions can be written out in full.
  o.mapLink = 0;
  const std::string text = ExportText(g, dir.Path() + "out/p.kml", o);
  const std::vector<std::string> descriptions = {
      "<![CDATA[<img src=\"../pics/Small.PNG\" /><br><br><a href=\"file://" + linked + "\">" + "リンク" +
          "</a>&nbsp;&nbsp;&nbsp;&nbsp;]]>",
      "<![CDATA[<img src=\"../pics/tall.jpg\" width=\"120\" height=\"240\" /><br><br>"
      "<a href=\"https://www.example.com/a\">リンク</a>&nbsp;&nbsp;&nbsp;&nbsp;]]>",
      "<![CDATA[<a href=\"https://example.com/b\">リンク</a>&nbsp;&nbsp;&nbsp;&nbsp;]]>",
      "<![CDATA[<img src=\"http://example.com/p.jpg\" /><br><br>]]>",
      "<description><![CDATA[]]></description>",  // nothing to describe
  };
  for (const std::string& d : descriptions) EXPECT_NE(text.find(d), std::string::npos) << d << "\n" << text;

  // In a KMZ the pictures are copied next to the document, extensions in lower case.
  o.kmz = 1;
  ExportText(g, dir.Path() + "kmz/doc.kml", o);
  // The copy gets the extension in lower case but keeps the rest of its name and its bytes. The
  // document has to use the same spelling, which the next checks show.
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "kmz/files/Small.png"), PngHeaderBytes(200, 100));
  const std::string kmzText = vntest::ReadFileBytes(dir.Path() + "kmz/doc.kml");
  EXPECT_NE(kmzText.find("<img src=\"files/Small.png\" />"), std::string::npos);
  EXPECT_NE(kmzText.find("<img src=\"files/tall.jpg\" width=\"120\" height=\"240\" />"), std::string::npos);
}

TEST(KmlWriter, WebMercatorLayersAreWrittenInDegrees) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetCoordSystem(COORD_MERCATOR);
  AddEmptyAttributes(g, 2);
  double x = 0;
  double y = 0;
  // Projects the degrees to metres for the layer; the export must turn them back and match to
  // eight decimals.
  LonLatToMercatorXY(139.25, 35.75, x, y);
  AddPoint(g, x, y, 1);
  const std::string text = ExportText(g, dir.Path() + "m.kml");
  EXPECT_NE(text.find("<coordinates>139.25000000,35.75000000</coordinates>"), std::string::npos) << text;
  // The map link takes latitude first, the reverse of the coordinates element.
  EXPECT_NE(text.find("maps?q=35.75000000,139.25000000&hl=ja"), std::string::npos);
}

TEST(KmlWriter, LegendAndImageOverlays) {
  vntest::TempDir dir;
  KmlExportOptions o;
  const std::string path = dir.Path() + "legend.kml";
  {
    // The writer is gone at the end of the block, before the file is read.
    KmlWriter w;
    ASSERT_EQ(w.Open(path.c_str(), o), FR_SUCCESS);
    w.WriteLegendOverlay("files/legend & key.png");
    ASSERT_EQ(w.WriteFooter(), FR_SUCCESS);
  }
  const std::string text = vntest::ReadFileBytes(path);
  EXPECT_NE(text.find("\t<ScreenOverlay>\r\n\t\t<name>凡例</name>\r\n\t\t<color>e6ffffff</color>\r\n\t\t<Icon>\r\n"
                      "\t\t\t<href>files/legend &amp; key.png</href>\r\n"),
            std::string::npos);
  EXPECT_TRUE(IsWellFormedXml(text));

  // West, south, east, north. The east side 190 lies beyond 180 and is written as 190 - 360 =
  // -170.
  const double extent[4] = {139.0, 35.0, 190.0, 36.5};
  const std::string image = dir.Path() + "map.png";
  // The document takes the image's path with its extension changed to .kml, and refers to the
  // image by file name alone.
  ASSERT_EQ(KmlWriter::WriteImageOverlay(image.c_str(), extent), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "map.kml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
            "<GroundOverlay>\r\n\t<name>map</name>\r\n\t<Icon>\r\n\t\t<href>map.png</href>\r\n\t</Icon>\r\n"
            "\t<LatLonBox>\r\n\t\t<north>36.50000000</north>\r\n\t\t<south>35.00000000</south>\r\n"
            "\t\t<east>-170.00000000</east>\r\n\t\t<west>139.00000000</west>\r\n"
            "\t</LatLonBox>\r\n</GroundOverlay>\r\n</kml>\r\n");
  // A latitude of 95 can't be placed, so nothing is written and the call reports a cancelled
  // export.
  const double beyond[4] = {139.0, 35.0, 140.0, 95.0};
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(KmlWriter::WriteImageOverlay((dir.Path() + "far.png").c_str(), beyond), FR_CANCELLED);
  EXPECT_FALSE(fs::exists(dir.Path() + "far.kml"));
}

TEST(GenExportKml, KmzHoldsTheDocumentAndItsPictures) {
  vntest::TempDir dir;
  Gen g;
  BuildFixturePoints(g, dir.Write("Photo.PNG", PngHeaderBytes(1000, 500)));
  KmlExportOptions o = FixtureOptions();
  const std::string kmz = dir.Path() + "points.kmz";
  std::vector<vn::DirEntry> before;
  // Counted before the export and again right after it, ahead of unpacking, so only the export's
  // own work folder can make a difference.
  vn::ListDirectory(vn::PrivateTempFolder().c_str(), before);
  ASSERT_EQ(g.ExportKmz(kmz.c_str(), o), FR_SUCCESS);
  std::vector<vn::DirEntry> after;
  vn::ListDirectory(vn::PrivateTempFolder().c_str(), after);
  EXPECT_EQ(after.size(), before.size()) << "the work folder is removed";

  std::string kml;
  // Sets kml to the path of the unpacked document, from which its pictures are found.
  ASSERT_TRUE(UnzipKmz(kmz.c_str(), kml));
  const std::string text = vntest::ReadFileBytes(kml);
  EXPECT_NE(text.find("<img src=\"files/Photo.png\" width=\"240\" height=\"120\" />"), std::string::npos) << text;
  EXPECT_EQ(vntest::ReadFileBytes(GetFileFolder(kml.c_str()) + "files/Photo.png"), PngHeaderBytes(1000, 500));

  // The packer's failure is the export's result; the previous archive stays.
  vntest::ScopedSaveFault fault([&](const std::string& target) { return target == kmz; });
  const std::string previous = vntest::ReadFileBytes(kmz);
  // Only the archive's path is made to fail, so the document itself can still be written and the
  // failure comes from the packing step.
  EXPECT_EQ(g.ExportKmz(kmz.c_str(), o), FR_WRITE_FAILED);
  EXPECT_EQ(vntest::ReadFileBytes(kmz), previous);
}
