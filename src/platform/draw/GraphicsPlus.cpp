#include "platform/draw/GraphicsPlus.h"

#include <QPainter>
#include <QPen>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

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

double SmallPieClamp(double v) { return v <= 0.0 ? 0.0 : (v >= 1.0 ? 1.0 : v); }

// The opaque colour over the pixel by `coverage` (0..1), every channel mixed, alpha too: right for RGB32
// (alpha stays 255) and for premultiplied pixels.
void SmallPieBlend(std::uint32_t& pixel, std::uint32_t colour, double coverage) {
  const std::uint32_t a = static_cast<std::uint32_t>(coverage * 256.0 + 0.5);
  if (a == 0) return;
  colour |= 0xFF000000u;
  if (a >= 256) {
    pixel = colour;
    return;
  }
  const std::uint32_t b = 256 - a;
  const std::uint32_t rb = (((colour & 0xFF00FFu) * a + (pixel & 0xFF00FFu) * b) >> 8) & 0xFF00FFu;
  const std::uint32_t ag = (((colour >> 8) & 0xFF00FFu) * a + ((pixel >> 8) & 0xFF00FFu) * b) & 0xFF00FF00u;
  pixel = rb | ag;
}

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
  constexpr double kDegree = 3.141592653589793 / 180.0;
  SmallPieRay rays[2 * kSmallPieMostSectors];
  SmallPieSector parts[kSmallPieMostSectors];
  int rayCount = 0;
  double lastEnd = std::nan("");
  for (int i = 0; i < count; ++i) {
    const PieSector& s = sectors[i];
    if ((s.colour >> 24) != 0xFF || !(s.sweep >= 0.0) || !std::isfinite(s.start)) return false;
    SmallPieSector& p = parts[i];
    p.colour = s.colour;
    p.full = s.sweep >= 360.0;
    p.wide = s.sweep > 180.0;
    // A sweep that starts where the previous ended shares its ray.
    if (rayCount > 0 && std::fabs(std::remainder(s.start - lastEnd, 360.0)) < 1e-9) {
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
  if (count >= 2 && std::fabs(std::remainder(lastEnd - sectors[0].start, 360.0)) < 1e-9 &&
      parts[count - 1].last == rayCount - 1 && parts[0].first != rayCount - 1) {
    parts[count - 1].last = parts[0].first;
    --rayCount;
  }
  const bool radii = count >= 2;
  const POINT origin = m_dc->GetViewportOrg();
  const double cx = (x + origin.x) * ratio + radius, cy = (y + origin.y) * ratio + radius;
  const double half = penWidth * ratio / 2.0;
  const double edge = half + 0.5;  // coverage of a stroke ends this far from its middle
  const double reach = radius + edge;
  // Qt draws pens of a pixel or less by spreading each step of the line over the two pixels across it
  // rather than by the area they cover; so do these.
  const bool thin = half <= 0.5;
  // Qt's sectors are polygons whose sides lie inside the arc, by a third of a pixel over the radius on
  // the average.
  const double arc = radius >= 1.0 ? radius - 1.0 / (3.0 * radius) : radius;
  const QRect box = QRect(QPoint(static_cast<int>(std::floor(cx - reach)), static_cast<int>(std::floor(cy - reach))),
                          QPoint(static_cast<int>(std::ceil(cx + reach)), static_cast<int>(std::ceil(cy + reach))))
                        .intersected(allowed);
  // Pixels clear of every stroke and of the disc's edge take one sector's colour whole.
  const double inner = radius - edge;
  const double inner2 = inner > 0.0 ? inner * inner : -1.0, centre2 = edge * edge;
  double cross[2 * kSmallPieMostSectors], along[2 * kSmallPieMostSectors];
  const auto inside = [&](const SmallPieSector& p) {
    if (p.full) return true;
    const bool a = cross[p.first] >= 0.0, b = cross[p.last] <= 0.0;
    return p.wide ? (a || b) : (a && b);
  };
  // The distance of the pixel from a ray (a radius of the pie), and from the radius segment.
  const auto rayDistance = [&](int k, double d) { return along[k] >= 0.0 ? std::fabs(cross[k]) : d; };
  const auto segmentDistance = [&](int k, double dx, double dy, double d) {
    if (along[k] < 0.0) return d;
    if (along[k] <= arc) return std::fabs(cross[k]) * (thin ? rays[k].minor : 1.0);
    const double ex = dx - arc * rays[k].ux, ey = dy - arc * rays[k].uy;
    return std::sqrt(ex * ex + ey * ey);
  };
  double radiusCover[2 * kSmallPieMostSectors];
  for (int row = box.top(); row <= box.bottom(); ++row) {
    const double dy = row + 0.5 - cy;
    if (dy * dy >= reach * reach) continue;
    // The pixels of the row the pie's reach covers.
    const double span = std::sqrt(reach * reach - dy * dy);
    const int from = std::max(box.left(), static_cast<int>(std::floor(cx - span - 0.5)));
    const int to = std::min(box.right(), static_cast<int>(std::ceil(cx + span)));
    auto* out = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()) +
                                                 static_cast<qsizetype>(row) * image->bytesPerLine());
    // The colour of the run of clear pixels going on; a ray crossing the row makes pixels unclear between.
    std::uint32_t run = 0;
    bool inRun = false;
    for (int col = from; col <= to; ++col) {
      const double dx = col + 0.5 - cx;
      const double d2 = dx * dx + dy * dy;
      if (d2 >= reach * reach) {
        inRun = false;
        continue;
      }
      bool clear = d2 < inner2 && (!radii || d2 >= centre2);
      for (int k = 0; k < rayCount; ++k) {
        cross[k] = rays[k].ux * dy - rays[k].uy * dx;
        along[k] = rays[k].ux * dx + rays[k].uy * dy;
        if (radii && along[k] >= 0.0 && std::fabs(cross[k]) < edge) clear = false;
      }
      std::uint32_t& pixel = out[col];
      if (clear) {
        if (!inRun) {
          inRun = true;
          run = 0;
          for (int i = count - 1; i >= 0; --i) {
            if (inside(parts[i])) {
              run = parts[i].colour | 0xFF000000u;
              break;
            }
          }
        }
        if (run) pixel = run;
        continue;
      }
      inRun = false;
      const double d = std::sqrt(d2);
      const double disc = SmallPieClamp(arc + 0.5 - d);
      double ring = 0.0;
      if (thin) {
        const double across = std::max(std::fabs(dx), std::fabs(dy));
        ring = across > 0.0 ? SmallPieClamp(1.0 - std::fabs(d - arc) * d / across) : 0.0;
      } else {
        ring = SmallPieClamp(edge - std::fabs(d - arc));
      }
      if (radii) {
        for (int k = 0; k < rayCount; ++k) radiusCover[k] = SmallPieClamp(edge - segmentDistance(k, dx, dy, d));
      }
      for (int i = 0; i < count; ++i) {
        const SmallPieSector& p = parts[i];
        const bool in = inside(p);
        double wedge = in ? 1.0 : 0.0;
        if (!p.full) {
          const double m = std::min(rayDistance(p.first, d), rayDistance(p.last, d));
          wedge = SmallPieClamp(in ? 0.5 + m : 0.5 - m);
        }
        double stroke = in ? ring : 0.0;
        if (radii) stroke = std::max(stroke, std::max(radiusCover[p.first], radiusCover[p.last]));
        if (wedge > 0.0) SmallPieBlend(pixel, p.colour, disc * wedge);
        if (stroke > 0.0) SmallPieBlend(pixel, line, stroke);
      }
    }
  }
  const long long grow = GraphicsPlusCoord(penWidth) + 2;
  m_dc->Touch(GraphicsPlusCoord(x) - grow, GraphicsPlusCoord(y) - grow, GraphicsPlusCoord(x + diameter) + grow,
              GraphicsPlusCoord(y + diameter) + grow, false);
  return true;
}
