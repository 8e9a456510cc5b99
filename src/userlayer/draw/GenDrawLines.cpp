// Lines and polygons of the user layer's drawer: line styles with cased and railway lines, arrowheads,
// vertex and end-point marks, solid, hatched, tiled and translucent fills, boundaries, and the translucent
// composition of a classification drawn with an alpha below 255.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/AppSettings.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/marks/Marks.h"
#include "view/TranslucentFill.h"

namespace {

// One step below white in each channel, so it looks white yet differs from the exact 0xFFFFFF that
// ComposeTranslucent masks out.
constexpr COLORREF kNearWhite = 0xFEFEFE;

// White would vanish in the composition that takes white for "nothing drawn".
COLORREF GenDrawNotWhite(COLORREF c) { return (c & 0xFFFFFF) == 0xFFFFFF ? kNearWhite : c; }

// Selects the drawing route in FillPolygon: solid and hatch go through a GDI brush, tiles through
// FillPatternTile, translucent patterns through CGraphicsPlus.
enum GenFillKind { GEN_FILL_NONE, GEN_FILL_SOLID, GEN_FILL_HATCH, GEN_FILL_TILE, GEN_FILL_TRANSLUCENT };

// Codes outside the four ranges, such as 7, 8, 17 or a negative one, give GEN_FILL_NONE, and
// FillPolygon then returns false without drawing.
GenFillKind GenFillKindOf(int pattern) {
  if (pattern == 0) return GEN_FILL_SOLID;
  if (pattern >= 1 && pattern <= 6) return GEN_FILL_HATCH;
  if (pattern >= 9 && pattern <= 11) return GEN_FILL_TILE;
  if (pattern >= 12 && pattern <= 16) return GEN_FILL_TRANSLUCENT;
  return GEN_FILL_NONE;
}

// A bitmap of W x H kept for the next paint: made again only when its size differs (its pixels are the
// caller's to set).
bool GenReuseBitmap(CBitmap& bitmap, int width, int height, bool mono) {
  // An empty or inverted clip rectangle ends up here; the callers take false as "no composition"
  // and leave the output alone.
  if (width <= 0 || height <= 0) return false;
  // The colour depth must match as well as the size, so a one-bit mask is not handed a colour
  // bitmap.
  if (bitmap.IsCreated() && bitmap.Width() == width && bitmap.Height() == height && bitmap.IsMono() == mono) {
    return true;
  }
  return mono ? bitmap.CreateMono(width, height) : bitmap.CreateColor(width, height);
}

// A memory DC on a white W x H bitmap: the drawing of a translucent classification.
struct GenTranslucentCanvas {
  // The bitmap selected here belongs to the caller and has to outlive the canvas.
  CDC dc;
  bool Create(CDC* output, CBitmap& bitmap, int width, int height) {
    if (!GenReuseBitmap(bitmap, width, height, false)) return false;
    dc.CreateCompatibleDC(output);
    dc.SelectObject(&bitmap);
    // A reused bitmap still holds the previous drawing, so it is wiped to the white that later
    // counts as "nothing drawn".
    dc.FillSolidRect(RECT{0, 0, width, height}, 0xFFFFFF);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectStockObject(NULL_BRUSH);
    // Hatch and pattern brushes start at the brush origin. Copying the output's origin keeps their
    // pattern in step with fills drawn straight on the output.
    const POINT origin = output->GetBrushOrg();
    dc.SetBrushOrg(origin.x, origin.y);
    return dc.IsDrawable();
  }
};

}  // namespace

// The leading :: picks the free function; without it the method would call itself without end.
int GenDraw::RailwayDashLength(int width) { return ::RailwayDashLength(width); }

// Gives the size for one point buffer shared by the visible lines. A result of 0 lets DrawLines
// stop early, while DrawPolygons raises it to 1.
int GenDraw::MaxVisibleVertexCount() const {
  const GenTable<GENARC>& lines = m_gen->Lines();
  int most = 0;
  // The element tables count from 1, so the last valid index is Count() itself.
  for (int i = 1; i <= lines.Count(); ++i) {
    const GENARC& l = lines[i];
    if (l.status == ST_DELETED || IsRectOutside(l.extent)) continue;
    most = std::max(most, l.PointCount());
  }
  return most;
}

// ---- Lines ------------------------------------------------------------------------------------------------------

