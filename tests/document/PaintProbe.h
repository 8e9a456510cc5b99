/*
 * The layer builds its own drawer in the constructor and hands it to the base class, keeping a raw
 * pointer through which a test reads the draw count and sets the anchor. The log is borrowed:
 * probes given the same vector leave their names there in painting order.
 */
#pragma once
// A layer whose drawer fills its extent in one colour and records each draw, for the painting tests.
#include <memory>
#include <string>
#include <vector>

#include "layer/PuxData.h"
#include "platform/draw/Dc.h"
#include "view/PuxDraw.h"

class PaintProbeDraw : public PuxDraw {
 public:
  PaintProbeDraw(PuxData* layer, COLORREF colour, std::string name, std::vector<std::string>* log)
      : PuxDraw(nullptr, layer), m_colour(colour), m_name(std::move(name)), m_log(log) {}
  void Draw() override {
    // Counted before the early return, so a call without a DC or with an extent that maps to no
    // clip rectangle is still recorded.
    ++draws;
    if (m_log) m_log->push_back(m_name);
    RECT r;
    if (!GetDC() || !MapRectToClip(GetLayer()->GetExtent(), r)) return;
    GetDC()->FillSolidRect(r, m_colour);
  }
  // Marks reach as far as the point-mark number says.
  RECT GetSymbolMarginsFor(const VectorDispInfo& disp, bool) const override {
    return RECT{disp.pointMark, disp.pointMark, disp.pointMark, disp.pointMark};
  }
  bool GetLabelAnchor(int, POINT& out) override {
    // Without an anchor, out stays untouched.
    if (!hasAnchor) return false;
    out = anchor;
    if (!GetNoShift()) ShiftToClipOrigin(&out, 1);
    return true;
  }
  int draws = 0;
  bool hasAnchor = true;
  POINT anchor{};

 private:
  COLORREF m_colour;
  std::string m_name;
  std::vector<std::string>* m_log;
};

class PaintProbeLayer : public PuxData {
 public:
  PaintProbeLayer(LayerKind kind, int geom, const MapRect& extent, COLORREF colour, const std::string& name,
                  std::vector<std::string>* log = nullptr) {
    SetKind(kind);
    SetGeomType(geom);
    SetExtent(extent);
    auto drawer = std::make_unique<PaintProbeDraw>(this, colour, name, log);
    // Taken before the move, which empties drawer.
    probe = drawer.get();
    SetDrawer(std::move(drawer));
  }
  PaintProbeDraw* probe = nullptr;
};
