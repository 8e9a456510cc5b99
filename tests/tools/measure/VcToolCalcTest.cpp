// The measuring tools and the radius search, driven with Qt's mouse and key events on the offscreen map view:
// the running value in the tip, the results, the vertices each needs, the search dialog and its circles.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/MapToolFixture.h"
#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/TipWnd.h"
#include "geodesy/Distance.h"
#include "platform/windows/MessageBox.h"
#include "tools/measure/CalcResultDlg.h"
#include "tools/measure/FindAreaDlg.h"
#include "tools/measure/VcToolCalc.h"

using vntest::Sj;

namespace {

// Checks the measuring tools by comparing what they show with texts made from the same clicked
// pixels. The fixture turns client points into map points and hands them to the same measuring
// functions, so those tests pin which vertices count, while the tables pin formats and limits with
// literal values. Result windows and dialogs are answered by scoped hooks and messages are
// collected by scoped recorders, so both must be constructed before the click that triggers them.
// When two hooks are in scope, the newer one answers.
constexpr int kDistanceTool = 44;
constexpr int kAreaTool = 45;
constexpr int kAngleTool = 47;
constexpr int kFindTool = 48;
constexpr int kBrowseTool = VcTrack::kBrowseTool;

struct MeasureFixture : MapToolFixture {
  explicit MeasureFixture(int tool) { SetTool(tool); }

  // The current tool must be a Tool, since the result of the cast is dereferenced directly. The
  // reference may be kept across a tool change, as the circle test does when it reads the rings
  // after switching to the browse tool.
  template <class Tool>
  Tool& ToolAs() const {
    return *dynamic_cast<Tool*>(Track().GetTool());
  }
  // No button is held in this move, so the tool sees hovering. The angle test needs a held button
  // and sends its moves through Mouse instead.
  void Move(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at, mods);
  }
  // sendEvent delivers the key before it returns, so a test can check the vertices and the tip on
  // the next line without running the event loop.
  void Backspace() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, 0, 0);
    QApplication::sendEvent(view.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier, 22, 0, 0);
    QApplication::sendEvent(view.get(), &release);
  }
  // A missing tip reads as an empty text, so a comparison fails with a message instead of
  // dereferencing null.
  std::string TipText(const VcTool& tool) const { return tool.GetTip() ? tool.GetTip()->GetText() : ""; }
  // The expected text comes from the tools' own length function at the current map scale. The
  // order of the points matters, and a ring must repeat its first point to have its closing side
  // counted.
  std::string LengthOf(const std::vector<QPoint>& at) const {
    std::vector<MapPoint> points;
    for (QPoint p : at) points.push_back(Map(p.x(), p.y()));
    std::string text;
    MeasureLengthText(points.data(), static_cast<int>(points.size()), text);
    return text;
  }
  // Takes the points as given, either the open run of vertices for the tip or the closed ring for
  // the result.
  std::string AreaOf(const std::vector<QPoint>& at) const {
    std::vector<MapPoint> points;
    for (QPoint p : at) points.push_back(Map(p.x(), p.y()));
    std::string text;
    MeasureAreaText(points.data(), static_cast<int>(points.size()), text);
    return text;
  }
};

// Records each result window of the measuring tools (template and texts) instead of showing it.
struct ScopedResults {
  struct Result {
    int templateId = 0;
    std::vector<std::string> texts;  // distance; or area, perimeter
    QPoint fromCursor;               // the window's top-left less the cursor position
  };
  // Declared before the hook that fills it, so it is constructed first and destroyed last.
  std::vector<Result> shown;
  // The hook keeps this, so the object has to stay where it was constructed. A dialog with another
  // template is still recorded, with no texts, and so upsets the expected count.
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    Result r;
    r.templateId = d.TemplateId();
    // Kept relative to the cursor because the cursor's own position on the screen is not fixed by
    // the tests.
    r.fromCursor = d.pos() - QCursor::pos();
    if (r.templateId == CCalcDistDlg::IDD) r.texts = {d.GetDlgItemText(CCalcDistDlg::IDC_DISTANCE)};
    if (r.templateId == CCalcAreaDlg::IDD) {
      r.texts = {d.GetDlgItemText(CCalcAreaDlg::IDC_AREA), d.GetDlgItemText(CCalcAreaDlg::IDC_PERIMETER)};
    }
    shown.push_back(r);
  }};
};

}  // namespace

