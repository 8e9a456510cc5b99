/*
 * Keeps the program's settings in step with the profile and with one comma-separated line of a
 * work file. The table kSettingRules gives each setting an index, and loading, saving and the line
 * all reach the fields through that index. Values read from outside are tested against the table's
 * range, and then the rules between settings are applied. Saving works only after LoadFromProfile
 * has run on the same object. Readers get the installed object from GetAppSettings, or built-in
 * defaults when none is installed.
 */
#include "view/AppSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/files/Profile.h"
#include "util/text/Csv.h"

namespace {

constexpr const char* kConfigSection = "Config";
constexpr const char* kProxySection = "Settings";

// Not owned: the installed object must outlive its use here or be replaced first.
AppSettings* g_appSettings = nullptr;

// Ties a profile key to a field and its inclusive range. The pointer to member lets loops treat
// the named fields as an array.
struct SettingRule {
  const char* key;
  int AppSettings::*member;
  int min;
  int max;
};

// Block order; the ranges are those the environment and measuring dialogs accept.
const SettingRule kSettingRules[AppSettings::kCount] = {
    {"titleFullpath", &AppSettings::titleFullpath, 0, 1},
    {"setCurLayer", &AppSettings::setCurLayer, 0, 1},
    {"askSaveLayer", &AppSettings::askSaveLayer, 0, 1},
    {"deselectAllData", &AppSettings::deselectAllData, 0, 1},
    {"setSelectLayer", &AppSettings::setSelectLayer, 0, 1},
    {"ctrlRectSelect", &AppSettings::ctrlRectSelect, 0, 1},
    {"notDeselect", &AppSettings::notDeselect, 0, 1},
    {"continuousExec", &AppSettings::continuousExec, 0, 1},
    {"moveDialog", &AppSettings::moveDialog, 0, 1},
    {"mouseWheel", &AppSettings::mouseWheel, 0, 1},
    {"mfcColorDialog", &AppSettings::mfcColorDialog, 0, 1},
    {"getSysEnvMode", &AppSettings::getSysEnvMode, 0, 1},
    {"projMerca", &AppSettings::projMerca, 0, 1},
    {"regRelation", &AppSettings::regRelation, 0, 1},
    {"layerBarWidth", &AppSettings::layerBarWidth, 100, 800},
    {"maxDenomi", &AppSettings::maxDenomi, 1, 100000},
    {"bendColor", &AppSettings::bendColor, 0, 0xFFFFFF},
    {"bendStyle", &AppSettings::bendStyle, 0, 8},
    {"tnodeColor", &AppSettings::tnodeColor, 0, 0xFFFFFF},
    {"tnodeStyle", &AppSettings::tnodeStyle, 0, 8},
    {"calcAreaMethod", &AppSettings::calcAreaMethod, 0, 1},
    {"calcDistMethod", &AppSettings::calcDistMethod, 0, 1},
    {"zahyokei", &AppSettings::zahyokei, 0, 19},
};

// Block index of each field of the work-file line; -1 for the fields written as 0 and not read.
const int kEnvLineFields[24] = {14, 1, 2, 3, 4, 8, 9, 11, -1, 0, 15, 5, 6, 7, 10, 20, 21, 22, -1, -1, 16, 17, 18, 19};

// The measuring dialog refuses a plane rectangular method without its zone; measured so, every length and
// area would be 0 and stored in features. Such a method falls back to the default.
void HoldMeasuringToZone(AppSettings& s) {
  if (s.zahyokei != 0) return;
  if (s.calcDistMethod == 1) s.calcDistMethod = 0;
  if (s.calcAreaMethod == 1) s.calcAreaMethod = 0;
}

// The whole text must be one decimal number, with blanks around it allowed: " 12" followed by CR
// LF gives 12, while "12a" and blank text fail. On failure `out` is not changed.
bool ParseSettingInt(const char* text, int& out) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  if (!*text) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would otherwise count
  // as a failure here.
  errno = 0;
  long v = std::strtol(text, &end, 10);
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  // Where long has 64 bits, 3000000000 parses without an error, so the int range is tested
  // separately.
  if (errno != 0 || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

const char* AppSettings::Key(int index) {
  return index >= 0 && index < kCount ? kSettingRules[index].key : "";
}

// The index is not checked, unlike in Key and IsValid: it must lie between 0 and kCount - 1.
int& AppSettings::Value(int index) { return this->*kSettingRules[index].member; }
int AppSettings::Value(int index) const { return this->*kSettingRules[index].member; }

bool AppSettings::IsValid(int index, int value) {
  if (index < 0 || index >= kCount) return false;
  return value >= kSettingRules[index].min && value <= kSettingRules[index].max;
}

void AppSettings::LoadFromProfile() {
  const AppSettings defaults;
  for (int i = 0; i < kCount; ++i) {
    int v = vn::GetProfileInt(kConfigSection, Key(i), defaults.Value(i));
    // A value out of range is replaced by the default, not moved to the nearest limit: a stored
    // layerBarWidth of 50 does not become 100.
    Value(i) = IsValid(i, v) ? v : defaults.Value(i);
  }
  // The dialog allows continuous execution only together with keeping the selection.
  if (notDeselect == 0) continuousExec = 0;
  // Needs the loop to be finished, because zahyokei is the last entry read, after both methods it
  // decides on.
  HoldMeasuringToZone(*this);
  // SaveToProfile refuses to write until this is set, so an object that was never loaded cannot
  // replace the stored settings with its defaults.
  loaded = true;
  dmPaperSize = vn::GetProfileInt(kConfigSection, "dmPaperSize", 0);
  dmOrientation = vn::GetProfileInt(kConfigSection, "dmOrientation", 0);
  if (dmPaperSize < 0) dmPaperSize = 0;
  if (dmOrientation != 1 && dmOrientation != 2) dmOrientation = 0;
  proxyServer = vn::GetProfileInt(kProxySection, "proxyServer", 0) == 1 ? 1 : 0;
  proxyAdrsHttp = vn::GetProfileString(kProxySection, "proxyAdrsHttp", "");
  proxyPortHttp = vn::GetProfileString(kProxySection, "proxyPortHttp", "");
  proxyAdrsHttps = vn::GetProfileString(kProxySection, "proxyAdrsHttps", "");
  proxyPortHttps = vn::GetProfileString(kProxySection, "proxyPortHttps", "");
}

bool AppSettings::SaveToProfile() const {
  if (!loaded) return false;
  bool ok = true;
  // The write stands before "&& ok", so one failure does not stop the later writes but still makes
  // the result false.
  for (int i = 0; i < kCount; ++i) ok = vn::WriteProfileInt(kConfigSection, Key(i), Value(i)) && ok;
  ok = vn::WriteProfileInt(kConfigSection, "dmPaperSize", dmPaperSize) && ok;
  ok = vn::WriteProfileInt(kConfigSection, "dmOrientation", dmOrientation) && ok;
  ok = vn::WriteProfileInt(kProxySection, "proxyServer", proxyServer) && ok;
  ok = vn::WriteProfileString(kProxySection, "proxyAdrsHttp", proxyAdrsHttp.c_str()) && ok;
  ok = vn::WriteProfileString(kProxySection, "proxyPortHttp", proxyPortHttp.c_str()) && ok;
  ok = vn::WriteProfileString(kProxySection, "proxyAdrsHttps", proxyAdrsHttps.c_str()) && ok;
  ok = vn::WriteProfileString(kProxySection, "proxyPortHttps", proxyPortHttps.c_str()) && ok;
  return ok;
}

std::string AppSettings::FormatEnvLine(const char* key) const {
  std::string line = key ? key : "";
  line += '=';
  for (int f = 0; f < 24; ++f) {
    if (f) line += ',';
    // Unused fields are written as 0 to keep the later ones in position. Field 0 has block index
    // 14, so the line starts with layerBarWidth.
    line += std::to_string(kEnvLineFields[f] < 0 ? 0 : Value(kEnvLineFields[f]));
  }
  line += '\n';
  return line;
}

bool AppSettings::ReadEnvLine(const char* value, bool* layerBarChanged) {
  if (layerBarChanged) *layerBarChanged = false;
  // The line counts only while getSysEnvMode is 1. Field 7 is that setting itself, so a line
  // holding 0 there makes later calls return false until it is 1 again.
  if (getSysEnvMode != 1 || !value) return false;
  std::string copy = value;
  std::vector<char*> fields(80);
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, copy.data(), 80, fields.data());
  if (n < 20) return false;
  const int oldWidth = layerBarWidth;
  // With 24 or more fields the whole table is read. With 20 to 23 reading stops at field 17,
  // zahyokei, so the bend and tnode settings in fields 20 to 23 are taken together or not at all.
  const int last = n > 23 ? 23 : 17;
  for (int f = 0; f <= last; ++f) {
    const int index = kEnvLineFields[f];
    int v = 0;
    // A bad field keeps its current value and the rest of the line still counts; loading from the
    // profile uses the default instead.
    if (index < 0 || !ParseSettingInt(fields[f], v) || !IsValid(index, v)) continue;
    Value(index) = v;
  }
  // Applied again after the loop, since a line may change just one setting of a dependent pair,
  // such as notDeselect going to 0 while continuousExec stays 1.
  if (notDeselect == 0) continuousExec = 0;
  HoldMeasuringToZone(*this);
  if (layerBarChanged) *layerBarChanged = layerBarWidth != oldWidth;
  return true;
}

const AppSettings& GetAppSettings() {
  static const AppSettings defaults;
  return g_appSettings ? *g_appSettings : defaults;
}

// Returns the former pointer so that the caller can put it back; null brings back the defaults.
AppSettings* InstallAppSettings(AppSettings* settings) {
  AppSettings* previous = g_appSettings;
  g_appSettings = settings;
  return previous;
}
