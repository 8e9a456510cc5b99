// The map view's mouse, wheel and keys, driven with real Qt events on the widget.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "mapview/PuxView.h"
#include "platform/windows/KeyState.h"
#include "view/AppSettings.h"
#include "view/track/VcTrackTool.h"

namespace {

// A tool that records what the view hands it.
class InputRecordingTool : public VcTrackTool {
 public:
  explicit InputRecordingTool(VcTrack* track) : VcTrackTool(track) {}
  // Letters mark the handler: L and R for presses, l and r for releases, D and E for left and
  // right double clicks, M for a move. The vector keeps the order in which the view called the
  // tool.
  void OnLButtonDown(unsigned flags, const POINT& p) override { Record('L', flags, p); }
  void OnLButtonUp(unsigned flags, const POINT& p) override { Record('l', flags, p); }
  void OnLButtonDblClk(unsigned flags, const POINT& p) override { Record('D', flags, p); }
  void OnRButtonDown(unsigned flags, const POINT& p) override { Record('R', flags, p); }
  void OnRButtonUp(unsigned flags, const POINT& p) override { Record('r', flags, p); }
  void OnRButtonDblClk(unsigned flags, const POINT& p) override { Record('E', flags, p); }
  void OnMouseMove(unsigned flags, const POINT& p) override { Record('M', flags, p); }
  void OnBackspace() override { ++backspaces; }
  // Writes the drag flag of the base class directly, so a test can put the tool in mid-drag
  // without a sequence of mouse events.
  void SetPanDrag(bool on) { m_bPanDrag = on ? 1 : 0; }
  void SetObjectDrag(bool on) { m_bObjectDrag = on ? 1 : 0; }

  struct Event {
    char kind;
    unsigned flags;
    POINT point;
  };
  std::vector<Event> events;
  int backspaces = 0;

