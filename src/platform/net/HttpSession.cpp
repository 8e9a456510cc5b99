/*
 * Runs a batch of HTTP GETs on one libcurl multi handle and follows redirects itself, so that each
 * new hop passes the rules on schemes and credentials. Run gives each transfer an ActiveTransfer,
 * whose address libcurl hands back to the callbacks and with the completion message. ConfigureHop
 * prepares a request, OnConnected, OnHeader and OnBody record its progress, and the loop in Run
 * either starts the next hop or stores the outcome. The callbacks run inside curl_multi_perform on
 * the calling thread, so this state has no locks. A session must not be run from two threads at
 * once.
 */
#include "platform/net/HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace vn {
namespace {

using Clock = std::chrono::steady_clock;

// Changes A to Z only, whatever the locale, and leaves the bytes of UTF-8 text alone.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// An absolute http or https URL split into what the transport needs; `url` carries no credentials.
struct HttpUrlParts {
  std::string url;
  std::string scheme;
  std::string host;
  std::string port;  // the default of the scheme when the URL names none
  std::string user;
  std::string password;
  bool hasUser = false;
};

// libcurl allocates the returned text, so it is copied and released with curl_free. On failure
// `out` keeps its old value.
bool GetUrlPart(CURLU* handle, CURLUPart part, unsigned flags, std::string& out) {
  char* text = nullptr;
  if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || !text) return false;
  out = text;
  curl_free(text);
  return true;
}

// Parses the text, checks the scheme, takes the credentials out, and reads the URL back last. On
// false, `out` may be partly filled and must not be used.
bool SplitHttpUrl(const std::string& text, HttpUrlParts& out) {
  CURLU* handle = curl_url();
  if (!handle) return false;
  bool ok = curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
            GetUrlPart(handle, CURLUPART_SCHEME, 0, out.scheme) && GetUrlPart(handle, CURLUPART_HOST, 0, out.host) &&
            !out.host.empty() && GetUrlPart(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT, out.port);
  out.scheme = LowerAscii(out.scheme);
  ok = ok && (out.scheme == "http" || out.scheme == "https");
  if (ok) {
    // Decoded, because the name and password options take plain text: "a%40b" in the URL becomes
    // "a@b".
    out.hasUser = GetUrlPart(handle, CURLUPART_USER, CURLU_URLDECODE, out.user);
    if (!GetUrlPart(handle, CURLUPART_PASSWORD, CURLU_URLDECODE, out.password)) out.password.clear();
    // Both parts are cleared before the URL is read back; otherwise out.url would still carry them
    // into the request and into redirect resolution.
    ok = curl_url_set(handle, CURLUPART_USER, nullptr, 0) == CURLUE_OK &&
         curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
         GetUrlPart(handle, CURLUPART_URL, 0, out.url);
  }
  curl_url_cleanup(handle);
  return ok;
}

// The absolute URL a Location header names, resolved against the URL it answered; empty when none.
std::string ResolveLocation(const std::string& base, const std::string& location) {
  if (location.empty()) return {};
  CURLU* handle = curl_url();
  if (!handle) return {};
  std::string url;
  if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) != CURLE_OK ||
      curl_url_set(handle, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLE_OK ||
      !GetUrlPart(handle, CURLUPART_URL, 0, url)) {
    url.clear();
  }
  curl_url_cleanup(handle);
  return url;
}

// Other 3xx codes, such as 304, are not followed and end the transfer as HttpEnd::Other.
bool IsRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One transfer while the session runs it.
struct ActiveTransfer {
  // Points into the caller's array, which must outlive Run.
  HttpTransfer* transfer = nullptr;
  CURL* easy = nullptr;
  HttpUrlParts hop;         // the URL of the current request
  bool credentials = false;  // the URL's credentials may still go out (no other host was visited)
  std::string user;
  std::string password;
  int redirects = 0;
  bool inMulti = false;
  bool connected = false;  // the current request has its connection; the stall limit runs
  Clock::time_point lastActivity;
  // Body bytes passed on for the current request; ConfigureHop sets it back to zero on each hop.
  std::uint64_t delivered = 0;
  bool bodyRefused = false;
  bool endedAtHeaders = false;  // a response other than 200 was cut off after its headers
  std::string location;         // the Location header of the current response
};

