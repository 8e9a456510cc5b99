#pragma once
// A bitmap drawn into any convex quadrilateral of device pixels (rotated and sheared images, tiles shown
// in plane coordinates): scan conversion into a buffer the size of the destination rectangle, nearest
// source pixel, then a masked blit so that everything outside the quadrilateral keeps the destination.
#include <cstdint>
#include <vector>

#include "platform/draw/Dc.h"
#include "platform/draw/Gdi.h"

class CDib;

// A device position relative to the destination rectangle's top-left corner.
struct WarpPoint {
  double x = 0;
  double y = 0;
};

// The spans of one quadrilateral, row by row. Texture coordinates are source pixels: u from 0 (left edge)
// to W (right edge), v from 0 (bottom edge) to H (top edge), v counted upwards as the rows are stored.
class CImageRender {
 public:
  // Tables for that many destination rows, allocated here once.
  explicit CImageRender(int rows);
  virtual ~CImageRender();

  // Resets the tables for `rows` destination rows (at most the constructor's) and adds the four edges of
  // the corners (lower-left, upper-left, upper-right, lower-right); true when an edge touched a row.
  bool SetupQuad(const WarpPoint corners[4], int rows, int sourceWidth, int sourceHeight);
  // One edge from a to b with its texture at both ends.
  void AddEdge(int rows, WarpPoint a, WarpPoint b, WarpPoint textureA, WarpPoint textureB);
  // Fills the buffer rows (bottom row first, as the mask's) along the spans and clears the mask bits of the
  // pixels written. Samples at u = W or v = H are taken from the last column or row; samples outside the
  // source are skipped and keep their mask bit.
  void RenderSpans(std::uint8_t* bufferRows, int bufferWidth, int rows, int bufferStride, std::uint8_t* maskRows,
                   int maskStride, const std::uint8_t* sourceRows, int sourceStride, int bitCount,
                   std::int64_t sourceSize);

  int FirstRow() const { return m_first; }
  int LastRow() const { return m_last; }
  int LeftX(int row) const { return m_left[static_cast<std::size_t>(row)]; }
  int RightX(int row) const { return m_right[static_cast<std::size_t>(row)]; }
  std::size_t TableRows() const { return m_left.size(); }

 private:
  int m_first = 0;
  int m_last = -1;
  bool m_anyEdge = false;
  int m_sourceWidth = 0;
  int m_sourceHeight = 0;
  std::vector<int> m_left, m_right;
  std::vector<double> m_leftU, m_leftV, m_rightU, m_rightV;
};

// Draws the source into the quadrilateral (corners lower-left, upper-left, upper-right, lower-right,
// relative to the rectangle's top-left corner), blitted at the DC's origin with the rectangle's size.
// Nothing is drawn for a source of another depth than 1, 4, 8, 24 or 32 bits or when no edge reaches the
// rectangle.
void DrawWarpedImage(CDC* dc, const CDib& source, const WarpPoint corners[4], const RECT& dest, bool multiply,
                     int opacity, bool whiteTransparent);
