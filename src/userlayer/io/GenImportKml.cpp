// The placemarks of a KML document as a point, line or polygon layer.
#include <memory>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/PathUtil.h"

namespace {

// A COLORREF holds red in its lowest byte, so 255 is pure red and the line colour 0x4080FF below
// is red 255, green 128, blue 64, an orange.
constexpr COLORREF kKmlPointColour = 255;
constexpr int kKmlPointMark = 1;
constexpr COLORREF kKmlLineColour = 0x4080FF;
constexpr int kKmlLineStyle = 3;
// These four polygon values equal the defaults of SimaPolygonStyle.
constexpr COLORREF kKmlFillColour = 0xC0C0C0;
constexpr int kKmlFillPattern = 6;
constexpr COLORREF kKmlBorderColour = 0xA0A0A0;
constexpr int kKmlBorderLine = 1;

// Places just west of the antimeridian follow on from the east side, so that a feature across it stays
// one piece.
FPOINT KmlContinuous(const FPOINT& p) { return FPOINT{p.x < -30.0 ? p.x + 360.0 : p.x, p.y}; }

bool IsWebReference(const std::string& ref) {
  return ref.rfind("http://", 0) == 0 || ref.rfind("https://", 0) == 0;
}

std::unique_ptr<GENATR> KmlAttributes(const KmlPlacemark& mark, const std::string& folder) {
  auto attr = std::make_unique<GENATR>();
  attr->texts[0] = mark.name;
  // An index of -1, or one beyond the image list, leaves text 5 empty.
  if (mark.mainImage >= 0 && mark.mainImage < static_cast<int>(mark.images.size())) {
    const std::string& ref = mark.images[static_cast<std::size_t>(mark.mainImage)];
    attr->texts[5] = ref;
    if (!IsWebReference(ref)) {
      const std::string absolute = MakeAbsolutePath(folder.c_str(), ref.c_str());
      // The absolute path replaces the reference only if a file is really there; otherwise the
      // text keeps what the document said.
      if (absolute != ref && vn::IsRegularFile(absolute.c_str())) attr->texts[5] = absolute;
    }
  }
  if (!mark.links.empty()) attr->texts[6] = mark.links.front();
  std::string content = attr->texts[4];
  if (!mark.images.empty()) {
    // The list starts with a heading and gives one reference per line, each ended by CR LF. Text 4
    // thus holds all images and links, while texts 5 and 6 hold just the main image and the first
    // link.
    content += "画像ファイル\r\n"_sj;
    for (const std::string& ref : mark.images) content += ref + "\r\n";
  }
  if (!mark.links.empty()) {
    content += "リンクファイル\r\n"_sj;
    for (const std::string& ref : mark.links) content += ref + "\r\n";
  }
  attr->texts[4] = content;
  return attr;
}

// The ring closed on its first vertex, in continuous longitudes.
std::vector<FPOINT> KmlRing(const std::vector<FPOINT>& source) {
  std::vector<FPOINT> ring;
  ring.reserve(source.size() + 1);
  for (const FPOINT& p : source) ring.push_back(KmlContinuous(p));
  // The ends are compared after the longitude shift, so a ring from -180 to 180 counts as closed,
  // because -180 has become 180. A lone vertex is not doubled, which leaves it to the callers'
  // length test.
  if (ring.size() > 1 && (ring.front().x != ring.back().x || ring.front().y != ring.back().y)) {
    ring.push_back(ring.front());
  }
  return ring;
}

}  // namespace

