#include "util/net/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#include "TestSupport.h"
#include "support/LocalHttpServer.h"

namespace {

using vntest::LocalHttpServer;

// Bytes that are not one short repeat, so a lost or doubled chunk shows.
std::string Pattern(size_t size) {
  static const std::string block = [] {
    std::string b(65521, '\0');
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return b;
  }();
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes.append(block, 0, std::min(block.size(), size - bytes.size()));
  return bytes;
}

// A loopback port whose listener never accepts and whose queue is full: connections to it hang.
class UnansweringPort {
 public:
  UnansweringPort() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 0);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // One finished connection fills a queue of length 0; later connection attempts are dropped.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  ~UnansweringPort() {
    ::close(m_filler);
    ::close(m_listen);
  }
  int Port() const { return m_port; }

 private:
  int m_listen = -1;
  int m_filler = -1;
  int m_port = 0;
};

const char* const kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                       "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Every test starts without proxy variables and without an installed proxy provider, so a proxy set on the
// machine never sees the loopback requests; both are put back afterwards.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kProxyVariables) {
      if (const char* value = ::getenv(name)) m_savedEnv[name] = value;
      ::unsetenv(name);
    }
    m_savedProvider = SetHttpProxyProvider(nullptr);
  }
  void TearDown() override {
    SetHttpProxyProvider(m_savedProvider);
    for (const char* name : kProxyVariables) ::unsetenv(name);
    for (const auto& [name, value] : m_savedEnv) ::setenv(name.c_str(), value.c_str(), 1);
  }

  static HttpGetOptions Quick() {
    HttpGetOptions options;
    options.connectTimeoutMs = 500;
    options.stallTimeoutMs = 300;
    return options;
  }

  // A server whose replies are chosen by path.
  static LocalHttpServer::Reply Route(const LocalHttpServer::Request& r) {
    const std::string& t = r.target;
    if (t == "/empty") return LocalHttpServer::Respond(200, "");
    if (t == "/mega") return LocalHttpServer::Respond(200, Pattern(1000000));
    if (t == "/missing") return LocalHttpServer::Respond(404, "not here");
    if (t == "/moved") return LocalHttpServer::Redirect(302, "/target");
    if (t == "/target") return LocalHttpServer::Respond(200, "target");
    if (t == "/stall") return {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", true};
    if (t == "/silent") return {"", true};
    if (t.rfind("/chain/", 0) == 0) {
      int n = std::atoi(t.c_str() + 7);
      return n > 0 ? LocalHttpServer::Redirect(302, "/chain/" + std::to_string(n - 1))
                   : LocalHttpServer::Respond(200, "end");
    }
    if (t == "/to-ftp") return LocalHttpServer::Redirect(302, "ftp://127.0.0.1/file");
    if (t == "/to-file") return LocalHttpServer::Redirect(301, "file:///etc/passwd");
    if (t == "/see-other") return LocalHttpServer::Redirect(303, "http://" + r.Header("Host") + "/target");
    if (t.rfind("/size/", 0) == 0) return LocalHttpServer::Respond(200, Pattern(std::stoul(t.substr(6))));
    if (t.rfind("/unsized/", 0) == 0) return LocalHttpServer::Respond(200, Pattern(std::stoul(t.substr(9))), {}, false);
    return LocalHttpServer::Respond(200, "path " + t);
  }

 private:
  std::map<std::string, std::string> m_savedEnv;
  HttpProxyProvider m_savedProvider;
};

