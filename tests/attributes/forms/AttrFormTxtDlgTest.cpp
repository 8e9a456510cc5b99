// The annotation form: the real size, the background mode, the placement, what counts as a change and the
// read-only lock.
#include <cstring>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "attributes/forms/AttrFormTxtDlg.h"

using Txt = CAttrFormTxtDlg;
using formtest::RunModal;
using vntest::Sj;

namespace {

// Holds one annotation and its attribute record. AddFeature first puts an empty record at index 0,
// so the annotation and its record share index 1. g has to be declared before i, because i's
// initializer adds to the layer that g points to.
struct TextFixture {
  std::unique_ptr<Gen> g = formtest::NewLayer(GEOM_TEXT);
  int i = formtest::AddFeature(*g);
  GENTXT& text() { return g->Texts()[i]; }
  GENATR& attr() { return *g->Attributes()[static_cast<std::size_t>(i)]; }
  TextFixture() {
    attr().texts[0] = Sj("注記");
    std::strcpy(text().faceName, "IPAGothic");
    text().fontHeight = -12;
    text().fontWeight = 400;
    // Together these two make placement button 7: the button number is vAlign * 3 + hAlign, here 2
    // * 3 + 1. Button 5, set in a later test, is 1 * 3 + 2 and so stores vAlign 1 and hAlign 2.
    text().hAlign = 1;
    text().vAlign = 2;
  }
};

}  // namespace

TEST(AttrFormTxtDlgTest, RealSizeIsRoundedToHundredthsAndTooSmallIsRefused) {
  // The size is stored in hundredths and a half rounds up: 12.345 gives 1234.5 and is stored as
  // 1235, 0.005 gives 0.5 and is stored as 1. 0.004 rounds down to 0, which is refused just like a
  // typed 0 or a text that is no number.
  struct Case {
    const char* height;
    int stored;  // -1: refused
  } cases[] = {{"12.345", 1235}, {"0.01", 1}, {"0.005", 1}, {"0.004", -1}, {"0", -1}, {"abc", -1}, {"3", 300}};
  for (const Case& c : cases) {
    TextFixture f;
    vntest::ScopedMessageBoxes boxes;
    Txt form(*f.g, f.text(), f.attr());
    const int result = RunModal<Txt>(form, [&](Txt& d) {
      d.CheckDlgButton(Txt::IDC_REAL_SIZE, true);
      d.SetDlgItemText(Txt::IDC_HEIGHT, c.height);
      d.PressOK();
    });
    if (c.stored < 0) {
      // A refused OK does not end the form with IDOK, so the run comes back as IDCANCEL.
      EXPECT_EQ(result, vn::IDCANCEL) << c.height;
      EXPECT_EQ(boxes.OnlyText(), Sj("実寸を入力して下さい。")) << c.height;
      continue;
    }
    EXPECT_EQ(result, vn::IDOK) << c.height;
    ASSERT_TRUE(form.IsModified());
    form.StoreAttributes();
    EXPECT_EQ(f.text().realHeight, c.stored) << c.height;
  }
}

TEST(AttrFormTxtDlgTest, ShowsTheStyleAndAnUntouchedOkChangesNothing) {
  TextFixture f;
  f.text().realHeight = 1234;
  f.text().backMode = 1;
  f.text().vertical = 1;
  Txt form(*f.g, f.text(), f.attr());
  RunModal<Txt>(form, [](Txt& d) {
    EXPECT_EQ(d.GetDlgItemText(Txt::IDC_TEXT), Sj("注記"));
    EXPECT_TRUE(d.IsDlgButtonChecked(Txt::IDC_REAL_SIZE));
    // 1234 hundredths are shown as 12.34, which reads back as 1234, so the untouched field is no
    // change.
    EXPECT_EQ(d.GetDlgItemText(Txt::IDC_HEIGHT), "12.34");
    EXPECT_TRUE(d.IsDlgButtonChecked(Txt::IDC_VERTICAL));
    EXPECT_TRUE(d.IsDlgButtonChecked(Txt::IDC_TRANSPARENT));
    EXPECT_TRUE(d.IsDlgButtonChecked(Txt::IDC_PLACEMENT + 7));
    EXPECT_EQ(d.GetDlgItemText(Txt::IDC_FONT), "IPAGothic");
    d.PressOK();
  });
  EXPECT_FALSE(form.IsModified());
}

