// The map view's display commands (full extent, history, coordinate jump and marker, scale) and the status-bar
// panes it keeps current: scale bar, scale, cursor position and elevation.
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "gui/geodesy/CoordDlg.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/ScaleDialogs.h"
#include "mapview/overlays/GyoDraw.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "raster/ImgMap.h"
#include "view/track/VcTrackTool.h"

namespace {

using vntest::ScopedModalHook;

// A tool that remembers the map position of the last mouse move, as every map tool does.
class MoveTool : public VcTrackTool {
 public:
  using VcTrackTool::VcTrackTool;
  // The point arrives in client pixels, while DeviceToMap works on coordinates that include the
  // scroll offset, so the offset is added first. A failed conversion leaves m_valid false.
  void OnMouseMove(unsigned, const POINT& point) override {
    POINT logical{point.x + m_pTrack->Host()->GetScrollPosition().x, point.y + m_pTrack->Host()->GetScrollPosition().y};
    m_valid = m_pTrack->DeviceToMap(logical, m_last);
  }
  // Writes m_last to `out` even when there is no valid position, so the caller has to go by the
  // return value.
  bool GetLastMapPos(FPOINT& out) const override {
    out = m_last;
    return m_valid;
  }

 private:
  MapPoint m_last{0.0, 0.0};
  // False until the first mouse move. The test of the coordinate and elevation panes relies on
  // this to see them without text at the start.
  bool m_valid = false;
};

// A 200 x 200 pixel view on a document with a single layer, one degree square, wired to two plain
// labels instead of a frame window. The link lambdas capture `this`, so a fixture has to stay
// where it was built; its unique_ptr member already rules out copies.
struct DisplayFixture {
  DisplayFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    // Whatever tool id is asked for, the track gets a MoveTool, so a test can feed mouse moves
    // straight to GetTool().
    links.toolFactory = [](int, VcTrack& track) { return std::make_unique<MoveTool>(&track); };
    // Index 1 is the scale bar pane and 2 the scale pane; for other indexes there is no label, and
    // the view is handed nullptr.
    links.statusPane = [this](int index) -> QLabel* {
      return index == 1 ? &scaleBarPane : index == 2 ? &scalePane : nullptr;
    };
    links.isCursorOverScalePane = [this] { return cursorOverScalePane; };
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    // The tests divide the visible width by this 200 to get the map units of one pixel, so the
    // size and those divisors have to change together.
    view->resize(200, 200);
    doc.SetViewHooks(view.get());
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{135.0, 35.0, 136.0, 36.0},
                                                   RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    // The commands are registered with the router returned by vn::Commands(), the same one that
    // Update() and the tests' Execute calls use.
    view->RegisterToolCommands(vn::Commands());
    view->RegisterDisplayCommands(vn::Commands());
    view->OnInitialUpdate();
    // A width of 100 gives the layout limits 1 and 99 that the scale bar tests pass to
    // LayoutScaleBar.
    scaleBarPane.resize(100, 20);
    scalePane.resize(120, 20);
  }
  // The document was given a bare pointer to the view, so it is detached first and the view
  // destroyed after that, while the document, hooks and labels it refers to still exist.
  ~DisplayFixture() {
    doc.SetViewHooks(nullptr);
    view.reset();
  }
  VcTrack& Track() const { return *view->GetTrack(); }
  MapRect Visible() const {
    MapRect r;
    view->GetVisibleMapRect(r);
    return r;
  }
  // Asks the router for the state of a command or status pane, as an idle update would, and
  // returns the filled-in object for its enabled, checked and text values.
  vn::CCmdUI Update(int id) const {
    vn::CCmdUI ui(id);
    vn::Commands().Update(ui);
    return ui;
  }
  // Paints what is pending and forgets it.
  void Settle() { view->grab(); }

  // Declared first, so it is built before the other members and destroyed after them. The view
  // comes last because it refers to the document, the hooks and the labels above it.
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  QLabel scaleBarPane;
  QLabel scalePane;
  bool cursorOverScalePane = false;
  std::unique_ptr<CPuxView> view;
};

