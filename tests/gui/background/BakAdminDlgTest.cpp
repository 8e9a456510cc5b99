// The close list of a background kind: its rows, and what "閉じる" and "全て閉じる" close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/background/BakAdminDlg.h"
#include "gui/background/BakMenuDlg.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "platform/windows/MessageBox.h"

namespace {

// The document takes the layer over, and the returned pointer only refers to it.
FakeLayer* AddAdminLayer(DocFixture& f, LayerList& list, LayerKind kind, const char* path, const char* name) {
  auto layer = std::make_unique<FakeLayer>(0);
  layer->SetKind(kind);
  layer->SetPathName(path);
  layer->SetName(name);
  return f.Add(std::move(layer), list);
}

// The image goes into the document's own list for its kind, with a path made from the name, which
// the KML rows show beside it.
FakeImage* AddNamedImage(DocFixture& f, LayerKind kind, const char* name) {
  auto image = std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, kind);
  image->SetName(name);
  image->SetPathName((std::string("/img/") + name).c_str());
  return f.Add(std::move(image), *f.doc.ImageLayers(kind));
}

}  // namespace

TEST(BakAdminDlg, LayersOfOneFolderShareARowAndCloseTogether) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  // The third path differs only in letter case and must still count as the same folder, so three
  // layers make one row.
  for (const char* p : {"/d/5339/5339.txt", "/d/5339/5339.txt", "/D/5339/5339.TXT"}) {
    AddAdminLayer(f, doc.KkdLayers(), LK_KKD, p, "x");
  }
  AddAdminLayer(f, doc.KkdLayers(), LK_KKD, "/d/5340/5340.txt", "y");
  doc.AddVectorKindToDrawOrder(LK_KKD);
  CBakAdminDlg dlg(&doc, LK_KKD);
  // The hook runs while DoModal has the dialog open, so rows and buttons are tested in their live
  // state.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& admin = static_cast<CBakAdminDlg&>(d);
    // The layer added last is on top and therefore comes first.
    EXPECT_EQ(admin.RowTexts(), (std::vector<std::string>{"5340", "5339"})) << "from the top layer down";
    EXPECT_FALSE(admin.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE));
    EXPECT_TRUE(admin.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE_ALL));
    admin.SelectRow(1);
    EXPECT_TRUE(admin.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE));
    admin.ClickButton(CBakAdminDlg::IDC_CLOSE);
    EXPECT_FALSE(admin.IsEnded()) << "closing chosen rows keeps the list open";
    EXPECT_EQ(doc.KkdLayers().size(), 1u) << "all three layers of the folder went";
    EXPECT_EQ(admin.RowTexts(), (std::vector<std::string>{"5340"}));
    EXPECT_FALSE(admin.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE)) << "off until a row is chosen again";
  });
  // The hook leaves the dialog without ending it, and DoModal then reports a cancel.
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
}

TEST(BakAdminDlg, RowsByKind) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // The data managers are created before the DM, KBN and DEM holders are fetched from the
  // document.
  doc.CreateDataManagers(nullptr, nullptr);
  AddAdminLayer(f, *doc.ShpLayers(LK_SHP_PLANE), LK_SHP_PLANE, "/s/a.shp", "a");
  AddAdminLayer(f, *doc.ShpLayers(LK_SHP_PLANE), LK_SHP_PLANE, "/s/c.shp", "c");
  AddAdminLayer(f, *doc.ShpLayers(LK_SHP_PLANE), LK_SHP_PLANE, "/s/b.shp", "b");
  // The lower-case name tells the two orders apart: a sort that minds letter case would put
  // "ni-52-1" after both others, not first.
  for (const char* n : {"NI-53-2", "ni-52-1", "NJ-54"}) AddNamedImage(f, LK_IMG_GSI, n);
  for (const char* n : {"z.png", "a.png"}) AddNamedImage(f, LK_IMG_NRM, n);
  AddNamedImage(f, LK_IMG_KML, "over");
  for (const char* n : {"dm1", "dm2"}) {
    auto file = std::make_unique<FakeLayer>(0);
    file->SetName(n);
    doc.GetDmSet()->AddFile(std::move(file));
  }
  auto kbn = std::make_unique<FakeLayer>(0);
  kbn->SetName("FG-GML-5339");
  doc.GetKbnSet(LK_KBN)->AddLayer(std::move(kbn));
  struct Row {
    int kind;
    std::vector<std::string> rows;
  };
  // The order depends on the kind. Shape layers were added as a, c, b and are listed from the top
  // down, while the DM files keep the order they were added in. A kind with nothing open has an
  // empty list, and its close-all button is off.
  const std::vector<Row> table = {
      {LK_SHP_PLANE, {"b", "c", "a"}},
      {LK_IMG_GSI, {"ni-52-1", "NI-53-2", "NJ-54"}},  // series: by name, any letter case
      {LK_IMG_NRM, {"a.png", "z.png"}},               // from the top down
      {LK_IMG_KML, {"[over]  [/img/over]"}},
      {LK_DM, {"dm1", "dm2"}},
      {LK_KBN, {"FG-GML-5339"}},
      {LK_SHP_UTM, {}},
  };
  for (const Row& r : table) {
    CBakAdminDlg dlg(&doc, r.kind);
    // Dialog and hook are made anew for each kind, so each hook checks only its own row of the
    // table.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& admin = static_cast<CBakAdminDlg&>(d);
      EXPECT_EQ(admin.RowTexts(), r.rows) << r.kind;
      EXPECT_EQ(admin.IsDlgItemEnabled(CBakAdminDlg::IDC_CLOSE_ALL), !r.rows.empty()) << r.kind;
    });
    dlg.DoModal();
  }
}

