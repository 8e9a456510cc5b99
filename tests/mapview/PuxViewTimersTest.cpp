// The view's link timer: started once with the link's period, each tick polls the link.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "mapview/PuxView.h"

TEST(PuxViewTimers, TheLinkTimerStartsOnceAndPollsOnItsTicks) {
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  PuxViewLinks links;
  links.frameHooks = &frameHooks;
  CPuxView view(doc, nullptr, std::move(links));
  int polls = 0;
  view.SetAppLinkPoll([&polls] { ++polls; });

  EXPECT_FALSE(view.IsAppLinkTimerRunning());
  view.OnTimer(CPuxView::kAppLinkTimerId);
  EXPECT_EQ(polls, 0) << "no tick of a timer that does not run";

  view.StartAppLinkTimer(3);
  EXPECT_TRUE(view.IsAppLinkTimerRunning());
  EXPECT_EQ(view.GetAppLinkTimerPeriod(), 3000);
  view.StartAppLinkTimer(10);
  EXPECT_EQ(view.GetAppLinkTimerPeriod(), 3000) << "a running timer keeps its period";

  view.OnTimer(CPuxView::kAppLinkTimerId);
  view.OnTimer(CPuxView::kAppLinkTimerId);
  EXPECT_EQ(polls, 2);
  view.OnTimer(1);
  EXPECT_EQ(polls, 2) << "another timer's tick is not the link's";
}

TEST(PuxViewTimers, ALinkPeriodBelowOneSecondPollsEverySecond) {
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  PuxViewLinks links;
  links.frameHooks = &frameHooks;
  CPuxView view(doc, nullptr, std::move(links));
  view.StartAppLinkTimer(0);
  EXPECT_EQ(view.GetAppLinkTimerPeriod(), 1000);
}