void GenDraw::ComposeTranslucent(CDC& drawing, int width, int height, int alpha) {
  CDC* out = m_pDC;
  // The mask: 1 where nothing was drawn (white), 0 where something was.
  drawing.SetBkColor(0xFFFFFF);
  CBitmap& mask = m_translucentMask;
  if (!GenReuseBitmap(mask, width, height, true)) return;
  CDC maskDC;
  maskDC.CreateCompatibleDC(out);
  maskDC.SelectObject(&mask);
  // Copying colour to one-bit sets a pixel to 1 where the source equals the source DC's background
  // colour and to 0 elsewhere, which is why that colour is set to white first.
  maskDC.BitBlt(0, 0, width, height, &drawing, 0, 0, SRCCOPY);
  // The blend: the picture under the layer with the drawing mixed over it.
  CBitmap& blend = m_translucentBlend;
  if (!GenReuseBitmap(blend, width, height, false)) return;
  CDC blendDC;
  blendDC.CreateCompatibleDC(out);
  blendDC.SelectObject(&blend);
  if (!blendDC.BitBlt(0, 0, width, height, out, 0, 0, SRCCOPY)) {
    // An output that cannot be read back (a printer) gets the drawing opaque.
    out->TransparentBlt(0, 0, width, height, &drawing, 0, 0, width, height, 0xFFFFFF);
    return;
  }
  // The white, undrawn pixels are mixed in too and lighten the copy there; the mask keeps them off
  // the output. With alpha 128, a black channel drawn over a white picture comes to about 127.
  blendDC.AlphaBlend(0, 0, width, height, &drawing, 0, 0, width, height, alpha);
  // out = ((out ^ blend) & mask) ^ blend: the blend where drawn, the picture elsewhere.
  const COLORREF oldBk = out->SetBkColor(0xFFFFFF);
  // When a one-bit bitmap is copied to a colour DC, its 0 bits take the text colour and its 1 bits
  // the background colour. Black and white therefore turn the mask into all zeros or all ones per
  // pixel.
  const COLORREF oldText = out->SetTextColor(0x000000);
  // The order of the three copies matters. For an undrawn pixel with out 0xC8 and blend 0x64, the
  // XOR gives 0xAC, the AND with 0xFF keeps it and the second XOR returns 0xC8. For a drawn pixel
  // the AND gives 0 and the XOR leaves 0x64.
  out->BitBlt(0, 0, width, height, &blendDC, 0, 0, SRCINVERT);
  out->BitBlt(0, 0, width, height, &maskDC, 0, 0, SRCAND);
  out->BitBlt(0, 0, width, height, &blendDC, 0, 0, SRCINVERT);
  out->SetTextColor(oldText);
  out->SetBkColor(oldBk);
}

// Draws the charts on a white canvas of the clip's size and then blends that onto the output.
// Returns the count from DrawCharts, or 0 when the canvas cannot be made.
int GenDraw::DrawTranslucentCharts(int feature) {
  const int width = m_clip.right - m_clip.left, height = m_clip.bottom - m_clip.top;
  GenTranslucentCanvas canvas;
  if (!canvas.Create(m_pDC, m_translucentDrawing, width, height)) return 0;
  const int drawn = DrawCharts(&canvas.dc, feature, true);
  // ComposeTranslucent is the fallback for when BlendDrawnParts reports failure; with no chart
  // drawn, neither runs. The alpha comes from the chart settings here, not from m_pRank as for
  // lines and polygons.
  if (drawn > 0 && !CGraphicsPlus(m_pDC).BlendDrawnParts(&canvas.dc, m_graph.alpha)) {
    ComposeTranslucent(canvas.dc, width, height, m_graph.alpha);
  }
  return drawn;
}

