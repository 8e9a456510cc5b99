/*
 * Ties drawing on a buffer's bitmap to a sink that learns which area changed: CClientDC selects
 * the bitmap, then reports its touched rectangle on Flush and on destruction.
 */
#include "platform/draw/BackBuffer.h"

bool CBackBuffer::Resize(int width, int height, double ratio) {
  if (width <= 0 || height <= 0) {
    m_bitmap.DeleteObject();
    return false;
  }
  return m_bitmap.CreateColor(width, height, ratio);
}

void CBackBuffer::ReportTouched(const RECT& rect) const {
  if (m_sink && rect.right > rect.left && rect.bottom > rect.top) m_sink(rect);
}

CClientDC::CClientDC(CBackBuffer& buffer) : m_buffer(buffer) {
  CreateCompatibleDC();
  SelectObject(&buffer.Bitmap());
}

CClientDC::~CClientDC() {
  EndPainting();
  m_buffer.ReportTouched(GetTouchedRect());
}

void CClientDC::Flush() {
  m_buffer.ReportTouched(GetTouchedRect());
  // Without the reset the next report would include this area again.
  ResetTouchedRect();
}
