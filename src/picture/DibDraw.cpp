// The five ways a bitmap draws itself. The image is stretched into 32-bit pixels of the visible part of
// the destination only (a zoomed-in picture may be far larger than the screen), then composed onto the DC.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picture/Dib.h"

namespace {

// One source index and its weight (out of kDibWeightOne) for a destination position.
struct DibTap {
  int index;
  int weight;
};

constexpr int kDibWeightOne = 1 << 12;

// The largest output area kept for the next drawing (a full screen or two).
constexpr std::size_t kDibKeptPixels = std::size_t{16} << 20;

// Source taps of destination positions [first, last) of a stretch of `sourceLength` source pixels
// starting at `sourceStart` over `destLength`: the nearest pixel, or with `smooth` the covered pixels
// weighted by cover (shrinking) and the two neighbours by distance (enlarging). Indexes are clamped to
// the source.
void BuildDibTaps(int sourceStart, int sourceLength, long long destLength, long long first, long long last,
                  bool smooth, int sourceLimit, std::vector<int>& offsets, std::vector<DibTap>& taps) {
  offsets.assign(1, 0);
  taps.clear();
  auto clampIndex = [&](long long i) { return static_cast<int>(std::clamp<long long>(i, 0, sourceLimit - 1)); };
  for (long long d = first; d < last; ++d) {
    if (!smooth || sourceLength == destLength) {
      const long long s = sourceStart + (2 * d + 1) * sourceLength / (2 * destLength);
      taps.push_back({clampIndex(s), kDibWeightOne});
    } else if (sourceLength > destLength) {
      // Source interval [d * sl / dl, (d + 1) * sl / dl), in units of 1 / dl.
      const long long lo = d * sourceLength, hi = lo + sourceLength;
      const std::size_t begin = taps.size();
      int total = 0;
      for (long long s = lo / destLength; s * destLength < hi; ++s) {
        const long long cover = std::min(hi, (s + 1) * destLength) - std::max(lo, s * destLength);
        if (cover <= 0) continue;
        const int w = static_cast<int>(cover * kDibWeightOne / sourceLength);
        taps.push_back({clampIndex(sourceStart + s), w});
        total += w;
      }
      if (taps.size() > begin) taps[begin].weight += kDibWeightOne - total;
    } else {
      const double c = (static_cast<double>(d) + 0.5) * sourceLength / static_cast<double>(destLength) - 0.5;
      const double f = c < 0 ? 0 : c;
      const long long s0 = static_cast<long long>(f);
      const int w1 = static_cast<int>((f - static_cast<double>(s0)) * kDibWeightOne + 0.5);
      taps.push_back({clampIndex(sourceStart + s0), kDibWeightOne - w1});
      if (w1 > 0) taps.push_back({clampIndex(sourceStart + s0 + 1), w1});
    }
    offsets.push_back(static_cast<int>(taps.size()));
  }
}

// Pixels [x0, x1) of a row as 0x00RRGGBB.
void DibRowToRgb(const CDib& dib, const std::uint8_t* row, const std::uint32_t* palette, int x0, int x1,
                 std::uint32_t* out) {
  switch (dib.BitCount()) {
    case 1:
      for (int x = x0; x < x1; ++x) *out++ = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = x0; x < x1; ++x) *out++ = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      break;
    case 8:
      for (int x = x0; x < x1; ++x) *out++ = palette[row[x]];
      break;
    case 24:
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = row + 3 * x;
        *out++ = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
      }
      break;
    default:
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = row + 4 * x;
        *out++ = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
      }
      break;
  }
}

}  // namespace

