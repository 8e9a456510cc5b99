/*
 * Keeps a tile layer's settings together with the manager that fetches and draws its tiles, and
 * converts settings to and from the comma-separated lines of work files. A line is split into
 * fields, ReadLineFields assigns them by a layout, and ApplyToManager hands the switches and the
 * cache folder on. Logins are cut out of URL templates on writing and put back from a per-host
 * store on reading. Draw tests scale and area before it lets the manager set a view, fetch and
 * draw.
 */
#include "tiles/TileSetRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/files/Profile.h"
#include "platform/net/LoginStore.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"

namespace {
constexpr int kMaxDenominatorLatLon = 20000000;
constexpr int kMaxDenominatorMercator = 1000000000;
// Tiles exist between these latitudes.
constexpr double kTileLatLimit = 85.051128;
// The profile section where logins of tile URLs were once kept in plain text, one entry per host.
constexpr const char* kOldLoginSection = "TileUrlLogin";

constexpr std::size_t kMaxDeclinedLogins = 256;

// Logins from work files the user chose not to keep, by host and login: not asked about again, and not
// kept when the document is saved.
std::set<std::pair<std::string, std::string>>& DeclinedLogins() {
  static std::set<std::pair<std::string, std::string>> declined;
  return declined;
}

// Moves the logins of the profile into the login store; an entry leaves the profile once the store has
// a login for its host.
void MoveProfileLogins() {
  if (!vn::ProfileHasSection(kOldLoginSection)) return;
  vn::LoginStore& store = vn::GetLoginStore();
  for (const std::string& host : vn::GetProfileEntries(kOldLoginSection)) {
    const std::string login = vn::GetProfileString(kOldLoginSection, host.c_str(), "");
    // A login already in the store wins over the profile's. When Put fails the entry stays, so the
    // next call tries again; the null value below deletes an entry.
    if (login.empty() || !store.Get(host).empty() || store.Put(host, login)) {
      vn::WriteProfileString(kOldLoginSection, host.c_str(), nullptr);
    }
  }
  vn::FlushProfile();
}

// Whether to keep a login a work file carries for a host, replacing the one kept.
bool AskToKeepLogin(const std::string& host, bool replacing) {
  const std::string text = "作業ファイルのタイルURLに "_sj + host + " のユーザー名とパスワードが含まれています。\n"_sj +
                           (replacing ? "このコンピュータに保存されているものと置き換えますか？"_sj
                                      : "このコンピュータに保存しますか？"_sj);
  // The second button, No, is the default, so pressing Enter by accident stores nothing.
  return vn::AfxMessageBox(text, vn::MB_YESNO | vn::MB_ICONQUESTION | vn::MB_DEFBUTTON2) == vn::IDYES;
}

// Where the login and the host of a URL template lie: "scheme://[login@]host[:port]/...". False when the
// template has no "://".
bool SplitUrlLogin(const std::string& url, std::size_t& loginBegin, std::size_t& at, std::string& host) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  loginBegin = scheme + 3;
  const std::size_t end = std::min(url.find('/', loginBegin), url.size());
  const std::size_t found = url.rfind('@', end == 0 ? 0 : end - 1);
  at = found != std::string::npos && found >= loginBegin && found < end ? found : std::string::npos;
  host = url.substr(at == std::string::npos ? loginBegin : at + 1,
                    end - (at == std::string::npos ? loginBegin : at + 1));
  return !host.empty();
}
}  // namespace

void ResetTileDisplaySettings(RasterDispSettings& s, int stretchMode) {
  s.showTileCoords = 0;
  s.tone = 0;
  s.alpha = 255;
  s.multiply = 0;
  s.stretchMode = stretchMode;
  s.scaleLimitOn = 0;
  // The smallest scale has the largest denominator, so "min" holds the big number. Draw accepts
  // denominators from maxScaleDenom up to minScaleDenom, both included.
  s.minScaleDenom = 100000000.0;
  s.maxScaleDenom = 1.0;
}

// ---- Lines ---------------------------------------------------------------------------------------------------

