// The terrain-profile window: its caption, the interval it asks, the marker dragged along the graph with the
// map following, keys that do nothing, the display modes and pinning of its menu, the CSV export, printing and
// closing when the profile cannot be made again.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/TipWnd.h"
#include "document/DocFakes.h"
#include "gui/windows/LeadProfDlg.h"
#include "elevation/GsiDem.h"
#include "elevation/ProfileFixtures.h"
#include "platform/draw/Dc.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/FileDialog.h"
#include "userlayer/GenTestUtil.h"
#include "view/OverlayViewHost.h"

using vntest::Sj;

namespace {

// The map view as the window sees it: records the map repaints and answers the interval prompt.
class ProfileHost : public OverlayViewHost {
 public:
  // Installing keeps the host that was there before, and the destructor puts it back, so hosts
  // have to be taken down in the reverse order of their making.
  ProfileHost() {
    widget.resize(800, 600);
    widget.show();
    previous = InstallOverlayViewHost(this);
  }
  ~ProfileHost() override { InstallOverlayViewHost(previous); }
  QWidget* OverlayParent() override { return &widget; }
  // No map rectangle and no screen position are given out; what a window does to the map shows
  // only in the calls recorded below.
  bool GetVisibleMapRect(MapRect&) const override { return false; }
  bool MapToScreen(const FPOINT&, POINT&) const override { return false; }
  void UpdateOverlayMapRects(int) override {}
  // The height is checked inside the recorder, so it holds for each redraw in any test that uses
  // this host.
  void RedrawAroundMapPoint(const FPOINT& p, int h) override {
    redrawn.push_back(p);
    EXPECT_EQ(h, 8);
  }
  bool EnsureMapPointVisible(const FPOINT& p) override {
    ensured.push_back(p);
    return false;
  }
  void RequestFullMapRedraw() override { ++fullRedraws; }
  // An answer of 0 or less acts as Cancel and leaves `interval` and `vertices` untouched. Any
  // other answer is handed back as the interval, with the vertices flag off. The proposal is
  // recorded in both cases.
  bool AskProfileInterval(double proposed, double& interval, bool& vertices) override {
    asked.push_back(proposed);
    if (answer <= 0.0) return false;
    interval = answer;
    vertices = false;
    return true;
  }

  QWidget widget;
  OverlayViewHost* previous = nullptr;
  std::vector<FPOINT> redrawn;
  std::vector<FPOINT> ensured;
  int fullRedraws = 0;
  std::vector<double> asked;
  double answer = 0.0;
};

// A 5 m mesh of ten columns rising 10 m a column east of 139.0, and two lines across it, the first with the
// title "A".
struct ProfileFixture {
  ProfileFixture() {
    f.doc.CreateDataManagers(nullptr, nullptr);
    std::vector<std::int16_t> rising;
    // Ten heights from 1000 to 1900 in steps of 100. Spread evenly over the 0.01 degrees of the
    // rectangle, a column is 0.001 degrees wide, so line ends at 139.0005 and 139.0095 lie in the
    // middle of the first and the last column.
    for (int c = 0; c < 10; ++c) rising.push_back(static_cast<std::int16_t>(1000 + 100 * c));
    proftest::AddGridRow(*f.doc.GetDemHandler(LK_DEM_GML5), MapRect{139.0, 35.0, 139.01, 35.001}, rising);
    layer = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/prof.gen");
    titled = gentest::AddLine(*layer, {{139.0005, 35.0005}, {139.0095, 35.0005}}, 1);
    // The same two points in reverse order, so this line runs from the high end of the mesh to the
    // low one.
    plain = gentest::AddLine(*layer, {{139.0095, 35.0005}, {139.0005, 35.0005}}, 2);
    // Records are 1-based: the first line's is record 1.
    gentest::AddEmptyAttributes(*layer, 2 - static_cast<int>(layer->Attributes().size()));
    // Only record 1 gets a text; the second line stays the case without a title.
    layer->Attributes()[1]->texts[0] = "A";
  }
  // The windows hold a target that points into `layer`, and members are destroyed only after this
  // body. Clearing the callouts here ends the document's hold on them while layer, document and
  // host still exist.
  ~ProfileFixture() { f.doc.Windows().callouts.clear(); }