TEST_F(HttpClientTest, BatchGivesEachUrlItsOutcome) {
  LocalHttpServer server(Route);
  const std::string closed = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/tile.png";
  UnansweringPort unanswering;
  const std::string hanging = "http://127.0.0.1:" + std::to_string(unanswering.Port()) + "/tile.png";
  struct Case {
    std::string url;
    int outcome;
    std::optional<std::string> body;  // checked when given
  };
  const std::vector<Case> cases = {
      {server.Url("/empty"), HTTP_OK, std::string()},
      {server.Url("/mega"), HTTP_OK, Pattern(1000000)},
      {server.Url("/missing"), HTTP_OTHER, std::string()},
      {closed, HTTP_CANNOT_CONNECT, std::string()},
      {hanging, HTTP_CANNOT_CONNECT, std::string()},
      {server.Url("/moved"), HTTP_OK, std::string("target")},
      {server.Url("/see-other"), HTTP_OK, std::string("target")},
      {server.Url("/stall"), HTTP_FAILED, std::string()},
      {server.Url("/silent"), HTTP_FAILED, std::string()},
      {server.Url("/a/b.png?x=1&y=2"), HTTP_OK, std::string("path /a/b.png?x=1&y=2")},
  };
  std::vector<std::string> urls;
  for (const Case& c : cases) urls.push_back(c.url);

  const auto start = std::chrono::steady_clock::now();
  const std::vector<HttpBatchResult> results = HttpGetBatch(urls, Quick());
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_EQ(results.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(results[i].outcome, cases[i].outcome);
    if (cases[i].body) {
      EXPECT_TRUE(results[i].body == *cases[i].body) << results[i].body.size() << " bytes";
    }
  }
  // The stalled requests end by the stall limit, not by the server closing after five seconds.
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  for (const LocalHttpServer::Request& r : server.Requests()) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.Header("User-Agent"), "veldenoka");
    EXPECT_EQ(r.Header("Authorization"), "");
  }
}

TEST_F(HttpClientTest, ManyTilesOfOneHostAllArrive) {
  LocalHttpServer server(Route);
  std::vector<std::string> urls;
  for (int i = 0; i < 60; ++i) urls.push_back(server.Url("/t/" + std::to_string(i) + ".png"));
  // Every tile is served: limits that only a stalled server reaches, so a loaded machine gives no failures.
  HttpGetOptions options;
  options.connectTimeoutMs = 10000;
  options.stallTimeoutMs = 10000;
  const std::vector<HttpBatchResult> results = HttpGetBatch(urls, options);
  ASSERT_EQ(results.size(), urls.size());
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(results[i].outcome, HTTP_OK) << i;
    EXPECT_EQ(results[i].body, "path /t/" + std::to_string(i) + ".png");
  }
  EXPECT_EQ(server.Requests().size(), 60u);
}

TEST_F(HttpClientTest, BatchOfNothingReturnsAtOnce) {
  EXPECT_TRUE(HttpGetBatch({}).empty());
}

