#pragma once
// The HTTP transport over libcurl: a session runs a set of GET transfers at once on the calling thread (one
// multi handle, polled; no worker threads) and returns when every one has ended. Only http and https, on
// redirects too (at most five, never from https to http); TLS verification on; credentials written in a URL
// go out as Basic over https, over plain http only with the caller's consent, and after a redirect only
// to the same scheme, host and port (or up to https on the same host). The body of a status other than
// 200 is never read. URLs are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vn {

// How one transfer ended; the values are the outcome codes of the download entry points.
enum class HttpEnd : int {
  Other = 0,          // a status other than 200, a refused URL, redirect or body, or a local failure
  Ok = 1,             // status 200 and the whole body delivered
  Failed = 2,         // a transfer error once the server was reached (reset, TLS, stall)
  CannotConnect = 3,  // the host or the proxy was not resolved or not reached
};

// The proxy of a session. With `fromSettings` each scheme takes its own proxy ("http://host:port", empty
// for none) and no bypass list; otherwise http_proxy, https_proxy and no_proxy of the environment apply.
struct HttpProxyChoice {
  bool fromSettings = false;
  std::string http;
  std::string https;
};

struct HttpLimits {
  int connectTimeoutMs = 10000;  // name resolution and connection
  int stallTimeoutMs = 20000;    // nothing received once connected
  int deadlineMs = 0;            // the whole of each transfer, redirects included, from the start; 0: none
  int maxRedirects = 5;
  long maxHostConnections = 6;
};

// One GET. The body of a 200 response goes to `sink` as it arrives (a false return ends the transfer as
// a local failure); any other response ends its transfer once its headers are in.
struct HttpTransfer {
  std::string url;
  bool allowCredentialsOverHttp = false;
  std::uint64_t maxBody = 0;  // a longer body ends the transfer as HttpEnd::Other
  std::function<bool(const char* data, std::size_t size)> sink;

  HttpEnd end = HttpEnd::Other;  // set by HttpSession::Run
  long status = 0;               // the last HTTP status received, 0 for none
};

class HttpSession {
 public:
  // Null when libcurl cannot make its multi handle.
  static std::unique_ptr<HttpSession> Open(const std::string& userAgent, const HttpProxyChoice& proxy,
                                           const HttpLimits& limits);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  const HttpProxyChoice& Proxy() const { return m_proxy; }
  const HttpLimits& Limits() const { return m_limits; }

  // Runs the transfers to their ends; each gets its `end` and `status`.
  void Run(HttpTransfer* transfers, std::size_t count);

 private:
  HttpSession() = default;
  void* m_multi = nullptr;
  std::string m_userAgent;
  HttpProxyChoice m_proxy;
  HttpLimits m_limits;
};

// The parts of an absolute http or https URL (UTF-8) that tell its server; false for any other text.
struct HttpUrlServer {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string port;    // the scheme's default when the URL names none
  bool hasUser = false;
};
bool HttpServerOfUrl(const std::string& url, HttpUrlServer& out);

// Whether credentials written in a URL of this scheme ("http", "https") may go out.
bool HttpMaySendCredentials(const std::string& scheme, bool allowOverHttp);
// Whether a redirect from one absolute URL to another may be followed: both http or https, and not from
// https to http. `keepCredentials` tells whether the credentials of the first may go to the second: the
// same scheme, host and port, or https on the same host.
bool HttpMayFollowRedirect(const std::string& fromUrl, const std::string& toUrl, bool* keepCredentials);

}  // namespace vn