  // A window of the line made and shown as the opener does, kept by the document.
  CLeadProfDlg* Open(int line, double interval = 20.0, int mode = 0) {
    auto window = std::make_unique<CLeadProfDlg>(&f.doc);
    LeadTarget target;
    target.Set(layer.get(), line);
    // A refused or cancelled profile returns before the window is created or handed over: the
    // unique_ptr destroys it and the callouts stay as they were.
    if (!window->InitProfile(target, mode, interval, false)) return nullptr;
    window->CreateProfileWindow(POINT{10, 10});
    // The raw pointer is taken before release() hands the window to the callout list. From then on
    // the document owns it, and the returned pointer is good only while its entry stays in that
    // list.
    CLeadProfDlg* made = window.get();
    f.doc.Windows().callouts.push_back(CalloutPtr(window.release()));
    made->show();
    return made;
  }
  // `button` is the one that changed and `held` those down after the event: a move passes NoButton
  // with the left one held, a release the reverse. sendEvent delivers at once, so a test can check
  // the result on its next line.
  static void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // A window position of a point of the graph.
  static QPoint InWindow(const CLeadProfDlg& w, POINT graph) {
    // Graph points count from the corner of the client area, mouse events from that of the window.
    // With a client area starting at (4, 24), graph point (40, 60) becomes (44, 84).
    const RECT c = w.GetClientArea();
    return QPoint(graph.x + c.left, graph.y + c.top);
  }

  // Declared first, so the host is installed before the document and the layer are made and is the
  // last of them to go.
  ProfileHost host;
  DocFixture f;
  std::unique_ptr<Gen> layer;
  int titled = 0;
  int plain = 0;
};

}  // namespace

TEST(LeadProfDlg, TheCaptionIsTheLineTitleAndTheMarkerStartsAtTheFirstPlottedPoint) {
  ProfileFixture p;
  struct Case {
    int line;
    const char* caption;
  };
  for (const Case& c : {Case{p.titled, "A_地形断面図"}, Case{p.plain, "地形断面図"}}) {
    CLeadProfDlg* w = p.Open(c.line);
    ASSERT_NE(w, nullptr) << c.caption;
    EXPECT_EQ(w->GetTitle(), Sj(c.caption));
    EXPECT_EQ(w->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(w->GetKind(), LEAD_PROFILE);
    EXPECT_EQ(w->width(), 500);
    EXPECT_EQ(w->height(), 300);
    ASSERT_TRUE(w->IsGraphValid());
    const CProfile* profile = w->GetProfile();
    ASSERT_FALSE(profile->PlottedPoints().empty());
    // A plotted point carries its place in the graph in `at` and, in `sample`, the index of its
    // entry in Samples(). The marker is compared with the former, the current sample with the
    // latter.
    const CProfile::Plotted& first = profile->PlottedPoints().front();
    EXPECT_EQ(w->GetGraphMarker().x, first.at.x);
    EXPECT_EQ(w->GetGraphMarker().y, first.at.y);
    ASSERT_NE(w->GetCurrentSample(), nullptr);
    EXPECT_EQ(w->GetCurrentSample()->distance, profile->Samples()[first.sample].distance);
    MapPoint marker;
    EXPECT_TRUE(w->GetProfileMarker(marker)) << "the document draws the map marker there";
  }
}

TEST(LeadProfDlg, AnIntervalOfZeroIsAskedProposingTheResolution) {
  ProfileFixture p;
  p.host.answer = 0.0;  // Cancel
  EXPECT_EQ(p.Open(p.titled, 0.0), nullptr);
  ASSERT_EQ(p.host.asked.size(), 1u);
  EXPECT_DOUBLE_EQ(p.host.asked[0], 5.0) << "the 5 m mesh under the line";
  p.host.answer = 50.0;
  CLeadProfDlg* w = p.Open(p.titled, 0.0);
  ASSERT_NE(w, nullptr);
  // The interval comes from the prompt, not from the 0 passed to Open.
  EXPECT_DOUBLE_EQ(w->GetInterval(), 50.0);
  EXPECT_FALSE(w->GetVerticesFlag());

  // A line beyond every mesh is refused before any prompt.
  const int outside = gentest::AddLine(*p.layer, {{140.0, 36.0}, {140.01, 36.0}}, 3);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(p.Open(outside, 0.0), nullptr);
  EXPECT_EQ(boxes.OnlyText(), "標高データがありません。"_sj);
  // Still the cancelled and the answered prompt from above, so the third Open was refused without
  // asking.
  EXPECT_EQ(p.host.asked.size(), 2u);
}

TEST(LeadProfDlg, EscapeAndEnterLeaveTheWindowOpen) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // Runs the posted events, so that a close merely queued by the key would show in the two
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible()) << key;
    EXPECT_EQ(p.f.doc.Windows().callouts.size(), 1u) << key;
  }
}

