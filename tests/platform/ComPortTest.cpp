// The serial port on termios, fed by a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/ComPort.h"
#include "platform/FakeGpsReceiver.h"

// Numbers run in blocks of ten per device family, with the device counted from 0: port 11 is
// ttyACM0 and port 20 is ttyACM9. Outside 1 to 30 the path is empty.
TEST(ComPort, PortNumbersNameTheUsualDevices) {
  const struct {
    int port;
    const char* path;
  } cases[] = {{1, "/dev/ttyUSB0"}, {10, "/dev/ttyUSB9"}, {11, "/dev/ttyACM0"}, {20, "/dev/ttyACM9"},
               {21, "/dev/ttyS0"},  {30, "/dev/ttyS9"},   {0, ""},             {31, ""}};
  for (const auto& c : cases) EXPECT_EQ(vn::ComPortDevicePath(c.port), c.path) << c.port;
  EXPECT_EQ(vn::ComPortLabel(11), "/dev/ttyACM0");
}

TEST(ComPort, ReadsOnlyWhatWaitsAndKeepsTheRestQueued) {
  // The receiver makes port 3 resolve to its pseudo-terminal, so it must exist before the port is
  // opened. Its destructor closes the port and puts the earlier resolver back.
  vntest::FakeGpsReceiver receiver(3);
  ASSERT_TRUE(vn::OpenComPort(3, 4800));
  EXPECT_TRUE(vn::IsComPortOpen());
  char buffer[16];
  EXPECT_EQ(vn::ReadComPort(buffer, sizeof buffer), 0) << "nothing waits: no block, no bytes";
  receiver.Send("$GPGGA,0123456789\r\n");
  // The sentence has 19 bytes. Reading 10 leaves 9, fewer than the buffer holds, and the second
  // read returns those without waiting for more. Send returns only once the bytes are queued, so
  // the reads cannot run ahead of them.
  ASSERT_EQ(vn::ReadComPort(buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "$GPGGA,012");
  ASSERT_EQ(vn::ReadComPort(buffer, sizeof buffer), 9) << "the rest stayed queued";
  EXPECT_EQ(std::string(buffer, 9), "3456789\r\n");
  // Raw: CR and LF come through as sent, no echo, no line editing.
  receiver.Send(std::string("\x7f\x03\r", 3));
  // A terminal in line mode would take 0x7f as erase and 0x03 as interrupt, and could turn CR into
  // LF; here all three must arrive as data.
  ASSERT_EQ(vn::ReadComPort(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), std::string("\x7f\x03\r", 3));
  vn::CloseComPort();
  EXPECT_FALSE(vn::IsComPortOpen());
  EXPECT_EQ(vn::ReadComPort(buffer, sizeof buffer), 0);
}

TEST(ComPort, AFailedOpenNamesThePortAndTheDevice) {
  vntest::FakeGpsReceiver receiver(3);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(vn::OpenComPort(12, 4800)) << "port 12 names nothing here";
  EXPECT_FALSE(vn::IsComPortOpen());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(vntest::Sj("COM12 ポートのオープンに失敗しました。\n"), 0), 0u)
      << boxes.Boxes()[0].text;

  // Every number now leads to a device that does not exist, so the open fails on the device itself
  // and the message must carry its path. This guard ends before the receiver does, so the
  // resolvers are restored in reverse order.
  const auto resolver =
      vntest::ScopedSet(vn::SetComPortResolver, [](int) { return std::string("/nonexistent/ttyUSB7"); });
  EXPECT_FALSE(vn::OpenComPort(8, 4800));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[1].text.find("/nonexistent/ttyUSB7: "), std::string::npos) << boxes.Boxes()[1].text;
}

TEST(ComPort, TheSerialDevicesPresentInFamilyAndNumberOrder) {
  vntest::TempDir dev;
  vntest::TempDir sys;
  vn::SetSerialDeviceRoots(dev.Path(), sys.Path());
  // The roots are global; empty strings are set again on every way out of the test so that later
  // tests do not look in these folders.
  const vntest::ScopeGuard roots([] { vn::SetSerialDeviceRoots("", ""); });
  // Built-in ports: type 0 means no UART behind the name; no report at all keeps the device.
  const struct {
    const char* name;
    const char* type;  // nullptr: no report
  } entries[] = {{"ttyS0", "4\n"}, {"ttyS1", "0\n"}, {"ttyS2", nullptr}, {"ttyUSB10", nullptr},
                 {"ttyUSB2", nullptr}, {"ttyACM0", nullptr}, {"rfcomm0", nullptr}, {"ttyUSB", nullptr},
                 {"ttyUSB0x", nullptr}, {"tty0", nullptr}, {"null", nullptr}};
  for (const auto& e : entries) {
    dev.Write(e.name, "");
    if (e.type) sys.Write(std::string(e.name) + "/type", e.type);
  }
  const std::string d = dev.Path();
  // Within a family the order is numeric: ttyUSB2 comes before ttyUSB10, which sorting as text
  // would reverse. Names without a number, with a tail after it or of another family are dropped,
  // and so is ttyS1 because of its type 0.
  EXPECT_EQ(vn::ListSerialDevices(), (std::vector<std::string>{d + "ttyUSB2", d + "ttyUSB10", d + "ttyACM0",
                                                                d + "rfcomm0", d + "ttyS0", d + "ttyS2"}));
  vn::SetSerialDeviceRoots(dev.Path() + "missing", sys.Path());
  EXPECT_TRUE(vn::ListSerialDevices().empty());
}

TEST(ComPort, ADeviceOpensByItsPathAndAFailureNamesIt) {
  vntest::FakeGpsReceiver receiver(3);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(vn::OpenComPort(receiver.SlavePath(), 4800));
  receiver.Send("$GP\r\n");
  char buffer[8];
  EXPECT_EQ(vn::ReadComPort(buffer, sizeof buffer), 5);
  EXPECT_TRUE(boxes.Boxes().empty());
  // The receiver's port is still open here, so this also shows that a failed open does not leave
  // the earlier port in use.
  EXPECT_FALSE(vn::OpenComPort(std::string("/nonexistent/ttyACM4"), 4800));
  EXPECT_FALSE(vn::IsComPortOpen()) << "the port open before is closed first";
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(vntest::Sj("/nonexistent/ttyACM4 ポートのオープンに失敗しました。\n"), 0), 0u)
      << boxes.Boxes()[0].text;
  // By the usual numbering ttyACM4 would be port 15. The lookup goes through the resolver in
  // force, which knows only port 3.
  EXPECT_EQ(vn::ComPortNumberOfDevice("/dev/ttyACM4"), 0) << "the receiver's mapping names only its pty";
  EXPECT_EQ(vn::ComPortNumberOfDevice(receiver.SlavePath()), 3);
}
