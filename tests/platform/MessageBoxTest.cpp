/*
 * Checks how a message box gets its icon and its answer, and who receives it. A call goes to the
 * sink if one is set, otherwise to the screen, and with neither the text goes to stderr and the
 * default button answers. Sink, screen and application handler are global hooks, so the tests
 * install them through scoped guards that put the previous ones back.
 */
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/MessageBox.h"

// An icon given by the caller is kept; without one, boxes with Yes and No get the question mark
// and the others here the exclamation mark. The default answer follows the button position: the
// second button of MB_YESNO is No, the third of MB_YESNOCANCEL is Cancel.
TEST(MessageBox, IconRuleAndDefaultAnswers) {
  struct Case {
    unsigned type;
    unsigned icon;
    int defaultAnswer;
  };
  const Case cases[] = {
      {vn::MB_OK, vn::MB_ICONEXCLAMATION, vn::IDOK},
      {vn::MB_OKCANCEL, vn::MB_ICONEXCLAMATION, vn::IDOK},
      {vn::MB_YESNO, vn::MB_ICONQUESTION, vn::IDYES},
      {vn::MB_YESNO | vn::MB_DEFBUTTON2, vn::MB_ICONQUESTION, vn::IDNO},
      {vn::MB_YESNOCANCEL, vn::MB_ICONQUESTION, vn::IDYES},
      {vn::MB_YESNOCANCEL | vn::MB_DEFBUTTON3, vn::MB_ICONQUESTION, vn::IDCANCEL},
      {vn::MB_OK | vn::MB_ICONINFORMATION, vn::MB_ICONINFORMATION, vn::IDOK},
      {vn::MB_YESNO | vn::MB_ICONEXCLAMATION, vn::MB_ICONEXCLAMATION, vn::IDYES},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::ResolveMessageBoxIcon(c.type) & vn::MB_ICONMASK, c.icon) << c.type;
    EXPECT_EQ(vn::DefaultMessageBoxAnswer(c.type), c.defaultAnswer) << c.type;
  }
  // These are the Win32 values, which code that compares or stores plain numbers depends on.
  EXPECT_EQ(vn::IDOK, 1);
  EXPECT_EQ(vn::IDCANCEL, 2);
  EXPECT_EQ(vn::IDYES, 6);
  EXPECT_EQ(vn::IDNO, 7);
}

TEST(MessageBox, SinkSeesCaptionTextAndScriptsTheAnswer) {
  vntest::ScopedMessageBoxes boxes;
  // No differs from the default answer of MB_YESNO, which is Yes, so the result proves that the
  // scripted answer was used.
  boxes.Answer(vn::IDNO);
  EXPECT_EQ(vn::AfxMessageBox("question", vn::MB_YESNO), vn::IDNO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "VeldeNoka");
  EXPECT_EQ(boxes.Boxes()[0].text, "question");
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_ICONMASK, vn::MB_ICONQUESTION);
}

namespace {
// Passes the box on with a caption of its own. It still ends in ShowMessageBox, so the sink sees
// it.
int CountingHandler(const char* text, unsigned type, unsigned) {
  return vn::ShowMessageBox(text, type, "Hooked");
}
}  // namespace

TEST(MessageBox, ApplicationHandlerSetsTheCaption) {
  vntest::ScopedMessageBoxes boxes;
  {
    const auto handler = vntest::ScopedSet(vn::SetAppMessageBoxHandler, &CountingHandler);
    vn::AfxMessageBox("x");
  }
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Hooked");
}

namespace {
std::vector<vn::MessageBoxRequest> g_shown;
int g_activated = 0;
// Retry is not what the call below would get by default, as its second button is Cancel; the
// answer therefore shows that the screen was asked.
int ShowOnFakeScreen(const vn::MessageBoxRequest& r) {
  g_shown.push_back(r);
  return vn::IDRETRY;
}
void ActivateOnFakeScreen() { ++g_activated; }
}  // namespace

TEST(MessageBox, TheSinkGoesBeforeTheScreenAndWithoutEitherTheDefaultAnswers) {
  const auto screen = vntest::ScopedSet(vn::SetMessageBoxScreen, vn::MessageBoxScreen{&ShowOnFakeScreen, &ActivateOnFakeScreen});
  // The records are globals and outlive a test run, so they are reset before anything is counted.
  g_shown.clear();
  g_activated = 0;
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDNO);
    EXPECT_EQ(vn::AfxMessageBox("sink", vn::MB_YESNO), vn::IDNO);
    EXPECT_TRUE(g_shown.empty());
  }
  // An empty sink is set explicitly, so that one installed outside this test cannot take the box
  // before the screen does.
  const auto noSink = vntest::ScopedSet(vn::SetMessageBoxSink, vn::MessageBoxSink());
  EXPECT_EQ(vn::AfxMessageBox("screen", vn::MB_RETRYCANCEL | vn::MB_DEFBUTTON2), vn::IDRETRY);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].text, "screen");
  EXPECT_EQ(g_shown[0].caption, "VeldeNoka");
  // The screen gets the buttons, the default button and the icon the rule gave.
  EXPECT_EQ(g_shown[0].type, vn::MB_RETRYCANCEL | vn::MB_DEFBUTTON2 | vn::MB_ICONEXCLAMATION);
  vn::ActivateMainWindow();
  EXPECT_EQ(g_activated, 1);

  // The empty screen covers the fake one until the end of the test; the guards then unwind in
  // reverse order.
  const auto none = vntest::ScopedSet(vn::SetMessageBoxScreen, vn::MessageBoxScreen{});
  struct Case {
    unsigned type;
    int answer;
  };
  const Case cases[] = {
      {vn::MB_OKCANCEL, vn::IDOK},
      {vn::MB_YESNOCANCEL | vn::MB_DEFBUTTON3, vn::IDCANCEL},
      {vn::MB_YESNO | vn::MB_DEFBUTTON2, vn::IDNO},
  };
  for (const Case& c : cases) {
    // Capturing anew for each case makes the comparison cover exactly one message with its line
    // end.
    testing::internal::CaptureStderr();
    EXPECT_EQ(vn::AfxMessageBox("nobody sees this", c.type), c.answer) << c.type;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nobody sees this\n") << c.type;
  }
  // Without a screen, activating the window does nothing: the count stays at the 1 from before,
  // and the fake screen received no further box.
  vn::ActivateMainWindow();
  EXPECT_EQ(g_activated, 1);
  EXPECT_EQ(g_shown.size(), 1u);
}