// Compares side by side with an absolute tolerance in map units; `what` names the step in the
// failure message.
void ExpectRectNear(const MapRect& a, const MapRect& b, double tolerance, const char* what) {
  EXPECT_NEAR(a.xmin, b.xmin, tolerance) << what;
  EXPECT_NEAR(a.ymin, b.ymin, tolerance) << what;
  EXPECT_NEAR(a.xmax, b.xmax, tolerance) << what;
  EXPECT_NEAR(a.ymax, b.ymax, tolerance) << what;
}

// Within `slack` map units (a pixel of the fitted view).
bool Contains(const MapRect& outer, const MapRect& inner, double slack = 0.0) {
  // A positive slack lets each side of `outer` fall short of `inner` by that much; with the
  // default of 0 the rectangle has to be covered exactly, touching edges included.
  return outer.xmin <= inner.xmin + slack && outer.ymin <= inner.ymin + slack && outer.xmax >= inner.xmax - slack &&
         outer.ymax >= inner.ymax - slack;
}

// These numbers have to agree with the ids the view registers, or Execute finds no command to run.
constexpr int ID_FULL_EXTENT = 32834;
constexpr int ID_GOTO = 32835;
constexpr int ID_CLEAR_MARKER = 32836;
constexpr int ID_BACK = 32837;
constexpr int ID_FORWARD = 32838;
constexpr int ID_SET_SCALE = 32839;

}  // namespace

// The longest bar runs from the left limit 1 to the end 91, which is 90 pixels. At 50 m a pixel
// that is 4500 m, cut to 4000 m, or 80 pixels, so the bar starts at 91 - 80 = 11. The two cases
// below one metre keep the full 90 pixels: 0.005 x 90 = 0.45 m.
TEST(ScaleBar, TheLengthKeepsOneSignificantDigitAndTheLabelFollowsItsSize) {
  struct Case {
    double metresPerPixel;
    int left, right;
    bool drawn;
    int start;
    double metres;
    const char* label;
  };
  // A 100-pixel pane shrunk by one pixel on each side: the bar ends at 99 - 8 = 91.
  const Case cases[] = {
      {2.34, 1, 99, true, 6, 200.0, "200 m"},
      {50.0, 1, 99, true, 11, 4000.0, "4 km"},
      {0.005, 1, 99, true, 1, 0.45, "450 mm"},
      {0.001, 1, 99, true, 1, 0.09, "90.0 mm"},
      {1.0 / 90.0, 1, 99, true, 1, 1.0, "1 m"},
      {12.5, 1, 99, true, 11, 1000.0, "1 km"},
      // The digit count stops at ten.
      {1e10, 1, 99, true, 1, 9e11, "900000000 km"},
      {0.0, 1, 99, false, 91, 0.0, ""},
  };
  for (const Case& c : cases) {
    const ScaleBarLayout bar = LayoutScaleBar(c.metresPerPixel, c.left, c.right);
    EXPECT_EQ(bar.drawn, c.drawn) << c.metresPerPixel;
    EXPECT_EQ(bar.end, c.right - 8) << c.metresPerPixel;
    // The tolerance is relative, since the lengths run from 0.09 to 9e11. For the case of 0 metres
    // it becomes zero and asks for an exact match.
    EXPECT_NEAR(bar.metres, c.metres, c.metres * 1e-9) << c.metresPerPixel;
    // For a bar that is not drawn, only the end and the zero length are checked.
    if (!c.drawn) continue;
    EXPECT_EQ(bar.start, c.start) << c.metresPerPixel;
    EXPECT_EQ(bar.label, c.label) << c.metresPerPixel;
  }
  // 2.34 m a pixel: 200 m are 85 pixels.
  const ScaleBarLayout bar = LayoutScaleBar(2.34, 1, 99);
  // 200 / 2.34 is 85.47, so the pixel length is cut to a whole number and the start lies at 91 -
  // 85 = 6.
  EXPECT_EQ(bar.end - bar.start, 85);
}