TEST(LeadProfDlg, TheDraggedMarkerFollowsTheMouseAndStaysOnTheLastPoint) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  // A copy, so the expected positions stay fixed while the window handles the mouse.
  const std::vector<CProfile::Plotted> plotted = w->GetProfile()->PlottedPoints();
  // More than three points keep plotted[2], the target of the first move, apart from the last one,
  // the target of the second.
  ASSERT_GT(plotted.size(), 3u);
  const QPoint start = ProfileFixture::InWindow(*w, w->GetGraphMarker());

  // Away from the marker the press starts nothing.
  ProfileFixture::Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start + QPoint(0, 20));
  EXPECT_FALSE(w->IsDragging());
  ProfileFixture::Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + QPoint(0, 20));

  // Seven pixels off on each axis is about 9.9 in a straight line, so the reach of 8 has to be
  // taken per axis and not as a radius.
  ProfileFixture::Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start + QPoint(7, -7));
  ASSERT_TRUE(w->IsDragging()) << "within 8 pixels of the marker";
  // Counted since the fixture was made: neither opening the window nor the press that missed asked
  // for a full redraw.
  EXPECT_EQ(p.host.fullRedraws, 1);

  const CProfile::Plotted& third = plotted[2];
  // Forget the earlier redraws, so that index 0 below is the old sample and index 1 the new one.
  p.host.redrawn.clear();
  ProfileFixture::Mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
                        ProfileFixture::InWindow(*w, POINT{third.at.x + 1, third.at.y + 40}));
  // The mouse was one pixel to the right and 40 below the point; the height plays no part in the
  // choice.
  EXPECT_EQ(w->GetGraphMarker().x, third.at.x) << "the plotted point nearest in x";
  EXPECT_EQ(w->GetCurrentSample()->distance, w->GetProfile()->Samples()[third.sample].distance);
  ASSERT_EQ(p.host.redrawn.size(), 2u) << "the map around the old and the new sample";
  EXPECT_DOUBLE_EQ(p.host.redrawn[1].x, w->GetCurrentSample()->x);
  EXPECT_EQ(p.host.ensured.size(), 1u);
  ASSERT_NE(w->GetTipWindow(), nullptr);
  EXPECT_EQ(w->GetTipWindow()->GetText(), FormatProfileTip(*w->GetCurrentSample()));

  ProfileFixture::Mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton,
                        ProfileFixture::InWindow(*w, POINT{w->width() + 300, third.at.y}));
  EXPECT_EQ(w->GetGraphMarker().x, plotted.back().at.x) << "past the last point the marker stays on it";
  // The first plotted point of that column.
  std::size_t first = plotted.size() - 1;
  while (first > 0 && plotted[first - 1].at.x == plotted.back().at.x) --first;
  // Several plotted points can share the last x, and the first of them wins. With x values 400,
  // 410, 410 the loop steps from index 2 back to index 1.
  EXPECT_EQ(w->GetCurrentSample()->distance, w->GetProfile()->Samples()[plotted[first].sample].distance);
  // The release is far from the marker, which now stands at the last point, and still ends the
  // drag.
  ProfileFixture::Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start);
  EXPECT_FALSE(w->IsDragging());
}

