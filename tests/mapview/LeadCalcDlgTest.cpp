// The distance, area and position callout: its content and size, resizing with its proportions kept,
// pinning, its context menu, printing, and opening it from a click on the map.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "geodesy/Distance.h"
#include "mapview/LeadCalcDlg.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/windows/CommandRouter.h"

using vntest::Sj;

namespace {

// Open hands the callout to the caller. A test that wants the document to find it releases it and
// pushes it into Windows().callouts, after which the document owns it.
struct CalloutFixture {
  CalloutFixture() {
    parent.resize(400, 300);
    parent.show();
  }
  // A callout of feature `id` of `layer` at (20, 20).
  std::unique_ptr<CLeadCalcDlg> Open(Gen* layer, int id, int kind, int mode = 0) {
    // The target is set before Recalc, which measures it. The rectangle of 100 x 50 fixes just the
    // corner (20, 20), since Recalc then replaces the size with that of the content, as the width
    // checks in the tests show.
    auto callout = std::make_unique<CLeadCalcDlg>(&f.doc, &parent);
    LeadTarget target;
    target.Set(layer, id);
    callout->SetTarget(target, kind, mode);
    callout->MoveWindow(RECT{20, 20, 120, 70});
    callout->Recalc();
    callout->show();
    return callout;
  }
  // sendEvent delivers at once, so a test can check the result on its next line. `button` is the
  // one that caused the event and `held` the ones down afterwards: a move passes NoButton with
  // LeftButton held, a release passes LeftButton with none held.
  void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    // `at` is relative to the widget where it stands now. If an earlier move had shifted the
    // widget, the same `at` would mean another point of the screen, so the tests send a single
    // move for a drag that shifts it.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // The view stand-in outlives the document, whose callouts are its children.
  QWidget parent;
  DocFixture f;
};

// The columns of a bitmap's band (rows top to bottom, columns left to right, -1 the width) holding a dark
// pixel: [first, last], or {-1, -1}.
std::pair<int, int> DarkColumns(const CBitmap& bitmap, int top, int bottom, int left = 0, int right = -1) {
  CDC dc;
  dc.CreateCompatibleDC();
  // SelectObject takes a non-const bitmap, hence the cast; the pixels are just read, and the
  // bitmap is deselected again before the DC goes.
  dc.SelectObject(const_cast<CBitmap*>(&bitmap));
  int first = -1, last = -1;
  for (int x = left; x < (right < 0 ? bitmap.Width() : right); ++x) {
    for (int y = top; y < bottom; ++y) {
      const COLORREF c = dc.GetPixel(x, y);
      // A pixel is dark when its three channels average below 128 (3 * 128 = 384). Black sums to 0
      // and white to 765, but pure green sums to 255 and so counts as dark too, which matters for
      // the printing test.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 384) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel settles the column. Columns are visited from left to right, so the last
        // one that reaches here is the rightmost.
        break;
      }
    }
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return {first, last};
}

// A polygon edit layer with one parcel, under a shown 300 x 300 map view that is the document's hooks.
struct ParcelOnView {
  // The view is built on the document, so `f` is declared before `view` and outlives it. Tests
  // therefore close the callouts, which are children of the view, and take the hooks away before
  // they end; otherwise the document would keep pointers into a destroyed view.
  ParcelOnView() : view(f.doc, nullptr, PuxViewLinks{}) {
    parcels = AddGenEditLayer(f.doc, GEOM_POLYGON);
    // The parcel covers 0 to 0.001 both ways, so At(0.0005, 0.0005) is its centre and At(0.5, 0.5)
    // is far outside it.
    id = genedit::Polygon(*parcels, {genedit::Box(0.0, 0.0, 0.001, 0.001)}, 1);
    view.resize(300, 300);
    f.doc.SetViewHooks(&view);
    view.OnInitialUpdate();
    view.show();
  }
  DocFixture f;
  CPuxView view;
  Gen* parcels = nullptr;
  int id = 0;
};

}  // namespace