// Works out the expected padding from the font's own metrics instead of fixed counts, so the test
// does not depend on which font the platform supplies.
TEST(ScalePane, NarrowerScalesAreCentredWithBlanksInThePaneOfTheWidestScale) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  // The width of the widest text the pane is laid out for. Its colon is the full-width one, so the
  // string has to be read as UTF-8 here and converted to Shift-JIS for the comparisons below.
  const int reference = metrics.horizontalAdvance(QString::fromUtf8(" 1：340,000,000"));
  const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
  for (double denominator : {25000.0, 1.0, 2500000.0}) {
    const std::string text = ScalePaneText(denominator, font);
    const std::string plain = vn::Utf8ToSjis(" 1：") + vn::Utf8ToSjis(
        denominator == 25000.0 ? "25,000" : denominator == 1.0 ? "1" : "2,500,000");
    ASSERT_GE(text.size(), plain.size());
    // The text must end in the plain scale, and whatever stands before it may be blanks only,
    // which the two checks on `prefix` confirm.
    EXPECT_EQ(text.substr(text.size() - plain.size()), plain) << denominator;
    const std::string prefix = text.substr(0, text.size() - plain.size());
    EXPECT_EQ(prefix.find_first_not_of(' '), std::string::npos) << denominator;
    EXPECT_GT(prefix.size(), 0u) << denominator;
    // The text now takes half of the free room: its middle lies within a blank of the pane's middle.
    const int width = metrics.horizontalAdvance(vn::ToQString(text));
    const int plainWidth = metrics.horizontalAdvance(vn::ToQString(plain));
    // Padding can only grow by whole blanks, so its width is compared with half the free room to
    // within two blanks.
    EXPECT_LE(std::abs((width - plainWidth) - (reference - plainWidth) / 2), 2 * blank) << denominator;
  }
  // The reference scale leaves no free room, so nothing is put in front of it.
  EXPECT_EQ(ScalePaneText(340000000.0, font), vn::Utf8ToSjis(" 1：340,000,000"));
}

TEST(PuxViewDisplay, FullExtentShowsEveryLayerOrThePrintAreaWithAMargin) {
  DisplayFixture f;
  const MapRect data{135.0, 35.0, 136.0, 36.0};
  f.Track().ZoomAt(MapPoint{135.5, 35.5}, 16.0);
  // Makes sure the zoom really pushed part of the layer out of view; otherwise the command could
  // do nothing and the next check would still pass.
  ASSERT_FALSE(Contains(f.Visible(), data));
  ASSERT_TRUE(vn::Commands().Execute(ID_FULL_EXTENT));
  EXPECT_TRUE(Contains(f.Visible(), data));
  // Taken after the first full extent, so the comparison further down covers just the command run
  // with a print area.
  const std::size_t history = f.Track().GetBackHistory().size();

  // With a print area it is shown with 5 % around it, and no history entry is made.
  const MapRect area{135.2, 35.2, 135.4, 35.3};
  f.view->SetPrintArea(1, area);
  ASSERT_TRUE(vn::Commands().Execute(ID_FULL_EXTENT));
  EXPECT_EQ(f.Track().GetBackHistory().size(), history);
  const MapRect shown = f.Visible();
  const double pixel = (shown.xmax - shown.xmin) / 200.0;
  // The area is 0.2 wide and 0.1 high, so 5 % adds 0.01 on the left and right and 0.005 above and
  // below: 135.19 to 135.41 and 35.195 to 35.305. One pixel of slack allows for fitting to whole
  // pixels.
  EXPECT_TRUE(Contains(shown, MapRect{135.19, 35.195, 135.41, 35.305}, pixel));
  // The margin is the same on opposite sides: the print area stays in the middle.
  EXPECT_NEAR((shown.xmin + shown.xmax) / 2.0, 135.3, pixel);
  EXPECT_NEAR((shown.ymin + shown.ymax) / 2.0, 35.25, pixel);
  // The fitted view is no wider than the margin asks in one direction at least.
  EXPECT_TRUE(std::fabs((shown.xmax - shown.xmin) - 0.22) < 1e-6 || std::fabs((shown.ymax - shown.ymin) - 0.11) < 1e-6);

  // Cleared again: the full extent.
  f.view->SetPrintArea(0, MapRect{});
  ASSERT_TRUE(vn::Commands().Execute(ID_FULL_EXTENT));
  EXPECT_TRUE(Contains(f.Visible(), data));
  // The layer is one degree wide, so the full extent has to leave some room beyond it.
  EXPECT_GT(f.Visible().xmax - f.Visible().xmin, 1.0);
}

