// The dialogs that make user layers from scratch or from the edit layer's features: the new-layer name and
// kind, the move of a selection into another layer, the split by attribute values and the choice of a
// polygon layer to convert.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/GenEditDoc.h"
#include "gui/files/LayerDivisionDlg.h"
#include "gui/files/LayerDivisionItemDlg.h"
#include "gui/files/LayerMoveDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "gui/files/PolToArcDlg.h"
#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"
#include "util/PathUtil.h"

namespace {

std::vector<std::string> Texts(const vntest::ScopedMessageBoxes& boxes) {
  std::vector<std::string> out;
  for (const vn::MessageBoxRequest& b : boxes.Boxes()) out.push_back(b.text);
  return out;
}

// The base name is the typed text without folder and extension, in the case it was typed:
// "/tmp/rOaDs.txt" asks about "rOaDs".
std::string SameNameQuestion(const std::string& base) {
  return base + " と同じ名前のレイヤがあります。\n同じ名前で作成しますか？"_sj;
}

// A user layer of the document's list that is not a Gen.
FakeLayer* AddPlain(DocFixture& f, const char* path, int geom, int features = 1) {
  FakeLayer* layer = f.AddUserLayer(path, LK_GEN, geom);
  layer->SetName(GetFileBaseName(path).c_str());
  // The index into counts depends on the geometry: 2 for polygons, 3 for points, 0 for the rest,
  // such as lines. The polygon dialog skips a layer whose count is 0, so the default of 1 keeps a
  // layer in play.
  layer->counts[geom == GEOM_POLYGON ? 2 : geom == GEOM_POINT ? 3 : 0] = features;
  return layer;
}

// A point user layer appended to the document's list, holding `n` points with ids 1..n.
Gen* AddGenPoints(CPuxDoc& doc, const char* path, int n) {
  // The layer is built fully before it is handed over: AddLayer takes the unique_ptr, and the
  // returned pointer merely refers to the document's layer. The cast at the end fits because the
  // object made here is a Gen.
  auto layer = std::make_unique<Gen>();
  genedit::MakeEditLayer(*layer, GEOM_POINT);
  layer->SetKind(LK_GEN);
  layer->SetPathName(path);
  layer->SetName(GetFileBaseName(path).c_str());
  layer->SetDrawer(std::make_unique<PuxDraw>(nullptr, layer.get()));
  for (int i = 1; i <= n; ++i) gentest::AddPoint(*layer, genedit::At(0.01 * i, 0).x, 0, i);
  layer->AppendAttributeRecords(n);
  return static_cast<Gen*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
}

// The ids of the live points of a layer, and of those selected.
std::vector<int> LivePointIds(const Gen& g, bool selectedOnly = false) {
  std::vector<int> ids;
  // Points are numbered from 1, and a deleted point stays in the array with its status changed, so
  // Count is not the number of live points. The ids come out in storage order, which lets the move
  // test check where arrivals are placed.
  for (int i = 1; i <= g.Points().Count(); ++i) {
    const int s = g.Points()[i].status;
    if (s == ST_DELETED || (selectedOnly && s != ST_SELECTED)) continue;
    ids.push_back(g.Points()[i].userId);
  }
  return ids;
}

}  // namespace

// ---- New layer ---------------------------------------------------------------------------------------------

