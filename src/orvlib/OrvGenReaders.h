#pragma once
// The layer readers: OrvGenParser2 hooks that build a point, line or polygon layer of the library from
// Generate items (a file, or a user layer read item by item), the TM twins projecting every coordinate
// with a converter first. Complaints about single items go to the error listener.
#include <cstdint>
#include <memory>
#include <vector>

#include "orvlib/OrvGenParser.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"

namespace orvlib {

// What the readers share: the target layer (made when the kind is accepted), the switches, the converter
// (none for the plain readers) and the listener (none: reports are dropped).
template <class Layer>
class OrvGen2LayerBase : public OrvGenParser2 {
 public:
  OrvGen2LayerBase(GenKind accepted, bool keepDuplicates, const OrvCoordConv* conv, AppErrorListener* listener)
      : m_accepted(accepted), m_conv(conv), m_listener(listener) {
    this->keepDuplicates = keepDuplicates;
  }

  bool BeginLayer() override {
    if (kind != m_accepted) {
      layer.reset();
      return false;
    }
    if (!layer) layer = std::make_unique<Layer>();
    return true;
  }
  void AddPointItem(std::int32_t, double, double) override {}
  void AddPolygonItem(std::int32_t, const std::vector<OrvPoint>&, const std::vector<std::int32_t>&, double,
                      double) override {}
  void AddLineItem(std::int32_t, const std::vector<OrvPoint>&) override {}
  void EndLayer() override {}

  // The layer read, handed to the caller.
  std::unique_ptr<Layer> TakeLayer() { return std::move(layer); }

  std::unique_ptr<Layer> layer;
  bool keepDuplicates = false;
  bool orientRings = true;

 protected:
  void Project(double& x, double& y) const {
    if (m_conv) m_conv->Convert(x, y, x, y);
  }
  void Report(const char* text) const {
    if (m_listener) m_listener->Report(text);
  }
  // Appends the vertices [from, to) (projected) by the duplicate rule of the reader.
  void AppendVertices(OrvMapLine& line, const std::vector<OrvPoint>& v, std::size_t from, std::size_t to) const;

 private:
  GenKind m_accepted;

 protected:
  const OrvCoordConv* m_conv;
  AppErrorListener* m_listener;
};

class OrvGen2PointLayer : public OrvGen2LayerBase<OrvPointLayer> {
 public:
  explicit OrvGen2PointLayer(AppErrorListener* listener = nullptr, const OrvCoordConv* conv = nullptr,
                             bool keepDuplicates = false)
      : OrvGen2LayerBase(kGenPoints, keepDuplicates, conv, listener) {}
  void AddPointItem(std::int32_t id, double x, double y) override;
};

class OrvGen2LineLayer : public OrvGen2LayerBase<OrvLineLayer> {
 public:
  explicit OrvGen2LineLayer(AppErrorListener* listener = nullptr, const OrvCoordConv* conv = nullptr,
                            bool keepDuplicates = false)
      : OrvGen2LayerBase(kGenLines, keepDuplicates, conv, listener) {}
  void AddLineItem(std::int32_t id, const std::vector<OrvPoint>& vertices) override;
  // Without keep-duplicates: OrvEpsilon from the extent, then every line simplified.
  void EndLayer() override;
};

class OrvGen2PolygonLayer : public OrvGen2LayerBase<OrvPolygonLayer> {
 public:
  explicit OrvGen2PolygonLayer(AppErrorListener* listener = nullptr, const OrvCoordConv* conv = nullptr,
                               bool keepDuplicates = false)
      : OrvGen2LayerBase(kGenPolygons, keepDuplicates, conv, listener) {}
  void AddPolygonItem(std::int32_t id, const std::vector<OrvPoint>& vertices, const std::vector<std::int32_t>& ringEnds,
                      double labelX, double labelY) override;
};

// The projected twins: every coordinate goes through the converter (longitude and latitude in degrees
// to metres); polygons are always oriented.
class OrvGen2PointLayerTM : public OrvGen2PointLayer {
 public:
  OrvGen2PointLayerTM(const OrvCoordConv& conv, bool keepDuplicates, AppErrorListener* listener)
      : OrvGen2PointLayer(listener, &conv, keepDuplicates) {}
};
class OrvGen2LineLayerTM : public OrvGen2LineLayer {
 public:
  OrvGen2LineLayerTM(const OrvCoordConv& conv, bool keepDuplicates, AppErrorListener* listener)
      : OrvGen2LineLayer(listener, &conv, keepDuplicates) {}
};
class OrvGen2PolygonLayerTM : public OrvGen2PolygonLayer {
 public:
  OrvGen2PolygonLayerTM(const OrvCoordConv& conv, bool keepDuplicates, AppErrorListener* listener)
      : OrvGen2PolygonLayer(listener, &conv, keepDuplicates) {}
};

// Widens a degenerate line extent so that searches find the line: no width takes the height as width
// centred on the line, no height likewise, a single point becomes a 0.001 square at its lower left.
void WidenLineExtent(OrvBBox& extent);

// The texts an entry reports when the reading fails: status 0 "Can not open ", status 1 the kind's
// refusal ("NOT Line Gen " and so on); none for other statuses.
const char* ReadFailureText(std::int32_t status, GenKind wanted);
// The same for the projected entries ("Can not open", "Not Line Gen", ...).
const char* ReadFailureTextTM(std::int32_t status, GenKind wanted);

}  // namespace orvlib