// Draws the lines either straight on the output or, for a translucent classification, on a canvas
// that is composed afterwards. The vertex marks go to a batch on the output itself, so they stay
// opaque in both cases.
void GenDraw::DrawLines(int feature) {
  const GenTable<GENARC>& lines = m_gen->Lines();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_LINE] & VDF_SHAPE) || !FeatureRange(feature, lines.Count(), first, last)) return;
  const bool translucent = IsTranslucentClassification();
  // A direct redraw cannot compose translucency; the caller repaints the whole map instead.
  if (m_printing == 0 && m_noShift != 0 && translucent) return;
  const int most = MaxVisibleVertexCount();
  if (most == 0) return;
  std::vector<POINT> buffer(static_cast<std::size_t>(most));
  CDC* dc = m_pDC;
  // The vertex marks lie over everything the lines leave; their places are taken while each line's points
  // are at hand, and the marks drawn when the batch ends with this function.
  EditMarkBatch marks = BendMarks();
  // A null pointer tells DrawLineFeatures to collect no marks and also ends this function before
  // the fallback loop below.
  EditMarkBatch* vertexMarks = (m_disp.elementFlags[VDI_LINE] & 2) ? &marks : nullptr;
  // Stays false when the translucent canvas cannot be created. DrawLineFeatures has then not run,
  // and the loop at the end collects the marks instead.
  bool marksTaken = false;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  void* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  if (translucent) {
    const int width = m_clip.right - m_clip.left, height = m_clip.bottom - m_clip.top;
    GenTranslucentCanvas canvas;
    if (canvas.Create(dc, m_translucentDrawing, width, height)) {
      marksTaken = true;
      // The composition is skipped when no line passed the filter, as the canvas is then still
      // plain white.
      if (DrawLineFeatures(&canvas.dc, true, buffer, feature, vertexMarks)) {
        ComposeTranslucent(canvas.dc, width, height, m_pRank->alpha);
      }
    }
  } else {
    marksTaken = true;
    DrawLineFeatures(dc, IsClassifiedDisplay(), buffer, feature, vertexMarks);
  }
  dc->SelectObject(static_cast<CBrush*>(oldBrush));
  dc->SetBkMode(oldMode);

  if (!vertexMarks || marksTaken) return;
  for (int i = first; i <= last; ++i) {
    const GENARC& l = lines[i];
    // The pass is worked out from the status, 1 for selected and 0 otherwise, so one loop covers
    // what DrawLineFeatures does in two.
    if (!PassesFilter(l.status == ST_SELECTED ? 1 : 0, l.status, l.extent, l.classColor)) continue;
    if (l.points.size() > 2) AddEditMarks(marks, l.points.data() + 1, l.points.size() - 2);
  }
}

// The batch is bound to m_pDC, not to a translucent canvas, so marks collected while lines go to
// the canvas still land on the output.
EditMarkBatch GenDraw::BendMarks() const {
  return EditMarkBatch(m_pDC, GetAppSettings().bendStyle, GetBendColor(), DeviceLineWidth(1),
                       m_printing != 0, m_outputDpi);
}

// Differs from BendMarks in taking the node style and colour; it serves both the line nodes and
// the ends of polygon rings.
EditMarkBatch GenDraw::EndMarks() const {
  return EditMarkBatch(m_pDC, GetAppSettings().tnodeStyle, GetNodeColor(), DeviceLineWidth(1),
                       m_printing != 0, m_outputDpi);
}

// Adds the points inside the visible rectangle to the batch, in the coordinates of the output DC.
// Points on the rectangle's edge count as inside.
void GenDraw::AddEditMarks(EditMarkBatch& marks, const MapPoint* points, std::size_t count) const {
  // With a scale of 0 the points would all fall on one column, so nothing is marked.
  if (m_sx == 0.0) return;
  // The visible-rectangle test and the conversion of OutCode and MapToDeviceXY, inline: a far view of a
  // large layer marks millions of vertices.
  const MapRect& v = m_visibleMap;
  // ShiftToClipOrigin's move, held to the int range as it does.
  const long long dx = m_noShift ? 0 : m_clip.left, dy = m_noShift ? 0 : m_clip.top;
  constexpr long long kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < count; ++i) {
    const MapPoint& p = points[i];
    if (p.x < v.xmin || p.x > v.xmax || p.y < v.ymin || p.y > v.ymax) continue;
    // With m_sx 0.5, m_ox 10 and dx 20, a map x of 101 gives 60.5, rounds to 61 and ends at 41.
    // The y scale is negated because map y grows upwards and device y downwards.
    const long long x = RoundHalfAwayFromZero(m_sx * p.x + m_ox) - dx;
    const long long y = RoundHalfAwayFromZero(-m_sy * p.y + m_oy) - dy;
    // The shift is done in 64 bits and clamped before the cast, so a far value sticks at the int
    // limit instead of wrapping to the other side.
    marks.Add(static_cast<int>(std::clamp(x, kLow, kHigh)), static_cast<int>(std::clamp(y, kLow, kHigh)));
  }
}

