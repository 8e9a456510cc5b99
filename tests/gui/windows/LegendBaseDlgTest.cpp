// Floating windows over the map: cached painting, rendering for print, pinning, following the map, the
// move-and-resize hit test, the pin state of the work file and the context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/WebMercator.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "util/text/Csv.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/OverlayViewHost.h"
#include "view/VcCoord.h"

namespace {

// Fills its target with one colour and records how it was asked.
class SolidLegend : public CLegendBaseDlg {
 public:
  using CLegendBaseDlg::CLegendBaseDlg;
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override {
    renders.push_back(Call{target, dpi, scale});
    dc->FillSolidRect(target, colour);
  }
  struct Call {
    RECT target;
    int dpi;
    double scale;
  };
  std::vector<Call> renders;
  COLORREF colour = 0x0000FF;

  int ChooseFromMenu(const std::vector<MenuEntry>& entries) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), mapToGlobal(QPoint(5, 5)));
    return ChooseFromContextMenu(&event, entries);
  }
};

// A view of 400 x 300 pixels at one pixel per map unit; map y 300 is the top.
class FakeOverlayView : public OverlayViewHost {
 public:
  FakeOverlayView() {
    widget.resize(400, 300);
    Pan(0, 0);
    previous = InstallOverlayViewHost(this);
  }
  ~FakeOverlayView() override { InstallOverlayViewHost(previous); }
  // The map point at the view's top-left corner.
  void Pan(double x0, double y0) {
    transform.SetScaleOffsets(1.0, 1.0, -x0, 300.0 + y0);
  }
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect& out) const override {
    return transform.DeviceRectToMap(RECT{0, 0, 400, 300}, out);
  }
  bool MapToScreen(const FPOINT& p, POINT& out) const override { return transform.MapToDevice(p, out); }
  void UpdateOverlayMapRects(int mode) override {
    for (CLegendBaseDlg* w : windows) StoreOverlayMapRect(*w, mode, transform);
  }

  QWidget widget;
  VcCoord transform;
  std::vector<CLegendBaseDlg*> windows;
  OverlayViewHost* previous = nullptr;
};

// A content bitmap whose left half is red and right half blue.
void FillHalves(CBitmap& b, int w, int h) {
  b.CreateColor(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, x < w / 2 ? 0x0000FF : 0xFF0000);
  }
}

// The Web-Mercator display on or off until the end of the scope.
auto MercatorMode(bool on) {
  MeasureSettings s = GetMeasureSettings();
  s.mercatorMode = on;
  return vntest::ScopedSet(SetMeasureSettings, s);
}

}  // namespace

TEST(LegendBaseDlg, PaintCachedPlacesTheBitmap) {
  FakeOverlayView view;
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    const char* what;
    SIZE bitmap, client;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {"200 x 100 into 100 x 100: 1:1 at (-50, 0), only the middle shows", {200, 100}, {100, 100},
       {{0, 0, 0x0000FF}, {49, 50, 0x0000FF}, {50, 50, 0xFF0000}}},
      {"200 x 100 into 150 x 150: stretched onto (0, 37) 150 x 76", {200, 100}, {150, 150},
       {{10, 36, 0xFFFFFF}, {10, 37, 0x0000FF}, {140, 112, 0xFF0000}, {140, 113, 0xFFFFFF}}},
      {"100 x 100 into 300 x 200: unscaled at (100, 50)", {100, 100}, {300, 200},
       {{99, 100, 0xFFFFFF}, {100, 100, 0x0000FF}, {199, 149, 0xFF0000}, {200, 149, 0xFFFFFF}, {150, 49, 0xFFFFFF}}},
  };
  for (const Case& k : cases) {
    SolidLegend w(480);
    FillHalves(w.ContentBitmap(), k.bitmap.cx, k.bitmap.cy);
    w.resize(k.client.cx, k.client.cy);
    vntest::Canvas c(k.client.cx, k.client.cy, 0x00FF00);
    w.PaintCached(&c.dc);
    for (const Pixel& p : k.pixels) EXPECT_EQ(c.bitmap.GetPixel(p.x, p.y), p.colour) << k.what << " " << p.x << "," << p.y;
  }
  {
    // The rendered bitmap is painted while valid: rendered at the design resolution and the scale that fits.
    SolidLegend w(480);
    w.RenderToBitmap(50, 50);
    EXPECT_TRUE(w.renders.empty()) << "no design size yet";
    EXPECT_FALSE(w.IsRenderedValid());
    w.SetDesignSize(100, 50);
    w.colour = 0x123456;
    w.RenderToBitmap(200, 200);
    ASSERT_EQ(w.renders.size(), 1u);
    EXPECT_EQ(w.renders[0].target, (RECT{0, 0, 200, 200}));
    EXPECT_EQ(w.renders[0].dpi, 109);
    EXPECT_DOUBLE_EQ(w.renders[0].scale, 2.0);
    EXPECT_TRUE(w.IsRenderedValid());
    FillHalves(w.ContentBitmap(), 200, 200);
    w.resize(200, 200);
    vntest::Canvas c(200, 200, 0x00FF00);
    w.PaintCached(&c.dc);
    EXPECT_EQ(c.bitmap.GetPixel(10, 10), 0x123456u);
  }
}

