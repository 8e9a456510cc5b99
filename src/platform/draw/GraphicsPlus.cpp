#include "platform/draw/GraphicsPlus.h"

#include <QPainter>
#include <QPen>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>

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
