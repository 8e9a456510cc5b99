// The background-data choosers: the code each button ends with, and which buttons the close and save
// choosers leave enabled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "gui/background/BakMenuDlg.h"
#include "platform/windows/MessageBox.h"

namespace {

using BakPairs = std::vector<std::pair<int, int>>;  // button id, result

// Runs a fresh dialog, pressing the button from the hook; returns DoModal's result and whether the button
// was enabled when the dialog opened.
template <class Make>
std::pair<int, bool> BakPress(const Make& make, int id) {
  // It stays false unless the hook runs, so a dialog that never opens also fails the enabled
  // check. The hook reads the state before the click, because a click may end the dialog.
  bool enabled = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    enabled = d.IsDlgItemEnabled(id);
    d.ClickButton(id);
  });
  // The dialog is made after the hook is in place, and each call makes a new one, so no state
  // carries over from one press to the next.
  auto dlg = make();
  return {dlg->DoModal(), enabled};
}

// Walks the table, not the dialog, so the size check comes first: a button added to the dialog
// without a table row fails there. Row order is not compared; each id is looked up on its own.
template <class Make>
void BakExpectResults(const char* name, const Make& make, const BakPairs& table) {
  // Never shown; only its button list is read. Each press below uses another dialog from make.
  auto probe = make();
  ASSERT_EQ(probe->Buttons().size(), table.size()) << name;
  for (const auto& [id, result] : table) {
    auto [got, enabled] = BakPress(make, id);
    EXPECT_TRUE(enabled) << name << " " << id;
    EXPECT_EQ(got, result) << name << " button " << id;
  }
}

}  // namespace

TEST(BakMenuDlg, EachButtonEndsWithItsKind) {
  // The same id means different things in different dialogs: 1071 ends with 27 here, 52 in the
  // raster chooser and 37 in the elevation one. The codes do not simply follow the ids either,
  // since 1073 gives 29 but 1074 gives 4.
  const BakPairs vecOpen = {{1071, 27}, {1072, 28}, {1073, 29}, {1074, 4},  {1075, 13}, {1076, 15},
                         {1077, 16}, {1078, 17}, {1079, 18}, {1080, 19}, {1081, 20}, {1082, 5}};
  const BakPairs rasOpen = {{1071, 52}, {1072, 51}, {1073, 50}, {1074, 58}, {1075, 53},
                         {1076, 57}, {1077, 55}, {1078, 54}, {1079, 56}};
  const BakPairs demOpen = {{1071, 37}, {1072, 38}, {1073, 39}, {1074, 40}, {1075, 41}, {1076, 42},
                         {1077, 43}, {1078, 44}, {1079, 45}, {1080, 46}, {1081, 47}, {1084, 3},
                         {1082, 49}, {1083, 48}};
  BakExpectResults("vector open", [] { return std::make_unique<CBakVecOpenMenuDlg>(); }, vecOpen);
  BakExpectResults("raster open", [] { return std::make_unique<CBakRasOpenMenuDlg>(); }, rasOpen);
  BakExpectResults("elevation open", [] { return std::make_unique<CBakDemOpenMenuDlg>(); }, demOpen);
}

TEST(BakMenuDlg, CloseChoosersGiveTheirKindWhenItIsOpen) {
  // The result of each button, checked against a document holding that kind only.
  struct Row {
    const char* menu;
    int id;
    int kind;
  };
  // Raster close ends button 1076 with 54, where raster open has 57 on 1076 and 54 on 1078, so ids
  // cannot be carried over between the two menus. A button with no row here is expected to be off
  // in every pass.
  const std::vector<Row> rows = {
      {"vector close", 1074, 13}, {"vector close", 1075, 15}, {"vector close", 1076, 16},
      {"vector close", 1077, 17}, {"vector close", 1078, 18}, {"vector close", 1080, 20},
      {"vector close", 1081, 5},  {"raster close", 1071, 52}, {"raster close", 1072, 51},
      {"raster close", 1073, 50}, {"raster close", 1074, 58}, {"raster close", 1075, 53},
      {"raster close", 1076, 54},
  };
  for (const Row& r : rows) {
    // Made inside the loop, so each row starts from an empty document and ends up with exactly one
    // layer.
    DocFixture f;
    CPuxDoc& doc = f.doc;
    // A null result means the kind is not an image kind, and the row falls through to the vector
    // lists.
    if (LayerList* images = doc.ImageLayers(r.kind)) {
      f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, static_cast<LayerKind>(r.kind)), *images);
    } else {
      // Kinds 16, 17 and 18 use the list found here; 13, 15, 20 and 5 replace it with lists of
      // their own. The assertion stops a kind with no list before it is dereferenced.
      LayerList* list = doc.ShpLayers(r.kind);
      if (r.kind == 13) list = &doc.KkdLayers();
      if (r.kind == 15) list = &doc.SalLayers();
      if (r.kind == 20) list = &doc.DxfLayers();
      if (r.kind == 5) list = &doc.BklLayers();
      ASSERT_NE(list, nullptr) << r.kind;
      auto layer = std::make_unique<FakeLayer>(0);
      layer->SetKind(static_cast<LayerKind>(r.kind));
      f.Add(std::move(layer), *list);
    }
    // The two branches build lambdas of different types, so a std::function returning the base
    // pointer holds either. It refers to this row's document and must not outlive the iteration.
    std::function<std::unique_ptr<CBakMenuDlg>()> make;
    if (r.menu[0] == 'v') {
      make = [&] { return std::make_unique<CBakVecCloseMenuDlg>(&doc); };
    } else {
      make = [&] { return std::make_unique<CBakRasCloseMenuDlg>(&doc); };
    }
    auto [got, enabled] = BakPress(make, r.id);
    EXPECT_TRUE(enabled) << r.menu << " " << r.id;
    EXPECT_EQ(got, r.kind) << r.menu << " " << r.id;
    // Every other button of the menu is off: its kind has nothing open.
    auto probe = make();
    // BakPress has already dropped its own hook when it returned. This one only reads states and
    // presses nothing, so one opening covers the whole menu.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (const auto& b : probe->Buttons()) {
        EXPECT_EQ(d.IsDlgItemEnabled(b.id), b.id == r.id) << r.menu << " with kind " << r.kind << ": " << b.id;
      }
    });
    probe->DoModal();
  }
}

