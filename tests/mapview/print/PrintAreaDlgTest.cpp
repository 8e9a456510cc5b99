// The print-area dialogs over a view: the corner checks, the controls that follow the area, a new area
// drawn on the map or made from one printable page, the scale and margin checks, and the area file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "gui/geodesy/CoordDlg.h"
#include "mapview/ProbeViewFixture.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"
#include "mapview/print/PrintAreaDlg.h"
#include "platform/Sjis.h"
#include "view/track/ToolIds.h"
#include "view/track/VcTrack.h"

namespace printareadlg {

struct AreaFixture : ProbeViewFixture {
  explicit AreaFixture(bool mercator = false) : ProbeViewFixture(300, 200, mercator, false) {}
  // Returns the view's own settings by reference, so a test can prepare them before a dialog opens
  // and see what the dialog changes while it is still open.
  PrintSettings& Print() { return view->GetPrintSettings(); }
};

// The application printer on A4 portrait at 600 dpi with 5 mm unprintable borders while alive.
class ScopedA4Printer {
 public:
  // The printer is shared by the application, so its layout is copied before it is changed and put
  // back by the destructor. The copy relies on `m_printer` being declared first.
  ScopedA4Printer() : m_printer(AppPrinter::Get().Printer()), m_layout(m_printer.pageLayout()) {
    m_printer.setResolution(600);
    m_printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                        QPageLayout::Millimeter));
  }
  ~ScopedA4Printer() { m_printer.setPageLayout(m_layout); }
  // Measures the printer as it is set up now, so the tests compute with the same resolution and
  // borders as the dialogs.
  PrinterMetrics Metrics() const {
    PrinterMetrics p;
    MeasurePrinter(m_printer, p);
    return p;
  }

 private:
  QPrinter& m_printer;
  QPageLayout m_layout;
};

// Dialogs answered by template id; a dialog without an answer is cancelled.
class DialogScript {
 public:
  using Answer = std::function<void(vn::CDialog&)>;
  DialogScript() : m_hook([this](vn::CDialog& d) {
      ++shown[d.TemplateId()];
      const auto it = m_answers.find(d.TemplateId());
      if (it != m_answers.end()) it->second(d);
    }) {}
  // A second answer for the same template replaces the first.
  void On(int templateId, Answer answer) { m_answers[templateId] = std::move(answer); }
  std::map<int, int> shown;

 private:
  std::map<int, Answer> m_answers;
  // Declared last, so the hook is installed once the maps exist and removed before they are
  // destroyed.
  vntest::ScopedModalHook m_hook;
};

// Answers the coordinate dialog with a position in decimal degrees.
DialogScript::Answer TypePosition(double lon, double lat) {
  // Decimal entry is switched on before the two fields are filled. std::to_string writes six
  // decimals, so 140.5 is typed as "140.500000".
  return [lon, lat](vn::CDialog& d) {
    d.CheckDlgButton(CCoordDlg::IDC_DECIMAL, true);
    d.SetDlgItemText(CCoordDlg::IDC_LAT_DECIMAL, std::to_string(lat));
    d.SetDlgItemText(CCoordDlg::IDC_LON_DECIMAL, std::to_string(lon));
    d.PressOK();
  };
}

// Reads in binary, so the line ends of the saved area file can be compared exactly.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrintAreaCorners, ACornerThatCrossesTheSetOtherCornerIsRefused) {
  const MapRect a{139.0, 35.0, 140.0, 36.0};
  // A new upper-left corner is checked against the lower-right one of `a`, (140, 35), and a new
  // lower-right corner against the upper-left one, (139, 36). The check applies only when the mask
  // says that the opposite corner is set; the corner's own bit does not matter.
  const struct {
    bool upperLeft;
    double x, y;
    int mask;
    bool accepted;
  } cases[] = {
      {true, 139.5, 35.5, kLowerRightSet, true},
      {true, 140.5, 35.5, kLowerRightSet, false},   // east of the lower-right corner
      {true, 139.5, 34.5, kLowerRightSet, false},   // south of it
      {true, 140.0, 35.5, kLowerRightSet, false},   // no width
      {true, 139.9999995, 35.5, kLowerRightSet, false},  // closer than a millionth of a degree
      {true, 139.5, 35.0000005, kLowerRightSet, false},
      {true, 140.5, 34.5, kUpperLeftSet, true},     // the other corner not set
      {true, 140.5, 34.5, 0, true},
      {false, 139.5, 35.5, kUpperLeftSet, true},
      {false, 138.5, 35.5, kUpperLeftSet, false},   // west of the upper-left corner
      {false, 139.5, 36.5, kUpperLeftSet, false},   // north of it
      {false, 139.5, 35.9999995, kUpperLeftSet, false},
      {false, 138.5, 36.5, kLowerRightSet, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPrintAreaCornerAccepted(c.upperLeft, c.x, c.y, a, c.mask), c.accepted)
        << c.upperLeft << " " << c.x << " " << c.y << " mask " << c.mask;
  }
}

