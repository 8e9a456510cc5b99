/*
 * Checks the dialogs that link to web sites and the one for the proxy settings. The download page
 * comes from a maker function given to the document, which then keeps the window and toggles it.
 * The note and proxy dialogs run modally, so their clicks and checks sit in a hook that must be
 * installed before DoModal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "controls/HrefStatic.h"
#include "document/PuxDoc.h"
#include "gui/background/GsimapDlg.h"
#include "gui/background/GuiBackgroundUi.h"
#include "links/ProxyNameDlg.h"
#include "links/WebDownLoadDlg.h"
#include "platform/windows/MessageBox.h"
#include "view/AppSettings.h"

TEST(WebLinks, TheDownloadPageIsMadeOnceAndToggled) {
  CPuxDoc doc;
  int made = 0;
  // The maker has to be set before the first OnWebDownload. It counts its calls, so that three
  // toggles can be shown to make a single window.
  doc.SetWebDownloadMaker([&](CPuxDoc& d) -> std::unique_ptr<ToolWindow> {
    ++made;
    return std::make_unique<CWebDownLoadDlg>(d);
  });
  doc.OnWebDownload();
  ASSERT_NE(doc.GetWebDownloadWindow(), nullptr);
  auto* page = dynamic_cast<vn::CDialog*>(doc.GetWebDownloadWindow());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  doc.OnWebDownload();
  EXPECT_FALSE(page->isVisible());
  doc.OnWebDownload();
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(dynamic_cast<vn::CDialog*>(doc.GetWebDownloadWindow()), page);
  EXPECT_EQ(made, 1);

  auto* kiban = page->Item<CHrefStatic>(1181);
  ASSERT_NE(kiban, nullptr);
  EXPECT_EQ(kiban->m_link, "https://www.gsi.go.jp/kiban/index.html");
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
  // "begins with"; any other address gives npos.
  EXPECT_EQ(page->Item<CHrefStatic>(1184)->m_link.rfind("http://", 0), 0u) << "the one plain-http site";
  for (int id = 1181; id <= 1188; ++id) {
    ASSERT_NE(page->Item<CHrefStatic>(id), nullptr) << id;
    if (id != 1184) EXPECT_EQ(page->Item<CHrefStatic>(id)->m_link.rfind("https://", 0), 0u) << id;
  }

  // The GSI button hides the page and asks for the download's folder, kind and zoom.
  ScopedGuiBackgroundUi ui;
  int dialogs = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++dialogs;
    EXPECT_EQ(d.TemplateId(), CGsimapDlg::IDD);
  });
  // The click runs the folder dialog before it returns, so the hook and the background UI must
  // already be in place.
  page->ClickButton(CWebDownLoadDlg::IDC_GSIMAP);
  EXPECT_FALSE(page->isVisible());
  EXPECT_EQ(dialogs, 1);
}

TEST(WebLinks, TheNotePageLinksTheTerms) {
  int shown = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++shown;
    for (int id = 1171; id <= 1178; ++id) {
      auto* link = d.Item<CHrefStatic>(id);
      ASSERT_NE(link, nullptr) << id;
      EXPECT_EQ(link->m_link.rfind("https://", 0), 0u) << id;
    }
    EXPECT_EQ(d.Item<CHrefStatic>(1176)->m_link, "https://newspat.csis.u-tokyo.ac.jp/");
  });
  CWebNoteDlg note;
  note.DoModal();
  EXPECT_EQ(shown, 1);
}

TEST(WebLinks, ProxySettingsNeedEveryTextWhileOn) {
  struct Case {
    const char* name;
    bool on;
    const char* texts[4];
    const char* message;  // UTF-8; null: stored
  };
  // In the second case all four texts are empty, yet one message is expected: checking stops at
  // the first empty field, the HTTP address.
  const Case cases[] = {
      {"secure port empty", true, {"proxy", "8080", "proxy", ""}, "Secureサーバーのポートを入力して下さい。"},
      {"http address empty", true, {"", "", "", ""}, "HTTPサーバーのアドレスを入力して下さい。"},
      {"http port empty", true, {"proxy", "", "proxy", "8443"}, "HTTPサーバーのポートを入力して下さい。"},
      {"secure address empty", true, {"proxy", "8080", "", "8443"}, "Secureサーバーのアドレスを入力して下さい。"},
      {"all given", true, {"proxy", "8080", "sproxy", "8443"}, nullptr},
      {"off keeps the texts as they are", false, {"a", "", "", ""}, nullptr},
  };
  for (const Case& c : cases) {
    AppSettings settings;
    // A value that no case enters, so that a refused OK can be told from one that stored the
    // texts.
    settings.proxyPortHttps = "1";
    vntest::ScopedMessageBoxes boxes;
    bool ended = false;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_FALSE(d.IsDlgItemEnabled(CProxyNameDlg::IDC_HTTP_HOST)) << c.name;
      // The fields start disabled because fresh settings have the proxy off; this click enables
      // them. In the "off" case they stay disabled, and the texts put into them are stored all the
      // same.
      if (c.on) d.ClickButton(CProxyNameDlg::IDC_USE);
      EXPECT_EQ(d.IsDlgItemEnabled(CProxyNameDlg::IDC_HTTPS_PORT), c.on) << c.name;
      EXPECT_EQ(d.IsDlgItemEnabled(1177), c.on) << c.name;
      const int ids[] = {CProxyNameDlg::IDC_HTTP_HOST, CProxyNameDlg::IDC_HTTP_PORT, CProxyNameDlg::IDC_HTTPS_HOST,
                         CProxyNameDlg::IDC_HTTPS_PORT};
      for (int i = 0; i < 4; ++i) d.SetDlgItemText(ids[i], c.texts[i]);
      d.PressOK();
      // Read right after OK: a refused press leaves the dialog open, which the checks after
      // DoModal need to know.
      ended = d.IsEnded();
    });
    CProxyNameDlg dlg(settings);
    dlg.DoModal();
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message)) << c.name;
      EXPECT_FALSE(ended) << c.name;
      EXPECT_EQ(settings.proxyServer, 0) << c.name;
      EXPECT_EQ(settings.proxyPortHttps, "1") << c.name << ": nothing stored";
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    EXPECT_TRUE(ended) << c.name;
    EXPECT_EQ(settings.proxyServer, c.on ? 1 : 0) << c.name;
    EXPECT_EQ(settings.proxyAdrsHttp, c.texts[0]) << c.name;
    EXPECT_EQ(settings.proxyPortHttps, c.texts[3]) << c.name;
  }
}