void CDib::DrawAny(CDC* dc, const RECT& dest, const RECT& source, int opacity, DrawKind kind, const CDib* mask,
                   bool whiteTransparent) const {
  if (!m_block || !dc || !dc->IsDrawable() || opacity <= 0) return;
  opacity = std::min(opacity, 255);
  const int destWidth = dest.right - dest.left, destHeight = dest.bottom - dest.top;
  const int sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
  if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  dc->SetStretchBltMode(m_stretchMode);
  if (m_stretchMode == HALFTONE) dc->SetBrushOrg(0, 0);
  const RECT clip = dc->GetClipBox();
  const int vx0 = std::max(dest.left, clip.left), vx1 = std::min(dest.right, clip.right);
  const int vy0 = std::max(dest.top, clip.top), vy1 = std::min(dest.bottom, clip.bottom);
  if (vx0 >= vx1 || vy0 >= vy1) return;
  const bool smooth = m_stretchMode == HALFTONE;
  const int width = Width(), height = Height();
  // Everything from here is in the target's pixels, which a high-density screen's buffer has more of than
  // units: the picture is sampled at that resolution, not enlarged from units.
  const long long destX = dc->PixelX(dest.left), destY = dc->PixelY(dest.top);
  const long long destPixelsWide = dc->PixelX(dest.right) - destX, destPixelsHigh = dc->PixelY(dest.bottom) - destY;
  const long long px0 = dc->PixelX(vx0), px1 = dc->PixelX(vx1), py0 = dc->PixelY(vy0), py1 = dc->PixelY(vy1);
  if (destPixelsWide <= 0 || destPixelsHigh <= 0 || px0 >= px1 || py0 >= py1) return;

  // Columns are indexed left to right; rows from the top, so the source's top row from the top is
  // height - source.bottom.
  std::vector<int> xOffsets, yOffsets;
  std::vector<DibTap> xTaps, yTaps;
  BuildDibTaps(source.left, sourceWidth, destPixelsWide, px0 - destX, px1 - destX, smooth, width, xOffsets, xTaps);
  BuildDibTaps(height - source.bottom, sourceHeight, destPixelsHigh, py0 - destY, py1 - destY, smooth, height,
               yOffsets, yTaps);
  int spanLo = width, spanHi = 0;
  for (const DibTap& t : xTaps) {
    spanLo = std::min(spanLo, t.index);
    spanHi = std::max(spanHi, t.index + 1);
  }
  const int span = spanHi - spanLo;

  // Only the rows sampled are decoded for a picture read on demand.
  if (HasPendingRows()) {
    std::vector<int> rows;
    rows.reserve(yTaps.size());
    for (const DibTap& t : yTaps) {
      if (rows.empty() || rows.back() != t.index) rows.push_back(t.index);
    }
    DecodeRowsFromTop(rows.data(), rows.size());
  }

  std::uint32_t palette[256] = {};
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(ColorCount(), 256); ++i) {
    const std::uint8_t* e = ColorTable() + 4 * i;
    palette[i] = (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
  }

  const int outWidth = static_cast<int>(px1 - px0), outHeight = static_cast<int>(py1 - py0);
  // Kept between drawings: a view redrawn many times a second would otherwise fault in megabytes each time.
  thread_local std::vector<std::uint32_t> out;
  if (out.size() < static_cast<std::size_t>(outWidth) * outHeight) {
    out.clear();
    out.shrink_to_fit();
    out.resize(static_cast<std::size_t>(outWidth) * outHeight);
  }
  // Unstretched columns: the row converts straight into the output.
  const bool straight = !smooth && sourceWidth == destPixelsWide && span == outWidth;
  std::vector<std::uint32_t> rgb(span);
  std::vector<int> sums(smooth ? 3 * static_cast<std::size_t>(span) : 0);
  int cachedRow = -1;
  for (int r = 0; r < outHeight; ++r) {
    std::uint32_t* line = out.data() + static_cast<std::size_t>(r) * outWidth;
    if (!smooth) {
      const int sy = yTaps[yOffsets[r]].index;
      if (straight) {
        if (sy == cachedRow) std::copy(line - outWidth, line, line);
        else DibRowToRgb(*this, StoredRowFromTop(sy), palette, spanLo, spanHi, line);
        cachedRow = sy;
        continue;
      }
      if (sy != cachedRow) {
        DibRowToRgb(*this, StoredRowFromTop(sy), palette, spanLo, spanHi, rgb.data());
        cachedRow = sy;
      }
      for (int c = 0; c < outWidth; ++c) line[c] = rgb[xTaps[c].index - spanLo];
    } else {
      std::fill(sums.begin(), sums.end(), 0);
      for (int k = yOffsets[r]; k < yOffsets[r + 1]; ++k) {
        DibRowToRgb(*this, StoredRowFromTop(yTaps[k].index), palette, spanLo, spanHi, rgb.data());
        const int w = yTaps[k].weight;
        for (int i = 0; i < span; ++i) {
          sums[3 * i] += static_cast<int>((rgb[i] >> 16) & 0xFF) * w;
          sums[3 * i + 1] += static_cast<int>((rgb[i] >> 8) & 0xFF) * w;
          sums[3 * i + 2] += static_cast<int>(rgb[i] & 0xFF) * w;
        }
      }
      for (int c = 0; c < outWidth; ++c) {
        long long red = 0, green = 0, blue = 0;
        for (int k = xOffsets[c]; k < xOffsets[c + 1]; ++k) {
          const int i = xTaps[k].index - spanLo;
          red += static_cast<long long>(sums[3 * i]) * xTaps[k].weight;
          green += static_cast<long long>(sums[3 * i + 1]) * xTaps[k].weight;
          blue += static_cast<long long>(sums[3 * i + 2]) * xTaps[k].weight;
        }
        constexpr long long one = static_cast<long long>(kDibWeightOne) * kDibWeightOne;
        auto channel = [](long long v) {
          return static_cast<std::uint32_t>(std::clamp<long long>((v + one / 2) / one, 0, 255));
        };
        line[c] = (channel(red) << 16) | (channel(green) << 8) | channel(blue);
      }
    }
  }

  // Alpha of every pixel: the opacity, 0 where the destination stays.
  const std::uint32_t alpha = static_cast<std::uint32_t>(opacity) << 24;
  const bool whiteKeeps = kind == DrawKind::White || (kind == DrawKind::Masked && (whiteTransparent || opacity < 255));
  const bool masked = kind == DrawKind::Masked || kind == DrawKind::MaskedMultiply;
  const bool maskUsable = masked && !mask->IsEmpty() && mask->BitCount() == 1;
  // A mask of the destination's size in pixels (a picture rendered at the target's resolution) is read pixel
  // for pixel, one of its size in units a unit at a time.
  const bool maskInPixels = maskUsable && mask->Width() == destPixelsWide && mask->Height() == destPixelsHigh;
  const double maskStep = maskInPixels ? 1.0 : static_cast<double>(destWidth) / static_cast<double>(destPixelsWide);
  const double maskStepY = maskInPixels ? 1.0 : static_cast<double>(destHeight) / static_cast<double>(destPixelsHigh);
  const auto maskIndex = [](long long offset, double step) {
    return step == 1.0 ? offset : static_cast<long long>(std::floor((static_cast<double>(offset) + 0.5) * step));
  };
  for (int r = 0; r < outHeight; ++r) {
    std::uint32_t* line = out.data() + static_cast<std::size_t>(r) * outWidth;
    const long long my = maskIndex(py0 - destY + r, maskStepY);
    const std::uint8_t* maskRow = maskUsable && my < mask->Height() ? mask->RowFromTop(static_cast<int>(my)) : nullptr;
    for (int c = 0; c < outWidth; ++c) {
      bool keep = whiteKeeps && (line[c] & 0xFFFFFF) == 0xFFFFFF;
      if (!keep && maskRow) {
        const long long mx = maskIndex(px0 - destX + c, maskStep);
        if (mx < mask->Width()) keep = (maskRow[mx >> 3] >> (7 - (mx & 7))) & 1;
      }
      line[c] = (line[c] & 0xFFFFFF) | (keep ? 0u : alpha);
    }
  }
  int mode = PIXELS_BLEND;
  if (kind == DrawKind::Multiply || kind == DrawKind::MaskedMultiply) {
    mode = PIXELS_MULTIPLY;
  } else if (kind == DrawKind::Copy || (kind == DrawKind::Alpha && opacity == 255)) {
    mode = PIXELS_COPY;
  }
  dc->DrawDevicePixels(px0, py0, outWidth, outHeight, out.data(), outWidth, mode);
  // A print-sized area is not worth holding on to.
  if (out.size() > kDibKeptPixels) {
    out.clear();
    out.shrink_to_fit();
  }
}

