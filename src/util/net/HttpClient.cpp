/*
 * Runs HTTP GETs, singly or as a batch, and delivers the bodies to memory or to a file. A session
 * is opened with the proxy settings of that moment; a transfer then carries its URL, a size limit
 * and a sink that receives the bytes. The proxy provider and the user's answers about sending
 * logins over plain http are shared by all calls in the process. The batch only looks answers up,
 * so AskLoginOverHttp has to run before it for the user's consent to count.
 */
#include "util/net/HttpClient.h"

#include <map>
#include <new>
#include <utility>

#include "platform/Sjis.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"

// HttpGetBatch casts the transfer's end straight to an outcome, so the two sets of numbers must
// agree.
static_assert(HTTP_OTHER == static_cast<int>(vn::HttpEnd::Other) && HTTP_OK == static_cast<int>(vn::HttpEnd::Ok) &&
              HTTP_FAILED == static_cast<int>(vn::HttpEnd::Failed) &&
              HTTP_CANNOT_CONNECT == static_cast<int>(vn::HttpEnd::CannotConnect));

namespace {

// A local static is built on first use, so a provider can be installed even while other globals
// are being initialised.
HttpProxyProvider& ProxyProvider() {
  static HttpProxyProvider provider;
  return provider;
}

// "http://host:port" from the settings' texts; empty (a direct connection) without a host.
std::string ProxyUrl(const std::string& host, const std::string& port) {
  if (host.empty()) return {};
  std::string url = "http://" + vn::SjisToUtf8(host);
  if (!port.empty()) url += ":" + vn::SjisToUtf8(port);
  return url;
}

// The UTF-8 form libcurl takes: bytes outside ASCII and spaces percent-encoded, as a browser sends them.
std::string WireUrl(const std::string& url) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = vn::SjisToUtf8(url);
  std::string out;
  out.reserve(utf8.size());
  for (unsigned char c : utf8) {
    // A blank (0x20) becomes "%20". An existing "%" passes unchanged, so a URL that is already
    // encoded is not encoded twice.
    if (c >= 0x80 || c == ' ') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

vn::HttpLimits LimitsOf(const HttpGetOptions& options, int deadlineMs) {
  vn::HttpLimits limits;
  limits.connectTimeoutMs = options.connectTimeoutMs;
  limits.stallTimeoutMs = options.stallTimeoutMs;
  limits.deadlineMs = deadlineMs;
  return limits;
}

// The server of a plain http URL with a login ("host:port"), empty for any other URL.
std::string LoginServerOverHttp(const std::string& url) {
  vn::HttpUrlServer server;
  // Parses the same wire form that is later requested, so the question and the transfer concern
  // the same server.
  if (!vn::HttpServerOfUrl(WireUrl(url), server) || server.scheme != "http" || !server.hasUser) return {};
  return server.host + ":" + server.port;
}

// Holds both yes and no under "host:port", so URLs on one server share an answer and another port
// is asked about separately.
std::map<std::string, bool>& LoginOverHttpAnswers() {
  static std::map<std::string, bool> answers;
  return answers;
}

std::unique_ptr<vn::HttpSession> OpenSession(const HttpGetOptions& options, int deadlineMs) {
  vn::HttpProxyChoice proxy;
  if (ProxyProvider()) {
    // The provider is called for each session, so changed settings take effect with the next one.
    const HttpProxySettings settings = ProxyProvider()();
    if (settings.enabled) {
      proxy.fromSettings = true;
      proxy.http = ProxyUrl(settings.httpHost, settings.httpPort);
      proxy.https = ProxyUrl(settings.httpsHost, settings.httpsPort);
    }
  }
  return vn::HttpSession::Open("veldenoka", proxy, LimitsOf(options, deadlineMs));
}

// Appends to a body; a body that cannot grow ends its transfer and is reported once the batch is over.
struct BodySink {
  std::string* body;
  std::size_t* shortOf;
  bool operator()(const char* data, std::size_t size) const {
    try {
      body->append(data, size);
      return true;
    } catch (const std::bad_alloc&) {
      *shortOf = body->size() + size;
      // The exception is turned into false here so that it does not travel through the transfer
      // code that called the sink.
      return false;
    }
  }
};

void ReportShortage(std::size_t size) {
  // Zero means that no body ran short; larger sizes are capped at the int maximum before the cast.
  if (size > 0) ShowOutOfMemory(size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size));
}

// One GET through its own session; false when no session could be made.
bool RunSingle(const char* url, std::uint64_t maxBytes, const HttpGetOptions& options,
               std::function<bool(const char*, std::size_t)> sink, vn::HttpTransfer& transfer) {
  auto session = OpenHttpSession(options);
  if (!session) {
    ShowLastErrorMessage("Error HttpOpen.");
    return false;
  }
  // A null URL becomes an empty one, since a std::string cannot be built from null.
  transfer.url = WireUrl(url ? url : "");
  transfer.allowCredentialsOverHttp = options.allowCredentialsOverHttp;
  transfer.maxBody = maxBytes;
  transfer.sink = std::move(sink);
  session->Run(&transfer, 1);
  return true;
}

}  // namespace