TEST(LayerNewDlg, SameNameQuestionIgnoresCaseAndExtensionAndNoKeepsTheName) {
  struct Case {
    const char* typed;
    const char* asked;  // the base name in the question; null: no question
  };
  // The existing layer is Roads.GEN. The comparison takes the whole base name: "ROADS.shp" matches
  // through its base, while "roads2" and "road" show that a longer or shorter name does not.
  const Case cases[] = {
      {"roads", "roads"},          {"ROADS.shp", "ROADS"},   {"/tmp/rOaDs.txt", "rOaDs"},
      {"Roads.GEN", "Roads"},      {"roads2", nullptr},      {"road", nullptr},
  };
  for (int answer : {vn::IDNO, vn::IDYES}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (answer == vn::IDYES ? " Yes" : " No"));
      DocFixture f;
      f.AddUserLayer("/d/Roads.GEN");
      vntest::ScopedMessageBoxes boxes;
      boxes.Answer(answer);
      CLayerNewDlg dlg(&f.doc);
      bool ended = false;
      std::string nameAfter;
      vntest::ScopedModalHook hook([&](vn::CDialog& d) {
        d.SetDlgItemText(CLayerNewDlg::IDC_NAME, c.typed);
        d.CheckDlgButton(CLayerNewDlg::IDC_LINE, true);
        d.PressOK();
        // The state is read inside the hook, straight after OK. Once DoModal has returned, the
        // dialog is over in either case, and a refused OK could no longer be told from an accepted
        // one this way.
        ended = d.IsEnded();
        nameAfter = d.GetDlgItemText(CLayerNewDlg::IDC_NAME);
      });
      const int result = dlg.DoModal();
      if (!c.asked) {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(result, vn::IDOK);
        continue;
      }
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, SameNameQuestion(c.asked));
      // The mask keeps the button set and the default-button bit and drops the rest, such as an
      // icon. The default must be the second button, No, so Enter alone makes no duplicate.
      EXPECT_EQ(boxes.Boxes()[0].type & (vn::MB_TYPEMASK | vn::MB_DEFBUTTON2), vn::MB_YESNO | vn::MB_DEFBUTTON2);
      EXPECT_EQ(ended, answer == vn::IDYES);
      EXPECT_EQ(nameAfter, c.typed) << "the typed name stays as it was";
      if (answer == vn::IDYES) {
        EXPECT_EQ(result, vn::IDOK);
        EXPECT_EQ(dlg.m_name, c.typed);
        EXPECT_EQ(dlg.m_geometryChoice, 1);
      }
    }
  }
}

TEST(LayerNewDlg, CopyToNewEnablesOnlyTheSourceGeometry) {
  struct Case {
    const char* what;
    int geometry;
    int layout;    // attribute layout of the source
    int expected;  // radio id left enabled and checked; 0: nothing preset
  };
  const Case cases[] = {
      {"point", GEOM_POINT, 0, CLayerNewDlg::IDC_POINT},
      {"line", GEOM_LINE, 0, CLayerNewDlg::IDC_LINE},
      {"line of the road attributes", GEOM_LINE, 1, CLayerNewDlg::IDC_LINE},
      {"line of custom fields", GEOM_LINE, 2, CLayerNewDlg::IDC_LINE},
      {"polygon of the road attributes", GEOM_POLYGON, 1, CLayerNewDlg::IDC_POLYGON},
      {"annotation", GEOM_TEXT, 0, CLayerNewDlg::IDC_TEXT},
      {"no geometry", GEOM_NONE, 0, 0},
  };
  const int radios[] = {CLayerNewDlg::IDC_POINT, CLayerNewDlg::IDC_LINE, CLayerNewDlg::IDC_POLYGON,
                        CLayerNewDlg::IDC_TEXT};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    FakeLayer* source = f.AddUserLayer("/d/道路.gen"_sj, LK_GEN, c.geometry);
    if (c.geometry == GEOM_NONE) source->SetGeomType(GEOM_NONE);
    source->SetAttrLayout(c.layout);
    CLayerNewDlg dlg(&f.doc);
    // SetPreset reports whether the source's geometry could be preset. For GEOM_NONE it returns
    // false and the dialog opens as for a plain new layer, with the radios enabled and no name
    // proposed. The attribute layout changes nothing, as the three line cases show.
    EXPECT_EQ(dlg.SetPreset(*source), c.expected != 0);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (int id : radios) {
        SCOPED_TRACE(id);
        EXPECT_EQ(d.IsDlgItemEnabled(id), c.expected == 0 || id == c.expected);
        if (c.expected) {
          EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.expected);
        }
      }
      EXPECT_EQ(d.GetDlgItemText(CLayerNewDlg::IDC_NAME), c.expected ? "道路_1"_sj : "");
      d.PressCancel();
    });
    dlg.DoModal();
  }
}

// ---- Move of the selection ----------------------------------------------------------------------------------