TEST(BakAdminDlg, ChosenImagesAndMeshesClose) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  FakeImage* b = AddNamedImage(f, LK_IMG_GSI, "b");
  FakeImage* a = AddNamedImage(f, LK_IMG_GSI, "a");
  {
    CBakAdminDlg dlg(&doc, LK_IMG_GSI);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& admin = static_cast<CBakAdminDlg&>(d);
      // Images of this kind are sorted by name, so "b" is the second row although it was added
      // first.
      admin.SelectRow(1);  // "b"
      admin.ClickButton(CBakAdminDlg::IDC_CLOSE);
    });
    dlg.DoModal();
  }
  // The layer may be gone by now, so the pointer serves only as an address to ask about.
  EXPECT_FALSE(doc.OwnsLayer(b));
  EXPECT_TRUE(doc.OwnsLayer(a));

  for (const char* n : {"dm1", "dm2"}) {
    auto file = std::make_unique<FakeLayer>(0);
    file->SetName(n);
    doc.GetDmSet()->AddFile(std::move(file));
  }
  {
    CBakAdminDlg dlg(&doc, LK_DM);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto& admin = static_cast<CBakAdminDlg&>(d);
      admin.SelectRow(0);
      admin.ClickButton(CBakAdminDlg::IDC_CLOSE);
      EXPECT_EQ(admin.RowTexts(), std::vector<std::string>{"dm2"});
    });
    dlg.DoModal();
  }
  ASSERT_EQ(doc.GetDmSet()->GetFiles().size(), 1u);

  GsiDem* dem = doc.GetDemHandler(LK_DEM_TIFF);
  // The two meshes differ in their extent alone, which is how the one left at the end is
  // recognised.
  for (double x : {0.0, 5.0}) {
    auto mesh = std::make_unique<GsiDemMesh>();
    mesh->SetExtent({x, x, x + 1, x + 1});
    dem->AddMesh(std::move(mesh));
  }
  CBakAdminDlg dlg(&doc, LK_DEM_TIFF);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& admin = static_cast<CBakAdminDlg&>(d);
    ASSERT_EQ(admin.RowTexts().size(), 2u);
    admin.SelectRow(0);
    admin.ClickButton(CBakAdminDlg::IDC_CLOSE);
    EXPECT_EQ(admin.RowTexts().size(), 1u);
  });
  dlg.DoModal();
  ASSERT_EQ(dem->GetMeshes().size(), 1u);
  // Row 0 was the mesh at x = 0, so the one starting at 5 must remain.
  EXPECT_EQ(dem->GetMeshes().front()->GetExtent().xmin, 5.0);
}

TEST(BakAdminDlg, CloseAllClosesTheKindWithoutAChosenRowAndEnds) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  AddAdminLayer(f, doc.DxfLayers(), LK_DXF, "/x/09a.dxf", "09a");
  AddAdminLayer(f, doc.DxfLayers(), LK_DXF, "/x/09b.dxf", "09b");
  CBakAdminDlg dlg(&doc, LK_DXF);
  // No row is selected first, as closing everything does not depend on a choice. Unlike closing
  // chosen rows, it also ends the dialog, with IDOK.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(CBakAdminDlg::IDC_CLOSE_ALL); });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_TRUE(doc.DxfLayers().empty());
}

TEST(BakAdminDlg, SetsAndMeshesTurnTheirChooserButtonsOn) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  // An empty layer and a mesh without an extent are enough, because the buttons depend on whether
  // a set holds something, not on its content.
  doc.GetKbnSet(LK_KBN2500)->AddLayer(std::make_unique<FakeLayer>(0));
  doc.GetDemHandler(LK_DEM_NUM50)->AddMesh(std::make_unique<GsiDemMesh>());
  // Opens a chooser and collects the ids of its enabled buttons, in the order the dialog lists
  // them. The ids are gathered inside the hook, while the dialog is open, and returned after it
  // has closed.
  auto enabledIds = [](CBakMenuDlg& dlg) {
    std::vector<int> on;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (const auto& b : dlg.Buttons()) {
        if (d.IsDlgItemEnabled(b.id)) on.push_back(b.id);
      }
    });
    dlg.DoModal();
    return on;
  };
  CBakSaveMenuDlg save(&doc);
  // The save chooser offers both kinds, while each close chooser below shows only the one it is
  // responsible for. Ids belong to their dialog: the same elevation data is behind 1078 in the
  // last one, an id that is not on here.
  EXPECT_EQ(enabledIds(save), (std::vector<int>{1072, 1088}));
  CBakVecCloseMenuDlg vec(&doc);
  EXPECT_EQ(enabledIds(vec), (std::vector<int>{1072}));
  CBakDemCloseMenuDlg dem(&doc);
  EXPECT_EQ(enabledIds(dem), (std::vector<int>{1078}));
}
