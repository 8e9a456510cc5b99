#include "platform/ComPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/MessageBox.h"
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

std::string g_serialDevRoot = "/dev";
std::string g_serialSysRoot = "/sys/class/tty";

// Most machines have ttyS0-31 whether or not a UART is behind them; the kernel reports the port type, 0
// for none. Without that report the device is offered.
bool HasSerialHardware(const std::string& name) {
  const std::string folder = g_serialSysRoot.back() == '/' ? g_serialSysRoot : g_serialSysRoot + "/";
  FILE* f = std::fopen((folder + name + "/type").c_str(), "r");
  if (!f) return true;
  int type = 0;
  const bool read = std::fscanf(f, "%d", &type) == 1;
  std::fclose(f);
  return !read || type != 0;
}

std::string ComPortMessage(const char* utf8Format, int port) {
  char text[256];
  std::snprintf(text, sizeof text, Utf8ToSjis(utf8Format).c_str(), port);
  return text;
}

// The message of a failed step; the handle is closed afterwards.
bool FailComPort(const std::string& message, int fd) {
  const int saved = errno;
  if (fd >= 0) ::close(fd);
  errno = saved;
  ShowComError(message);
  return false;
}

}  // namespace

std::string ComPortDevicePath(int port) {
  if (g_comResolver) return g_comResolver(port);
  if (port < kComPortFirst || port > kComPortLast) return {};
  static const char* const kFamilies[] = {"/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS"};
  return kFamilies[(port - 1) / 10] + std::to_string((port - 1) % 10);
}

std::vector<std::string> ListSerialDevices() {
  // Families in the order a GPS receiver most likely is: USB adapters first, built-in ports last.
  static const char* const kSerialFamilies[] = {"ttyUSB", "ttyACM", "rfcomm", "ttyAMA", "ttyS"};
  struct Found {
    std::size_t family;
    long number;
    std::string name;
  };
  std::vector<Found> found;
  DIR* dir = ::opendir(g_serialDevRoot.c_str());
  if (!dir) return {};
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    for (std::size_t f = 0; f < std::size(kSerialFamilies); ++f) {
      const std::size_t len = std::strlen(kSerialFamilies[f]);
      if (name.size() <= len || name.compare(0, len, kSerialFamilies[f]) != 0) continue;
      if (name.find_first_not_of("0123456789", len) != std::string::npos) continue;
      if (f == std::size(kSerialFamilies) - 1 && !HasSerialHardware(name)) continue;
      found.push_back({f, std::strtol(name.c_str() + len, nullptr, 10), name});
    }
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.family != b.family ? a.family < b.family : a.number < b.number;
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  const std::string folder = g_serialDevRoot.back() == '/' ? g_serialDevRoot : g_serialDevRoot + "/";
  for (const Found& f : found) paths.push_back(folder + f.name);
  return paths;
}

void SetSerialDeviceRoots(std::string devRoot, std::string sysRoot) {
  g_serialDevRoot = devRoot.empty() ? "/dev" : std::move(devRoot);
  g_serialSysRoot = sysRoot.empty() ? "/sys/class/tty" : std::move(sysRoot);
}

int ComPortNumberOfDevice(const std::string& device) {
  for (int port = kComPortFirst; port <= kComPortLast; ++port) {
    if (ComPortDevicePath(port) == device) return port;
  }
  return 0;
}

std::string ComPortLabel(int port) {
  const std::string path = ComPortDevicePath(port);
  return path.empty() ? "COM" + std::to_string(port) : path;
}

namespace {

// Opens `path`; the messages name the port by `label` ("COM%d" with the number, or the device path).
bool OpenComPortAt(const std::string& path, int baud, const std::function<std::string(const char*)>& message) {
  g_comPath = path;
  if (path.empty()) {
    errno = ENODEV;
    return FailComPort(message("ポートのオープンに失敗しました。"), -1);
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailComPort(message("ポートのオープンに失敗しました。"), -1);
  // Not shared: a second open of the device is refused while we hold it.
  if (::ioctl(fd, TIOCEXCL) != 0) return FailComPort(message("ポートのオープンに失敗しました。"), fd);
  termios tio {};
  if (::tcgetattr(fd, &tio) != 0) return FailComPort(message("ポートのDCB取得に失敗しました。"), fd);
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  ::cfsetispeed(&tio, ComPortSpeed(baud));
  ::cfsetospeed(&tio, ComPortSpeed(baud));
  // Reads return at once with what is there.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return FailComPort(message("ポートのDCB設定に失敗しました。"), fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return FailComPort(message("ポートのタイムアウト設定に失敗しました。"), fd);
  }
  // Receivers powered from the handshake lines need DTR and RTS; a device without modem lines (a
  // pseudo-terminal) refuses this, which does not matter.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)::ioctl(fd, TIOCMBIS, &lines);
  g_comFd = fd;
  return true;
}

}  // namespace

bool OpenComPort(int port, int baud) {
  CloseComPort();
  return OpenComPortAt(ComPortDevicePath(port), baud, [port](const char* rest) {
    return ComPortMessage((std::string("COM%d ") + rest).c_str(), port);
  });
}

bool OpenComPort(const std::string& device, int baud) {
  CloseComPort();
  return OpenComPortAt(device, baud, [&device](const char* rest) { return Utf8ToSjis(device + " " + rest); });
}

bool IsComPortOpen() { return g_comFd >= 0; }

int ReadComPort(char* buffer, int capacity) {
  if (g_comFd < 0 || !buffer || capacity <= 0) return 0;
  // A plain non-blocking read, not a look at the queue size first: the driver moves what it still holds
  // into the queue as the read finds the queue empty, so a read of 0 means nothing is waiting at all.
  const ssize_t n = ::read(g_comFd, buffer, static_cast<std::size_t>(capacity));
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