// Draws the lines in two passes and then the arrowheads in two more, so that no line covers an
// arrowhead. Returns true when at least one line passed the filter, which DrawLines takes as the
// sign to compose.
bool GenDraw::DrawLineFeatures(CDC* dc, bool classified, std::vector<POINT>& buffer, int feature,
                               EditMarkBatch* vertexMarks) {
  const GenTable<GENARC>& lines = m_gen->Lines();
  int first = 0, last = 0;
  if (!FeatureRange(feature, lines.Count(), first, last)) return false;
  const COLORREF selection = GetMarkColour(MARK_COLOUR_SELECTED);
  bool drawn = false;
  // The colour and code of a line as drawn.
  auto styleOf = [&](const GENARC& l, COLORREF& colour, int& code) {
    // A class colour of -1 means the line belongs to no class; it then keeps its own colour and
    // style even in a classified display.
    const bool useClass = classified && l.classColor != -1;
    colour = useClass ? static_cast<COLORREF>(l.classColor) : l.color;
    code = useClass ? l.classLineStyle : l.lineStyle;
    // A line's own style carries 1000 on top as the arrowhead sign, so 1003 is drawn as style 3.
    // Class styles are used as they are.
    if (!useClass && code > 1000) code -= 1000;
    // The highlight colour wins over both the class colour and the line's own.
    colour = IsHighlighted(l.status) ? selection : GenDrawNotWhite(colour);
  };
  // Selected lines belong to pass 1, so they are drawn after the others and lie on top where they
  // cross.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENARC& l = lines[i];
      if (!PassesFilter(pass, l.status, l.extent, l.classColor)) continue;
      if (buffer.size() < l.points.size()) buffer.resize(l.points.size());
      COLORREF colour = 0;
      int code = 0;
      styleOf(l, colour, code);
      // DrawPixel takes no colour, so it has to be set here in case the line shrinks to a single
      // pixel.
      SetPixelColor(colour);
      CPen pen;
      int style = 0, width = 1;
      const int kind = CreateStylePen(code, colour, pen, &style, &width);
      // This kind cannot be stroked with one pen; the style and width filled in by CreateStylePen
      // go to DrawSpecialLine instead.
      if (kind == PEN_KIND_DRAWN) {
        DrawSpecialLine(dc, l, colour, style, width, IsHighlighted(l.status), buffer);
      } else {
        CPen* oldPen = dc->SelectObject(&pen);
        DrawPolyline(dc, l, buffer);
        // The old pen goes back before the local one is destroyed, since GDI does not delete a pen
        // that is still selected.
        dc->SelectObject(oldPen);
      }
      if (vertexMarks && l.points.size() > 2) AddEditMarks(*vertexMarks, l.points.data() + 1, l.points.size() - 2);
      drawn = true;
    }
  }
  const bool arrowsOnAll = (m_disp.elementFlags[VDI_LINE] & 4) != 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENARC& l = lines[i];
      // The arrowhead sign is read from the line's own style even when a class style is used to
      // draw it.
      if (!arrowsOnAll && l.lineStyle < 1000) continue;
      if (!PassesFilter(pass, l.status, l.extent, l.classColor)) continue;
      COLORREF colour = 0;
      int code = 0;
      styleOf(l, colour, code);
      int style = 0, width = 1;
      int arrowWidth = width;
      if (DecodeLineStyle(code, style, width) == PEN_KIND_DRAWN) {
        // Some drawn styles get a heavier arrowhead outline: style 7 with width 3 gives 7, style 6
        // or 8 with width 3 gives 5, and the other drawn styles keep 3.
        arrowWidth = width + (style == 7 ? 4 : (style == 6 || style == 8) ? 2 : 0);
      } else {
        arrowWidth = width;
      }
      DrawArrowHead(dc, l, arrowWidth, colour);
    }
  }
  return drawn;
}

// Two or more device points make a polyline, a single one becomes a pixel and none draws nothing.
// The pen and the pixel colour must be set by the caller.
void GenDraw::DrawPolyline(CDC* dc, const GENARC& line, std::vector<POINT>& buffer) {
  if (buffer.size() < line.points.size()) buffer.resize(line.points.size());
  const int n = MapPolylineToDevice(line.PointCount(), line.points.data(), buffer.data());
  if (n >= 2) {
    dc->Polyline(buffer.data(), n);
  } else if (n == 1) {
    DrawPixel(dc, buffer[0]);
  }
}