TEST(PuxViewDisplay, TheHistoryCommandsWalkBackAndForthAndAreDisabledAtTheEnds) {
  DisplayFixture f;
  // Drops whatever the initial display may have recorded, so that both ends of the history are
  // known.
  f.Track().ClearBackHistory();
  EXPECT_FALSE(f.Update(ID_BACK).IsEnabled());
  EXPECT_FALSE(f.Update(ID_FORWARD).IsEnabled());
  const MapRect first = f.Visible();
  f.Track().ZoomAt(MapPoint{135.5, 35.5}, 4.0);
  const MapRect second = f.Visible();
  f.Track().ZoomAt(MapPoint{135.6, 35.6}, 2.0);
  const MapRect third = f.Visible();

  EXPECT_TRUE(f.Update(ID_BACK).IsEnabled());
  EXPECT_FALSE(f.Update(ID_FORWARD).IsEnabled());
  // Two zooms were made after the clearing, so two steps back lead from `third` over `second` to
  // `first`, where Back is disabled.
  ASSERT_TRUE(vn::Commands().Execute(ID_BACK));
  // Each shown rectangle is fitted to whole pixels again.
  const double pixel = (first.xmax - first.xmin) / 200.0;
  ExpectRectNear(f.Visible(), second, pixel, "back once");
  ASSERT_TRUE(vn::Commands().Execute(ID_BACK));
  ExpectRectNear(f.Visible(), first, pixel, "back twice");
  EXPECT_FALSE(f.Update(ID_BACK).IsEnabled());
  // A disabled command must also refuse to run, not just show as disabled.
  EXPECT_FALSE(vn::Commands().Execute(ID_BACK));
  EXPECT_TRUE(f.Update(ID_FORWARD).IsEnabled());
  ASSERT_TRUE(vn::Commands().Execute(ID_FORWARD));
  ExpectRectNear(f.Visible(), second, pixel, "forward once");
  ASSERT_TRUE(vn::Commands().Execute(ID_FORWARD));
  ExpectRectNear(f.Visible(), third, pixel, "forward twice");
  EXPECT_FALSE(f.Update(ID_FORWARD).IsEnabled());
}

TEST(PuxViewDisplay, AHistoryEntryWithoutAreaIsPassedOver) {
  DisplayFixture f;
  f.Track().ClearBackHistory();
  // This rectangle has a height but no width, since xmin equals xmax, so no scale could be derived
  // from it. The usable one pushed after it makes it the entry Back reaches.
  f.Track().PushViewRect(MapRect{135.5, 35.5, 135.5, 35.7});
  f.Track().PushViewRect(MapRect{135.2, 35.2, 135.4, 35.4});
  const MapRect before = f.Visible();
  ASSERT_TRUE(f.Update(ID_BACK).IsEnabled());
  EXPECT_FALSE(f.view->ZoomBack());
  ExpectRectNear(f.Visible(), before, 1e-12, "unchanged");
  // ZoomBack reported failure and left the view alone, yet the place in the history did move:
  // there is now an entry to go forward to.
  EXPECT_TRUE(f.Update(ID_FORWARD).IsEnabled());
}

