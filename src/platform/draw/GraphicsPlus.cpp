#include "platform/draw/GraphicsPlus.h"

#include <QPainter>
#include <QPen>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/draw/Dc.h"

int CGraphicsPlus::FillPolygons(const POINT* points, const int* counts, int rings, ARGB color) {
  if (!m_dc || !m_dc->Ready()) return Fail(GP_WRONG_STATE);
  if (rings < 0 || (rings > 0 && (!points || !counts))) return Fail(GP_INVALID_PARAMETER);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  const POINT* p = points;
  for (int r = 0; r < rings; ++r) {
    if (counts[r] < 0) return Fail(GP_INVALID_PARAMETER);
    QPolygonF ring;
    ring.reserve(counts[r]);
    for (int k = 0; k < counts[r]; ++k, ++p) {
      ring << QPointF(p->x, p->y);
      if (p->x < left) left = p->x;
      if (p->x > right) right = p->x;
      if (p->y < top) top = p->y;
      if (p->y > bottom) bottom = p->y;
    }
    if (ring.size() >= 2) path.addPolygon(ring);
  }
  if (path.isEmpty()) return GP_OK;
  QPainter* painter = m_dc->Painter();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->fillPath(path, QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, (color >> 24) & 0xFF));
  painter->restore();
  m_dc->Touch(left - 1LL, top - 1LL, right + 2LL, bottom + 2LL, false);
  return GP_OK;
}

namespace {

QColor GraphicsPlusColor(ARGB color) {
  return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, (color >> 24) & 0xFF);
}

// A coordinate for the touched rectangle, held inside a range where the arithmetic cannot overflow.
long long GraphicsPlusCoord(double v) {
  if (!(v > -1e9)) return -1000000000LL;
  if (!(v < 1e9)) return 1000000000LL;
  return static_cast<long long>(v);
}

QPen GraphicsPlusPen(ARGB color, double width) {
  QPen pen(GraphicsPlusColor(color));
  pen.setWidthF(width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Strokes with an anti-aliased pen of the colour and width over what is there, the painter's state kept.
template <class Draw>
void GraphicsPlusStroke(QPainter* painter, ARGB color, double width, Draw draw, bool saved = false) {
  if (!saved) painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setBrush(Qt::NoBrush);
  painter->setPen(GraphicsPlusPen(color, width));
  draw(*painter);
  if (!saved) painter->restore();
}

}  // namespace

int CGraphicsPlus::DrawLines(ARGB color, double penWidth, const POINT* points, int count) {
  if (!m_dc || !m_dc->Ready()) return Fail(GP_WRONG_STATE);
  if (!(penWidth > 0.0) || count < 0 || (count > 0 && !points)) return Fail(GP_INVALID_PARAMETER);
  if (count < 2) return GP_OK;
  QPolygonF line;
  line.reserve(count);
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int i = 0; i < count; ++i) {
    line << QPointF(points[i].x, points[i].y);
    if (points[i].x < left) left = points[i].x;
    if (points[i].x > right) right = points[i].x;
    if (points[i].y < top) top = points[i].y;
    if (points[i].y > bottom) bottom = points[i].y;
  }
  GraphicsPlusStroke(m_dc->Painter(), color, penWidth, [&](QPainter& p) { p.drawPolyline(line); });
  const long long grow = GraphicsPlusCoord(penWidth) + 2;
  m_dc->Touch(left - grow, top - grow, right + grow, bottom + grow, false);
  return GP_OK;
}

namespace {

// The sector of the ellipse in the box from `start` over `sweep` degrees clockwise (screen): the centre and
// the arc in steps of about two pixels. Qt's own pies go through Bézier curves, several times slower for
// the many small sectors of a chart layer.
QPolygonF GraphicsPlusSector(const QRectF& box, double start, double sweep) {
  constexpr double kDegree = 3.141592653589793 / 180.0;
  if (!(sweep > -360.0)) sweep = -360.0;
  if (!(sweep < 360.0)) sweep = 360.0;
  const double rx = box.width() / 2.0, ry = box.height() / 2.0;
  const QPointF centre = box.center();
  const double reach = std::max(rx, ry);
  const int full = std::clamp(static_cast<int>(std::ceil(3.141592653589793 * std::min(reach, 1e4))), 16, 1 << 14);
  const int steps = std::max(1, static_cast<int>(std::ceil(full * std::fabs(sweep) / 360.0)));
  QPolygonF sector;
  sector.reserve(steps + 2);
  sector << centre;
  for (int i = 0; i <= steps; ++i) {
    const double a = (start + sweep * i / steps) * kDegree;
    sector << QPointF(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a));
  }
  return sector;
}

}  // namespace