void GenDraw::DrawSpecialLine(CDC* dc, const GENARC& line, COLORREF colour, int kind, int width, bool highlighted,
                              std::vector<POINT>& buffer) {
  if (buffer.size() < line.points.size()) buffer.resize(line.points.size());
  const int n = MapPolylineToDevice(line.PointCount(), line.points.data(), buffer.data());
  if (n == 0) return;
  if (n == 1) {
    DrawPixel(dc, buffer[0]);
    return;
  }
  DrawDrawnLine(dc, *this, buffer.data(), n, colour, kind, width, highlighted);
}

// Draws a filled triangle with its tip on the last vertex, pointing along the line's final visible
// direction.
void GenDraw::DrawArrowHead(CDC* dc, const GENARC& line, int width, COLORREF colour) {
  const int n = line.PointCount();
  if (n < 2) return;
  POINT tip, from;
  if (!MapToDevice(line.points[static_cast<std::size_t>(n - 1)], tip)) return;
  bool found = false;
  // Walks back past vertices that fall on the same device pixel as the tip. They give no
  // direction, and their zero distance would be a divisor below.
  for (int k = n - 2; k >= 0 && !found; --k) {
    MapToDevice(line.points[static_cast<std::size_t>(k)], from);
    found = !(from == tip);
  }
  if (!found) return;
  const double vx = static_cast<double>(from.x) - tip.x, vy = static_cast<double>(from.y) - tip.y;
  // Scales the backward vector to the length of the head's sides. For an offset of (30, 40) and a
  // device width of 12 the scale is 0.24, giving (7.2, 9.6).
  const double scale = DeviceLineWidth(12) / std::hypot(vx, vy);
  const double ux = vx * scale, uy = vy * scale;
  // Cosine and sine of 20 degrees: the backward vector is turned by that angle to either side to
  // give the two rear corners. For (7.2, 9.6) these lie at offsets (3, 11) and (10, 7) from the
  // tip.
  const double c = 0.93969262, s = 0.34202014;
  // In doubles: a tip far off the map saturates instead of wrapping round.
  const double tx = tip.x, ty = tip.y;
  POINT head[3] = {
      tip,
      POINT{RoundHalfAwayFromZero(tx + std::round(ux * c - uy * s)),
            RoundHalfAwayFromZero(ty + std::round(ux * s + uy * c))},
      POINT{RoundHalfAwayFromZero(tx + std::round(ux * c + uy * s)),
            RoundHalfAwayFromZero(ty + std::round(-ux * s + uy * c))},
  };
  // The corners are worked out in unshifted device coordinates, so the move to the clip origin
  // comes last and takes all three together.
  ShiftToClipOrigin(head, 3);
  CBrush brush(colour);
  CPen pen;
  pen.ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_SOLID, DeviceLineWidth(width), colour);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Polygon(head, 3);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// Marks the nodes of the line network. It needs the lines' shape to be shown and one of the two
// low node flags, and does nothing in a selected-only display.
void GenDraw::DrawLineNodes() {
  const GenTable<GENARC>& lines = m_gen->Lines();
  if (lines.Count() == 0 || m_bSelectedOnly || !(m_disp.elementFlags[VDI_LINE] & VDF_SHAPE) ||
      !(m_disp.elementFlags[VDI_NODE] & 3)) {
    return;
  }
  EditMarkBatch marks = EndMarks();
  const bool hide = HidesUnclassified();
  const GenTable<GENNODE>& nodes = m_gen->Nodes();
  for (int i = 1; i <= nodes.Count(); ++i) {
    const GENNODE& node = nodes[i];
    // In a direct redraw m_noShift also acts as a status mask: nodes sharing no bit with it are
    // left as they are on the screen.
    if (m_printing == 0 && m_noShift != 0 && !(node.status & m_noShift)) continue;
    if (OutCodeXY(node.x, node.y) != 0) continue;
    if (hide) {
      const bool anyShown = std::any_of(node.lines.begin(), node.lines.end(), [&](std::int32_t ref) {
        // The references to lines are signed and the sign does not matter here, so the absolute
        // value is the table index.
        const int l = std::abs(ref);
        return lines.IsIndex(l) && lines[l].classColor != -1;
      });
      // When unclassified lines are hidden, a node stays as long as one of its lines has a class.
      // A node without lines is hidden too.
      if (!anyShown) continue;
    }
    const MapPoint at{node.x, node.y};
    AddEditMarks(marks, &at, 1);
  }
}

// ---- Polygons ----------------------------------------------------------------------------------------------------