void CDib::Draw(CDC* dc, int x, int y, int width, int height) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), 255, DrawKind::Copy, nullptr, false);
}

void CDib::DrawPart(CDC* dc, const RECT& dest, const RECT& source) const {
  DrawAny(dc, dest, source, 255, DrawKind::Copy, nullptr, false);
}

void CDib::DrawAlpha(CDC* dc, int x, int y, int width, int height, int opacity) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), opacity, DrawKind::Alpha, nullptr, false);
}

void CDib::DrawPartAlpha(CDC* dc, const RECT& dest, const RECT& source, int opacity) const {
  DrawAny(dc, dest, source, opacity, DrawKind::Alpha, nullptr, false);
}

void CDib::DrawWhiteTransparent(CDC* dc, int x, int y, int width, int height, int opacity) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), opacity, DrawKind::White, nullptr, false);
}

void CDib::DrawPartWhiteTransparent(CDC* dc, const RECT& dest, const RECT& source, int opacity) const {
  DrawAny(dc, dest, source, opacity, DrawKind::White, nullptr, false);
}

void CDib::DrawMultiply(CDC* dc, int x, int y, int width, int height, int opacity) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), opacity, DrawKind::Multiply, nullptr, false);
}

void CDib::DrawPartMultiply(CDC* dc, const RECT& dest, const RECT& source, int opacity) const {
  DrawAny(dc, dest, source, opacity, DrawKind::Multiply, nullptr, false);
}

void CDib::DrawMasked(CDC* dc, int x, int y, int width, int height, int opacity, const CDib& mask,
                      bool whiteTransparent) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), opacity, DrawKind::Masked, &mask, whiteTransparent);
}

void CDib::DrawMaskedMultiply(CDC* dc, int x, int y, int width, int height, int opacity, const CDib& mask) const {
  DrawAny(dc, RECT{x, y, x + width, y + height}, WholeSource(), opacity, DrawKind::MaskedMultiply, &mask, false);
}
