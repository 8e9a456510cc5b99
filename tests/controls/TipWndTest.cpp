// Tip windows beside the cursor: placement, bounds, showing and hiding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include "controls/TipWnd.h"

namespace {

// Drives the tip windows with fixed cursor points and reads back the geometry, visibility, text
// and pixels of the widget behind them. A tip has no widget until Create, so the tests call Create
// before they expect ShowText to show anything. ShowText then sets the text, places the widget and
// shows it, and Hide takes it off the screen again. Geometry gives an empty rectangle for a null
// widget, so a tip without a window fails a comparison instead of crashing the test.
QRect Geometry(const QWidget* w) { return w ? w->geometry() : QRect(); }

constexpr RECT kTipBound{100, 100, 700, 500};

}  // namespace

TEST(TipWnd, FontsAndCreation) {
  CTipWnd small(12), large(16), other(0);
  // A negative lfHeight asks for the character height without the internal leading. A size of 0
  // ends up with the same height as 16.
  EXPECT_EQ(small.GetFont().lfHeight, -12);
  EXPECT_EQ(large.GetFont().lfHeight, -16);
  EXPECT_EQ(other.GetFont().lfHeight, -16);
  EXPECT_EQ(small.GetFont().lfWeight, FW_BOLD);
  CTipWnd2 multi;
  EXPECT_EQ(multi.GetFont().lfHeight, -12);
  EXPECT_EQ(multi.GetFont().lfWeight, FW_NORMAL);

  // Without a window nothing happens.
  small.ShowText(POINT{300, 300}, kTipBound, "snap");
  EXPECT_EQ(small.Window(), nullptr);
  EXPECT_TRUE(small.GetText().empty());
  CTipWnd::Hide(&small);
  CTipWnd::Hide(static_cast<CTipWnd*>(nullptr));

  // The owner is declared after the tips and is therefore destroyed before them, while small still
  // refers to its window.
  QWidget owner;
  ASSERT_TRUE(small.Create(&owner));
  ASSERT_NE(small.Window(), nullptr);
  EXPECT_FALSE(small.Window()->isVisible());
  EXPECT_FALSE(small.Window()->isActiveWindow());
}

