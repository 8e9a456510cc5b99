// The map view's attribute tooltip: the text of the features under the cursor, when the tip shows and
// moves, and the command that sets what it shows.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "attributes/AttrTooltipDlg.h"
#include "document/DocFakes.h"
#include "mapview/PuxView.h"
#include "mapview/ViewToolTip.h"
#include "platform/windows/CommandRouter.h"
#include "styling/TooltipSettings.h"
#include "tiles/VecTileManager.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// Command id the tests hand to the router, both to ask whether the settings command is enabled and
// to run it.
constexpr int kTooltipSettings = 32845;

// Shows attribute row 1 with the title.
TooltipSettings TitleTooltip() {
  // The row's switch and item are set first and RecomputeEnabled comes last, so that it works on
  // the finished row.
  TooltipSettings tip;
  tip.attrOn[0] = 1;
  tip.attrItem[0] = 1;
  tip.RecomputeEnabled();
  return tip;
}

// The document and the view refer to each other: the view is built on the document, and the
// document gets a plain pointer back through SetViewHooks. Layers are added first and Start is
// called after them, because Start passes the transform only to the layers present at that moment.
struct TooltipViewFixture {
  TooltipViewFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(300, 300);
    doc.SetViewHooks(view.get());
  }
  // This body runs before the members are destroyed. The view goes first among them, so without
  // the reset the document would still hold a pointer to a dead view during its own destruction.
  ~TooltipViewFixture() { doc.SetViewHooks(nullptr); }

  // A user layer of the kind; each shape is a point (one vertex) or a polygon ring, with its title.
  Gen* AddLayer(int geom, const std::vector<std::pair<std::vector<MapPoint>, std::string>>& shapes,
                bool tooltip = true) {
    auto g = std::make_unique<Gen>();
    g->SetGeomType(geom);
    g->SetKind(LK_GEN);
    // The number is the count of layers already in the document plus one, so each layer gets its
    // own path: /d/layer1.gen, then /d/layer2.gen.
    g->SetPathName(("/d/layer" + std::to_string(doc.UserLayers().size() + 1) + ".gen").c_str());
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    // Ids count up from 1 in the order of the shapes, in step with the attribute records filled in
    // below.
    int id = 0;
    for (const auto& [points, title] : shapes) {
      ++id;
      if (geom == GEOM_POINT) {
        // A point layer uses only the first vertex, so a point shape must have at least one.
        gentest::AddPoint(*g, points[0].x, points[0].y, id);
      } else {
        gentest::AddPolygon(*g, {points}, id);
      }
    }
    g->AppendAttributeRecords(static_cast<int>(shapes.size()));
    // Record i + 1 belongs to shape i: the first title goes into record 1. The records have to be
    // appended before they can be filled.
    for (std::size_t i = 0; i < shapes.size(); ++i) g->Attributes()[i + 1]->texts[0] = shapes[i].second;
    // The extent is computed once the shapes are in, since it depends on them.
    g->UpdateExtent();
    if (tooltip) g->SetTooltipSettings(TitleTooltip());
    // The document takes ownership here. The returned pointer is only for access and is valid as
    // long as the document keeps the layer.
    return static_cast<Gen*>(doc.AddLayer(std::move(g), doc.UserLayers()));
  }

  // The view's first update over a fixed map; the layers take its transform as drawing would give it.
  void Start() {
    view->OnInitialUpdate();
    // A fixed rectangle of one degree by one degree puts kCentre in its middle and keeps the
    // positions used by the tests within the map shown.
    view->GetTrack()->ZoomToRect(MapRect{135.0, 35.0, 136.0, 36.0});
    PassTransform();
    view->show();
  }
  void PassTransform() {
    const auto t = view->GetTransform();
    // A failed ASSERT leaves only this helper, not the test that called Start, so the layers would
    // then stay without a transform.
    ASSERT_TRUE(t.has_value());
    for (PuxData* layer : doc.UserLayers()) layer->SetScaleOffsets(t->sx, t->sy, t->ox, t->oy);
  }
  // Turns a map position into a position in the view's window. MapToDevice gives a point that
  // still includes the scroll offset, so the scroll position is subtracted to match what a mouse
  // event carries.
  POINT Client(const MapPoint& p) const {
    POINT d{};
    EXPECT_TRUE(view->GetTrack()->MapToDevice(p, d));
    const POINT s = view->GetScrollPosition();
    return POINT{d.x - s.x, d.y - s.y};
  }
  void MoveTo(const POINT& c) {
    const QPoint at(c.x, c.y);
    // The real cursor is moved along with the synthetic event, because a text request also looks
    // at where the cursor is. With the event alone, the tip could ask for its text while the
    // cursor is elsewhere.
    QCursor::setPos(view->mapToGlobal(at));
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view.get(), &e);
  }
  // Unlike MoveTo, this leaves the real cursor where it is, so callers press at the point they
  // last moved to.
  void Press(const POINT& c) {
    const QPoint at(c.x, c.y);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &e);
  }
  CViewToolTip& Tip() const { return *view->GetAttributeTooltip(); }
  // Rests the mouse: the initial delay runs out; the text shown, empty when nothing shows.
  std::string Rest() {
    // The delay is run out by hand, so no test waits for real time. An empty result can mean that
    // no tip was requested or that the request gave no text.
    Tip().ElapseInitialDelay();
    return Tip().IsShown() ? Tip().ShownText() : std::string();
  }

  // Members are destroyed from the bottom up: the view goes before the document and the hooks it
  // was given, and the profile reset goes last.
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