int CGraphicsPlus::BoxShape(int shape, bool stroke, ARGB color, double penWidth, double x, double y, double width,
                            double height, double startAngle, double sweep) {
  if (!m_dc || !m_dc->Ready()) return Fail(GP_WRONG_STATE);
  if ((stroke && !(penWidth > 0.0)) || width < 0.0 || height < 0.0) return Fail(GP_INVALID_PARAMETER);
  const QRectF box(x, y, width, height);
  const auto draw = [&](QPainter& p) {
    if (shape == kShapeEllipse) {
      p.drawEllipse(box);
    } else if (shape == kShapePie) {
      p.drawPolygon(GraphicsPlusSector(box, startAngle, sweep));
    } else {
      p.drawRect(box);
    }
  };
  QPainter* painter = m_dc->Painter();
  long long grow = 1;
  if (stroke) {
    GraphicsPlusStroke(painter, color, penWidth, draw, m_saved);
    grow = GraphicsPlusCoord(penWidth) + 2;
  } else {
    if (!m_saved) painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !m_aliased);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setPen(Qt::NoPen);
    painter->setBrush(GraphicsPlusColor(color));
    draw(*painter);
    if (!m_saved) painter->restore();
  }
  m_dc->Touch(GraphicsPlusCoord(x) - grow, GraphicsPlusCoord(y) - grow, GraphicsPlusCoord(x + width) + grow + !stroke,
              GraphicsPlusCoord(y + height) + grow + !stroke, false);
  return GP_OK;
}

void CGraphicsPlus::BeginShapes() {
  if (m_saved || !m_dc || !m_dc->Ready()) return;
  m_dc->Painter()->save();
  m_saved = true;
}

void CGraphicsPlus::EndShapes() {
  if (!m_saved) return;
  m_saved = false;
  if (m_dc && m_dc->Ready()) m_dc->Painter()->restore();
}

int CGraphicsPlus::GetLastStatus() {
  int status = m_lastStatus;
  m_lastStatus = GP_OK;
  return status;
}

namespace {

// Pies larger than this (device pixels) cost more per pixel here than Qt's rasteriser per edge.
constexpr double kSmallPieLargestRadius = 64.0;
constexpr int kSmallPieMostSectors = 16;
constexpr int kSmallPieMostRays = 2 * kSmallPieMostSectors;
constexpr double kSmallPieSameAngle = 1e-3;  // degrees

// Floor and ceiling as integers of values well inside the int range, without the library's rounding calls.
int SmallPieFloor(double v) {
  const int i = static_cast<int>(v);
  return i - (v < i);
}
int SmallPieCeil(double v) {
  const int i = static_cast<int>(v);
  return i + (v > i);
}

double SmallPieClamp(double v) { return v <= 0.0 ? 0.0 : (v >= 1.0 ? 1.0 : v); }

// A boundary ray of the pie from the centre: its direction; per pixel the cross and dot products with it.
struct SmallPieRay {
  double ux = 0.0, uy = 0.0;
  double minor = 1.0;  // 1 / the larger of |ux| and |uy|: perpendicular distances to distances across the line
};

SmallPieRay SmallPieRayAt(double radians) {
  SmallPieRay r{std::cos(radians), std::sin(radians)};
  r.minor = 1.0 / std::max(std::fabs(r.ux), std::fabs(r.uy));
  return r;
}

struct SmallPieSector {
  std::uint32_t colour = 0;
  int first = 0, last = 0;  // rays: the start and the end of the sweep
  bool wide = false;        // sweep above 180 degrees
  bool full = false;        // the whole disc: no rays
};

// One pie drawn as Qt fills each slice without anti-aliasing and outlines it anti-aliased, in order: every
// pixel takes the colour of the sector its middle lies in, blended on the rim by the disc's coverage and the
// arc's stroke; then each radius is stroked over the fill, once on the side of the sector drawn later (whose
// fill covered the earlier one's stroke) and twice on the side of the one drawn first.
struct SmallPie {
  SmallPieRay rays[kSmallPieMostRays];
  SmallPieSector parts[kSmallPieMostSectors];
  int rayCount = 0, count = 0;
  std::uint32_t line = 0;
  bool radii = false, thin = false;
  double arc = 0.0, edge = 0.0, reach2 = 0.0, inner2 = 0.0;

