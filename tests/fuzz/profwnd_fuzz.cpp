// The "ProfWnd" work-file line of a terrain-profile window: any value is either refused or read into a
// line whose interval is 0 or a finite positive number, whose mode is 0 or 1, whose rectangle is empty or
// of sides 1 to 32767 and whose pin and design groups have 0 or 5 and 0 or 2 fields; written again it reads
// back the same. Its pin and design groups applied to a window leave it in a state it writes and reads again.
#include <QWidget>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "gui/windows/LeadProfDlg.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileText.h"
#include "util/text/Csv.h"

namespace {

void ProfwndCheck(bool ok) {
  if (!ok) __builtin_trap();
}

void ProfwndCheckLine(const ProfWndLine& line) {
  ProfwndCheck(line.interval == 0.0 || (std::isfinite(line.interval) && line.interval > 0.0));
  ProfwndCheck(line.mode == 0 || line.mode == 1);
  const RECT& r = line.rect;
  const bool empty = r == RECT{};
  ProfwndCheck(empty || (r.right > r.left && r.bottom > r.top && static_cast<long long>(r.right) - r.left <= 32767 &&
                         static_cast<long long>(r.bottom) - r.top <= 32767));
  ProfwndCheck(line.pin.empty() || line.pin.size() == 5);
  ProfwndCheck(line.design.empty() || line.design.size() == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string text(reinterpret_cast<const char*>(data), size);
  ProfWndLine line;
  if (!ParseProfWndLine(WorkFileValue(text), line)) return 0;
  ProfwndCheckLine(line);

  // Written again (the interval as "%g" keeps six digits), it reads back the same.
  const std::string again = FormatProfWndValue(line);
  ProfWndLine reread;
  ProfwndCheck(ParseProfWndLine(WorkFileValue(again), reread));
  ProfwndCheckLine(reread);
  ProfwndCheck(reread.feature == line.feature && reread.leader == line.leader && reread.mode == line.mode);
  ProfwndCheck(reread.rect == line.rect && reread.vertices == line.vertices);
  // "%g" may round the very largest doubles up beyond the range.
  if (line.interval < 1e300) {
    ProfwndCheck((reread.interval == 0.0) == (line.interval == 0.0));
    ProfwndCheck(std::fabs(reread.interval - line.interval) <= line.interval * 1e-5);
  }

  // The window's groups: applied, written and read again to the same pin state.
  static CLeadProfDlg window(nullptr);
  window.SetPinned(false);
  window.SetMapRect(1, MapRect{});
  window.SetDesignSize(0, 0);
  window.ReadPinState(line.pin);
  window.ReadDesignSize(line.design);
  ProfwndCheck(window.GetDesignWidth() >= 0 && window.GetDesignWidth() <= 32767);
  ProfwndCheck(window.GetDesignHeight() >= 0 && window.GetDesignHeight() <= 32767);
  std::vector<std::string> groups;
  SplitCsvToStrings((window.FormatPinState() + window.FormatDesignSize()).c_str() + 1, groups);
  ProfwndCheck(groups.size() == 7);
  const bool pinned = window.IsPinned() && window.HasUsablePinnedRect();
  window.SetPinned(false);
  window.ReadPinState(std::vector<std::string>(groups.begin(), groups.begin() + 5));
  ProfwndCheck(window.IsPinned() == pinned);
  return 0;
}
