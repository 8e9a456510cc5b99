#pragma once
// The client-sized back buffer of a window that is drawn into outside its paint: a client DC paints into
// the buffer (XOR rubber bands and marks included) and, when it is done, hands the rectangle it touched to
// the window, which shows that part. A paint rebuilds the buffer and shows it whole, so drawing twice with
// R2_XORPEN erases, as on the screen of the Windows design.
#include <functional>

#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

class CBackBuffer {
 public:
  using UpdateSink = std::function<void(const RECT& rect)>;

  // A white buffer of the given size in the window's units with `ratio` pixels a unit (the screen's device
  // pixel ratio); the old content is dropped.
  bool Resize(int width, int height, double ratio = 1.0);
  int Width() const { return m_bitmap.Width(); }
  int Height() const { return m_bitmap.Height(); }
  double DevicePixelRatio() const { return m_bitmap.DevicePixelRatio(); }
  CBitmap& Bitmap() { return m_bitmap; }
  const CBitmap& Bitmap() const { return m_bitmap; }

  // Receives each rectangle a client DC drew into.
  void SetUpdateSink(UpdateSink sink) { m_sink = std::move(sink); }
  void ReportTouched(const RECT& rect) const;

 private:
  CBitmap m_bitmap;
  UpdateSink m_sink;
};

// Draws into a back buffer outside a paint; reports the touched rectangle when it is destroyed (or on Flush).
class CClientDC : public CDC {
 public:
  explicit CClientDC(CBackBuffer& buffer);
  ~CClientDC() override;
  // Reports what was drawn so far and starts a new touched rectangle.
  void Flush();

 private:
  CBackBuffer& m_buffer;
};