TEST(BakMenuDlg, EmptyKindsAreOffAndCannotBeChosen) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // One layer in the list for kind 16 turns on 1076 alone. Button 1077 stands for kind 17, so its
  // click is ignored and the dialog ends with IDCANCEL.
  f.Add(std::make_unique<FakeLayer>(0), *doc.ShpLayers(16));
  auto [got, enabled] = BakPress([&] { return std::make_unique<CBakVecCloseMenuDlg>(&doc); }, 1077);
  EXPECT_FALSE(enabled) << "no plane Shapefile is open";
  EXPECT_EQ(got, vn::IDCANCEL);
  EXPECT_EQ(BakPress([&] { return std::make_unique<CBakVecCloseMenuDlg>(&doc); }, 1076).first, 16);

  // Registered images opened by any of the four choices close through the one button.
  f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_MAP), *doc.ImageLayers(57));
  // The image sits in the list for 57, yet the button ends with 54: a caller cannot tell from this
  // result which of the kinds is open.
  EXPECT_EQ(BakPress([&] { return std::make_unique<CBakRasCloseMenuDlg>(&doc); }, 1076).first, 54);
  EXPECT_EQ(BakPress([&] { return std::make_unique<CBakRasCloseMenuDlg>(&doc); }, 1075).first, vn::IDCANCEL);
}

TEST(BakMenuDlg, WithoutBackgroundDataTheSaveAndElevationCloseMenusAreOff) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // The document is not empty: it holds an image, which must not turn on any button of these three
  // menus.
  f.Add(std::make_unique<FakeImage>(MapRect{0, 0, 1, 1}, LK_IMG_NRM), *doc.ImageLayers(LK_IMG_NRM));
  std::vector<std::function<std::unique_ptr<CBakMenuDlg>()>> menus = {
      [&] { return std::make_unique<CBakSaveMenuDlg>(&doc); },
      [&] { return std::make_unique<CBakDemCloseMenuDlg>(&doc); },
      [&] { return std::make_unique<CBakVecCloseMenuDlg>(&doc); },
  };
  for (const auto& make : menus) {
    auto probe = make();
    // With no buttons the loop below would pass without checking anything.
    ASSERT_FALSE(probe->Buttons().empty());
    for (const auto& b : probe->Buttons()) {
      auto [got, enabled] = BakPress(make, b.id);
      EXPECT_FALSE(enabled) << probe->TemplateId() << " " << b.id;
      EXPECT_EQ(got, vn::IDCANCEL) << probe->TemplateId() << " " << b.id;
    }
  }
}

TEST(BakMenuDlg, SaveMenuButtonsFollowTheElevationOrder) {
  auto save = std::make_unique<CBakSaveMenuDlg>(nullptr);
  BakPairs got;
  // Copied into pairs so that the comparison covers order as well as content, which
  // BakExpectResults does not do. From 1081 on, the results run 37 to 47, then 49 and 48, as in
  // the elevation open chooser but without its 3.
  for (const auto& b : save->Buttons()) got.emplace_back(b.id, b.result);
  const BakPairs want = {{1071, 27}, {1072, 28}, {1073, 29}, {1081, 37}, {1082, 38}, {1083, 39},
                      {1084, 40}, {1085, 41}, {1086, 42}, {1087, 43}, {1088, 44}, {1089, 45},
                      {1090, 46}, {1091, 47}, {1092, 49}, {1093, 48}};
  EXPECT_EQ(got, want);
  // Without a document nothing is disabled, so the buttons can be pressed.
  EXPECT_EQ(BakPress([] { return std::make_unique<CBakSaveMenuDlg>(nullptr); }, 1093).first, 48);
}