// Enters the corners one at a time through the nested coordinate dialog and looks at the controls
// and settings after each step, while the print-area dialog is still open.
TEST(PrintAreaDlg, CornersTypedInMakeTheAreaAndACrossedOneIsRefused) {
  AreaFixture f;
  vntest::ScopedMessageBoxes boxes;
  DialogScript script;
  // Lower-right first, then an upper-left east of it (refused), then a good one.
  const std::pair<int, std::pair<double, double>> entries[] = {
      {CPrintAreaDlg::IDC_LOWER_RIGHT, {140.0, 35.0}},
      {CPrintAreaDlg::IDC_UPPER_LEFT, {140.5, 36.0}},
      {CPrintAreaDlg::IDC_UPPER_LEFT, {139.0, 36.0}},
  };
  // Each coordinate dialog takes the next entry, so the buttons have to be clicked in the order of
  // the table.
  std::size_t next = 0;
  script.On(CCoordDlg::IDD, [&](vn::CDialog& d) {
    const auto& e = entries[next++].second;
    TypePosition(e.first, e.second)(d);
  });
  // Starts as true, so the false expected at the end must have come from the dialog.
  bool showAfterFirst = true;
  std::string upperLeftAfterRefusal;
  MapRect areaAfterRefusal;
  script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
    auto& dlg = static_cast<CPrintAreaDlg&>(d);
    EXPECT_EQ(dlg.CornerMask(), 0);
    dlg.ClickButton(entries[0].first);
    showAfterFirst = dlg.IsDlgButtonChecked(CPrintAreaDlg::IDC_SHOW);
    EXPECT_EQ(dlg.CornerMask(), kLowerRightSet);
    // 140.5 lies east of the lower-right corner at 140, so this entry brings the message and
    // changes neither the text nor the area.
    dlg.ClickButton(entries[1].first);
    upperLeftAfterRefusal = dlg.GetDlgItemText(CPrintAreaDlg::IDC_UPPER_LEFT_TEXT);
    areaAfterRefusal = f.Print().area;
    dlg.ClickButton(entries[2].first);
    EXPECT_EQ(dlg.CornerMask(), kUpperLeftSet | kLowerRightSet);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CPrintAreaDlg::IDC_SHOW));
    EXPECT_TRUE(dlg.IsDlgItemEnabled(CPrintAreaDlg::IDC_CHANGE));
    EXPECT_EQ(dlg.GetDlgItemText(CPrintAreaDlg::IDC_UPPER_LEFT_TEXT), "N 36:00:00.00  E 139:00:00.00");
    EXPECT_EQ(dlg.GetDlgItemText(CPrintAreaDlg::IDC_LOWER_RIGHT_TEXT), "N 35:00:00.00  E 140:00:00.00");
  });
  // Returns after the scripted dialogs have closed; the checks below use what was recorded inside
  // them.
  f.view->OnPrintArea();
  EXPECT_EQ(next, 3u);
  EXPECT_FALSE(showAfterFirst);  // not a rectangle yet
  EXPECT_TRUE(upperLeftAfterRefusal.empty());
  // The accepted corner is written to the settings at once: xmax is already 140 while xmin is
  // still 0.
  EXPECT_EQ(areaAfterRefusal.xmax, 140.0);
  EXPECT_EQ(areaAfterRefusal.xmin, 0.0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "経緯度の指定が不正です。"_sj);
  const MapRect a = f.Print().area;
  EXPECT_NEAR(a.xmin, 139.0, 1e-9);
  EXPECT_NEAR(a.ymin, 35.0, 1e-9);
  EXPECT_NEAR(a.xmax, 140.0, 1e-9);
  EXPECT_NEAR(a.ymax, 36.0, 1e-9);
  EXPECT_EQ(f.Print().areaShown, 1);
}

