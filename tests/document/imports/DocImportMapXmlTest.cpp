// Cadastral map XML imported as grouped user layers, placed by its zone or in the view, saved on request.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/FakeHooks.h"
#include "document/GenLayerFactory.h"
#include "geodesy/Distance.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "platform/files/FileSys.h"
#include "util/FileBytes.h"
#include "util/windows/PuxFolderNameDlg.h"

namespace {

using vntest::Sj;

// X runs north and Y runs east, as the corners of the sheet frame in MapXml show: the upper left
// one has X 100 and Y 0. Swapping them would mirror the parcel.
std::string Point(const std::string& id, double x, double y) {
  return "<zmn:GM_Point id=\"" + id + "\"><zmn:GM_Point.position><zmn:DirectPosition><zmn:X>" + std::to_string(x) +
         "</zmn:X><zmn:Y>" + std::to_string(y) + "</zmn:Y></zmn:DirectPosition></zmn:GM_Point.position></zmn:GM_Point>";
}
// A curve holds no coordinates, only references to two point ids, so both points have to be
// written under exactly these ids.
std::string Curve(const std::string& id, const std::string& a, const std::string& b) {
  return "<zmn:GM_Curve id=\"" + id + "\"><zmn:GM_Curve.segment><zmn:GM_LineString>"
         "<zmn:GM_Position.indirect><zmn:GM_PointRef.point idref=\"" + a + "\"/></zmn:GM_Position.indirect>"
         "<zmn:GM_Position.indirect><zmn:GM_PointRef.point idref=\"" + b + "\"/></zmn:GM_Position.indirect>"
         "</zmn:GM_LineString></zmn:GM_Curve.segment></zmn:GM_Curve>";
}

// A 100 m square parcel with its boundary lines and one boundary point; optionally a sheet frame.
std::string MapXml(const std::string& zoneText, const std::string& mapName, bool sheet) {
  // The three arguments choose what the tests vary: zoneText decides how the map is placed,
  // mapName names the group and the folder offered for saving, and sheet adds a fourth theme, 図郭.
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<地図 xmlns=\"urn:test:map\" xmlns:zmn=\"urn:test:zmn\">\n";
  s += "<地図名>" + mapName + "</地図名><座標系>" + zoneText + "</座標系><空間属性>";
  s += Point("A", 0, 0) + Point("B", 0, 100) + Point("C", 100, 100) + Point("D", 100, 0);
  // The four sides run A-B-C-D-A, each starting where the one before ends, so the surface below
  // can string them together in this order as a closed ring.
  s += Curve("AB", "A", "B") + Curve("BC", "B", "C") + Curve("CD", "C", "D") + Curve("DA", "D", "A");
  s += "<zmn:GM_Surface id=\"S\"><zmn:GM_SurfaceBoundary.exterior><zmn:GM_Ring><zmn:GM_CompositeCurve>"
       "<zmn:GM_CompositeCurve.generator idref=\"AB\"/><zmn:GM_CompositeCurve.generator idref=\"BC\"/>"
       "<zmn:GM_CompositeCurve.generator idref=\"CD\"/><zmn:GM_CompositeCurve.generator idref=\"DA\"/>"
       "</zmn:GM_CompositeCurve></zmn:GM_Ring></zmn:GM_SurfaceBoundary.exterior></zmn:GM_Surface>";
  s += "</空間属性><主題属性>";
  // The themes refer to the shared geometry by id: the parcel to surface S, the boundary point to
  // B, the boundary lines to AB and BC. The second line has no 線種別, so an import must cope with
  // that element being absent.
  s += "<筆><地番>1-2</地番><形状 idref=\"S\"/></筆>";
  s += "<筆界点><点番名>N1</点番名><形状 idref=\"B\"/></筆界点>";
  s += "<筆界線><線種別>実線</線種別><形状 idref=\"AB\"/></筆界線><筆界線><形状 idref=\"BC\"/></筆界線>";
  s += "</主題属性>";
  if (sheet)
    s += "<図郭><地図番号>12-3</地図番号><左下座標><zmn:X>0</zmn:X><zmn:Y>0</zmn:Y></左下座標>"
         "<左上座標><zmn:X>100</zmn:X><zmn:Y>0</zmn:Y></左上座標><右下座標><zmn:X>0</zmn:X><zmn:Y>100</zmn:Y></右下座標>"
         "<右上座標><zmn:X>100</zmn:X><zmn:Y>100</zmn:Y></右上座標></図郭>";
  return s + "\n</地図>\n";
}

std::string Bytes(const std::string& sjisPath) {
  std::string b;
  ReadWholeFile(sjisPath.c_str(), b);
  return b;
}

class ViewHooks : public FakeHooks {
 public:
  // The centre of this rectangle is 140, 36, which is where a map without a real coordinate system
  // is expected to land.
  bool GetVisibleMapRect(MapRect& out) const override {
    out = MapRect{139.0, 35.0, 141.0, 37.0};
    return true;
  }
};

// A document with its own view, its layer factory and a hook that answers the folder prompt. The
// hook captures this object, so the object has to stay in place for as long as the hook is
// installed.
struct MapXmlDoc {
  DocFixture f;
  ViewHooks view;
  GenLayerFactory factory;
  std::string folderShown;  // the folder the save prompt offered
  std::string folderTyped;  // empty: cancel the prompt
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CPuxFolderNameDlg::IDD);
    folderShown = d.GetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER);
    // The offered folder has been recorded by now, so folderShown is filled even when the prompt
    // is cancelled.
    if (folderTyped.empty()) {
      d.ClickButton(vn::IDCANCEL);
      return;
    }
    d.SetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER, folderTyped);
    d.ClickButton(vn::IDOK);
  }};
  MapXmlDoc() {
    f.doc.SetViewHooks(&view);
    f.doc.SetUserLayerFactory(&factory);
  }
  // The group is left out because it is not a Gen. The order is kept as it is in the document,
  // since a test checks it.
  std::vector<std::string> LayerNames() {
    std::vector<std::string> out;
    for (const PuxData* l : f.doc.UserLayers())
      if (dynamic_cast<const Gen*>(l)) out.push_back(l->GetPathName());
    return out;
  }
};

}  // namespace