TEST(LegendBaseDlg, PrintFramedRendersAndFrames) {
  FakeOverlayView view;
  SolidLegend w(480);
  w.colour = 0xFF0000;
  vntest::Canvas c(100, 100, 0x00FF00);
  w.PrintFramed(&c.dc, RECT{10, 10, 60, 60}, 218);
  ASSERT_EQ(w.renders.size(), 1u);
  EXPECT_EQ(w.renders[0].dpi, 218);
  EXPECT_DOUBLE_EQ(w.renders[0].scale, 1.0);
  EXPECT_EQ(c.bitmap.GetPixel(10, 30), 0x000000u) << "the frame";
  EXPECT_TRUE(c.bitmap.GetPixel(9, 30) == 0 || c.bitmap.GetPixel(11, 30) == 0) << "two pixels at 218 dpi";
  EXPECT_EQ(c.bitmap.GetPixel(30, 30), 0xFF0000u) << "the inside is not filled";
  EXPECT_EQ(c.bitmap.GetPixel(5, 5), 0x00FF00u);
}

TEST(LegendBaseDlg, PinnedWindowsFollowTheMap) {
  FakeOverlayView view;
  SolidLegend w(480);
  view.windows.push_back(&w);
  EXPECT_EQ(w.parentWidget(), &view.widget);
  w.SetDesignSize(50, 40);
  w.MoveWindow(RECT{10, 50, 60, 100});
  w.show();
  w.TogglePinned();
  ASSERT_TRUE(w.IsPinned());
  EXPECT_EQ(w.GetPinnedMapRect(), (MapRect{10, 200, 60, 250})) << "the map under the window";

  view.Pan(5, 0);
  w.FollowMap();
  EXPECT_EQ(w.GetWindowRect(), (RECT{5, 50, 55, 100}));
  EXPECT_TRUE(w.IsShown());

  view.Pan(60, 0);  // the view's xmin equals the rectangle's xmax: still inside
  w.FollowMap();
  EXPECT_FALSE(w.isHidden());
  EXPECT_EQ(w.GetWindowRect(), (RECT{-50, 50, 0, 100}));

  view.Pan(61, 0);
  w.FollowMap();
  EXPECT_TRUE(w.isHidden());
  EXPECT_TRUE(w.IsHiddenOutOfView());
  EXPECT_TRUE(w.IsShown()) << "hidden only because it left the view";

  view.Pan(0, 0);
  w.FollowMap();
  EXPECT_FALSE(w.isHidden());
  EXPECT_FALSE(w.IsHiddenOutOfView());
  EXPECT_EQ(w.GetWindowRect(), (RECT{10, 50, 60, 100}));

  // A window the user hid stays hidden when the map moves away and back.
  w.hide();
  view.Pan(100, 0);
  w.FollowMap();
  EXPECT_FALSE(w.IsHiddenOutOfView());
  view.Pan(0, 0);
  w.FollowMap();
  EXPECT_TRUE(w.isHidden());
  EXPECT_FALSE(w.IsShown());

  // MoveToPinnedRect moves without showing.
  view.Pan(5, 0);
  w.MoveToPinnedRect();
  EXPECT_EQ(w.GetWindowRect(), (RECT{5, 50, 55, 100}));
  EXPECT_TRUE(w.isHidden());

  // Unpinned: it stays where it is and returns to its design size on Unpin.
  w.TogglePinned();
  EXPECT_FALSE(w.IsPinned());
  w.MoveWindow(RECT{20, 20, 200, 200});
  w.Unpin();
  EXPECT_EQ(w.GetWindowRect(), (RECT{20, 20, 70, 60}));
  view.Pan(50, 0);
  w.FollowMap();
  EXPECT_EQ(w.GetWindowRect(), (RECT{20, 20, 70, 60})) << "an unpinned window does not follow";

  // Zoomed in far, a pinned rectangle is wider than any screen: the window is held within 2^23 pixels of
  // the view, its sides computed without overflow.
  view.transform.SetScaleOffsets(1000.0, 1000.0, 0.0, 300.0);
  w.ReadPinState({"1", "-1000000", "0.1", "1000000", "0.2"});
  ASSERT_TRUE(w.IsPinned());
  w.FollowMap();
  EXPECT_EQ(w.GetWindowRect().left, -(1 << 23));
  EXPECT_EQ(w.GetWindowRect().top, 100);

  // Corners the wrong way round are no place on the map: the window stays unpinned.
  for (const std::vector<std::string>& fields :
       {std::vector<std::string>{"1", "139.5", "35.5", "139.0", "35.6"},
        std::vector<std::string>{"1", "139.0", "35.6", "139.5", "35.5"}}) {
    SolidLegend other(480);
    other.ReadPinState(fields);
    EXPECT_FALSE(other.IsPinned()) << fields[1] << " " << fields[3];
  }
}