int GenDraw::PartToDevice(int polygon, int firstRing, int ringCount, std::vector<POINT>& points,
                          std::vector<int>& counts, bool& firstKept) const {
  // The kept rings are laid end to end in points with their lengths in counts, as PolyPolygon
  // expects. Rings giving 5, 0 and 4 points yield counts of 5 and 4 and a result of 2.
  counts.clear();
  firstKept = false;
  int position = 0;
  for (int r = firstRing; r < firstRing + ringCount; ++r) {
    const int end = m_gen->RingToDevicePoints(polygon, r, points, position);
    // A dropped ring does not advance the position, so the next ring overwrites whatever it left.
    if (end <= position) continue;
    counts.push_back(end - position);
    position = end;
    // Tells the caller whether the part's outer ring survived; the number of kept rings alone
    // would not show that.
    if (r == firstRing) firstKept = true;
  }
  return static_cast<int>(counts.size());
}

void GenDraw::FillPatternTile(CDC* dc, const CBitmap& tile, COLORREF colour, const POINT* points, const int* counts,
                              int rings) {
  // The tile's ink takes the colour; its background leaves the picture: XOR the colour tile, AND the black
  // on white tile, XOR the colour tile again.
  const int w = tile.Width(), h = tile.Height();
  CBitmap coloured, mask;
  coloured.CreateColor(w, h);
  mask.CreateColor(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A 0 bit is ink: it takes the colour in one tile and black in the other. Other pixels stay
      // as CreateColor left them.
      if (tile.GetBit(x, y) != 0) continue;
      coloured.SetPixel(x, y, colour);
      mask.SetPixel(x, y, 0x000000);
    }
  }
  CBrush colourBrush, maskBrush;
  colourBrush.CreatePatternBrush(coloured);
  maskBrush.CreatePatternBrush(mask);
  CPen* oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
  CBrush* oldBrush = dc->SelectObject(&colourBrush);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  dc->PolyPolygon(points, counts, rings);
  dc->SelectObject(&maskBrush);
  // Where the mask is black the picture is cleared and the last XOR puts the plain colour there.
  // Where it is white the two XOR passes cancel and the picture comes back.
  dc->SetROP2(R2_MASKPEN);
  dc->PolyPolygon(points, counts, rings);
  dc->SelectObject(&colourBrush);
  dc->SetROP2(R2_XORPEN);
  dc->PolyPolygon(points, counts, rings);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Fills one polygon part by part. Returns false when the pattern has no fill, the extent cannot be