TileLineFields::TileLineFields(const char* value, int maxFields) {
  std::string copy = value ? value : "";
  // Lines of a file end at their LF; a CR before it belongs to no field.
  while (!copy.empty() && (copy.back() == '\n' || copy.back() == '\r')) copy.pop_back();
  std::vector<char*> fields(static_cast<std::size_t>(maxFields), nullptr);
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, copy.data(), maxFields, fields.data());
  // The field pointers are copied into strings here because `copy` goes away with the constructor.
  for (int i = 0; i < n; ++i) m_fields.emplace_back(fields[static_cast<std::size_t>(i)]);
}

// An index outside the line gives empty text, so Int and Double read a missing field as 0. The
// static string keeps the returned reference valid.
const std::string& TileLineFields::Text(int i) const {
  static const std::string empty;
  return i >= 0 && i < Count() ? m_fields[static_cast<std::size_t>(i)] : empty;
}

int TileLineFields::Int(int i) const {
  // strtol keeps to the int range where atoi would not.
  const long v = std::strtol(Text(i).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

double TileLineFields::Double(int i) const { return std::strtod(Text(i).c_str(), nullptr); }

TileLineWriter& TileLineWriter::Int(long long v) {
  m_text += std::to_string(v);
  m_text += ',';
  return *this;
}

TileLineWriter& TileLineWriter::Scale(double v) {
  // The largest double prints as 309 digits with "%.0f", so 400 bytes always suffice.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  m_text += buffer;
  m_text += ',';
  return *this;
}

TileLineWriter& TileLineWriter::Text(const std::string& text) {
  m_text += CsvFieldText(text.c_str());
  m_text += ',';
  return *this;
}

std::string TileLineWriter::Finish() const {
  // Each append leaves a comma behind it; the last one is cut here.
  return m_text.empty() ? m_text : m_text.substr(0, m_text.size() - 1);
}

std::string TileFolderForLine(const std::string& folder, const char* baseFolder, bool absolute) {
  // The folder is written unchanged when there is no base folder to relate it to or when the
  // record asks for absolute paths.
  if (!baseFolder || !*baseFolder || absolute || folder.empty()) return folder;
  std::string text = MakeRelativePath(AddBackslash(baseFolder).c_str(), folder.c_str());
  // Relative folders take the Windows form of the format, so that the file opens where it was made too;
  // a "/" is never the second byte of a two-byte character.
  if (text != folder) std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::string TileFolderFromLine(const std::string& text, const char* baseFolder, bool absolute) {
  // Undoes the backslashes of the written form before the path is resolved against the base
  // folder.
  std::string folder = BackslashToSlash(text.c_str());
  if (baseFolder && *baseFolder && !absolute && !folder.empty()) {
    folder = MakeAbsolutePath(baseFolder, folder.c_str());
  }
  return folder;
}

std::string UrlTemplateForLine(const std::string& urlTemplate) {
  std::size_t loginBegin = 0, at = 0;
  std::string host;
  if (!SplitUrlLogin(urlTemplate, loginBegin, at, host) || at == std::string::npos) return urlTemplate;
  MoveProfileLogins();
  const std::string login = urlTemplate.substr(loginBegin, at - loginBegin);
  vn::LoginStore& store = vn::GetLoginStore();
  // A declined login is still cut from the line but not stored, and one the store already holds is
  // not written again.
  if (!DeclinedLogins().count({host, login}) && store.Get(host) != login) store.Put(host, login);
  return urlTemplate.substr(0, loginBegin) + urlTemplate.substr(at + 1);
}

std::string UrlTemplateFromLine(const std::string& text) {
  std::size_t loginBegin = 0, at = 0;
  std::string host;
  if (!SplitUrlLogin(text, loginBegin, at, host)) return text;
  // Has to come before the store is read; otherwise a login still in the profile would be missed
  // and the user asked about it.
  MoveProfileLogins();
  vn::LoginStore& store = vn::GetLoginStore();
  const std::string kept = store.Get(host);
  if (at != std::string::npos) {
    // A file's login serves this document; it is kept only when the user says so.
    const std::string login = text.substr(loginBegin, at - loginBegin);
    // The user is asked only about a login that differs from the stored one and was not declined
    // earlier.
    if (login != kept && !DeclinedLogins().count({host, login})) {
      if (AskToKeepLogin(host, !kept.empty())) {
        store.Put(host, login);
      } else {
        // Bounded: a session that declines this many logins is asked again rather than growing.
        if (DeclinedLogins().size() >= kMaxDeclinedLogins) DeclinedLogins().clear();
        DeclinedLogins().insert({host, login});
      }
    }
    return text;
  }
  if (kept.empty()) return text;
  return text.substr(0, loginBegin) + kept + "@" + text.substr(loginBegin);
}

// Makes the same cut as UrlTemplateForLine but leaves the login store and the profile untouched.
std::string UrlTemplateWithoutLogin(const std::string& urlTemplate) {
  std::size_t loginBegin = 0, at = 0;
  std::string host;
  if (!SplitUrlLogin(urlTemplate, loginBegin, at, host) || at == std::string::npos) return urlTemplate;
  return urlTemplate.substr(0, loginBegin) + urlTemplate.substr(at + 1);
}

bool IsHttpTileTemplate(const std::string& urlTemplate) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t n = std::strlen(scheme);
    if (urlTemplate.size() > n && urlTemplate.compare(0, n, scheme) == 0) return true;
  }
  return false;
}

// ---- Record ----------------------------------------------------------------------------------------------------

TileSetRecord::TileSetRecord() : m_pManager(std::make_unique<RasManager>()) {}

TileSetRecord::~TileSetRecord() = default;

// The new manager, which must not be null, receives the projection and display settings before it
// takes over. Cache folder, caching and offline state reach it with the next ApplyToManager.
void TileSetRecord::SetManager(std::unique_ptr<RasManager> manager) {
  manager->SetMercator(m_bMercator);
  manager->SetDisplaySettings(m_disp);
  m_pManager = std::move(manager);
}

void TileSetRecord::ResetRecord(int stretchMode, bool alwaysFar) {
  enabled = 0;
  saveImages = 0;
  offline = 0;
  showZoom = 0;
  showNoData = 1;
  absolutePath = 0;
  cacheFolder.clear();
  // The whole "or" is the condition: either flag gives the 1,000,000,000 limit, otherwise it is
  // 20,000,000. The Mercator flag itself survives a reset.
  m_nMaxDenominator = m_bMercator || alwaysFar ? kMaxDenominatorMercator : kMaxDenominatorLatLon;
  ResetTileDisplaySettings(m_disp, stretchMode);
  m_pManager->ClearTiles();
}

void TileSetRecord::EnableMercator() {
  m_bMercator = true;
  m_nMaxDenominator = kMaxDenominatorMercator;
  m_pManager->SetMercator(true);
}

void TileSetRecord::ApplyToManager() {
  // A disabled record leaves its manager as it was, so the settings must be applied again after
  // enabling.
  if (!enabled) return;
  m_pManager->ClearTiles();
  m_pManager->SetCacheFolder(cacheFolder.c_str());
  // A relative folder would put the tiles wherever the program happens to run.
  m_pManager->SetCaching(saveImages != 0 && !cacheFolder.empty() && cacheFolder.front() == '/');
  m_pManager->SetOffline(offline != 0);
  m_pManager->SetDrawNoDataTiles(showNoData != 0);
  m_pManager->SetDisplaySettings(m_disp);
}

bool TileSetRecord::SetDisplaySettings(const RasterDispSettings& settings) {
  // The result tells the caller whether anything changed; equal settings do not reach the manager.
  if (settings == m_disp) return false;
  m_disp = settings;
  m_pManager->SetDisplaySettings(m_disp);
  return true;
}

void TileSetRecord::SetScaleEntries(const int (&entries)[21]) {
  ZoomScaleTable table = m_pManager->GetScaleTable();
  // entries[0] belongs to zoom 1 and entries[20] to zoom 21; zoom 0 keeps the value the manager
  // has.
  for (std::size_t z = 1; z < table.size() && z <= 21; ++z) table[z] = entries[z - 1];
  m_pManager->SetScaleTable(table);
}

bool TileSetRecord::Draw(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view, bool draw) {
  if (!enabled || t.sx == 0.0 || t.sy == 0.0) return false;
  // Written as a negation so that NaN is refused too; the bound keeps the rounded value within an
  // int.
  if (!(t.scaleDenominator <= 2147483647.0)) return false;
  const int denominator = RoundHalfAwayFromZero(t.scaleDenominator);
  if (m_disp.scaleLimitOn && (denominator < m_disp.maxScaleDenom || denominator > m_disp.minScaleDenom)) {
    return false;
  }
  if (denominator > m_nMaxDenominator) return false;
  // Undoes the drawing transform. Screen y grows downwards, so the signs flip and the clip's
  // bottom becomes ymin. With ox = 100 and sx = 2, a left edge of 300 gives x = 100.
  GeoRect r{(clip.left - t.ox) / t.sx, -(clip.bottom - t.oy) / t.sy, (clip.right - t.ox) / t.sx,
            -(clip.top - t.oy) / t.sy};
  if (m_bMercator) MercatorRectToLonLat(r);
  const bool japan = CoversJapanOnly();
  const double west = japan ? 120.0 : -180.0, east = japan ? 156.0 : 360.0;
  const double south = japan ? 20.0 : -kTileLatLimit, north = japan ? 46.0 : kTileLatLimit;
  // The source's box only rules views out, and touching its edge still counts as inside. The cut
  // below uses the limits of the whole grid.
  if (r.xmax < west || r.xmin > east || r.ymax < south || r.ymin > north) return false;
  r.xmin = std::max(r.xmin, -180.0);
  r.ymin = std::max(r.ymin, -kTileLatLimit);
  r.xmax = std::min(r.xmax, 360.0);
  r.ymax = std::min(r.ymax, kTileLatLimit);
  // A null dc counts as ratio 1, so a call with `draw` false needs no device. Such a call still
  // fetches the tiles and returns true.
  m_pManager->SetPixelRatio(dc ? dc->DevicePixelRatio() : 1.0);
  if (!m_pManager->SetView(denominator, r)) return false;
  m_pManager->FetchViewTiles();
  if (draw) DrawViewTiles(dc, t, clip, view);
  return true;
}

void TileSetRecord::DrawViewTiles(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view) {
  m_pManager->DrawTiles(dc, t, clip, view);
}

void TileSetRecord::ReadLineFields(const TileLineFields& f, const TileLineLayout& at) {
  // A negative index means the layout has no such field, and the target keeps its value.
  const auto read = [&f](int field, int& to) {
    if (field >= 0) to = f.Int(field);
  };
  // Starts from default settings rather than the current ones, so whatever the line does not
  // supply goes back to its default.
  RasterDispSettings d;
  read(at.tone, d.tone);
  read(at.alpha, d.alpha);
  read(at.stretchMode, d.stretchMode);
  read(at.multiply, d.multiply);
  read(at.tileCoords, d.showTileCoords);
  // A layout without a separate second field fills both values from the same one.
  read(at.tileCoordsSecond >= 0 ? at.tileCoordsSecond : at.tileCoords, TileCoordsSecond(d));
  // Lines with fewer fields than extrasFrom skip this block. The option takes two fields in a row,
  // the scale limit three: switch, minimum, maximum.
  if (f.Count() >= at.extrasFrom) {
    if (at.option >= 0) {
      TileOption(d) = f.Int(at.option);
      TileDemShade(d) = f.Int(at.option + 1);
    }
    if (at.scaleLimit >= 0) {
      d.scaleLimitOn = f.Int(at.scaleLimit);
      d.minScaleDenom = f.Double(at.scaleLimit + 1);
      d.maxScaleDenom = f.Double(at.scaleLimit + 2);
    }
  }
  // Display settings reach the manager here if they changed; the switches read below stay in the
  // record until ApplyToManager.
  SetDisplaySettings(d);
  read(at.enabled, enabled);
  read(at.saveImages, saveImages);
  read(at.offline, offline);
  read(at.showZoom, showZoom);
  read(at.showNoData, showNoData);
  read(at.absolutePath, absolutePath);
}
