// The private clipboard formats and pop-ups made from the menu resources.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Clipboard.h"
#include "util/ClipboardFormats.h"
#include "util/MenuLoad.h"

// The position in this list is the format index, so inserting or swapping a name shifts the index
// of those after it.
TEST(ClipboardFormats, TwentyThreeNamedFormatsInTheirOrder) {
  const std::vector<std::string> names = {
      "GEN_ARC",       "GEN_PNT",       "GEN_POL",       "GEN_TXT",   "GEN_ATR",     "GEN_CSV",
      "GEN_ARC_MER",   "GEN_PNT_MER",   "GEN_POL_MER",   "GEN_TXT_MER", "GENEX_ARC", "GENEX_PNT",
      "GENEX_POL",     "GENEX_ARC_MER", "GENEX_PNT_MER", "GENEX_POL_MER", "SHP_ARC", "SHP_PNT",
      "SHP_POL",       "SHP_DBF",       "SHP_ARC_MER",   "SHP_PNT_MER", "SHP_POL_MER"};
  ASSERT_EQ(static_cast<int>(names.size()), CLIP_FORMAT_COUNT);
  // Collecting the ids in a set shows that no two names share one: a repeated id would leave the
  // set smaller than the name list.
  std::set<unsigned> ids;
  for (int i = 0; i < CLIP_FORMAT_COUNT; ++i) {
    EXPECT_EQ(ClipFormatName(i), names[static_cast<std::size_t>(i)]);
    const unsigned id = GetClipFormat(i);
    EXPECT_NE(id, 0u);
    ids.insert(id);
    // The name is what other instances see: the same name always gives the same format.
    EXPECT_EQ(vn::RegisterClipboardFormat(names[static_cast<std::size_t>(i)].c_str()), id);
    EXPECT_EQ(vn::ClipboardMimeType(id), "application/x-veldenoka-" + names[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(ids.size(), names.size());
  // An index outside the range gives id 0 or a null name, so callers can test the result instead
  // of the index.
  EXPECT_EQ(GetClipFormat(-1), 0u);
  EXPECT_EQ(GetClipFormat(CLIP_FORMAT_COUNT), 0u);
  EXPECT_EQ(ClipFormatName(CLIP_FORMAT_COUNT), nullptr);
}

// The first argument picks the menu resource and the second a sub-menu by its position from 0.
// Item texts are compared as CP932 bytes, so the expected literal is converted first.
TEST(MenuLoad, SubMenusOfTheResourcesInCp932) {
  const vn::PopupMenu chart = LoadPopupMenu(141, 0);
  ASSERT_EQ(chart.items.size(), 2u);
  EXPECT_EQ(chart.items[0].id, 32891);
  EXPECT_EQ(chart.items[0].text, vntest::Sj("グラフ表示"));
  EXPECT_FALSE(chart.items[0].checked || chart.items[0].grayed);

  const vn::PopupMenu csv = LoadPopupMenu(141, 4);
  std::vector<int> ids;
  for (const vn::PopupItem& i : csv.items) ids.push_back(i.id);
  // Order matters here, including the entry with id 0 between 32858 and 32859.
  EXPECT_EQ(ids, (std::vector<int>{32855, 32857, 32856, 32858, 0, 32859, 57634}));

  const vn::PopupMenu selection2 = LoadPopupMenu(142, 4);
  ASSERT_FALSE(selection2.items.empty());
  EXPECT_NE(selection2.Find(32791), nullptr) << "the second selection pop-up has scale and rotate";
  EXPECT_EQ(LoadPopupMenu(142, 3).Find(32791), nullptr);

  // A position past the last sub-menu, an unknown resource and a negative position each give an
  // empty pop-up rather than an error.
  EXPECT_TRUE(LoadPopupMenu(141, 6).items.empty());
  EXPECT_TRUE(LoadPopupMenu(999, 0).items.empty());
  EXPECT_TRUE(LoadPopupMenu(141, -1).items.empty());
}