TEST_F(HttpClientTest, UrlThatCannotBeUsedFailsAloneWithoutBox) {
  LocalHttpServer server(Route);
  vntest::ScopedMessageBoxes boxes;
  const std::string longPath = "/" + std::string(5000, 'x');
  const std::vector<std::string> urls = {
      "",
      "not a url",
      "http://",
      "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/file",
      "file:///etc/passwd",
      "127.0.0.1:" + std::to_string(server.Port()) + "/no-scheme",
      server.Url("/fine"),
      server.Url(longPath),
  };
  const std::vector<int> expected = {HTTP_OTHER, HTTP_OTHER, HTTP_OTHER, HTTP_OTHER,
                                     HTTP_OTHER, HTTP_OTHER, HTTP_OK,    HTTP_OK};
  const std::vector<HttpBatchResult> results = HttpGetBatch(urls, Quick());
  ASSERT_EQ(results.size(), urls.size());
  for (size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(results[i].outcome, expected[i]) << urls[i].substr(0, 40);
  EXPECT_EQ(results[6].body, "path /fine");
  EXPECT_EQ(results[7].body, "path " + longPath);
  EXPECT_TRUE(boxes.Boxes().empty());
  // Only the two good URLs reached the server.
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(HttpClientTest, JapaneseTextInUrlIsSentAsUtf8) {
  LocalHttpServer server(Route);
  const std::vector<HttpBatchResult> results = HttpGetBatch({server.Url(vntest::Sj("/地図 1.png"))}, Quick());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, HTTP_OK);
  EXPECT_EQ(results[0].body, "path /%E5%9C%B0%E5%9B%B3%201.png");
}

TEST_F(HttpClientTest, RedirectsOnlyToHttpAndAtMostFive) {
  LocalHttpServer server(Route);
  struct Case {
    const char* path;
    int outcome;
  };
  const Case cases[] = {
      {"/chain/5", HTTP_OK},
      {"/chain/6", HTTP_OTHER},
      {"/to-ftp", HTTP_OTHER},
      {"/to-file", HTTP_OTHER},
  };
  std::vector<std::string> urls;
  for (const Case& c : cases) urls.push_back(server.Url(c.path));
  const std::vector<HttpBatchResult> results = HttpGetBatch(urls, Quick());
  ASSERT_EQ(results.size(), urls.size());
  for (size_t i = 0; i < urls.size(); ++i) EXPECT_EQ(results[i].outcome, cases[i].outcome) << cases[i].path;
  EXPECT_EQ(results[0].body, "end");
  EXPECT_TRUE(results[1].body.empty());
}

TEST_F(HttpClientTest, RedirectRules) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
    bool keepCredentials;
  };
  const Case cases[] = {
      {"http://a.example/x", "http://a.example/y", true, true},
      {"http://a.example/x", "http://A.EXAMPLE:80/y", true, true},
      {"http://a.example:8080/x", "http://a.example:8080/y", true, true},
      {"http://a.example:8080/x", "http://a.example:8081/y", true, false},
      {"http://a.example/x", "http://a.example:8080/y", true, false},
      {"http://a.example/x", "https://a.example/y", true, true},
      {"http://a.example/x", "https://A.Example:8443/y", true, true},
      {"https://a.example/x", "https://a.example/y", true, true},
      {"https://a.example/x", "https://a.example:443/y", true, true},
      {"https://a.example/x", "https://a.example:8443/y", true, false},
      {"https://a.example/x", "http://a.example/y", false, false},
      {"https://a.example/x", "HTTP://a.example/y", false, false},
      {"http://a.example/x", "http://b.example/y", true, false},
      {"http://a.example/x", "https://b.example/y", true, false},
      {"http://a.example/x", "ftp://a.example/y", false, false},
      {"http://a.example/x", "file:///etc/passwd", false, false},
      {"http://a.example/x", "not a url", false, false},
  };
  for (const Case& c : cases) {
    bool keep = !c.keepCredentials;
    EXPECT_EQ(vn::HttpMayFollowRedirect(c.from, c.to, &keep), c.allowed) << c.from << " -> " << c.to;
    EXPECT_EQ(keep, c.keepCredentials) << c.from << " -> " << c.to;
  }
  EXPECT_TRUE(vn::HttpMaySendCredentials("https", false));
  EXPECT_TRUE(vn::HttpMaySendCredentials("http", true));
  EXPECT_FALSE(vn::HttpMaySendCredentials("http", false));
  EXPECT_FALSE(vn::HttpMaySendCredentials("ftp", true));
}

TEST_F(HttpClientTest, UrlCredentialsGoOutOverHttpOnlyWithConsentAndNeverToAnotherServer) {
  LocalHttpServer other(Route);
  const std::string otherUrl = "http://localhost:" + std::to_string(other.Port()) + "/away";
  // The same host on another port is another server.
  const std::string otherPortUrl = "http://127.0.0.1:" + std::to_string(other.Port()) + "/away";
  LocalHttpServer server([&](const LocalHttpServer::Request& r) {
    if (r.target == "/same") return LocalHttpServer::Redirect(302, "/landing");
    if (r.target == "/elsewhere") return LocalHttpServer::Redirect(302, otherUrl);
    if (r.target == "/other-port") return LocalHttpServer::Redirect(302, otherPortUrl);
    return LocalHttpServer::Respond(200, "ok");
  });
  const std::string base = "http://user:pass@127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    const char* path;
    bool consent;
    const char* expected;  // Authorization seen by the first server's last request
  };
  const Case cases[] = {
      {"/direct", false, ""},
      {"/direct", true, "Basic dXNlcjpwYXNz"},
      {"/same", true, "Basic dXNlcjpwYXNz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.consent ? " with consent" : " without consent"));
    HttpGetOptions options = Quick();
    options.allowCredentialsOverHttp = c.consent;
    const std::vector<HttpBatchResult> results = HttpGetBatch({base + c.path}, options);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, HTTP_OK);
    const std::vector<LocalHttpServer::Request> seen = server.Requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().Header("Authorization"), c.expected);
    EXPECT_EQ(seen.back().head.find("user"), std::string::npos);
  }

  HttpGetOptions options = Quick();
  options.allowCredentialsOverHttp = true;
  const std::vector<HttpBatchResult> results = HttpGetBatch({base + "/elsewhere", base + "/other-port"}, options);
  ASSERT_EQ(results.size(), 2u);
  for (const HttpBatchResult& r : results) {
    EXPECT_EQ(r.outcome, HTTP_OK);
    EXPECT_EQ(r.body, "path /away");
  }
  ASSERT_EQ(other.Requests().size(), 2u);
  for (const LocalHttpServer::Request& r : other.Requests()) EXPECT_EQ(r.Header("Authorization"), "");
  EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic dXNlcjpwYXNz");
}

