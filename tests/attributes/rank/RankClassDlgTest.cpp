// The class-break classification dialogs: what they open with, the colour ramp, what OK stores, the break
// order check, the settings file, the previews and what Cancel puts back.
#include <gtest/gtest.h>

#include <QSlider>

#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "attributes/rank/RankClassDlg.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "userlayer/GenTestUtil.h"
#include "util/ColorSpace.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// A layer of three features with user ids 5, 50 and 95, a drawer and a class-break record on "UserID".
struct RankFixture {
  // The geometry type selects which kind of feature is added; the ids and the record are the same
  // for each. The drawer must be set first, because the record is created through it.
  explicit RankFixture(int geom = GEOM_POINT) : g(gentest::NewDegreeLayer(geom, "/tmp/rank.gen")) {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    gentest::AddEmptyAttributes(*g, 1);
    // Tests rely on this order: the features are found at indices 1 to 3, so Points()[1] has id 5
    // and Points()[3] has id 95.
    for (int id : {5, 50, 95}) {
      if (geom == GEOM_POINT) gentest::AddPoint(*g, 139.0, 35.0, id);
      else if (geom == GEOM_POLYGON) gentest::AddPolygon(*g, {gentest::Square(139.0, 35.0, 0.01)}, id);
      else gentest::AddLine(*g, {{139.0, 35.0}, {139.1, 35.0}}, id);
      gentest::AddEmptyAttributes(*g, 1);
    }
    RankStyle& rank = draw().CreateRankSettings();
    rank.item1 = 0;
    // Two classes need three breaks, highest first: class 0 runs from 100 down to 50, class 1 from
    // 50 down to 0.
    rank.count = 2;
    rank.breaks[0] = 100;
    rank.breaks[1] = 50;
    rank.breaks[2] = 0;
  }
  PuxDraw& draw() { return *g->GetDrawer(); }
  // Returns the drawer's own record by reference, so a check made after a preview or OK sees the
  // current contents. Copy it to keep an earlier state.
  const RankStyle& stored() { return *draw().GetRankSettings(); }
  std::unique_ptr<Gen> g;
};

// Runs the dialog modally and lets act work on it from inside the loop. Callers name the Dialog
// type explicitly, since it cannot be deduced from a lambda passed for a std::function. If act
// leaves the dialog open, the run ends with IDCANCEL.
template <class Dialog>
int RunRankDialog(Dialog& dialog, const std::function<void(Dialog&)>& act) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The hook may also be called for another modal dialog; act is meant for this one alone, so
    // the addresses are compared.
    if (&d == &dialog) act(dialog);
  });
  return dialog.DoModal();
}

void SetBreaks(CRankClassDlg& d, std::initializer_list<const char*> breaks) {
  // The list holds one break more than there are classes, and the selection counts from zero:
  // three breaks mean two classes and index 1. The count is set before the texts because a change
  // of count refills the break fields.
  d.SetCurSel(CRankClassDlg::IDC_COUNT, static_cast<int>(breaks.size()) - 2);
  int i = 0;
  for (const char* b : breaks) d.SetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST + i++, b);
}

ColorButton& Colour(CRankClassDlg& d, int i) { return *d.Item<ColorButton>(CRankClassDlg::IDC_COLOR_FIRST + i); }

}  // namespace

