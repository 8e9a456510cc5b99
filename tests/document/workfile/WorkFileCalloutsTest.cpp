// Measuring callouts in the work file: their lines made into callouts of the features through the view,
// and written from the callouts the document holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "gui/windows/LeadDlg.h"
#include "userlayer/Gen.h"

namespace {

using workfiles::CountPrefix;
using workfiles::HasLine;
using workfiles::WorkText;

class MeasureCallout : public CLeadDlg {
 public:
  MeasureCallout(CPuxDoc* doc, int content, int form) : CLeadDlg(0, doc), m_content(content), m_form(form) {}
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
  int GetMeasureContent() const override { return m_content; }
  int GetMeasureForm() const override { return m_form; }

 private:
  int m_content;
  int m_form;
};

// View hooks that make measuring callouts as the view does: bound to the feature and kept by the document.
class CalloutHooks : public workfiles::WorkHooks {
 public:
  CLeadDlg* CreateMeasureCallout(PuxData* layer, int id, int content, int form) override {
    if (!doc) return nullptr;
    auto* callout = new MeasureCallout(doc, content, form);
    LeadTarget target;
    target.Set(layer, id);
    callout->SetTarget(target);
    callout->SetKind(LEAD_MEASURE);
    doc->Windows().callouts.push_back(CalloutPtr(callout));
    made.push_back(callout);
    return callout;
  }
  CPuxDoc* doc = nullptr;
  std::vector<MeasureCallout*> made;
};

}  // namespace

TEST(WorkFileCallouts, MeasuringCalloutsComeBackAndAreWrittenFromTheCallouts) {
  vntest::TempDir dir;
  workfiles::WriteLineGen(dir, "l.gen", {{{139.70, 35.68}, {139.72, 35.69}}, {{139.73, 35.70}, {139.74, 35.71}}});
  const std::string free = "DistWnd=2,0,10,20,110,70,0,0,0,0,0,0";
  const std::string pinned = "DistWnd=1,1,30,40,130,90,0,1,139.70000000,35.60000000,139.80000000,35.70000000";
  const std::string path = dir.Write("w.wrk", WorkText({"GenFile=l.gen", free, pinned, "DistWnd=7,1,0,0,50,50,0"}));
  workfiles::WorkDoc w;
  CalloutHooks hooks;
  hooks.doc = &w.doc;
  hooks.settings.getSysEnvMode = 1;
  AppSettings* previous = InstallAppSettings(&hooks.settings);
  w.doc.SetViewHooks(&hooks);
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);

  ASSERT_EQ(hooks.made.size(), 2u) << "a line whose feature is not there makes no callout";
  const PuxData* layer = w.doc.UserLayers().front();
  const MeasureCallout& first = *hooks.made[0];
  EXPECT_EQ(first.GetLayer(), layer);
  EXPECT_EQ(first.GetFeatureId(), 2);
  EXPECT_EQ(first.GetMeasureContent(), 2);
  EXPECT_FALSE(first.IsLeaderShown());
  EXPECT_FALSE(first.IsPinned());
  EXPECT_EQ(first.GetWindowRect().left, 10);
  EXPECT_EQ(first.GetWindowRect().bottom, 70);
  EXPECT_TRUE(first.isVisible());
  const MeasureCallout& second = *hooks.made[1];
  EXPECT_EQ(second.GetFeatureId(), 1);
  EXPECT_TRUE(second.IsLeaderShown());
  EXPECT_TRUE(second.IsPinned());
  EXPECT_DOUBLE_EQ(second.GetPinnedMapRect().xmax, 139.8);

  // Written from the callouts, not from lines kept as read.
  std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_EQ(CountPrefix(out, "DistWnd="), 2);
  EXPECT_TRUE(HasLine(out, free));
  EXPECT_TRUE(HasLine(out, pinned));
  // A callout moved is written where it stands; one closed is gone.
  hooks.made[0]->MoveWindow(RECT{15, 25, 115, 75});
  w.doc.Windows().callouts.pop_back();
  out = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_EQ(CountPrefix(out, "DistWnd="), 1);
  EXPECT_TRUE(HasLine(out, "DistWnd=2,0,15,25,115,75,0,0,0,0,0,0"));
  w.doc.CloseAllCallouts();
  w.doc.SetViewHooks(nullptr);
  InstallAppSettings(previous);
}