// mapped or the tile is not available; DrawPolygons uses the result to decide whether to compose.
bool GenDraw::FillPolygon(CDC* dc, int polygon, int pattern, COLORREF colour, CGraphicsPlus& graphics) {
  const GENPOL& p = m_gen->Polygons()[polygon];
  GenFillKind kind = GenFillKindOf(pattern);
  if (kind == GEN_FILL_NONE) return false;
  // Highlighting replaces the colour but keeps the pattern.
  if (IsHighlighted(p.status)) colour = GetMarkColour(MARK_COLOUR_SELECTED);
  int box[4];
  if (!MapSegmentToDevice(MapSegment{p.extent.xmin, p.extent.ymin, p.extent.xmax, p.extent.ymax}, box)) return false;
  // Sizes in 64 bits: a box may reach from one end of the int range to the other.
  if (std::llabs(static_cast<long long>(box[2]) - box[0]) < 2 &&
      std::llabs(static_cast<long long>(box[3]) - box[1]) < 2) {
    // A polygon whose box spans less than 2 pixels both ways, say x from 100 to 101 and y
    // likewise, becomes one pixel and skips the ring work.
    POINT corner{box[0], box[3]};
    ShiftToClipOrigin(&corner, 1);
    dc->SetPixel(corner.x, corner.y, colour);
    return true;
  }
  const CBitmap* tile = nullptr;
  // Hatches printed through a bitmap at a high resolution would be too fine: their tiles are drawn instead.
  if (kind == GEN_FILL_HATCH && m_printing == 2 && m_outputDpi > 200) kind = GEN_FILL_TILE;
  if (kind == GEN_FILL_TILE) {
    // Besides 9 to 11, the pattern can be a hatch code from 1 to 6 here, because of the switch
    // above.
    tile = GetFillPatternTiles(pattern, m_outputDpi);
    if (!tile) return false;
  }

  // The point, count and part lists are members, so their memory is reused from polygon to
  // polygon; the point list only grows here.
  std::vector<POINT>& points = m_ringPoints;
  std::vector<int>& counts = m_ringCounts;
  const std::size_t vertices = static_cast<std::size_t>(std::max(m_gen->CountPolygonVertices(polygon), 1));
  if (points.size() < vertices) points.resize(vertices);
  CBrush brush;
  if (kind == GEN_FILL_SOLID) brush.CreateSolidBrush(colour);
  // Pattern codes 1 to 6 are one above the GDI hatch styles 0 to 5.
  if (kind == GEN_FILL_HATCH) brush.CreateHatchBrush(pattern - 1, colour);
  const int rings = p.RingCount();
  // Parts as stored; rings without a part list are taken as one part.
  std::vector<int>& parts = m_parts;
  if (rings == 1 || p.PartCount() == 0) {
    parts.assign(1, rings);
  } else {
    parts.assign(p.ringsPerPart.begin(), p.ringsPerPart.end());
  }
  int firstRing = 0;
  for (int part : parts) {
    // Holds a part list to the rings that exist: with 5 rings and parts of 3 and 4, the second
    // part gets 2. A part of zero or fewer rings ends the loop.
    const int ringCount = std::min(part, rings - firstRing);
    if (ringCount <= 0) break;
    bool firstKept = false;
    const int kept = PartToDevice(polygon, firstRing, ringCount, points, counts, firstKept);
    // Read before firstRing moves on, as the one-pixel case below needs the line of this part's
    // first ring.
    const int outerLine = p.rings[static_cast<std::size_t>(firstRing)];
    firstRing += ringCount;
    if (kept == 0 && ringCount == 1) {
      // Shrunk below a polygon: one pixel where the ring starts.
      const GenTable<GENARC>& lines = m_gen->Lines();
      POINT at;
      if (lines.IsIndex(outerLine) && !lines[outerLine].points.empty() && MapToDevice(lines[outerLine].points[0], at)) {
        ShiftToClipOrigin(&at, 1);
        dc->SetPixel(at.x, at.y, colour);
      }
      continue;
    }
    // Without its outer ring a part is skipped whole; otherwise its holes would be filled as
    // areas.
    if (!firstKept) continue;
    int total = 0;
    for (int c : counts) total += c;
    ShiftToClipOrigin(points.data(), total);
    switch (kind) {
      case GEN_FILL_TRANSLUCENT:
        FillTranslucentPolyPolygon(graphics, points.data(), counts.data(), kept, pattern, colour);
        break;
      case GEN_FILL_TILE:
        FillPatternTile(dc, *tile, colour, points.data(), counts.data(), kept);
        break;
      default: {
        CPen* oldPen = dc->SelectObject(CPen::Stock(NULL_PEN));
        CBrush* oldBrush = dc->SelectObject(&brush);
        // Transparent mode lets the picture show between the lines of a hatch.
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->PolyPolygon(points.data(), counts.data(), kept);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        break;
      }
    }
  }
  return true;
}

