/*
 * Fills a set of polygon rings as one antialiased shape through the device context's QPainter, and
 * hands out the last status once, resetting it to GP_OK on reading.
 */
#include "platform/GraphicsPlus.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <climits>

#include "platform/Dc.h"

int CGraphicsPlus::FillPolygons(const POINT* points, const int* counts, int rings, ARGB color) {
  if (!m_dc || !m_dc->Ready()) return Fail(GP_WRONG_STATE);
  if (rings < 0 || (rings > 0 && (!points || !counts))) return Fail(GP_INVALID_PARAMETER);
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  // Runs on across all rings, since the points lie back to back and counts only says where each
  // ring ends.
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
  // The colour carries alpha in its top byte, while QColor takes it last: 0x80FF0000 becomes red
  // 255 with alpha 128.
  painter->fillPath(path, QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, (color >> 24) & 0xFF));
  painter->restore();
  // Leaves a margin for antialiased edges: x from 10 to 20 is reported as 9 to 22.
  m_dc->Touch(left - 1, top - 1, right + 2, bottom + 2, false);
  return GP_OK;
}

int CGraphicsPlus::GetLastStatus() {
  int status = m_lastStatus;
  m_lastStatus = GP_OK;
  return status;
}
