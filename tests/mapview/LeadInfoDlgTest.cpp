// The information window: its layouts and sizes, photo and contents, keywords, link button, pinning and
// the attribute form from its caption; the settings dialog; and opening windows from the map and the lists.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/BackgroundDisplayFlags.h"
#include "document/DocFakes.h"
#include "document/DocFiles.h"
#include "document/WorkFiles.h"
#include "document/GenEditDoc.h"
#include "mapview/InfoModeDlg.h"
#include "mapview/LeadInfoDlg.h"
#include "mapview/PuxView.h"
#include "picture/Dib.h"
#include "picture/JpegCodec.h"
#include "platform/DesktopOpener.h"
#include "platform/draw/GdiObjects.h"
#include "platform/windows/CommandRouter.h"
#include "raster/Ras.h"
#include "userlayer/GenRecords.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "util/ShellUtil.h"
#include "view/track/EditCommandMode.h"

using vntest::Sj;

namespace {

// Texts of a feature's attribute record (GENATR order).
void SetTexts(Gen& layer, int id, const std::string& title, const std::string& keywords, const std::string& contents,
              const std::string& image, const std::string& link = "") {
  while (static_cast<int>(layer.Attributes().size()) <= id) layer.Attributes().push_back(std::make_unique<GENATR>());
  // Attribute records are indexed by feature number, so the list is padded up to `id` first.
  // Numbers start at 1, which leaves slot 0 as filler. A failing ASSERT leaves this helper but not
  // the test that called it.
  GENATR* a = layer.GetAttributeRecord(id);
  ASSERT_NE(a, nullptr);
  a->texts[0] = title;
  a->texts[3] = keywords;
  a->texts[4] = contents;
  a->texts[5] = image;
  a->texts[6] = link;
}

// A 24-bit JPEG of w x h, with an Exif orientation when it is not 0.
std::string MakeJpeg(const vntest::TempDir& dir, const char* name, int w, int h, int orientation) {
  // The checks in here are EXPECT because ASSERT needs a function that returns nothing.
  CBitmap bitmap;
  bitmap.CreateColor(w, h);
  CDib dib;
  EXPECT_TRUE(dib.CreateFromBitmap(bitmap));
  const std::string path = dir.Path() + "/" + name;
  EXPECT_EQ(WriteJpegFile(dib, path.c_str(), 80), FR_SUCCESS);
  // An orientation of 0 gives a file without the Exif segment, while 1 gives one that has the
  // segment but asks for no turning.
  if (orientation == 0) return path;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // APP1 "Exif": little-endian TIFF header, IFD0 with one SHORT entry 0x0112 (orientation), no next IFD.
  const unsigned char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
  // The length 6 is passed because the two zero bytes would otherwise end the string after "Exif".
  std::string app1 = std::string("Exif\0\0", 6) + std::string(reinterpret_cast<const char*>(tiff), sizeof tiff);
  // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It is
  // written high byte first, 0x00 then 0x22, although the TIFF data inside is little-endian.
  const int length = static_cast<int>(app1.size()) + 2;
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  segment += app1;
  // Offset 2 is right behind the two-byte start marker, where a reader expects the Exif segment.
  // The result then replaces the file under the same name.
  bytes.insert(2, segment);
  return dir.Write(name, bytes);
}

// `parent` is declared before the document and so outlives it. The windows from Open belong to the
// test and, being locals made after the fixture, go before both.
struct InfoFixture {
  InfoFixture() {
    parent.resize(800, 600);
    parent.show();
    points = AddGenEditLayer(f.doc, GEOM_POINT);
    id = gentest::AddPoint(*points, 139.0, 35.0);
  }
  // The anchor is 180 x 180 at (10, 10), the size that kind 1 opens with, and the tests rely on
  // the window starting at that corner. The window takes its texts and picture from the feature's
  // record, so SetTexts has to run before Open.
  std::unique_ptr<CLeadInfoDlg> Open(int layout, int sizeKind = 1) {
    auto window = std::make_unique<CLeadInfoDlg>(&f.doc, &parent);
    LeadTarget target;
    target.Set(points, id);
    target.mode = 2;
    target.anchor = RECT{10, 10, 190, 190};
    window->SetTarget(target, layout, sizeKind);
    window->Create();
    window->show();
    return window;
  }
  // The event is handled before this returns, so positions can be checked straight afterwards.
  // `at` is local to the widget at its present place.
  void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QWidget parent;
  DocFixture f;
  Gen* points = nullptr;
  int id = 0;
  vntest::TempDir dir;
};

}  // namespace