TEST(LayerMoveDlg, OffersOnlyWritablePlainLayersOfTheSameKindSortedByName) {
  DocFixture f;
  FakeLayer* edit = AddPlain(f, "/d/edit.gen", GEOM_LINE);
  FakeLayer* b = AddPlain(f, "/d/b.gen", GEOM_LINE);
  FakeLayer* readOnly = AddPlain(f, "/d/c.gen", GEOM_LINE);
  readOnly->SetReadOnly(true);
  FakeLayer* group = AddPlain(f, "/d/d.gen", GEOM_LINE);
  group->GetMembers().push_back(b);
  AddPlain(f, "/d/e.gen", GEOM_POLYGON);
  AddPlain(f, "/d/f.gen", GEOM_LINE)->SetAttrLayout(1);
  AddPlain(f, "/d/g.gen", GEOM_LINE)->SetKind(LK_GENEX);
  FakeLayer* a = AddPlain(f, "/d/a.gen", GEOM_LINE);
  f.doc.SetEditLayer(edit);

  CLayerMoveDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetCount(CLayerMoveDlg::IDC_LAYERS), 2);
    EXPECT_EQ(d.GetItemText(CLayerMoveDlg::IDC_LAYERS, 0), "a");
    EXPECT_EQ(d.GetItemText(CLayerMoveDlg::IDC_LAYERS, 1), "b");
    // A row is selected from the start although the list is disabled while the new layer is
    // chosen. The move test relies on this, as it switches to the existing layer and presses OK
    // without picking a row.
    EXPECT_EQ(d.GetCurSel(CLayerMoveDlg::IDC_LAYERS), 0);
    EXPECT_EQ(d.GetDlgItemText(CLayerMoveDlg::IDC_NAME), "edit_1");
    EXPECT_TRUE(d.IsDlgButtonChecked(CLayerMoveDlg::IDC_NEW));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_EXISTING));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_NAME));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_LAYERS));
    d.ClickButton(CLayerMoveDlg::IDC_EXISTING);
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_NAME));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_LAYERS));
    d.ClickButton(CLayerMoveDlg::IDC_NEW);
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_NAME));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_LAYERS));
    d.PressCancel();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(dlg.Candidates(), (std::vector<PuxData*>{a, b}));
}

TEST(LayerMoveDlg, WithoutCandidatesExistingLayerIsDisabled) {
  DocFixture f;
  FakeLayer* edit = AddPlain(f, "/d/edit.gen", GEOM_POINT);
  AddPlain(f, "/d/ro.gen", GEOM_POINT)->SetReadOnly(true);
  FakeLayer* group = AddPlain(f, "/d/grp.gen", GEOM_POINT);
  group->GetMembers().push_back(edit);
  AddPlain(f, "/d/lines.gen", GEOM_LINE);
  f.doc.SetEditLayer(edit);
  CLayerMoveDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetCount(CLayerMoveDlg::IDC_LAYERS), 0);
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_EXISTING));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_LAYERS));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerMoveDlg::IDC_NAME));
    d.ClickButton(CLayerMoveDlg::IDC_EXISTING);
    EXPECT_TRUE(d.IsDlgButtonChecked(CLayerMoveDlg::IDC_NEW)) << "a disabled button takes no click";
    d.PressCancel();
  });
  dlg.DoModal();
}