TEST(RankClassDlgTest, OpensAClassRecordAsItIsAndAUniqueOneAsTheDefaults) {
  struct Case {
    int method;
    int count;           // class count shown
    const char* item;    // item name shown
  };
  const Case cases[] = {
      {RANK_CLASS_BREAKS, 2, "UserID"},  // item 0
      {RANK_UNIQUE_VALUES, 10, ""},
  };
  // The fixture's record has two classes on item 0 in both cases. Only the method differs, so the
  // ten classes and the empty item name in the second case come from the dialog's defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    RankFixture f;
    RankStyle& rank = *f.draw().GetRankSettings();
    rank.method = c.method;
    CRankClassDlg dialog(nullptr, *f.g);
    RunRankDialog<CRankClassDlg>(dialog, [&](CRankClassDlg& d) {
      EXPECT_EQ(d.GetCurSel(CRankClassDlg::IDC_COUNT) + 1, c.count);
      EXPECT_EQ(d.GetDlgItemText(CRankClassDlg::IDC_ITEM_NAME), c.item);
      EXPECT_EQ(d.WorkingRecord().count, c.count);
      // isVisibleTo asks whether the control would show if the dialog did, so the answer does not
      // depend on the window being on screen. With two classes, colours 0 and 1 show and colour 2
      // does not; breaks 0 to 2 belong to them, so the first hidden break is number 3.
      EXPECT_TRUE(d.GetDlgItem(CRankClassDlg::IDC_COLOR_FIRST + c.count - 1)->isVisibleTo(&d));
      EXPECT_FALSE(d.GetDlgItem(CRankClassDlg::IDC_COLOR_FIRST + c.count)->isVisibleTo(&d));
      EXPECT_FALSE(d.GetDlgItem(CRankClassDlg::IDC_BREAK_FIRST + c.count + 1)->isVisibleTo(&d));
    });
    if (c.method == RANK_UNIQUE_VALUES) {
      // No item: OK is refused and nothing is stored.
      vntest::ScopedMessageBoxes boxes;
      // A full copy, because stored() would only give a second reference to the record being
      // checked.
      RankStyle before = f.stored();
      CRankClassDlg again(nullptr, *f.g);
      EXPECT_EQ(RunRankDialog<CRankClassDlg>(again, [](CRankClassDlg& d) {
                  d.PressOK();
                  EXPECT_FALSE(d.IsEnded());
                }),
                vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj("項目を選択して下さい。"));
      EXPECT_EQ(std::memcmp(&before, &f.stored(), sizeof before), 0);
    }
  }
}

TEST(RankClassDlgTest, FewerClassesRampFromTheFirstColourToTheFormerLast) {
  RankFixture f;
  // Ten classes make the tenth colour the last one shown, which has to become the end of the
  // shorter ramp.
  f.draw().GetRankSettings()->count = 10;
  CRankClassDlg dialog(nullptr, *f.g);
  RunRankDialog<CRankClassDlg>(dialog, [](CRankClassDlg& d) {
    const COLORREF first = RGB(200, 10, 10);
    const COLORREF tenth = RGB(10, 10, 200);
    Colour(d, 0).SetColor(first);
    Colour(d, 4).SetColor(RGB(1, 2, 3));  // the fifth is no end of the new ramp
    Colour(d, 9).SetColor(tenth);
    // Index 4 means five classes. The selection itself triggers the new ramp and the new breaks,
    // so the three colours have to be set before it.
    d.SetCurSel(CRankClassDlg::IDC_COUNT, 4);
    COLORREF expected[5];
    MakeColorRamp(first, tenth, 5, expected);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Colour(d, i).GetColor(), expected[i]) << i;
    // Both ends are compared with the chosen colours themselves, independently of what
    // MakeColorRamp returned.
    EXPECT_EQ(Colour(d, 0).GetColor(), first);
    EXPECT_EQ(Colour(d, 4).GetColor(), tenth);
    EXPECT_FALSE(Colour(d, 5).isVisibleTo(&d));
    // The breaks follow the count: equal intervals over the user ids 5..95.
    EXPECT_EQ(d.GetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST), "95");
    // Five classes have six breaks, the last at offset 5. The range of 90 divides into steps of
    // 18: 95, 77, 59, 41, 23, 5.
    EXPECT_EQ(d.GetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST + 5), "5");
  });
}

