/*
 * Draws a source bitmap into a quadrilateral in three steps that must run in this order. SetupQuad
 * walks the four edges and notes, for each destination row, the leftmost and rightmost x with the
 * source position at both. RenderSpans interpolates between those ends, copies the nearest source
 * pixels into a buffer and clears a mask bit for each pixel written. DrawWarpedImage sizes the
 * buffer and mask to the target's pixels, runs both steps and blits through the mask. Table rows
 * count from the top, while bitmap rows are stored bottom first.
 */
#include "picture/ImageRender.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "picture/Dib.h"

namespace {

// Truncation towards zero, kept within int for corners far outside the rectangle (deep zoom).
int TruncInt(double v) { return static_cast<int>(std::clamp(v, -2e9, 2e9)); }

// Bytes of a sample by depth: where the source pixel (u, v) lies and how the buffer pixel x is written.
template <int Bits>
void CopyWarpPixel(const std::uint8_t* src, std::int64_t col, std::uint8_t* dst, int x) {
  if constexpr (Bits == 1) {
    // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 5.
    const bool on = (src[col >> 3] >> (7 - (col & 7))) & 1;
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (on) dst[x >> 3] |= bit;
    else dst[x >> 3] &= static_cast<std::uint8_t>(~bit);
  } else if constexpr (Bits == 4) {
    // Even columns are in the high nibble; the other nibble of the destination byte belongs to the
    // neighbouring pixel and is kept.
    const std::uint8_t b = src[col >> 1];
    const std::uint8_t nibble = (col & 1) ? (b & 0x0F) : (b >> 4);
    std::uint8_t& d = dst[x >> 1];
    d = (x & 1) ? static_cast<std::uint8_t>((d & 0xF0) | nibble) : static_cast<std::uint8_t>((d & 0x0F) | (nibble << 4));
  } else if constexpr (Bits == 8) {
    dst[x] = src[col];
  } else {
    // Serves 24 and 32 bits: the source step is 3 or 4 bytes, the buffer step 3 for both, so a
    // fourth byte is dropped.
    const std::uint8_t* p = src + col * (Bits / 8);
    std::uint8_t* q = dst + 3 * x;
    q[0] = p[0];
    q[1] = p[1];
    q[2] = p[2];
  }
}

// The last byte a sample of the depth reads, from the start of its pixel.
template <int Bits>
constexpr int WarpSampleTail() {
  return Bits == 24 ? 2 : Bits == 32 ? 3 : 0;
}

template <int Bits>
std::int64_t WarpSampleOffset(std::int64_t col) {
  if constexpr (Bits == 1) return col >> 3;
  else if constexpr (Bits == 4) return col >> 1;
  else return col * (Bits / 8);
}

// Pixels [x, right) of one span; u and v are carried on so that a span drawn in pieces samples exactly as
// one drawn whole.
template <int Bits>
void RenderWarpRow(std::uint8_t* bufferRow, std::uint8_t* maskRow, int left, int right, double& uRef, double& vRef,
                   double du, double dv, const std::uint8_t* sourceRows, int sourceStride, std::int64_t sourceSize,
                   int sourceWidth, int sourceHeight) {
  double u = uRef, v = vRef;
  // The steps are in the loop header so that a skipped pixel still advances u and v.
  for (int x = left; x < right; ++x, u += du, v += dv) {
    std::int64_t col = static_cast<std::int64_t>(u);
    std::int64_t row = static_cast<std::int64_t>(v);
    // The casts truncate towards zero, so a coordinate between -1 and 0 shows column or row 0.
    // From -1 down the pixel is skipped and its mask bit stays set.
    if (u <= -1.0 || v <= -1.0) continue;
    // The right and top edges are at u = W and v = H exactly: such samples show the last column or row.
    col = std::min<std::int64_t>(col, sourceWidth - 1);
    row = std::min<std::int64_t>(row, sourceHeight - 1);
    const std::int64_t at = row * sourceStride + WarpSampleOffset<Bits>(col);
    if (at < 0 || at + WarpSampleTail<Bits>() >= sourceSize) continue;
    CopyWarpPixel<Bits>(sourceRows + row * sourceStride, col, bufferRow, x);
    maskRow[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
  }
  uRef = u;
  vRef = v;
}

// Where one destination row's span stands while it is drawn piece by piece.
struct WarpSpan {
  // The next pixel to draw; it moves up to right, which is itself not drawn, and u and v always
  // belong to it.
  int x;
  int right;
  double u, v, du, dv;
  std::uint8_t* bufferRow;
  std::uint8_t* maskRow;
};

// Destination rows and columns drawn together: a turned picture is read along slanted lines, and a tile of
// the destination keeps the source rows it reads in the cache.
constexpr int kWarpBandRows = 32;
constexpr int kWarpBandColumns = 32;

// The largest buffer kept for the next drawing (a full screen or two).
constexpr std::int64_t kWarpKeptBytes = std::int64_t{64} << 20;

template <int Bits>
void RenderWarpBand(WarpSpan* spans, int count, const std::uint8_t* sourceRows, int sourceStride,
                    std::int64_t sourceSize, int sourceWidth, int sourceHeight) {
  int lo = INT_MAX, hi = INT_MIN;
  for (int k = 0; k < count; ++k) {
    lo = std::min(lo, spans[k].x);
    hi = std::max(hi, spans[k].right);
  }
  for (int x0 = lo; x0 < hi; x0 += kWarpBandColumns) {
    // Tiles start at the leftmost span, not at multiples of 32: spans covering 5 to 80 are drawn
    // as 5-37, 37-69 and 69-80.
    const int x1 = x0 + kWarpBandColumns < hi ? x0 + kWarpBandColumns : hi;
    for (int k = 0; k < count; ++k) {
      WarpSpan& s = spans[k];
      // A span that starts beyond this tile waits for a later one; a finished span has nothing
      // left.
      if (s.x >= x1 || s.x >= s.right) continue;
      const int end = std::min(x1, s.right);
      RenderWarpRow<Bits>(s.bufferRow, s.maskRow, s.x, end, s.u, s.v, s.du, s.dv, sourceRows, sourceStride,
                          sourceSize, sourceWidth, sourceHeight);
      s.x = end;
    }
  }
}

}  // namespace

// The other tables take their size from m_left, which works because the class declares it first. A
// negative row count gives empty tables.
CImageRender::CImageRender(int rows)
    : m_left(static_cast<std::size_t>(std::max(rows, 0))),
      m_right(m_left.size()),
      m_leftU(m_left.size()),
      m_leftV(m_left.size()),
      m_rightU(m_left.size()),
      m_rightV(m_left.size()) {}

CImageRender::~CImageRender() = default;

bool CImageRender::SetupQuad(const WarpPoint corners[4], int rows, int sourceWidth, int sourceHeight) {
  rows = std::clamp(rows, 0, static_cast<int>(m_left.size()));
  // INT_MAX and INT_MIN mark a row without a span: the first x noted replaces both, and a row no
  // edge reaches keeps right below left.
  std::fill(m_left.begin(), m_left.begin() + rows, INT_MAX);
  std::fill(m_right.begin(), m_right.begin() + rows, INT_MIN);
  m_last = -1;
  m_anyEdge = false;
  m_first = rows - 1;
  m_sourceWidth = sourceWidth;
  m_sourceHeight = sourceHeight;
  const double w = sourceWidth;
  const double h = sourceHeight;
  // Corner 3 is the lower right, so the edges run along the bottom, up the right side, back along
  // the top and down the left. Each edge starts with the texture position at which the previous
  // one ended.
  AddEdge(rows, corners[0], corners[3], {0, 0}, {w, 0});
  AddEdge(rows, corners[3], corners[2], {w, 0}, {w, h});
  AddEdge(rows, corners[2], corners[1], {w, h}, {0, h});
  AddEdge(rows, corners[1], corners[0], {0, h}, {0, 0});
  return m_anyEdge;
}

void CImageRender::AddEdge(int rows, WarpPoint a, WarpPoint b, WarpPoint ta, WarpPoint tb) {
  rows = std::min(rows, static_cast<int>(m_left.size()));
  if ((a.y < 0 && b.y < 0) || (a.y >= rows && b.y >= rows)) return;
  // TruncInt cannot clamp a NaN, and converting one to int is undefined.
  if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y)) return;
  // Both ends lie in one row, for example y = 4.2 and 4.9. The ends themselves widen the span,
  // which avoids dividing by a height that may be zero.
  if (std::trunc(a.y) == std::trunc(b.y)) {
    const std::size_t r = static_cast<std::size_t>(TruncInt(a.y));
    for (const auto& [p, t] : {std::pair{a, ta}, std::pair{b, tb}}) {
      const int xi = TruncInt(p.x);
      if (p.x < m_left[r]) {
        m_left[r] = xi;
        m_leftU[r] = t.x;
        m_leftV[r] = t.y;
      }
      if (p.x > m_right[r]) {
        m_right[r] = xi;
        m_rightU[r] = t.x;
        m_rightV[r] = t.y;
      }
    }
  } else {
    // The texture ends are swapped along with the points, so the direction in which an edge is
    // given does not matter.
    if (a.y > b.y) {
      std::swap(a, b);
      std::swap(ta, tb);
    }
    const double ra = std::trunc(a.y);
    const double rb = std::trunc(b.y);
    const double dy = b.y - a.y;
    const double dx = (b.x - a.x) / dy;
    const double du = (tb.x - ta.x) / dy;
    const double dv = (tb.y - ta.y) / dy;
    // The lower end's row is left out. From (10, 2.5) to (30, 6.5) dx is 5, and rows 2 to 5 get x
    // = 10, 15, 20 and 25; row 6 is not touched by this edge.
    const int end = TruncInt(std::min(rb, static_cast<double>(rows)));
    for (int r = TruncInt(std::max(ra, 0.0)); r < end; ++r) {
      // Counted from the edge's own first row even when that lies above the table: with ra = -3,
      // row 0 is already three steps along.
      const double k = r - ra;
      const int xi = TruncInt(a.x + k * dx);
      const std::size_t i = static_cast<std::size_t>(r);
      // Both sides are tested for each row, since the first edge to reach a row has to set its
      // left and its right end.
      if (xi > m_right[i]) {
        m_right[i] = xi;
        m_rightU[i] = ta.x + k * du;
        m_rightV[i] = ta.y + k * dv;
      }
      if (xi < m_left[i]) {
        m_left[i] = xi;
        m_leftU[i] = ta.x + k * du;
        m_leftV[i] = ta.y + k * dv;
      }
    }
  }
  const double ya = std::max(std::min(a.y, b.y), 0.0);
  const double yb = std::min(std::max(a.y, b.y), static_cast<double>(rows - 1));
  m_first = std::min(m_first, TruncInt(ya));
  m_last = std::max(m_last, TruncInt(yb));
  if (m_last < m_first) m_last = m_first;
  m_anyEdge = true;
}