TEST(LayerMoveDlg, MovesTheSelectionIntoAnExistingOrANewLayer) {
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing" : "new");
    DocFixture f;
    CPuxDoc& doc = f.doc;
    Gen* target = AddGenPoints(doc, "/data/target.gen", 1);
    // Id 10 sets the target's own point apart from the arriving ids 1 and 3. Clearing the undo log
    // next removes the traces of the setup, so the last group name read later belongs to the move.
    target->Points()[1].userId = 10;
    target->GetUndoLog()->Clear();
    Gen* edit = AddGenEditLayer(doc, GEOM_POINT);
    for (int i = 1; i <= 3; ++i) gentest::AddPoint(*edit, genedit::At(0.01 * i, 0).x, 0, i);
    edit->AppendAttributeRecords(3);
    edit->SelectFeatures(GEOM_POINT, {1, 3});
    // The count is taken once the target and the edit layer are both in the list; just the
    // new-layer case may raise it, by one.
    const std::size_t layersBefore = doc.UserLayers().size();

    CLayerMoveDlg dlg(&doc);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (existing) {
        d.ClickButton(CLayerMoveDlg::IDC_EXISTING);
      } else {
        d.SetDlgItemText(CLayerMoveDlg::IDC_NAME, "moved");
      }
      d.PressOK();
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(LivePointIds(*edit), std::vector<int>{2}) << "the selected features left the edit layer";
    EXPECT_EQ(doc.GetEditLayer(), edit);
    const Gen* into = target;
    if (existing) {
      EXPECT_EQ(doc.UserLayers().size(), layersBefore);
      EXPECT_EQ(target->GetModifiedCount(), 1);
      const char* group = target->GetUndoLog()->GetLastGroupName();
      EXPECT_STREQ(group ? group : "", "選択データを別レイヤに移動"_sj);
      EXPECT_FALSE(f.hooks.title.empty());
    } else {
      ASSERT_EQ(doc.UserLayers().size(), layersBefore + 1);
      // The list holds base-class pointers and a new layer goes to its end; the dynamic_cast also
      // checks that it is a real Gen and not another layer class.
      into = dynamic_cast<const Gen*>(doc.UserLayers().back());
      ASSERT_NE(into, nullptr);
      EXPECT_EQ(into->GetPathName(), "moved");
      EXPECT_EQ(LivePointIds(*target), std::vector<int>{10}) << "the other layer is left alone";
    }
    // Arrivals are appended after the points already there and keep their ids: 10, then 1 and 3.
    // Point 2 was not selected and stays in the edit layer.
    std::vector<int> expected = existing ? std::vector<int>{10, 1, 3} : std::vector<int>{1, 3};
    EXPECT_EQ(LivePointIds(*into), expected);
    EXPECT_TRUE(LivePointIds(*into, true).empty()) << "nothing selected in the receiving layer";
  }
}

// ---- Split by attribute values ------------------------------------------------------------------------------

namespace {

// A point edit layer whose features carry these texts in their first attribute field.
Gen* AddValueLayer(DocFixture& f, const std::vector<std::string>& values) {
  Gen* g = AddGenEditLayer(f.doc, GEOM_POINT);
  for (std::size_t i = 0; i < values.size(); ++i) {
    gentest::AddPoint(*g, genedit::At(0.0001 * static_cast<double>(i), 0).x, 0, static_cast<int>(i) + 1);
  }
  g->AppendAttributeRecords(static_cast<int>(values.size()));
  // Records are numbered from 1, so values[i] goes to record i + 1, matching the id given to its
  // point. The records must have been appended before their texts can be set.
  for (std::size_t i = 0; i < values.size(); ++i) g->Attributes()[i + 1]->texts[0] = values[i];
  return g;
}

// Column 0 holds the attribute value and column 1 the name of the layer it goes to; both are read
// in row order.
std::vector<std::string> ListColumn(const vn::CDialog& d, int column) {
  auto* list = d.Item<vn::CListCtrl>(CLayerDivisionDlg::IDC_LIST);
  std::vector<std::string> out;
  for (int row = 0; row < list->GetItemCount(); ++row) out.push_back(list->GetItemText(row, column));
  return out;
}

// Answers the field list with the first field (the title), and the layer-name dialog with `rename`.
struct DivisionPickers {
  // Tests hold one object and pass nested dialogs to it from their own hook, so the count and the
  // name shown remain readable afterwards. A dialog with another template falls through untouched.
  explicit DivisionPickers(std::string rename = {}) : renameTo(std::move(rename)) {}
  void operator()(vn::CDialog& d) {
    if (d.TemplateId() == 531) {
      ++fieldLists;
      d.SetCurSel(1011, 0);
      d.PressOK();
    } else if (d.TemplateId() == CLayerDivisionItemDlg::IDD) {
      shownName = d.GetDlgItemText(CLayerDivisionItemDlg::IDC_NAME);
      d.SetDlgItemText(CLayerDivisionItemDlg::IDC_NAME, renameTo);
      d.PressOK();
    }
  }
  std::string renameTo;
  std::string shownName;
  int fieldLists = 0;
};

}  // namespace

