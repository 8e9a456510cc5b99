// The menu, toolbar, accelerator and string tables fit together.
#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/BarTables.h"
#include "resources/MenuTable.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

namespace {

// The menu is a flat list, so nesting is recovered with a depth counter: a Popup opens a level and
// an End closes one. A title counts as top-level only if depth is still 0 when its Popup is met,
// which is why the test comes before the increment. Popup A, Popup B, End, End, Popup C yields A
// and C.
std::vector<std::string> TopLevelTitles(const res::MenuResource& menu) {
  std::vector<std::string> titles;
  int depth = 0;
  for (std::size_t i = 0; i < menu.count; ++i) {
    const res::MenuEntry& e = menu.entries[i];
    if (e.kind == res::MenuEntryKind::Popup) {
      if (depth == 0) titles.push_back(e.text);
      ++depth;
    } else if (e.kind == res::MenuEntryKind::End) {
      --depth;
    }
  }
  return titles;
}

}  // namespace

TEST(ResourceTables, StringTableIsSortedAndSplitsPromptAndTip) {
  std::size_t count = 0;
  const res::StringEntry* table = res::StringTable(count);
  ASSERT_GT(count, 0u);
  // Strictly less, so a repeated id fails here as well as one out of order.
  for (std::size_t i = 1; i < count; ++i) EXPECT_LT(table[i - 1].id, table[i].id) << table[i].id;
  EXPECT_STREQ(res::FindString(res::IDS_APP_TITLE), "VeldeNoka v5.4.0");
  EXPECT_STREQ(res::FindString(res::IDS_VERSION), "Version 5.4.0");
  // An id without an entry gives nullptr, while a missing short text, as for 59143 below, gives an
  // empty string.
  EXPECT_EQ(res::FindString(1), nullptr);
  EXPECT_EQ(res::CommandPrompt(32771), "ワークファイルを開きます。");
  EXPECT_EQ(res::CommandTip(32771), "ワークファイルを開く");
  EXPECT_EQ(res::CommandTip(59143), "") << "a pane text has no short text";
  EXPECT_EQ(res::CommandPrompt(59143), "スケールバー");
}

TEST(ResourceTables, MenusAreBalancedAndEveryItemHasAStringEntry) {
  for (int id : {128, 141, 142}) {
    const res::MenuResource* menu = res::FindMenuResource(id);
    ASSERT_NE(menu, nullptr) << id;
    int depth = 0;
    for (std::size_t i = 0; i < menu->count; ++i) {
      const res::MenuEntry& e = menu->entries[i];
      if (e.kind == res::MenuEntryKind::Popup) ++depth;
      if (e.kind == res::MenuEntryKind::End) --depth;
      // Checked at every entry because the final balance alone can hide a stray End: End followed
      // by Popup passes through -1 and still finishes at 0.
      ASSERT_GE(depth, 0) << id;
      if (e.kind == res::MenuEntryKind::Item) {
        EXPECT_GT(depth, 0) << "item outside a pop-up in " << id;
        EXPECT_NE(res::FindString(e.id), nullptr) << "menu " << id << " item " << e.id;
        EXPECT_NE(e.text, nullptr);
      }
    }
    EXPECT_EQ(depth, 0) << id;
  }
  EXPECT_EQ(res::FindMenuResource(129), nullptr);
}

