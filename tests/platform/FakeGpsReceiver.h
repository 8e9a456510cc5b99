#pragma once
// A GPS receiver stand-in: a pseudo-terminal whose slave side every port number opens while the receiver
// lives. Send writes NMEA bytes to the master side and waits until the port has them queued.
// A write of more than the pseudo-terminal holds (64 KB) would block: keep each Send below that.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/ComPort.h"

namespace vntest {

class FakeGpsReceiver {
 public:
  // Port `port` names the pseudo-terminal, other numbers name nothing (0: every number names it).
  explicit FakeGpsReceiver(int port = 0) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    m_slave = ::ptsname(m_master);
    const std::string slave = m_slave;
    m_previous = vn::SetComPortResolver([slave, port](int n) { return port == 0 || n == port ? slave : std::string(); });
  }
  ~FakeGpsReceiver() {
    vn::CloseComPort();
    vn::SetComPortResolver(m_previous);
    if (m_master >= 0) ::close(m_master);
  }
  FakeGpsReceiver(const FakeGpsReceiver&) = delete;
  FakeGpsReceiver& operator=(const FakeGpsReceiver&) = delete;

  const std::string& SlavePath() const { return m_slave; }

  // Writes the bytes and waits until the open port has them queued.
  void Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
    // The terminal's input queue shows at most 4095 bytes; the rest waits in the driver, where a read
    // finds it.
    const int shown = static_cast<int>(std::min<std::size_t>(bytes.size(), 4095));
    ASSERT_TRUE(vn::WaitComPortInput(shown, 5000)) << "the port did not receive";
  }

  // Writes as much of the bytes as the pseudo-terminal holds (about 20 KB when written in small pieces)
  // without blocking, and returns how many that was. All of them then wait for the port's reads.
  std::size_t Queue(const std::string& bytes) {
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(m_master, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 256));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      // Full, or the driver is still moving bytes into the port's queue: look once more when it says so.
      pollfd p{m_master, POLLOUT, 0};
      if (::poll(&p, 1, 200) <= 0) break;
    }
    ::fcntl(m_master, F_SETFL, flags);
    return done;
  }

 private:
  int m_master = -1;
  std::string m_slave;
  vn::ComPortResolver m_previous;
};

// "$" body "*hh" CR LF with the body's checksum.
inline std::string NmeaSentence(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// A GGA and RMC pair at a position (ddmm.mmmm texts) with a fix, or with empty position fields.
inline std::string NmeaFixPair(const char* lat, const char* lon, const char* time = "033000", const char* date = "150626") {
  return NmeaSentence(std::string("GPGGA,") + time + ".00," + lat + ",N," + lon + ",E,1,08,0.9,45.6,M,39.0,M,,") +
         NmeaSentence(std::string("GPRMC,") + time + ".00,A," + lat + ",N," + lon + ",E,0.5,90.0," + date + ",,,A");
}
inline std::string NmeaNoFixPair() {
  return NmeaSentence("GPGGA,033001.00,,,,,0,00,99.9,,,,,,") + NmeaSentence("GPRMC,033001.00,V,,,,,,,150626,,,N");
}

}  // namespace vntest
