// The road-information form: the route number, the shared routes split from and joined into text 5, what
// counts as a change, and the lock of read-only layers and locked lines.
#include <QLineEdit>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "attributes/forms/AttrFormDlg2.h"
#include "platform/QtText.h"

using Road = CAttrFormDlg2;
using formtest::RunModal;
using vntest::Sj;

namespace {

// The order of the members matters: i is initialised by adding a feature to *g, so g must be
// declared first. The line and its attributes share the index i and are looked up on each call, so
// no reference is held across a change to the layer.
struct RoadFixture {
  std::unique_ptr<Gen> g = [] {
    auto layer = formtest::NewLayer(GEOM_LINE);
    layer->SetAttrLayout(1);
    return layer;
  }();
  int i = formtest::AddFeature(*g);
  GENARC& line() { return g->Lines()[i]; }
  GENATR& attr() { return *g->Attributes()[static_cast<std::size_t>(i)]; }
};

}  // namespace

TEST(RouteNumberTest, TenthOfTheIdOrOfItsLastFourDigits) {
  // Up to 69999 the number is the id divided by 10: 12345 gives 1234 and 69999 gives 6999. From
  // 70000 on only the last four digits count: 71234 gives 1234 / 10 = 123, and 1234567 gives 4567
  // / 10 = 456. Reading stops at the first character that is no digit, so "123x" gives 12, and
  // text without a number gives 0.
  const std::pair<const char*, int> cases[] = {
      {"1234567", 456}, {"12345", 1234}, {"70000", 0}, {"71234", 123}, {"69999", 6999},
      {"", 0},          {"abc", 0},      {"9", 0},     {"123x", 12},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(RouteNumberFromId(text), number) << text;
}

TEST(AttrFormDlg2Test, ShowsTheRouteNumberAndFollowsTheIdAsItIsTyped) {
  const std::pair<const char*, const char*> cases[] = {{"1234567", "456"}, {"12345", "1234"}, {"", ""}};
  for (const auto& c : cases) {
    const char* id = c.first;
    const char* number = c.second;
    RoadFixture f;
    f.attr().texts[0] = id;
    Road form(*f.g, f.line(), f.attr());
    RunModal<Road>(form, [&](Road& d) {
      EXPECT_EQ(d.GetDlgItemText(Road::IDC_ROUTE_ID), id);
      EXPECT_EQ(d.GetDlgItemText(Road::IDC_ROUTE_NUMBER), number);
      // The text is changed through the edit control itself so that its change signal fires; the
      // number must follow at once, without OK.
      d.Item<QLineEdit>(Road::IDC_ROUTE_ID)->setText("71234");
      EXPECT_EQ(d.GetDlgItemText(Road::IDC_ROUTE_NUMBER), "123");
    });
  }
}

TEST(AttrFormDlg2Test, SharedRoutesAreSplitFromTextFiveAndJoinedBack) {
  RoadFixture f;
  f.attr().texts[5] = "a,b";
  f.attr().texts[8] = "kept";
  f.line().length = 12.6;
  Road form(*f.g, f.line(), f.attr());
  RunModal<Road>(form, [](Road& d) {
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_SHARED_ROUTE), "a");
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_SHARED_ROUTE + 1), "b");
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_SHARED_ROUTE + 2), "");
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_SHARED_ROUTE + 3), "");
    // The length is shown rounded to a whole number, 12.6 as 13.
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_LENGTH), "13");
    EXPECT_EQ(d.GetDlgItemText(Road::IDC_USERID), "7");
    // Some other field has to change, because the shared routes alone, left as split, would not
    // count as a modification and there would be nothing to store.
    d.SetDlgItemText(Road::IDC_ROUTE_NAME, Sj("国道"));
    d.PressOK();
  });
  ASSERT_TRUE(form.IsModified());
  form.StoreAttributes();
  // Storing always joins all four boxes, so two routes come back with three commas. Text 8 has no
  // control on this form and must pass through untouched.
  EXPECT_EQ(f.attr().texts[5], "a,b,,");
  EXPECT_EQ(f.attr().texts[1], Sj("国道"));
  EXPECT_EQ(f.attr().texts[8], "kept");
}