HttpProxyProvider SetHttpProxyProvider(HttpProxyProvider provider) {
  return std::exchange(ProxyProvider(), std::move(provider));
}

std::unique_ptr<vn::HttpSession> OpenHttpSession(const HttpGetOptions& options) { return OpenSession(options, 0); }

bool AskLoginOverHttp(const std::string& url) {
  const std::string server = LoginServerOverHttp(url);
  if (server.empty()) return false;
  auto& answers = LoginOverHttpAnswers();
  // A recorded no is returned as well, so the user is not asked again until the answers are
  // forgotten.
  if (const auto found = answers.find(server); found != answers.end()) return found->second;
  const std::string text = "タイルURLのユーザー名とパスワードを、暗号化されない http で "_sj + vn::Utf8ToSjis(server) +
                           " に送信しますか？"_sj;
  const bool yes = vn::AfxMessageBox(text, vn::MB_YESNO | vn::MB_ICONQUESTION | vn::MB_DEFBUTTON2) == vn::IDYES;
  answers[server] = yes;
  return yes;
}

// Never shows a box: a server that has not been asked about counts as a no.
bool LoginOverHttpAgreed(const std::string& url) {
  const std::string server = LoginServerOverHttp(url);
  if (server.empty()) return false;
  const auto& answers = LoginOverHttpAnswers();
  const auto found = answers.find(server);
  return found != answers.end() && found->second;
}

void ForgetLoginOverHttpAnswers() { LoginOverHttpAnswers().clear(); }

std::vector<HttpBatchResult> HttpGetBatch(const std::vector<std::string>& urls, const HttpGetOptions& options) {
  // Sized once and not resized afterwards, because the sinks keep addresses of the bodies inside
  // it. Results stand in the order of the URLs.
  std::vector<HttpBatchResult> results(urls.size());
  if (urls.empty()) return results;
  auto session = OpenSession(options, options.batchDeadlineMs);
  if (!session) {
    results[0].outcome = HTTP_CANNOT_CONNECT;
    ShowLastErrorMessage("Error HttpOpen.");
    return results;
  }
  std::vector<vn::HttpTransfer> transfers(urls.size());
  std::size_t shortOf = 0;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    transfers[i].url = WireUrl(urls[i]);
    // Decided for each URL, so consent for one server does not let a login go to another in the
    // same batch.
    transfers[i].allowCredentialsOverHttp = options.allowCredentialsOverHttp || LoginOverHttpAgreed(urls[i]);
    transfers[i].maxBody = kHttpBatchMaxBody;
    transfers[i].sink = BodySink{&results[i].body, &shortOf};
  }
  session->Run(transfers.data(), transfers.size());
  for (std::size_t i = 0; i < urls.size(); ++i) {
    results[i].outcome = static_cast<int>(transfers[i].end);
    // Swapping with an empty string gives the memory of a partial body back, which clear() need
    // not do.
    if (results[i].outcome != HTTP_OK) std::string().swap(results[i].body);
  }
  // Comes after the run, so several failed bodies lead to one report, with the size recorded last.
  ReportShortage(shortOf);
  return results;
}

bool HttpGetToMemory(const char* url, std::string& body, std::uint64_t maxBytes, const HttpGetOptions& options) {
  body.clear();
  std::size_t shortOf = 0;
  vn::HttpTransfer transfer;
  // The end state is looked at only when a session ran; a body that broke off is discarded below.
  bool ok = RunSingle(url, maxBytes, options, BodySink{&body, &shortOf}, transfer) && transfer.end == vn::HttpEnd::Ok;
  if (!ok) std::string().swap(body);
  ReportShortage(shortOf);
  return ok;
}

// The caller keeps the stream: it is neither flushed nor closed here, and after a failure it may
// already hold part of the body.
bool HttpGetToFile(const char* url, FILE* stream, std::uint64_t maxBytes, const HttpGetOptions& options) {
  if (!stream) return false;
  // A short write returns false, which ends the transfer as a failed sink does.
  auto write = [stream](const char* data, std::size_t size) { return std::fwrite(data, 1, size, stream) == size; };
  vn::HttpTransfer transfer;
  return RunSingle(url, maxBytes, options, write, transfer) && transfer.end == vn::HttpEnd::Ok;
}
