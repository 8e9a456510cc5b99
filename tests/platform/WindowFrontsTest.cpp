// The widget-free fronts of the file dialogs, pop-up menus and the keyboard focus: a test hook goes first,
// then the installed screen; with neither a request is cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"

namespace {

// Requests that reach the fake screen are kept here, so an unchanged count later shows that the
// hook answered instead. The vector outlives a test, hence the clear before use.
std::vector<vn::FileDialogRequest> g_fileRequests;
int AnswerOnFakeFileScreen(const vn::FileDialogRequest& r, vn::FileDialogResult& result) {
  g_fileRequests.push_back(r);
  // The path is built from the request, so "/screen/a" proves that the request itself arrived.
  result.paths = {"/screen/" + r.defaultName};
  result.filterIndex = 2;
  return vn::IDOK;
}

std::vector<std::size_t> g_menus;
int ChooseOnFakeMenuScreen(const vn::PopupMenu& menu) {
  g_menus.push_back(menu.items.size());
  // Picks the last item's id, 11 in the test below, which cannot be mistaken for the hook's 10.
  return menu.items.empty() ? 0 : menu.items.back().id;
}


}  // namespace

TEST(WindowFronts, FileDialogsGoToTheHookThenTheScreenElseAreCancelled) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.defaultName = "a";
  request.filter = "one|*.one|two|*.two||";
  vn::FileDialogResult result;
  // With an empty hook installed the request can fall through to the screen.
  const auto noHook = vntest::ScopedSet(vn::SetFileDialogHook, vn::FileDialogHook());
  {
    const auto screen = vntest::ScopedSet(vn::SetFileDialogScreen, &AnswerOnFakeFileScreen);
    g_fileRequests.clear();
    ASSERT_EQ(vn::RunFileDialog(request, result), vn::IDOK);
    ASSERT_EQ(g_fileRequests.size(), 1u);
    EXPECT_EQ(g_fileRequests[0].defaultName, "a");
    EXPECT_EQ(result.paths, std::vector<std::string>{"/screen/a"});
    EXPECT_EQ(result.filterIndex, 2);
    {
      const auto hook = vntest::ScopedSet(vn::SetFileDialogHook, vn::FileDialogHook([](const vn::FileDialogRequest&,
                                                                                      vn::FileDialogResult& r) {
        r.paths = {"/hook/b"};
        return vn::IDOK;
      }));
      ASSERT_EQ(vn::RunFileDialog(request, result), vn::IDOK);
      // The hook sets no filterIndex, and the screen's earlier 2 must not carry over: it would
      // pick "*.two" and give "/hook/b.two".
      EXPECT_EQ(result.paths, std::vector<std::string>{"/hook/b.one"}) << "the hook's name takes the filter's extension";
      EXPECT_EQ(g_fileRequests.size(), 1u) << "the hook goes before the screen";
    }
  }
  const auto none = vntest::ScopedSet(vn::SetFileDialogScreen, vn::FileDialogScreen());
  // A stale path is planted so that the empty check proves a cancelled request clears the result.
  result.paths = {"/left/over"};
  EXPECT_EQ(vn::RunFileDialog(request, result), vn::IDCANCEL);
  EXPECT_TRUE(result.paths.empty());
}

TEST(WindowFronts, SaveExtensionFollowsTheChosenFilterElseTheDefault) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.filter = "gen|*.gen|all|*.*||";
  request.defaultExt = ".vnt";
  // Filter indexes count from 1: 1 is "*.gen", 2 is "*.*", and 9 lies past the two pairs, so the
  // default is used.
  EXPECT_EQ(vn::SaveExtension(request, 1), "gen");
  EXPECT_EQ(vn::SaveExtension(request, 2), "vnt") << "a wildcard gives none: the default without its dot";
  EXPECT_EQ(vn::SaveExtension(request, 9), "vnt");
}

TEST(WindowFronts, PopupMenusGoToTheHookThenTheScreenElseChooseNothing) {
  vn::PopupMenu menu;
  menu.items = {vn::PopupItem{10, "a", false, false}, vn::PopupItem{11, "b", false, false}};
  const auto noHook = vntest::ScopedSet(vn::SetPopupMenuHook, vn::PopupMenuHook());
  {
    const auto screen = vntest::ScopedSet(vn::SetPopupMenuScreen, &ChooseOnFakeMenuScreen);
    g_menus.clear();
    EXPECT_EQ(vn::TrackPopupMenu(menu, false), 11);
    EXPECT_EQ(g_menus, std::vector<std::size_t>{2});
    // From here on a hook answers 10, the first item's id; the screen's count must stay at 1.
    vntest::ScopedPopups popups(10);
    EXPECT_EQ(vn::TrackPopupMenu(menu, false), 10);
    EXPECT_EQ(g_menus.size(), 1u) << "the hook goes before the screen";
  }
  const auto none = vntest::ScopedSet(vn::SetPopupMenuScreen, vn::PopupMenuScreen());
  // 0 stands for no choice, so a menu item with the id 0 could not be told from a cancelled menu.
  EXPECT_EQ(vn::TrackPopupMenu(menu, false), 0);
}

