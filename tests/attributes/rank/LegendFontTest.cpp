/*
 * Drives the legend font dialog through its own controls and checks the two font records it hands
 * back. Each dialog test builds a title and an item record, constructs the dialog from them and
 * installs a modal hook before DoModal, because the hook presses the buttons and ends the dialog
 * while DoModal is still running. The system font dialog is replaced by a scripted hook, so that a
 * test can decide which face is chosen or that nothing is. The last test needs no dialog and
 * checks the conversion from a Qt font to a logical font directly.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QPushButton>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "attributes/rank/LegendFont.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

namespace {

// The back colour and the horizontal value are fixed here so that tests can see that choosing
// another font leaves them alone.
FontRecord LegendRecord(const char* face, COLORREF colour, int height) {
  FontRecord f;
  f.SetFaceName(face);
  f.color = colour;
  f.backColor = 0x123456;
  f.lf.lfHeight = height;
  f.horizontal = 2;
  return f;
}

// Replaces the font dialog while alive: each call answers with the next face, or cancels when empty.
class ScopedFontDialog {
 public:
  // The hook counts through this, so the object has to stay where it was built until its
  // destructor puts the former hook back. The count is declared before m_previous and is therefore
  // already zero when the hook is installed.
  explicit ScopedFontDialog(std::string face, int height)
      : m_previous(SetFontDialogHook([this, face, height](LOGFONT& lf) {
          ++calls;
          // The call is counted before this return, so a cancelled font dialog still gives calls
          // == 1.
          if (face.empty()) return false;
          // The copy below brings no terminator; the cleared array supplies it. The face must
          // therefore be shorter than lfFaceName.
          std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
          std::memcpy(lf.lfFaceName, face.data(), face.size());
          lf.lfHeight = height;
          lf.lfWeight = FW_BOLD;
          return true;
        })) {}
  ~ScopedFontDialog() { SetFontDialogHook(std::move(m_previous)); }
  int calls = 0;

 private:
  FontDialogHook m_previous;
};

std::string ButtonCaption(vn::CDialog& d, int id) { return d.GetDlgItemText(id); }

}  // namespace

TEST(LegendFont, OpensWithBothFacesAndColours) {
  const FontRecord title = LegendRecord("ＭＳ ゴシック"_sj, 0x0000FF, -16);
  const FontRecord item = LegendRecord("IPAMincho", 0x00FF00, -12);
  CLegendFont dlg(title, item);
  bool seen = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Without this flag the test would pass even if the hook never ran, since the checks inside it
    // would be skipped.
    seen = true;
    EXPECT_EQ(d.windowTitle(), vn::ToQString("凡例のフォント設定"_sj));
    EXPECT_EQ(ButtonCaption(d, CLegendFont::IDC_TITLE_FONT), "ＭＳ ゴシック"_sj);
    EXPECT_EQ(ButtonCaption(d, CLegendFont::IDC_ITEM_FONT), "IPAMincho");
    EXPECT_EQ(d.Item<ColorButton>(CLegendFont::IDC_TITLE_COLOR)->GetColor(), 0x0000FFu);
    EXPECT_EQ(d.Item<ColorButton>(CLegendFont::IDC_ITEM_COLOR)->GetColor(), 0x00FF00u);
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_TRUE(seen);
  EXPECT_EQ(dlg.GetTitleFont(), title) << "nothing changed, nothing changes";
  EXPECT_EQ(dlg.GetItemFont(), item);
}

TEST(LegendFont, ANewFontKeepsItsColourAndACancelledOneChangesNothing) {
  const FontRecord title = LegendRecord("ＭＳ Ｐゴシック"_sj, 0x0000FF, -16);
  const FontRecord item = LegendRecord("ＭＳ ゴシック"_sj, 0x00FF00, -12);
  struct Case {
    const char* name;
    std::string face;  // empty: the font dialog is cancelled
    bool ok;
  };
  for (const Case& c : {Case{"new font, OK", "IPAGothic", true}, Case{"font dialog cancelled", "", true},
                        Case{"new font and colour, Cancel", "IPAGothic", false}}) {
    SCOPED_TRACE(c.name);
    ScopedFontDialog fonts(c.face, -20);
    CLegendFont dlg(title, item);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      d.ClickButton(CLegendFont::IDC_TITLE_FONT);
      EXPECT_EQ(ButtonCaption(d, CLegendFont::IDC_TITLE_FONT), c.face.empty() ? "ＭＳ Ｐゴシック"_sj : c.face)
          << "the caption shows the face";
      if (!c.ok) {
        auto* colour = d.Item<ColorButton>(CLegendFont::IDC_ITEM_COLOR);
        colour->SetColor(0x808080);
        // The signal is raised by hand after SetColor to play the part of a user's choice, so the
        // dialog has a changed item colour to discard on Cancel.
        emit colour->colorChanged(0x808080);
      }
      if (c.ok) {
        d.PressOK();
      } else {
        d.PressCancel();
      }
    });
    const int result = dlg.DoModal();
    EXPECT_EQ(fonts.calls, 1);
    EXPECT_EQ(result, c.ok ? vn::IDOK : vn::IDCANCEL);
    // The caller copies the records back only after OK.
    const FontRecord newTitle = result == vn::IDOK ? dlg.GetTitleFont() : title;
    const FontRecord newItem = result == vn::IDOK ? dlg.GetItemFont() : item;
    EXPECT_EQ(newItem, item);
    if (c.face.empty() || !c.ok) {
      EXPECT_EQ(newTitle, title);
      continue;
    }
    EXPECT_STREQ(newTitle.lf.lfFaceName, "IPAGothic");
    EXPECT_EQ(newTitle.lf.lfHeight, -20);
    EXPECT_EQ(newTitle.lf.lfWeight, FW_BOLD);
    EXPECT_EQ(newTitle.color, 0x0000FFu) << "the colour stays";
    EXPECT_EQ(newTitle.backColor, 0x123456u);
    EXPECT_EQ(newTitle.horizontal, 2);
  }
}

TEST(LegendFont, AColourButtonChangesItsRecordsColour) {
  const FontRecord title = LegendRecord("IPAGothic", 0x0000FF, -16);
  const FontRecord item = LegendRecord("IPAGothic", 0x00FF00, -12);
  CLegendFont dlg(title, item);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* colour = d.Item<ColorButton>(CLegendFont::IDC_TITLE_COLOR);
    colour->SetColor(0x00A0A0);
    emit colour->colorChanged(0x00A0A0);
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.GetTitleFont().color, 0x00A0A0u);
  EXPECT_EQ(dlg.GetItemFont().color, 0x00FF00u);
  // A changed colour must leave the font itself as it was.
  EXPECT_EQ(dlg.GetTitleFont().lf, title.lf);
}

TEST(LegendFont, ChosenFontsBecomeLogicalFonts) {
  struct Case {
    const char* name;
    const char* face;     // the record's face before
    const char* family;   // chosen (UTF-8)
    int pixels;           // 0: a point size of 9
    const char* stored;   // face afterwards (CP932)
    int height;
  };
  const Case cases[] = {
      {"the substitute keeps the Windows face", "ＭＳ Ｐゴシック", "IPAPGothic", 15, "ＭＳ Ｐゴシック", -15},
      {"another face is stored as chosen", "ＭＳ Ｐゴシック", "IPAMincho", 0, "IPAMincho", -12},
  };
  for (const Case& c : cases) {
    LOGFONT lf;
    std::strcpy(lf.lfFaceName, vntest::Sj(c.face).c_str());
    lf.lfCharSet = 128;
    QFont chosen(QString::fromUtf8(c.family));
    // Pixel sizes go over directly, 15 becoming -15. A point size depends on the resolution: 9
    // points at 96 dpi are 9 * 96 / 72 = 12 pixels, stored as -12.
    if (c.pixels > 0) {
      chosen.setPixelSize(c.pixels);
    } else {
      chosen.setPointSize(9);
    }
    chosen.setItalic(true);
    chosen.setWeight(QFont::Bold);
    // lf is both input and output: the face already in it decides whether IPAPGothic counts as a
    // mere substitute, and its character set is expected to come through unchanged.
    QFontToLogFont(chosen, 96, lf);
    EXPECT_STREQ(lf.lfFaceName, vntest::Sj(c.stored).c_str()) << c.name;
    EXPECT_EQ(lf.lfHeight, c.height) << c.name;
    EXPECT_EQ(lf.lfWeight, 700) << c.name;
    EXPECT_EQ(lf.lfItalic, 1) << c.name;
    EXPECT_EQ(lf.lfCharSet, 128) << c.name;
  }
}