TEST_F(HttpClientTest, LoginOverHttpGoesOutOnceTheUserAgreedForItsServer) {
  LocalHttpServer server(Route);
  LocalHttpServer refused(Route);
  ForgetLoginOverHttpAnswers();
  const std::string agreedUrl = "http://me:pw@127.0.0.1:" + std::to_string(server.Port()) + "/t.png";
  const std::string refusedUrl = "http://me:pw@127.0.0.1:" + std::to_string(refused.Port()) + "/t.png";
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  boxes.Answer(vn::IDNO);
  EXPECT_TRUE(AskLoginOverHttp(agreedUrl));
  EXPECT_FALSE(AskLoginOverHttp(refusedUrl));
  // Asked once per server; https and URLs without a login ask nothing.
  EXPECT_TRUE(AskLoginOverHttp("http://other:x@127.0.0.1:" + std::to_string(server.Port()) + "/u"));
  EXPECT_FALSE(AskLoginOverHttp("https://me:pw@127.0.0.1:" + std::to_string(server.Port()) + "/"));
  EXPECT_FALSE(AskLoginOverHttp(server.Url("/no-login")));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_TYPEMASK, vn::MB_YESNO);
  EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_DEFMASK, vn::MB_DEFBUTTON2);
  EXPECT_NE(boxes.Boxes()[0].text.find("127.0.0.1:" + std::to_string(server.Port())), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].text.find("pw"), std::string::npos);
  EXPECT_TRUE(LoginOverHttpAgreed(agreedUrl));
  EXPECT_FALSE(LoginOverHttpAgreed(refusedUrl));

  const std::vector<HttpBatchResult> results = HttpGetBatch({agreedUrl, refusedUrl}, Quick());
  ASSERT_EQ(results.size(), 2u);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Basic bWU6cHc=");
  ASSERT_EQ(refused.Requests().size(), 1u);
  EXPECT_EQ(refused.Requests()[0].Header("Authorization"), "");
  ForgetLoginOverHttpAnswers();
  EXPECT_FALSE(LoginOverHttpAgreed(agreedUrl));
}

// A body that never ends: chunks of 4 KiB sent as fast as the client takes them (for up to 5 s).
LocalHttpServer::Reply Endless(const std::string& head) {
  LocalHttpServer::Reply reply{head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n", false};
  reply.repeat = "1000\r\n" + std::string(4096, 'x') + "\r\n";
  return reply;
}

TEST_F(HttpClientTest, AnswersOtherThanOkEndWithTheirHeaders) {
  LocalHttpServer server([](const LocalHttpServer::Request& r) {
    if (r.target == "/endless-404") return Endless("HTTP/1.1 404 Not Found\r\n");
    if (r.target == "/endless-500") return Endless("HTTP/1.1 500 Oops\r\n");
    if (r.target == "/endless-redirect") return Endless("HTTP/1.1 302 Found\r\nLocation: /target\r\n");
    // A redirect whose announced body never comes.
    if (r.target == "/held-redirect") {
      return LocalHttpServer::Reply{"HTTP/1.1 301 Moved\r\nLocation: /target\r\nContent-Length: 100\r\n\r\n", true};
    }
    return Route(r);
  });
  HttpGetOptions options = Quick();
  // Long enough that only the end of the headers can end these requests in time.
  options.stallTimeoutMs = 4000;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<HttpBatchResult> results = HttpGetBatch(
      {server.Url("/endless-404"), server.Url("/endless-500"), server.Url("/endless-redirect"),
       server.Url("/held-redirect")},
      options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].outcome, HTTP_OTHER);
  EXPECT_EQ(results[1].outcome, HTTP_OTHER);
  EXPECT_EQ(results[2].outcome, HTTP_OK);
  EXPECT_EQ(results[2].body, "target");
  EXPECT_EQ(results[3].outcome, HTTP_OK);
  EXPECT_EQ(results[3].body, "target");
  // Unmended, each endless body runs for the server's five seconds.
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  // What the socket buffers took before the client closed, no more.
  EXPECT_LT(server.RepeatedBytes(), 16u << 20);

  std::string body = "old";
  EXPECT_FALSE(HttpGetToMemory(server.Url("/endless-404").c_str(), body, 1000, options));
  EXPECT_TRUE(HttpGetToMemory(server.Url("/endless-redirect").c_str(), body, 1000, options));
  EXPECT_EQ(body, "target");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
}