TEST(LayerDivisionDlg, TooManyValuesLeaveTheListEmptySoOkFindsNoValues) {
  DocFixture f;
  std::vector<std::string> values;
  // i runs from 0 to 1000, which gives 1001 distinct values, one more than the limit.
  for (int i = 0; i < 1001; ++i) values.push_back("v" + std::to_string(i));
  AddValueLayer(f, values);
  vntest::ScopedMessageBoxes boxes;
  DivisionPickers pickers;
  // The start values are ones the checks below reject, so the test fails if the hook does not run:
  // ended is true, rows is 99 and the field name is "-".
  bool ended = true;
  std::size_t rows = 99;
  std::string fieldName = "-";
  CLayerDivisionDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The click on the field button opens the field list, which calls this hook again for the
    // nested dialog, and the pickers answer it. When the click returns, the list has been filled
    // or the field refused.
    if (d.TemplateId() != CLayerDivisionDlg::IDD) return pickers(d);
    d.ClickButton(CLayerDivisionDlg::IDC_ITEM);
    rows = ListColumn(d, 0).size();
    fieldName = d.GetDlgItemText(CLayerDivisionDlg::IDC_FIELD_NAME);
    d.PressOK();
    ended = d.IsEnded();
  });
  // OK was refused, so the hook returns with the dialog still open, and DoModal then ends it with
  // IDCANCEL.
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(pickers.fieldLists, 1);
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(fieldName, "") << "the field name is not shown for a refused field";
  EXPECT_FALSE(ended);
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"1000 種類を越える「レイヤ振り分け」はサポートしていません。"_sj,
                                                    "属性値がありません。"_sj}));
}

TEST(LayerDivisionDlg, ThousandValuesAreAccepted) {
  DocFixture f;
  std::vector<std::string> values;
  // Exactly 1000 values, the largest number accepted: no box appears and each value has its row.
  for (int i = 0; i < 1000; ++i) values.push_back("v" + std::to_string(i));
  AddValueLayer(f, values);
  vntest::ScopedMessageBoxes boxes;
  DivisionPickers pickers;
  std::size_t rows = 0;
  CLayerDivisionDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() != CLayerDivisionDlg::IDD) return pickers(d);
    d.ClickButton(CLayerDivisionDlg::IDC_ITEM);
    rows = ListColumn(d, 0).size();
    d.PressCancel();
  });
  dlg.DoModal();
  EXPECT_EQ(rows, 1000u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(LayerDivisionDlg, ListsTrimmedDistinctValuesAndRefusesASlashInALayerName) {
  DocFixture f;
  const std::string longValue(70, 'x');
  // Trimming makes " A" and "A " one value, B is listed once although it occurs twice, and the
  // values of 70 and 71 characters are both cut to 63 and so fall together.
  AddValueLayer(f, {"B", " A", "A ", "", "x/y", longValue, longValue + "z", "B"});
  vntest::ScopedMessageBoxes boxes;
  DivisionPickers pickers("xy");
  CLayerDivisionDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() != CLayerDivisionDlg::IDD) return pickers(d);
    // OK before a field is chosen.
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    d.ClickButton(CLayerDivisionDlg::IDC_ITEM);
    EXPECT_EQ(d.GetDlgItemText(CLayerDivisionDlg::IDC_FIELD_NAME), "タイトル"_sj);
    const std::vector<std::string> sorted = {"A", "B", "x/y", std::string(63, 'x')};
    EXPECT_EQ(ListColumn(d, 0), sorted);
    EXPECT_EQ(ListColumn(d, 1), sorted) << "each value goes to a layer of its own name";
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_DELETE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_CHANGE));

    auto* list = d.Item<vn::CListCtrl>(CLayerDivisionDlg::IDC_LIST);
    list->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_DELETE));
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_CHANGE));
    // Selecting row 3 adds to the selection of row 0. Both rows are then deleted together, so A
    // and the long value go, and B and x/y move up.
    list->SetItemState(3, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_DELETE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_CHANGE)) << "only one row can be renamed";
    d.ClickButton(CLayerDivisionDlg::IDC_DELETE);
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"B", "x/y"}));
    EXPECT_FALSE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_DELETE));

    d.PressOK();
    EXPECT_FALSE(d.IsEnded()) << "a layer name with a slash";

    // After the deletion x/y is row 1. Renaming changes just the layer name in column 1, and that
    // is the column OK checks, so the value may keep its slash.
    list->SetItemState(1, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
    d.ClickButton(CLayerDivisionDlg::IDC_CHANGE);
    EXPECT_EQ(pickers.shownName, "x/y");
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"B", "x/y"})) << "the value keeps its slash";
    EXPECT_EQ(ListColumn(d, 1), (std::vector<std::string>{"B", "xy"}));
    EXPECT_EQ(list->GetNextItem(-1, vn::LVNI_SELECTED), 1) << "the renamed row stays selected";
    EXPECT_TRUE(d.IsDlgItemEnabled(CLayerDivisionDlg::IDC_CHANGE));
    d.PressOK();
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_nTableSource, 0) << "a layer without a joined table splits by its attributes";
  EXPECT_EQ(dlg.m_nField, 0);
  // One text comes from the OK without a field and one from the OK with the slash; deleting and
  // renaming ask nothing.
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"項目を選択して下さい。"_sj,
                                                    "レイヤ名に”/”が入っています。\n”/”は使用できません。"_sj}));
}

