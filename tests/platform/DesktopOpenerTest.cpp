/*
 * Checks what the user is told when the desktop cannot open an address, a file or a program. A
 * sink stands in for the desktop, recording each request and giving a preset answer, while a
 * second recorder catches the message boxes. Addresses and files report their own failure in a
 * box; starting a program only returns false.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/DesktopOpener.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"

TEST(DesktopOpener, TellsTheUserWhatCouldNotBeOpened) {
  // The expected texts are CP932 while the targets are UTF-8. ASCII addresses are the same bytes
  // in both, so they are appended without conversion.
  const std::string noBrowser = "ブラウザを起動できません。\n次のアドレスをブラウザで開いてください。\n\n"_sj;
  const std::string noHandler = "指定したファイルに関連づけられたアプリケーションが見つかりません。\n\n"_sj;
  struct Case {
    vn::OpenRequest::Kind kind;
    std::string target;  // UTF-8
    bool desktopOpens;
    bool result;
    bool handedOn;      // the desktop was asked
    std::string shown;  // CP932; empty: no box
  } cases[] = {
      {vn::OpenRequest::Url, "https://maps.gsi.go.jp/?ll=35.1,139.2&z=17", true, true, true, ""},
      {vn::OpenRequest::Url, "https://maps.gsi.go.jp/?ll=35.1,139.2&z=17", false, false, true,
       noBrowser + "https://maps.gsi.go.jp/?ll=35.1,139.2&z=17"},
      {vn::OpenRequest::Url, "http://example.com/東京", false, false, true, noBrowser + "http://example.com/東京"_sj},
      // CP932 has no such character: the address is shown percent-encoded, so it still works when copied.
      {vn::OpenRequest::Url, "https://example.com/\xF0\x9F\x97\xBE", false, false, true,
       noBrowser + "https://example.com/%F0%9F%97%BE"},
      // Not a web address: refused before the desktop is asked, without a box.
      {vn::OpenRequest::Url, "ftp://example.com/x", false, false, false, ""},
      {vn::OpenRequest::File, "/data/写真/a.jpg", true, true, true, ""},
      {vn::OpenRequest::File, "/data/写真/a.jpg", false, false, true, noHandler + "/data/写真/a.jpg"_sj},
      {vn::OpenRequest::File, "", false, false, false, ""},
  };
  for (const Case& c : cases) {
    // New recorders for each case keep the counts below from including earlier requests or boxes.
    vntest::ScopedOpenSink sink(c.desktopOpens);
    vntest::ScopedMessageBoxes boxes;
    const bool result =
        c.kind == vn::OpenRequest::Url ? vn::OpenUrlInDesktop(c.target) : vn::OpenFileInDesktop(c.target);
    EXPECT_EQ(result, c.result) << c.target;
    // A refused target, such as the ftp address or the empty file name, must not reach the desktop
    // at all. This tells a refusal from a desktop that failed, as both return false.
    EXPECT_EQ(sink.requests.size(), c.handedOn ? 1u : 0u) << c.target;
    if (c.shown.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.target;
      continue;
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.target;
    EXPECT_EQ(boxes.Boxes()[0].text, c.shown) << c.target;
    // The type packs buttons and icon into one number, so each part is masked out before
    // comparing.
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_OK);
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_ICONMASK, vn::MB_ICONEXCLAMATION);
  }
}

TEST(DesktopOpener, StartingAProgramLeavesTheReportToTheCaller) {
  vntest::ScopedOpenSink sink(false);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(vn::StartProgram("update-mime-database", {"/tmp/x"}));
  // The request did reach the desktop, so the missing box is not due to an early refusal.
  ASSERT_EQ(sink.requests.size(), 1u);
  EXPECT_TRUE(boxes.Boxes().empty());
}