const MapPoint kCentre{135.5, 35.5};

}  // namespace

TEST(PuxViewTooltip, OverlappingFeaturesShowEachLineUpTo79Bytes) {
  TooltipViewFixture f;
  // Two points share the cursor's position and the third lies 0.4 degrees away on both axes, so
  // its title must not appear.
  f.AddLayer(GEOM_POINT, {{{kCentre}, "first"}, {{kCentre}, "second"}, {{{135.9, 35.9}}, "far"}});
  f.AddLayer(GEOM_POINT, {{{kCentre}, "newer layer"}});
  f.Start();
  f.MoveTo(f.Client(kCentre));
  EXPECT_TRUE(f.Tip().IsActive());
  EXPECT_TRUE(f.Tip().IsDelayPending()) << "the tip waits for the mouse to rest";
  EXPECT_EQ(f.Tip().InitialDelay(), 100);
  EXPECT_FALSE(f.Tip().IsShown());
  const std::string shown = f.Rest();
  EXPECT_EQ(shown, "newer layer\nfirst\nsecond") << "the newest layer first, then the layer's features in order";
  EXPECT_EQ(f.view->GetAttributeTooltipText(), shown);
  const POINT c = f.Client(kCentre);
  // The tip is placed in window coordinates, at the point of the last mouse move.
  EXPECT_EQ(f.Tip().ShownAt(), QPoint(c.x, c.y));
}