TEST(CLeadCalcDlg, APolygonCentresItsAreaOverAWiderPerimeterLine) {
  CalloutFixture c;
  Gen* parcels = AddGenEditLayer(c.f.doc, GEOM_POLYGON);
  const int id = genedit::Polygon(*parcels, {genedit::Box(0.0, 0.0, 0.001, 0.001)}, 1);
  auto callout = c.Open(parcels, id, CALC_POLYGON, CALC_AREA_AND_PERIMETER);
  std::string area, perimeter;
  parcels->FormatPolygonMeasures(id, area, perimeter);
  EXPECT_EQ(callout->GetText1(), area);
  EXPECT_EQ(callout->GetText2(), perimeter);
  EXPECT_EQ(callout->GetKind(), LEAD_MEASURE);
  // These sizes come from the callout with both lines and serve below for the ones with a single
  // line, whose text is the same.
  const SIZE s1 = callout->GetText1Size(), s2 = callout->GetText2Size();
  const int label = callout->GetLabelWidth();
  // The width formula below holds just when the second line, label included, is the wider one, so
  // the test stops here if the fonts make it otherwise.
  ASSERT_GT(label + s2.cx, s1.cx) << "the perimeter line is the wider";
  // The text is widened by a margin of 2 at either side and 2 pixels more. In height a second line
  // brings one more gap: two lines of 12 give 12 + 12 + 3 * 2 + 2 = 32, while one gives 12 + 2 * 2
  // + 2 = 18.
  EXPECT_EQ(callout->width(), label + s2.cx + 2 * 2 + 2);
  EXPECT_EQ(callout->height(), s1.cy + s2.cy + 3 * 2 + 2);
  EXPECT_EQ(callout->GetDesignWidth(), callout->width());
  // With a label of 40 and a perimeter text of 80 the callout is 126 wide, so an area text of 60
  // starts at (126 - 60) / 2 = 33.
  EXPECT_EQ(callout->GetText1X(), (callout->width() - s1.cx) / 2);
  // On the bitmap the area's ink is centred within a pixel or two.
  const auto [first, last] = DarkColumns(callout->ContentBitmap(), 2, 2 + s1.cy);
  ASSERT_GE(first, 0);
  EXPECT_NEAR((first + last) / 2.0, callout->width() / 2.0, 3.0);

  // The other modes: the area alone, the perimeter line alone.
  auto areaOnly = c.Open(parcels, id, CALC_POLYGON, CALC_AREA_ONLY);
  // The label belongs to the perimeter line, so it adds nothing to the width when the area stands
  // alone.
  EXPECT_EQ(areaOnly->width(), s1.cx + 2 * 2 + 2);
  EXPECT_EQ(areaOnly->height(), s1.cy + 2 * 2 + 2);
  auto perimeterOnly = c.Open(parcels, id, CALC_POLYGON, CALC_PERIMETER_ONLY);
  EXPECT_EQ(perimeterOnly->width(), label + s2.cx + 2 * 2 + 2);
}

TEST(CLeadCalcDlg, PointsShowLatitudeAndLongitudeAndLinesTheirLength) {
  CalloutFixture c;
  Gen* points = AddGenEditLayer(c.f.doc, GEOM_POINT);
  GENPNT* p = points->Points().Append();
  // x is the longitude and y the latitude. The sign turns into the hemisphere letter and the
  // fraction into minutes: 0.5 of a degree is 30 minutes, and -35.25 becomes S with 35:15.
  p->x = 139.5;
  p->y = -35.25;
  // Features are numbered from 1, so the count after Append is the number of the new point.
  auto point = c.Open(points, points->Points().Count(), CALC_POINT);
  // "35:15:00.00" has 11 characters and gets one leading space to fill 12; "139:30:00.00" fills
  // them by itself.
  EXPECT_EQ(point->GetText1(), "S 35:15:00.00") << "the hemisphere, then the text right-aligned in 12";
  EXPECT_EQ(point->GetText2(), "E139:30:00.00");
  EXPECT_EQ(point->height(), point->GetText1Size().cy + point->GetText2Size().cy + 3 * 2 + 2);

  Gen* roads = AddGenEditLayer(c.f.doc, GEOM_LINE);
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.01, 0.0}}));
  roads->RecomputeMeasures();
  CLeadCalcDlg* line = c.Open(roads, road, CALC_LINE).release();
  // The document takes ownership here, and its list is where the recalculation below looks for
  // windows. `line` stays valid as long as the callout is in that list.
  c.f.doc.Windows().callouts.push_back(CalloutPtr(line));
  const std::string before = line->GetText1();
  EXPECT_EQ(before, FormatDistance(roads->LineLength(road)));
  EXPECT_EQ(line->width(), line->GetText1Size().cx + 2 * 2 + 2);

  // An edit of the line: the document's recalculation measures it again and resizes the window.
  roads->Lines()[road].points.back().x += 0.5;
  roads->RecomputeMeasures();
  c.f.doc.RecalcMeasureWindowsForIds(roads, {road});
  EXPECT_EQ(line->GetText1(), FormatDistance(roads->LineLength(road)));
  // Without this check the test would also pass if neither the layer nor the callout had noticed
  // the edit.
  EXPECT_NE(line->GetText1(), before);
  EXPECT_EQ(line->width(), line->GetText1Size().cx + 2 * 2 + 2);
}