TEST(LegendBaseDlg, MoveAndResizeHitTest) {
  FakeOverlayView view;
  SolidLegend w(480);
  w.MoveWindow(RECT{10, 10, 110, 90});
  struct Case {
    POINT at;
    int code;
  };
  const Case cases[] = {{{12, 12}, HT_TOPLEFT},     {{12, 88}, HT_BOTTOMLEFT}, {{108, 12}, HT_TOPRIGHT},
                        {{108, 88}, HT_BOTTOMRIGHT}, {{50, 50}, HT_CAPTION},    {{12, 50}, HT_CAPTION},
                        {{40, 12}, HT_CAPTION}};
  for (const Case& c : cases) EXPECT_EQ(w.HitTestMoveResize(c.at), c.code) << c.at.x << "," << c.at.y;
  w.SetPositionLocked(true);
  EXPECT_EQ(w.HitTestMoveResize(POINT{12, 12}), HT_SYSMENU) << "a locked window, also at a corner";
  w.SetPositionLocked(false);
  w.SetPinned(true);
  EXPECT_EQ(w.HitTestMoveResize(POINT{50, 50}), HT_SYSMENU);

  // Moving a window by an offset keeps it inside the view.
  w.SetPinned(false);
  MoveOverlayWindowBy(&w, 500, -50);
  EXPECT_EQ(w.GetWindowRect(), (RECT{300, 0, 400, 80}));
  MoveOverlayWindowBy(&w, -20, 30);
  EXPECT_EQ(w.GetWindowRect(), (RECT{280, 30, 380, 110}));
}