TEST(AttrFormTxtDlgTest, ClearingTheTransparentBoxStoresAFilledBackground) {
  TextFixture f;
  f.text().backMode = 1;
  Txt form(*f.g, f.text(), f.attr());
  RunModal<Txt>(form, [](Txt& d) {
    // Mode 1 ticks this box; clearing it has to store 2, not 0.
    d.CheckDlgButton(Txt::IDC_TRANSPARENT, false);
    d.PressOK();
  });
  ASSERT_TRUE(form.IsModified());
  form.StoreAttributes();
  EXPECT_EQ(f.text().backMode, 2);
}

TEST(AttrFormTxtDlgTest, PlacementTextAndFontAreStored) {
  TextFixture f;
  // Stands in for the font choice. The arguments are face, height, weight and italic: w is the
  // weight, as its 700 is expected in fontWeight below.
  auto restore = vntest::ScopedSet(Txt::SetFontHook, Txt::FontHook([](std::string& face, int& h, int& w, int& i) {
    face = "IPAMincho";
    h = -20;
    w = 700;
    i = 1;
    return true;
  }));
  Txt form(*f.g, f.text(), f.attr());
  RunModal<Txt>(form, [](Txt& d) {
    // The old button is cleared before the new one is set, so that just one of the two is checked
    // when the form reads the placement.
    d.CheckDlgButton(Txt::IDC_PLACEMENT + 7, false);
    d.CheckDlgButton(Txt::IDC_PLACEMENT + 5, true);
    d.SetDlgItemText(Txt::IDC_TEXT, Sj("新しい注記"));
    d.ClickButton(Txt::IDC_FONT);
    EXPECT_EQ(d.GetDlgItemText(Txt::IDC_FONT), "IPAMincho");
    d.PressOK();
  });
  ASSERT_TRUE(form.IsModified());
  form.StoreAttributes();
  EXPECT_EQ(f.text().hAlign, 2);
  EXPECT_EQ(f.text().vAlign, 1);
  EXPECT_EQ(f.attr().texts[0], Sj("新しい注記"));
  EXPECT_STREQ(f.text().faceName, "IPAMincho");
  EXPECT_EQ(f.text().fontHeight, -20);
  EXPECT_EQ(f.text().fontWeight, 700);
  EXPECT_EQ(f.text().italic, 1);
}

TEST(AttrFormTxtDlgTest, EmptyTextIsRefused) {
  TextFixture f;
  vntest::ScopedMessageBoxes boxes;
  Txt form(*f.g, f.text(), f.attr());
  EXPECT_EQ(RunModal<Txt>(form,
                          [](Txt& d) {
                            d.SetDlgItemText(Txt::IDC_TEXT, "");
                            d.PressOK();
                          }),
            vn::IDCANCEL);
  EXPECT_EQ(boxes.OnlyText(), Sj("注記を入力して下さい。"));
}

TEST(AttrFormTxtDlgTest, ReadOnlyLayerOrLockedAnnotationOnlyShows) {
  // One lock at a time: a read-only layer with a normal annotation, then a writable layer with a
  // locked one, so either is shown to be enough alone.
  const std::pair<bool, int> cases[] = {{true, ST_NORMAL}, {false, ST_LOCKED}};
  for (const auto& [readOnly, status] : cases) {
    TextFixture f;
    f.g->SetReadOnly(readOnly);
    f.text().status = status;
    Txt form(*f.g, f.text(), f.attr());
    const int result = RunModal<Txt>(form, [](Txt& d) {
      EXPECT_FALSE(d.IsDlgItemEnabled(vn::IDOK));
      // The text is changed and OK pressed although the button is disabled, so the lock is tested
      // against calls from code as well.
      d.SetDlgItemText(Txt::IDC_TEXT, "x");
      d.PressOK();
    });
    EXPECT_EQ(result, vn::IDCANCEL);
  }
}