void CImageRender::RenderSpans(std::uint8_t* bufferRows, int bufferWidth, int rows, int bufferStride,
                               std::uint8_t* maskRows, int maskStride, const std::uint8_t* sourceRows,
                               int sourceStride, int bitCount, std::int64_t sourceSize) {
  rows = std::min(rows, static_cast<int>(m_left.size()));
  const int last = std::min(m_last, rows - 1);
  const int first = std::max(m_first, 0);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return;
  WarpSpan band[kWarpBandRows];
  int count = 0;
  // The depth is chosen once per band, so the pixel loops are compiled for one depth each.
  // Resetting count lets the array be filled again.
  auto flush = [&] {
    const int w = m_sourceWidth, h = m_sourceHeight;
    switch (bitCount) {
      case 1: RenderWarpBand<1>(band, count, sourceRows, sourceStride, sourceSize, w, h); break;
      case 4: RenderWarpBand<4>(band, count, sourceRows, sourceStride, sourceSize, w, h); break;
      case 8: RenderWarpBand<8>(band, count, sourceRows, sourceStride, sourceSize, w, h); break;
      case 24: RenderWarpBand<24>(band, count, sourceRows, sourceStride, sourceSize, w, h); break;
      default: RenderWarpBand<32>(band, count, sourceRows, sourceStride, sourceSize, w, h); break;
    }
    count = 0;
  };
  for (int r = first; r <= last; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    int left = m_left[i];
    int right = m_right[i];
    // Also drops rows inside the range that still hold INT_MAX and INT_MIN.
    if (right <= left) continue;
    double u = m_leftU[i];
    double v = m_leftV[i];
    // Taken from the unclipped ends, so clipping does not change the slope. The difference is
    // formed in double because ends of -2e9 and 2e9 lie further apart than an int can hold.
    const double du = (m_rightU[i] - u) / (static_cast<double>(right) - left);
    const double dv = (m_rightV[i] - v) / (static_cast<double>(right) - left);
    if (left < 0) {
      // left is negative here, so this moves u forward: with left = -5 it adds five steps.
      u -= du * left;
      v -= dv * left;
      left = 0;
    }
    right = std::min(right, bufferWidth);
    if (right <= left) continue;
    // Turns the row counted from the top into the stored one: of 100 rows, row 0 goes to 99.
    const std::size_t at = static_cast<std::size_t>(rows - 1 - r);
    band[count++] = WarpSpan{left,
                             right,
                             u,
                             v,
                             du,
                             dv,
                             bufferRows + at * static_cast<std::size_t>(bufferStride),
                             maskRows + at * static_cast<std::size_t>(maskStride)};
    if (count == kWarpBandRows) flush();
  }
  if (count > 0) flush();
}

