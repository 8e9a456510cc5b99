// The colour button: its swatch over white at the alpha, and the colour dialog's OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <vector>

#include "controls/ColorButton.h"
#include "view/AppSettings.h"

namespace {

// The colour in the middle of the painted button, as a COLORREF.
COLORREF PaintedMiddle(ColorButton& button) {
  // grab() renders the widget without its being shown. The middle pixel is read to stay clear of
  // the frame.
  const QImage image = button.grab().toImage();
  const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
  return RGB(c.red(), c.green(), c.blue());
}

// Replaces the colour dialog for one scope. The former hook returns at the end, so a lambda that
// captures locals of the test is not left installed after them.
class ScopedColorDialog {
 public:
  explicit ScopedColorDialog(ColorButton::DialogHook hook) : m_previous(ColorButton::SetDialogHook(std::move(hook))) {}
  ~ScopedColorDialog() { ColorButton::SetDialogHook(std::move(m_previous)); }

 private:
  ColorButton::DialogHook m_previous;
};

}  // namespace

// Alpha 0 shows plain white and 255 the colour itself. For RGB(0, 0, 255) at 160, red and green
// let 255 - 160 = 95 of the white through, while blue is full in both layers and stays 255.
TEST(ColorButton, TheSwatchShowsTheColourOverWhiteAtTheAlpha) {
  struct Case {
    COLORREF colour;
    int alpha;
    COLORREF shown;
  } cases[] = {
      {RGB(200, 10, 30), 0, RGB(255, 255, 255)},
      {RGB(200, 10, 30), 255, RGB(200, 10, 30)},
      {RGB(0, 0, 0), 255, RGB(0, 0, 0)},
      {RGB(0, 0, 0), 128, RGB(128, 128, 128)},
      {RGB(0, 0, 255), 160, RGB(95, 95, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " alpha " << std::dec << c.alpha);
    // The calculation and the painted pixel are checked against the same value, so a fault in the
    // painting alone also shows.
    EXPECT_EQ(ColorButton::SwatchColor(c.colour, c.alpha), c.shown);
    ColorButton button;
    button.resize(40, 20);
    button.SetColor(c.colour);
    button.SetAlpha(c.alpha);
    EXPECT_EQ(PaintedMiddle(button), c.shown);
  }
}

TEST(ColorButton, OkStoresTheColourAndTellsTheOwnerCancelChangesNothing) {
  ColorButton button;
  button.resize(40, 20);
  button.SetColor(RGB(10, 20, 30));
  std::vector<COLORREF> told;
  QObject::connect(&button, &ColorButton::colorChanged, [&](COLORREF c) { told.push_back(c); });
  COLORREF offered = 0;
  {
    ScopedColorDialog dialog([&](COLORREF& colour, bool) {
      offered = colour;
      // The colour is changed although the answer is Cancel, to show that the button drops what a
      // cancelled dialog wrote.
      colour = RGB(1, 2, 3);
      return false;
    });
    button.click();
  }
  // The dialog opens on the button's present colour.
  EXPECT_EQ(offered, RGB(10, 20, 30));
  EXPECT_EQ(button.GetColor(), RGB(10, 20, 30));
  EXPECT_TRUE(told.empty());

  {
    ScopedColorDialog dialog([](COLORREF& colour, bool) {
      colour = RGB(40, 50, 60);
      return true;
    });
    button.click();
    // Enter on the button opens the dialog too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&button, &enter);
  }
  EXPECT_EQ(button.GetColor(), RGB(40, 50, 60));
  // The second OK picks the colour already stored and is reported all the same, hence two equal
  // entries.
  EXPECT_EQ(told, (std::vector<COLORREF>{RGB(40, 50, 60), RGB(40, 50, 60)}));
  EXPECT_EQ(PaintedMiddle(button), RGB(40, 50, 60));
}

TEST(ColorButton, TheSettingChoosesQtsOwnDialog) {
  for (int setting : {0, 1}) {
    AppSettings settings;
    settings.mfcColorDialog = setting;
    // The settings are a local object, so the former pointer has to be installed again before this
    // pass ends.
    AppSettings* previous = InstallAppSettings(&settings);
    // Starts as the opposite of the expected answer, so a hook that is not called fails the test.
    bool qtDialog = setting == 0;
    {
      ScopedColorDialog dialog([&](COLORREF&, bool qt) {
        qtDialog = qt;
        return false;
      });
      ColorButton button;
      button.OnClicked();
    }
    EXPECT_EQ(qtDialog, setting == 1);
    InstallAppSettings(previous);
  }
}
