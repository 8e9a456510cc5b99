// The work-file lines of an elevation kind: its files, its display line (tint and legend) and, for the 0.5 m
// kind, the interval tint and tint mode lines. Legend fields are kept as read while no window writes them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "elevation/GsiDem.h"
#include "view/LegendHandle.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"

namespace {

// One factory serves all GsiDem objects. Being a local static, it is constructed on first use,
// whatever the order of static initialisation.
GsiDem::LegendFactory& LegendFactorySlot() {
  static GsiDem::LegendFactory factory;
  return factory;
}

// The pin state is five fields.
constexpr std::size_t kPinFields = 5;
// Legend font fields in a display line, from field 2n + 17 up to the pin state at 2n + 31, for n
// tint classes.
constexpr std::size_t kFontFields = 14;

std::vector<std::string> SplitLineFields(const std::string& text, std::size_t most) {
  std::vector<std::string> fields;
  SplitCsvToStrings(text.c_str(), fields);
  if (fields.size() > most) fields.resize(most);
  return fields;
}

// A field beyond the end of the line reads as 0.
int FieldInt(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? DemTintInt(fields[i].c_str()) : 0;
}

// The buffer holds the longest case, a comma and -2147483648, with its terminator.
void AppendInt(std::string& out, int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ",%d", value);
  out += buf;
}

bool IsVneName(const std::string& path) { return EqualNoCaseSjis(GetFileExt(path.c_str()), ".vne"); }

}  // namespace

void GsiDem::SetLegendFactory(LegendFactory factory) { LegendFactorySlot() = std::move(factory); }

// Without a factory the current legend stays. Otherwise it is let go before the factory makes the
// next one.
void GsiDem::OpenLegend(const RECT* rect) {
  const LegendFactory& factory = LegendFactorySlot();
  if (!factory) return;
  SetLegendWindow(nullptr);
  SetLegendWindow(factory(*this, rect));
}

// State 0 means no legend and survives both calls; 1 is shown and 2 is hidden.
void GsiDem::ShowLegendWindow(bool show) {
  if (m_legendState != 0) m_legendState = show ? 1 : 2;
  if (m_pLegend) m_pLegend->SetShown(show);
}

// Writes one file line for each distinct path, in the order first met, then the display line.
// Meshes sharing a path therefore give a single line. The list holds pointers into the meshes and
// merged sources, which must not change meanwhile.
std::string GsiDem::WorkFileLines(const std::string& workFilePath, const char* fileKey, const char* dispKey) const {
  std::vector<const std::string*> paths;
  const auto add = [&](const std::string& p) {
    for (const std::string* q : paths) {
      if (*q == p) return;
    }
    paths.push_back(&p);
  };
  for (const auto& mesh : m_meshes) add(mesh->GetPath());
  for (const MergedSource& merged : m_merged) add(merged.path);
  std::string out;
  for (const std::string* p : paths) {
    const std::string relative = MakeRelativeWindowsPath(workFilePath.c_str(), p->c_str());
    out += IsVneName(relative) ? "VneFile" : fileKey;
    out += '=';
    out += CsvFieldText(relative.c_str());
    out += "\r\n";
  }
  out += dispKey;
  out += '=';
  out += m_tint.PrintFields();
  int state = m_legendState;
  // An open window knows best whether it is visible; the stored state counts only without one.
  if (m_pLegend) state = m_pLegend->IsVisible() ? 1 : 2;
  for (int v : {state, static_cast<int>(m_legendRect.left), static_cast<int>(m_legendRect.top),
                static_cast<int>(m_legendRect.right), static_cast<int>(m_legendRect.bottom)}) {
    AppendInt(out, v);
  }
  // With state 0 the line ends after the rectangle and carries no pin fields.
  if (state != 0) {
    // A legend read without its pin state writes an unpinned one, so that the line reads back whole.
    for (std::size_t i = 0; i < kPinFields; ++i) {
      out += ',';
      out += i < m_legendPin.size() ? m_legendPin[i] : std::string("0");
    }
  }
  out += "\r\n";
  return out;
}

// The legend belongs to the tint in use: unless the interval tint is on, its line gets state 0 and
// an empty rectangle.
std::string GsiDem::SettingsLines(const char* typeKey, const char* intervalKey) const {
  const bool intervalLegend = m_tintMode == 1;
  std::string out = m_interval.PrintLine(intervalKey, intervalLegend ? m_legendState : 0,
                                         intervalLegend ? m_legendRect : RECT{});
  out += typeKey;
  out += '=';
  out += std::to_string(m_tintMode);
  out += "\r\n";
  return out;
}

// Other values are ignored, and setting the same mode again keeps the painted pictures. A real
// change has them repainted at the next draw.
void GsiDem::SetTintMode(int mode) {
  if (mode != 0 && mode != 1) return;
  if (mode == m_tintMode) return;
  m_tintMode = mode;
  m_bPicturesCurrent = false;
}