TEST(DocImportMapXml, ZoneNineLayersInOrderInOneGroup) {
  vntest::TempDir dir;
  const std::string path = dir.Write("m.xml", MapXml("公共座標9系", "A", false));
  MapXmlDoc d;
  vntest::ScopedMessageBoxes boxes;
  // Declining the save question ends the matter: the single box counted below is that question
  // itself.
  boxes.Answer(vn::IDNO);
  EXPECT_TRUE(d.f.doc.ImportMapXml({path}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("読み込んだデータを保存しますか？"));
  EXPECT_EQ(d.LayerNames(), (std::vector<std::string>{dir.Path() + Sj("筆界点.gen"), dir.Path() + Sj("筆界線.gen"),
                                                      dir.Path() + Sj("筆.gen")}));
  // Three Gen layers and their group, which comes last. The group is named after the 地図名 in the
  // file, not after m.xml.
  ASSERT_EQ(d.f.doc.UserLayers().size(), 4u);
  const PuxData* group = d.f.doc.UserLayers().back();
  EXPECT_EQ(group->GetKind(), LK_GROUP_USER);
  EXPECT_EQ(group->GetPathName(), "A");
  for (const PuxData* l : d.f.doc.UserLayers()) {
    if (!dynamic_cast<const Gen*>(l)) continue;
    EXPECT_EQ(l->GetParentGroup(), group);
    EXPECT_EQ(l->GetDatum(), DATUM_JGD2011);
    EXPECT_EQ(l->GetPlaneZone(), 9);
    // Zone 9's origin, 139°50'E 36°N; everything lies within 100 m of it.
    EXPECT_NEAR((l->GetExtent().xmin + l->GetExtent().xmax) / 2, 139.0 + 50.0 / 60.0, 0.002);
    // The tolerance of 0.002 degrees is roughly 200 m, wide enough for the centre of the square,
    // which lies 50 m from the origin along each axis, yet far too narrow for the origin of
    // another zone.
    EXPECT_NEAR((l->GetExtent().ymin + l->GetExtent().ymax) / 2, 36.0, 0.002);
  }
  EXPECT_EQ(d.f.doc.GetDataFolder(DF_ZMN), dir.Path());
}

TEST(DocImportMapXml, ArbitraryCoordinatesSitAtTrueSizeInTheViewCentre) {
  vntest::TempDir dir;
  const std::string path = dir.Write("m.xml", MapXml("任意座標系", "A", false));
  MapXmlDoc d;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  ASSERT_TRUE(d.f.doc.ImportMapXml({path}));
  // The last layer is the group, so the one before it is the parcel layer, 筆.
  const PuxData* parcels = *std::next(d.f.doc.UserLayers().rbegin());
  ASSERT_NE(dynamic_cast<const Gen*>(parcels), nullptr);
  const MapRect e = parcels->GetExtent();
  EXPECT_NEAR((e.xmin + e.xmax) / 2, 140.0, 1e-9);
  EXPECT_NEAR((e.ymin + e.ymax) / 2, 36.0, 1e-9);
  // Degrees times 3600 are seconds of arc, and times the metres per second at latitude 36 they
  // give the width on the ground. Longitude and latitude need separate factors, so a square in
  // metres is not a square in degrees.
  EXPECT_NEAR((e.xmax - e.xmin) * 3600 * MetresPerSecondLon(36.0), 100.0, 1e-6);
  EXPECT_NEAR((e.ymax - e.ymin) * 3600 * MetresPerSecondLat(36.0), 100.0, 1e-6);
}

TEST(DocImportMapXml, SavingMakesTheFolderAndAsksBeforeReplacing) {
  vntest::TempDir dir;
  // The map name carries path separators on purpose. Taking the two slashes out of ../up/地図 leaves
  // ..up地図, which is a single folder name and cannot lead out of the offered directory.
  const std::string path = dir.Write("m.xml", MapXml("公共座標9系", "../up/地図", true));
  {
    MapXmlDoc d;
    // Neither new nor deeper exists yet, so both levels have to be created, and the typed path has
    // no slash at its end.
    d.folderTyped = dir.Path() + "new/deeper";
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    ASSERT_TRUE(d.f.doc.ImportMapXml({path}));
    // Separators and ".." of the map name do not reach the folder offered.
    EXPECT_EQ(d.folderShown, dir.Path() + Sj("..up地図"));
    const std::string saved = dir.Path() + "new/deeper/";
    for (const char* name : {"図郭.gen", "図郭.csv", "図郭_1.csv", "筆.gen", "筆_1.csv", "筆界線.gen"})
      EXPECT_TRUE(vn::PathExists((saved + Sj(name)).c_str())) << name;
    EXPECT_NE(Bytes(saved + Sj("図郭_1.csv")).find("12-3"), std::string::npos);
  }
  {
    // Again into the same folder: declining the replacement of the sheet frames keeps them as they were.
    const std::string saved = dir.Path() + "new/deeper/";
    const std::string frames = saved + Sj("図郭.gen");
    const std::string before = Bytes(frames);
    // The extra line marks the existing file: replacing it would drop the line, so finding it
    // afterwards proves the file was left alone.
    std::FILE* f = vn::OpenFile(frames.c_str(), "ab");
    std::fputs("# kept\n", f);
    std::fclose(f);
    MapXmlDoc d;
    d.folderTyped = saved;
    vntest::ScopedMessageBoxes boxes;
    // Answers are used in the order queued: first the question whether to save, then the one about
    // 図郭.gen. That is why the replacement question is box 1 further down.
    boxes.Answer(vn::IDYES);  // save
    boxes.Answer(vn::IDNO);   // do not replace 図郭.gen
    // Declining a replacement is not a failure, and the import still returns true.
    ASSERT_TRUE(d.f.doc.ImportMapXml({path}));
    EXPECT_EQ(Bytes(frames), before + "# kept\n");
    EXPECT_EQ(boxes.Boxes()[1].text, frames + Sj(" は既に存在します。\n上書きしますか？"));
  }
}