TEST(CLeadInfoDlg, APhotoWithoutContentsFallsBackToLayoutTwoAndGreysFourAndFive) {
  InfoFixture c;
  SetTexts(*c.points, c.id, Sj("駅"), "", "", MakeJpeg(c.dir, "a.jpg", 40, 20, 0));
  auto window = c.Open(4);
  ASSERT_TRUE(window->HasPhoto());
  // Layouts 4 and 5 need both a photo and contents. This feature has no contents, so a request for
  // 4 is answered with 2.
  EXPECT_EQ(window->GetLayout(), 2);
  EXPECT_TRUE(window->IsPhotoShown());
  // The layout commands run in a row from ID_LAYOUT1, so layout n is ID_LAYOUT1 + n - 1 and the 3
  // here means layout 4.
  EXPECT_FALSE(window->IsMenuItemEnabled(CLeadInfoDlg::ID_LAYOUT1 + 3));
  EXPECT_FALSE(window->IsMenuItemEnabled(CLeadInfoDlg::ID_LAYOUT1 + 4));
  EXPECT_TRUE(window->IsMenuItemEnabled(CLeadInfoDlg::ID_LAYOUT1));
  // The record holds text passed through Sj, while Qt returns the title as UTF-8, so it is
  // compared with the plain literal.
  EXPECT_EQ(window->windowTitle().toStdString(), "駅");

  vntest::ScopedPopups popups(0);
  window->OnContextMenu();
  ASSERT_EQ(popups.shown.size(), 1u);
  const vn::PopupItem* four = popups.shown[0].Find(CLeadInfoDlg::ID_LAYOUT1 + 3);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->text, Sj("表示 4"));
  EXPECT_TRUE(four->grayed);
  EXPECT_TRUE(popups.shown[0].Find(CLeadInfoDlg::ID_LAYOUT1 + 4)->grayed);
  // The check mark is on the layout in use, 2, and not on the 4 that was asked for.
  EXPECT_TRUE(popups.shown[0].Find(CLeadInfoDlg::ID_LAYOUT1 + 1)->checked);

  // Without a photo layout 5 becomes 3; with both it stays.
  SetTexts(*c.points, c.id, "t", "", "text", "");
  // The window is a temporary that is gone at the end of the line, so the next texts cannot affect
  // it.
  EXPECT_EQ(c.Open(5)->GetLayout(), 3);
  SetTexts(*c.points, c.id, "t", "", "text", MakeJpeg(c.dir, "b.jpg", 40, 20, 0));
  EXPECT_EQ(c.Open(5)->GetLayout(), 5);
}

TEST(CLeadInfoDlg, LayoutsChangeTheHeightByTheirExtraHeights) {
  InfoFixture c;
  SetTexts(*c.points, c.id, "t", "k", "text", MakeJpeg(c.dir, "a.jpg", 40, 20, 0));
  auto window = c.Open(1);
  const int h1 = window->height();
  EXPECT_EQ(h1, 180) << "size kind 1 opens 180 pixels square";
  // The heights run 180, 134, 152 and back to 180. A layout change applies the difference between
  // two layouts, so going round leaves no drift, and choosing the current layout again must not
  // add its extra a second time.
  window->OnCommand(CLeadInfoDlg::ID_LAYOUT1 + 2);
  EXPECT_EQ(window->GetLayout(), 3);
  EXPECT_EQ(window->height(), h1 - 46);
  EXPECT_FALSE(window->HasCaption());
  // In layout 3 the keyword box still exists and can be fetched; it is just hidden.
  EXPECT_TRUE(window->GetDlgItem(CLeadInfoDlg::IDC_KEYWORDS)->isHidden());
  window->OnCommand(CLeadInfoDlg::ID_LAYOUT1 + 4);
  EXPECT_EQ(window->height(), h1 - 46 + 18);
  EXPECT_TRUE(window->IsPhotoShown());
  // The same layout again changes nothing.
  window->OnCommand(CLeadInfoDlg::ID_LAYOUT1 + 4);
  EXPECT_EQ(window->height(), h1 - 46 + 18);
  window->OnCommand(CLeadInfoDlg::ID_LAYOUT1);
  EXPECT_EQ(window->height(), h1);
  EXPECT_TRUE(window->HasCaption());

  // 38 - 20 = 18 is the same step the window took from layout 3 to layout 5 above.
  EXPECT_EQ(CLeadInfoDlg::ExtraHeight(2), 20);
  EXPECT_EQ(CLeadInfoDlg::ExtraHeight(4), 38);
  // The side halves with a step of the size kind: 360 for 0, 180 for 1 and 45, an eighth, for 3.
  EXPECT_EQ(CLeadInfoDlg::SideOfSizeKind(0), 360);
  EXPECT_EQ(CLeadInfoDlg::SideOfSizeKind(3), 45);
}