  bool Inside(const SmallPieSector& p, const double* cross) const {
    if (p.full) return true;
    const bool a = cross[p.first] >= 0.0, b = cross[p.last] <= 0.0;
    return p.wide ? (a || b) : (a && b);
  }
  // The colour of the sector holding the pixel at (dx, dy) from the centre; 0 when none does.
  std::uint32_t SectorColour(double dx, double dy) const {
    double cross[kSmallPieMostRays];
    for (int k = 0; k < rayCount; ++k) cross[k] = rays[k].ux * dy - rays[k].uy * dx;
    for (int i = count - 1; i >= 0; --i) {
      if (Inside(parts[i], cross)) return parts[i].colour | 0xFF000000u;
    }
    return 0;
  }
  double Ring(double d, double dx, double dy) const {
    if (!thin) return SmallPieClamp(edge - std::fabs(d - arc));
    // Qt's thin pen shares each step of the line between the two pixels across it.
    const double across = std::max(std::fabs(dx), std::fabs(dy));
    return across > 0.0 ? SmallPieClamp(1.0 - std::fabs(d - arc) * d / across) : 0.0;
  }
  // The stroke of radius k at the pixel (dx, dy): the segment from the centre to the arc, round at its ends.
  double RadiusCover(int k, double dx, double dy) const {
    const SmallPieRay& r = rays[k];
    const double along = r.ux * dx + r.uy * dy;
    // Qt's thin pen has no round end behind the centre.
    if (along < 0.0) return thin ? 0.0 : SmallPieClamp(edge - std::sqrt(dx * dx + dy * dy));
    if (along <= arc) return SmallPieClamp(edge - std::fabs(r.ux * dy - r.uy * dx) * (thin ? r.minor : 1.0));
    const double ex = dx - arc * r.ux, ey = dy - arc * r.uy;
    return SmallPieClamp(edge - std::sqrt(ex * ex + ey * ey));
  }
  // Pixels [from, to] of a row inside one sector; `cells` are the row's coverages (SmallPieRim), `left` the
  // column of its first.
  void Run(std::uint32_t* out, int from, int to, double cx, double dy, const std::uint32_t* cells, int left) const;
};

// The coverages of the disc and of the rim's stroke at each pixel of a pie's box (disc << 16 | stroke, 0..256
// each; kSmallPieInterior inside the rim), which depend only on the radius, the pen and where the centre
// falls within its pixel: the same for many pies of a chart layer, so kept.
constexpr std::uint32_t kSmallPieInterior = 0xFFFFFFFFu;

struct SmallPieRim {
  double radius = -1.0, fx = 0.0, fy = 0.0, edge = 0.0;
  int size = 0;  // of the square from (floor(cx - reach), floor(cy - reach))
  std::vector<std::uint32_t> cells;
};

const SmallPieRim& SmallPieRimFor(const SmallPie& pie, double radius, double cx, double cy) {
  constexpr std::size_t kKept = 64;
  thread_local std::vector<SmallPieRim> kept;
  thread_local std::size_t last = 0, next = 0;
  const double fx = cx - std::floor(cx), fy = cy - std::floor(cy);
  const auto same = [&](const SmallPieRim& r) {
    return r.radius == radius && r.fx == fx && r.fy == fy && r.edge == pie.edge;
  };
  if (last < kept.size() && same(kept[last])) return kept[last];
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (same(kept[i])) return kept[last = i];
  }
  if (kept.size() < kKept) {
    kept.emplace_back();
    last = kept.size() - 1;
  } else {
    last = next;
    next = (next + 1) % kKept;
  }
  SmallPieRim& r = kept[last];
  r.radius = radius;
  r.fx = fx;
  r.fy = fy;
  r.edge = pie.edge;
  const double reach = radius + pie.edge;
  const double first = std::floor(fx - reach), top = std::floor(fy - reach);
  r.size = 2 * static_cast<int>(std::ceil(reach)) + 3;  // whatever the centre's place in its pixel
  r.cells.assign(static_cast<std::size_t>(r.size) * r.size, 0);
  for (int row = 0; row < r.size; ++row) {
    const double dy = top + row + 0.5 - fy;
    for (int col = 0; col < r.size; ++col) {
      const double dx = first + col + 0.5 - fx;
      const double d2 = dx * dx + dy * dy;
      std::uint32_t& cell = r.cells[static_cast<std::size_t>(row) * r.size + col];
      if (d2 < pie.inner2) {
        cell = kSmallPieInterior;
      } else if (d2 < pie.reach2) {
        const double d = std::sqrt(d2);
        const auto unit = [](double v) { return static_cast<std::uint32_t>(v * 256.0 + 0.5); };
        cell = unit(SmallPieClamp(pie.arc + 0.5 - d)) << 16 | unit(pie.Ring(d, dx, dy));
      }
    }
  }
  return r;
}