// Whether the transfer reached its server (or proxy): connected, or at least the TCP connection made
// (a TLS handshake that never ends is a failed request, not a missing connection).
bool ServerReached(const ActiveTransfer& a) {
  if (a.connected) return true;
  // The connection count and the peer's address are known once the TCP connection stands, before TLS.
  long connections = 0;
  char* address = nullptr;
  return a.easy && ((curl_easy_getinfo(a.easy, CURLINFO_NUM_CONNECTS, &connections) == CURLE_OK && connections > 0) ||
                    (curl_easy_getinfo(a.easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK && address && *address));
}

// Returning a count other than `bytes` makes libcurl abort with a write error. Bodies of other
// statuses are swallowed without reaching the sink.
size_t OnBody(char* data, size_t size, size_t count, void* context) {
  auto* a = static_cast<ActiveTransfer*>(context);
  const size_t bytes = size * count;
  a->lastActivity = Clock::now();
  long status = 0;
  curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200 || bytes == 0) return bytes;
  // Compares with the room left, and std::min keeps the subtraction from wrapping. With maxBody
  // 100 and 80 delivered, a chunk of 30 exceeds the 20 left and is refused before the sink sees
  // any of it. With maxBody 0 the first non-empty chunk is refused.
  if (bytes > a->transfer->maxBody - std::min(a->delivered, a->transfer->maxBody) ||
      (a->transfer->sink && !a->transfer->sink(data, bytes))) {
    a->bodyRefused = true;
    return 0;
  }
  a->delivered += bytes;
  return bytes;
}

// libcurl calls this once for each complete header line, the empty line that closes the headers
// included.
size_t OnHeader(char* data, size_t size, size_t count, void* context) {
  auto* a = static_cast<ActiveTransfer*>(context);
  const size_t bytes = size * count;
  a->lastActivity = Clock::now();
  const std::string line(data, bytes);
  // A status line opens a new response, so a Location from an interim one is not carried over.
  if (line.rfind("HTTP/", 0) == 0) a->location.clear();
  if (LowerAscii(line.substr(0, 9)) == "location:") {
    // "Location:" is nine characters long. With no value, `begin` lands on the line ending and
    // `end` on the colon, so end < begin gives an empty string.
    const std::size_t begin = line.find_first_not_of(" \t", 9);
    const std::size_t end = line.find_last_not_of(" \t\r\n");
    a->location = begin == std::string::npos || end < begin ? std::string() : line.substr(begin, end - begin + 1);
  }
  const bool headersEnd = line == "\r\n" || line == "\n";
  if (!headersEnd) return bytes;
  long status = 0;
  curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &status);
  // Only a 200 has a body worth reading; a redirect's target is already known from its Location.
  if (status >= 200 && status != 200) {
    a->endedAtHeaders = true;
    return 0;
  }
  return bytes;
}

// libcurl calls this when the connection is ready, TLS included, just before it sends the request.
// Resetting lastActivity here keeps connection time out of the stall limit.
int OnConnected(void* context, char*, char*, int, int) {
  auto* a = static_cast<ActiveTransfer*>(context);
  a->connected = true;
  a->lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

HttpEnd EndOfError(CURLcode code, const ActiveTransfer& a) {
  // Checked before the code, because stopping from a callback arrives as an ordinary write error.
  if (a.bodyRefused || a.endedAtHeaders) return HttpEnd::Other;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpEnd::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      // The connect timeout also covers the TLS handshake, so the code alone does not tell whether
      // the server was reached.
      return ServerReached(a) ? HttpEnd::Failed : HttpEnd::CannotConnect;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_FAILED_INIT:
      return HttpEnd::Other;
    default:
      return HttpEnd::Failed;
  }
}

}  // namespace

bool HttpServerOfUrl(const std::string& url, HttpUrlServer& out) {
  out = HttpUrlServer();
  HttpUrlParts parts;
  if (!SplitHttpUrl(url, parts)) return false;
  out.scheme = parts.scheme;
  out.host = LowerAscii(parts.host);
  out.port = parts.port;
  out.hasUser = parts.hasUser;
  return true;
}

// Schemes other than http and https never qualify, and http needs the caller's consent.
bool HttpMaySendCredentials(const std::string& scheme, bool allowOverHttp) {
  const std::string s = LowerAscii(scheme);
  return s == "https" || (s == "http" && allowOverHttp);
}

