#pragma once
// The drawer of a DXF drawing: lines, circles and arcs in the layer's line style, each in its entity's
// colour (numbers 1-9) or the layer's line colour, and texts either at their own height, rotation and
// writing direction or as labels in the label font.
#include <vector>

#include "view/PuxDraw.h"

class Dxf;

class DxfDraw : public PuxDraw {
 public:
  // Layer, shapes and texts on, entity colours on, texts at their own size, line style 1 in black.
  DxfDraw(CPuxView* view, Dxf* layer);
  ~DxfDraw() override;

  // Both passes.
  void Draw() override;
  // Pass 0 the lines, circles and arcs; pass 1 the texts.
  void DrawPass(int pass);
  // "ＭＳ Ｐゴシック" -13 of weight 400 in Shift-JIS, grey 0x808080, transparent, above the anchor; the
  // background colour and the horizontal alignment stay as they were.
  void GetDefaultLabelFont(FontRecord& font) const override;

 private:
  bool IsShownAtScale() const;
  // The colour of a shape: its entity colour when entity colours are on and the number is 1-9.
  COLORREF ShapeColour(int colour) const;
  COLORREF TextColour(int colour) const;
  // One device polyline in the layer's line style and the colour.
  void DrawStyled(const POINT* points, int count, COLORREF colour);
  void DrawLines();
  // Circles and arcs as device polylines along their (possibly unequal) radii.
  void DrawRounds();
  void DrawTexts();
  void DrawLabels();

  Dxf* m_pDxf;                 // not owned
  int m_nMaxPoints = 0;        // of the largest line entity
  std::vector<POINT> m_buffer;
};