FileResult Gen::ImportKml(const char* path, const KmlPlacemarks& placemarks) {
  m_importSummary = {};
  const bool hasPoints = !placemarks.points.empty();
  const bool hasLines = !placemarks.lines.empty();
  const bool hasPolygons = !placemarks.polygons.empty();
  const char* suffix = ".gen";
  // A document with placemarks of other kinds gets the kind in the file name, so importing its
  // points, lines and polygons in turn gives three different names. A document of one matching
  // kind keeps the plain ".gen".
  if (m_nGeomType == GEOM_POINT && (hasLines || hasPolygons)) suffix = "-point.gen";
  if (m_nGeomType == GEOM_LINE && (hasPoints || hasPolygons)) suffix = "-line.gen";
  if (m_nGeomType == GEOM_POLYGON && (hasPoints || hasLines)) suffix = "-polygon.gen";
  const std::string name = GetFileFolder(path) + GetFileBaseName(path) + suffix;
  const std::string folder = GetFileFolder(path);

  m_attributes.clear();
  m_attributes.push_back(std::make_unique<GENATR>());
  FileResult result = FR_SUCCESS;
  if (m_nGeomType == GEOM_POINT) {
    m_points.Reserve(static_cast<int>(placemarks.points.size()) + 1);
    for (const KmlPointPlacemark& mark : placemarks.points) {
      GENPNT* p = m_points.Append();
      if (!p) break;
      // Longitudes below -30 move up by 360: -170 becomes 190, while -30 and 170 stay. Lines and
      // rings go through the same shift, so all three kinds of layer line up.
      const FPOINT at = KmlContinuous(mark.position);
      p->userId = m_points.Count();
      p->x = at.x;
      p->y = at.y;
      p->color = kKmlPointColour;
      p->mark = kKmlPointMark;
      m_attributes.push_back(KmlAttributes(mark, folder));
    }
  } else if (m_nGeomType == GEOM_LINE) {
    m_lines.Reserve(static_cast<int>(placemarks.lines.size()) + 1);
    for (const KmlLinePlacemark& mark : placemarks.lines) {
      if (mark.vertices.size() < static_cast<std::size_t>(kMinImportLineVertices)) {
        // A skipped placemark adds neither a line nor an attribute record, which keeps the two
        // lists in step.
        ++m_importSummary.skipped;
        continue;
      }
      GENARC* a = m_lines.Append();
      if (!a) break;
      a->userId = m_lines.Count();
      a->points.reserve(mark.vertices.size());
      for (const FPOINT& v : mark.vertices) a->points.push_back(KmlContinuous(v));
      a->UpdateExtent();
      a->color = kKmlLineColour;
      a->lineStyle = kKmlLineStyle;
      m_attributes.push_back(KmlAttributes(mark, folder));
    }
  } else if (m_nGeomType == GEOM_POLYGON) {
    std::size_t rings = 0;
    for (const KmlPolygonPlacemark& mark : placemarks.polygons) {
      // Each part counts its outer ring plus its holes: parts with two holes and with none need 3
      // + 1 = 4 lines. Rings dropped later as too short make this an upper bound.
      for (const KmlPolygonPart& part : mark.parts) rings += part.inner.size() + 1;
    }
    m_polygons.Reserve(static_cast<int>(placemarks.polygons.size()) + 1);
    m_lines.Reserve(static_cast<int>(rings) + 1);
    const auto appendRing = [&](std::vector<FPOINT> ring, int userId) {
      GENARC* a = m_lines.Append();
      // Line numbers start at 1, so 0 is free to signal that no line could be appended.
      if (!a) return 0;
      a->userId = userId;
      a->points.assign(ring.begin(), ring.end());
      a->UpdateExtent();
      return m_lines.Count();
    };
    for (const KmlPolygonPlacemark& mark : placemarks.polygons) {
      // The rings are stored before their polygon exists, so its number is worked out ahead. The
      // polygon itself is appended only once it has a ring, so a placemark without usable rings
      // leaves no record.
      const int userId = m_polygons.Count() + 1;
      std::vector<std::int32_t> ringList;
      std::vector<std::int32_t> perPart;
      for (const KmlPolygonPart& part : mark.parts) {
        // A part whose outer ring is too short goes with its holes; a short hole goes alone.
        std::vector<FPOINT> outer = KmlRing(part.outer);
        if (outer.size() < static_cast<std::size_t>(kMinImportRingPoints)) continue;
        const int line = appendRing(std::move(outer), userId);
        if (line == 0) break;
        ringList.push_back(line);
        int count = 1;
        for (const std::vector<FPOINT>& hole : part.inner) {
          std::vector<FPOINT> ring = KmlRing(hole);
          if (ring.size() < static_cast<std::size_t>(kMinImportRingPoints)) continue;
          // Holes carry kGenExtraRingId in place of the polygon's id, which only the outer rings
          // get.
          const int holeLine = appendRing(std::move(ring), kGenExtraRingId);
          if (holeLine == 0) break;
          ringList.push_back(holeLine);
          ++count;
        }
        // The count covers the outer ring and the holes really stored, so the counts of all parts
        // add up to the length of ringList.
        perPart.push_back(count);
      }
      if (ringList.empty()) {
        ++m_importSummary.skipped;
        continue;
      }
      GENPOL* pol = m_polygons.Append();
      if (!pol) break;
      pol->userId = userId;
      pol->rings = std::move(ringList);
      // A part with one hole and a part without give {2, 1} for three rings. A single ring needs
      // no division, and the list stays empty.
      if (pol->RingCount() > 1) pol->ringsPerPart = std::move(perPart);
      pol->fillColor = kKmlFillColour;
      pol->fillPattern = kKmlFillPattern;
      pol->borderColor = kKmlBorderColour;
      pol->borderLine = kKmlBorderLine;
      // This looks the rings up by number, so it has to wait until they are attached to the
      // polygon.
      ComputePolygonExtent(m_polygons.Count());
      m_attributes.push_back(KmlAttributes(mark, folder));
    }
    if (!PlaceLabelPointsWithProgress(name.c_str())) result = FR_CANCELLED;
  }
  m_importSummary.made = GetRecordCount();
  // After a cancelled label placement the features and the summary remain, but the layer gets no
  // path name, imported flag or new extent.
  if (result != FR_SUCCESS) return result;
  SetPathName(name.c_str());
  SetImported(true);
  SetModifiedCount(GetModifiedCount() + 1);
  UpdateExtent();
  return FR_SUCCESS;
}
