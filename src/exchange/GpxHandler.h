#pragma once
// Reads the waypoints, routes and tracks of a GPX file as it streams past, and lays them out as the
// attribute source rows of the import conversions.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Geometry.h"
#include "util/text/Sax.h"

// A wpt, or an rtept inside a route. Texts are CP932.
struct GpxWaypoint {
  double x = 0.0;  // lon
  double y = 0.0;  // lat
  std::string ele, name, cmt, desc, sym, type, time, image, url, keywords;
  int colour = -1;  // vnx:Color, -1 when absent
};

// The texts a track point may have.
enum GpxTrackText { kGpxEle, kGpxTime, kGpxSpeed };

// A rte (routePoints) or a trk (its track points, all segments in order).
struct GpxPath {
  std::string name, cmt, desc, type;
  int number = -1;
  std::string image, url, keywords;
  int colour = -1;
  int width = -1;  // at most 6
  std::vector<GpxWaypoint> routePoints;
  // Longitude and latitude of each track point, as a line takes them.
  std::vector<FPOINT> trackPositions;

  std::size_t TrackPointCount() const { return m_pointCount; }
  // A text of track point i, trimmed and in CP932; empty when it has none.
  std::string TrackText(std::size_t i, GpxTrackText which) const;
  // Adds a track point with its three texts (ele, time, speed).
  void AddTrackPoint(const FPOINT& position, const std::string_view (&texts)[3]);
  // Room for n track points in all; FitTrackPoints gives back room that was taken in vain.
  void ReserveTrackPoints(std::size_t n);
  void FitTrackPoints();
  // Gives back the memory of the track-point texts; the points keep their count and read as without texts.
  void DropTrackTexts();

 private:
  // A million points need no million strings: each point's texts lie one after another in blocks that
  // double from 256 bytes to 4 MiB, so that a short track takes little room and the store grows without
  // copying. A point refers to its texts by block (high bits) and offset in it (low 22 bits).
  // A point whose three texts are made only of digits and "-.:TZ" (numbers and times, nearly all points)
  // has them as 4-bit codes after a byte 0xFF, each ended by the code 15; any other point as bytes, each
  // text ended by a NUL (no XML text holds one), after a byte 0xFE where the first would be 0xFE or 0xFF.
  // A point without texts takes no room.
  static constexpr unsigned kTextOffsetBits = 22;
  static constexpr std::uint32_t kNoTexts = UINT32_MAX;
  std::size_t m_pointCount = 0;
  std::vector<std::uint32_t> m_textAt;  // by point; empty once the texts are dropped
  struct TextBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0, capacity = 0;
  };
  std::vector<TextBlock> m_textBlocks;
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

  // Back to what a new handler holds.
  void Reset();
  // How far a reader has fed the document (bytes read of `total`): a long track then takes room for the
  // points the rest of the file will hold at once, rather than growing and copying its tables as it fills.
  void SetReadPosition(std::uint64_t read, std::uint64_t total) {
    m_bytesRead = read;
    m_bytesTotal = total;
  }

  // For a reader that takes a plain trkpt element whole (the GPX scanner): whether one starting now is a
  // track point, and that point with the texts of its ele, time and speed children as written (empty when
  // absent), left as the element's events would have left it.
  bool TakesTrackPoint() const {
    return m_inGpx && m_inTrkseg && !m_inTrkpt && !m_inExtensions && m_open == kNoText;
  }
  void AddWholeTrackPoint(double x, double y, const std::string_view (&texts)[3]);

  const std::vector<GpxWaypoint>& Waypoints() const { return m_waypoints; }
  const std::vector<GpxPath>& Routes() const { return m_routes; }
  const std::vector<GpxPath>& Tracks() const { return m_tracks; }
  // Hands over the positions of track i; its texts stay.
  std::vector<FPOINT> TakeTrackPositions(std::size_t i) { return std::move(m_tracks[i].trackPositions); }
  // Gives back the memory of every track's point texts, once the rows that need them are made.
  void DropTrackTexts() {
    for (GpxPath& t : m_tracks) t.DropTrackTexts();
  }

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
  void ClearTrackPoint();
  // A track point's text trimmed and in CP932: the text itself when plain, else converted into its slot.
  std::string_view KeepTrackText(GpxTrackText which, std::string_view text);
  // The open text kept in its slot.
  void KeepOpenTrackText(GpxTrackText which);
  void EndTrackPoint();
  void ClearPath() { m_path = GpxPath{}; }

  bool m_inGpx = false, m_inWpt = false, m_inRte = false, m_inRtept = false, m_inTrk = false,
       m_inTrkseg = false, m_inTrkpt = false, m_inExtensions = false;
  Text m_open = kNoText;
  std::string m_openName;  // local name, or qualified name for the extension elements
  std::string m_text;
  GpxWaypoint m_point;
  FPOINT m_trackPosition;
  std::string m_trackTexts[3];      // of the open track point, by GpxTrackText
  std::string_view m_trackKept[3];  // its texts as kept: in those slots, or the bytes of a whole element
  GpxPath m_path;

  std::uint64_t m_bytesRead = 0, m_bytesTotal = 0;
  std::uint64_t m_trackStart = 0;  // m_bytesRead when the open track began

  std::vector<GpxWaypoint> m_waypoints;
  std::vector<GpxPath> m_routes;
  std::vector<GpxPath> m_tracks;
};