TEST(LayerDivisionDlg, ItemDialogRefusesAnEmptyName) {
  vntest::ScopedMessageBoxes boxes;
  CLayerDivisionItemDlg dlg("旧"_sj);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CLayerDivisionItemDlg::IDC_NAME), "旧"_sj);
    d.SetDlgItemText(CLayerDivisionItemDlg::IDC_NAME, "");
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    d.SetDlgItemText(CLayerDivisionItemDlg::IDC_NAME, "新"_sj);
    d.PressOK();
  });
  // The refused OK left the dialog open, so the second name could be entered in the same session
  // and ends it with IDOK.
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_name, "新"_sj);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"レイヤ名を入力して下さい。"_sj});
}

TEST(LayerDivisionDlg, SortsJoinedNumbersByValueAndEverythingElseAsText) {
  using Entry = CLayerDivisionDlg::Entry;
  struct Case {
    const char* what;
    int source;
    std::vector<std::string> values;
    std::vector<std::string> sorted;
  };
  // Source 1 sorts by number if the values allow it: "1,000" lands between -2 and 9, where 1 would
  // stand, and a blank goes first without spoiling the numeric order. A single text such as "a"
  // puts the whole list back to text order, where "10" precedes "9". Text order compares bytes as
  // unsigned: "あ", whose first Shift-JIS byte is 0x82, comes after "ab".
  const Case cases[] = {
      {"joined numbers", 1, {"10", "9", "-2", "1,000"}, {"-2", "1,000", "9", "10"}},
      {"joined numbers with a blank", 1, {"10", " ", "9"}, {" ", "9", "10"}},
      {"joined with a text", 1, {"10", "9", "a"}, {"10", "9", "a"}},
      {"attributes are texts", 0, {"10", "9", "2"}, {"10", "2", "9"}},
      {"Shift-JIS order, a prefix first", 0, {"ab", "あ"_sj, "a", "B"}, {"B", "a", "ab", "あ"_sj}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> entries;
    for (const std::string& v : c.values) entries.push_back(Entry{v, v, 1});
    CLayerDivisionDlg::SortEntries(c.source, entries);
    std::vector<std::string> got;
    for (const Entry& e : entries) got.push_back(e.value);
    EXPECT_EQ(got, c.sorted);
  }
}

TEST(LayerDivisionDlg, JoinedTableIsOfferedAndACancelledChoiceKeepsTheField) {
  DocFixture f;
  Gen* g = AddValueLayer(f, {"A"});
  gentest::AddJoinedRow(*g, {"1"}, 1);
  g->RebuildJoinedIndex();
  // The table question depends on joined records, so the test stops here if the setup gave none.
  ASSERT_GT(g->GetJoinedRecordCount(), 0);
  // Per press of "項目": the table to take (0, 1, or -1 to cancel the table question) and whether the
  // field list is answered.
  struct Step {
    int table;
    bool pickField;
    int startTable;  // the table the question starts from
  };
  // The first step starts on table 1, the joined one, takes table 0 and picks a field. The second
  // takes table 1 but cancels the field list, so the third starts on table 0 again. The third
  // cancels the question itself, and no field list follows.
  const Step steps[] = {{0, true, 1}, {1, false, 0}, {-1, false, 0}};
  const Step* step = nullptr;
  std::vector<int> shown;
  std::vector<std::string> rows;
  CLayerDivisionDlg dlg(&f.doc);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Recording each dialog as it opens yields the sequence checked below: the list dialog, then
    // 523 and 531 for the first two presses and 523 alone for the last.
    shown.push_back(d.TemplateId());
    if (d.TemplateId() == 523) {
      EXPECT_TRUE(d.IsDlgButtonChecked(step->startTable == 0 ? 1301 : 1302));
      if (step->table < 0) return d.PressCancel();
      d.CheckDlgButton(step->table == 0 ? 1301 : 1302, true);
      return d.PressOK();
    }
    if (d.TemplateId() == 531) {
      if (!step->pickField) return d.PressCancel();
      d.SetCurSel(1011, 0);
      return d.PressOK();
    }
    for (const Step& s : steps) {
      // The nested dialogs read step, so it has to be set before the click; it is null until the
      // list dialog gets here.
      step = &s;
      d.ClickButton(CLayerDivisionDlg::IDC_ITEM);
    }
    rows = ListColumn(d, 0);
    d.PressCancel();
  });
  dlg.DoModal();
  EXPECT_EQ(shown, (std::vector<int>{CLayerDivisionDlg::IDD, 523, 531, 523, 531, 523}));
  EXPECT_EQ(dlg.m_nTableSource, 0) << "the table of the field still listed";
  EXPECT_EQ(dlg.m_nField, 0);
  EXPECT_EQ(rows, std::vector<std::string>{"A"});
}