TEST(LegendBaseDlg, PinStateInTheWorkFile) {
  FakeOverlayView view;
  GeoRect degrees{139.0, 35.0, 140.0, 36.0};
  std::string line;
  {
    // Pinned while the map is drawn in Web Mercator: written in degrees.
    const auto mercator = MercatorMode(true);
    SolidLegend w(480);
    ASSERT_TRUE(w.IsWebMercator());
    GeoRect metres = degrees;
    LonLatRectToMercator(metres);
    w.SetMapRect(1, metres);
    w.SetPinned(true);
    w.SetDesignSize(120, 80);
    vntest::MemoryStream out;
    ASSERT_TRUE(w.WritePinState(out.File()));
    ASSERT_TRUE(w.WriteDesignSize(out.File()));
    line = out.Text();
    EXPECT_EQ(line, ",1,139.00000000,35.00000000,140.00000000,36.00000000,120,80");
  }
  {
    // Read while the map is drawn in degrees: the same place.
    const auto latlon = MercatorMode(false);
    SolidLegend w(480);
    std::vector<std::string> fields;
    SplitCsvToStrings(line.c_str() + 1, fields);
    ASSERT_EQ(fields.size(), 7u);
    w.ReadDesignSize({fields[5], fields[6]});
    EXPECT_EQ(w.GetDesignWidth(), 0) << "taken only while pinned";
    w.ReadPinState(std::vector<std::string>(fields.begin(), fields.begin() + 5));
    EXPECT_TRUE(w.IsPinned());
    EXPECT_NEAR(w.GetPinnedMapRect().xmin, 139.0, 1e-8);
    EXPECT_NEAR(w.GetPinnedMapRect().ymax, 36.0, 1e-8);
    w.ReadDesignSize({fields[5], fields[6]});
    EXPECT_EQ(w.GetDesignWidth(), 120);
    EXPECT_EQ(w.GetDesignHeight(), 80);

    // A short line applies nothing; a flag of 0 unpins and keeps the rectangle.
    w.ReadPinState({"0", "1", "2"});
    EXPECT_TRUE(w.IsPinned());
    w.ReadPinState({"0", "1", "2", "3", "4"});
    EXPECT_FALSE(w.IsPinned());
    EXPECT_NEAR(w.GetPinnedMapRect().xmin, 139.0, 1e-8);
    // A rectangle that is no place is not taken.
    for (const char* far : {"nan", "inf", "1e300"}) {
      w.ReadPinState({"1", far, "35", "140", "36"});
      EXPECT_FALSE(w.IsPinned()) << far;
      EXPECT_NEAR(w.GetPinnedMapRect().xmin, 139.0, 1e-8) << far;
    }
    // Nor a design size below 0 or beyond 32767.
    w.SetPinned(true);
    for (const auto& bad : {std::vector<std::string>{"-5", "80"}, {"120", "99999999999"}, {"40000", "80"}}) {
      w.ReadDesignSize(bad);
      EXPECT_EQ(w.GetDesignWidth(), 120) << bad[0];
      EXPECT_EQ(w.GetDesignHeight(), 80) << bad[1];
    }
  }
  {
    // Unpinned, or pinned to a rectangle without width: zeros.
    SolidLegend w(480);
    w.SetDesignSize(120, 80);
    vntest::MemoryStream out;
    w.WritePinState(out.File());
    w.WriteDesignSize(out.File());
    w.SetPinned(true);
    w.SetMapRect(1, MapRect{5, 5, 5, 9});
    w.WritePinState(out.File());
    w.WriteDesignSize(out.File());
    EXPECT_EQ(out.Text(), ",0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  }
}

namespace {

// The menu as shown: one line per item, "-" for a separator, else the text with [x] for a set check, [ ] for
// an unset one and " (off)" when disabled; the item with the text `pick` is chosen.
std::vector<std::string> ShowMenuAndPick(SolidLegend& window, const std::vector<CLegendBaseDlg::MenuEntry>& entries,
                                         const char* pick, int& chosen) {
  std::vector<std::string> lines;
  QTimer timer;  // gone with this call when no menu showed
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        lines.push_back("-");
        continue;
      }
      std::string line = vn::FromQString(action->text());
      if (action->isCheckable()) line += action->isChecked() ? " [x]" : " [ ]";
      if (!action->isEnabled()) line += " (off)";
      lines.push_back(line);
      if (action->text() == vn::ToQString(pick)) picked = action;
    }
    if (!picked) {
      menu->close();
      return;
    }
    menu->setActiveAction(picked);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  timer.start(0);
  chosen = window.ChooseFromMenu(entries);
  return lines;
}

}  // namespace

TEST(LegendBaseDlg, TheContextMenuShowsItsEntriesAndEndsWithTheWindowCommands) {
  FakeOverlayView view;
  SolidLegend window(480);
  window.SetDesignSize(80, 40);
  window.setGeometry(0, 0, 80, 40);
  window.show();
  const CLegendBaseDlg::WindowCommandIds ids{11, 12, 13, 14};
  struct Case {
    const char* what;
    bool separated;
    bool pinned;
    SIZE size;
    const char* pick;
    std::vector<std::string> lines;
    int chosen;
  };
  const Case cases[] = {
      {"at the design size, unpinned", false, false, {80, 40}, "地図上に固定する",
       {"設定", "表示 [x]", "非表示", "通常のサイズに戻す (off)", "地図上に固定する [ ]", "閉じる"}, 13},
      {"resized and pinned, with separators", true, true, {100, 50}, "通常のサイズに戻す",
       {"設定", "表示 [x]", "-", "非表示", "通常のサイズに戻す", "地図上に固定する [x]", "-", "閉じる"}, 12},
      {"nothing picked", false, false, {80, 40}, "",
       {"設定", "表示 [x]", "非表示", "通常のサイズに戻す (off)", "地図上に固定する [ ]", "閉じる"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.SetPinned(c.pinned);
    window.resize(c.size.cx, c.size.cy);
    std::vector<CLegendBaseDlg::MenuEntry> entries{{1, "設定"_sj, true, false}, {2, "表示"_sj, true, true, true}};
    window.AppendWindowEntries(entries, ids, c.separated);
    int chosen = -1;
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(vn::Utf8ToSjis(line.c_str()));
    EXPECT_EQ(ShowMenuAndPick(window, entries, vn::Utf8ToSjis(c.pick).c_str(), chosen), expected);
    EXPECT_EQ(chosen, c.chosen);
  }
  window.SetPinned(false);
  window.resize(80, 40);
  window.setWindowState(Qt::WindowMinimized);
  int chosen = -1;
  EXPECT_TRUE(ShowMenuAndPick(window, {{1, "設定"_sj, true, false}}, "", chosen).empty()) << "no menu while minimised";
  EXPECT_EQ(chosen, 0);
}
