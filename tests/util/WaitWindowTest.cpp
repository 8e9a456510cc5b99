#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "util/WaitWindow.h"

namespace {

std::vector<std::string> g_calls;

// Records what the operation asks of its window.
class RecordingWaitWindow : public vn::WaitWindowUi {
 public:
  explicit RecordingWaitWindow(vn::WaitWindowKind kind) : m_kind(kind) {}
  ~RecordingWaitWindow() override { g_calls.push_back("gone"); }
  bool Create(QWidget* parent) override {
    g_calls.push_back("create " + std::to_string(static_cast<int>(m_kind)) + (parent ? " parent" : ""));
    return true;
  }
  bool DestroyWindow() override {
    g_calls.push_back("destroy");
    return true;
  }
  void SetTitle(const char* text) override { g_calls.push_back(std::string("title ") + text); }
  void SetMessage(const char* text) override { g_calls.push_back(std::string("message ") + text); }
  void SetRange(int minimum, int maximum) override {
    g_calls.push_back("range " + std::to_string(minimum) + " " + std::to_string(maximum));
  }
  void SetPos(int pos) override { g_calls.push_back("pos " + std::to_string(pos)); }
  int CheckCancel() override {
    g_calls.push_back("check");
    return 1;
  }

 private:
  vn::WaitWindowKind m_kind;
};

std::unique_ptr<vn::WaitWindowUi> MakeRecording(vn::WaitWindowKind kind) {
  return std::make_unique<RecordingWaitWindow>(kind);
}

void RunOperation(vn::WaitWindow& w) {
  w.Create();
  w.SetTitle("t");
  w.SetMessage("m");
  w.SetRange(0, 9);
  w.SetPos(3);
}

}  // namespace

TEST(WaitWindow, ForwardsToTheInstalledWindowsAndRunsUnseenWithoutThem) {
  g_calls.clear();
  {
    const auto factory = vntest::ScopedSet(vn::SetWaitWindowFactory, &MakeRecording);
    vn::WaitWindow w(vn::WaitWindowKind::kProgressNoCancel);
    RunOperation(w);
    EXPECT_EQ(w.CheckCancel(), 1);
    EXPECT_TRUE(w.DestroyWindow());
  }
  const std::vector<std::string> expected = {"create 1", "title t", "message m", "range 0 9", "pos 3",
                                             "check",    "destroy", "gone"};
  EXPECT_EQ(g_calls, expected);

  g_calls.clear();
  const auto none = vntest::ScopedSet(vn::SetWaitWindowFactory, nullptr);
  vn::WaitWindow unseen(vn::WaitWindowKind::kProgress);
  EXPECT_FALSE(unseen.Create());
  RunOperation(unseen);
  EXPECT_EQ(unseen.CheckCancel(), 0);
  EXPECT_FALSE(unseen.DestroyWindow());
  EXPECT_TRUE(g_calls.empty());
}