 private:
  void Record(char kind, unsigned flags, const POINT& p) { events.push_back({kind, flags, p}); }
};

// Builds a 200 by 200 view over a document with one polygon layer and puts the cursor at its
// middle. Members are destroyed in reverse order of declaration, so the view must stay last: it
// goes before the document and the hooks it was given.
struct InputViewFixture {
  InputViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    // The tool id is ignored, so whatever id a test selects, the tool is an InputRecordingTool.
    // Tool() relies on this for its unchecked static_cast.
    links.toolFactory = [](int, VcTrack& track) { return std::make_unique<InputRecordingTool>(&track); };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{135.0, 35.0, 136.0, 36.0},
                                                   RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    view->OnInitialUpdate();
    view->show();
    CursorAt(100, 100);
  }
  // The document holds a plain pointer to the view, which is destroyed first. Clearing it here
  // leaves the document nothing stale to call while it is torn down.
  ~InputViewFixture() { doc.SetViewHooks(nullptr); }
  // Moves the real cursor, because the key handling depends on whether it is over the map. The
  // tests use x = 100 for inside and 300 for outside the 200 pixel view.
  void CursorAt(int x, int y) { QCursor::setPos(view->mapToGlobal(QPoint(x, y))); }
  VcTrack& Track() { return *view->GetTrack(); }
  InputRecordingTool& Tool() { return *static_cast<InputRecordingTool*>(Track().GetTool()); }
  void SetTool(int id) { Track().SetTool(id); }

  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

// A key event as the window system delivers it; key 0 with a scan code is one the input method holds.
bool SendKey(QWidget* w, QEvent::Type type, int qtKey, quint32 nativeScan, bool autoRepeat = false) {
  QKeyEvent e(type, qtKey, Qt::NoModifier, nativeScan, 0, 0, QString(), autoRepeat);
  QApplication::sendEvent(w, &e);
  // The fixture's view has no parent for the event to pass on to, so the flag is the view's own
  // answer: accepted means handled.
  return e.isAccepted();
}

// A mouse event as the window system delivers it; `buttons` are those held after the event.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods, QPoint at) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}

// Passed as the native scan code. With key 0 it is all that separates the held space bar from
// another held key.
constexpr quint32 kXkbSpace = 65;
constexpr quint32 kXkbA = 38;

// Starts from a new view for each case, turns the wheel once and compares scale and map position
// before and after. The position check is needed because a zoom about the centre would give the
// right ratio too.
TEST(PuxViewInput, WheelStepFollowsTheSettingAndKeepsThePointUnderTheCursor) {
  struct Case {
    int setting;
    // The sign of delta counts, not its size: 1, 120 and 960 each give one step of 0.8. Setting 1
    // reverses the direction. As 0.8 times 1.25 is 1, a step in and a step out cancel.
    int delta;
    double expectedRatio;  // new denominator / old
  } cases[] = {{0, 120, 0.8}, {0, -120, 1.25}, {1, 120, 1.25}, {1, -120, 0.8}, {0, 1, 0.8}, {0, 960, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " delta " << c.delta);
    InputViewFixture f;
    AppSettings settings;
    settings.mouseWheel = c.setting;
    AppSettings* previous = InstallAppSettings(&settings);
    // Off the middle by 50 pixels in x. If a 0.8 step zoomed about the middle, this pixel would
    // show a point 40 old pixels from it instead of 50, a shift of 12.5 new pixels against a
    // tolerance of about two.
    const QPoint at(50, 70);
    MapPoint before;
    // DeviceToMap takes logical coordinates, so the scroll position is added to the client point.
    // It is read again after the zoom, which may change it.
    ASSERT_TRUE(f.Track().DeviceToMap(POINT{at.x() + f.view->GetScrollPosition().x,
                                             at.y() + f.view->GetScrollPosition().y},
                                       before));
    const double scale = f.view->GetScaleDenominator();
    QWheelEvent e(at, f.view->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view.get(), &e);
    // Put back within the iteration, because settings is a local that ends with it.
    InstallAppSettings(previous);
    EXPECT_NEAR(f.view->GetScaleDenominator() / scale, c.expectedRatio, 0.01);
    MapPoint after;
    ASSERT_TRUE(f.Track().DeviceToMap(POINT{at.x() + f.view->GetScrollPosition().x,
                                             at.y() + f.view->GetScrollPosition().y},
                                       after));
    const double tolerance = 2.0 * f.view->MetresPerPixel() / 90000.0;  // about two pixels in degrees
    EXPECT_NEAR(after.x, before.x, tolerance);
    EXPECT_NEAR(after.y, before.y, tolerance);
  }
}

TEST(PuxViewInput, WheelDoesNothingDuringDragsOrOutsideTheClientArea) {
  enum Block { kPanDrag, kObjectDrag, kOutside };
  for (Block block : {kPanDrag, kObjectDrag, kOutside}) {
    SCOPED_TRACE(block);
    InputViewFixture f;
    const double scale = f.view->GetScaleDenominator();
    if (block == kPanDrag) f.Tool().SetPanDrag(true);
    if (block == kObjectDrag) f.Tool().SetObjectDrag(true);
    // Calls the handler directly with a client point. x = 250 is 50 pixels beyond the right edge;
    // the drag cases use a point inside, so there the drag flag alone has to stop the zoom.
    f.view->OnMouseWheel(120, block == kOutside ? POINT{250, 50} : POINT{50, 50});
    EXPECT_DOUBLE_EQ(f.view->GetScaleDenominator(), scale);
  }
}

TEST(PuxViewInput, ModifierKeysAndBackspaceByTool) {
  enum Effect { kNone, kPan, kZoom, kBackspace };
  // `handled` is the accepted flag of the event and can be false although the key did something,
  // as in the Delete row. Backspace goes by single tool ids, not by a range: 28 and 30 take it, 29
  // between them does not.
  struct Case {
    int tool;
    int qtKey;
    quint32 scan;
    bool overMap;
    bool handled;
    Effect effect;
  } cases[] = {
      {6, Qt::Key_Space, kXkbSpace, true, true, kPan},
      {21, Qt::Key_Space, kXkbSpace, true, true, kPan},
      {6, 0, kXkbSpace, true, true, kPan},       // the input method holds the space bar
      {6, 0, kXkbA, true, false, kNone},         // any other key it holds
      {6, Qt::Key_Shift, 50, true, true, kZoom},
      {30, Qt::Key_Shift, 50, true, true, kZoom},
      {6, Qt::Key_Space, kXkbSpace, false, false, kNone},
      {6, Qt::Key_Shift, 50, false, false, kNone},
      {15, Qt::Key_Backspace, 22, true, true, kBackspace},
      {16, Qt::Key_Backspace, 22, true, true, kBackspace},
      {28, Qt::Key_Backspace, 22, true, true, kBackspace},
      {30, Qt::Key_Backspace, 22, true, true, kBackspace},
      {35, Qt::Key_Backspace, 22, true, true, kBackspace},
      {44, Qt::Key_Backspace, 22, true, true, kBackspace},
      {45, Qt::Key_Backspace, 22, true, true, kBackspace},
      {6, Qt::Key_Backspace, 22, true, false, kNone},
      {29, Qt::Key_Backspace, 22, true, false, kNone},
      {15, Qt::Key_Backspace, 22, false, false, kNone},
      {6, Qt::Key_Delete, 119, true, false, kNone},  // deletes, and still goes on to the default handling
      {6, Qt::Key_A, kXkbA, true, false, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " key " << c.qtKey << " scan " << c.scan);
    InputViewFixture f;
    f.SetTool(c.tool);
    f.CursorAt(c.overMap ? 100 : 300, 100);
    EXPECT_EQ(SendKey(f.view.get(), QEvent::KeyPress, c.qtKey, c.scan), c.handled);
    // IsModeActive is true for pan and zoom alike, IsPanMode for pan alone, so active without pan
    // means zoom.
    EXPECT_EQ(f.Track().IsModeActive(), c.effect == kPan || c.effect == kZoom);
    EXPECT_EQ(f.Track().IsPanMode(), c.effect == kPan);
    EXPECT_EQ(f.Tool().backspaces, c.effect == kBackspace ? 1 : 0);
    // The release ends the mode wherever the cursor is.
    f.CursorAt(300, 100);
    SendKey(f.view.get(), QEvent::KeyRelease, c.qtKey, c.scan);
    EXPECT_FALSE(f.Track().IsModeActive());
  }
}

// Either drag flag alone has to turn away both a mode key and an arrow key. The cursor is over the
// map here, so its position is no reason to refuse them.
TEST(PuxViewInput, KeysAreIgnoredWhileTheToolDrags) {
  for (bool pan : {true, false}) {
    InputViewFixture f;
    if (pan) f.Tool().SetPanDrag(true);
    else f.Tool().SetObjectDrag(true);
    EXPECT_FALSE(f.view->OnToolKeyDown(vn::VK_SHIFT, 0));
    EXPECT_FALSE(f.Track().IsModeActive());
    EXPECT_FALSE(f.view->OnToolKeyDown(vn::VK_RIGHT, 0));
  }
}

TEST(PuxViewInput, KeyUpIsAlwaysHandledAndCtrlOutsideCopyModeKeepsTheCursor) {
  InputViewFixture f;
  // Enters the mode without a key press, which gives the Ctrl release a cursor to leave alone and
  // the last release a mode to end.
  f.Track().EnterPanMode();
  const int cursor = f.Track().GetCurrentCursorId();
  EXPECT_TRUE(f.view->OnToolKeyUp(vn::VK_CONTROL, 0));
  EXPECT_EQ(f.Track().GetCurrentCursorId(), cursor);
  EXPECT_TRUE(f.view->OnToolKeyUp('A', 0));
  EXPECT_TRUE(f.view->OnToolKeyUp(CPuxView::kProcessKey, CPuxView::kSpaceScanCode));
  EXPECT_FALSE(f.Track().IsModeActive());
}

TEST(PuxViewInput, ArrowKeysScrollOneLineUnlessBlocked) {
  struct Case {
    int tool;
    int qtKey;
    // Pixels by which the visible area moves, positive to the right and downwards.
    int dx, dy;
    bool handled;
  } cases[] = {
      {6, Qt::Key_Left, -16, 0, true}, {6, Qt::Key_Right, 16, 0, true}, {6, Qt::Key_Up, 0, -16, true},
      {6, Qt::Key_Down, 0, 16, true},  {50, Qt::Key_Left, 0, 0, false}, {50, Qt::Key_Down, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " key " << c.qtKey);
    InputViewFixture f;
    // Zoomed in, the full extent lies around the view on every side.
    f.view->SetScaleDenominator(f.view->GetScaleDenominator() / 8.0);
    f.SetTool(c.tool);
    MapRect before;
    ASSERT_TRUE(f.view->GetVisibleMapRect(before));
    // The setup may already have sent mouse moves to the tool. With them cleared, the list shows
    // what the key caused.
    f.Tool().events.clear();
    EXPECT_EQ(SendKey(f.view.get(), QEvent::KeyPress, c.qtKey, 0), c.handled);
    MapRect after;
    ASSERT_TRUE(f.view->GetVisibleMapRect(after));
    // Turns the shift back into pixels: if 200 pixels show 0.2 degrees, one is 0.001, and a shift
    // of 0.016 degrees reads as 16.
    const double xPerPixel = (before.xmax - before.xmin) / f.view->width();
    const double yPerPixel = (before.ymax - before.ymin) / f.view->height();
    EXPECT_NEAR((after.xmin - before.xmin) / xPerPixel, c.dx, 1.0);
    // The operands are swapped against the x line because map y grows northwards while dy grows
    // downwards: scrolling down lowers ymax.
    EXPECT_NEAR((before.ymax - after.ymax) / yPerPixel, c.dy, 1.0);
    // A scroll follows with a mouse move at the cursor, with no keys.
    if (c.handled) {
      ASSERT_FALSE(f.Tool().events.empty());
      EXPECT_EQ(f.Tool().events.back().kind, 'M');
      EXPECT_EQ(f.Tool().events.back().flags, 0u);
    } else {
      EXPECT_TRUE(f.Tool().events.empty());
    }
  }
}

TEST(PuxViewInput, ArrowKeyAtTheEndOfTheScrollAreaIsNotHandled) {
  InputViewFixture f;
  // At the full extent there is nothing to scroll to on the left.
  while (f.view->AutoScrollByKey(vn::VK_LEFT)) {
  }
  // The loop ended when AutoScrollByKey returned false, so the view stands at its left end and the
  // event must come back unaccepted.
  EXPECT_FALSE(SendKey(f.view.get(), QEvent::KeyPress, Qt::Key_Left, 0));
}

TEST(PuxViewInput, MouseEventsGoToTheCurrentToolWithTheirFlags) {
  InputViewFixture f;
  f.Tool().events.clear();
  QWidget* w = f.view.get();
  // A press lists its own button in `buttons` and a release does not, so release entries carry
  // modifier flags at most. Control is held at the right press but not at its release, hence the
  // flags of 0 there.
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier, QPoint(11, 21));
  SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
  SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, QPoint(30, 40));
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, QPoint(60, 70));
  std::vector<InputRecordingTool::Event> expected = {
      {'L', MK_LBUTTON | MK_SHIFT, {10, 20}}, {'l', MK_SHIFT, {11, 21}},  {'R', MK_RBUTTON | MK_CONTROL, {30, 40}},
      {'r', 0, {30, 40}},                     {'D', MK_LBUTTON, {5, 6}}, {'E', MK_RBUTTON, {7, 8}},
  };
  expected.push_back({'M', 0, {60, 70}});
  const auto& got = f.Tool().events;
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    EXPECT_EQ(got[i].flags, expected[i].flags);
    EXPECT_EQ(got[i].point.x, expected[i].point.x);
    EXPECT_EQ(got[i].point.y, expected[i].point.y);
  }
}