TEST(LeadProfDlg, TheMapToolMovesTheMarkerToASample) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  const ProfileSample* old = w->GetCurrentSample();
  // Copied before the marker moves, because the first redraw must be around the place it left.
  const double oldX = old->x;
  const ProfileSample* far = w->FindProfilePoint(MapPoint{139.009, 35.0005});
  ASSERT_NE(far, nullptr);
  p.host.redrawn.clear();
  w->ShowCursorAt(*far);
  POINT expected;
  // The expected position is worked out from the sample the window now holds, so this shows that
  // marker and sample agree; the check on x below shows that it is the sample asked for.
  ASSERT_TRUE(w->GetProfile()->SampleToDevice(*w->GetCurrentSample(), expected));
  EXPECT_EQ(w->GetGraphMarker().x, expected.x);
  EXPECT_EQ(w->GetGraphMarker().y, expected.y);
  // At 35 degrees north, 2e-4 degrees of longitude are about 18 m. With a sample every 20 m the
  // nearest is at most some 10 m away.
  EXPECT_NEAR(w->GetCurrentSample()->x, 139.009, 2e-4);
  ASSERT_EQ(p.host.redrawn.size(), 2u);
  EXPECT_DOUBLE_EQ(p.host.redrawn[0].x, oldX);
  EXPECT_DOUBLE_EQ(p.host.redrawn[1].x, w->GetCurrentSample()->x);
}

TEST(LeadProfDlg, TheMenuSwitchesTheSummaryAndExportsTheCsv) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  // The x of the last plotted point serves as the measure of the graph's width in each mode.
  const int withSummary = w->GetProfile()->PlottedPoints().back().at.x;
  std::vector<vn::PopupMenu> shown;
  // The hook captures this by reference, so a new value decides what the next menu returns.
  int choice = CLeadProfDlg::ID_MODE2;
  vn::PopupMenuHook previous = vn::SetPopupMenuHook([&](const vn::PopupMenu& m) {
    shown.push_back(m);
    return choice;
  });
  // The right button anywhere in the window opens the menu.
  ProfileFixture::Mouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(100, 100));
  ASSERT_EQ(shown.size(), 1u);
  // Refers into `shown` and is good only until another menu is pushed; later checks use
  // shown.back().
  const vn::PopupMenu& menu = shown[0];
  const int ids[] = {32943, 32944, 0, 32946, 0, 32947, 0, 32948, 0, 32949};
  ASSERT_EQ(menu.items.size(), std::size(ids));
  for (std::size_t i = 0; i < menu.items.size(); ++i) EXPECT_EQ(menu.items[i].id, ids[i]) << i;
  EXPECT_EQ(menu.items[5].text, Sj("CSV書き出し"));
  EXPECT_TRUE(menu.items[0].checked) << "mode 0";
  EXPECT_FALSE(menu.items[1].checked);
  EXPECT_EQ(menu.items[3].grayed, !w->IsLeaderEnabled());
  EXPECT_TRUE(menu.items[3].checked) << "the window's leader is shown";
  EXPECT_FALSE(menu.items[7].checked) << "not pinned";

  EXPECT_EQ(w->GetMode(), 1);
  EXPECT_EQ(w->GetProfile()->GetMode(), 1);
  const int graphOnly = w->GetProfile()->PlottedPoints().back().at.x;
  EXPECT_GT(graphOnly, withSummary + 100) << "the graph takes the summary's column";
  choice = CLeadProfDlg::ID_MODE1;
  w->OnContextMenu();
  // The menu was recorded before its choice took effect: it still ticks mode 1, while the window
  // is already back in mode 0.
  EXPECT_TRUE(shown.back().items[1].checked);
  EXPECT_EQ(w->GetMode(), 0);
  EXPECT_EQ(w->GetProfile()->PlottedPoints().back().at.x, withSummary);

  vntest::TempDir dir;
  std::vector<vn::FileDialogRequest> requests;
  // Also captured by reference: changing it below sends the next export elsewhere.
  std::string target = dir.Path() + "profile.csv";
  vn::FileDialogHook previousFiles = vn::SetFileDialogHook([&](const vn::FileDialogRequest& r, vn::FileDialogResult& out) {
    requests.push_back(r);
    out.paths = {target};
    return vn::IDOK;
  });
  choice = CLeadProfDlg::ID_EXPORT_CSV;
  w->OnContextMenu();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mode, vn::FileDialogRequest::kSave);
  EXPECT_EQ(requests[0].title, Sj("地形断面図データのCSV書き出し"));
  EXPECT_EQ(requests[0].filter, Sj("CSVファイル (*.csv)|*.csv||"));
  EXPECT_EQ(requests[0].defaultName, Sj("A_地形断面図"));
  EXPECT_EQ(requests[0].defaultExt, "csv");
  EXPECT_TRUE(requests[0].overwritePrompt);
  const std::string csv = vntest::ReadFileBytes(target);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
            static_cast<long>(w->GetProfile()->Samples().size()) + 1) << "a heading and a line a sample";

  // A file that cannot be written is reported with its path.
  target = dir.Path() + "no/such/folder/p.csv";
  vntest::ScopedMessageBoxes boxes;
  w->OnContextMenu();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.OnlyText().find(target), std::string::npos);
  vn::SetFileDialogHook(previousFiles);
  vn::SetPopupMenuHook(previous);
}