TEST(RankClassDlgTest, OkStoresTheRecordWithTheLayersAlphaAndColoursTheFeatures) {
  struct Case {
    int geom;
    int alpha;  // stored for slider position 100
  };
  // For lines the slider is a transparency, 255 - 100 = 155. For points the same position has no
  // effect and the stored alpha stays opaque.
  for (const Case& c : {Case{GEOM_POINT, 255}, Case{GEOM_LINE, 155}}) {
    SCOPED_TRACE(c.geom);
    RankFixture f(c.geom);
    CRankClassDlg dialog(nullptr, *f.g);
    const int result = RunRankDialog<CRankClassDlg>(dialog, [](CRankClassDlg& d) {
      d.Item<QSlider>(CRankClassDlg::IDC_SLIDER)->setValue(100);
      Colour(d, 0).SetColor(RGB(255, 0, 0));
      Colour(d, 1).SetColor(RGB(0, 0, 255));
      d.SetDlgItemText(CRankClassDlg::IDC_UNIT, "m");
      d.PressOK();
    });
    ASSERT_EQ(result, vn::IDOK);
    const RankStyle& r = f.stored();
    EXPECT_EQ(r.alpha, c.alpha);
    EXPECT_EQ(r.method, RANK_CLASS_BREAKS);
    EXPECT_EQ(r.count, 2);
    EXPECT_STREQ(r.unit, "m");
    // Classification is off in a fresh fixture, so OK must have switched it on.
    EXPECT_TRUE(f.draw().GetDisplaySettings().displayFlags & VDD_RANK);
    if (c.geom == GEOM_POINT) {
      // 95 lies in the top class, 5 in the bottom one.
      EXPECT_EQ(f.g->Points()[3].classColor, static_cast<std::int32_t>(RGB(255, 0, 0)));
      EXPECT_EQ(f.g->Points()[1].classColor, static_cast<std::int32_t>(RGB(0, 0, 255)));
    }
  }
}

TEST(RankClassDlgTest, BreaksMustDescendBelowTheTopTwo) {
  struct Case {
    std::initializer_list<const char*> breaks;
    bool accepted;
  };
  // The first two breaks may be equal, as in 100, 100, 50. From the second one on each must be
  // smaller than the one before: 50 after 50 is refused for being equal, 70 after 50 for rising.
  const Case cases[] = {
      {{"100", "100", "50"}, true},
      {{"100", "50", "50"}, false},
      {{"100", "50", "70"}, false},
  };
  for (const Case& c : cases) {
    RankFixture f;
    vntest::ScopedMessageBoxes boxes;
    CRankClassDlg dialog(nullptr, *f.g);
    const int result = RunRankDialog<CRankClassDlg>(dialog, [&](CRankClassDlg& d) {
      SetBreaks(d, c.breaks);
      d.PressOK();
    });
    EXPECT_EQ(result == vn::IDOK, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(boxes.Boxes().empty());
      // The fixture holds 50 here, so 100 can only come from the typed breaks.
      EXPECT_EQ(f.stored().breaks[1], 100);
    } else {
      EXPECT_EQ(boxes.OnlyText(), Sj("分類区分の値の大小が不正です。"));
      EXPECT_EQ(f.stored().breaks[1], 50) << "nothing stored";
    }
  }
}