TEST(CLeadInfoDlg, KeywordsContentsAndThePhotoButton) {
  InfoFixture c;
  SetTexts(*c.points, c.id, "t", "", "text", "");
  auto window = c.Open(1);
  // With no keywords the button shows a general word in their place and is disabled, so its text
  // alone does not tell whether keywords exist.
  EXPECT_EQ(window->GetDlgItemText(CLeadInfoDlg::IDC_KEYWORDS), Sj("キーワード"));
  EXPECT_FALSE(window->IsDlgItemEnabled(CLeadInfoDlg::IDC_KEYWORDS));
  EXPECT_EQ(window->GetDlgItemText(CLeadInfoDlg::IDC_PHOTO), Sj("写真"));
  EXPECT_FALSE(window->IsDlgItemEnabled(CLeadInfoDlg::IDC_PHOTO));
  EXPECT_FALSE(window->IsDlgItemEnabled(CLeadInfoDlg::IDC_LINK)) << "no link text";
  EXPECT_EQ(window->GetPictureAreaText(), "text");

  SetTexts(*c.points, c.id, "t", "k1 k2", "text", MakeJpeg(c.dir, "a.jpg", 40, 20, 0), "/nowhere/x.pdf");
  auto photo = c.Open(1);
  EXPECT_EQ(photo->GetDlgItemText(CLeadInfoDlg::IDC_KEYWORDS), "k1 k2");
  EXPECT_TRUE(photo->IsDlgItemEnabled(CLeadInfoDlg::IDC_KEYWORDS));
  EXPECT_TRUE(photo->IsDlgItemEnabled(CLeadInfoDlg::IDC_PHOTO));
  // The photo and the contents share one area. While the photo fills it there is no text to style,
  // so the text reads as empty and the font item is greyed.
  EXPECT_EQ(photo->GetPictureAreaText(), "") << "the photo is shown";
  EXPECT_FALSE(photo->IsMenuItemEnabled(CLeadInfoDlg::ID_FONT)) << "no style while the photo is shown";
  // The button switches that area from the photo to the contents. Its own caption stays the same,
  // so the state has to be read from the area.
  photo->ClickButton(CLeadInfoDlg::IDC_PHOTO);
  EXPECT_EQ(photo->GetDlgItemText(CLeadInfoDlg::IDC_PHOTO), Sj("写真"));
  EXPECT_EQ(photo->GetPictureAreaText(), "text");
  EXPECT_TRUE(photo->IsMenuItemEnabled(CLeadInfoDlg::ID_FONT));
}

TEST(CLeadInfoDlg, AnExifOrientationOfSixShowsThePhotoUpright) {
  InfoFixture c;
  SetTexts(*c.points, c.id, "t", "", "", MakeJpeg(c.dir, "turned.jpg", 40, 20, 6));
  auto turned = c.Open(2);
  ASSERT_TRUE(turned->HasPhoto());
  // Orientation 6 means a quarter turn, so the stored 40 x 20 comes out as 20 x 40.
  EXPECT_EQ(turned->GetPhotoSize().cx, 20);
  EXPECT_EQ(turned->GetPhotoSize().cy, 40);
  // This file carries an Exif segment as well, so the size kept here shows that the value decides
  // and not the mere presence of the segment.
  SetTexts(*c.points, c.id, "t", "", "", MakeJpeg(c.dir, "plain.jpg", 40, 20, 1));
  auto plain = c.Open(2);
  EXPECT_EQ(plain->GetPhotoSize().cx, 40);
  EXPECT_EQ(plain->GetPhotoSize().cy, 20);
}