TEST(TipWnd, PlacementAndBound) {
  CTipWnd tip(12);
  ASSERT_TRUE(tip.Create(nullptr));
  tip.ShowText(POINT{300, 300}, kTipBound, "snap");
  QWidget* w = tip.Window();
  ASSERT_TRUE(w->isVisible());
  const QRect free = Geometry(w);
  // 4 pixels right of and above the cursor, text width + 6 by text height + 6.
  EXPECT_EQ(free.left(), 304);
  // QRect::bottom() is the last row inside, top + height - 1, so 1 is added to get the edge: 300 -
  // 4 = 296.
  EXPECT_EQ(free.bottom() + 1, 296);
  const int width = free.width(), height = free.height();
  EXPECT_GT(width, 6);
  EXPECT_GT(height, 6);

  struct Case {
    const char* what;
    POINT cursor;
    QRect expected;
  };
  // The checks above that width and height exceed 6 make these cases bite. At {690, 300} the tip
  // would start at 694 and pass 700, so it moves left; at {300, 105} it would start at 101 -
  // height, above 100, so it moves down.
  const Case cases[] = {
      {"near the top: pushed down to the bound's top", {300, 105}, QRect(304, 100, width, height)},
      {"near the right: pushed left to the bound's right", {690, 300}, QRect(700 - width, 296 - height, width, height)},
      {"near the left: not corrected", {90, 300}, QRect(94, 296 - height, width, height)},
      {"below the bottom: not corrected", {300, 520}, QRect(304, 516 - height, width, height)},
  };
  for (const Case& c : cases) {
    // Hidden first, so the visibility check below proves that this very call showed the window.
    CTipWnd::Hide(&tip);
    tip.ShowText(c.cursor, kTipBound, "snap");
    EXPECT_EQ(Geometry(w), c.expected) << c.what;
    EXPECT_TRUE(w->isVisible()) << c.what;
  }

  // An empty text keeps the state: hidden stays hidden.
  CTipWnd::Hide(&tip);
  tip.ShowText(POINT{300, 300}, kTipBound, "");
  tip.ShowText(POINT{300, 300}, kTipBound, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(tip.GetText(), "snap");

  // The same text at the same place again only shows the window.
  tip.ShowText(POINT{300, 300}, kTipBound, "snap");
  const QRect before = Geometry(w);
  tip.ShowText(POINT{300, 300}, kTipBound, "snap");
  EXPECT_EQ(Geometry(w), before);
  EXPECT_TRUE(w->isVisible());
}

TEST(TipWnd, MouseOverHides) {
  CTipWnd tip(16);
  ASSERT_TRUE(tip.Create(nullptr));
  tip.ShowText(POINT{300, 300}, kTipBound, "12.5 m");
  QWidget* w = tip.Window();
  ASSERT_TRUE(w->isVisible());
  // The event is built by hand and sent directly, so the handler has run by the time sendEvent
  // returns and no event loop is needed.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_FALSE(w->isVisible());
}

TEST(TipWnd, OwnerGoesFirst) {
  CTipWnd tip(12);
  {
    QWidget owner;
    ASSERT_TRUE(tip.Create(&owner));
    tip.ShowText(POINT{300, 300}, kTipBound, "snap");
  }
  // Qt deletes the child window together with its owner. The tip has to notice this and report
  // null, since the two calls below would otherwise reach a deleted widget.
  EXPECT_EQ(tip.Window(), nullptr);
  tip.ShowText(POINT{300, 300}, kTipBound, "again");
  CTipWnd::Hide(&tip);
}

TEST(TipWnd2, LinesAndBound) {
  CTipWnd2 tip;
  ASSERT_TRUE(tip.Create(nullptr));
  const std::string four = "d 120.5m\nh 35.2m\nup 12.0m\ndown 3.1m";
  tip.ShowText(POINT{300, 300}, nullptr, four);
  QWidget* w = tip.Window();
  ASSERT_TRUE(w->isVisible());
  const QRect r4 = Geometry(w);
  EXPECT_EQ(r4.left(), 316);
  EXPECT_EQ(r4.top(), 300);

  CTipWnd::Hide(&tip);
  EXPECT_FALSE(w->isVisible());
  tip.ShowText(POINT{300, 300}, nullptr, "d 120.5m");
  const QRect r1 = Geometry(w);
  // Four lines are four line heights (plus the same margin) high.
  EXPECT_EQ(r4.height() - 10, 4 * (r1.height() - 10));

  // Seven lines measure as six.
  const std::string seven = "1\n2\n3\n4\n5\n6\n7";
  const std::string six = "1\n2\n3\n4\n5\n6";
  tip.ShowText(POINT{300, 300}, nullptr, six);
  const int sixHeight = Geometry(w).height();
  tip.ShowText(POINT{300, 300}, nullptr, seven);
  EXPECT_EQ(Geometry(w).height(), sixHeight);

  // Without a bound nothing is corrected; with one, the top and right edges hold.
  tip.ShowText(POINT{690, 50}, nullptr, four);
  EXPECT_EQ(Geometry(w).topLeft(), QPoint(706, 50));
  tip.ShowText(POINT{690, 50}, &kTipBound, four);
  // Unplaced, the tip would start at 706, 50. The bound moves its top down to 100 and its right
  // edge back to 700.
  EXPECT_EQ(Geometry(w).top(), 100);
  EXPECT_EQ(Geometry(w).right() + 1, 700);

  // An empty text does nothing.
  CTipWnd::Hide(&tip);
  tip.ShowText(POINT{300, 300}, nullptr, std::string());
  EXPECT_FALSE(w->isVisible());
}

TEST(TipWnd, PaintsTheTextOnTheInfoBackground) {
  CTipWnd tip(12);
  ASSERT_TRUE(tip.Create(nullptr));
  tip.ShowText(POINT{300, 300}, kTipBound, "snap");
  QWidget* w = tip.Window();
  const QImage image = w->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QColor background = w->palette().color(QPalette::Inactive, QPalette::ToolTipBase);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(2, 2), background);
  int ink = 0;
  // The loops leave out the outermost pixel on each side, so the black frame does not count as
  // ink.
  for (int y = 1; y < image.height() - 1; ++y) {
    for (int x = 1; x < image.width() - 1; ++x) ink += image.pixelColor(x, y) != background;
  }
  EXPECT_GT(ink, 10);
}