// ---- Polygon conversion --------------------------------------------------------------------------------------

TEST(PolToArcDlg, OffersFilledPolygonLayersAndChecksTheOutputName) {
  struct Case {
    const char* what;
    int select;  // list row, -1 none
    const char* name;
    std::vector<int> answers;
    const char* result;  // null: the dialog stays open
    std::vector<std::string> boxes;
  };
  // Row 0 is parcels and row 1 is 区画. A name without extension gets .gen, and one with an
  // extension keeps it. "区画.txt" still collides with 区画.gen, as the base names are compared.
  const Case cases[] = {
      {"no layer chosen", -1, "out", {}, nullptr, {"入力レイヤを指定して下さい。"_sj}},
      {"no name", 0, "", {}, nullptr, {"出力レイヤ名を入力して下さい。"_sj}},
      {"a name without extension", 0, "out", {}, "out.gen", {}},
      {"another extension", 1, "out.shp", {}, "out.shp", {}},
      {"the same name, No", 0, "区画.txt"_sj, {vn::IDNO}, nullptr, {SameNameQuestion("区画"_sj)}},
      {"the same name, Yes", 0, "区画"_sj, {vn::IDYES}, "区画.gen"_sj, {SameNameQuestion("区画"_sj)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    // Three of the layers added here are not offered: empty has no polygons, lines has another
    // geometry and group has members. The others come in reverse order of adding, not by name as
    // in the move dialog.
    FakeLayer* older = AddPlain(f, "/d/区画.gen"_sj, GEOM_POLYGON, 2);
    AddPlain(f, "/d/empty.gen", GEOM_POLYGON, 0);
    AddPlain(f, "/d/lines.gen", GEOM_LINE, 3);
    FakeLayer* group = AddPlain(f, "/d/group.gen", GEOM_POLYGON, 1);
    group->GetMembers().push_back(older);
    FakeLayer* newer = AddPlain(f, "/d/parcels.gen", GEOM_POLYGON, 1);
    vntest::ScopedMessageBoxes boxes;
    for (int a : c.answers) boxes.Answer(a);
    CPolToArcDlg dlg(&f.doc, "面レイヤを線レイヤに変換"_sj);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // The title comes back as a Qt string and toStdString gives UTF-8, so this literal has no
      // _sj, unlike the caption passed in.
      EXPECT_EQ(d.windowTitle().toStdString(), "面レイヤを線レイヤに変換");
      EXPECT_EQ(d.GetCurSel(CPolToArcDlg::IDC_LAYERS), -1);
      d.SetCurSel(CPolToArcDlg::IDC_LAYERS, c.select);
      d.SetDlgItemText(CPolToArcDlg::IDC_NAME, c.name);
      d.PressOK();
    });
    const int result = dlg.DoModal();
    EXPECT_EQ(dlg.Candidates(), (std::vector<PuxData*>{newer, older})) << "newest first";
    EXPECT_EQ(Texts(boxes), c.boxes);
    if (!c.result) {
      EXPECT_EQ(result, vn::IDCANCEL);
      continue;
    }
    EXPECT_EQ(result, vn::IDOK);
    EXPECT_EQ(dlg.m_name, c.result);
    EXPECT_EQ(dlg.m_pInputLayer, c.select == 0 ? newer : older);
  }
}
