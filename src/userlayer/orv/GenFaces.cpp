/*
 * Moves polygons between a user layer and a topology graph. The three write entries walk the graph
 * with the same PolyOutUIDFunc and differ only in whether it drops negative ids and converts
 * coordinates back. PolygonizeGenPolygons goes the other way, reading the layer and building the
 * graph from it.
 */
#include "userlayer/orv/GenFaces.h"

#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenOrvRead.h"

namespace {

using orvlib::OrvMapPolygon;
using orvlib::OrvPTopoGraph;

class PolyOutUIDFunc : public orvlib::OrvFeatureImpl<OrvPTopoGraph::FaceEntry> {
 public:
  PolyOutUIDFunc(Gen& gen, bool useFirstLabel, bool writeUnlabelled, bool skipNegativeIds,
                 const orvlib::OrvCoordConv* inverse)
      : m_gen(gen),
        m_useFirstLabel(useFirstLabel),
        m_writeUnlabelled(writeUnlabelled),
        m_skipNegativeIds(skipNegativeIds),
        m_inverse(inverse) {}

  void apply(OrvPTopoGraph::FaceEntry& entry) override {
    const OrvMapPolygon* p = entry.second->polygon;
    // The sign of the area counts only when areaValid is set; a face whose area is not valid goes
    // on to the label test.
    if (!p || (p->areaValid && p->area < 0.0)) return;
    if (m_skipNegativeIds && p->id < 0) return;
    double lx, ly;
    // One label is always enough. Two or more need m_useFirstLabel and none needs
    // m_writeUnlabelled, so a face with two labels and m_useFirstLabel off is left out.
    if (p->labels.size() == 1 || (p->labels.size() > 1 && m_useFirstLabel)) {
      lx = p->labels.front()->x;
      ly = p->labels.front()->y;
    } else if (p->labels.empty() && m_writeUnlabelled) {
      lx = p->labelX;
      ly = p->labelY;
    } else {
      return;
    }
    if (m_inverse)
      m_gen.AddOrvPolygonTM(p->id, lx, ly, *p, *m_inverse);
    else
      m_gen.AddOrvPolygon(p->id, lx, ly, *p);
  }

 private:
  Gen& m_gen;
  bool m_useFirstLabel;
  bool m_writeUnlabelled;
  bool m_skipNegativeIds;
  const orvlib::OrvCoordConv* m_inverse;
};

}  // namespace

bool WriteFaces(OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled) {
  PolyOutUIDFunc f(gen, useFirstLabel, writeUnlabelled, false, nullptr);
  graph.ForEachFace(f);
  return true;
}

bool WriteFacesPlus(OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled) {
  PolyOutUIDFunc f(gen, useFirstLabel, writeUnlabelled, true, nullptr);
  graph.ForEachFace(f);
  return true;
}

bool WriteFacesPlusTM(OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled,
                      const orvlib::OrvCoordConv& inverse) {
  PolyOutUIDFunc f(gen, useFirstLabel, writeUnlabelled, true, &inverse);
  graph.ForEachFace(f);
  return true;
}

std::unique_ptr<OrvPTopoGraph> PolygonizeGenPolygons(orvlib::AppErrorListener& listener, const Gen& gen,
                                                     bool selectedOnly, double tolerance) {
  // Ids are UserIDs here, not record numbers, so the faces written later carry UserIDs directly.
  std::unique_ptr<orvlib::OrvPolygonLayer> polygons = ReadGenPolygons(gen, selectedOnly, false, listener);
  if (!polygons) return nullptr;
  // The layer is handed over to the graph builder and must not be used here afterwards.
  return orvlib::PolygonizeSourceLayer(std::move(polygons), tolerance);
}
