// Downloads take the proxy the user set in the program's settings, as they stand at each download.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "util/net/HttpClient.h"

namespace {

TEST(AppHttpProxy, DownloadsFollowTheProgramsProxySettings) {
  {
    StartedApp s;
    AppSettings& settings = s.app.Settings();
    settings.proxyServer = 0;
    settings.proxyAdrsHttp = "proxy1";
    settings.proxyPortHttp = "8080";
    settings.proxyAdrsHttps = "proxy2";
    settings.proxyPortHttps = "8443";
    auto session = OpenHttpSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->Proxy().fromSettings);

    settings.proxyServer = 1;
    session = OpenHttpSession();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->Proxy().fromSettings);
    EXPECT_EQ(session->Proxy().http, "http://proxy1:8080");
    EXPECT_EQ(session->Proxy().https, "http://proxy2:8443");
  }
  // Without the program the environment decides again.
  auto session = OpenHttpSession();
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->Proxy().fromSettings);
}

}  // namespace