TEST_F(HttpClientTest, TricklingServerHoldsNoBatchBeyondItsDeadline) {
  LocalHttpServer server([](const LocalHttpServer::Request& r) {
    if (r.target == "/trickle") {
      // One byte every 100 ms: never silent for the stall limit, never done.
      LocalHttpServer::Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", false};
      reply.repeat = "x";
      reply.repeatEveryMs = 100;
      return reply;
    }
    return Route(r);
  });
  HttpGetOptions options = Quick();
  options.batchDeadlineMs = 1200;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<HttpBatchResult> results = HttpGetBatch({server.Url("/trickle"), server.Url("/target")}, options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].outcome, HTTP_FAILED);
  EXPECT_TRUE(results[0].body.empty());
  EXPECT_EQ(results[1].outcome, HTTP_OK);
  EXPECT_EQ(results[1].body, "target");
  EXPECT_GE(elapsed, std::chrono::milliseconds(1100));
  // Unmended, the trickle runs for the server's five seconds.
  EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

TEST_F(HttpClientTest, TlsHandshakeThatNeverEndsIsAFailedRequest) {
  // The server takes the connection and never answers the handshake.
  LocalHttpServer server(Route);
  const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/tile.png";
  const std::vector<HttpBatchResult> results = HttpGetBatch({url}, Quick());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, HTTP_FAILED);
}

TEST_F(HttpClientTest, BatchRefusesTileBodiesAboveSixteenMebibytes) {
  LocalHttpServer server(Route);
  // The limit itself is the single GETs' cap, whose edge is tested there.
  const std::string over = std::to_string(kHttpBatchMaxBody + 1);
  // The server takes a moment to make these bodies.
  HttpGetOptions options = Quick();
  options.stallTimeoutMs = 10000;
  const std::vector<HttpBatchResult> results =
      HttpGetBatch({server.Url("/size/" + over), server.Url("/unsized/" + over), server.Url("/size/1000")}, options);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].outcome, HTTP_OTHER);
  EXPECT_TRUE(results[0].body.empty());
  EXPECT_EQ(results[1].outcome, HTTP_OTHER);
  EXPECT_TRUE(results[1].body.empty());
  EXPECT_EQ(results[2].outcome, HTTP_OK);
  EXPECT_EQ(results[2].body.size(), 1000u);
}

TEST_F(HttpClientTest, SingleGetsTakeTheirCapFromTheCaller) {
  LocalHttpServer server(Route);
  struct Case {
    std::string path;
    std::uint64_t cap;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"/size/1000", 1000, true},     {"/size/1001", 1000, false},  {"/unsized/1001", 1000, false},
      {"/unsized/1000", 1000, true},  {"/size/0", 0, true},          {"/missing", 1000, false},
      {"/moved", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string body = "old";
    const bool ok = HttpGetToMemory(server.Url(c.path).c_str(), body, c.cap, Quick());
    EXPECT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_TRUE(body == (c.path == "/moved" ? std::string("target") : Pattern(c.cap)));
    } else {
      EXPECT_TRUE(body.empty());
    }

    vntest::MemoryStream stream;
    EXPECT_EQ(HttpGetToFile(server.Url(c.path).c_str(), stream.File(), c.cap, Quick()), c.ok);
    if (c.ok) {
      EXPECT_TRUE(stream.Text() == (c.path == "/moved" ? std::string("target") : Pattern(c.cap)));
    }
  }
  std::string body;
  EXPECT_FALSE(HttpGetToMemory(server.Url("/stall").c_str(), body, 1000, Quick()));
  const std::string closed = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";
  EXPECT_FALSE(HttpGetToMemory(closed.c_str(), body, 1000, Quick()));
  EXPECT_FALSE(HttpGetToFile(server.Url("/empty").c_str(), nullptr, 1000, Quick()));
}

