#pragma once
// The terrain-profile callout as the map tools see it: one sample of a profile, its read-out text, and the
// window that owns the samples and shows the current one as a marker on the map.
#include <string>

#include "document/windows/LeadDlg.h"

// One point of a terrain profile. Lengths and heights are in units of 0.1 m.
struct ProfileSample {
  double x = 0.0;  // map coordinates of the display
  double y = 0.0;
  int distance = 0;  // along the line from its start
  int height = 0;    // kProfileNoHeight: none; any other value below -998: water
  int climb = 0;     // cumulative rise, never negative
  int descent = 0;   // cumulative fall, never positive
};

constexpr int kProfileNoHeight = -10000;

// "%6.0fm" up to 10 km, "%5.1fkm" above.
std::string FormatProfileDistance(int distance);
// "なし" without a height, "水部" over water, else "%6.0fm".
std::string FormatProfileHeight(int height);
// The four lines the map and the profile show for one sample: distance, height, cumulative rise and fall.
std::string FormatProfileTip(const ProfileSample& sample);

class CLeadProfDlg : public CLeadDlg {
 public:
  using CLeadDlg::CLeadDlg;

  // The sample the marker shows; null while the window holds no profile.
  virtual const ProfileSample* GetCurrentSample() const = 0;
  // The sample nearest to a map point (owned by the window); null while it holds no profile.
  virtual const ProfileSample* FindProfilePoint(const MapPoint& p) = 0;
  // Moves the marker, on the map and in the profile, to the sample and repaints both places.
  virtual void ShowCursorAt(const ProfileSample& sample) = 0;

  // The current sample's position.
  bool GetProfileMarker(MapPoint& out) const override;
};