TEST(CLeadInfoDlg, APinnedWindowCannotBeDraggedAndRendersAtLeastAHundredPixels) {
  InfoFixture c;
  SetTexts(*c.points, c.id, "t", "", "text", "");
  // Layout 3 has no caption, so the drag from the middle cannot depend on one.
  auto window = c.Open(3);
  const QPoint middle(window->width() / 2, window->height() / 2);
  c.Mouse(window.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, middle);
  c.Mouse(window.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, middle + QPoint(30, 10));
  c.Mouse(window.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, middle + QPoint(30, 10));
  // The window opened at (10, 10) and the drag added (30, 10).
  EXPECT_EQ(window->pos(), QPoint(40, 20)) << "dragged from anywhere while free";

  window->OnCommand(CLeadInfoDlg::ID_PIN);
  ASSERT_TRUE(window->IsPinned());
  EXPECT_TRUE(window->IsMenuItemChecked(CLeadInfoDlg::ID_PIN));
  // The point is given in the parent's coordinates, hence the (40, 20) of the moved window.
  // HT_SYSMENU in place of a caption hit is what keeps the drag below from moving it.
  EXPECT_EQ(window->HitTestMoveResize(POINT{40 + middle.x(), 20 + middle.y()}), HT_SYSMENU);
  c.Mouse(window.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, middle);
  c.Mouse(window.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, middle + QPoint(40, 40));
  c.Mouse(window.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, middle + QPoint(40, 40));
  EXPECT_EQ(window->pos(), QPoint(40, 20)) << "pinned: not dragged";

  // Zoomed out to 50 x 80: rendered at 100 x 160 and shown reduced.
  window->resize(50, 80);
  ASSERT_TRUE(window->IsRenderedValid());
  EXPECT_EQ(window->RenderedBitmap().Width(), 100);
  EXPECT_EQ(window->RenderedBitmap().Height(), 160);
  window->resize(120, 60);
  EXPECT_EQ(window->RenderedBitmap().Width(), 200);
  EXPECT_EQ(window->RenderedBitmap().Height(), 100);

  // A maximised window cannot be pinned.
  auto other = c.Open(1);
  other->ToggleMaximized();
  EXPECT_TRUE(other->IsMaximized());
  EXPECT_FALSE(other->IsMenuItemEnabled(CLeadInfoDlg::ID_PIN));
  // The command is sent directly, past the greyed menu item, so the refusal has to lie in the
  // command as well.
  other->OnCommand(CLeadInfoDlg::ID_PIN);
  EXPECT_FALSE(other->IsPinned());
}

TEST(CLeadInfoDlg, TheLinkOpensFilesAndAddressesThroughTheDesktopOnly) {
  InfoFixture c;
  // LinkOpenMessage turns the opener's result into the text to show, with an empty string for no
  // message. A code without wording of its own, such as 7, is shown by its number.
  EXPECT_EQ(LinkOpenMessage(SHELL_OPEN_OK), "");
  EXPECT_EQ(LinkOpenMessage(2), Sj("指定されたファイルが見つかりません"));
  EXPECT_EQ(LinkOpenMessage(31), "") << "the opener has said what it could not open";
  EXPECT_EQ(LinkOpenMessage(7), Sj("エラー 7"));

  // Both files really exist, so these two cases get past the check that stops "/nowhere/x.pdf".
  const std::string doc = c.dir.Write("plan.pdf", "%PDF");
  const std::string script = c.dir.Write("run.sh", "#!/bin/sh\n");
  const struct {
    std::string link;
    int answer;          // the answer to a question, 0 when none may be asked
    std::size_t opened;  // requests that reach the desktop
    const char* message;
  } cases[] = {
      {"https://example.org/a", 0, 1, nullptr},
      {doc, 0, 1, nullptr},
      {"/nowhere/x.pdf", 0, 0, "指定されたファイルが見つかりません"},
      {script, vn::IDNO, 0, "指定したファイルへのアクセスが拒否されました。"},
  };
  for (const auto& k : cases) {
    SetTexts(*c.points, c.id, "t", "", "text", "", k.link);
    // The link is set before the window is made, so a fresh window is opened for each case.
    auto window = c.Open(1);
    // The sink takes the requests in place of the desktop and, like the boxes, is made anew in
    // each round, so the counts start from zero.
    vntest::ScopedOpenSink sink(true);
    vntest::ScopedMessageBoxes boxes;
    if (k.answer) boxes.Answer(k.answer);
    window->ClickButton(CLeadInfoDlg::IDC_LINK);
    EXPECT_EQ(sink.requests.size(), k.opened) << k.link;
    for (const vn::OpenRequest& r : sink.requests) EXPECT_NE(r.kind, vn::OpenRequest::Program) << k.link;
    if (k.message) {
      ASSERT_FALSE(boxes.Boxes().empty()) << k.link;
      // The last box is compared because the script case shows its question before the message.
      EXPECT_EQ(boxes.Boxes().back().text, Sj(k.message)) << k.link;
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << k.link;
    }
  }
}