TEST(PuxViewDisplay, TheJumpProposesTheCentreFirstThenTheLastPositionAndSetsTheMarker) {
  DisplayFixture f;
  struct Step {
    // What the dialog must show when it opens. The next pair is what the test types in, and
    // `marker` is the state given to the marker box.
    double proposedLon, proposedLat;
    double lon, lat;
    bool marker;
  };
  // Read before the first jump, because the first proposal is the centre of this view. The second
  // step expects the first step's 135.25, 35.75.
  const MapRect v = f.Visible();
  const Step steps[] = {
      {(v.xmin + v.xmax) / 2.0, (v.ymin + v.ymax) / 2.0, 135.25, 35.75, true},
      {135.25, 35.75, 135.75, 35.25, false},
  };
  for (const Step& s : steps) {
    const double scale = f.Track().GetScaleDenominator();
    // The hook plays the user while the modal dialog is open. It checks the proposal before
    // overwriting the fields and then confirms, so Execute can return.
    ScopedModalHook hook([&](vn::CDialog& d) {
      auto& coord = static_cast<CCoordDlg&>(d);
      EXPECT_EQ(vn::FromQString(d.windowTitle()), "表示画面移動（座標値指定）"_sj);
      EXPECT_NEAR(coord.m_lon, s.proposedLon, 1e-9);
      EXPECT_NEAR(coord.m_lat, s.proposedLat, 1e-9);
      // The degree input chosen in the first jump is offered again.
      EXPECT_EQ(d.IsDlgButtonChecked(CCoordDlg::IDC_DECIMAL), &s != &steps[0]);
      // The decimal fields are filled below, so decimal input has to be on. In the second jump it
      // is on already and is not clicked again.
      if (!d.IsDlgButtonChecked(CCoordDlg::IDC_DECIMAL)) d.ClickButton(CCoordDlg::IDC_DECIMAL);
      d.CheckDlgButton(CCoordDlg::IDC_MARKER, s.marker);
      // std::to_string writes six decimals, such as 35.750000, which is why the marker is compared
      // to within 1e-6.
      d.SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, std::to_string(s.lat));
      d.SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, std::to_string(s.lon));
      d.ClickButton(vn::IDOK);
    });
    ASSERT_TRUE(vn::Commands().Execute(ID_GOTO));
    EXPECT_NEAR(f.view->GetPositionMarker().x, s.lon, 1e-6);
    EXPECT_NEAR(f.view->GetPositionMarker().y, s.lat, 1e-6);
    EXPECT_EQ(f.view->IsPositionMarkerShown(), s.marker);
    const MapRect now = f.Visible();
    const double pixel = (now.xmax - now.xmin) / 200.0;
    EXPECT_NEAR((now.xmin + now.xmax) / 2.0, s.lon, pixel);
    EXPECT_NEAR((now.ymin + now.ymax) / 2.0, s.lat, pixel);
    // A jump moves the view but must keep its scale. The tolerance is relative because the
    // denominator is a large number.
    EXPECT_NEAR(f.Track().GetScaleDenominator(), scale, scale * 1e-6);
  }
  // Cancel changes nothing.
  const MapRect before = f.Visible();
  {
    ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
    vn::Commands().Execute(ID_GOTO);
  }
  ExpectRectNear(f.Visible(), before, 1e-12, "cancelled");
  // Still the longitude of the second jump, so Cancel did not touch the stored position either.
  EXPECT_NEAR(f.view->GetPositionMarker().x, 135.75, 1e-6);
}

TEST(PuxViewDisplay, ClearingTheMarkerRepaintsOnlyItsPin) {
  DisplayFixture f;
  f.view->SetPositionMarker(MapPoint{135.5, 35.5}, true);
  // Setting the marker leaves repaints pending. They are painted away first, so that the region
  // read later stems from the clear command alone.
  f.Settle();
  ASSERT_TRUE(f.view->GetPendingRepaint().isEmpty());
  ASSERT_TRUE(vn::Commands().Execute(ID_CLEAR_MARKER));
  EXPECT_FALSE(f.view->IsPositionMarkerShown());
  POINT d;
  f.Track().MapToDevice(MapPoint{135.5, 35.5}, d);
  const POINT s = f.view->GetScrollPosition();
  // MapToDevice includes the scroll offset, while pending repaints are in client pixels.
  const int x = d.x - s.x, y = d.y - s.y;
  // A QRect made from two points includes both corners, so the pin takes 25 x 42 pixels: 12 on
  // either side of the position, 40 above it and 1 below.
  EXPECT_EQ(f.view->GetPendingRepaint(), QRegion(QRect(QPoint(x - 12, y - 40), QPoint(x + 12, y + 1))));
}