// The release is consumed by the same rule as the press and ends the mode. Backspace stays with
// the floating window, although some tools act on it when the map itself gets the key.
TEST(PuxViewInput, FloatingWindowsForwardOnlySpaceAndShift) {
  struct Case {
    int qtKey;
    quint32 scan;
    bool consumed;
    bool mode;
  } cases[] = {
      {Qt::Key_Space, kXkbSpace, true, true},
      {Qt::Key_Shift, 50, true, true},
      {0, kXkbSpace, true, true},
      {0, kXkbA, false, false},
      {Qt::Key_Control, 37, false, false},
      {Qt::Key_Backspace, 22, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.qtKey);
    InputViewFixture f;
    QKeyEvent down(QEvent::KeyPress, c.qtKey, Qt::NoModifier, c.scan, 0, 0);
    EXPECT_EQ(ForwardToolModifierKeys(f.view.get(), down), c.consumed);
    EXPECT_EQ(f.Track().IsModeActive(), c.mode);
    QKeyEvent up(QEvent::KeyRelease, c.qtKey, Qt::NoModifier, c.scan, 0, 0);
    EXPECT_EQ(ForwardToolModifierKeys(f.view.get(), up), c.consumed);
    EXPECT_FALSE(f.Track().IsModeActive());
    // Without a view, even a key that would otherwise be consumed is declined.
    EXPECT_FALSE(ForwardToolModifierKeys(nullptr, down));
  }
}

}  // namespace