TEST(CLeadInfoDlg, APhotoOnTheWebIsFetchedOnlyWhenAsked) {
  InfoFixture c;
  int fetched = 0;
  const std::string jpeg = MakeJpeg(c.dir, "web.jpg", 40, 20, 0);
  // The replacement downloader writes the local JPEG and counts its calls; it returns true when
  // all the bytes were written. It refers to the local `fetched`, so it must be taken out again
  // before the test ends.
  RasDownloader previous = Ras::SetDownloader([&fetched, jpeg](const char*, FILE* out) {
    ++fetched;
    std::ifstream in(jpeg, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  });
  SetTexts(*c.points, c.id, "t", "", "text", "https://example.org/photo.jpg");
  auto window = c.Open(4);
  // The record's picture is a web address, so the window opens as one without a photo: layout 4
  // falls back to 2 although there are contents.
  EXPECT_EQ(fetched, 0) << "opening fetches nothing";
  EXPECT_FALSE(window->HasPhoto());
  EXPECT_EQ(window->GetLayout(), 2);
  EXPECT_TRUE(window->IsMenuItemEnabled(CLeadInfoDlg::ID_FETCH_PHOTO));
  // The window's pop-up is menu 143's first, with the download item above its last separator; choosing it
  // fetches the photo.
  std::vector<int> ids;
  {
    // The hook notes the ids in menu order and then answers with the download item. A 0 in the
    // list is a separator. The hook is in place for this block alone.
    const auto hook = vntest::ScopedSet(vn::SetPopupMenuHook, [&ids](const vn::PopupMenu& m) {
      for (const vn::PopupItem& item : m.items) ids.push_back(item.id);
      return int{CLeadInfoDlg::ID_FETCH_PHOTO};
    });
    window->OnContextMenu();
  }
  EXPECT_EQ(ids, (std::vector<int>{32931, 32932, 32933, 32934, 32935, 0, 32936, 32937, 32938,
                                   CLeadInfoDlg::ID_FETCH_PHOTO, 0, 32939}));
  EXPECT_EQ(fetched, 1);
  EXPECT_TRUE(window->HasPhoto());
  EXPECT_TRUE(window->IsPhotoShown());
  // Once the photo is there the item has nothing left to do and is greyed.
  EXPECT_FALSE(window->IsMenuItemEnabled(CLeadInfoDlg::ID_FETCH_PHOTO));
  // Just EXPECT checks stand above, so this line is reached even after one of them fails.
  Ras::SetDownloader(previous);
}

TEST(CLeadInfoDlg, TheCaptionOpensTheFormAndAReadOnlyLayerOrLockedFeatureKeepsItsData) {
  InfoFixture c;
  CPuxView view(c.f.doc, nullptr, PuxViewLinks{});
  view.resize(400, 300);
  c.f.doc.SetViewHooks(&view);
  view.OnInitialUpdate();
  // In this mode a right press on the caption leads to the attribute form and not to the pop-up
  // menu.
  view.SetCommandMode(CM_EDIT_ATTRIBUTES);
  SetTexts(*c.points, c.id, "t", "", "text", "");
  genedit::ScopedStubForms forms;
  // The form's edit is replaced by a fixed change of the title, and the hook below presses OK in
  // every case, so whether the change is kept depends on the layer and the feature alone.
  forms.point = [](GENPNT&, GENATR& a) { a.texts[0] = "changed"; };
  vntest::ScopedModalHook ok([](vn::CDialog& d) { d.PressOK(); });
  const struct {
    bool readOnly;
    int status;
    bool stored;
  } cases[] = {{false, ST_NORMAL, true}, {true, ST_NORMAL, false}, {false, 4, false}};
  for (const auto& k : cases) {
    c.points->SetReadOnly(k.readOnly);
    c.points->Points()[c.id].status = k.status;
    // The first case leaves "changed" in the record. Without this reset the later ones would find
    // that text even though nothing was stored.
    c.points->GetAttributeRecord(c.id)->texts[0] = "t";
    // Both counts are taken after the resets, so the checks below see just what the form did.
    const int count = c.points->GetModifiedCount();
    const int made = forms.made;
    auto window = std::make_unique<CLeadInfoDlg>(&c.f.doc, &view);
    LeadTarget target;
    target.Set(c.points, c.id);
    window->SetTarget(target, 1, 1);
    window->Create();
    window->show();
    vntest::ScopedPopups popups(0);
    // Layout 1 has a caption, and a point 5 pixels below the top edge lies in it.
    c.Mouse(window.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 5));
    EXPECT_TRUE(popups.shown.empty()) << "the form, not the menu";
    EXPECT_EQ(forms.made, made + 1);
    EXPECT_EQ(c.points->GetAttributeRecord(c.id)->texts[0], k.stored ? "changed" : "t");
    // A discarded form must not count as an edit either.
    EXPECT_EQ(c.points->GetModifiedCount(), count + (k.stored ? 1 : 0));
  }
  // The view was declared after the fixture and goes first, so the document gets the fixture's own
  // hooks back before that.
  c.f.doc.SetViewHooks(&c.f.hooks);
}