TEST(PrintAreaDlg, AValidAreaSetsBothCornersSoACrossingCornerIsRefusedAtOnce) {
  AreaFixture f(true);
  MapRect area{139.0, 35.0, 140.0, 36.0};
  // The stored area is in display coordinates, here Web-Mercator metres, while the dialog shows
  // and takes degrees.
  LonLatRectToMercator(area);
  f.Print().area = area;
  vntest::ScopedMessageBoxes boxes;
  DialogScript script;
  // 141 is east of the area's right edge at 140, so this upper-left corner must be refused.
  script.On(CCoordDlg::IDD, TypePosition(141.0, 36.0));
  script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
    EXPECT_EQ(static_cast<CPrintAreaDlg&>(d).CornerMask(), kUpperLeftSet | kLowerRightSet);
    EXPECT_EQ(d.GetDlgItemText(CPrintAreaDlg::IDC_UPPER_LEFT_TEXT), "N 36:00:00.00  E 139:00:00.00");
    d.ClickButton(CPrintAreaDlg::IDC_UPPER_LEFT);
  });
  f.view->OnPrintArea();
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  // Exact equality: the refused corner must not even send the old value through a conversion.
  EXPECT_EQ(f.Print().area.xmin, area.xmin);
}

// Records which buttons are enabled at the start, after Show and after Clear. Change needs an area
// that is shown, while Clear and Save need just an area.
TEST(PrintAreaDlg, ShowChangeClearAndSaveFollowTheArea) {
  AreaFixture f;
  f.Print().area = MapRect{139.0, 35.0, 140.0, 36.0};
  // A valid but hidden area is the one state where Show, Clear and Save are enabled and Change is
  // not.
  f.Print().areaShown = 0;
  DialogScript script;
  struct States {
    bool show, change, clear, save;
  };
  std::vector<States> seen;
  script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
    const auto record = [&] {
      seen.push_back({d.IsDlgItemEnabled(CPrintAreaDlg::IDC_SHOW), d.IsDlgItemEnabled(CPrintAreaDlg::IDC_CHANGE),
                      d.IsDlgItemEnabled(CPrintAreaDlg::IDC_CLEAR), d.IsDlgItemEnabled(CPrintAreaDlg::IDC_SAVE)});
    };
    record();
    d.ClickButton(CPrintAreaDlg::IDC_SHOW);
    EXPECT_EQ(f.Print().areaShown, 1);
    record();
    d.ClickButton(CPrintAreaDlg::IDC_CLEAR);
    record();
    EXPECT_TRUE(d.GetDlgItemText(CPrintAreaDlg::IDC_UPPER_LEFT_TEXT).empty());
    EXPECT_EQ(static_cast<CPrintAreaDlg&>(d).CornerMask(), 0);
  });
  f.view->OnPrintArea();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].show && !seen[0].change && seen[0].clear && seen[0].save);
  EXPECT_TRUE(seen[1].show && seen[1].change && seen[1].clear && seen[1].save);
  EXPECT_TRUE(!seen[2].show && !seen[2].change && !seen[2].clear && !seen[2].save);
  // Clear also takes back the shown flag that the click on Show had set.
  EXPECT_EQ(f.Print().areaShown, 0);
  EXPECT_FALSE(f.Print().HasValidArea());
  // Without an area the output is the visible map again.
  MapRect visible;
  // With no print area the output falls back to what the view shows.
  ASSERT_TRUE(f.view->GetVisibleMapRect(visible));
  EXPECT_EQ(f.view->GetOutputMapRect().xmin, visible.xmin);
}

TEST(PrintAreaDlg, NewOnTheMapAndChangeSelectTheirToolsAndClose) {
  AreaFixture f;
  f.Print().area = MapRect{139.0, 35.0, 140.0, 36.0};
  // Change is enabled only for a shown area, so this has to be set before the dialog opens.
  f.Print().areaShown = 1;
  for (const bool change : {false, true}) {
    DialogScript script;
    bool ended = false;
    script.On(CPrintAreaNewDlg::IDD, [](vn::CDialog& d) {
      d.CheckDlgButton(CPrintAreaNewDlg::IDC_ON_MAP, true);
      d.PressOK();
    });
    script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
      d.ClickButton(change ? CPrintAreaDlg::IDC_CHANGE : CPrintAreaDlg::IDC_NEW);
      ended = d.IsEnded();
    });
    // Starts from the paper method, so the 0 expected after New proves that the choice was stored.
    f.Print().newAreaMethod = 1;
    f.view->OnPrintArea();
    EXPECT_TRUE(ended) << change;
    // Both buttons close the dialog and leave a tool active on the map: moving the existing area
    // for Change, dragging a rectangle for New.
    EXPECT_EQ(f.view->GetTrack()->GetToolId(), change ? TOOL_PRINT_AREA_MOVE : TOOL_AREA_RECT);
    if (!change) {
      EXPECT_EQ(f.Print().newAreaMethod, 0);
      EXPECT_EQ(f.view->GetPrompt(), "マウスドラッグで、印刷する範囲を指定します。"_sj);
    }
  }
}