void ParseDemTypeLine(GsiDem& dem, const std::string& text) {
  const std::vector<std::string> fields = SplitLineFields(text, 1);
  if (!fields.empty()) dem.SetTintMode(DemTintInt(fields[0].c_str()));
}

void GsiDem::ApplyParsedTint(const DemTintStyle& tint) { SetDisplaySettings(tint); }

// Reads state, left, top, right and bottom from `first` on. A state other than 1 or 2 leaves the
// legend as it was. With extraCount 0 an earlier pin state is kept; with too few fields it ends up
// empty, and WorkFileLines then writes zeros.
void GsiDem::ReadLegendFields(const std::vector<std::string>& fields, std::size_t first, std::size_t extraFirst,
                              std::size_t extraCount) {
  const int state = FieldInt(fields, first);
  if (state != 1 && state != 2) return;
  m_legendState = state;
  m_legendRect = RECT{FieldInt(fields, first + 1), FieldInt(fields, first + 2), FieldInt(fields, first + 3),
                      FieldInt(fields, first + 4)};
  if (extraCount) m_legendPin.clear();
  if (extraCount && fields.size() >= extraFirst + extraCount) {
    // Pin values are numbers: kept as such, so that an empty last field still writes one.
    for (std::size_t i = extraFirst; i < extraFirst + extraCount; ++i) {
      m_legendPin.push_back(std::to_string(FieldInt(fields, i)));
    }
  }
  // An empty or inverted rectangle is not passed on, so the factory gets null instead of a place.
  const bool placed = m_legendRect.right > m_legendRect.left && m_legendRect.bottom > m_legendRect.top;
  OpenLegend(placed ? &m_legendRect : nullptr);
  // The legend is opened even when it was saved hidden, and hidden afterwards.
  if (m_legendState == 2 && m_pLegend) m_pLegend->SetShown(false);
}

// This form carries the tint alone; no legend is read. If parsing fails, the current tint stays.
void GsiDem::ParseSettingsLine(const std::string& text) {
  const std::vector<std::string> fields = SplitLineFields(text, 80);
  if (fields.size() < 5) return;
  DemTintStyle tint(m_tint.unit, DEM_TINT_GENERAL);
  if (tint.ParseFieldsV1(fields)) ApplyParsedTint(tint);
}

void GsiDem::ParseDispLine(const std::string& text) {
  const std::vector<std::string> fields = SplitLineFields(text, 100);
  if (fields.size() < 5) return;
  DemTintStyle tint(m_tint.unit, IsGeoTiffKind(m_nType) ? DEM_TINT_GEOTIFF : DEM_TINT_GENERAL);
  if (!tint.ParseFieldsV2(fields)) return;
  ApplyParsedTint(tint);
  const auto n = static_cast<std::size_t>(tint.count);
  // The tint is already applied here, so a line too short for a legend still sets the colours.
  if (fields.size() < 2 * n + 15) return;
  std::size_t pinFirst = 2 * n + 15;
  m_legendFonts.clear();
  // The longer form puts fonts before the pin state. With n = 7 the legend state is field 24 and
  // its rectangle 25 to 28; the pin state starts at 29 in the short form, but at 45 in the long
  // one, after fonts in 31 to 44.
  if (fields.size() >= 2 * n + 31) {
    m_legendFonts.assign(fields.begin() + static_cast<std::ptrdiff_t>(2 * n + 17),
                         fields.begin() + static_cast<std::ptrdiff_t>(2 * n + 17 + kFontFields));
    pinFirst = 2 * n + 31;
  }
  ReadLegendFields(fields, 2 * n + 10, pinFirst, kPinFields);
}

void GsiDem::ParseDisp2Line(const std::string& text) {
  const std::vector<std::string> fields = SplitLineFields(text, 100);
  if (fields.size() < 16) return;
  DemTintStyle tint(m_tint.unit, IsGeoTiffKind(m_nType) ? DEM_TINT_GEOTIFF : DEM_TINT_GENERAL);
  if (!tint.ParseFieldsV3(fields)) return;
  ApplyParsedTint(tint);
  const auto n = static_cast<std::size_t>(tint.count);
  // Here the legend is read only when complete: with n = 7 the state is field 31, the rectangle 32
  // to 35 and the pin state 36 to 40, so 41 fields are needed.
  if (fields.size() < 2 * n + 27) return;
  ReadLegendFields(fields, 2 * n + 17, 2 * n + 22, kPinFields);
}

void GsiDem::ParseDisp4Line(const std::string& text) {
  const std::vector<std::string> fields = SplitLineFields(text, 100);
  if (fields.size() < 16) return;
  DemIntervalTintStyle interval;
  if (!interval.ParseFields(fields)) return;
  SetIntervalSettings(interval);
  // The legend fields lead this line and have no pin state. A state of 0 leaves a legend read from
  // an earlier line alone.
  ReadLegendFields(fields, 0, 0, 0);
}
