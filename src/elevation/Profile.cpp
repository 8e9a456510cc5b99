/*
 * Prepares the samples of a terrain line for display and export. AccumulateProfileClimb has to run
 * before a CProfile is built, because the constructor copies the samples and only picks the totals
 * out of their running sums. IsProfileHeightValid decides throughout which heights count towards
 * sums and ranges. Values stay integers in tenths of a metre and are divided only when written as
 * text.
 */
#include "elevation/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"

namespace {

constexpr int kProfileWaterBelow = -998;

}  // namespace

// The limit itself is valid: -998, or -99.8 m, is still a height, while -999 is water.
bool IsProfileHeightValid(int height) { return height != kProfileNoHeight && height >= kProfileWaterBelow; }

std::string FormatProfileDistance(int distance) {
  char text[32];
  // 100000 is 10 km and still prints in metres; 123456 prints as 12.3km.
  if (distance > 100000) {
    std::snprintf(text, sizeof text, "%5.1fkm", distance / 10000.0);
  } else {
    std::snprintf(text, sizeof text, "%6.0fm", distance / 10.0);
  }
  return text;
}

std::string FormatProfileHeight(int height) {
  // Must come before the water test, which -10000 would also pass.
  if (height == kProfileNoHeight) return "なし"_sj;
  if (height < kProfileWaterBelow) return "水部"_sj;
  char text[32];
  std::snprintf(text, sizeof text, "%6.0fm", height / 10.0);
  return text;
}

std::string FormatProfileTip(const ProfileSample& sample) {
  char rise[32], fall[32];
  std::snprintf(rise, sizeof rise, "%6.0fm", sample.climb / 10.0);
  std::snprintf(fall, sizeof fall, "%6.0fm", sample.descent / 10.0);
  std::string text = "平面距離    "_sj;
  text += FormatProfileDistance(sample.distance);
  text += "\n";
  text += "標高        "_sj;
  text += FormatProfileHeight(sample.height);
  text += "\n";
  text += "累積標高(+) "_sj;
  text += rise;
  text += "\n";
  text += "累積標高(-) "_sj;
  text += fall;
  return text;
}

bool ParseProfileInterval(const std::string& text, double& metres) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Blanks after the number are accepted but no other text: "12.5 " gives 12.5, "12m" fails.
  // metres is written only on success.
  if (*end != '\0' || !std::isfinite(v) || !(v > 0.0)) return false;
  metres = v;
  return true;
}

// For 1000000 m with 98 vertices, 100000 - 2 - 98 = 99900 points are left, so an interval of 5 m
// is raised to about 10.01 m. Too many vertices leave a divisor of 1.
double CapProfileInterval(double lengthMetres, double interval, int vertices) {
  // One point per interval, plus the kept vertices and both ends.
  const int free = kProfileMaxSamples - 2 - (vertices > 0 ? vertices : 0);
  const double least = lengthMetres / (free > 1 ? free : 1);
  return interval < least ? least : interval;
}

// The sums run on across gaps: heights 100, 130, 110, none, 120, 150 give climbs 0, 30, 30, 0, 0,
// 60 and descents 0, 0, -20, 0, 0, -20.
void AccumulateProfileClimb(std::vector<ProfileSample>& samples) {
  int rise = 0;
  int fall = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i].climb = 0;
    samples[i].descent = 0;
    if (i == 0 || !IsProfileHeightValid(samples[i - 1].height) || !IsProfileHeightValid(samples[i].height)) continue;
    const int d = samples[i].height - samples[i - 1].height;
    if (d >= 1) {
      rise += d;
    } else {
      fall += d;
    }
    samples[i].climb = rise;
    samples[i].descent = fall;
  }
}

CProfile::CProfile(const std::vector<ProfileSample>& samples, int mode, bool mercator)
    : m_samples(samples), m_mode(mode), m_mercator(mercator) {
  if (m_samples.empty()) return;
  // Relies on the samples being in order along the line.
  m_maxDistance = m_samples.back().distance;
  bool any = false;
  for (const ProfileSample& s : m_samples) {
    if (!IsProfileHeightValid(s.height)) continue;
    if (!any) {
      m_minHeight = m_maxHeight = s.height;
      any = true;
    } else if (s.height > m_maxHeight) {
      m_maxHeight = s.height;
    } else if (s.height < m_minHeight) {
      m_minHeight = s.height;
    }
  }
  if (!any) return;
  // A level profile is widened by 0.1 m so that the height range is never zero.
  if (m_maxHeight == m_minHeight) m_maxHeight = m_minHeight + 1;
  // The final samples may carry 0 and 0 after a gap, so the totals come from the last sample with
  // a nonzero sum.
  const ProfileSample* last = &m_samples.front();
  for (auto it = m_samples.rbegin(); it != m_samples.rend(); ++it) {
    if (it->climb > 0 || it->descent < 0) {
      last = &*it;
      break;
    }
  }
  m_totalClimb = last->climb;
  m_totalDescent = last->descent;
}

CProfile::~CProfile() = default;

int CProfile::FirstValidHeight() const {
  for (const ProfileSample& s : m_samples) {
    if (IsProfileHeightValid(s.height)) return s.height;
  }
  return kProfileNoHeight;
}

int CProfile::LastValidHeight() const {
  for (auto it = m_samples.rbegin(); it != m_samples.rend(); ++it) {
    if (IsProfileHeightValid(it->height)) return it->height;
  }
  return kProfileNoHeight;
}

// Squared distances order the samples just as well without a root. The pointer refers into
// m_samples and lives no longer than the profile.
const ProfileSample* CProfile::FindNearestSample(const FPOINT& p) const {
  const ProfileSample* best = nullptr;
  double bestSq = 0.0;
  for (const ProfileSample& s : m_samples) {
    const double dx = s.x - p.x, dy = s.y - p.y;
    const double sq = dx * dx + dy * dy;
    if (!best || sq < bestSq) {
      best = &s;
      bestSq = sq;
    }
  }
  return best;
}

FileResult CProfile::WriteCsv(const char* path) const {
  if (!path || !*path) return FR_CANNOT_OPEN;
  vn::AtomicFileWriter writer(path);
  FILE* f = writer.File();
  if (!f) return FR_CANNOT_OPEN;
  const std::string head = "平面距離(m),標高(m),経度,緯度\r\n"_sj;
  if (std::fputs(head.c_str(), f) < 0) return FR_WRITE_FAILED;
  for (const ProfileSample& s : m_samples) {
    // A copy is converted, so the stored sample keeps its map coordinates.
    GeoPoint at{s.x, s.y};
    if (m_mercator) MercatorToLonLat(at);
    const double height = s.height == kProfileNoHeight ? -1000.0 : s.height / 10.0;
    if (std::fprintf(f, "%.1f,%.1f,%.8f,%.8f\r\n", s.distance / 10.0, height, at.x, at.y) < 0) return FR_WRITE_FAILED;
  }
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}