TEST(RankClassDlgTest, LoadsAClassFileAndRefusesAUniqueOne) {
  vntest::TempDir dir;
  // Both files are written by the program's own save function, so the test depends on saving and
  // loading agreeing about the format.
  auto unique = std::make_unique<RankStyle>();
  unique->method = RANK_UNIQUE_VALUES;
  unique->item1 = 0;
  unique->count = 2;
  std::snprintf(unique->values1[0], kRankTextBytes, "5");
  std::snprintf(unique->values1[1], kRankTextBytes, "50");
  const std::string uniquePath = dir.Path() + "unique.txt";
  ASSERT_TRUE(SaveRankSettingsFile(*unique, false, uniquePath.c_str()));
  auto classes = std::make_unique<RankStyle>();
  // The method is left at its default, which the dialog has to accept as class breaks when it
  // loads the file.
  classes->item1 = 0;
  classes->count = 3;
  // One decimal place is what makes the break 60 appear as "60.0" after loading.
  classes->decimals = 1;
  const double breaks[] = {90, 60, 30, 0};
  std::copy(std::begin(breaks), std::end(breaks), classes->breaks);
  classes->colors[2] = RGB(9, 8, 7);
  std::snprintf(classes->title, kRankTextBytes, "T");
  const std::string classPath = dir.Path() + "class.txt";
  ASSERT_TRUE(SaveRankSettingsFile(*classes, false, classPath.c_str()));

  RankFixture f;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  CRankClassDlg dialog(nullptr, *f.g);
  RunRankDialog<CRankClassDlg>(dialog, [&](CRankClassDlg& d) {
    // The answer has to be in place before the click, because the file dialog is opened and
    // answered inside it.
    files.Answer({uniquePath});
    d.ClickButton(CRankClassDlg::IDC_LOAD);
    EXPECT_EQ(boxes.OnlyText(), Sj("色分け設定ファイルは、個別値です。"));
    EXPECT_EQ(d.GetCurSel(CRankClassDlg::IDC_COUNT) + 1, 2) << "the dialog as it was";

    files.Answer({classPath});
    d.ClickButton(CRankClassDlg::IDC_LOAD);
    // The single box is still the one from the refused file; a second would mean that loading the
    // class file had complained too.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(d.GetCurSel(CRankClassDlg::IDC_COUNT) + 1, 3);
    EXPECT_EQ(d.GetDlgItemText(CRankClassDlg::IDC_BREAK_FIRST + 1), "60.0");
    EXPECT_EQ(d.GetDlgItemText(CRankClassDlg::IDC_TITLE), "T");
    EXPECT_EQ(Colour(d, 2).GetColor(), RGB(9, 8, 7));
  });
}

TEST(RankClassDlgTest, ReleasingTheSliderPreviewsOnlyWhileClassificationIsShown) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    RankFixture f(GEOM_LINE);
    // These settings are a copy; a changed flag reaches the drawer only through
    // SetDisplaySettings.
    VectorDispInfo disp = f.draw().GetDisplaySettings();
    if (shown) disp.displayFlags |= VDD_RANK;
    else disp.displayFlags &= ~VDD_RANK;
    f.draw().SetDisplaySettings(disp);
    CRankClassDlg dialog(nullptr, *f.g);
    RunRankDialog<CRankClassDlg>(dialog, [&](CRankClassDlg& d) {
      auto* slider = d.Item<QSlider>(CRankClassDlg::IDC_SLIDER);
      // Moving the slider recolours the buttons at once, 255 - 55 = 200, but leaves the stored
      // record alone until the slider is released.
      slider->setValue(55);
      EXPECT_EQ(Colour(d, 0).GetAlpha(), 200);
      // Qt does not send sliderReleased for setValue, so the release is raised by hand.
      emit slider->sliderReleased();
      EXPECT_EQ(d.PreviewCount(), shown ? 1 : 0);
      // With classification switched off no preview runs and the record keeps its initial 255.
      // This has to be read before OK, which stores the record in either case.
      EXPECT_EQ(f.stored().alpha, shown ? 200 : 255);
      d.PressOK();
    });
  }
}