// The opaque colour over the pixel by `a` of 256, every channel mixed, alpha too: right for RGB32 (alpha stays
// 255) and for premultiplied pixels.
void SmallPieBlend256(std::uint32_t& pixel, std::uint32_t colour, std::uint32_t a) {
  if (a == 0) return;
  if (a >= 256) {
    pixel = colour | 0xFF000000u;
    return;
  }
  const std::uint32_t b = 256 - a;
  const std::uint32_t rb = (((colour & 0xFF00FFu) * a + (pixel & 0xFF00FFu) * b) >> 8) & 0xFF00FFu;
  const std::uint32_t ag =
      ((((colour >> 8) | 0xFF0000u) & 0xFF00FFu) * a + ((pixel >> 8) & 0xFF00FFu) * b) & 0xFF00FF00u;
  pixel = rb | ag;
}

void SmallPie::Run(std::uint32_t* out, int from, int to, double cx, double dy, const std::uint32_t* cells,
                   int left) const {
  if (from > to) return;
  // The last pixel's middle lies strictly inside the run's sector; the first's may lie on its radius.
  const std::uint32_t colour = SectorColour(to + 0.5 - cx, dy);
  if (!colour) return;
  for (int col = from; col <= to; ++col) {
    const std::uint32_t cell = cells[col - left];
    if (cell == kSmallPieInterior) {
      out[col] = colour;
    } else if (cell != 0) {
      SmallPieBlend256(out[col], colour, cell >> 16);
      SmallPieBlend256(out[col], line, cell & 0xFFFFu);
    }
  }
}

}  // namespace

