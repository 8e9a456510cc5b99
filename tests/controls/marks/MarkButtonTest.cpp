// The mark button: the code as it is written, the face it paints, and the chooser it opens.
#include <QRadioButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "controls/marks/MarkButton.h"
#include "controls/marks/MarkCategoryDlg.h"
#include "platform/windows/Dialog.h"
#include "view/marks/MarkLib.h"

// Codes are padded with a zero to two digits and never cut: 5 gives "05", 0 gives "00", and 123 or
// 10001 stay as they are.
TEST(MarkButton, CodeText) {
  const struct {
    int code;
    const char* text;
  } kCases[] = {{5, "05"}, {0, "00"}, {39, "39"}, {123, "123"}, {999, "999"}, {1234, "1234"}, {10001, "10001"}};
  for (const auto& c : kCases) EXPECT_EQ(MarkButton::CodeText(c.code), c.text) << c.code;
}

// The same button is painted raised and pressed on two 80 x 24 canvases, and the pixels are
// compared region by region.
TEST(MarkButton, DrawsFaceIconCodeAndFrame) {
  MarkLib lib;
  MarkButton button(&lib);
  button.SetMarkCode(5);
  const COLORREF face = RGB(230, 228, 224);
  vntest::Canvas up(80, 24), down(80, 24);
  button.DrawItem(&up.dc, up.All(), false);
  button.DrawItem(&down.dc, down.All(), true);

  EXPECT_EQ(up.Pixel(0, 0), RGB(255, 255, 255)) << "raised: light top-left";
  EXPECT_EQ(up.Pixel(79, 23), RGB(128, 128, 128)) << "raised: grey bottom-right";
  EXPECT_EQ(down.Pixel(0, 0), RGB(128, 128, 128)) << "pressed: grey top-left";
  EXPECT_EQ(down.Pixel(79, 23), RGB(255, 255, 255)) << "pressed: light bottom-right";
  EXPECT_EQ(up.Pixel(2, 22), face);

  // The icon stands in its 17 x 17 square at (4, 3), one pixel further while pressed.
  const RECT icon{4, 3, 21, 20};
  EXPECT_LT(up.Count(face, icon), 17 * 17) << "icon drawn";
  // Columns 1 to 3 and rows 1 to 22, just inside the frame: 66 pixels, all of the face colour.
  EXPECT_EQ(up.Count(face, RECT{1, 1, 4, 23}), 3 * 22) << "nothing left of the icon";
  for (int y = 3; y < 20; ++y) {
    for (int x = 4; x < 21; ++x) {
      ASSERT_EQ(up.Pixel(x, y), down.Pixel(x + 1, y + 1)) << x << "," << y;
    }
  }
  // The code's text begins 26 pixels in.
  EXPECT_EQ(up.Count(face, RECT{21, 1, 26, 23}), 5 * 22);
  // The text area has 22 x 50 = 1100 pixels; those that are not face colour belong to the code.
  EXPECT_GT(22 * 50 - up.Count(face, RECT{26, 1, 76, 23}), 0) << "code written";

  // Another code paints another icon.
  vntest::Canvas other(80, 24);
  button.SetMarkCode(2001);
  button.DrawItem(&other.dc, other.All(), false);
  int differ = 0;
  for (int y = 3; y < 20; ++y) {
    // Each differing pixel adds one. Both canvases show the raised state, so only the icon can
    // differ in this square.
    for (int x = 4; x < 21; ++x) differ += other.Pixel(x, y) != up.Pixel(x, y);
  }
  EXPECT_GT(differ, 0);
}

TEST(MarkButton, ChooserOkStoresAndAnnouncesCancelLeaves) {
  MarkLib lib;
  MarkButton button(&lib);
  button.SetMarkCode(5);
  std::vector<int> announced;
  QObject::connect(&button, &MarkButton::markChanged, [&](int code) { announced.push_back(code); });
  {
    // The hook acts on the dialog while click() is still running. The braces end it before the
    // second one is set up.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
    button.click();
  }
  EXPECT_EQ(button.MarkCode(), 5);
  EXPECT_TRUE(announced.empty()) << "Cancel announces nothing";
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      ASSERT_EQ(d.TemplateId(), IDD_MARK_CATEGORY);
      d.ClickButton(IDC_MARK_SET_FIRST + 1);  // "公共"
      auto* list = d.Item<QListWidget>(IDC_MARK_LIST);
      // An ASSERT inside the hook leaves only the hook, not the test.
      ASSERT_GT(list->count(), 1);
      list->item(1)->setSelected(true);
      d.ClickButton(vn::IDOK);
    });
    button.click();
  }
  // The second item of a set that begins at 2001.
  EXPECT_EQ(button.MarkCode(), 2002);
  // One entry only: OK announces the new code once, and Cancel before it added nothing.
  EXPECT_EQ(announced, std::vector<int>{2002});
}