TEST(CInfoModeDlg, OkStoresTheLeaderAndLayoutSettings) {
  DocFixture f;
  BackgroundDisplayFlags flags = f.doc.DisplayFlags();
  flags.value[BDI_INFO_FORM] = 2;
  flags.value[BDI_INFO_SIZE] = 3;
  flags.value[BDI_LEADER_STYLE] = 3;
  f.doc.SetInfoModeSettings(flags, false);
  // DoModal runs this hook while the dialog is open, so it has to be installed before the call.
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    // The layout is stored from 1 and the size from 0: layout 2 is the button at offset 1, while
    // size 3 is the one at offset 3. The same shift shows in the results, where offset 4 is stored
    // as layout 5 and the first size button as 0.
    EXPECT_TRUE(d.IsDlgButtonChecked(CInfoModeDlg::IDC_LAYOUT1 + 1));
    EXPECT_TRUE(d.IsDlgButtonChecked(CInfoModeDlg::IDC_SIZE1 + 3));
    d.CheckDlgButton(CInfoModeDlg::IDC_LAYOUT1 + 4, true);
    d.CheckDlgButton(CInfoModeDlg::IDC_SIZE1, true);
    d.CheckDlgButton(CInfoModeDlg::IDC_AREA1 + 2, true);
    d.CheckDlgButton(CInfoModeDlg::IDC_LEADER1 + 1, false);
    d.PressOK();
  });
  CInfoModeDlg dialog(&f.doc);
  ASSERT_EQ(dialog.DoModal(), vn::IDOK);
  const BackgroundDisplayFlags& now = f.doc.DisplayFlags();
  EXPECT_EQ(now.value[BDI_INFO_FORM], 5);
  EXPECT_EQ(now.value[BDI_INFO_SIZE], 0);
  EXPECT_EQ(now.value[BDI_AREA_FORM], 2);
  EXPECT_EQ(now.place[BDF_LEADER_INFO + 1], 0);
  // The hook does not touch the leader style. A dialog that built its settings afresh instead of
  // starting from the document's would lose the 3.
  EXPECT_EQ(now.value[BDI_LEADER_STYLE], 3) << "the style kept";
}

// ---- Opening windows ----------------------------------------------------------------------------------------

namespace {

struct PointsOnView {
  PointsOnView() : view(f.doc, nullptr, PuxViewLinks{}) {
    points = AddGenEditLayer(f.doc, GEOM_POINT);
    // Label anchors come from the user layer's own drawer.
    points->SetDrawer(std::make_unique<GenDraw>(nullptr, points));
    view.resize(600, 500);
    f.doc.SetViewHooks(&view);
    view.OnInitialUpdate();
    view.show();
  }
  // This body runs before the members go. The callouts are children of the view, and the view is
  // destroyed before the document, so the document has to let go of both here.
  ~PointsOnView() {
    f.doc.CloseAllCallouts();
    f.doc.SetViewHooks(&f.hooks);
  }
  // The title is "p" and the feature's number. There are contents but no photo, so opening a
  // window needs no picture file.
  int Add(double x, double y) {
    const int id = gentest::AddPoint(*points, genedit::At(x, y).x, genedit::At(x, y).y);
    SetTexts(*points, id, "p" + std::to_string(id), "", "text", "");
    // The view shows the millidegree square the features lie in.
    view.ZoomToRect(MapRect{genedit::At(0.0, 0.0).x, genedit::At(0.0, 0.0).y, genedit::At(0.001, 0.001).x,
                            genedit::At(0.001, 0.001).y});
    return id;
  }
  // The visible information windows in the order of the document's list. The pointers do not own
  // them and end with the window, so the tests call this again after a change.
  std::vector<CLeadInfoDlg*> Windows() {
    std::vector<CLeadInfoDlg*> out;
    for (const CalloutPtr& w : f.doc.Windows().callouts) {
      if (auto* info = dynamic_cast<CLeadInfoDlg*>(w.get()); info && info->isVisible()) out.push_back(info);
    }
    return out;
  }
  DocFixture f;
  CPuxView view;
  Gen* points = nullptr;
};

}  // namespace

