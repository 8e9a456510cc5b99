#pragma once
// The drawer of a Shapefile layer: points as optional crosses with a text from one attribute field, lines
// in the layer's line style (three double styles drawn in two passes), polygons filled solid, hatched,
// patterned or translucent, region by region with holes left empty, with an optional boundary. There are
// no point symbols and no labels of lines or polygons.
//
// Elements whose boxes miss the visible map rectangle are skipped before any conversion, vertices closer
// than a pixel are dropped, polygons smaller than two pixels become one pixel, and shapes whose ".dbf"
// record is marked deleted are not drawn.
#include <vector>

#include "view/PuxDraw.h"

class Shp;
struct ShpPart;
struct ShpPolygon;
class CBrush;

class ShpDraw : public PuxDraw {
 public:
  // Lines and shapes on, point crosses off, grey lines of style 1, the label font of GetDefaultLabelFont.
  ShpDraw(CPuxView* view, Shp* layer);
  ~ShpDraw() override;

  void Draw() override;
  // "ＭＳ Ｐゴシック" -13 of weight 400 in Shift-JIS, grey 0x808080, transparent, centred on the point; the
  // background colour is left as it was.
  void GetDefaultLabelFont(FontRecord& font) const override;
  // True unless a polygon layer shown with a hatch, pattern or translucent fill (codes 9-16) has a live
  // record inside the device rectangle.
  bool IsOpaqueInRect(const VcTransform& t, const RECT& rect) const override;
  bool UsesTranslucentFill() const override;
  // Point layers: how far the labels of `disp` reach beyond their points (widest and tallest label, by
  // alignment); nothing for other layers.
  RECT GetSymbolMarginsFor(const VectorDispInfo& disp, bool selected) const override;

 private:
  bool IsDrawnPart(const ShpPart& part) const;
  void DrawPoints();
  void DrawLines();
  void DrawPolygons();
  // Every live line element meeting the visible rectangle, in the selected pen; a single point becomes a
  // pixel of the pixel colour.
  void DrawLineParts();
  // Appends the ring's device points from `start`, dropping vertices within a pixel of the last kept one;
  // returns the new end, or `start` when fewer than four points are left.
  int RingToDevice(const ShpPart& ring, int start);
  // Fills a record region by region: with the selected brush, or translucent for codes 12-16.
  void FillPolygon(const ShpPolygon& poly, COLORREF fill, int translucentCode);
  // The fill of codes 1-11 as a brush; false when there is no tile for it.
  bool MakeFillBrush(int code, COLORREF fill, CBrush& brush) const;
  void EnsureBuffer(std::size_t points);

  Shp* m_pShp;                 // not owned
  std::vector<POINT> m_buffer;  // device points of one element, grown to the largest drawn
  std::vector<int> m_counts;
};