// Goes through three nested dialogs to the paper settings, then recomputes the expected area from
// the printer's metrics, in degrees and under Web Mercator.
TEST(PrintAreaDlg, NewFromPaperIsOnePrintablePageAroundTheViewCentre) {
  for (const bool mercator : {false, true}) {
    AreaFixture f(mercator);
    ScopedA4Printer a4;
    const PrinterMetrics p = a4.Metrics();
    DialogScript script;
    bool closed = false;
    script.On(CPrintAreaNewDlg::IDD, [](vn::CDialog& d) {
      EXPECT_TRUE(d.IsDlgButtonChecked(CPrintAreaNewDlg::IDC_ON_MAP));
      d.CheckDlgButton(CPrintAreaNewDlg::IDC_FROM_PAPER, true);
      d.PressOK();
    });
    script.On(CPrintAreaNewDlg2::IDD, [](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE), "25,000");
      EXPECT_EQ(d.GetCount(CPrintAreaNewDlg2::IDC_SCALE), 13);
      // Raised to the 5 mm border when the dialog opened.
      EXPECT_EQ(d.GetDlgItemText(CPrintAreaNewDlg2::IDC_TOP), "5.0");
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE, "10,000");
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_TOP, "15");
      // The margins are unequal on purpose, which separates an area centred on the view from a
      // page centred on it.
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_BOTTOM, "5");
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_LEFT, "25");
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_RIGHT, "5");
      d.PressOK();
    });
    script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
      d.ClickButton(CPrintAreaDlg::IDC_NEW);
      closed = d.IsEnded();
    });
    MapRect visible;
    // Taken before the dialogs run, as the new page is laid around the centre of this rectangle.
    ASSERT_TRUE(f.view->GetVisibleMapRect(visible));
    f.view->OnPrintArea();
    EXPECT_TRUE(closed);
    const PrintSettings& s = f.Print();
    EXPECT_EQ(s.newAreaMethod, 1);
    EXPECT_EQ(s.newAreaScale, 10000);
    EXPECT_EQ(s.newAreaMargins[0], 15.0);
    EXPECT_EQ(s.areaShown, 1);
    const double cy = (visible.ymin + visible.ymax) / 2.0;
    double dx = 0, dy = 0;
    // The scale holds at the centre's latitude, so a Web-Mercator y is turned back into degrees
    // first.
    GetPrintDotsPerUnit(mercator ? MercatorYToLat(cy) : cy, 10000, p.dpi, dx, dy, mercator);
    // The margins beyond the printer's border, in dots.
    int m[4];
    // The order is top, bottom, left, right. The left margin is 25 - 5 = 20 mm beyond the border,
    // about 472 dots at 600 dpi; the top is 10 mm, about 236 dots, and the other two come to 0.
    MarginsToDots(p, s.newAreaMargins, m);
    EXPECT_GT(m[2], 400);
    const double top = m[0], left = m[2];
    // The area is the printable page less the margins on both sides, converted to dots for the
    // comparison.
    EXPECT_NEAR((s.area.xmax - s.area.xmin) * dx, p.horzRes - left - m[3], 1e-6) << mercator;
    EXPECT_NEAR((s.area.ymax - s.area.ymin) * dy, p.vertRes - top - m[1], 1e-6);
    // The whole printable page is centred on the view and the margins are then cut from its edges.
    // With 472 dots off the left and none off the right, the area's own centre moves 236 dots to
    // the east.
    EXPECT_NEAR(s.area.xmin, (visible.xmin + visible.xmax) / 2.0 - p.horzRes / dx / 2.0 + left / dx, 1e-9);
    EXPECT_NEAR(s.area.ymax, cy + p.vertRes / dy / 2.0 - top / dy, 1e-9);
  }
}