// The precision falls as the value grows: 99.94 m keeps one decimal, 9999.4 m none, and 12346 m
// turns into 12.35km. Areas change unit later, as 12345 is still shown in square metres. A zero
// area gives a text saying that it cannot be measured, not a zero.
TEST(MeasureTexts, LengthsAndAreasReadByTheirSize) {
  struct Case {
    // Metres, or square metres where area is set.
    double value;
    const char* text;  // UTF-8
    bool area;
  } cases[] = {
      {0.5, "0.50m", false},      {99.94, "99.9m", false},   {9999.4, "9999m", false}, {12346.0, "12.35km", false},
      {1234567.0, "1235km", false}, {0.5, "0.50㎡", true},    {12345.0, "12345㎡", true},
      {2500000.0, "2.50k㎡", true}, {0.0, "面積計測不可", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.area ? FormatArea(c.value) : FormatDistance(c.value), Sj(c.text)) << c.value;
  }
}

TEST(VcToolCalcDist, TheRunningLengthFollowsTheCursorAndBackspace) {
  MeasureFixture f(kDistanceTool);
  // Nothing is expected here. The recorder would catch a result window opened by the clicks or by
  // Backspace.
  ScopedResults results;
  f.LeftClick(QPoint(40, 100));
  auto& tool = f.ToolAs<VcToolCalcDist>();
  ASSERT_NE(tool.GetTip(), nullptr);
  f.Move(QPoint(120, 100));
  EXPECT_EQ(f.TipText(tool), f.LengthOf({QPoint(40, 100), QPoint(120, 100)}));
  f.LeftClick(QPoint(120, 100));
  f.Move(QPoint(120, 160));
  EXPECT_EQ(f.TipText(tool), f.LengthOf({QPoint(40, 100), QPoint(120, 100), QPoint(120, 160)}));
  f.Backspace();
  ASSERT_EQ(tool.GetVertices().size(), 1u);
  // The tip is brought up to date by the key itself, with no further move. The leg now runs
  // straight from the first vertex to the last cursor position: 80 pixels across and 60 down make
  // 100 on the screen, where the two legs made 140.
  EXPECT_EQ(f.TipText(tool), f.LengthOf({QPoint(40, 100), QPoint(120, 160)}));
  EXPECT_TRUE(results.shown.empty());
}

TEST(VcToolCalcDist, ADistanceNeedsTwoVerticesAndStaysForTheNext) {
  MeasureFixture f(kDistanceTool);
  {
    // This inner scope ends the first recorder before the second one is made.
    ScopedResults results;
    f.LeftClick(QPoint(40, 100));
    // With one vertex the right click drops the measurement without a result but keeps the tool,
    // which the clicks below go on using.
    f.RightClick(QPoint(40, 100));
    EXPECT_TRUE(results.shown.empty());
    EXPECT_TRUE(f.ToolAs<VcToolCalcDist>().GetVertices().empty());
    EXPECT_EQ(f.ToolAs<VcToolCalcDist>().GetTip(), nullptr);
  }
  vntest::ScopedMessageBoxes boxes;
  ScopedResults results;
  f.LeftClick(QPoint(40, 100));
  f.LeftClick(QPoint(140, 100));
  f.RightClick(QPoint(140, 100));
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(results.shown.size(), 1u);
  EXPECT_EQ(results.shown[0].templateId, CCalcDistDlg::IDD);
  EXPECT_EQ(results.shown[0].texts, std::vector<std::string>{f.LengthOf({QPoint(40, 100), QPoint(140, 100)})});
  // The window's left edge is 100 pixels left of the cursor and its top 10 above it.
  EXPECT_EQ(results.shown[0].fromCursor, QPoint(-100, -10)) << "beside the cursor";
  EXPECT_EQ(f.ToolId(), kDistanceTool);
  // Showing the result clears the vertices but leaves the tool current, so the next right click
  // finds nothing to finish and means leaving.
  EXPECT_TRUE(f.ToolAs<VcToolCalcDist>().GetVertices().empty());
  // A right click with nothing measured leaves the tool.
  f.RightClick(QPoint(140, 100));
  EXPECT_EQ(f.ToolId(), kBrowseTool);
}