TEST(PuxViewDisplay, TheScaleDialogSetsTheScaleAndTheResolution) {
  DisplayFixture f;
  std::string shown;
  ScopedModalHook hook([&](vn::CDialog& d) {
    // Read before it is overwritten, since this is the scale the dialog proposed.
    shown = d.GetDlgItemText(CScaleSetDlg::IDC_SCALE);
    d.SetDlgItemText(CScaleSetDlg::IDC_SCALE, "25,000");
    d.SetDlgItemText(CScaleSetDlg::IDC_DPI, "120");
    d.PressOK();
  });
  const MapRect before = f.Visible();
  // Must be taken before the command runs, because the dialog shows the scale that was valid when
  // it opened.
  const long long rounded = std::llround(f.Track().GetScaleDenominator());
  ASSERT_TRUE(vn::Commands().Execute(ID_SET_SCALE));
  std::string expected = std::to_string(rounded);
  // Sets the commas from the right, so the places still to come do not shift: 1234567 becomes
  // 1234,567 at i = 4 and 1,234,567 at i = 1.
  for (int i = static_cast<int>(expected.size()) - 3; i > 0; i -= 3) expected.insert(static_cast<std::size_t>(i), ",");
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(f.Track().GetScreenDpi(), 120);
  EXPECT_NEAR(f.Track().GetScaleDenominator(), 25000.0, 1.0);
  const MapRect after = f.Visible();
  const double pixel = (after.xmax - after.xmin) / 200.0;
  // The change of scale is made around the middle of the view, which may shift by a pixel at most.
  EXPECT_NEAR((after.xmin + after.xmax) / 2.0, (before.xmin + before.xmax) / 2.0, pixel);
  EXPECT_NEAR((after.ymin + after.ymax) / 2.0, (before.ymin + before.ymax) / 2.0, pixel);
}

