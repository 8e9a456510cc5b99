/*
 * Checks the window helpers on real widgets: opacity, input-method state, visibility, hit testing
 * and deletion, with a null window accepted by each of them.
 */
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include "util/windows/WindowUtil.h"

namespace {

// Reports its destruction through the caller's flag, since a deleted object cannot be asked; the
// flag must outlive the window.
class Tracked : public QWidget {
 public:
  explicit Tracked(bool* destroyed) : m_destroyed(destroyed) {}
  ~Tracked() override { *m_destroyed = true; }

 private:
  bool* m_destroyed;
};

}  // namespace

TEST(WindowUtil, AlphaAndInputMethod) {
  QWidget w;
  SetWindowAlpha(&w, 230);
  // Alpha 230 of 255 is an opacity of about 0.902; the tolerance leaves room for rounding.
  EXPECT_NEAR(w.windowOpacity(), 230 / 255.0, 0.01);
  SetWindowAlpha(&w, 255);
  EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);

  SetImeOpen(&w, true);
  EXPECT_TRUE(IsImeOpen(&w));
  SetImeOpen(&w, false);
  EXPECT_FALSE(IsImeOpen(&w));
  EXPECT_FALSE(IsImeOpen(nullptr));
  SetImeOpen(nullptr, true);
  SetWindowAlpha(nullptr, 10);
}

TEST(WindowUtil, VisibilityAndHitTest) {
  QWidget w;
  w.setGeometry(100, 120, 200, 80);
  EXPECT_FALSE(IsWindowOpenAndVisible(nullptr));
  EXPECT_FALSE(IsWindowOpenAndVisible(&w));
  QPoint inside = w.frameGeometry().center();
  EXPECT_FALSE(IsPointInVisibleWindow(&w, inside));

  w.show();
  EXPECT_TRUE(IsWindowOpenAndVisible(&w));
  inside = w.frameGeometry().center();
  EXPECT_TRUE(IsPointInVisibleWindow(&w, inside));
  // QRect's bottomRight is the last point inside, so one step further is the first outside.
  EXPECT_FALSE(IsPointInVisibleWindow(&w, w.frameGeometry().bottomRight() + QPoint(1, 1)));
  EXPECT_FALSE(IsPointInVisibleWindow(nullptr, inside));

  // A child is tested in screen coordinates too.
  QWidget child(&w);
  child.setGeometry(10, 10, 20, 20);
  child.show();
  EXPECT_TRUE(IsPointInVisibleWindow(&child, child.mapToGlobal(QPoint(5, 5))));
  // The child is 20 wide, so x = 25 misses it while still lying over the parent.
  EXPECT_FALSE(IsPointInVisibleWindow(&child, child.mapToGlobal(QPoint(25, 5))));

  w.hide();
  EXPECT_FALSE(IsWindowOpenAndVisible(&w));
  EXPECT_FALSE(IsPointInVisibleWindow(&w, inside));
}

TEST(WindowUtil, DestroyAndDeleteWindow) {
  bool destroyed = false;
  Tracked* window = new Tracked(&destroyed);
  window->show();
  DestroyAndDeleteWindow(window);
  // Deletion must be finished on return, not put off to the event loop.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(window, nullptr);
  DestroyAndDeleteWindow(window);  // nothing for null
  EXPECT_EQ(window, nullptr);
}
