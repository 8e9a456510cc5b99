#pragma once
// A GPS receiver stand-in: a pseudo-terminal whose slave side every port number opens while the receiver
// lives. Send writes NMEA bytes to the master side and waits until the port has them queued.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
    ASSERT_TRUE(vn::WaitComPortInput(static_cast<int>(bytes.size()), 5000)) << "the port did not receive";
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