TEST(PrintAreaNewDlg2, ScaleAndMarginChecksKeepTheDialogOpen) {
  AreaFixture f;
  ScopedA4Printer a4;
  // The limits 100 and 400,000,000 are themselves accepted. Text that is no number gets the same
  // message as a scale that is too small, and a negative margin passes once the limit is lifted.
  const struct {
    const char* scale;
    const char* top;
    bool noLimit;
    const char* message;  // empty: accepted
  } cases[] = {
      {"100", "5", false, ""},
      {"99", "5", false, "縮尺は100以上で指定して下さい。"},
      {"400,000,000", "5", false, ""},
      {"400,000,001", "5", false, "縮尺は400,000,000以下で指定して下さい。"},
      {"abc", "5", false, "縮尺は100以上で指定して下さい。"},
      {"25000", "-1", false, "余白は 0 以上で指定して下さい。"},
      {"25000", "-1", true, ""},
  };
  for (const auto& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    // Reset for each case, so that a scale or an area accepted earlier cannot pass for the result
    // of this one.
    f.Print().newAreaScale = 5000;
    f.Print().areaShown = 0;
    f.Print().area = MapRect{};
    DialogScript script;
    std::string scaleAfter;
    bool ended = false;
    script.On(CPrintAreaNewDlg2::IDD, [&](vn::CDialog& d) {
      d.CheckDlgButton(CPrintAreaNewDlg2::IDC_NO_LIMIT, c.noLimit);
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE, c.scale);
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_TOP, c.top);
      d.PressOK();
      ended = d.IsEnded();
      // Read while the dialog is still open, since a refused scale is replaced in the box itself.
      scaleAfter = d.GetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE);
    });
    CPrintAreaNewDlg2 dialog(*f.view);
    dialog.DoModal();
    const bool accepted = *c.message == '\0';
    EXPECT_EQ(ended, accepted) << c.scale << " " << c.top;
    if (accepted) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.scale;
      EXPECT_TRUE(f.Print().HasValidArea()) << c.scale;
      if (c.noLimit) {
        // A negative margin makes the area larger than the printable page.
        double dx = 0, dy = 0;
        GetPrintDotsPerUnit(36.0, 25000, 600, dx, dy, false);
        // The top margin of -1 mm lies 6 mm outside the 5 mm border, about 142 dots at 600 dpi, so
        // the area must exceed the page by more than 100.
        EXPECT_GT((f.Print().area.ymax - f.Print().area.ymin) * dy, a4.Metrics().vertRes + 100.0);
      }
    } else {
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.scale;
      EXPECT_EQ(boxes.Boxes()[0].text, vn::Utf8ToSjis(c.message));
      EXPECT_EQ(f.Print().newAreaScale, 5000) << c.scale;
      EXPECT_FALSE(f.Print().HasValidArea());
      // Where the scale was at fault, the box goes back to the stored 5000, written with a
      // separator. The refused margin case had a valid scale, so its box is not checked.
      if (std::string(c.top) == "5") {
        EXPECT_EQ(scaleAfter, "5,000") << c.scale;
      }
    }
  }
}

TEST(PrintAreaNewDlg2, EnterInTheScaleOrAMarginChecksAndIsTakenByTheBox) {
  AreaFixture f;
  ScopedA4Printer a4;
  f.Print().newAreaScale = 5000;
  DialogScript script;
  std::vector<std::string> afterEnter;
  // Starts as true, so the test also fails if the hook never runs.
  bool ended = true;
  int boxesAfterEnter = 0;
  vntest::ScopedMessageBoxes boxes;
  script.On(CPrintAreaNewDlg2::IDD, [&](vn::CDialog& d) {
    auto* scale = d.Item<QComboBox>(CPrintAreaNewDlg2::IDC_SCALE);
    d.SetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE, "50");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the line edit inside the combo box, where typing happens. If the box let
    // Enter through, the dialog would take it as OK and could close.
    QCoreApplication::sendEvent(scale->lineEdit(), &enter);
    afterEnter.push_back(d.GetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE));
    d.SetDlgItemText(CPrintAreaNewDlg2::IDC_LEFT, "1");
    QCoreApplication::sendEvent(d.GetDlgItem(CPrintAreaNewDlg2::IDC_LEFT), &enter);
    afterEnter.push_back(d.GetDlgItemText(CPrintAreaNewDlg2::IDC_LEFT));
    // One message for two entries: the scale of 50 is reported, while the margin of 1 mm is raised
    // silently.
    boxesAfterEnter = static_cast<int>(boxes.Boxes().size());
    ended = d.IsEnded();
  });
  CPrintAreaNewDlg2 dialog(*f.view);
  dialog.DoModal();
  // The scale goes back to the one before and the margin up to the border; the dialog stays.
  EXPECT_EQ(afterEnter, (std::vector<std::string>{"5,000", "5.0"}));
  EXPECT_EQ(boxesAfterEnter, 1);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(f.Print().HasValidArea());
}

