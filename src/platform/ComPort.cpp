#include "platform/ComPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"

namespace vn {

namespace {

int g_comFd = -1;
std::string g_comPath;
ComPortResolver g_comResolver;

speed_t ComPortSpeed(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B4800;
  }
}

std::string ComPortMessage(const char* utf8Format, int port) {
  char text[256];
  std::snprintf(text, sizeof text, Utf8ToSjis(utf8Format).c_str(), port);
  return text;
}

// The message of a failed step; the handle is closed afterwards.
bool FailComPort(const char* utf8Format, int port, int fd) {
  const int saved = errno;
  if (fd >= 0) ::close(fd);
  errno = saved;
  ShowComError(ComPortMessage(utf8Format, port));
  return false;
}

}  // namespace

std::string ComPortDevicePath(int port) {
  if (g_comResolver) return g_comResolver(port);
  if (port < kComPortFirst || port > kComPortLast) return {};
  static const char* const kFamilies[] = {"/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS"};
  return kFamilies[(port - 1) / 10] + std::to_string((port - 1) % 10);
}

std::vector<int> ExistingComPorts() {
  std::vector<int> ports;
  for (int port = kComPortFirst; port <= kComPortLast; ++port) {
    const std::string path = ComPortDevicePath(port);
    struct stat st {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) ports.push_back(port);
  }
  return ports;
}

std::string ComPortLabel(int port) {
  const std::string path = ComPortDevicePath(port);
  return path.empty() ? "COM" + std::to_string(port) : path;
}

bool OpenComPort(int port, int baud) {
  CloseComPort();
  const std::string path = ComPortDevicePath(port);
  g_comPath = path;
  if (path.empty()) {
    errno = ENODEV;
    return FailComPort("COM%d ポートのオープンに失敗しました。", port, -1);
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailComPort("COM%d ポートのオープンに失敗しました。", port, -1);
  // Not shared: a second open of the device is refused while we hold it.
  if (::ioctl(fd, TIOCEXCL) != 0) return FailComPort("COM%d ポートのオープンに失敗しました。", port, fd);
  termios tio {};
  if (::tcgetattr(fd, &tio) != 0) return FailComPort("COM%d ポートのDCB取得に失敗しました。", port, fd);
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  ::cfsetispeed(&tio, ComPortSpeed(baud));
  ::cfsetospeed(&tio, ComPortSpeed(baud));
  // Reads return at once with what is there.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return FailComPort("COM%d ポートのDCB設定に失敗しました。", port, fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return FailComPort("COM%d ポートのタイムアウト設定に失敗しました。", port, fd);
  }
  // Receivers powered from the handshake lines need DTR and RTS; a device without modem lines (a
  // pseudo-terminal) refuses this, which does not matter.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd, TIOCMBIS, &lines);
  g_comFd = fd;
  return true;
}

bool IsComPortOpen() { return g_comFd >= 0; }

int ReadComPort(char* buffer, int capacity) {
  if (g_comFd < 0 || !buffer || capacity <= 0) return 0;
  int waiting = 0;
  if (::ioctl(g_comFd, FIONREAD, &waiting) != 0 || waiting <= 0) return 0;
  const ssize_t n = ::read(g_comFd, buffer, static_cast<std::size_t>(waiting < capacity ? waiting : capacity));
  return n > 0 ? static_cast<int>(n) : 0;
}

void CloseComPort() {
  if (g_comFd < 0) return;
  ::tcflush(g_comFd, TCIOFLUSH);
  ::ioctl(g_comFd, TIOCNXCL);
  ::close(g_comFd);
  g_comFd = -1;
}

void ShowComError(const std::string& message) {
  const int code = errno;
  std::string reason = code != 0 ? Utf8ToSjis(std::strerror(code)) : std::string();
  // The device path names what "COM%d" stands for here.
  if (!g_comPath.empty()) reason = Utf8ToSjis(g_comPath) + ": " + reason;
  AfxMessageBox(message + "\n" + reason, MB_OK | MB_ICONWARNING);
}

bool WaitComPortInput(int bytes, int milliseconds) {
  if (g_comFd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int queued = 0;
    if (::ioctl(g_comFd, FIONREAD, &queued) == 0 && queued >= bytes) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Readiness tells that something arrived, not how much: with part of it there, look again shortly.
    pollfd p{g_comFd, POLLIN, 0};
    if (queued > 0 || ::poll(&p, 1, 10) > 0) ::usleep(1000);
  }
}

ComPortResolver SetComPortResolver(ComPortResolver resolver) {
  ComPortResolver previous = std::move(g_comResolver);
  g_comResolver = std::move(resolver);
  return previous;
}

}  // namespace vn
