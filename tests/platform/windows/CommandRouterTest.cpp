// Command routing, update rules and pop-up menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/windows/CommandRouter.h"

using vn::CCmdUI;
using vn::CmdTarget;
using vn::CommandRouter;

TEST(CommandRouter, TheFirstTargetWithAHandlerTakesTheCommand) {
  struct Case {
    std::vector<CmdTarget> handlers;
    CmdTarget expected;
  };
  const Case cases[] = {
      {{CmdTarget::App, CmdTarget::Frame, CmdTarget::Document, CmdTarget::View}, CmdTarget::View},
      {{CmdTarget::App, CmdTarget::Frame, CmdTarget::Document}, CmdTarget::Document},
      {{CmdTarget::App, CmdTarget::Frame}, CmdTarget::Frame},
      {{CmdTarget::App}, CmdTarget::App},
  };
  for (const Case& c : cases) {
    CommandRouter router;
    std::vector<CmdTarget> ran;
    for (CmdTarget t : c.handlers) router.OnCommand(t, 100, [&ran, t](int) { ran.push_back(t); });
    EXPECT_TRUE(router.Execute(100));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], c.expected);
  }
}

TEST(CommandRouter, UpdateRulesDecideTheState) {
  CommandRouter router;
  // No handler anywhere: disabled, and executing does nothing.
  EXPECT_FALSE(router.IsEnabled(1));
  EXPECT_FALSE(router.Execute(1));

  // A handler without a rule: enabled.
  int runs = 0;
  router.OnCommand(CmdTarget::Document, 2, [&](int) { ++runs; });
  EXPECT_TRUE(router.IsEnabled(2));

  // The first rule along the route decides, even the application's for a command the document handles;
  // a rule that only checks leaves the command enabled.
  router.OnUpdate(CmdTarget::App, 2, [](CCmdUI& ui) { ui.Enable(false); });
  EXPECT_FALSE(router.IsEnabled(2));
  router.OnUpdate(CmdTarget::View, 2, [](CCmdUI& ui) { ui.SetCheck(1); });
  CCmdUI ui(2);
  router.Update(ui);
  EXPECT_TRUE(ui.IsEnabled());
  EXPECT_TRUE(ui.HasCheck());
  EXPECT_EQ(ui.GetCheck(), 1);
  EXPECT_FALSE(ui.HasText());

  // A disabled command does nothing from a menu or key, but the program can still send it.
  router.OnUpdate(CmdTarget::View, 2, [](CCmdUI& ui) { ui.Enable(false); });
  EXPECT_FALSE(router.Execute(2));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(router.Send(2));
  EXPECT_EQ(runs, 1);

  // A rule of its own can enable a command that nobody handles yet; executing it still runs nothing.
  router.OnUpdate(CmdTarget::Frame, 3, [](CCmdUI& ui) { ui.SetText("x"); });
  EXPECT_TRUE(router.IsEnabled(3));
  EXPECT_FALSE(router.Execute(3));
}

TEST(CommandRouter, RangesReplacementsAndRemoval) {
  CommandRouter router;
  std::vector<int> got;
  router.OnCommandRange(CmdTarget::App, 57616, 57631, [&](int id) { got.push_back(id); });
  router.OnUpdateRange(CmdTarget::App, 57616, 57631, [](CCmdUI& ui) { ui.Enable(ui.m_nID < 57618); });
  EXPECT_TRUE(router.Execute(57616));
  EXPECT_TRUE(router.Execute(57617));
  EXPECT_FALSE(router.Execute(57618)) << "disabled by the range rule";
  EXPECT_FALSE(router.Execute(57632)) << "outside the range";
  EXPECT_EQ(got, (std::vector<int>{57616, 57617}));

  // A single id wins over a range of the same target; a later registration replaces an earlier one.
  router.OnCommand(CmdTarget::App, 57617, [&](int) { got.push_back(-1); });
  router.OnCommand(CmdTarget::App, 57617, [&](int) { got.push_back(-2); });
  router.Execute(57617);
  EXPECT_EQ(got.back(), -2);

  int afterCommands = 0;
  router.SetAfterCommand([&] { ++afterCommands; });
  router.Execute(57616);
  EXPECT_EQ(afterCommands, 1);

  router.RemoveTarget(CmdTarget::App);
  EXPECT_FALSE(router.HasHandler(57616));
  EXPECT_FALSE(router.HasHandler(57617));
  EXPECT_FALSE(router.Execute(57616));
}

TEST(CommandRouter, HandlersMayRegisterWhileTheyRun) {
  CommandRouter router;
  int second = 0;
  router.OnCommand(CmdTarget::View, 10, [&](int) {
    for (int id = 11; id < 200; ++id) router.OnCommand(CmdTarget::View, id, [&](int) { ++second; });
  });
  router.OnUpdate(CmdTarget::View, 10, [&](CCmdUI& ui) {
    for (int id = 300; id < 500; ++id) router.OnUpdate(CmdTarget::View, id, [](CCmdUI&) {});
    ui.Enable(true);
  });
  EXPECT_TRUE(router.Execute(10));
  EXPECT_TRUE(router.Execute(150));
  EXPECT_EQ(second, 1);
}

TEST(PopupMenu, HookSeesTheMenuAndTheChoiceIsRouted) {
  CommandRouter saved;
  std::swap(saved, vn::Commands());
  int runs = 0;
  vn::Commands().OnCommand(CmdTarget::View, 33056, [&](int) { ++runs; });

  vn::PopupMenu menu;
  menu.items.push_back({33056, "a", true, false});
  menu.items.push_back({});
  menu.items.push_back({33055, "b", false, true});
  int answer = 33056;
  std::vector<std::size_t> sizes;
  const auto hook = vntest::ScopedSet(vn::SetPopupMenuHook, [&](const vn::PopupMenu& m) {
    sizes.push_back(m.items.size());
    return answer;
  });
  EXPECT_EQ(vn::TrackPopupMenu(menu, true), 33056);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(vn::TrackPopupMenu(menu, false), 33056);
  EXPECT_EQ(runs, 1) << "not routed when only the choice is asked for";
  answer = 33055;
  EXPECT_EQ(vn::TrackPopupMenu(menu, true), 33055);
  answer = 0;
  EXPECT_EQ(vn::TrackPopupMenu(menu, true), 0);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 3, 3}));
  std::swap(saved, vn::Commands());
}