// Fills all the polygons first and draws boundaries and marks in a second round, so that no fill
// covers a neighbour's boundary. Boundaries go straight to the output even when the fills are
// translucent.
void GenDraw::DrawPolygons(int feature) {
  const GenTable<GENPOL>& polygons = m_gen->Polygons();
  int first = 0, last = 0;
  if (!(m_disp.elementFlags[VDI_POLYGON] & VDF_SHAPE) || !FeatureRange(feature, polygons.Count(), first, last)) {
    return;
  }
  const bool translucent = IsTranslucentClassification();
  if (m_printing == 0 && m_noShift != 0 && translucent) return;
  const bool vertexMarks = (m_disp.elementFlags[VDI_LINE] & 2) != 0;
  const bool endMarks = (m_disp.elementFlags[VDI_NODE] & 3) != 0;
  const bool classified = IsClassifiedDisplay();
  CDC* dc = m_pDC;

  if (translucent) {
    const int width = m_clip.right - m_clip.left, height = m_clip.bottom - m_clip.top;
    GenTranslucentCanvas canvas;
    if (canvas.Create(dc, m_translucentDrawing, width, height)) {
      CGraphicsPlus graphics(&canvas.dc);
      bool filled = false;
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = first; i <= last; ++i) {
          const GENPOL& p = polygons[i];
          if (IsOtherPass(pass, p.status) || IsRectOutside(p.extent)) continue;
          if (p.classFillColor != -1) {
            // The |= still calls FillPolygon once filled is true; a short-circuiting || would stop
            // the drawing after the first success.
            filled |= FillPolygon(&canvas.dc, i, p.classFillPattern,
                                  GenDrawNotWhite(static_cast<COLORREF>(p.classFillColor)), graphics);
          } else if (m_pRank->unmatch) {
            filled |= FillPolygon(&canvas.dc, i, m_disp.fillPattern, GetMarkColour(18), graphics);
          }
        }
      }
      if (filled) ComposeTranslucent(canvas.dc, width, height, m_pRank->alpha);
    }
  } else {
    CGraphicsPlus graphics(dc);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = first; i <= last; ++i) {
        const GENPOL& p = polygons[i];
        if (!PassesFilter(pass, p.status, p.extent, p.classFillColor)) continue;
        const bool useClass = classified && p.classFillColor != -1;
        FillPolygon(dc, i, useClass ? p.classFillPattern : p.fillPattern,
                    useClass ? static_cast<COLORREF>(p.classFillColor) : p.fillColor, graphics);
      }
    }
  }

  std::vector<POINT> buffer(static_cast<std::size_t>(std::max(MaxVisibleVertexCount(), 1)));
  EditMarkBatch bends = BendMarks();
  EditMarkBatch ends = EndMarks();
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = first; i <= last; ++i) {
      const GENPOL& p = polygons[i];
      if (IsUnmatchedHidden(p.classFillColor)) continue;
      const bool useClass = classified && p.classFillColor != -1;
      const int code = useClass ? p.classBorderLine : p.borderLine;
      // A border code of 0 leaves out the polygon's vertex and end marks along with its boundary.
      if (code == 0 || !PassesFilter(pass, p.status, p.extent, p.classFillColor)) continue;
      DrawPolygonBoundary(i, buffer, code, useClass ? static_cast<COLORREF>(p.classBorderColor) : p.borderColor);
      // Each polygon's marks lie over its boundary and under the next polygon's.
      if (vertexMarks) {
        DrawRingVertexMarks(i, bends);
        bends.Flush();
      }
      if (endMarks) {
        DrawRingEndMarks(i, ends);
        ends.Flush();
      }
    }
  }
}

void GenDraw::DrawPolygonBoundary(int polygon, std::vector<POINT>& buffer, int borderCode, COLORREF colour) {
  const GENPOL& p = m_gen->Polygons()[polygon];
  if (IsHighlighted(p.status)) colour = GetMarkColour(MARK_COLOUR_SELECTED);
  SetPixelColor(colour);
  CPen pen;
  if (CreateStylePen(borderCode, colour, pen) == PEN_KIND_DRAWN) return;
  CDC* dc = m_pDC;
  CPen* oldPen = dc->SelectObject(&pen);
  const GenTable<GENARC>& lines = m_gen->Lines();
  for (std::int32_t ring : p.rings) {
    // A ring is an index into the line table; invalid entries are skipped, and so are rings wholly
    // outside the view.
    if (!lines.IsIndex(ring) || IsRectOutside(lines[ring].extent)) continue;
    DrawPolyline(dc, lines[ring], buffer);
  }
  dc->SelectObject(oldPen);
}

void GenDraw::DrawRingVertexMarks(int polygon, EditMarkBatch& marks) const {
  const GenTable<GENARC>& lines = m_gen->Lines();
  for (std::int32_t ring : m_gen->Polygons()[polygon].rings) {
    if (!lines.IsIndex(ring)) continue;
    const GenVertices& v = lines[ring].points;
    // Marks the vertices between the ends, so 5 points give 3 marks. The test also keeps the
    // unsigned size() - 2 from wrapping on shorter lines.
    if (v.size() > 2) AddEditMarks(marks, v.data() + 1, v.size() - 2);
  }
}

void GenDraw::DrawRingEndMarks(int polygon, EditMarkBatch& marks) const {
  const GenTable<GENARC>& lines = m_gen->Lines();
  for (std::int32_t ring : m_gen->Polygons()[polygon].rings) {
    // The empty test has to come first, since front() and back() are undefined on an empty list.
    if (!lines.IsIndex(ring) || lines[ring].points.empty()) continue;
    const GenVertices& v = lines[ring].points;
    AddEditMarks(marks, &v.front(), 1);
    AddEditMarks(marks, &v.back(), 1);
  }
}