TEST(CLeadCalcDlg, ResizingKeepsTheProportionsAndStopsAtTwentyFourBySixteen) {
  struct Case {
    SIZE requested;
    int bw, bh;
    SIZE expected;
  } cases[] = {
      {{200, 100}, 100, 50, {200, 100}},  // as it is
      {{200, 400}, 100, 50, {200, 100}},  // the height follows the width
      {{200, 60}, 100, 50, {120, 60}},    // too low: the width follows the height
      {{10, 5}, 100, 50, {32, 16}},       // never below 16 high
      {{10, 5}, 50, 100, {24, 48}},       // nor 24 wide
      {{24, 16}, 60, 40, {24, 16}},
  };
  for (const Case& k : cases) {
    const SIZE got = FitCalloutSize(k.requested, k.bw, k.bh);
    EXPECT_EQ(got.cx, k.expected.cx) << k.requested.cx << "x" << k.requested.cy;
    EXPECT_EQ(got.cy, k.expected.cy) << k.requested.cx << "x" << k.requested.cy;
  }

  CalloutFixture c;
  Gen* roads = AddGenEditLayer(c.f.doc, GEOM_LINE);
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.02, 0.01}}));
  roads->RecomputeMeasures();
  auto callout = c.Open(roads, road, CALC_LINE);
  const int bw = callout->GetDesignWidth(), bh = callout->GetDesignHeight();
  // Dragging the bottom-right corner far out: proportions kept, the content drawn afresh at the size.
  const QPoint corner(callout->width() - 2, callout->height() - 2);
  c.Mouse(callout.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, corner);
  // The width goes from bw to bw + 2 * bw. The 500 down asks for more height than that width
  // needs, so the width decides and the height comes out near 3 * bh, give or take a pixel of
  // rounding.
  c.Mouse(callout.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, corner + QPoint(bw * 2, 500));
  EXPECT_EQ(callout->width(), bw * 3);
  EXPECT_NEAR(callout->height(), bh * 3, 1);
  EXPECT_EQ(callout->pos(), QPoint(20, 20)) << "the opposite corner stays";
  EXPECT_TRUE(callout->IsRenderedValid());
  // A bitmap as wide as the window shows that the content was rendered again and not stretched
  // from the earlier size.
  EXPECT_EQ(callout->RenderedBitmap().Width(), callout->width());
  // And far in: it stops at the smallest size.
  c.Mouse(callout.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, corner - QPoint(500, 500));
  c.Mouse(callout.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, corner - QPoint(500, 500));
  EXPECT_GE(callout->width(), CLeadCalcDlg::kMinWidth);
  EXPECT_GE(callout->height(), CLeadCalcDlg::kMinHeight);
  // Which limit stops the drag depends on the proportions of the text: a callout wider than 3:2
  // meets the height of 16 first.
  EXPECT_TRUE(callout->width() == CLeadCalcDlg::kMinWidth || callout->height() == CLeadCalcDlg::kMinHeight);
  // The tolerance is wide because a pixel weighs much at this size: 51 x 16 is 3.19 and 52 x 16 is
  // 3.25.
  EXPECT_NEAR(static_cast<double>(callout->width()) / callout->height(), static_cast<double>(bw) / bh, 0.2);
  // A size set from outside follows the same rule.
  callout->resize(bw * 2, bh * 5);
  EXPECT_EQ(callout->width(), bw * 2);
  EXPECT_NEAR(callout->height(), bh * 2, 1);
}