void DrawWarpedImage(CDC* dc, const CDib& source, const WarpPoint corners[4], const RECT& dest, bool multiply,
                     int opacity, bool whiteTransparent) {
  const int bits = source.BitCount();
  if (source.IsEmpty() || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) return;
  const int units = dest.right - dest.left, unitRows = dest.bottom - dest.top;
  if (units <= 0 || unitRows <= 0) return;
  // Rendered at the target's own pixels (more than its units on a high-density screen's buffer).
  const long long wide = dc->PixelX(units) - dc->PixelX(0), high = dc->PixelY(unitRows) - dc->PixelY(0);
  if (wide <= 0 || high <= 0 || wide > INT_MAX / 4 || high > INT_MAX / 4) return;
  const int wd = static_cast<int>(wide), hd = static_cast<int>(high);
  const double ratio = dc->DevicePixelRatio();
  WarpPoint scaled[4];
  const POINT origin = dc->GetViewportOrg();
  for (int i = 0; i < 4; ++i) {
    // Moves the corner to the target's pixels, relative to the pixel at which the blit starts.
    // With origin 3, ratio 1.5 and PixelX(0) of 4, x = 10 becomes 13 * 1.5 - 4 = 15.5.
    scaled[i] = {(corners[i].x + origin.x) * ratio - static_cast<double>(dc->PixelX(0)),
                 (corners[i].y + origin.y) * ratio - static_cast<double>(dc->PixelY(0))};
  }
  CImageRender render(hd);
  if (!render.SetupQuad(ratio == 1.0 ? corners : scaled, hd, source.Width(), source.Height())) return;
  // The buffer and mask are kept between drawings (a view redraws many times a second) and made again
  // only for another size or depth. Pixels the spans do not write stay masked, so stale ones never show.
  thread_local CDib buffer;
  thread_local CDib mask;
  // CopyWarpPixel writes three bytes per pixel for a 32-bit source.
  const int bufferBits = bits == 32 ? 24 : bits;
  if (buffer.Width() != wd || buffer.Height() != hd || buffer.BitCount() != bufferBits) {
    buffer.Free();
    if (!buffer.CreateBlankLike(wd, hd, source)) return;
  } else if (bits <= 8) {
    // A reused buffer still has the palette of the previous source, while the spans copy bare
    // indices. For 8 bits all 256 entries are cleared first, so a source with 16 colours leaves
    // none of the old ones behind.
    const std::uint32_t copied = std::min<std::uint32_t>(1u << bits, source.ColorCount());
    std::memset(buffer.ColorTable(), 0, 4 * (std::size_t{1} << bits));
    std::memcpy(buffer.ColorTable(), source.ColorTable(), 4 * static_cast<std::size_t>(copied));
  }
  if (mask.Width() != wd || mask.Height() != hd) {
    mask.Free();
    DibHeader h;
    h.width = wd;
    h.height = hd;
    h.bitCount = 1;
    const std::int64_t size = CDib::CalcPackedSize(h);
    if (size <= 0) return;
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block) return;
    if (!mask.Attach(wd, hd, 1, block)) {
      // A block that Attach refuses is still owned here.
      std::free(block);
      return;
    }
    mask.SetPaletteColor(0, RGB(0, 0, 0));
    mask.SetPaletteColor(1, RGB(255, 255, 255));
  }
  // A set bit keeps the destination. RenderSpans only clears bits, so the whole mask has to be set
  // before each drawing.
  std::memset(mask.Bits(), 0xFF, static_cast<std::size_t>(mask.Stride()) * hd);
  const std::int64_t sourceSize = static_cast<std::int64_t>(source.Stride()) * source.Height();
  render.RenderSpans(buffer.Bits(), wd, hd, buffer.Stride(), mask.Bits(), mask.Stride(), source.Bits(),
                     source.Stride(), bits, sourceSize);
  // The blit takes its size in the DC's units, although the buffer is measured in pixels.
  // whiteTransparent has no effect when multiplying.
  if (multiply) buffer.DrawMaskedMultiply(dc, 0, 0, units, unitRows, opacity, mask);
  else buffer.DrawMasked(dc, 0, 0, units, unitRows, opacity, mask, whiteTransparent);
  // A print-sized buffer is not worth holding on to.
  if (static_cast<std::int64_t>(buffer.Stride()) * hd > kWarpKeptBytes) {
    // The limit is 67,108,864 bytes: a 24-bit buffer of 5,000 x 5,000 takes 75,000,000 and is
    // released, one of 3,840 x 2,160 takes 24,883,200 and stays.
    buffer.Free();
    mask.Free();
  }
}
