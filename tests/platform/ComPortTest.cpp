// The serial port on termios, fed by a pseudo-terminal.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ComPort.h"
#include "platform/FakeGpsReceiver.h"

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
  vntest::FakeGpsReceiver receiver(3);
  ASSERT_TRUE(vn::OpenComPort(3, 4800));
  EXPECT_TRUE(vn::IsComPortOpen());
  char buffer[16];
  EXPECT_EQ(vn::ReadComPort(buffer, sizeof buffer), 0) << "nothing waits: no block, no bytes";
  receiver.Send("$GPGGA,0123456789\r\n");
  ASSERT_EQ(vn::ReadComPort(buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "$GPGGA,012");
  ASSERT_EQ(vn::ReadComPort(buffer, sizeof buffer), 9) << "the rest stayed queued";
  EXPECT_EQ(std::string(buffer, 9), "3456789\r\n");
  // Raw: CR and LF come through as sent, no echo, no line editing.
  receiver.Send(std::string("\x7f\x03\r", 3));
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
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(vntest::Sj("COM12 ポートのオープンに失敗しました。\n"), 0), 0u)
      << boxes.Boxes()[0].text;

  const auto resolver =
      vntest::ScopedSet(vn::SetComPortResolver, [](int) { return std::string("/nonexistent/ttyUSB7"); });
  EXPECT_FALSE(vn::OpenComPort(8, 4800));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_NE(boxes.Boxes()[1].text.find("/nonexistent/ttyUSB7: "), std::string::npos) << boxes.Boxes()[1].text;
}
