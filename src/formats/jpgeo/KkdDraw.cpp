/*
 * Sets up the display switches with their starting values and answers, by walking one shared list
 * of name switches, whether a name is on or whether two records differ in one.
 */
#include "formats/jpgeo/KkdDraw.h"

namespace {

constexpr int kNameSwitches[] = {KKD_CITY_NAME, KKD_TOWN_NAME,  KKD_RAILWAY_NAME, KKD_STATION_NAME,
                                 KKD_ROAD_NAME, KKD_WATER_NAME, KKD_PARK_NAME,    KKD_BUILDING_NAME};

}  // namespace

KkdDispInfo::KkdDispInfo() {
  // Relies on the enum order: indexes 0 to 7, up to KKD_PUBLIC_BUILDING, start as 1 and 8 to 18 as
  // 0.
  for (int i = 0; i < KKD_SWITCHES; ++i) sw[i] = i <= KKD_PUBLIC_BUILDING ? 1 : 0;
}

bool KkdDispInfo::AnyNamesOn() const {
  for (int i : kNameSwitches) {
    if (sw[i]) return true;
  }
  return false;
}

bool KkdDispInfo::NamesDiffer(const KkdDispInfo& a, const KkdDispInfo& b) {
  for (int i : kNameSwitches) {
    if (a.sw[i] != b.sw[i]) return true;
  }
  return false;
}

KkdDraw::KkdDraw(CPuxView* view, PuxData* layer) : PuxDraw(view, layer) {}

KkdDraw::~KkdDraw() = default;