bool CGraphicsPlus::DrawSmallPie(const PieSector* sectors, int count, ARGB line, double penWidth, double x, double y,
                                 double diameter) {
  if (!m_dc || !sectors || count < 1 || count > kSmallPieMostSectors) return false;
  if (!(penWidth > 0.0) || !(diameter >= 0.0) || (line >> 24) != 0xFF) return false;
  QRect allowed;
  QImage* image = m_dc->DirectTarget(allowed);
  if (!image) return false;
  const double ratio = m_dc->DevicePixelRatio();
  const double radius = diameter / 2.0 * ratio;
  if (!(radius <= kSmallPieLargestRadius) || !std::isfinite(x) || !std::isfinite(y)) return false;
  const POINT origin = m_dc->GetViewportOrg();
  const double cx = (x + origin.x) * ratio + radius, cy = (y + origin.y) * ratio + radius;
  const double half = penWidth * ratio / 2.0;
  const double edge = half + 0.5;  // coverage of a stroke ends this far from its middle
  const double reach = radius + edge;
  if (!(std::fabs(cx) < 1e8 && std::fabs(cy) < 1e8)) return false;
  const QRect box = QRect(QPoint(SmallPieFloor(cx - reach), SmallPieFloor(cy - reach)),
                          QPoint(SmallPieCeil(cx + reach), SmallPieCeil(cy + reach)))
                        .intersected(allowed);
  // Through the painter's own buffer: bits() could detach a shared picture from it.
  uchar* bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  // The pies of a layer fall anywhere in a picture far larger than the caches: every row of one starts
  // loading at once, rather than each in turn when its first pixel is read.
  for (int row = box.top(); row <= box.bottom(); ++row) {
    const uchar* first = bits + static_cast<qsizetype>(row) * stride;
    __builtin_prefetch(first + 4 * static_cast<qsizetype>(box.left()), 1);
    __builtin_prefetch(first + 4 * static_cast<qsizetype>(box.right()), 1);
  }
  constexpr double kDegree = 3.141592653589793 / 180.0;
  SmallPie pie;
  SmallPieRay* rays = pie.rays;
  SmallPieSector* parts = pie.parts;
  int& rayCount = pie.rayCount;
  double lastEnd = std::nan("");
  for (int i = 0; i < count; ++i) {
    const PieSector& s = sectors[i];
    if ((s.colour >> 24) != 0xFF || !(s.sweep >= 0.0) || !std::isfinite(s.start)) return false;
    SmallPieSector& p = parts[i];
    p.colour = s.colour;
    p.full = s.sweep >= 360.0;
    p.wide = s.sweep > 180.0;
    // A sweep that starts where the previous ended shares its ray (to the precision of float angles).
    if (rayCount > 0 && std::fabs(std::remainder(s.start - lastEnd, 360.0)) < kSmallPieSameAngle) {
      p.first = rayCount - 1;
    } else {
      rays[rayCount] = SmallPieRayAt(s.start * kDegree);
      p.first = rayCount++;
    }
    lastEnd = s.start + s.sweep;
    rays[rayCount] = SmallPieRayAt(lastEnd * kDegree);
    p.last = rayCount++;
  }
  // The last sweep closing the pie ends on the first ray.
  if (count >= 2 && std::fabs(std::remainder(lastEnd - sectors[0].start, 360.0)) < kSmallPieSameAngle &&
      parts[count - 1].last == rayCount - 1 && parts[0].first != rayCount - 1) {
    parts[count - 1].last = parts[0].first;
    --rayCount;
  }
  pie.count = count;
  pie.line = line;
  pie.radii = count >= 2;
  pie.edge = edge;
  pie.reach2 = reach * reach;
  // Qt draws pens of a pixel or less by spreading each step of the line over the two pixels across it
  // rather than by the area they cover; so do these.
  pie.thin = half <= 0.5;
  // Qt's sectors are polygons whose sides lie inside the arc, by a third of a pixel over the radius on
  // the average.
  pie.arc = radius >= 1.0 ? radius - 1.0 / (3.0 * radius) : radius;
  // Pixels clear of every stroke and of the disc's edge take one sector's colour whole.
  const double inner = radius - edge;
  pie.inner2 = inner > 0.0 ? inner * inner : -1.0;
  const SmallPieRim& rim = SmallPieRimFor(pie, radius, cx, cy);
  const int rimLeft = SmallPieFloor(cx - reach), rimTop = SmallPieFloor(cy - reach);
  const auto cellAt = [&](int row, int col) -> const std::uint32_t& {
    return rim.cells[static_cast<std::size_t>(row - rimTop) * rim.size + (col - rimLeft)];
  };
  const auto pixelAt = [&](int row, int col) {
    return reinterpret_cast<std::uint32_t*>(bits + static_cast<qsizetype>(row) * stride) + col;
  };
  // The fill: each row split where the radii cross it.
  for (int row = box.top(); row <= box.bottom(); ++row) {
    const double dy = row + 0.5 - cy;
    if (dy * dy >= pie.reach2) continue;
    const double span = std::sqrt(pie.reach2 - dy * dy);
    const int from = std::max(box.left(), SmallPieFloor(cx - span - 0.5));
    const int to = std::min(box.right(), SmallPieCeil(cx + span));
    if (from > to) continue;
    // The first column of the pixels whose middles lie past each crossing.
    int splits[kSmallPieMostRays];
    int crossings = 0;
    if (pie.radii) {
      for (int k = 0; k < rayCount; ++k) {
        const SmallPieRay& r = rays[k];
        if (std::fabs(r.uy) < 1e-12) continue;
        const double along = dy / r.uy;
        if (along < 0.0) continue;
        const double crossing = cx + r.ux * along - 0.5;
        if (!(crossing > from && crossing <= to)) continue;
        const int at = SmallPieCeil(crossing);
        if (at <= from || at > to) continue;
        int j = crossings++;
        for (; j > 0 && splits[j - 1] > at; --j) splits[j] = splits[j - 1];
        splits[j] = at;
      }
    }
    std::uint32_t* out = pixelAt(row, 0);
    const std::uint32_t* cells = &cellAt(row, rimLeft);
    int col = from;
    for (int i = 0; i < crossings; ++i) {
      pie.Run(out, col, splits[i] - 1, cx, dy, cells, rimLeft);
      col = std::max(col, splits[i]);
    }
    pie.Run(out, col, to, cx, dy, cells, rimLeft);
  }
  // A pixel near more than one radius takes the outline of its own sector and of every sector drawn after it,
  // each outline once.
  const auto outlines = [&](int row, int col, double dx, double dy) {
    double cross[kSmallPieMostRays];
    for (int k = 0; k < rayCount; ++k) cross[k] = rays[k].ux * dy - rays[k].uy * dx;
    int own = count - 1;
    while (own > 0 && !pie.Inside(parts[own], cross)) --own;
    const std::uint32_t cell = cellAt(row, col);
    const std::uint32_t ring = cell != kSmallPieInterior ? cell & 0xFFFFu : 0;
    std::uint32_t* pixel = pixelAt(row, col);
    for (int i = own; i < count; ++i) {
      const double cover = std::max(pie.RadiusCover(parts[i].first, dx, dy), pie.RadiusCover(parts[i].last, dx, dy));
      std::uint32_t a = static_cast<std::uint32_t>(cover * 256.0 + 0.5);
      // The fill already took its own sector's arc stroke: the outline covers the larger of the two.
      if (i == own) a = a <= ring ? 0 : (ring >= 256 ? 256 : (a - ring) * 256 / (256 - ring));
      SmallPieBlend256(*pixel, pie.line, a);
    }
  };
  // Where the radii meet.
  const double centre = edge + 1.5, centre2 = centre * centre;
  for (int row = std::max(box.top(), SmallPieFloor(cy - centre)); pie.radii && row <= box.bottom(); ++row) {
    const double dy = row + 0.5 - cy;
    if (dy >= centre) break;
    for (int col = std::max(box.left(), SmallPieFloor(cx - centre)); col <= box.right(); ++col) {
      const double dx = col + 0.5 - cx;
      if (dx >= centre) break;
      if (dx * dx + dy * dy < centre2) outlines(row, col, dx, dy);
    }
  }
  // The radii, each walked along its longer axis over the pixels its stroke reaches across it.
  for (int k = 0; pie.radii && k < rayCount; ++k) {
    const SmallPieRay& r = rays[k];
    int starting = -1, ending = -1;  // the sectors from the radius (cross >= 0) and up to it (cross <= 0)
    for (int i = 0; i < count; ++i) {
      if (parts[i].first == k && starting < 0) starting = i;
      if (parts[i].last == k && ending < 0) ending = i;
    }
    // The side of the sector drawn first keeps its own stroke under the later one's.
    const int twiceSide = starting >= 0 && ending >= 0 ? (starting < ending ? 1 : -1) : 0;
    const bool acrossX = std::fabs(r.ux) >= std::fabs(r.uy);
    const double major = acrossX ? r.ux : r.uy, minor = acrossX ? r.uy : r.ux;
    const double slope = minor / major, wide = edge * r.minor;
    const double cMajor = acrossX ? cx : cy, cMinor = acrossX ? cy : cx;
    const int lowMajor = acrossX ? box.left() : box.top(), highMajor = acrossX ? box.right() : box.bottom();
    const int lowMinor = acrossX ? box.top() : box.left(), highMinor = acrossX ? box.bottom() : box.right();
    const double end = pie.arc * major;
    const int first = std::max(lowMajor, SmallPieFloor(cMajor + std::min(0.0, end) - edge - 0.5));
    const int last = std::min(highMajor, SmallPieCeil(cMajor + std::max(0.0, end) + edge - 0.5));
    for (int j = first; j <= last; ++j) {
      const double p = j + 0.5 - cMajor;
      const double middle = cMinor + p * slope;
      const int q0 = std::max(lowMinor, SmallPieFloor(middle - wide - 0.5));
      const int q1 = std::min(highMinor, SmallPieCeil(middle + wide - 0.5));
      for (int q = q0; q <= q1; ++q) {
        const double o = q + 0.5 - cMinor;
        const double dx = acrossX ? p : o, dy = acrossX ? o : p;
        if (dx * dx + dy * dy < centre2) continue;
        const double cover = pie.RadiusCover(k, dx, dy);
        if (!(cover > 0.0)) continue;
        const int row = acrossX ? q : j, col = acrossX ? j : q;
        // Beside another radius too (a thin sector): once, by the first of them.
        int other = 0;
        while (other < rayCount && (other == k || !(pie.RadiusCover(other, dx, dy) > 0.0))) ++other;
        if (other < rayCount) {
          if (other > k) outlines(row, col, dx, dy);
          continue;
        }
        std::uint32_t a = static_cast<std::uint32_t>(cover * 256.0 + 0.5);
        const std::uint32_t cell = cellAt(row, col);
        std::uint32_t once = a;
        // On the rim the arc's stroke is part of the same outline: together they cover the larger of the two.
        if (cell != kSmallPieInterior && cell != 0) {
          const std::uint32_t ring = cell & 0xFFFFu;
          once = a <= ring ? 0 : (ring >= 256 ? 256 : (a - ring) * 256 / (256 - ring));
        }
        std::uint32_t* pixel = pixelAt(row, col);
        SmallPieBlend256(*pixel, pie.line, once);
        const double cross = r.ux * dy - r.uy * dx;
        if ((twiceSide > 0 && cross >= 0.0) || (twiceSide < 0 && cross <= 0.0)) SmallPieBlend256(*pixel, pie.line, a);
      }
    }
  }
  const long long grow = GraphicsPlusCoord(penWidth) + 2;
  m_dc->Touch(GraphicsPlusCoord(x) - grow, GraphicsPlusCoord(y) - grow, GraphicsPlusCoord(x + diameter) + grow,
              GraphicsPlusCoord(y + diameter) + grow, false);
  return true;
}

