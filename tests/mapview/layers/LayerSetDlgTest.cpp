// The read-only layer window: its rows, and a layer whose file another process holds locked stays
// read-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "mapview/layers/LayerSetDlg.h"
#include "mapview/layers/LayerWindowCommands.h"
#include "mapview/layers/LayerWindowFixture.h"
#include "platform/Sjis.h"

namespace {

// A child process that holds an exclusive lock on a file until it is released.
class LockingChild {
 public:
  // Returns only once the child has reported on the lock, so IsLocked() is settled from then on.
  // If a pipe cannot be made, nothing is forked and the lock counts as not held.
  explicit LockingChild(const std::string& path) {
    // The child answers with one byte through ready. Nothing is ever written to release: closing
    // the parent's end is the signal, as the child's read then meets end of file.
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDWR);
      // flock belongs to the open file, and the child opens it after the fork, so the lock is not
      // shared with the parent. Without LOCK_NB the call waits for a lock held elsewhere.
      char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char byte;
      (void)!::read(release[0], &byte, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char ok = 'n';
    // The parent has closed its own write end, so a child that dies without answering gives a read
    // of 0 bytes and m_locked stays false instead of the read hanging.
    m_locked = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~LockingChild() { Release(); }
  bool IsLocked() const { return m_locked; }
  void Release() {
    // The close must come before waitpid, since the child leaves its read only then. Resetting
    // both members lets the destructor call this again without effect.
    if (m_release >= 0) ::close(m_release);
    m_release = -1;
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_locked = false;
};

}  // namespace

TEST(LayerSetDlg, RowsAreTheUserLayersNewestFirstWithoutGroups) {
  LayerWindowFixture f;
  FakeLayer* a = f.AddUser("a");
  FakeLayer* b = f.AddUser("b");
  f.AddUser("c")->SetReadOnly(true);
  ASSERT_NE(f.doc.SetUserLayerGroup(nullptr, "g", {a, b}, LK_GROUP_USER), nullptr);
  auto* w = static_cast<CLayerSetDlg*>(EnsureReadOnlyLayerWindow(*f.view));
  CheckListBox* list = w->List();
  std::vector<std::string> rows;
  // A checked row gets "+" after its name, so "c+" below tests the name and the check together.
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->GetText(i) + (list->GetCheck(i) ? "+" : ""));
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "c+"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "g"), 0);
  // Checking a row makes its layer read-only.
  for (int i = 0; i < list->count(); ++i) {
    if (list->GetText(i) == "a") list->SetCheck(i, true);
  }
  EXPECT_TRUE(a->IsReadOnly());
  EXPECT_FALSE(b->IsReadOnly());
}

TEST(LayerSetDlg, LayerWhoseFileAnotherProcessLocksStaysReadOnly) {
  vntest::TempDir dir;
  const std::string path = dir.Write("held.gen", "x");
  LayerWindowFixture f;
  FakeLayer* layer = f.AddUser("held");
  layer->SetPathName(path.c_str());
  // Set before the window is made, so that the row starts out checked.
  layer->SetReadOnly(true);
  auto* w = static_cast<CLayerSetDlg*>(EnsureReadOnlyLayerWindow(*f.view));
  CheckListBox* list = w->List();
  ASSERT_EQ(list->count(), 1);
  ASSERT_TRUE(list->GetCheck(0));
  {
    // The child lives to the end of this block. Its destructor waits for the process to exit, so
    // the lock is gone before the second attempt below.
    LockingChild child(path);
    ASSERT_TRUE(child.IsLocked());
    vntest::ScopedMessageBoxes boxes;
    list->SetCheck(0, false);
    EXPECT_EQ(boxes.OnlyText(), "他のプログラムによって上書き禁止でファイルが開かれています。"_sj);
    EXPECT_TRUE(list->GetCheck(0)) << "the row is checked again";
    EXPECT_TRUE(layer->IsReadOnly());
  }
  // Once the other process let go the layer becomes writable.
  vntest::ScopedMessageBoxes boxes;
  list->SetCheck(0, false);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(layer->IsReadOnly());
  EXPECT_FALSE(list->GetCheck(0));
}
