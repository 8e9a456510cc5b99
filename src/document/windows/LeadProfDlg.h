#pragma once
// The terrain-profile callout as the map tools see it: one sample of a profile, its read-out text, and the
// window that owns the samples and shows the current one as a marker on the map.
#include <string>

#include "document/windows/LeadDlg.h"
#include "elevation/Profile.h"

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
