/*
 * Describes a cursor by id and turns it into a Qt cursor on demand: the factories record a system
 * shape or a picture with its hot spot, and MakeQCursor chooses between the picture and the shape
 * for the id.
 */
#include "platform/draw/Cursor.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

CCursor CCursor::System(int id) {
  CCursor c;
  c.m_id = id;
  c.m_system = true;
  return c;
}

CCursor CCursor::FromBitmap(int id, const CBitmap& picture, int hotX, int hotY) {
  CCursor c;
  c.m_id = id;
  c.m_picture = picture;
  c.m_hotX = hotX;
  c.m_hotY = hotY;
  return c;
}

QCursor CCursor::MakeQCursor() const {
  // A picture never created falls through to the id, so an unknown id still gives the arrow.
  if (!m_system && m_picture.IsCreated()) {
    return QCursor(QPixmap::fromImage(m_picture.Image()), m_hotX, m_hotY);
  }
  switch (m_id) {
    case IDC_IBEAM:
      return QCursor(Qt::IBeamCursor);
    case IDC_WAIT:
      return QCursor(Qt::WaitCursor);
    case IDC_CROSS:
      return QCursor(Qt::CrossCursor);
    case IDC_SIZENWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW:
      return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE:
      return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS:
      return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL:
      return QCursor(Qt::SizeAllCursor);
    case IDC_HAND:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}
