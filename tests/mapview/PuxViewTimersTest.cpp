// The view's link timer: started once with the link's period, each tick polls the link.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "mapview/PuxView.h"

namespace {

// The poll is a plain counter here, so a test can tell how many ticks the view passed on. The
// callback captures the fixture's address, so the fixture is used where it was built and not
// copied.
struct TimerViewFixture {
  TimerViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->SetAppLinkPoll([this] { ++polls; });
  }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
  int polls = 0;
};

}  // namespace

TEST(PuxViewTimers, TheLinkTimerStartsOnceAndPollsOnItsTicks) {
  TimerViewFixture f;
  CPuxView& view = *f.view;
  EXPECT_FALSE(view.IsAppLinkTimerRunning());
  // OnTimer is called directly, so the test needs no event loop and no waiting.
  view.OnTimer(CPuxView::kAppLinkTimerId);
  EXPECT_EQ(f.polls, 0) << "no tick of a timer that does not run";

  // The argument is in seconds and the stored period in milliseconds: 3 gives 3000, and the later
  // 10 would give 10000 if it took effect.
  view.StartAppLinkTimer(3);
  EXPECT_TRUE(view.IsAppLinkTimerRunning());
  EXPECT_EQ(view.GetAppLinkTimerPeriod(), 3000);
  view.StartAppLinkTimer(10);
  EXPECT_EQ(view.GetAppLinkTimerPeriod(), 3000) << "a running timer keeps its period";

  view.OnTimer(CPuxView::kAppLinkTimerId);
  view.OnTimer(CPuxView::kAppLinkTimerId);
  EXPECT_EQ(f.polls, 2);
  view.OnTimer(1);
  EXPECT_EQ(f.polls, 2) << "another timer's tick is not the link's";
}

TEST(PuxViewTimers, ALinkPeriodBelowOneSecondPollsEverySecond) {
  TimerViewFixture f;
  // A period of 0 is raised to one second, which reads back as 1000.
  f.view->StartAppLinkTimer(0);
  EXPECT_EQ(f.view->GetAppLinkTimerPeriod(), 1000);
}