TEST(CLeadCalcDlg, APinnedCalloutCannotBeDraggedButItsMenuOpens) {
  CalloutFixture c;
  Gen* roads = AddGenEditLayer(c.f.doc, GEOM_LINE);
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.02, 0.01}}));
  roads->RecomputeMeasures();
  auto callout = c.Open(roads, road, CALC_LINE);
  const QPoint middle(callout->width() / 2, callout->height() / 2);

  // Unpinned: dragged from anywhere, resized at the corners only.
  EXPECT_EQ(callout->HitTest(POINT{20 + middle.x(), 20 + middle.y()}), HT_CAPTION);
  EXPECT_EQ(callout->HitTest(POINT{21, 21}), HT_TOPLEFT);
  EXPECT_EQ(callout->HitTest(POINT{20 + callout->width() - 1, 20 + callout->height() - 1}), HT_BOTTOMRIGHT);
  c.Mouse(callout.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, middle);
  c.Mouse(callout.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, middle + QPoint(30, 10));
  c.Mouse(callout.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, middle + QPoint(30, 10));
  EXPECT_EQ(callout->pos(), QPoint(50, 30));

  {
    // The menu is answered with the pin command. It is recorded as it was shown, so the pin still
    // reads unchecked there although choosing it pins the callout.
    vntest::ScopedPopups popups(CLeadCalcDlg::ID_PIN);
    c.Mouse(callout.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, middle);
    ASSERT_EQ(popups.shown.size(), 1u);
    const vn::PopupItem* pin = popups.shown[0].Find(CLeadCalcDlg::ID_PIN);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->text, Sj("地図上に固定する"));
    EXPECT_FALSE(pin->checked);
  }
  ASSERT_TRUE(callout->IsPinned());
  // The same middle point that gave HT_CAPTION now gives HT_SYSMENU, so a left press there no
  // longer starts a move.
  EXPECT_EQ(callout->HitTest(POINT{50 + middle.x(), 30 + middle.y()}), HT_SYSMENU);
  c.Mouse(callout.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, middle);
  c.Mouse(callout.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, middle + QPoint(40, 40));
  c.Mouse(callout.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, middle + QPoint(40, 40));
  EXPECT_EQ(callout->pos(), QPoint(50, 30)) << "pinned: not dragged";

  // The menu still opens, with the pin checked and the leader item greyed while leader lines are off.
  BackgroundDisplayFlags flags = c.f.doc.DisplayFlags();
  // The leader switches lie in a row, one for a kind of callout, so the kind is added to the first
  // index. `flags` is a copy and takes effect through SetInfoModeSettings.
  flags.place[static_cast<int>(BDF_LEADER_INFO) + static_cast<int>(LEAD_MEASURE)] = 0;
  c.f.doc.SetInfoModeSettings(flags, false);
  vntest::ScopedPopups popups(0);
  c.Mouse(callout.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, middle);
  ASSERT_EQ(popups.shown.size(), 1u);
  const vn::PopupMenu& menu = popups.shown[0];
  ASSERT_EQ(menu.items.size(), 3u);
  EXPECT_EQ(menu.items[0].id, CLeadCalcDlg::ID_SHOW_LEADER);
  EXPECT_EQ(menu.items[0].text, Sj("引き出し線の表示"));
  // Grey follows the document's switch for this kind of callout and the check mark follows the
  // window's own setting, so an item can be both.
  EXPECT_TRUE(menu.items[0].grayed);
  EXPECT_TRUE(menu.items[0].checked) << "this window's leader is shown";
  EXPECT_TRUE(menu.items[1].checked);
  EXPECT_EQ(menu.items[2].id, CLeadCalcDlg::ID_CLOSE);
  EXPECT_EQ(menu.items[2].text, Sj("閉じる"));
}

