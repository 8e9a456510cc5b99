#pragma once
// Reads the placemarks (points, lines, polygons with the pictures and links of their descriptions) and the
// ground overlays of a KML document as it streams past.
#include <string>
#include <string_view>
#include <vector>

#include "util/Geometry.h"
#include "util/text/Sax.h"

struct KmlFeature {
  std::string name;                   // CP932
  int mainPicture = -1;               // index into pictures, -1 for none
  std::vector<std::string> pictures;  // picture sources of the description (CP932)
  std::vector<std::string> links;     // link targets of the description (CP932)
};
struct KmlPointFeature : KmlFeature {
  double x = 0.0;  // longitude
  double y = 0.0;  // latitude
};
struct KmlLineFeature : KmlFeature {
  std::vector<FPOINT> points;
};
struct KmlPolygonRings {
  std::vector<FPOINT> outer;
  std::vector<std::vector<FPOINT>> inner;
};
struct KmlPolygonFeature : KmlFeature {
  std::vector<KmlPolygonRings> parts;
};
struct KmlOverlay {
  std::string name;
  std::string href;
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0, rotation = 0.0;
  // South-west, north-west, north-east, south-east of the rotated box; all 0 without rotation.
  FPOINT corners[4];
};

class KmlHandler : public SAXContentHandlerImpl {
 public:
  KmlHandler();
  ~KmlHandler() override;

  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  int characters(std::string_view chars) override;

  const std::vector<KmlPointFeature>& Points() const { return m_points; }
  const std::vector<KmlLineFeature>& Lines() const { return m_lines; }
  const std::vector<KmlPolygonFeature>& Polygons() const { return m_polygons; }
  const std::vector<KmlOverlay>& Overlays() const { return m_overlays; }

  // Adds the picture sources and link targets of an HTML description (CP932); mainPicture becomes the index
  // of its largest picture by the width and height attributes, and is left as it was when it has none.
  static void ParseDescriptionLinks(const std::string& description, std::vector<std::string>& pictures,
                                    int& mainPicture, std::vector<std::string>& links);
  // The corners of a box turned counter-clockwise by rotation degrees about its centre, the east-west
  // extent scaled by the cosine of the centre latitude.
  static void ComputeOverlayCorners(KmlOverlay& overlay);

 private:
  bool IsPlacemark(std::string_view localName) const;
  void ParseCoordinates(std::string_view text);
  void ParseGxCoord(std::string_view text);
  void AddPointFeature();
  void AddLineFeature();
  void AddPolygonFeature();
  template <class Feature>
  void FillFeature(Feature& feature) const;

  bool m_inKml = false, m_inName = false, m_inPlacemark = false, m_inDescription = false, m_inPoint = false,
       m_inLineString = false, m_inPolygon = false, m_inCoordinates = false, m_inGxTrack = false,
       m_inGxCoord = false, m_inMultiGeometry = false, m_inOuterBoundary = false, m_inInnerBoundary = false,
       m_inLinearRing = false, m_inGroundOverlay = false, m_inIcon = false, m_inHref = false,
       m_inLatLonBox = false, m_inNorth = false, m_inSouth = false, m_inEast = false, m_inWest = false,
       m_inRotation = false;
  int m_geometryKind = 0;  // 0 none, 1 point, 2 line, 3 polygon
  std::string m_placemarkAlias;
  // The text of the element being read, whole: parsed at its end tag however the parser split it.
  std::string m_text;
  std::string m_name;
  std::string m_description;
  int m_mainPicture = -1;
  std::vector<std::string> m_pictures, m_links;
  std::vector<FPOINT> m_coordinates;
  std::vector<FPOINT> m_outerRing;
  std::vector<std::vector<FPOINT>> m_innerRings;
  std::vector<KmlPolygonRings> m_polygonParts;
  KmlOverlay m_overlay;

  std::vector<KmlPointFeature> m_points;
  std::vector<KmlLineFeature> m_lines;
  std::vector<KmlPolygonFeature> m_polygons;
  std::vector<KmlOverlay> m_overlays;
};