TEST(AttrFormDlg2Test, UntouchedOkIsNoChangeWhateverTextFiveHolds) {
  // Joining the boxes again would turn "a,b" into "a,b,," and could not restore a fifth part. A
  // comparison of the joined text with the stored one would therefore report a change the user
  // never made.
  for (const char* shared : {"", "a,b", "a,b,c,d", "a,b,c,d,e"}) {
    RoadFixture f;
    f.attr().texts[0] = "1234567";
    f.attr().texts[5] = shared;
    Road form(*f.g, f.line(), f.attr());
    RunModal<Road>(form, [](Road& d) { d.PressOK(); });
    EXPECT_FALSE(form.IsModified()) << shared;
  }
}

TEST(AttrFormDlg2Test, EachFieldCountsAsAChange) {
  const int fields[] = {Road::IDC_ROUTE_ID,         Road::IDC_ROUTE_NAME,    Road::IDC_COMMON_NAME,
                        Road::IDC_OFFICE,           Road::IDC_ADDRESS,       Road::IDC_SHARED_ROUTE + 3,
                        Road::IDC_SHARED_NAME + 1,  Road::IDC_USERID};
  for (int id : fields) {
    RoadFixture f;
    Road form(*f.g, f.line(), f.attr());
    RunModal<Road>(form, [id](Road& d) {
      // "9" differs from every starting value: the texts are empty and the user ID is 7.
      d.SetDlgItemText(id, "9");
      d.PressOK();
    });
    EXPECT_TRUE(form.IsModified()) << id;
    form.StoreAttributes();
    if (id == Road::IDC_SHARED_ROUTE + 3) {
      // The fourth box is the last part of text 5, so the three empty ones before it leave their
      // commas.
      EXPECT_EQ(f.attr().texts[5], ",,,9");
    } else if (id == Road::IDC_SHARED_NAME + 1) {
      EXPECT_EQ(f.attr().texts[7], "9");
    } else if (id == Road::IDC_USERID) {
      EXPECT_EQ(f.line().userId, 9);
    }
  }
}

TEST(AttrFormDlg2Test, EmptyUserIdIsRefused) {
  RoadFixture f;
  vntest::ScopedMessageBoxes boxes;
  Road form(*f.g, f.line(), f.attr());
  const int result = RunModal<Road>(form, [](Road& d) {
    d.SetDlgItemText(Road::IDC_USERID, "");
    d.PressOK();
  });
  // The refusal keeps the form open, and the run ends as IDCANCEL with nothing accepted.
  EXPECT_EQ(result, vn::IDCANCEL);
  EXPECT_EQ(boxes.OnlyText(), Sj("User ID を入力して下さい。"));
}

TEST(AttrFormDlg2Test, ReadOnlyLayerOrLockedLineOnlyShows) {
  // Either condition alone is enough to lock the form, so each case sets just one of them.
  const std::pair<bool, int> cases[] = {{true, ST_NORMAL}, {false, ST_LOCKED}};
  for (const auto& [readOnly, status] : cases) {
    RoadFixture f;
    f.g->SetReadOnly(readOnly);
    f.line().status = status;
    Road form(*f.g, f.line(), f.attr());
    const int result = RunModal<Road>(form, [](Road& d) {
      EXPECT_FALSE(d.IsDlgItemEnabled(vn::IDOK));
      // Pressing a disabled OK must do nothing, which the IDCANCEL below confirms.
      d.PressOK();
    });
    EXPECT_EQ(result, vn::IDCANCEL);
  }
}

TEST(AttrFormDlg2Test, LineCodeNotOfferedKeepsItsCodeAndArrow) {
  // None of these codes has an entry in the list: 1000 has no line type, and 60 and 1060 are the
  // same type without and with the arrow. With nothing selected the form must hand back the
  // original code instead of building one from an empty choice.
  for (int code : {1000, 1060, 60}) {
    RoadFixture f;
    f.line().lineStyle = code;
    Road form(*f.g, f.line(), f.attr());
    RunModal<Road>(form, [](Road& d) { d.PressOK(); });
    EXPECT_FALSE(form.IsModified()) << code;
    form.StoreAttributes();
    EXPECT_EQ(f.line().lineStyle, code);
  }
}