TEST(VcToolCalcArea, AnAreaNeedsThreeVerticesAndShowsItsPerimeter) {
  MeasureFixture f(kAreaTool);
  {
    // Two vertices enclose nothing, so the right click discards them. The expected ring further
    // down has three corners only, which also shows that none of these is left over.
    ScopedResults results;
    f.LeftClick(QPoint(40, 40));
    f.LeftClick(QPoint(140, 40));
    f.RightClick(QPoint(140, 40));
    EXPECT_TRUE(results.shown.empty());
  }
  vntest::ScopedMessageBoxes boxes;
  ScopedResults results;
  f.LeftClick(QPoint(40, 40));
  f.LeftClick(QPoint(140, 40));
  auto& tool = f.ToolAs<VcToolCalcArea>();
  f.Move(QPoint(140, 140));
  // The cursor stands in for the third vertex, so an area is shown before that vertex is clicked.
  EXPECT_EQ(f.TipText(tool), f.AreaOf({QPoint(40, 40), QPoint(140, 40), QPoint(140, 140)}));
  f.LeftClick(QPoint(140, 140));
  f.RightClick(QPoint(140, 140));
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(results.shown.size(), 1u);
  // The first corner is repeated so that the perimeter includes the closing side. On the screen
  // the three corners alone would give 100 + 100 pixels and miss the diagonal of about 141.
  const std::vector<QPoint> ring = {QPoint(40, 40), QPoint(140, 40), QPoint(140, 140), QPoint(40, 40)};
  EXPECT_EQ(results.shown[0].templateId, CCalcAreaDlg::IDD);
  EXPECT_EQ(results.shown[0].texts, (std::vector<std::string>{f.AreaOf(ring), f.LengthOf(ring)}));
  // The area window starts 108 pixels left of the cursor, where the distance window starts 100.
  EXPECT_EQ(results.shown[0].fromCursor, QPoint(-108, -10)) << "beside the cursor";
  EXPECT_TRUE(tool.GetVertices().empty());
}

// AngleText takes radians that grow clockwise and gives degrees that grow anticlockwise, from 0 up
// to but not including 360. So -pi/2 reads 90.0, and 0.001, about 0.057 degrees clockwise, wraps
// to 359.94 and reads 359.9.
TEST(VcToolCalcAngle, TheAngleTurnsAnticlockwiseFromTheBase) {
  struct Case {
    double radians;
    const char* text;
  } cases[] = {{0.0, "0.0"}, {-std::numbers::pi / 2, "90.0"}, {std::numbers::pi / 2, "270.0"}, {-0.5e-3, "0.0"}, {1e-3, "359.9"}};
  for (const Case& c : cases) EXPECT_EQ(VcToolCalcAngle::AngleText(c.radians), c.text) << c.radians;

  MeasureFixture f(kAngleTool);
  f.LeftClick(QPoint(100, 100));
  auto& tool = f.ToolAs<VcToolCalcAngle>();
  // The first click has fixed the vertex. The press that follows sets the base direction, and the
  // drag turns away from it.
  EXPECT_FALSE(tool.IsWaitingForVertex());
  // From east to north on the screen is a quarter turn anticlockwise, to south three quarters.
  f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(150, 100));
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(100, 50));
  EXPECT_EQ(f.TipText(tool), "90.0");
  // The base is still the one set by the press, so south reads as three quarters of a turn and not
  // as a negative quarter.
  f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(100, 150));
  EXPECT_EQ(f.TipText(tool), "270.0");
  f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(100, 150));
  EXPECT_TRUE(tool.IsWaitingForVertex());
  EXPECT_EQ(tool.GetTip(), nullptr);
}

// Both limits are accepted, in either unit: 0.01 km is exactly the 10 m minimum. Text that is no
// number, is not finite or overflows a double, such as 1e999, gets the same message as a radius
// out of range.
TEST(CFindAreaDlg, TheRadiusMustLieFromTenMetresToNineThousandKilometres) {
  struct Case {
    const char* text;
    // 0 for metres, 1 for kilometres, matching the radio button checked in the hook.
    int unit;
    bool accepted;
  } cases[] = {
      {"10", 0, true},      {"9.99", 0, false},    {"9000", 1, true},  {"9000.001", 1, false}, {"0.01", 1, true},
      {"1e999", 0, false},  {"nan", 0, false},     {"inf", 1, false},  {"-inf", 0, false},     {"abc", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FindAreaSettings settings;
    CFindAreaDlg dlg(settings);
    vntest::ScopedMessageBoxes boxes;
    QWidget* focusAfter = nullptr;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.SetDlgItemText(CFindAreaDlg::IDC_RADIUS, c.text);
      d.CheckDlgButton(c.unit == 1 ? CFindAreaDlg::IDC_UNIT_KM : CFindAreaDlg::IDC_UNIT_M, true);
      // The dialog opens with the focus on the radius. Moving it away first makes the check below
      // prove that a refusal brings it back.
      d.GetDlgItem(CFindAreaDlg::IDC_ALL_LAYERS)->setFocus();
      d.PressOK();
      focusAfter = d.focusWidget();
      if (!d.IsEnded()) { EXPECT_EQ(focusAfter, d.GetDlgItem(CFindAreaDlg::IDC_RADIUS)); }
    });
    const int result = dlg.DoModal();
    if (c.accepted) {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(settings.radiusText, c.text);
      EXPECT_EQ(settings.unit, c.unit);
    } else {
      // The refused OK left the dialog open, and a hook that returns without ending the dialog
      // makes DoModal report a cancel.
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj("10m 以上 9000km 以下の数を入力して下さい。"));
      // The settings are new for each case, so an empty text shows that the refused input was not
      // stored.
      EXPECT_EQ(settings.radiusText, "");
    }
  }
}