TEST(CLeadInfoDlg, TwoOverlappingFeaturesOpenTwoWindowsFiveRightAndSixteenDown) {
  PointsOnView v;
  v.Add(0.0005, 0.0005);
  v.Add(0.0005, 0.0005);
  ASSERT_TRUE(v.view.OpenInfoWindowsAt(genedit::At(0.0005, 0.0005)));
  std::vector<CLeadInfoDlg*> windows = v.Windows();
  ASSERT_EQ(windows.size(), 2u);
  POINT at{};
  ASSERT_TRUE(v.view.MapToScreen(FPOINT{genedit::At(0.0005, 0.0005).x, genedit::At(0.0005, 0.0005).y}, at));
  // The first window starts 2 pixels right of the feature's point on the screen, and the second
  // follows at (7, 16) from that point.
  EXPECT_EQ(windows[0]->pos(), QPoint(at.x + 2, at.y));
  EXPECT_EQ(windows[1]->x() - windows[0]->x(), 5);
  EXPECT_EQ(windows[1]->y() - windows[0]->y(), 16);
  EXPECT_EQ(windows[0]->GetKind(), LEAD_INFO);

  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(v.view.OpenInfoWindowsAt(genedit::At(0.5, 0.5)));
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "nothing found is told";
  // A click that finds nothing leaves the windows already open.
  EXPECT_EQ(v.Windows().size(), 2u);
}

TEST(CLeadInfoDlg, OpenAllTwiceOpensNothingNewAndCoincidingAnchorsStepAside) {
  PointsOnView v;
  v.Add(0.0004, 0.0005);
  v.Add(0.0004, 0.0005);
  v.Add(0.0006, 0.0007);
  // grab() paints the view at once, so the layer's drawer has drawn the points before the windows
  // are placed.
  v.view.grab();
  ASSERT_TRUE(v.f.doc.OpenAllInfoWindows());
  std::vector<CLeadInfoDlg*> windows = v.Windows();
  ASSERT_EQ(windows.size(), 3u);
  // The first two points coincide, so the second window steps aside by (4, 6). This is a different
  // step from the (5, 16) used for a click.
  EXPECT_EQ(windows[1]->x() - windows[0]->x(), 4);
  EXPECT_EQ(windows[1]->y() - windows[0]->y(), 6);
  // False means that nothing was opened: the three features have their windows already.
  EXPECT_FALSE(v.f.doc.OpenAllInfoWindows());
  EXPECT_EQ(v.Windows().size(), 3u);
}

TEST(CLeadInfoDlg, AnotherRecordReplacesTheWindowShownLastAndTheSameRecordNothing) {
  PointsOnView v;
  const int a = v.Add(0.0002, 0.0002);
  const int b = v.Add(0.0006, 0.0006);
  v.f.doc.ShowInfoWindowReplacing(v.points, a);
  ASSERT_EQ(v.Windows().size(), 1u);
  CLeadInfoDlg* first = v.Windows()[0];
  EXPECT_EQ(first->GetFeatureId(), a);
  // QRect's right() is left + width - 1, so the window touches the view's last column.
  EXPECT_EQ(first->geometry().right(), v.view.width() - 1) << "top right of the view";
  // The window is moved off its opening place, so that the check at the end can tell a place taken
  // over from the usual top right.
  first->move(30, 40);
  v.f.doc.ShowInfoWindowReplacing(v.points, a);
  ASSERT_EQ(v.Windows().size(), 1u);
  // The pointers are compared because a new window for the same feature would pass a check of its
  // number. After `b` is shown, `first` must not be used any more.
  EXPECT_EQ(v.Windows()[0], first) << "the same record changes nothing";
  v.f.doc.ShowInfoWindowReplacing(v.points, b);
  ASSERT_EQ(v.Windows().size(), 1u);
  EXPECT_EQ(v.Windows()[0]->GetFeatureId(), b);
  EXPECT_EQ(v.Windows()[0]->pos(), QPoint(30, 40)) << "on the place of the one replaced";
}

