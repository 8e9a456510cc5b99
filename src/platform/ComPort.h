#pragma once
// The serial port of the GPS receiver, on termios. Ports keep the numbers 1 to 30 the settings store; each
// number names one device path:
//   1-10  /dev/ttyUSB0 .. /dev/ttyUSB9   (USB serial adapters, most GPS mice)
//   11-20 /dev/ttyACM0 .. /dev/ttyACM9   (receivers that present themselves as modems)
//   21-30 /dev/ttyS0   .. /dev/ttyS9     (built-in serial ports)
// Only one port is open at a time. Reads never block: they take the bytes already waiting.
#include <functional>
#include <string>
#include <vector>

namespace vn {

inline constexpr int kComPortFirst = 1;
inline constexpr int kComPortLast = 30;

// The device path of a port number; empty outside 1-30.
std::string ComPortDevicePath(int port);
// The serial devices present, by family (ttyUSB, ttyACM, rfcomm, ttyAMA, then the built-in ttyS that have
// a UART behind them) and number.
std::vector<std::string> ListSerialDevices();
// Where ListSerialDevices looks instead of /dev and /sys/class/tty (tests); empty texts restore them.
void SetSerialDeviceRoots(std::string devRoot, std::string sysRoot);
// The port number whose device is `device`; 0 when none is.
int ComPortNumberOfDevice(const std::string& device);
// The list entry of a port: its device path, e.g. "/dev/ttyUSB0".
std::string ComPortLabel(int port);

// Closes a port still open, then opens the port at `baud` with 8 data bits, no parity, one stop bit, raw,
// DTR and RTS raised, exclusive. On failure shows one of the port messages with the system's reason and
// returns false.
bool OpenComPort(int port, int baud);
// The same for a device path; the messages name the device instead of "COM" and a number.
bool OpenComPort(const std::string& device, int baud);
bool IsComPortOpen();
// Reads the bytes waiting, at most `capacity`; 0 only when none wait (or no port is open). Bytes beyond
// `capacity` stay queued for the next read.
int ReadComPort(char* buffer, int capacity);
// Drops both queues and closes the port.
void CloseComPort();
// A warning box with the message, a line break and the reason of the last system error.
void ShowComError(const std::string& message);

// Blocks until at least `bytes` wait or the time is up; true when they do. For callers that can afford to
// wait (the tracking never does).
bool WaitComPortInput(int bytes, int milliseconds);

// Replaces the number-to-path mapping (a pseudo-terminal in tests); an empty function restores the
// default. Returns the previous one.
using ComPortResolver = std::function<std::string(int port)>;
ComPortResolver SetComPortResolver(ComPortResolver resolver);

}  // namespace vn
