// On a real X server: through ツール > バッファ, クリップ and ディゾルブ, roads are buffered by 100 m, wells
// clipped to a district and districts dissolved by keyword; each result becomes the edit layer on top.
#include <QAction>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "controls/lists/CheckListBox.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "tools/overlay/OrvBufferDlg.h"
#include "tools/overlay/OrvClipDlg.h"
#include "tools/overlay/OrvDissolveDlg.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

namespace geometryx11 {

using namespace xdriver;

// Selects the combo item whose text begins with `name`.
void ChooseLayer(vn::CDialog& d, int id, const std::string& name) {
  // The match is a prefix test, so "roads" also finds an entry with an extension or more text
  // after the name. The loop does not stop at a match: with several, the last one stays selected.
  for (int i = 0; i < d.GetCount(id); ++i)
    if (d.GetItemText(id, i).rfind(name, 0) == 0) d.SetCurSel(id, i);
  // With nothing selected, the failure lists the entries that were offered, since the dialog is
  // gone by the time the test reports.
  if (d.GetCurSel(id) < 0) {
    std::string all;
    for (int i = 0; i < d.GetCount(id); ++i) all += "[" + d.GetItemText(id, i) + "]";
    ADD_FAILURE() << name << " not among " << all;
  }
}

// Takes over the layer, gives its records a keyword, writes it under `dir` and returns the path.
// The layer object is freed on return, so the test goes on with the file alone.
std::string WriteLayer(const vntest::TempDir& dir, std::unique_ptr<Gen> g, const char* name) {
  const std::string path = dir.Path() + name;
  g->UpdateExtent();
  // Records count from 1 and slot 0 is a filler, so a layer of 3 records needs 4 entries before
  // the loop below may index them.
  while (static_cast<int>(g->Attributes().size()) <= g->GetRecordCount())
    g->Attributes().push_back(std::make_unique<GENATR>());
  // Records 1 and 2 get "north" and later ones "south". For the three districts this makes two
  // groups, the number the dissolve step expects.
  for (int i = 1; i < static_cast<int>(g->Attributes().size()); ++i)
    g->Attributes()[static_cast<std::size_t>(i)]->texts[3] = i <= 2 ? "north" : "south";
  EXPECT_EQ(g->Write(path.c_str()), FR_SUCCESS) << name;
  return path;
}

TEST(App, RoadsAreBufferedWellsClippedAndDistrictsDissolvedThroughTheToolsMenu) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  auto roads = gentest::NewDegreeLayer(GEOM_LINE, "roads.gen");
  // The two roads meet at (139.71, 35.66), so their 100 m buffers overlap there and can merge into
  // the single polygon the first step expects.
  gentest::AddLine(*roads, {{139.70, 35.65}, {139.71, 35.66}}, 1);
  gentest::AddLine(*roads, {{139.71, 35.66}, {139.73, 35.66}}, 2);
  auto wells = gentest::NewDegreeLayer(GEOM_POINT, "wells.gen");
  // The first well lies in the first district and the second, at 139.80, lies east of the last
  // one, which ends at 139.76. Clipping therefore keeps one point.
  gentest::AddPoint(*wells, 139.705, 35.655, 1);
  gentest::AddPoint(*wells, 139.80, 35.655, 2);
  auto districts = gentest::NewDegreeLayer(GEOM_POLYGON, "districts.gen");
  // The squares start at 139.70, 139.72 and 139.74 with a side of 0.02, so neighbours share an
  // edge and can be dissolved. The label point is set to the middle of its square.
  for (int k = 0; k < 3; ++k) {
    const int i = gentest::AddPolygon(*districts, {gentest::Square(139.70 + 0.02 * k, 35.64, 0.02)}, k + 1);
    districts->Polygons()[i].label = {139.71 + 0.02 * k, 35.65};
  }
  const std::vector<std::string> paths = {WriteLayer(dir, std::move(roads), "roads.gen"),
                                          WriteLayer(dir, std::move(wells), "wells.gen"),
                                          WriteLayer(dir, std::move(districts), "districts.gen")};
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> opened;
  // One hook serves the three tools and tells their dialogs apart by template id. A dialog it does
  // not know just gets OK, and its id still goes into `opened` for the failure message.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    opened.push_back(d.TemplateId());
    if (d.TemplateId() == COrvBufferDlg::IDD) {
      ChooseLayer(d, COrvBufferDlg::IDC_LAYERS, "roads");
      d.SetDlgItemText(COrvBufferDlg::IDC_DISTANCE, "100");
      d.SetDlgItemText(COrvBufferDlg::IDC_NAME, "roads100");
    } else if (d.TemplateId() == COrvClipDlg::IDD) {
      ChooseLayer(d, COrvClipDlg::IDC_LAYERS, "wells");
      ChooseLayer(d, COrvClipDlg::IDC_CLIP_LAYERS, "districts");
      d.SetDlgItemText(COrvClipDlg::IDC_NAME, "wellsin");
    } else if (d.TemplateId() == COrvDissolveDlg::IDD) {
      ChooseLayer(d, COrvDissolveDlg::IDC_LAYERS, "districts");
      d.SetDlgItemText(COrvDissolveDlg::IDC_NAME, "byword");
      d.ClickButton(COrvDissolveDlg::IDC_MODE0 + 3);
      // Both list buttons are pressed before the check is set, because clearing afterwards would
      // take away the one field, index 3, that the dissolve needs.
      d.ClickButton(COrvDissolveDlg::IDC_SELECT_ALL);
      d.ClickButton(COrvDissolveDlg::IDC_CLEAR_ALL);
      if (auto* list = d.Item<CheckListBox2>(COrvDissolveDlg::IDC_FIELDS)) list->SetCheck(3, true);
    }
    d.ClickButton(vn::IDOK);
  });

  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  ASSERT_TRUE(doc.OpenUserLayerFiles(paths));
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 3; }));

  struct Step {
    int command;
    const char* name;
    int geom;
    int features;
  };
  const Step steps[] = {{res::ID_GEOM_BUFFER, "roads100.gen", GEOM_POLYGON, 1},
                        {res::ID_GEOM_CLIP, "wellsin.gen", GEOM_POINT, 1},
                        {res::ID_GEOM_DISSOLVE, "byword.gen", GEOM_POLYGON, 2}};
  for (const Step& s : steps) {
    // Results pile up as the steps run, from 3 layers to 4, 5 and 6, so the wait compares with the
    // count taken just before the command.
    const std::size_t before = doc.UserLayers().size();
    QAction* action = a.Frame().Action(s.command);
    ASSERT_TRUE(action) << s.name;
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), action, "alt+t")) << s.name;
    const bool added = PumpUntil([&] { return doc.UserLayers().size() == before + 1; });
    // Message boxes are reported before the assertion on `added`, which would otherwise end the
    // test without showing what the program said.
    for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
    ASSERT_TRUE(added) << s.name << " dialogs opened: " << opened.size();
    auto* top = dynamic_cast<Gen*>(doc.UserLayers().back());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(doc.GetEditLayer(), top) << s.name;
    EXPECT_EQ(top->GetPathName(), s.name);
    EXPECT_EQ(top->GetGeomType(), s.geom) << s.name;
    EXPECT_EQ(top->GetRecordCount(), s.features) << s.name;
  }
}

}  // namespace geometryx11
