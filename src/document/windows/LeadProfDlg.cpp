#include "document/windows/LeadProfDlg.h"

#include <cstdio>

#include "platform/Sjis.h"

namespace {

constexpr int kProfileWaterBelow = -998;

}  // namespace

std::string FormatProfileDistance(int distance) {
  char text[32];
  if (distance > 100000) {
    std::snprintf(text, sizeof text, "%5.1fkm", distance / 10000.0);
  } else {
    std::snprintf(text, sizeof text, "%6.0fm", distance / 10.0);
  }
  return text;
}

std::string FormatProfileHeight(int height) {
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

bool CLeadProfDlg::GetProfileMarker(MapPoint& out) const {
  const ProfileSample* sample = GetCurrentSample();
  if (!sample) return false;
  out = MapPoint{sample->x, sample->y};
  return true;
}
