#pragma once
// The clip of a user layer by the polygons of another: the parts of the input inside the clip polygons,
// each keeping the UserID, style and attributes of the feature it came from, in a new layer of the
// input's kind.
#include <memory>

#include "orvlib/OrvTopoGraph.h"
#include "userlayer/orv/GeomOpParams.h"

class Gen;

// Writes each face it is handed into the result under the id, labelled at the face's inner point.
class CLIPPolygonOutProc : public orvlib::CLIPPolygonProc {
 public:
  explicit CLIPPolygonOutProc(Gen& result) : m_result(result) {}
  void Apply(orvlib::OrvMapPolygon& polygon, std::int32_t id) override;

 private:
  Gen& m_result;
};

// params: inputLayer's selection (selectedOnly), clipLayer (all of it). Both are read as they are, in the
// display's coordinates. None when a layer cannot be read (reported in the outcome's errors).
std::unique_ptr<Gen> ClipLayer(const Gen& input, const Gen& clip, const GeomOpParams& params,
                               GeomOpOutcome& outcome);
