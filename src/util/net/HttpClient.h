#pragma once
// Every download of the program: a batch of URLs fetched in parallel on the calling thread (the view's
// tiles), and single GETs into memory or into an open file. Only http and https, GET only, status 200 is
// success. The proxy comes from the program's settings through a provider the application installs, else
// from http_proxy, https_proxy and no_proxy. URLs are CP932 text as the rest of the system keeps them.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpSession.h"

// Outcome of one URL of a batch.
enum HttpOutcome : int {
  HTTP_OTHER = 0,           // a status other than 200, a refused URL, redirect or body, or a local failure
  HTTP_OK = 1,              // status 200, the whole body received
  HTTP_FAILED = 2,          // a transfer error after the server was reached (reset, TLS, stall)
  HTTP_CANNOT_CONNECT = 3,  // the host or the proxy was not resolved or not reached
};

// The largest tile body a batch accepts; a larger one ends that URL with HTTP_OTHER.
constexpr std::uint64_t kHttpBatchMaxBody = 16u * 1024u * 1024u;

struct HttpGetOptions {
  // Credentials written in the URL ("user:pass@") go out as Basic over https; over plain http only when the
  // user agreed to that for this URL.
  bool allowCredentialsOverHttp = false;
  // Limits of one transfer: reaching the server, and silence once connected. Tests shorten them.
  int connectTimeoutMs = 10000;
  int stallTimeoutMs = 20000;
  // Every URL of a batch has ended by then, so that no paint waits on a server that trickles.
  int batchDeadlineMs = 60000;
};

// The user's consent to send the login written in a URL over plain http, asked once per server (host and
// port) and kept while the program runs. Batches send the login to a server only with it.
// Asks when the server has no answer yet (a Yes/No box, No the default); the answer, true for Yes.
bool AskLoginOverHttp(const std::string& url);
// The answer kept for the server of a URL; false when not asked.
bool LoginOverHttpAgreed(const std::string& url);
// Drops every kept answer.
void ForgetLoginOverHttpAnswers();

// The program's proxy settings as the application keeps them (CP932 texts).
struct HttpProxySettings {
  bool enabled = false;   // proxyServer
  std::string httpHost;   // proxyAdrsHttp
  std::string httpPort;   // proxyPortHttp
  std::string httpsHost;  // proxyAdrsHttps
  std::string httpsPort;  // proxyPortHttps
};
// The application installs the provider of its current settings; without one (or with the settings off)
// the environment's proxy variables apply. Returns the previous provider.
using HttpProxyProvider = std::function<HttpProxySettings()>;
HttpProxyProvider SetHttpProxyProvider(HttpProxyProvider provider);

// A session with the user agent, limits and the proxy chosen as above; null when it cannot be made.
std::unique_ptr<vn::HttpSession> OpenHttpSession(const HttpGetOptions& options = {});

// One result of a batch: `body` holds the whole body when `outcome` is HTTP_OK, else it is empty.
struct HttpBatchResult {
  int outcome = HTTP_OTHER;
  std::string body;
};
// Fetches every URL at once (at most 6 connections per host) and returns when all have ended, one result
// per URL in the same order. Bodies above kHttpBatchMaxBody fail. An empty list returns at once.
std::vector<HttpBatchResult> HttpGetBatch(const std::vector<std::string>& urls, const HttpGetOptions& options = {});

// A single GET into memory: true with the whole body in `body`; false on any failure or when the body
// exceeds `maxBytes` (`body` is then empty).
bool HttpGetToMemory(const char* url, std::string& body, std::uint64_t maxBytes, const HttpGetOptions& options = {});
// A single GET written to the open stream as it arrives: true on success; false on any failure, a failed
// write or a body above `maxBytes` (the bytes written so far stay in the stream).
bool HttpGetToFile(const char* url, FILE* stream, std::uint64_t maxBytes, const HttpGetOptions& options = {});
