// The attribute form of one existing feature opened from the user layer, and a new feature's form: what
// each records in the undo log and what it stores.
#include <gtest/gtest.h>

#include "../../userlayer/GenEditTestUtil.h"
#include "FormTestUtil.h"
#include "attributes/forms/AttrFormDlg.h"
#include "attributes/forms/AttrFormDlg2.h"
#include "attributes/forms/AttrFormTxtDlg.h"
#include "attributes/forms/AttributeFormFactory.h"
#include "attributes/forms/PolFormDlg.h"
#include "layer/PuxUndo.h"

using vntest::Sj;

namespace {

// The forms of the application, installed for one test.
class FormsInstalled {
 public:
  // SetGenFormFactory hands back the factory it replaces, which the destructor installs again.
  // That happens before m_factory is destroyed, so the installed pointer does not outlive the
  // object.
  FormsInstalled() { m_previous = SetGenFormFactory(&m_factory); }
  ~FormsInstalled() { SetGenFormFactory(m_previous); }

 private:
  AttributeFormFactory m_factory;
  GenFormFactory* m_previous = nullptr;
};

// Calls the edit entry of the layer's kind. The result is true when the form's values were stored
// as a change, false for an untouched OK or a cancelled form.
bool Edit(Gen& g, int i) {
  switch (g.GetGeomType()) {
    case GEOM_POINT: return g.EditPointAttributes(i);
    case GEOM_LINE: return g.EditLineAttributes(i);
    case GEOM_POLYGON: return g.EditPolygonAttributes(i);
    default: return g.EditTextAttributes(i);
  }
}


}  // namespace

TEST(GenFormEditTest, UntouchedOkRecordsNothingAndAChangeIsOneUndoStep) {
  struct Case {
    int geom;
    // The layout chooses between the two line forms: 0 opens CAttrFormDlg, 1 opens CAttrFormDlg2,
    // whose route name goes to text 1.
    int layout;
    int templateId;
    const char* group;
    int marker;
    int field;  // the field changed and the attribute text it is stored in
    int text;
  } cases[] = {
      {GEOM_POINT, 0, CAttrFormDlg::IDD, "点の属性情報の変更", UNDO_POINT_ADDED, 1124, 2},
      {GEOM_LINE, 0, CAttrFormDlg::IDD, "線の属性情報の変更", UNDO_LINE_ADDED, 1124, 2},
      {GEOM_LINE, 1, CAttrFormDlg2::IDD, "線の属性情報の変更", UNDO_LINE_ADDED, CAttrFormDlg2::IDC_ROUTE_NAME, 1},
      {GEOM_POLYGON, 0, CPolFormDlg::IDD, "面の属性情報の変更", UNDO_POLYGON_ADDED, 1124, 2},
      {GEOM_TEXT, 0, CAttrFormTxtDlg::IDD, "注記の属性情報の変更", UNDO_TEXT_ADDED, CAttrFormTxtDlg::IDC_TEXT, 0},
  };
  FormsInstalled forms;
  for (const Case& c : cases) {
    auto g = formtest::NewLayer(c.geom);
    g->SetAttrLayout(c.layout);
    const int i = formtest::AddFeature(*g);
    // An annotation with an empty text is refused on OK, so the untouched run needs a text here.
    g->Attributes()[1]->texts[0] = "x";
    g->BuildNodes();
    PuxUndo* undo = g->GetUndoLog();
    ASSERT_NE(undo, nullptr);
    // Taken before the first form opens; it is compared after the untouched OK and again after the
    // undo.
    const std::string before = genedit::Picture(*g);

    int shown = 0;
    {
      // The hook lives in its own block, so the next block can install another one for the
      // changing run.
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        ++shown;
        EXPECT_EQ(d.TemplateId(), c.templateId) << c.group;
        d.PressOK();
      });
      EXPECT_FALSE(Edit(*g, i)) << c.group;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(undo->GetGroupCount(), 0) << c.group;
    EXPECT_EQ(genedit::Picture(*g), before);

    {
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        d.SetDlgItemText(c.field, "changed");
        d.PressOK();
      });
      EXPECT_TRUE(Edit(*g, i)) << c.group;
    }
    EXPECT_EQ(undo->GetGroupCount(), 1);
    EXPECT_STREQ(undo->GetLastGroupName(), Sj(c.group).c_str());
    const std::vector<int> kinds = genedit::NewestGroupKinds(*undo);
    // Stops the test before size() - 2 could wrap around on a group with fewer than two records.
    ASSERT_GE(kinds.size(), 2u);
    // The group's last two records are the marker of the feature's kind and then the attributes,
    // in this order.
    EXPECT_EQ(kinds[kinds.size() - 2], c.marker) << c.group;
    EXPECT_EQ(kinds.back(), UNDO_ATTRIBUTES_ADDED) << c.group;
    EXPECT_EQ(g->Attributes()[1]->texts[c.text], "changed") << c.group;
    // Undoing this single step has to bring back the feature and its texts together.
    ASSERT_TRUE(genedit::ApplyStep(undo));
    EXPECT_EQ(genedit::Picture(*g), before) << c.group;
  }
}

TEST(GenFormEditTest, CancelOrNoFormChangesNothing) {
  auto g = formtest::NewLayer(GEOM_POINT);
  const int i = formtest::AddFeature(*g);
  EXPECT_FALSE(g->EditPointAttributes(i));  // no forms installed
  FormsInstalled forms;
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    d.SetDlgItemText(CAttrFormDlg::IDC_TITLE, "changed");
    d.PressCancel();
  });
  EXPECT_FALSE(g->EditPointAttributes(i));
  // The layer holds one feature at index 1, so i + 1 is past the end and must fail without a
  // change.
  EXPECT_FALSE(g->EditPointAttributes(i + 1));
  EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0);
  EXPECT_EQ(g->Attributes()[1]->texts[0], "");
}

TEST(GenFormEditTest, NewPointIsStoredOnAnUntouchedOkAndWithdrawnOnCancel) {
  FormsInstalled forms;
  auto g = formtest::NewLayer(GEOM_POINT);
  formtest::AddFeature(*g);
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      // AddFeature gave the first point UserID 7, so the new point is offered 8.
      EXPECT_EQ(d.GetDlgItemText(CAttrFormDlg::IDC_USERID), "8");
      d.PressOK();
    });
    // The result is the new point's index; 0 stands for no point, as features count from 1.
    EXPECT_EQ(g->AddPoint(MapPoint{139.5, 35.5}, nullptr), 2);
  }
  EXPECT_EQ(g->Points().Count(), 2);
  EXPECT_EQ(g->Points()[2].userId, 8);
  EXPECT_STREQ(g->GetUndoLog()->GetLastGroupName(), Sj("点の追加").c_str());
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressCancel(); });
    // The cancelled point must not stay behind: the count below is still 2.
    EXPECT_EQ(g->AddPoint(MapPoint{139.6, 35.6}, nullptr), 0);
  }
  EXPECT_EQ(g->Points().Count(), 2);
}