TEST(CLeadCalcDlg, TheLeaderToggleAndClosing) {
  CalloutFixture c;
  Gen* roads = AddGenEditLayer(c.f.doc, GEOM_LINE);
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.02, 0.01}}));
  roads->RecomputeMeasures();
  auto owned = c.Open(roads, road, CALC_LINE);
  CLeadCalcDlg* callout = owned.get();
  // `owned` is empty from here on; the test goes on through the plain pointer.
  c.f.doc.Windows().callouts.push_back(CalloutPtr(owned.release()));
  EXPECT_TRUE(callout->IsLeaderShown());
  callout->OnShowLeader();
  EXPECT_FALSE(callout->IsLeaderShown());
  // With the leader hidden, the point where it would meet the edge reads as (0, 0).
  EXPECT_EQ(callout->GetEdgeDevice().x, 0);
  EXPECT_EQ(callout->GetEdgeDevice().y, 0);
  callout->OnShowLeader();
  EXPECT_TRUE(callout->IsLeaderShown());

  vntest::ScopedPopups popups(CLeadCalcDlg::ID_CLOSE);
  callout->OnContextMenu();
  // Closing hides the window at once, but the document drops it when events are next processed.
  // OnContextMenu is still running when the choice arrives, and destroying the callout there would
  // return into a dead object. `callout` must not be used after processEvents.
  EXPECT_TRUE(callout->isHidden());
  QApplication::processEvents();
  EXPECT_TRUE(c.f.doc.Windows().callouts.empty()) << "the document let go of it";
}

TEST(CLeadCalcDlg, PrintingFramesTheContentWithBordersOfDpiOver109) {
  struct Case {
    int dpi;
    RECT target;
    int bw, bh;
    RECT inner;
  } cases[] = {
      {109, {0, 0, 102, 52}, 100, 50, {1, 1, 101, 51}},
      {600, {10, 10, 410, 110}, 100, 50, {120, 15, 300, 105}},  // 5-pixel borders, the height decides
      {218, {0, 0, 104, 404}, 100, 50, {2, 177, 102, 227}},     // the width decides, centred down
  };
  for (const Case& k : cases) {
    const RECT got = FramedCalloutContentRect(k.target, k.dpi, k.bw, k.bh);
    EXPECT_EQ(got.left, k.inner.left) << k.dpi;
    EXPECT_EQ(got.top, k.inner.top) << k.dpi;
    EXPECT_EQ(got.right, k.inner.right) << k.dpi;
    EXPECT_EQ(got.bottom, k.inner.bottom) << k.dpi;
  }

  CalloutFixture c;
  Gen* roads = AddGenEditLayer(c.f.doc, GEOM_LINE);
  const int road = gentest::AddLine(*roads, genedit::Path({{0.0, 0.0}, {0.02, 0.01}}));
  roads->RecomputeMeasures();
  auto callout = c.Open(roads, road, CALC_LINE);
  const int dpi = 436;  // borders of 4 pixels
  const int scale = 4;
  // The 8 extra pixels are the two borders of 4, so the content is enlarged by exactly 4.
  const RECT target{0, 0, callout->GetDesignWidth() * scale + 8, callout->GetDesignHeight() * scale + 8};
  CBitmap page;
  // The page is 10 pixels larger than the target and filled with green, so drawing past the target
  // would show.
  ASSERT_TRUE(page.CreateColor(target.right + 10, target.bottom + 10));
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&page);
  dc.FillSolidRect(RECT{0, 0, page.Width(), page.Height()}, 0x00FF00);
  callout->RenderForPrint(&dc, target, dpi, 1.0);
  const int midY = target.bottom / 2, midX = target.right / 2;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dc.GetPixel(i, midY), 0x000000u) << "left border " << i;
    EXPECT_EQ(dc.GetPixel(target.right - 1 - i, midY), 0x000000u) << "right border " << i;
    EXPECT_EQ(dc.GetPixel(midX, i), 0x000000u) << "top border " << i;
  }
  EXPECT_EQ(dc.GetPixel(4, 5), 0xFFFFFFu) << "white inside the border";
  EXPECT_EQ(dc.GetPixel(target.right + 2, midY), 0x00FF00u) << "nothing outside the target";
  // A GDI bitmap can be selected into one DC at a time, and DarkColumns selects this one into its
  // own.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  // The text is drawn about four times as wide as on the screen.
  const auto [first, last] = DarkColumns(page, 8, target.bottom - 8, 8, target.right - 8);
  const auto [sFirst, sLast] = DarkColumns(callout->ContentBitmap(), 0, callout->GetDesignHeight());
  ASSERT_GE(first, 0);
  ASSERT_GE(sFirst, 0);
  // Text does not scale exactly with its font, so 15 percent is allowed: 60 columns of ink on the
  // screen may print as 204 to 276.
  EXPECT_NEAR(static_cast<double>(last - first), 4.0 * (sLast - sFirst), 0.15 * 4.0 * (sLast - sFirst));
}

