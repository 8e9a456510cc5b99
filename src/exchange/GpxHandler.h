#pragma once
// Reads the waypoints, routes and tracks of a GPX file as it streams past, and lays them out as the
// attribute source rows of the import conversions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/text/Sax.h"

// A wpt, or an rtept inside a route. Texts are CP932.
struct GpxWaypoint {
  double x = 0.0;  // lon
  double y = 0.0;  // lat
  std::string ele, name, cmt, desc, sym, type, time, image, url, keywords;
  int colour = -1;  // vnx:Color, -1 when absent
};

// A text of a track point, held in its track's pool (GpxPath::Text); empty when the point has none.
struct GpxTextRef {
  std::uint32_t at = 0;
  std::uint32_t size = 0;
};

struct GpxTrackPoint {
  double x = 0.0;
  double y = 0.0;
  GpxTextRef ele, time, speed;
};

// A rte (routePoints) or a trk (trackPoints, all segments in order).
struct GpxPath {
  std::string name, cmt, desc, type;
  int number = -1;
  std::string image, url, keywords;
  int colour = -1;
  int width = -1;  // at most 6
  std::vector<GpxWaypoint> routePoints;
  std::vector<GpxTrackPoint> trackPoints;
  // The texts of the track points one after another: a million points need no million strings.
  std::string trackTexts;
  std::string_view Text(GpxTextRef r) const { return std::string_view(trackTexts).substr(r.at, r.size); }
};

using GpxRows = std::vector<std::vector<std::string>>;

class GpxHandler : public SAXContentHandlerImpl {
 public:
  GpxHandler();
  ~GpxHandler() override;

  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  int characters(std::string_view chars) override;

  const std::vector<GpxWaypoint>& Waypoints() const { return m_waypoints; }
  const std::vector<GpxPath>& Routes() const { return m_routes; }
  const std::vector<GpxPath>& Tracks() const { return m_tracks; }

  // The attribute source rows of the conversions, with their column names in `columns`.
  void WaypointRows(GpxRows& rows, std::vector<std::string>& columns) const;
  void RoutePointRows(GpxRows& rows, std::vector<std::string>& columns) const;
  void RouteRows(GpxRows& rows, std::vector<std::string>& columns) const;
  void TrackPointRows(GpxRows& rows, std::vector<std::string>& columns) const;
  void TrackRows(GpxRows& rows, std::vector<std::string>& columns) const;

 private:
  // The text element being read; its whole text is taken at its end tag.
  enum Text {
    kNoText, kEle, kTime, kSpeed, kName, kCmt, kDesc, kSym, kType, kNumber,
    kImage, kUrl, kKeywords, kColour, kWidth
  };
  void ReadLatLon(const SAXAttributes& attributes, double& x, double& y);
  void OpenText(Text text, std::string_view name);
  void CloseText();
  void ClearPoint() { m_point = GpxWaypoint{}; }
  void ClearTrackPoint() { m_trackPoint = GpxTrackPoint{}; }
  // The open text, trimmed and in CP932, added to the track's pool.
  GpxTextRef KeepTrackText();
  void ClearPath() { m_path = GpxPath{}; }

  bool m_inGpx = false, m_inWpt = false, m_inRte = false, m_inRtept = false, m_inTrk = false,
       m_inTrkseg = false, m_inTrkpt = false, m_inExtensions = false;
  Text m_open = kNoText;
  std::string m_openName;  // local name, or qualified name for the extension elements
  std::string m_text;
  GpxWaypoint m_point;
  GpxTrackPoint m_trackPoint;
  GpxPath m_path;

  std::vector<GpxWaypoint> m_waypoints;
  std::vector<GpxPath> m_routes;
  std::vector<GpxPath> m_tracks;
};