// The bar holds 255 less the alpha: 160 puts it at 95, moving it to 200 gives 55, and 0 gives 255.
// Its maximum of 235 therefore keeps the alpha at 20 or more.
TEST(CFindAreaDlg, TheTrackBarGivesTheFillItsAlpha) {
  FindAreaSettings settings;
  settings.alpha = 160;
  settings.radiusText = "250";
  settings.fillColour = RGB(1, 2, 3);
  settings.outlineColour = RGB(4, 5, 6);
  CFindAreaDlg dlg(settings);
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    auto& find = static_cast<CFindAreaDlg&>(d);
    EXPECT_EQ(d.focusWidget(), d.GetDlgItem(CFindAreaDlg::IDC_RADIUS));
    EXPECT_EQ(find.TransparencyBar()->value(), 95);
    EXPECT_EQ(find.TransparencyBar()->maximum(), 235);
    EXPECT_EQ(find.TransparencyBar()->pageStep(), 20);
    EXPECT_EQ(find.TransparencyBar()->singleStep(), 5);
    EXPECT_EQ(find.FillButton()->GetAlpha(), 160);
    EXPECT_EQ(find.FillButton()->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(find.OutlineButton()->GetColor(), RGB(4, 5, 6));
    find.TransparencyBar()->setValue(200);
    EXPECT_EQ(find.FillButton()->GetAlpha(), 55);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  // Cancel keeps the settings.
  EXPECT_EQ(settings.alpha, 160);

  // The first hook is still in scope, but the newer one answers the second dialog.
  vntest::ScopedModalHook ok([](vn::CDialog& d) {
    static_cast<CFindAreaDlg&>(d).TransparencyBar()->setValue(0);
    d.CheckDlgButton(CFindAreaDlg::IDC_ALL_LAYERS, true);
    d.PressOK();
  });
  CFindAreaDlg again(settings);
  EXPECT_EQ(again.DoModal(), vn::IDOK);
  EXPECT_EQ(settings.alpha, 255);
  EXPECT_EQ(settings.allLayers, 1);
  EXPECT_EQ(settings.hiddenLayers, 0);
}

// Width and height may differ by up to two pixels either way: 100 by 102 and 100 by 98 pass, a
// difference of three does not. The box is filled in even where the answer is no.
TEST(VcToolFindArea, ASquareEnoughCircleIsDrawnAsAnEllipse) {
  struct Case {
    int width, height;
    bool ellipse;
  } cases[] = {{100, 101, true}, {100, 102, true}, {100, 103, false}, {103, 100, false}, {100, 98, true}};
  for (const Case& c : cases) {
    // The circle's device points from north clockwise, 120 to the turn.
    std::vector<POINT> ring;
    // Runs to 120 inclusive, so the last point repeats the first and closes the ring.
    for (int i = 0; i <= 120; ++i) {
      const double a = i * std::numbers::pi / 60.0;
      // Device y grows downwards, hence the minus: i = 0 is the top and i = 30 the right edge.
      // Rounding keeps odd sizes whole, as a height of 101 gives 149.5 and 250.5, rounded to 150
      // and 251.
      ring.push_back(POINT{static_cast<int>(std::lround(200 + c.width / 2.0 * std::sin(a))),
                           static_cast<int>(std::lround(200 - c.height / 2.0 * std::cos(a)))});
    }
    RECT box;
    EXPECT_EQ(VcToolFindArea::ResultEllipseBox(ring, box), c.ellipse) << c.width << " x " << c.height;
    EXPECT_EQ(box.right - box.left, c.width);
    EXPECT_EQ(box.bottom - box.top, c.height);
  }
  RECT box;
  EXPECT_FALSE(VcToolFindArea::ResultEllipseBox(std::vector<POINT>(90), box));
}

TEST(VcToolFindArea, AClickBeyondThePoleIsRefusedBeforeTheDialog) {
  MeasureFixture f(kFindTool);
  ASSERT_TRUE(f.Track().IsLatLonDisplay());
  vntest::ScopedMessageBoxes boxes;
  int opened = 0;
  // A dialog opened by mistake would be counted and cancelled here.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    d.PressCancel();
  });
  f.Track().CentreOn(MapPoint{135.5, 95.0});
  // Guards the setup: the clicked pixel itself must lie above 90 degrees, not just the centre of
  // the view.
  ASSERT_GT(f.Map(100, 100).y, 90.0);
  f.LeftClick(QPoint(100, 100));
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(boxes.OnlyText(), Sj("緯度が不正です。"));
  EXPECT_TRUE(f.ToolAs<VcToolFindArea>().GetResultRings().empty());
}