TEST(PuxViewDisplay, TheScaleBarIsDrawnOverItsPictureUntilTheScaleChanges) {
  DisplayFixture f;
  // Fetches the image anew on each call, so the lambda sees what the latest update has drawn.
  const auto black = [&](int x, int y) { return f.view->GetScaleBarImage().pixel(x, y) == qRgb(0, 0, 0); };
  vn::CCmdUI ui = f.Update(59143);
  EXPECT_TRUE(ui.HasText());
  // The pane gets an empty text, not none at all: its content is the picture set on the label.
  EXPECT_EQ(ui.GetText(), "");
  const ScaleBarLayout bar = LayoutScaleBar(f.view->MetresPerPixel(), 1, 99);
  ASSERT_TRUE(bar.drawn);
  const int bottom = 19;
  // In the 20-pixel-high pane the bar lies on row 18, and its two ends rise to row 10. Two pixels
  // in from the left end, row 10 must be free again.
  EXPECT_TRUE(black(bar.start, bottom - 1));
  EXPECT_TRUE(black((bar.start + bar.end) / 2, bottom - 1));
  EXPECT_TRUE(black(bar.end, bottom - 1));
  EXPECT_TRUE(black(bar.start, bottom - 9));
  EXPECT_TRUE(black(bar.end, bottom - 9));
  EXPECT_FALSE(black(bar.start + 2, bottom - 9));
  EXPECT_FALSE(f.scaleBarPane.pixmap().isNull());

  // The same scale draws over what is there; another one clears the pane first.
  QImage marked = f.view->GetScaleBarImage();
  // Plants a red pixel in the view's own image as a tracer. It survives as long as updates only
  // draw over the image and disappears once the image is cleared.
  const_cast<QImage&>(f.view->GetScaleBarImage()).setPixel(2, 2, qRgb(255, 0, 0));
  f.Update(59143);
  EXPECT_EQ(f.view->GetScaleBarImage().pixel(2, 2), qRgb(255, 0, 0));
  f.Track().ZoomAt(MapPoint{135.5, 35.5}, 3.0);
  f.Update(59143);
  EXPECT_NE(f.view->GetScaleBarImage().pixel(2, 2), qRgb(255, 0, 0));

  // A pane under 20 pixels holds no bar.
  f.scaleBarPane.resize(21, 20);
  // A changed scale makes the update clear the image, so no black from the earlier bar is left to
  // disturb the scan. The 21-pixel pane loses one pixel on each side and offers 19.
  f.Track().ZoomAt(MapPoint{135.5, 35.5}, 2.0);
  f.Update(59143);
  const QImage narrow = f.view->GetScaleBarImage();
  for (int x = 0; x < narrow.width(); ++x) {
    for (int y = 0; y < narrow.height(); ++y) ASSERT_NE(narrow.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  }
}

TEST(PuxViewDisplay, TheScalePaneShowsTheScaleAndRisesUnderTheCursor) {
  DisplayFixture f;
  f.Track().SetScaleDenominator(25000.0);
  vn::CCmdUI ui = f.Update(59144);
  // Formats the denominator the track reports instead of 25000, so any adjustment made when the
  // scale was set does not matter.
  EXPECT_EQ(ui.GetText(), ScalePaneText(f.Track().GetScaleDenominator(), f.scalePane.font()));
  EXPECT_NE(ui.GetText().find(" 1："_sj), std::string::npos);
  // The check state stands for the raised look, which the view takes from the
  // isCursorOverScalePane link.
  EXPECT_EQ(ui.GetCheck(), 0);
  f.cursorOverScalePane = true;
  EXPECT_EQ(f.Update(59144).GetCheck(), 1);
}

TEST(PuxViewDisplay, TheCoordinateAndElevationPanesFollowTheMouse) {
  DisplayFixture f;
  // Before any mouse move the panes keep what they show.
  EXPECT_FALSE(f.Update(59145).HasText());
  EXPECT_FALSE(f.Update(59146).HasText());
  const MapPoint target{135.25, 35.75};
  POINT d;
  f.Track().MapToDevice(target, d);
  const POINT s = f.view->GetScrollPosition();
  // The tool expects client pixels and adds the scroll offset itself, so the offset is taken off
  // here.
  f.Track().GetTool()->OnMouseMove(0, POINT{d.x - s.x, d.y - s.y});
  MapPoint under;
  ASSERT_TRUE(f.Track().GetTool()->GetLastMapPos(under));
  std::string expected;
  // The mouse sits on a whole pixel, so the position stored is near the target but not equal to
  // it. The expected text is therefore made from the stored one.
  ASSERT_TRUE(f.view->FormatLatLonText(under, expected));
  EXPECT_EQ(f.Update(59145).GetText(), expected);
  EXPECT_NE(expected.find("35"), std::string::npos);
  // With nothing but the polygon layer loaded, the pane shows the bare label and no height.
  EXPECT_EQ(f.Update(59146).GetText(), "標高"_sj);
}

TEST(PuxViewDisplay, TheDrawerCommandsOpenTheirSettingsAndAreCheckedWhileTheirDrawerShows) {
  DisplayFixture f;
  struct Case {
    int id;
    int dialog;
    int box;  // the check box that switches the drawer on
  };
  const Case cases[] = {
      {32844, 771, 1021},  // 経緯線
      {32843, 773, 1021},  // 標準地域メッシュ: first-level mesh lines
      {32842, 772, 1022},  // 海岸線・都府県界: prefecture names
  };
  // The coastline's boundaries show by default; without them only the names can switch it on.
  GyoDispSettings coast = f.view->Coastline().GetSettings();
  coast.lines = 0;
  f.view->Coastline().SetSettings(coast);
  for (const Case& c : cases) {
    EXPECT_EQ(f.Update(c.id).GetCheck(), 0) << c.id;
    int opened = 0;
    ScopedModalHook hook([&](vn::CDialog& d) {
      opened = d.TemplateId();
      // The hook clicks the box but presses no OK, and the update afterwards must already show the
      // check, so the click itself has to switch the drawer on.
      d.ClickButton(c.box);
    });
    ASSERT_TRUE(vn::Commands().Execute(c.id));
    EXPECT_EQ(opened, c.dialog);
    EXPECT_EQ(f.Update(c.id).GetCheck(), 1) << c.id;
  }
}

// A scanned map opened for registration fills the view inside a 5% margin; the image menu's Undo and Redo
// take back and repeat a registration of the current image.
TEST(PuxViewDisplay, ARegisteredImageLiesInTheViewAndTheImageMenuUndoesItsRegistration) {
  constexpr int kImageUndo = 33041;
  constexpr int kImageRedo = 33042;
  vntest::TempDir dir;
  const std::string path = dir.Path() + "scan.bmp";
  {
    // The image is twice as wide as high, which gives the 2 to 1 shape expected on the screen. The
    // block ends the bitmap's life before the file is opened as a map.
    CDib dib;
    ASSERT_TRUE(vntest::AllocDib(dib, 100, 50, 24));
    ASSERT_EQ(dib.WriteBmp(path.c_str()), FR_SUCCESS);
  }
  DisplayFixture f;
  // Kept from before the opening, since the image is placed relative to the view of that moment.
  const MapRect visible = f.Visible();
  f.doc.OpenImageMaps({path}, LK_IMG_MAP, 0);
  ASSERT_EQ(f.doc.ImageLayers(LK_IMG_MAP)->size(), 1u);
  auto* image = dynamic_cast<ImgMap*>(f.doc.ImageLayers(LK_IMG_MAP)->front());
  ASSERT_NE(image, nullptr);
  const MapRect placed = image->GetExtent();
  EXPECT_TRUE(Contains(visible, placed)) << "inside the view it was opened in";
  // On the screen twice as wide as high, across 90% of the view's 200 pixels.
  POINT ll{}, ur{};
  ASSERT_TRUE(f.Track().MapToDevice(MapPoint{placed.xmin, placed.ymin}, ll));
  ASSERT_TRUE(f.Track().MapToDevice(MapPoint{placed.xmax, placed.ymax}, ur));
  EXPECT_NEAR(ur.x - ll.x, 180, 1);
  // Device y grows downwards, so the lower left corner has the larger y. The height follows the
  // image's shape: 180 x 50 / 100 = 90.
  EXPECT_NEAR(ll.y - ur.y, 90, 1);

  EXPECT_FALSE(f.Update(kImageUndo).IsEnabled());
  EXPECT_FALSE(f.Update(kImageRedo).IsEnabled());
  // Undo and Redo act on the current image, so it has to be chosen before the registration.
  f.doc.SetCurrentImage(image);
  vntest::ScopedMessageBoxes boxes;
  // Registration asks for confirmation, and the answer has to be in place beforehand.
  boxes.Answer(vn::IDYES);
  // One point pair moves the image without turning or scaling it: from 135.5, 35.5 to 135.6, 35.4
  // is +0.1 in x and -0.1 in y, the shift expected after the Redo.
  ASSERT_TRUE(image->RegisterByPoints(ImgMap::REGISTER_ONE_POINT, {{135.5, 35.5}, {135.6, 35.4}}));
  EXPECT_TRUE(f.Update(kImageUndo).IsEnabled());
  EXPECT_FALSE(f.Update(kImageRedo).IsEnabled());
  ASSERT_TRUE(vn::Commands().Execute(kImageUndo));
  // Compared without tolerance: Undo must bring back the very same extent, not calculate it in
  // reverse.
  EXPECT_EQ(image->GetExtent(), placed);
  EXPECT_FALSE(f.Update(kImageUndo).IsEnabled());
  EXPECT_TRUE(f.Update(kImageRedo).IsEnabled());
  ASSERT_TRUE(vn::Commands().Execute(kImageRedo));
  EXPECT_NEAR(image->GetExtent().xmin, placed.xmin + 0.1, 1e-9);
  EXPECT_NEAR(image->GetExtent().ymin, placed.ymin - 0.1, 1e-9);
}