TEST(PrintAreaNewDlg2, MarginsBelowTheBorderAreRaisedUnlessTheLimitIsLifted) {
  AreaFixture f;
  ScopedA4Printer a4;
  // The top margin lies below the 5 mm border and the bottom one above it, so only the top may
  // change on opening.
  f.Print().newAreaMargins[0] = 2.0;
  f.Print().newAreaMargins[1] = 8.0;
  for (const bool noLimit : {false, true}) {
    f.Print().newAreaNoMarginLimit = noLimit ? 1 : 0;
    DialogScript script;
    // The dialog is cancelled in both rounds, so the raised top margin is not stored and the
    // second round still finds 2.0 in the settings.
    std::string top, bottom, leftAfterToggle;
    script.On(CPrintAreaNewDlg2::IDD, [&](vn::CDialog& d) {
      top = d.GetDlgItemText(CPrintAreaNewDlg2::IDC_TOP);
      bottom = d.GetDlgItemText(CPrintAreaNewDlg2::IDC_BOTTOM);
      d.SetDlgItemText(CPrintAreaNewDlg2::IDC_LEFT, "1");
      // ClickButton flips the box as a user would, which makes the dialog check the margin of 1 mm
      // just typed.
      d.ClickButton(CPrintAreaNewDlg2::IDC_NO_LIMIT);
      leftAfterToggle = d.GetDlgItemText(CPrintAreaNewDlg2::IDC_LEFT);
    });
    CPrintAreaNewDlg2 dialog(*f.view);
    dialog.DoModal();
    EXPECT_EQ(top, noLimit ? "2.0" : "5.0");
    EXPECT_EQ(bottom, "8.0");
    // The toggle lifts the limit when it was on and puts it back when it was off.
    EXPECT_EQ(leftAfterToggle, noLimit ? "5.0" : "1");
  }
}

TEST(PrintAreaDlg, AreaFileSavesAndLoadsThroughTheDialog) {
  AreaFixture f;
  f.Print().area = MapRect{139.5, 35.25, 140.0, 36.0};
  vntest::TempDir dir;
  const std::string saved = dir.Path() + "area.txt";
  // The key has leading blanks, lower-case letters and spaces around the equals sign, and a second
  // entry follows; the file must still load, with the first entry winning.
  const std::string lower = dir.Write("lower.txt", "  printarea = 138,34,139,35\r\nPrintArea=1,1,2,2\r\n");
  vntest::ScopedFileDialogs files;
  // The file dialogs are answered in turn, so the saving answer has to come before the loading
  // one, matching the clicks below.
  files.Answer({saved});
  files.Answer({lower});
  DialogScript script;
  std::string upperLeft;
  script.On(CPrintAreaDlg::IDD, [&](vn::CDialog& d) {
    d.ClickButton(CPrintAreaDlg::IDC_SAVE);
    d.ClickButton(CPrintAreaDlg::IDC_LOAD);
    upperLeft = d.GetDlgItemText(CPrintAreaDlg::IDC_UPPER_LEFT_TEXT);
  });
  f.view->OnPrintArea();
  ASSERT_EQ(files.Requests().size(), 2u);
  EXPECT_EQ(files.Requests()[0].title, "印刷範囲ファイルの保存"_sj);
  EXPECT_EQ(files.Requests()[0].defaultExt, "txt");
  EXPECT_TRUE(files.Requests()[0].overwritePrompt);
  EXPECT_EQ(files.Requests()[1].title, "印刷範囲ファイルの選択"_sj);
  // The order is xmin, ymin, xmax, ymax, with eight decimals and a CR LF line end.
  EXPECT_EQ(ReadText(saved), "PrintArea=139.50000000,35.25000000,140.00000000,36.00000000\r\n");
  EXPECT_EQ(f.Print().area.xmin, 138.0);
  EXPECT_EQ(f.Print().area.ymax, 35.0);
  // The text follows the loaded area at once, its upper-left corner being ymax 35 and xmin 138.
  EXPECT_EQ(upperLeft, "N 35:00:00.00  E 138:00:00.00");
  EXPECT_EQ(f.Print().areaShown, 0);  // loading leaves the shown flag alone
}

}  // namespace printareadlg
