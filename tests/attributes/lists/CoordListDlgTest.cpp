// The vertex list: what it lists for a selection, plane and degree forms, typed coordinates moving vertices
// with undo, markers, Esc and the layout text.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/lists/CoordListDlg.h"
#include "controls/lists/GridListCtrl.h"
#include "document/CoordUi.h"
#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "geodesy/ProjGK.h"
#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "platform/Sjis.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// Answers the zone question with a fixed zone (0: cancelled).
class ZoneAnswer final : public CoordUi {
 public:
  // The object is the installed CoordUi for as long as it lives, and its destructor installs null
  // rather than an earlier answerer. Two of them must therefore not overlap: the first has to go
  // out of scope before the second is built.
  explicit ZoneAnswer(int zone) : m_zone(zone) { CoordUi::Install(this); }
  ~ZoneAnswer() { CoordUi::Install(nullptr); }
  bool AskShpLatLon(const char*, int&, int&, bool, QWidget*) override { return false; }
  bool AskShpPlane(const char*, int&, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskCsvLatLon(const char*, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskCsvPlane(const char*, int&, int&, int&, int&, int&, bool, QWidget*) override { return false; }
  bool AskDmPlane(int&, int&, int&, QWidget*) override { return false; }
  bool AskDxfPlane(int&, int&, int&, int&, QWidget*) override { return false; }
  // Keeps each caption, so a test can count the questions as well as read them. The zone given to
  // the constructor is returned whatever was asked.
  int AskFileZone(const char* caption, bool showFollowing, bool&, QWidget*) override {
    asked.push_back(caption);
    EXPECT_FALSE(showFollowing);
    return m_zone;
  }
  bool AskPosition(const char*, double&, double&, bool&, QWidget*) override { return false; }
  bool AskCoordForm(int&, QWidget*) override { return false; }
  std::vector<std::string> asked;

 private:
  int m_zone;
};

// Line a has three vertices and is selected, line b has two and is not, so the Refresh in the
// constructor finds exactly one selected line and lists it.
struct CoordFixture {
  CoordFixture() {
    lines = AddGenEditLayer(f.doc, GEOM_LINE);
    a = gentest::AddLine(*lines, {{139.5, 35.5}, {139.6, 35.6}, {139.7, 35.5}}, 1, ST_SELECTED);
    b = gentest::AddLine(*lines, {{139.1, 35.1}, {139.2, 35.2}}, 2);
    window = std::make_unique<CCoordListDlg>(&f.doc, lines);
    window->Create();
    window->Refresh();
  }
  // Members are destroyed in reverse order, so the window, which was given pointers to the
  // document and the layer, goes before the document. Keep it declared last.
  DocFixture f;
  Gen* lines = nullptr;
  int a = 0;
  int b = 0;
  std::unique_ptr<CCoordListDlg> window;
};

}  // namespace

TEST(CCoordListDlg, OneSelectedLineIsListedAndAnyOtherSelectionEmptiesTheList) {
  CoordFixture c;
  EXPECT_EQ(c.window->windowTitle().toStdString(), vn::SjisToUtf8(c.lines->GetName()) + " 座標値");
  ASSERT_EQ(c.window->RowCount(), 3);
  EXPECT_EQ(c.window->ListedLine(), c.a);
  EXPECT_EQ(c.window->CellText(0, 0), "0");
  EXPECT_EQ(c.window->CellText(2, 0), "2");
  // Column 0 counts vertices from 0, column 1 is the longitude and column 2 the latitude, both
  // with twelve decimals in degree form.
  EXPECT_EQ(c.window->CellText(1, 1), "139.600000000000");
  EXPECT_EQ(c.window->CellText(1, 2), "35.600000000000");
  EXPECT_TRUE(c.window->IsDlgItemEnabled(CCoordListDlg::IDC_PLANE));

  // Two lines selected: nothing listed, plane box disabled.
  c.lines->Lines()[c.b].status = ST_SELECTED;
  // The status was written straight into the line record, so the list is brought up to date by an
  // explicit Refresh.
  c.window->Refresh();
  EXPECT_EQ(c.window->RowCount(), 0);
  EXPECT_FALSE(c.window->IsDlgItemEnabled(CCoordListDlg::IDC_PLANE));

  // A single point on a point layer: nothing either.
  Gen* points = AddGenEditLayer(c.f.doc, GEOM_POINT);
  gentest::AddPoint(*points, 139.0, 35.0, 1, ST_SELECTED);
  CCoordListDlg pointList(&c.f.doc, points);
  pointList.Create();
  pointList.Refresh();
  EXPECT_EQ(pointList.RowCount(), 0);
  EXPECT_FALSE(pointList.IsDlgItemEnabled(CCoordListDlg::IDC_PLANE));
}

TEST(CCoordListDlg, PlaneModeShowsFourDecimalsOfTheChosenZoneAndCancelKeepsDegrees) {
  CoordFixture c;
  {
    ZoneAnswer cancel(0);
    // Zone 0 counts as a cancelled question: the call reports failure, and both the mode and the
    // check box stay on degrees.
    EXPECT_FALSE(c.window->SetPlaneMode(true));
    EXPECT_FALSE(c.window->IsPlaneMode());
    EXPECT_FALSE(c.window->IsDlgButtonChecked(CCoordListDlg::IDC_PLANE));
  }
  ZoneAnswer zone(9);
  ASSERT_TRUE(c.window->SetPlaneMode(true));
  // The cancelled question went to the other answerer, so this one has seen a single caption.
  ASSERT_EQ(zone.asked.size(), 1u);
  EXPECT_EQ(zone.asked[0], Sj("座標値入力"));
  EXPECT_EQ(c.window->GetDlgItemText(CCoordListDlg::IDC_ZONE), Sj("系番号：9"));
  // The expected cells come from a projection set up here apart from the window. It takes radians,
  // hence the factor of pi / 180 on 139.6 and 35.6.
  ProjGK gk;
  gk.SetDatum("GRS80");
  gk.SetPlaneZone(9);
  gk.Setup();
  const GeoPoint xy = gk.LonLatToXY(139.6 * 3.14159265358979323846 / 180.0, 35.6 * 3.14159265358979323846 / 180.0);
  const double x = xy.x, y = xy.y;
  // Zone 9 has its origin at 139 50' E, 36 N: the vertex lies some 22 km west and 44 km south of it.
  EXPECT_NEAR(std::fabs(x) + std::fabs(y), 44000.0 + 22000.0, 3000.0);
  char want[64];
  std::snprintf(want, sizeof want, "%.4f", x);
  EXPECT_EQ(c.window->CellText(1, 1), want);
  std::snprintf(want, sizeof want, "%.4f", y);
  EXPECT_EQ(c.window->CellText(1, 2), want);
  // The inverse must use the same zone: the plane pair of vertex 1 has to come back as 139.6 and
  // 35.6 within 1e-9 degrees.
  const GeoPoint back = c.window->ToLonLat(GeoPoint{x, y});
  EXPECT_NEAR(back.x, 139.6, 1e-9);
  EXPECT_NEAR(back.y, 35.6, 1e-9);
  // Back to degrees without a question.
  ASSERT_TRUE(c.window->SetPlaneMode(false));
  EXPECT_EQ(zone.asked.size(), 1u);
  EXPECT_EQ(c.window->CellText(1, 1), "139.600000000000");
}

TEST(CCoordListDlg, ATypedValueMovesTheVertexWithUndoAndTheSameValueRecordsNothing) {
  CoordFixture c;
  PuxUndo* undo = c.lines->GetUndoLog();
  ASSERT_NE(undo, nullptr);
  // Groups are compared with this starting count, so any already recorded while the layer was
  // built do not matter.
  const int groups = undo->GetGroupCount();
  // Both coordinates are entered again with the text the cell already shows. Neither may open an
  // undo group, or merely leaving an editor would add empty steps.
  c.window->EndCellEdit(1, 1, c.window->CellText(1, 1));
  c.window->EndCellEdit(1, 2, "35.600000000000");
  EXPECT_EQ(undo->GetGroupCount(), groups) << "the same value is no change";
  // Column 2 changes y alone: 35.6 becomes 35.65 in one new undo group, while x stays at 139.6.
  c.window->EndCellEdit(1, 2, "35.65");
  EXPECT_EQ(undo->GetGroupCount(), groups + 1);
  EXPECT_DOUBLE_EQ(c.lines->Lines()[c.a].points[1].y, 35.65);
  EXPECT_DOUBLE_EQ(c.lines->Lines()[c.a].points[1].x, 139.6);
  c.window->Refresh();
  EXPECT_EQ(c.window->CellText(1, 2), "35.650000000000");

  // A read-only layer opens no editor and a typed value on it moves nothing.
  c.lines->SetReadOnly(true);
  c.window->EndCellEdit(1, 2, "35.7");
  EXPECT_DOUBLE_EQ(c.lines->Lines()[c.a].points[1].y, 35.65);
}

TEST(CCoordListDlg, SelectedRowsAreMarkedAndEscClearsTheSelection) {
  CoordFixture c;
  // Row 2 is the last vertex of line a, (139.7, 35.5), so the single marker must have x = 139.7.
  c.window->Grid()->SetItemState(2, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  c.window->ShowSelectedMarkers();
  ASSERT_EQ(c.lines->GetDrawer()->GetMarkers().size(), 1u);
  EXPECT_DOUBLE_EQ(c.lines->GetDrawer()->GetMarkers()[0].x, 139.7);

  // Esc goes to the window itself, not to the grid. The list is empty afterwards with no Refresh
  // called here, so the key handling has to update both layer and list.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(c.window.get(), &esc);
  EXPECT_EQ(c.lines->CountSelected(0), 0);
  EXPECT_EQ(c.window->RowCount(), 0);
}

TEST(CCoordListDlg, TheLayoutTextAndColumnLayout) {
  CoordFixture c;
  c.window->ApplyColumnLayout({40, 100, 110}, {0, 2, 1});
  // The fields are a leading 0, the four rectangle values, the column count 3, the widths 40, 100,
  // 110, four zeros and last the column order 0, 2, 1.
  EXPECT_EQ(c.window->FormatLayout(RECT{1, 2, 301, 402}), "0,1,2,301,402,3,40,100,110,0,0,0,0,0,2,1");
  vntest::MemoryStream out;
  // The written line is the same text behind its key, ended with CR and LF.
  ASSERT_TRUE(c.window->WriteLayout(out.File(), RECT{1, 2, 301, 402}));
  EXPECT_EQ(out.Text(), "CoordListWnd=0,1,2,301,402,3,40,100,110,0,0,0,0,0,2,1\r\n");
}