TEST(ResourceTables, MainMenuOrderAndItsCommandsOnce) {
  const res::MenuResource* menu = res::FindMenuResource(res::IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  const std::vector<std::string> titles = TopLevelTitles(*menu);
  // The fixed indexes below rely on this size, so a mismatch has to stop the test here.
  ASSERT_EQ(titles.size(), 14u);
  EXPECT_EQ(titles[0], "ファイル(&F)");
  EXPECT_EQ(titles[1], "編集(&E)") << "the undo texts are looked up in the second menu";
  EXPECT_EQ(titles[res::kDataMenuPosition], "CSVデータ(&C)");
  EXPECT_EQ(titles.back(), "ヘルプ(&H)");
  std::set<int> seen;
  for (std::size_t i = 0; i < menu->count; ++i) {
    const res::MenuEntry& e = menu->entries[i];
    if (e.kind == res::MenuEntryKind::Item) {
      // insert reports false in second when the id is already in the set, so a command listed
      // under two pop-ups fails too.
      EXPECT_TRUE(seen.insert(e.id).second) << "twice: " << e.id;
    }
  }
  // The stored text is compared whole, including the & mnemonic and the shortcut after the tab.
  EXPECT_STREQ(res::FindMenuItemText(128, 57643), "元に戻す(&U)\tCtrl+Z");
  EXPECT_STREQ(res::FindMenuItemText(128, 32796), "選択\tS");
  // 32815 has no item in this menu; the accelerator test below finds it under Y.
  EXPECT_EQ(res::FindMenuItemText(128, 32815), nullptr) << "reached by its key only";
}

TEST(ResourceTables, ToolbarsInDockingOrderWithKnownCommands) {
  std::size_t count = 0;
  const res::ToolbarResource* toolbars = res::Toolbars(count);
  ASSERT_EQ(count, 4u);
  // The table order matters and is not numeric: 135 comes before 134.
  const int ids[] = {128, 133, 135, 134};
  const char* captions[] = {"標準", "編集レイヤ", "情報・計測", "画像位置合せ"};
  const std::size_t buttons[] = {29, 3, 6, 11};
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(toolbars[i].id, ids[i]);
    EXPECT_STREQ(toolbars[i].caption, captions[i]);
    EXPECT_EQ(toolbars[i].count, buttons[i]);
    for (std::size_t b = 0; b < toolbars[i].count; ++b) {
      const int id = toolbars[i].buttons[b];
      // An id of 0 names no command and needs no tooltip, yet it still counts towards the button
      // totals above.
      if (id != 0) {
        EXPECT_FALSE(res::CommandTip(id).empty()) << "button " << id << " has a tooltip";
      }
    }
  }
  EXPECT_EQ(res::FindToolbar(133)->buttons[0], res::ID_EDITLAYER_COMBO);
  EXPECT_EQ(res::FindToolbar(999), nullptr);
}

TEST(ResourceTables, AcceleratorsAreValidKeysOfKnownCommands) {
  std::size_t count = 0;
  const res::Accelerator* keys = res::Accelerators(count);
  std::set<std::string> seen;
  // Keyed by the spelling in the table, whereas seen holds the spelling normalised by Qt, so two
  // ways of writing one key still count as a duplicate.
  std::map<std::string, int> byKey;
  for (std::size_t i = 0; i < count; ++i) {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(keys[i].key));
    // A count of 1 means a single key combination; a chain such as "Ctrl+K, Ctrl+C" would give 2.
    EXPECT_EQ(sequence.count(), 1) << keys[i].key;
    EXPECT_NE(res::FindString(keys[i].id), nullptr) << keys[i].id;
    EXPECT_TRUE(seen.insert(sequence.toString().toStdString()).second) << "key twice: " << keys[i].key;
    byKey[keys[i].key] = keys[i].id;
  }
  // operator[] adds 0 for a key that is absent, so a lost accelerator shows up as a failed
  // comparison.
  EXPECT_EQ(byKey["T"], 32816) << "T picks split line or reshape polygon";
  EXPECT_EQ(byKey["Y"], 32815);
  EXPECT_EQ(byKey["Num+2"], 32822);
  EXPECT_NE(QKeySequence::fromString("Num+2"), QKeySequence::fromString("2"));
}

TEST(ResourceTables, StatusPanes) {
  std::size_t count = 0;
  const res::StatusPane* panes = res::StatusPanes(count);
  ASSERT_EQ(count, 5u);
  EXPECT_EQ(panes[0].id, 0);
  EXPECT_EQ(panes[1].id, res::ID_INDICATOR_SCALEBAR);
  EXPECT_EQ(panes[1].fixedWidth, 180);
  EXPECT_STREQ(panes[2].sizingText, " 1：340,000,000#");
  EXPECT_STREQ(panes[3].sizingText, " N 35:00:00.00##E 135:00:00.00#");
  EXPECT_STREQ(panes[4].sizingText, " H: 1000.00 m#");
  // Starts at 1 because pane 0 has id 0 and so no string to look up.
  for (std::size_t i = 1; i < count; ++i) EXPECT_NE(res::FindString(panes[i].id), nullptr);
}