TEST_F(HttpClientTest, ProxySettingsGiveEachSchemeItsProxy) {
  HttpProxySettings settings{true, "proxy1", "8080", "proxy2", "8443"};
  auto restore = vntest::ScopedSet(SetHttpProxyProvider, HttpProxyProvider([&] { return settings; }));
  std::unique_ptr<vn::HttpSession> session = OpenHttpSession();
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->Proxy().fromSettings);
  EXPECT_EQ(session->Proxy().http, "http://proxy1:8080");
  EXPECT_EQ(session->Proxy().https, "http://proxy2:8443");

  settings.enabled = false;
  session = OpenHttpSession();
  ASSERT_TRUE(session);
  EXPECT_FALSE(session->Proxy().fromSettings);
}

TEST_F(HttpClientTest, RequestsGoThroughTheProxyOfTheirScheme) {
  LocalHttpServer httpProxy([](const LocalHttpServer::Request& r) { return LocalHttpServer::Respond(200, "proxied " + r.target); });
  LocalHttpServer httpsProxy([](const LocalHttpServer::Request&) { return LocalHttpServer::Respond(403, ""); });
  HttpProxySettings settings{true, "127.0.0.1", std::to_string(httpProxy.Port()), "127.0.0.1",
                             std::to_string(httpsProxy.Port())};
  auto restore = vntest::ScopedSet(SetHttpProxyProvider, HttpProxyProvider([&] { return settings; }));
  // Settings override the environment's bypass list.
  ::setenv("no_proxy", "*", 1);

  const std::vector<HttpBatchResult> results =
      HttpGetBatch({"http://tiles.example.invalid/7/113/50.png", "https://secure.example.invalid/7/1/2.png"}, Quick());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].outcome, HTTP_OK);
  EXPECT_EQ(results[0].body, "proxied http://tiles.example.invalid/7/113/50.png");
  ASSERT_EQ(httpProxy.Requests().size(), 1u);
  EXPECT_EQ(httpProxy.Requests()[0].target, "http://tiles.example.invalid/7/113/50.png");
  EXPECT_EQ(httpProxy.Requests()[0].Header("User-Agent"), "veldenoka");
  ASSERT_EQ(httpsProxy.Requests().size(), 1u);
  EXPECT_EQ(httpsProxy.Requests()[0].method, "CONNECT");
  EXPECT_EQ(httpsProxy.Requests()[0].target, "secure.example.invalid:443");
  EXPECT_EQ(results[1].outcome, HTTP_FAILED);

  // A proxy that cannot be reached reads as no connection.
  settings.httpPort = std::to_string(LocalHttpServer::ClosedPort());
  const std::vector<HttpBatchResult> unreachable = HttpGetBatch({"http://tiles.example.invalid/1.png"}, Quick());
  ASSERT_EQ(unreachable.size(), 1u);
  EXPECT_EQ(unreachable[0].outcome, HTTP_CANNOT_CONNECT);
}

TEST_F(HttpClientTest, WithoutProxySettingsTheEnvironmentDecides) {
  LocalHttpServer proxy([](const LocalHttpServer::Request& r) { return LocalHttpServer::Respond(200, "proxied"); });
  LocalHttpServer server(Route);
  HttpProxySettings off{false, "127.0.0.1", "1", "127.0.0.1", "1"};
  auto restore = vntest::ScopedSet(SetHttpProxyProvider, HttpProxyProvider([&] { return off; }));
  ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);

  std::vector<HttpBatchResult> results = HttpGetBatch({"http://tiles.example.invalid/a.png"}, Quick());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].body, "proxied");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].target, "http://tiles.example.invalid/a.png");

  ::setenv("no_proxy", "127.0.0.1", 1);
  results = HttpGetBatch({server.Url("/target")}, Quick());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].body, "target");
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

}  // namespace