bool CGraphicsPlus::BlendDrawnParts(const CDC* drawing, int alpha) {
  if (!m_dc || !drawing || alpha < 0 || alpha > 255) return false;
  QRect outAllowed, inAllowed;
  QImage* out = m_dc->DirectTarget(outAllowed);
  const QImage* in = drawing->DirectTarget(inAllowed);
  if (!out || !in || out == in || out->format() != QImage::Format_RGB32 || in->format() != QImage::Format_RGB32) {
    return false;
  }
  const POINT o = m_dc->GetViewportOrg(), i = drawing->GetViewportOrg();
  if (m_dc->DevicePixelRatio() != 1.0 || drawing->DevicePixelRatio() != 1.0 || o.x != 0 || o.y != 0 || i.x != 0 ||
      i.y != 0 || out->size() != in->size() || outAllowed != out->rect()) {
    return false;
  }
  const std::uint32_t a = static_cast<std::uint32_t>(alpha), b = 255u - a;
  for (int row = 0; row < out->height(); ++row) {
    auto* target =
        reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(out->constBits()) + row * out->bytesPerLine());
    const auto* source = reinterpret_cast<const std::uint32_t*>(in->constBits() + row * in->bytesPerLine());
    for (int col = 0; col < out->width(); ++col) {
      const std::uint32_t s = source[col];
      if ((s & 0xFFFFFFu) == 0xFFFFFFu) continue;
      const std::uint32_t d = target[col];
      // As the GDI blend: each channel (s * a + d * (255 - a)) / 255.
      const auto mix = [&](int shift) {
        return (((s >> shift) & 0xFFu) * a + ((d >> shift) & 0xFFu) * b) / 255u << shift;
      };
      target[col] = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
  }
  m_dc->Touch(0, 0, out->width(), out->height(), false);
  return true;
}
