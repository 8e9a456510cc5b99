#pragma once
// An HTTP server on 127.0.0.1 for tests, on threads of its own: each connection reads one request, records
// it, and sends the scripted reply, then closes (or holds the connection silent until the server stops).
// It also serves as a proxy: a proxied request's target is the absolute URI. The handler runs on the
// connection threads, several at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vntest {

class LocalHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // "/path?query", or the absolute URI when asked as a proxy, or "host:port" for CONNECT
    std::string head;    // the request line and the header lines as received
    // The value of a header (first match, case-insensitive name), empty when absent.
    std::string Header(const std::string& name) const {
      size_t pos = head.find("\r\n");
      while (pos != std::string::npos && pos + 2 < head.size()) {
        size_t start = pos + 2;
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(start, end - start);
        size_t colon = line.find(':');
        if (colon == name.size() && SameText(line.substr(0, colon), name)) {
          size_t v = colon + 1;
          while (v < line.size() && line[v] == ' ') ++v;
          return line.substr(v);
        }
        pos = end;
      }
      return {};
    }
  };
  struct Reply {
    std::string bytes;        // sent as they stand (status line, headers, body)
    bool holdSilent = false;  // after the bytes, keep the connection open and send nothing more (up to 5 s)
    // After the bytes, `repeat` again and again, a pause of `repeatEveryMs` before each, until the client
    // closes, the server stops or `repeatForMs` have passed.
    std::string repeat;
    int repeatEveryMs = 0;
    int repeatForMs = 5000;
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
      return;
    }
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }
  ~LocalHttpServer() {
    // Closing the write end wakes every thread polling the read end.
    if (m_stop[1] >= 0) ::close(m_stop[1]);
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& t : m_connections) t.join();
    if (m_stop[0] >= 0) ::close(m_stop[0]);
    if (m_listen >= 0) ::close(m_listen);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  std::vector<Request> Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }
  // Bytes sent as repeats, over every connection so far.
  std::uint64_t RepeatedBytes() const { return m_repeated.load(); }

  // A complete reply with a Content-Length (or without one: the body ends with the connection).
  static Reply Respond(int status, const std::string& body, const std::string& headers = {},
                       bool contentLength = true) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + (status == 200 ? "OK" : "Status") + "\r\n";
    if (contentLength) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += headers;
    text += "Connection: close\r\n\r\n";
    return Reply{text + body, false};
  }
  static Reply Redirect(int status, const std::string& location) {
    return Respond(status, {}, "Location: " + location + "\r\n");
  }

  // A loopback port on which nothing listens.
  static int ClosedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
  }

 private:
  static bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  }

  // Waits until `fd` is readable; false when the server stops or the time runs out first.
  bool WaitReadable(int fd, int timeoutMs = -1) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    for (;;) {
      int n = ::poll(fds, 2, timeoutMs);
      if (n == 0) return false;
      if (n < 0) continue;
      if (fds[1].revents) return false;
      if (fds[0].revents) return true;
    }
  }

  void AcceptLoop() {
    for (;;) {
      if (!WaitReadable(m_listen)) return;
      int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      m_connections.emplace_back([this, c] { Serve(c); });
    }
  }

  void Serve(int c) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      if (!WaitReadable(c)) {
        ::close(c);
        return;
      }
      ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) {
        ::close(c);
        return;
      }
      head.append(buffer, static_cast<size_t>(n));
    }
    head.resize(head.find("\r\n\r\n") + 2);
    Request request;
    request.head = head;
    size_t sp1 = head.find(' ');
    size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) {
      request.method = head.substr(0, sp1);
      request.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(request);
    }
    Reply reply = m_handler(request);
    size_t sent = 0;
    while (sent < reply.bytes.size()) {
      ssize_t n = ::send(c, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    if (!reply.repeat.empty()) SendRepeats(c, reply);
    if (reply.holdSilent) {
      // Silent until the client gives up (it closes) or the server stops; a client that never gives up
      // sees the connection close after a while rather than hang its test.
      while (WaitReadable(c, 5000) && ::recv(c, buffer, sizeof buffer, 0) > 0) {
      }
    }
    ::close(c);
  }

  void SendRepeats(int c, const Reply& reply) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.repeatForMs);
    char buffer[256];
    while (std::chrono::steady_clock::now() < end) {
      // A pause that ends early when the server stops or the client closes (or writes).
      if (reply.repeatEveryMs > 0 && WaitReadable(c, reply.repeatEveryMs)) {
        if (::recv(c, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
      }
      pollfd stop{m_stop[0], POLLIN, 0};
      if (::poll(&stop, 1, 0) > 0) return;
      size_t sent = 0;
      while (sent < reply.repeat.size()) {
        ssize_t n = ::send(c, reply.repeat.data() + sent, reply.repeat.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
        m_repeated += static_cast<std::uint64_t>(n);
      }
    }
  }

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  int m_stop[2] = {-1, -1};
  std::thread m_acceptor;
  std::vector<std::thread> m_connections;  // touched by the acceptor thread only until it has ended
  mutable std::mutex m_mutex;
  std::vector<Request> m_requests;
  std::atomic<std::uint64_t> m_repeated{0};
};

}  // namespace vntest