TEST(PuxViewTooltip, TheTextIsCutAt79BytesWithoutSplittingACharacter) {
  // Two titles joined by a line feed: 50 + 1 + 34 = 85 bytes.
  const std::string first(50, 'a');
  // Byte positions in the names count from 0. The first title fills bytes 0 to 49 and the line
  // feed is byte 50, so the second title starts at 51. A cut at 79 keeps bytes 0 to 78. After 27
  // letters the two-byte character stands on 78 and 79 and is dropped whole, leaving 78 bytes;
  // after 26 it stands on 77 and 78 and fits.
  struct Case {
    const char* name;
    std::string second;
    std::size_t kept;
  } cases[] = {
      {"single bytes", std::string(34, 'b'), 79},
      {"a character on bytes 78 and 79", std::string(27, 'b') + Sj("あ") + std::string(5, 'b'), 78},
      {"a character on bytes 77 and 78", std::string(26, 'b') + Sj("あ") + std::string(6, 'b'), 79},
      // "メ" ends in 0x81, a value lead bytes also take: the character still stands on bytes 77 and 78.
      {"a trail byte that looks like a lead byte", std::string(26, 'b') + Sj("メ") + std::string(6, 'b'), 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Confirms that the converted character takes two bytes; with another length the positions in
    // the case names would not hold.
    ASSERT_EQ(first.size() + 1 + c.second.size(), 85u);
    TooltipViewFixture f;
    f.AddLayer(GEOM_POINT, {{{kCentre}, first}, {{kCentre}, c.second}});
    f.Start();
    // Called without a mouse move, so the tip's delay plays no part; true means that the text
    // changed.
    EXPECT_TRUE(f.view->UpdateTooltipText(f.Client(kCentre)));
    const std::string whole = first + "\n" + c.second;
    EXPECT_EQ(f.view->GetAttributeTooltipText(), whole.substr(0, c.kept));
  }
}

TEST(PuxViewTooltip, ManyFeaturesUnderTheCursorStillGive79Bytes) {
  TooltipViewFixture f;
  std::vector<std::pair<std::vector<MapPoint>, std::string>> shapes;
  // The letters cycle through the alphabet, so neighbouring titles differ. Joined in full, the
  // 4000 titles of both layers would take 4000 * 60 + 3999 = 243,999 bytes, far beyond the limit.
  for (int i = 0; i < 2000; ++i) shapes.push_back({{kCentre}, std::string(60, static_cast<char>('a' + i % 26))});
  f.AddLayer(GEOM_POINT, shapes);
  f.AddLayer(GEOM_POINT, shapes);
  f.Start();
  EXPECT_TRUE(f.view->UpdateTooltipText(f.Client(kCentre)));
  const std::string& text = f.view->GetAttributeTooltipText();
  ASSERT_EQ(text.size(), 79u);
  // The first title takes bytes 0 to 59 and the line feed byte 60, which leaves 18 bytes for the
  // start of the second title: 60 + 1 + 18 = 79.
  EXPECT_EQ(text.substr(60, 1), "\n");
  EXPECT_FALSE(f.view->UpdateTooltipText(f.Client(kCentre))) << "the same text again is no change";
  f.MoveTo(f.Client(kCentre));
  // The 79 bytes and the terminating null fill the 80-byte buffer exactly.
  EXPECT_EQ(f.Rest().size(), 79u) << "the request hands it whole to the tip's 80-byte buffer";
}

TEST(PuxViewTooltip, NoFeatureOrNoTooltipSettingShowsNothing) {
  struct Case {
    const char* name;
    bool layer;
    bool features;
    bool tooltip;
  } cases[] = {
      {"no user layer", false, false, false},
      {"a user layer without features", true, false, true},
      {"features, but no layer shows its attributes", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TooltipViewFixture f;
    if (c.layer) {
      std::vector<std::pair<std::vector<MapPoint>, std::string>> shapes;
      if (c.features) shapes.push_back({{kCentre}, "title"});
      f.AddLayer(GEOM_POINT, shapes, c.tooltip);
    }
    f.Start();
    // The cursor goes to the centre, away and back, so that coming back to a feature is covered as
    // well as the first visit.
    for (const MapPoint& p : {kCentre, MapPoint{135.2, 35.2}, kCentre}) {
      f.MoveTo(f.Client(p));
      EXPECT_FALSE(f.Tip().IsActive());
      EXPECT_EQ(f.Rest(), "");
      EXPECT_EQ(f.view->GetAttributeTooltipText(), "");
    }
  }
}

TEST(PuxViewTooltip, TheTipMovesOnlyPast15PixelsOrWithANewText) {
  TooltipViewFixture f;
  // The two squares meet at longitude 135.5, so a small step across that line changes the text
  // without leaving the features.
  f.AddLayer(GEOM_POLYGON, {{gentest::Square(135.1, 35.1, 0.4), "west"}, {gentest::Square(135.5, 35.1, 0.4), "east"}});
  f.Start();
  const POINT start = f.Client(MapPoint{135.25, 35.3});
  f.MoveTo(start);
  EXPECT_EQ(f.Rest(), "west");
  EXPECT_EQ(f.Tip().ShownAt(), QPoint(start.x, start.y));

  // The limit holds for each axis by itself: 15 and 15 together, about 21 pixels in a straight
  // line, leave the tip in place, while 16 on a single axis moves it.
  struct Step {
    int dx;
    int dy;
    bool reshown;
  } steps[] = {{15, 0, false}, {0, -15, false}, {15, 15, false}, {16, 0, true}, {0, 16, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
    // Brings the tip back to the start before each step. After a step of 16 the way back is again
    // 16 pixels, enough to move it; after a shorter step it never left.
    f.MoveTo(start);
    f.Rest();
    const POINT anchor = start;
    const POINT next{anchor.x + s.dx, anchor.y + s.dy};
    f.MoveTo(next);
    // A tip that has to move is hidden at once and comes back at the new place only after the next
    // rest.
    EXPECT_EQ(f.Tip().IsShown(), !s.reshown);
    EXPECT_EQ(f.Rest(), "west");
    const QPoint expected = s.reshown ? QPoint(next.x, next.y) : QPoint(anchor.x, anchor.y);
    EXPECT_EQ(f.Tip().ShownAt(), expected);
  }

  // A new text moves the tip at once, however small the step.
  const POINT border = f.Client(MapPoint{135.5, 35.3});
  // The cursor moves 6 pixels in all, from 3 left of the border to 3 right of it, well inside the
  // 15-pixel limit, so only the new text can hide the tip.
  f.MoveTo(POINT{border.x - 3, border.y});
  f.Rest();
  f.MoveTo(POINT{border.x + 3, border.y});
  EXPECT_FALSE(f.Tip().IsShown());
  EXPECT_EQ(f.Rest(), "east");

  // Off every feature the tip goes away and stays away.
  f.MoveTo(f.Client(MapPoint{135.95, 35.95}));
  EXPECT_FALSE(f.Tip().IsActive());
  EXPECT_EQ(f.Rest(), "");
}

TEST(PuxViewTooltip, ClicksDisablingAndOtherRequestersHideTheTip) {
  TooltipViewFixture f;
  f.AddLayer(GEOM_POINT, {{{kCentre}, "title"}});
  f.Start();
  const POINT c = f.Client(kCentre);
  f.MoveTo(c);
  EXPECT_EQ(f.Rest(), "title");
  f.Press(c);
  EXPECT_FALSE(f.Tip().IsShown()) << "a click hides the tip";
  // The click alone does not bring the tip back; a further mouse move has to start the delay
  // again, and one pixel is enough.
  f.MoveTo(POINT{c.x + 1, c.y});
  EXPECT_EQ(f.Rest(), "title") << "it shows again once the mouse rests";

  // A tool's drag switches it off and gives the state back afterwards.
  EXPECT_EQ(f.view->EnableAttributeTooltip(0), 1);
  EXPECT_FALSE(f.Tip().IsShown());
  f.MoveTo(POINT{c.x + 2, c.y});
  EXPECT_EQ(f.Rest(), "");
  EXPECT_EQ(f.view->GetAttributeTooltipText(), "");
  EXPECT_EQ(f.view->EnableAttributeTooltip(1), 0);
  f.MoveTo(POINT{c.x + 3, c.y});
  EXPECT_EQ(f.Rest(), "title");

  // Text requests: only for the view's own window and with the cursor over it.
  ToolTipTextRequest own;
  // The cursor still rests over the view from the last MoveTo, so both conditions are met and the
  // request is filled.
  own.toolWindow = f.view.get();
  EXPECT_EQ(f.view->OnToolTipNeedText(own), 1);
  EXPECT_STREQ(own.text, "title");
  // This point lies above and to the left of the view's top left corner, outside its window.
  QCursor::setPos(f.view->mapToGlobal(QPoint(-20, -20)));
  ToolTipTextRequest outside;
  outside.toolWindow = f.view.get();
  EXPECT_EQ(f.view->OnToolTipNeedText(outside), 0);
  EXPECT_EQ(f.view->GetAttributeTooltipText(), "title") << "outside, the text stays";
  // With the cursor back over the feature, the foreign window is the only reason left to refuse
  // the request.
  QCursor::setPos(f.view->mapToGlobal(QPoint(c.x, c.y)));
  ToolTipTextRequest other;
  QWidget stranger;
  other.toolWindow = &stranger;
  EXPECT_EQ(f.view->OnToolTipNeedText(other), 0);
  EXPECT_EQ(f.view->GetAttributeTooltipText(), "") << "a request for another tool clears it";
}

TEST(PuxViewTooltip, TheSettingsCommandWarnsWhileTheVectorTilesAnswer) {
  TooltipViewFixture f;
  // The layer starts without tooltip settings, so a tip at the end of the test can only come from
  // what the dialog stored.
  Gen* layer = f.AddLayer(GEOM_POINT, {{{kCentre}, "title"}}, false);
  f.Start();
  f.view->SetScaleDenominator(25000);
  vn::CommandRouter& router = vn::Commands();
  EXPECT_TRUE(router.IsEnabled(kTooltipSettings));

  int dialogs = 0;
  // Stands in for the user: it picks the first layer, then item 1 in the first row. The change
  // handlers are called by hand after each selection, the layer's first because the rows belong to
  // the chosen layer. A dialog of another type would make the cast throw.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++dialogs;
    auto& dialog = dynamic_cast<CAttrTooltipDlg&>(d);
    dialog.SetCurSel(CAttrTooltipDlg::IDC_LAYER, 0);
    dialog.OnSelchangeLayer();
    dialog.SetCurSel(CAttrTooltipDlg::IDC_ITEM_FIRST, 1);
    dialog.OnSelchangeItem(0);
  });
  {
    // The inner block ends this message box recorder before the second one below is created, so
    // each sees only its own command.
    vntest::ScopedMessageBoxes boxes;
    f.doc.GetVecTileManager()->enabled = 1;
    ASSERT_TRUE(f.doc.IsVectorTileQueryable());
    // The command counts as carried out even when it only warns and opens no dialog.
    EXPECT_TRUE(router.Execute(kTooltipSettings));
    EXPECT_EQ(boxes.OnlyText(), Sj("「シームレス空中写真撮影期間」を非表示にして下さい。"));
    EXPECT_EQ(dialogs, 0);
  }
  f.doc.GetVecTileManager()->enabled = 0;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(router.Execute(kTooltipSettings));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(layer->GetTooltipSettings().enabled, 1) << "the dialog stored the row at once";

  // The tooltip now shows the title the dialog chose.
  f.MoveTo(f.Client(kCentre));
  EXPECT_EQ(f.Rest(), "title");
}

TEST(PuxViewTooltip, TheSettingsCommandNeedsAUserLayer) {
  TooltipViewFixture f;
  f.Start();
  EXPECT_FALSE(vn::Commands().IsEnabled(kTooltipSettings));
  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog&) { ++dialogs; });
  // Calling the handler directly goes past the router's enabled state, which shows that the
  // handler itself also opens nothing without a user layer.
  f.view->OnTooltipSettings();
  EXPECT_EQ(dialogs, 0);
  f.AddLayer(GEOM_POINT, {});
  EXPECT_TRUE(vn::Commands().IsEnabled(kTooltipSettings)) << "an empty user layer is enough";
  f.view->OnTooltipSettings();
  EXPECT_EQ(dialogs, 1);
}
