#pragma once
// Lines and points of the geometry library clipped to polygons into a user layer.
#include "orvlib/OrvOverlay.h"

class Gen;

// Appends each inside piece to the target as a line under the piece's id.
class OvProcLin2GenPux : public orvlib::OvProcLin {
 public:
  explicit OvProcLin2GenPux(Gen& target) : m_target(target) {}
  bool Inside(orvlib::OrvMapLine& piece, orvlib::OrvMapPolygon& polygon) override;
  bool Outside(orvlib::OrvMapLine& piece) override { return false; }

 private:
  Gen& m_target;
};

// Appends each inside point to the target under its id.
class OvProcPnt2LayerPux : public orvlib::OvProcPnt {
 public:
  explicit OvProcPnt2LayerPux(Gen& target) : m_target(target) {}
  bool Inside(orvlib::OrvMapPoint& point, orvlib::OrvMapPolygon& polygon) override;
  bool Outside(orvlib::OrvMapPoint& point) override { return false; }

 private:
  Gen& m_target;
};

void ClipLinesToGen(orvlib::OrvLineLayer& lines, const orvlib::OrvPolygonLayer& polygons, Gen& target,
                    double tolerance);
void ClipPointsToGen(orvlib::OrvPointLayer& points, const orvlib::OrvPolygonLayer& polygons, Gen& target);