TEST(CLeadInfoDlg, AnInfoWndLineOpensTheWindowAsItWasAndIsWrittenBack) {
  vntest::TempDir dir;
  // Two points are written so that feature 2, which the window line refers to, exists.
  docfiles::WritePointGen(dir, "p.gen", {{139.70, 35.68}, {139.71, 35.69}});
  const std::string line = "InfoWnd=2,1,0,0,10,20,190,200,-14,400,0,128,Face,255,2,1,0,16777215,0,0,0,0,0,0,0";
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({"GenFile=p.gen", line}));
  DocFixture f;
  CPuxView view(f.doc, nullptr, PuxViewLinks{});
  view.resize(600, 500);
  // The view has to be the document's hooks before the work file is read, since it makes the
  // windows its lines ask for.
  f.doc.SetViewHooks(&view);
  view.OnInitialUpdate();
  ASSERT_EQ(f.doc.ReadWorkFile(path), FR_SUCCESS);
  CLeadInfoDlg* window = nullptr;
  for (const CalloutPtr& w : f.doc.Windows().callouts) {
    if (auto* info = dynamic_cast<CLeadInfoDlg*>(w.get())) window = info;
  }
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetFeatureId(), 2);
  EXPECT_EQ(window->GetLayout(), 1);
  EXPECT_FALSE(window->IsLeaderShown());
  // The 10 and 20 of the line come back as the window's corner.
  EXPECT_EQ(window->pos(), QPoint(10, 20));
  EXPECT_EQ(window->GetCurrentStyle().color, 255u);
  EXPECT_EQ(window->GetCurrentStyle().horizontal, 1);
  EXPECT_FALSE(window->isHidden());
  const std::vector<std::string> out = workfiles::WrittenLines(f.doc, dir.Path() + "/out.wrk");
  int lines = 0;
  for (const std::string& l : out) {
    // rfind from position 0 can match just at the start of the text, so this skips lines that do
    // not begin with the key.
    if (l.rfind("InfoWnd=", 0) != 0) continue;
    ++lines;
    // The whole line is compared, so fields the test does not look at one by one must survive
    // reading and writing too.
    EXPECT_EQ(l, line);
  }
  EXPECT_EQ(lines, 1) << "written from the window, not kept as read";
  // A window whose feature was deleted goes with it.
  auto* gen = dynamic_cast<Gen*>(window->GetLayer());
  ASSERT_NE(gen, nullptr);
  // The point is merely marked deleted and keeps its slot, and the window stays open; it is the
  // writing that has to leave it out.
  gen->Points()[2].status = ST_DELETED;
  for (const std::string& l : workfiles::WrittenLines(f.doc, dir.Path() + "/gone.wrk")) {
    EXPECT_NE(l.rfind("InfoWnd=", 0), 0u) << l;
  }
  // The view goes before the document, so the windows are closed and the hooks given back first.
  f.doc.CloseAllCallouts();
  f.doc.SetViewHooks(&f.hooks);
}

// The text area reaches the window's edges; the frame is drawn over it so the window does not read as a blank
// piece of map.
TEST(CLeadInfoDlg, TheFrameIsDrawnOverTheTextArea) {
  InfoFixture c;
  SetTexts(*c.points, c.id, "t", "", "text", "");
  // Layout 1 has a caption and layout 3 has none, so the frame is checked with and without one.
  for (int layout : {1, 3}) {
    auto window = c.Open(layout);
    const QImage shot = vntest::UnitPicture(window->grab().toImage());
    ASSERT_FALSE(shot.isNull());
    const int w = shot.width(), h = shot.height();
    // One point on the left, right and bottom edge. The side points lie three quarters down, away
    // from the caption: a picture of 180 x 180 is read at (0, 135), (179, 135) and (90, 179).
    for (const QPoint p : {QPoint(0, h * 3 / 4), QPoint(w - 1, h * 3 / 4), QPoint(w / 2, h - 1)}) {
      // The mask drops the alpha byte, so just the grey of the frame is compared.
      EXPECT_EQ(shot.pixel(p) & 0xFFFFFFu, 0x808080u) << layout << " " << p.x() << "," << p.y();
    }
  }
}