TEST(RankClassDlgTest, CancelRestoresWhatPreviewsChangedAndOtherwiseChangesNothing) {
  // Two previews show that Cancel goes back to the state before the first one, not merely to the
  // one before the last.
  for (int previews : {0, 2}) {
    SCOPED_TRACE(previews);
    RankFixture f;
    const VectorDispInfo dispBefore = f.draw().GetDisplaySettings();
    // The flag must start out clear, otherwise neither the preview setting it nor Cancel clearing
    // it could be seen.
    ASSERT_FALSE(dispBefore.displayFlags & VDD_RANK);
    auto before = std::make_unique<RankStyle>(f.stored());
    CRankClassDlg dialog(nullptr, *f.g);
    const int result = RunRankDialog<CRankClassDlg>(dialog, [&](CRankClassDlg& d) {
      d.SetDlgItemText(CRankClassDlg::IDC_TITLE, "x");
      for (int i = 0; i < previews; ++i) {
        // Each preview gets a colour of its own, RGB(0, 1, 1) and then RGB(1, 1, 1), so the
        // feature shows whether the latest one was applied.
        Colour(d, 0).SetColor(RGB(i, 1, 1));
        d.ClickButton(CRankClassDlg::IDC_PREVIEW);
      }
      if (previews > 0) {
        EXPECT_TRUE(f.draw().GetDisplaySettings().displayFlags & VDD_RANK);
        EXPECT_STREQ(f.stored().title, "x");
        EXPECT_EQ(f.g->Points()[3].classColor, static_cast<std::int32_t>(RGB(previews - 1, 1, 1)));
      }
      d.PressCancel();
    });
    EXPECT_EQ(result, vn::IDCANCEL);
    // Cancel puts the old state back without counting as a preview itself.
    EXPECT_EQ(dialog.PreviewCount(), previews);
    EXPECT_EQ(f.draw().GetDisplaySettings().displayFlags, dispBefore.displayFlags);
    // Comparing the whole record also covers the title "x", which the previews had stored.
    EXPECT_EQ(std::memcmp(before.get(), &f.stored(), sizeof(RankStyle)), 0);
  }
}

TEST(RankClassDlgTest, DisplayFlagFourIsClearedForPointsAndLinesAndKeptForPolygons) {
  for (int geom : {GEOM_LINE, GEOM_POLYGON}) {
    SCOPED_TRACE(geom);
    RankFixture f(geom);
    VectorDispInfo disp = f.draw().GetDisplaySettings();
    disp.displayFlags |= VDD_FLAG4;
    f.draw().SetDisplaySettings(disp);
    const bool polygon = geom == GEOM_POLYGON;
    // The polygon dialog is held through its base class, so one act function serves both and
    // reaches the extra polygon controls by their ids.
    std::unique_ptr<CRankClassDlg> dialog;
    if (polygon) dialog = std::make_unique<CRankClassPolDlg>(nullptr, *f.g);
    else dialog = std::make_unique<CRankClassDlg>(nullptr, *f.g);
    const int result = RunRankDialog<CRankClassDlg>(*dialog, [&](CRankClassDlg& d) {
      if (polygon) {
        d.SetCurSel(CRankClassPolDlg::IDC_FILL, 3);
        d.SetCurSel(CRankClassPolDlg::IDC_BOUNDARY_LINE, 2);
        d.Item<ColorButton>(CRankClassPolDlg::IDC_BOUNDARY_COLOR)->SetColor(RGB(7, 7, 7));
      } else {
        // Line styles are stored as the selection plus one, so index 4 becomes 5. The fill and
        // boundary selections above are stored as they are, 3 and 2.
        d.SetCurSel(CRankClassDlg::IDC_LINE_STYLE, 4);
      }
      d.PressOK();
    });
    ASSERT_EQ(result, vn::IDOK);
    const RankStyle& r = f.stored();
    EXPECT_EQ((f.draw().GetDisplaySettings().displayFlags & VDD_FLAG4) != 0, polygon);
    if (polygon) {
      EXPECT_EQ(r.style, 3);
      EXPECT_EQ(r.boundaryStyle, 2);
      // The dialog has one boundary colour and one boundary line for the whole layer; OK copies
      // them into the entries of the single classes, checked here on the second.
      EXPECT_EQ(r.boundaryColors[1], RGB(7, 7, 7));
      EXPECT_EQ(r.boundaryStyles[1], 2);
      EXPECT_EQ(f.g->Polygons()[3].classFillPattern, 3) << "UserID 95 lies in the top class";
    } else {
      EXPECT_EQ(r.style, 5) << "the fifth line style";
      EXPECT_EQ(r.styles[1], 5);
    }
  }
}