bool HttpMayFollowRedirect(const std::string& fromUrl, const std::string& toUrl, bool* keepCredentials) {
  // Set first, so each refusal below leaves it false.
  if (keepCredentials) *keepCredentials = false;
  HttpUrlParts from;
  HttpUrlParts to;
  if (!SplitHttpUrl(fromUrl, from) || !SplitHttpUrl(toUrl, to)) return false;
  if (from.scheme == "https" && to.scheme == "http") return false;
  // From http on port 80, https on port 443 of the same host keeps the credentials, while http on
  // port 8080 of that host loses them.
  if (keepCredentials) {
    const bool sameHost = LowerAscii(from.host) == LowerAscii(to.host);
    const bool sameOrigin = from.scheme == to.scheme && from.port == to.port;
    *keepCredentials = sameHost && (sameOrigin || (from.scheme == "http" && to.scheme == "https"));
  }
  return true;
}

std::unique_ptr<HttpSession> HttpSession::Open(const std::string& userAgent, const HttpProxyChoice& proxy,
                                               const HttpLimits& limits) {
  // libcurl's global setup runs once per process. Its result is kept, so after a failure each
  // later Open returns null too.
  static std::once_flag once;
  static bool initialised = false;
  std::call_once(once, [] { initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!initialised) return nullptr;
  CURLM* multi = curl_multi_init();
  if (!multi) return nullptr;
  // Transfers beyond this many per host wait inside the multi handle until a connection is free.
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, limits.maxHostConnections);
  std::unique_ptr<HttpSession> session(new HttpSession);
  session->m_multi = multi;
  session->m_userAgent = userAgent;
  session->m_proxy = proxy;
  session->m_limits = limits;
  return session;
}

HttpSession::~HttpSession() {
  if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

namespace {

// Sets every option of the current hop on a fresh or reset easy handle.
bool ConfigureHop(ActiveTransfer& a, const std::string& userAgent, const HttpProxyChoice& proxy,
                  const HttpLimits& limits) {
  CURL* e = a.easy;
  // Reset drops the previous hop's options, credentials among them, but keeps the handle's live
  // connections and caches. Each option therefore has to be set again below.
  curl_easy_reset(e);
  a.connected = false;
  a.delivered = 0;
  a.bodyRefused = false;
  a.endedAtHeaders = false;
  a.location.clear();
  // The chain stops at the first option that fails. Automatic redirects are off so that Run sees
  // each 3xx itself. The address of `a` goes to libcurl, so the object must not move while the
  // handle is in use.
  bool ok = curl_easy_setopt(e, CURLOPT_URL, a.hop.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs)) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_PRIVATE, &a) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &a) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_HEADERDATA, &a) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnConnected) == CURLE_OK &&
            curl_easy_setopt(e, CURLOPT_PREREQDATA, &a) == CURLE_OK;
  // Lets libcurl refuse a body whose announced length is over the limit, which EndOfError reports
  // as Other. OnBody counts the bytes as well, for a body without an announced length.
  if (ok && a.transfer->maxBody > 0) {
    ok = curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(a.transfer->maxBody)) == CURLE_OK;
  }
  if (ok && proxy.fromSettings) {
    // An empty proxy text means a direct connection; no bypass list, whatever the environment says.
    const std::string& p = a.hop.scheme == "https" ? proxy.https : proxy.http;
    ok = curl_easy_setopt(e, CURLOPT_PROXY, p.c_str()) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_NOPROXY, "") == CURLE_OK;
  }
  // When the credentials may not go out, the request is still sent, just without them.
  if (ok && a.credentials && HttpMaySendCredentials(a.hop.scheme, a.transfer->allowCredentialsOverHttp)) {
    ok = curl_easy_setopt(e, CURLOPT_USERNAME, a.user.c_str()) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_PASSWORD, a.password.c_str()) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK;
  }
  return ok;
}

}  // namespace

