#pragma once
// What the file readers hand to the user-layer conversions: plain records in the coordinates the layer
// takes (the readers have converted them), so that the conversions need nothing of the readers.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

// ---- GPX: waypoints, routes and tracks -------------------------------------------------------------------
struct GpxSourcePoint {
  FPOINT position;
  int colour = -1;  // its own colour (a COLORREF), -1 for none
};
struct GpxSourcePath {
  std::vector<FPOINT> points;
  int colour = -1;    // -1 for none
  int lineCode = -1;  // -1 for none
};
struct GpxSource {
  std::vector<GpxSourcePoint> waypoints;
  std::vector<GpxSourcePath> routes;
  std::vector<GpxSourcePath> tracks;
};

// ---- KML placemarks --------------------------------------------------------------------------------------
struct KmlPlacemark {
  std::string name;
  std::vector<std::string> images;  // image references of the description
  int mainImage = -1;               // index of the main one, -1 for none
  std::vector<std::string> links;   // link references of the description
};
struct KmlPointPlacemark : KmlPlacemark {
  FPOINT position;
};
struct KmlLinePlacemark : KmlPlacemark {
  std::vector<FPOINT> vertices;
};
struct KmlPolygonPart {
  std::vector<FPOINT> outer;
  std::vector<std::vector<FPOINT>> inner;
};
struct KmlPolygonPlacemark : KmlPlacemark {
  std::vector<KmlPolygonPart> parts;
};
// The placemarks of one document in document order.
struct KmlPlacemarks {
  std::vector<KmlPointPlacemark> points;
  std::vector<KmlLinePlacemark> lines;
  std::vector<KmlPolygonPlacemark> polygons;
};

// ---- DXF entities ----------------------------------------------------------------------------------------
struct DxfSourceLine {
  std::string layer;
  int aci = 0;          // colour number
  COLORREF colour = 0;  // the colour of that number
  double elevation = 0.0;
  std::vector<FPOINT> vertices;
};
struct DxfSourceText {
  int aci = 0;
  COLORREF colour = 0;
  bool vertical = false;  // from its text style
  double height = 0.0;    // metres
  double rotation = 0.0;  // degrees
  FPOINT position;
  std::string text;
};

// ---- SIMA parcels ----------------------------------------------------------------------------------------
struct SimaSourceLine {
  int number = 0;
  std::vector<FPOINT> vertices;
};
struct SimaSourceParcel {
  int number = 0;
  std::string name;
  int closed = 0;  // 1 for a closed traverse
  int line = 0;    // its boundary: 1-based index into the lines
};
struct SimaSource {
  std::vector<SimaSourceParcel> parcels;
  std::vector<SimaSourceLine> lines;
};
// The polygon style chosen for the parcels.
struct SimaPolygonStyle {
  COLORREF fillColour = 0xC0C0C0;
  int fillPattern = 6;
  COLORREF borderColour = 0xA0A0A0;
  int borderLine = 1;
};

// ---- Cadastral map XML -----------------------------------------------------------------------------------
enum CadastralGroup : int {
  CADASTRAL_CONTROL_POINTS = 1,
  CADASTRAL_BOUNDARY_POINTS = 2,
  CADASTRAL_BOUNDARY_LINES = 3,
  CADASTRAL_PROVISIONAL_LINES = 4,
  CADASTRAL_PARCELS = 5,
  CADASTRAL_SHEET_FRAMES = 6,
};
struct CadastralImportOptions {
  std::string layerName;
  int group = 0;
  // x' = a x + c, y' = b y + d for a file without a plane zone.
  double a = 1.0;
  double b = 1.0;
  double c = 0.0;
  double d = 0.0;
};
struct CadastralLine {
  FPOINT from;
  FPOINT to;
  std::string kind;  // the line kind name
};
struct CadastralParcel {
  std::vector<FPOINT> outer;
  std::vector<std::vector<FPOINT>> inner;
};
struct CadastralSource {
  int planeZone = 0;  // 1-19, else none
  std::vector<FPOINT> controlPoints;
  std::vector<FPOINT> boundaryPoints;
  std::vector<CadastralLine> boundaryLines;
  std::vector<CadastralLine> provisionalLines;
  std::vector<CadastralParcel> parcels;
  std::vector<std::vector<FPOINT>> sheetFrames;  // five corners each
};

// Colour and line-style code of a parcel boundary line kind and of a provisional administrative boundary
// line kind (names compared as whole texts); other names give light grey, style 1.
void CadastralLineStyle(const std::string& kind, COLORREF& colour, int& lineStyle);
void CadastralProvisionalLineStyle(const std::string& kind, COLORREF& colour, int& lineStyle);
