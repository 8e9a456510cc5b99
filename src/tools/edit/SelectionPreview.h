#pragma once
// The light previews the move, scale and rotate tools draw of the selected features while they drag,
// straight into the map view's back buffer without a repaint of the map: green XOR glyphs and polylines
// (removed by drawing them again), magenta symbol outlines and annotations (removed by repainting the
// places they covered).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

class CDC;
class CPen;
class QImage;
class CPuxDoc;
class CPuxView;
class GenDraw;
class VcCoord;

// A 2 x 2 map of device offsets from an origin: x' = a x + b y, y' = c x + d y.
struct PreviewTransform {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  static PreviewTransform Scale(double fx, double fy) { return PreviewTransform{fx, 0.0, 0.0, fy}; }
  // Clockwise on the screen for a positive angle (device y points down).
  static PreviewTransform Rotate(double cosine, double sine) { return PreviewTransform{cosine, -sine, sine, cosine}; }
};

class SelectionPreview {
 public:
  // Marks a line header in the preview geometry.
  static constexpr double kHeaderX = -999999999.0;

  // Takes the selection of the document's edit layer: its positions, ids (annotations), drawer and kind.
  void Fetch(CPuxDoc* doc);
  void Clear();
  int GeomKind() const { return m_kind; }
  bool IsAnnotation() const;
  // Points drawn with vector symbols: previewed as magenta outlines.
  bool UsesSymbols() const { return m_symbols; }
  bool IsEmpty() const { return m_positions.empty(); }
  const std::vector<FPOINT>& Positions() const { return m_positions; }
  const std::vector<int>& AnnotationIds() const { return m_ids; }

  // ---- Green XOR previews (drawing one twice erases it) --------------------------------------------------
  // The selection moved by a map offset.
  void XorAtOffset(CPuxView& view, const VcCoord& coord, double dx, double dy) const;
  // The selection's device offsets from the origin passed through the transform. Nothing for annotations.
  void XorAbout(CPuxView& view, const VcCoord& coord, const FPOINT& origin, const PreviewTransform& t) const;

  // ---- Magenta previews ----------------------------------------------------------------------------------
  // Symbol outlines of the selected points at a map offset and a screen angle (radians, clockwise).
  void DrawOutlines(CPuxView& view, double dx, double dy, double angle) const;
  void RemoveOutlines(CPuxView& view, double dx, double dy, double angle) const;
  // The selected annotations at a map offset and angle; `anchors` marks each moved anchor too.
  void DrawAnnotations(CPuxView& view, const VcCoord& coord, double dx, double dy, double angle, bool anchors) const;
  void RemoveAnnotations(CPuxView& view, const VcCoord& coord, double dx, double dy, double angle,
                         bool anchors) const;

  // ---- The painters' parts, for the tools and their tests ------------------------------------------------
  // The pixels a point glyph of a mark code sets, as offsets from its centre (each once).
  static const std::vector<POINT>& GlyphPixels(int markCode);
  // The pen of a line style code in the preview colour: kind and width after the preview's widening.
  static void MakeLinePen(int styleCode, CPen& pen);

 private:
  void XorGlyphs(CPuxView& view, const std::vector<POINT>& logical, const std::vector<int>& codes) const;
  void XorPolylines(CPuxView& view, const VcCoord& coord, const FPOINT* origin, const PreviewTransform& t,
                    double dx, double dy) const;
  // One solid polyline (client points) of a pen width into the picture, each pixel once; widens `touched`.
  // The polyline's pixels are gathered as bits (see PrepareMask) until ApplyMask changes the picture.
  void XorBand(const QImage& image, const std::vector<POINT>& client, int width, bool dropLastPixel,
               RECT& touched) const;
  // The bits of the picture's pixels, one row of words a row, sized for the picture; the bits a row.
  long long PrepareMask(const QImage& image) const;
  // XORs the pixels whose bits are set within the rectangle and clears the bits.
  void ApplyMask(QImage& image, const RECT& touched) const;

  std::vector<FPOINT> m_positions;
  std::vector<int> m_ids;
  int m_kind = 0;
  bool m_symbols = false;
  GenDraw* m_drawer = nullptr;  // not owned: the edit layer's
  // Working space of the painters, kept between mouse moves.
  struct GlyphRowBits {
    int dy;
    std::uint64_t bits;
  };
  mutable std::vector<std::vector<GlyphRowBits>> m_glyphRows;
  // The glyphs' pixels on a buffer of m_glyphRatio pixels a unit.
  mutable std::vector<std::vector<POINT>> m_scaledGlyphs;
  mutable double m_glyphRatio = 0.0;
  mutable std::vector<POINT> m_places;
  mutable std::vector<int> m_codes;
  // One bit a picture pixel: the glyphs' pixels gathered before the picture changes.
  mutable std::vector<std::uint64_t> m_mask;
  mutable std::vector<GlyphRowBits> m_brush;
  // The pixels of the polyline being drawn, and the words of it that hold any.
  mutable std::vector<std::uint64_t> m_lineMask;
  mutable std::vector<std::size_t> m_lineWords;
};