TEST(CLeadCalcDlg, TheStandardToolOpensOneCalloutForTheFeatureAtTheClick) {
  ParcelOnView p;
  DocFixture& f = p.f;
  Gen* parcels = p.parcels;
  const int id = p.id;
  CPuxView& view = p.view;
  BackgroundDisplayFlags flags = f.doc.DisplayFlags();
  flags.value[BDI_AREA_FORM] = CALC_PERIMETER_ONLY;
  f.doc.SetInfoModeSettings(flags, false);

  // The cursor is placed apart from the map point passed below, which shows that the map point
  // picks the feature and the cursor places the window.
  QCursor::setPos(view.mapToGlobal(QPoint(40, 60)));
  ASSERT_TRUE(view.OpenMeasureWindowAt(genedit::At(0.0005, 0.0005)));
  ASSERT_EQ(f.doc.Windows().callouts.size(), 1u);
  auto* callout = dynamic_cast<CLeadCalcDlg*>(f.doc.Windows().callouts[0].get());
  ASSERT_NE(callout, nullptr);
  EXPECT_EQ(callout->GetTarget().layer, parcels);
  EXPECT_EQ(callout->GetTarget().id, id);
  EXPECT_EQ(callout->GetContentKind(), CALC_POLYGON);
  EXPECT_EQ(callout->GetPolygonMode(), CALC_PERIMETER_ONLY) << "the document's setting for polygons";
  EXPECT_TRUE(callout->isVisible());
  EXPECT_EQ(callout->parentWidget(), &view);
  EXPECT_EQ(callout->pos(), QPoint(40, 60)) << "at the mouse cursor";
  EXPECT_EQ(callout->width(), callout->GetDesignWidth()) << "sized to its content";

  // The boxes are caught from here on, so the count of one belongs to the click that finds
  // nothing.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(view.OpenMeasureWindowAt(genedit::At(0.5, 0.5)));
  EXPECT_EQ(f.doc.Windows().callouts.size(), 1u);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "nothing found is reported";
  f.doc.CloseAllCallouts();
  f.doc.SetViewHooks(nullptr);
}

// What the work file's measuring lines ask of the view: a callout of the feature with the line's content and
// display form, kept by the document and not shown yet; a content that is not the layer's makes none.
TEST(CLeadCalcDlg, TheViewMakesTheCalloutsOfWorkFileLines) {
  ParcelOnView p;
  // The layer holds polygons, so a line measure yields null and leaves nothing behind in the
  // document's list.
  EXPECT_EQ(p.view.CreateMeasureCallout(p.parcels, p.id, CALC_LINE, 0), nullptr);
  EXPECT_TRUE(p.f.doc.Windows().callouts.empty());
  // The returned pointer does not own the callout; the document's list does, and CloseAllCallouts
  // ends it.
  CLeadDlg* made = p.view.CreateMeasureCallout(p.parcels, p.id, CALC_POLYGON, CALC_AREA_ONLY);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(p.f.doc.Windows().callouts.size(), 1u);
  EXPECT_EQ(p.f.doc.Windows().callouts[0].get(), made);
  auto* callout = dynamic_cast<CLeadCalcDlg*>(made);
  ASSERT_NE(callout, nullptr);
  EXPECT_EQ(callout->GetTarget().id, p.id);
  EXPECT_EQ(callout->GetMeasureContent(), CALC_POLYGON);
  EXPECT_EQ(callout->GetMeasureForm(), CALC_AREA_ONLY);
  // The measuring is done on creation, so the content is ready although the window has never been
  // shown.
  EXPECT_TRUE(callout->IsContentValid()) << "measured";
  EXPECT_FALSE(callout->isVisible());
  p.f.doc.CloseAllCallouts();
  p.f.doc.SetViewHooks(nullptr);
}