TEST(LeadProfDlg, APinnedWindowRendersAtLeastTheSmallestSizeWithoutItsMarker) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  const RECT unpinned = w->GetClientArea();
  EXPECT_GT(unpinned.top, 0) << "a caption band while free";
  w->OnCommand(CLeadProfDlg::ID_PIN);
  ASSERT_TRUE(w->IsPinned());
  EXPECT_EQ(w->GetClientArea().top, 0) << "frameless once pinned";
  EXPECT_EQ(w->RenderedBitmap().Width(), 500);
  EXPECT_TRUE(w->IsGraphValid());

  w->resize(100, 300);
  // A width of 100 is raised to 150 and the height grows by the same factor of 1.5, from 300 to
  // 450, which keeps the proportions.
  EXPECT_EQ(w->RenderedBitmap().Width(), 150);
  EXPECT_EQ(w->RenderedBitmap().Height(), 450);
  EXPECT_FALSE(w->IsGraphValid()) << "no marker at the smallest size";
  w->resize(400, 300);
  EXPECT_EQ(w->RenderedBitmap().Width(), 400);
  EXPECT_EQ(w->RenderedBitmap().Height(), 300);
  EXPECT_TRUE(w->IsGraphValid());

  // Unpinned again, the frame comes back and the window redraws at its size.
  w->OnCommand(CLeadProfDlg::ID_PIN);
  EXPECT_FALSE(w->IsPinned());
  EXPECT_EQ(w->height(), 299);
  // The design height is what remains between the caption band, measured before pinning, and the
  // lower frame.
  EXPECT_EQ(w->GetDesignHeight(), 299 - unpinned.top - CLeadProfDlg::kFrameWidth);
  EXPECT_FALSE(w->IsRenderedValid());
}

TEST(LeadProfDlg, PrintingAPinnedWindowScalesItsContentByTheWindowSize) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  w->OnCommand(CLeadProfDlg::ID_PIN);
  // Twice the design size in both directions gives the content a factor of 2.
  w->resize(w->GetDesignWidth() * 2, w->GetDesignHeight() * 2);
  const POINT marker = w->GetGraphMarker();
  const auto layoutBefore = w->GetProfile()->PlottedPoints().size();
  CBitmap page;
  ASSERT_TRUE(page.CreateColor(1000, 600));
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&page);
  w->RenderForPrint(&dc, RECT{0, 0, 1000, 600}, 109, 1.0);
  // The title's font grew with the window: its band is 16 x 2 pixels high on paper.
  EXPECT_EQ(dc.GetPixel(500, 3 + 32 + 1), RGB(255, 255, 255));
  // Row 23 tells the scales apart: an unscaled band of 16 pixels would end at row 19 and leave it
  // white, while the doubled one reaches to row 35.
  EXPECT_EQ(dc.GetPixel(500, 3 + 20), RGB(210, 210, 210));
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  EXPECT_EQ(w->GetGraphMarker().x, marker.x) << "the screen layout is kept";
  EXPECT_EQ(w->GetProfile()->PlottedPoints().size(), layoutBefore);
}

TEST(LeadProfDlg, ALineThatLeavesTheDataClosesItsWindow) {
  ProfileFixture p;
  CLeadProfDlg* w = p.Open(p.titled);
  ASSERT_NE(w, nullptr);
  GENARC& line = p.layer->Lines()[p.titled];
  line.points = {{140.0, 36.0}, {140.01, 36.0}};
  // The extent is stored beside the points and does not follow them, so it is set again to match.
  line.extent = gentest::ExtentOf(line.points);
  vntest::ScopedMessageBoxes boxes;
  w->RecalcMeasure();
  EXPECT_EQ(boxes.OnlyText(), "標高データがありません。"_sj);
  EXPECT_FALSE(w->isVisible());
  // The window hides at once but leaves the callout list only when events run. `w` must not be
  // used after this.
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.f.doc.Windows().callouts.empty()) << "the document let go of it";
}