TEST(VcToolFindArea, CtrlKeepsTheEarlierCirclesAPlainClickRemovesThem) {
  MeasureFixture f(kFindTool);
  vntest::ScopedMessageBoxes boxes;
  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    d.SetDlgItemText(CFindAreaDlg::IDC_RADIUS, "500");
    d.PressOK();
  });
  auto& tool = f.ToolAs<VcToolFindArea>();
  f.LeftClick(QPoint(80, 100));
  ASSERT_EQ(tool.GetResultRings().size(), 1u);
  EXPECT_EQ(tool.GetRadius(), 500.0);
  // Finding no data still leaves the circle on the map. The text is read here, while only one
  // search has run.
  EXPECT_EQ(boxes.OnlyText(), Sj("検索範囲にデータはありません。"));
  f.LeftClick(QPoint(120, 100), Qt::ControlModifier);
  EXPECT_EQ(tool.GetResultRings().size(), 2u);
  // Without Ctrl both earlier circles go before the new one is added, so the count falls from two
  // to one.
  f.LeftClick(QPoint(120, 120));
  EXPECT_EQ(tool.GetResultRings().size(), 1u);
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(tool.GetSettings().radiusText, "500");

  // Cancel searches nothing, and a plain click has still taken the earlier circle away.
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.PressCancel(); });
  f.LeftClick(QPoint(60, 60));
  EXPECT_TRUE(tool.GetResultRings().empty());
  // Leaving the tool removes the circles.
  vntest::ScopedModalHook again([](vn::CDialog& d) {
    d.SetDlgItemText(CFindAreaDlg::IDC_RADIUS, "0.5");
    d.CheckDlgButton(CFindAreaDlg::IDC_UNIT_KM, true);
    d.PressOK();
  });
  f.LeftClick(QPoint(60, 60));
  EXPECT_EQ(tool.GetResultRings().size(), 1u);
  f.SetTool(kBrowseTool);
  EXPECT_TRUE(tool.GetResultRings().empty());
}

TEST(VcToolFindArea, TheCircleIsFilledAtTheSettingsAlpha) {
  for (int alpha : {255, 128}) {
    SCOPED_TRACE(alpha);
    MeasureFixture f(kFindTool);
    auto& tool = f.ToolAs<VcToolFindArea>();
    tool.Settings().fillColour = RGB(220, 0, 0);
    tool.Settings().outlineColour = RGB(0, 0, 220);
    tool.Settings().alpha = alpha;
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      d.SetDlgItemText(CFindAreaDlg::IDC_RADIUS, "10");
      d.CheckDlgButton(CFindAreaDlg::IDC_UNIT_KM, true);
      d.PressOK();
    });
    // Taken before the search, because the half-transparent case blends the fill with what the map
    // showed at this pixel. It lies 8 pixels from the click, well within the circle.
    const QColor before = vntest::UnitPicture(f.view->grab().toImage()).pixelColor(108, 100);
    f.LeftClick(QPoint(100, 100));
    ASSERT_EQ(tool.GetResultRings().size(), 1u);
    // The circle stays through a repaint of the whole view.
    f.view->InvalidateMap();
    const QColor inside = vntest::UnitPicture(f.view->grab().toImage()).pixelColor(108, 100);
    if (alpha == 255) {
      EXPECT_EQ(inside, QColor(220, 0, 0));
    } else {
      // The fill counts 128 parts and the map 127 of 255. Over white, red becomes (220 * 128 + 255
      // * 127) / 255 = 237. The fill has no green, so only the map's share of it remains, and the
      // tolerance of 2 takes up rounding.
      EXPECT_NEAR(inside.red(), (220 * 128 + before.red() * 127) / 255, 2);
      EXPECT_NEAR(inside.green(), before.green() * 127 / 255, 2);
    }
  }
}