TEST(PuxViewInput, TheViewTakesTheFocusWhenItsWindowBecomesActive) {
  struct Case {
    const char* name;
    bool floatingWindowFocused;  // a window on the map held the focus before
  };
  for (const Case& c : {Case{"at start and after a dialog", false}, Case{"a window on the map keeps it", true}}) {
    SCOPED_TRACE(c.name);
    DocProfileReset profile;
    FakeHooks frameHooks;
    CPuxDoc doc;
    QWidget frame;
    // The toolbar's list comes first in the window, as in the main frame.
    auto* combo = new QComboBox(&frame);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setGeometry(0, 0, 100, 20);
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    // The frame is the parent and deletes the view. As frame is declared after doc, that happens
    // while doc still exists.
    auto* view = new CPuxView(doc, &frame, std::move(links));
    view->setGeometry(0, 30, 200, 200);
    doc.SetViewHooks(view);
    view->OnInitialUpdate();
    auto* floating = new QLineEdit(view);
    frame.resize(220, 240);
    frame.show();
    // Activation goes through the window system and arrives later, so events are processed until
    // the active window changes, for 100 rounds at most, and once more for the focus change that
    // follows.
    const auto activate = [](QWidget& w) {
      w.activateWindow();
      for (int i = 0; i < 100 && QApplication::activeWindow() != &w; ++i) QApplication::processEvents();
      QApplication::processEvents();
    };
    activate(frame);
    ASSERT_EQ(QApplication::activeWindow(), &frame);
    EXPECT_TRUE(view->hasFocus()) << "at start";

    (c.floatingWindowFocused ? static_cast<QWidget*>(floating) : combo)->setFocus();
    // Qt by itself returns the focus to the widget that last had it in the window. The combo case
    // shows the view taking it over, the floating case shows it leaving a child's focus alone.
    QWidget dialog;
    dialog.show();
    activate(dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    dialog.hide();
    activate(frame);
    if (c.floatingWindowFocused) {
      EXPECT_TRUE(floating->hasFocus());
    } else {
      EXPECT_TRUE(view->hasFocus()) << "after the dialog";
    }
    doc.SetViewHooks(nullptr);
  }
}
