/*
 * Builds a terrain profile by sampling the target line and looking up the document's elevation at
 * each sample, and reports the current sample's position for the map marker.
 */
#include "document/windows/LeadProfDlg.h"

#include <cmath>
#include <vector>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "layer/SampledPoint.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

bool CLeadProfDlg::GetProfileMarker(MapPoint& out) const {
  const ProfileSample* sample = GetCurrentSample();
  if (!sample) return false;
  out = MapPoint{sample->x, sample->y};
  return true;
}

bool CLeadProfDlg::ComputeProfile() {
  PuxData* layer = m_target.layer;
  std::vector<SampledPoint> points;
  if (layer && m_pDoc && m_interval > 0.0) {
    // The line's length (and, keeping vertices, their number) first, so a tiny interval cannot ask for
    // millions of samples.
    std::vector<SampledPoint> probe;
    // Distances come in tenths of a metre, so a last distance of 12345 gives a length of 1234.5 m.
    const int kept = layer->SampleLine(m_target.id, probe, 1e12, m_vertices);
    if (kept >= 2) {
      const double length = probe.back().distance / 10.0;
      const double interval = CapProfileInterval(length, m_interval, m_vertices ? kept : 0);
      if (interval != m_interval) {
        ShowWarning("標本点が多すぎるため、水平間隔を %g m にしました。"_sj, interval);
        m_interval = interval;
      }
      layer->SampleLine(m_target.id, points, m_interval, m_vertices);
    }
  }
  // Also catches a missing layer or document and a non-positive interval, so both pointers are
  // non-null below.
  if (points.size() < 2) {
    ShowWarning("%s", "標高データがありません。"_sj);
    return false;
  }
  std::vector<ProfileSample> samples(points.size());
  int heights = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    ProfileSample& s = samples[i];
    s.x = points[i].x;
    s.y = points[i].y;
    s.distance = points[i].distance;
    double metres = 0.0;
    bool decimal = false;
    if (m_pDoc->GetElevationAt(MapPoint{s.x, s.y}, metres, decimal, false) < 1) {
      // The sample stays in the profile with its distance but does not count towards the two
      // heights needed.
      s.height = kProfileNoHeight;
    } else {
      // Stored in whole tenths of a metre: 12.34 m becomes 123.
      s.height = static_cast<int>(std::lround(metres * 10.0));
      ++heights;
    }
  }
  if (heights < 2) {
    ShowWarning("%s", "標高データがありません。"_sj);
    return false;
  }
  AccumulateProfileClimb(samples);
  // Replaced only here, so a failed run keeps the previous profile, though m_interval may already
  // be raised.
  m_profile = std::make_unique<CProfile>(samples, m_mode, layer->GetCoordSystem() == COORD_MERCATOR);
  return true;
}