void HttpSession::Run(HttpTransfer* transfers, std::size_t count) {
  CURLM* multi = static_cast<CURLM*>(m_multi);
  // Sized once and never grown, since libcurl holds the addresses of its elements.
  std::vector<ActiveTransfer> actives(count);
  size_t running = 0;
  const auto started = Clock::now();

  auto start = [&](ActiveTransfer& a) {
    if (!ConfigureHop(a, m_userAgent, m_proxy, m_limits)) return false;
    if (curl_multi_add_handle(multi, a.easy) != CURLM_OK) return false;
    a.inMulti = true;
    return true;
  };
  auto stop = [&](ActiveTransfer& a) {
    curl_multi_remove_handle(multi, a.easy);
    a.inMulti = false;
  };

  for (size_t i = 0; i < count; ++i) {
    ActiveTransfer& a = actives[i];
    a.transfer = &transfers[i];
    // A refused URL or a failed start leaves these values as the result.
    a.transfer->end = HttpEnd::Other;
    a.transfer->status = 0;
    if (!SplitHttpUrl(a.transfer->url, a.hop)) continue;
    a.credentials = a.hop.hasUser;
    a.user = a.hop.user;
    a.password = a.hop.password;
    a.easy = curl_easy_init();
    if (a.easy && start(a)) ++running;
  }

  while (running > 0) {
    int stillRunning = 0;
    // Moves each transfer as far as it can go without blocking; the sinks are called from in here.
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // The message is no longer valid once its handle leaves the multi handle, so the result and
      // the handle are copied before stop.
      const CURLcode code = msg->data.result;
      CURL* easy = msg->easy_handle;
      ActiveTransfer* a = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      std::string target;
      // A response cut off after its headers is whole as far as the transfer cares.
      const bool answered = code == CURLE_OK || a->endedAtHeaders;
      // Must happen before the next start: the target resolves against the hop that answered, and
      // ConfigureHop clears the location.
      if (answered && IsRedirectStatus(status)) target = ResolveLocation(a->hop.url, a->location);
      // A finished handle has to leave the multi handle before it can be reset and added again for
      // another hop.
      stop(*a);
      a->transfer->status = status;
      if (!answered) {
        a->transfer->end = EndOfError(code, *a);
      } else if (status == 200) {
        a->transfer->end = a->bodyRefused ? HttpEnd::Other : HttpEnd::Ok;
      } else {
        // Holds unless a further hop starts and later overwrites it. A refused target, a missing
        // Location or a spent redirect count leaves it, along with the 3xx status. With
        // maxRedirects 5, the sixth redirect ends here.
        a->transfer->end = HttpEnd::Other;
        bool keep = false;
        HttpUrlParts next;
        if (!target.empty() && a->redirects < m_limits.maxRedirects &&
            HttpMayFollowRedirect(a->hop.url, target, &keep) && SplitHttpUrl(target, next)) {
          // Credentials a server writes into a redirect are never taken; the user's stay with their server.
          if (!keep) a->credentials = false;
          a->hop = next;
          ++a->redirects;
          // The transfer goes on under the same slot, so `running` is not lowered.
          if (start(*a)) continue;
        }
      }
      --running;
    }
    if (running == 0) break;

    // The stall limit: a connected request that has received nothing for too long fails. The deadline
    // ends every request still running, however steadily a server trickles.
    const auto now = Clock::now();
    const auto stallLimit = std::chrono::milliseconds(m_limits.stallTimeoutMs);
    const auto deadline = std::chrono::milliseconds(m_limits.deadlineMs);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started);
    auto wait = std::chrono::milliseconds(100);
    // Sleeps at most 100 ms, less near a limit: with a deadline of 5000 and 4950 elapsed, 51 ms.
    // The extra millisecond makes up for the truncation in duration_cast, so the next check finds
    // the limit passed.
    if (m_limits.deadlineMs > 0) wait = std::min(wait, deadline - elapsed + std::chrono::milliseconds(1));
    for (ActiveTransfer& a : actives) {
      if (!a.inMulti) continue;
      // A handle stopped here yields no completion message, so the count is lowered on the spot.
      // The status stays that of an earlier hop, or 0.
      if (m_limits.deadlineMs > 0 && elapsed >= deadline) {
        // Failed even when still waiting for a connection: the others of the batch held the host.
        a.transfer->end = HttpEnd::Failed;
        stop(a);
        --running;
        continue;
      }
      // Until OnConnected has run for this hop, lastActivity says nothing about it, and waiting
      // for a connection is no stall.
      if (!a.connected) continue;
      const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - a.lastActivity);
      if (silent >= stallLimit) {
        stop(a);
        a.transfer->end = HttpEnd::Failed;
        --running;
      } else {
        // With a limit of 20000 and 19960 ms of silence, this shortens the sleep to 41 ms.
        wait = std::min(wait, stallLimit - silent + std::chrono::milliseconds(1));
      }
    }
    wait = std::max(wait, std::chrono::milliseconds(0));
    // Returns early when a socket becomes ready, so the wait is only an upper bound.
    if (running > 0) curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }

  // An easy handle must be out of the multi handle before its cleanup. Slots whose URL was refused
  // have no handle to free.
  for (ActiveTransfer& a : actives) {
    if (a.inMulti) stop(a);
    if (a.easy) curl_easy_cleanup(a.easy);
  }
}

}  // namespace vn
