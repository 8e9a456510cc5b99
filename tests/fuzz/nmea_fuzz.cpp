// Bytes from a GPS receiver: any stream, cut into reads anywhere, leaves the parser in a sound state; the
// tracking settings text read from the profile survives its own round trip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "exchange/GpsNmea.h"
#include "exchange/Nmea.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size == 0) return 0;
  // The first byte chooses the size of the reads.
  const int chunk = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const int total = static_cast<int>(size - 1);
  Nmea nmea;
  for (int at = 0; at < total;) {
    const int piece = total - at < chunk ? total - at : chunk;
    int left = piece;
    while (left > 0) {
      const int before = left;
      const bool pair = nmea.Feed(bytes + at + (piece - left), left);
      if (left >= before || left < 0) __builtin_trap();
      if (pair) {
        if (nmea.DecodedMask() != (Nmea::kGga | Nmea::kRmc)) __builtin_trap();
        (void)NmeaDateTime(nmea);
        nmea.Reset();
      }
    }
    at += piece;
    const NmeaRecord& r = nmea.Record();
    if (strnlen(r.ggaTime, sizeof r.ggaTime) > 12 || strnlen(r.rmcTime, sizeof r.rmcTime) > 12 ||
        strnlen(r.rmcDate, sizeof r.rmcDate) > 8) {
      __builtin_trap();
    }
    if (nmea.DecodedMask() < 0 || nmea.DecodedMask() > 3) __builtin_trap();
  }

  const std::string text(bytes, static_cast<std::size_t>(total));
  GpsNmea gps;
  gps.ParseSettings(text.c_str());
  const std::string once = gps.FormatSettings();
  GpsNmea again;
  again.ParseSettings(once.c_str());
  if (again.FormatSettings() != once) __builtin_trap();
  return 0;
}
