#pragma once
// The terrain-profile callout as the map tools see it: one sample of a profile, its read-out text, and the
// window that owns the samples and shows the current one as a marker on the map.
#include <memory>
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

  // Samples the target line at the window's interval, asks each sample's height of the document and
  // replaces the profile; false (after "標高データがありません。") with fewer than two samples or heights. An
  // interval that would give more than kProfileMaxSamples samples is widened, with a message naming it.
  bool ComputeProfile();
  void SetInterval(double metres, bool vertices) {
    m_interval = metres;
    m_vertices = vertices;
  }
  double GetInterval() const { return m_interval; }
  bool GetVerticesFlag() const { return m_vertices; }
  int GetMode() const { return m_mode; }
  CProfile* GetProfile() const { return m_profile.get(); }

 protected:
  std::unique_ptr<CProfile> m_profile;
  double m_interval = 0.0;
  bool m_vertices = true;
  int m_mode = 0;
};
