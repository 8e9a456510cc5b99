#pragma once
// The small marks drawn at points and vertices: the built-in point marks and the edit marks, in their
// print form (sizes scaled from screen pixels to the output DPI) and the edit marks' screen form. Outlines
// use the DC's current pen and brush; filled parts use a brush of the given colour.
#include <cstdint>
#include <vector>

#include "platform/draw/Gdi.h"

class CDC;

// Point-mark codes 0 and 101-110; any other code draws nothing.
void DrawPointSymbolPrint(CDC* dc, int x, int y, int code, COLORREF color, int dpi);
// Edit-mark types 0-8; any other type draws nothing.
void DrawEditMarkPrint(CDC* dc, int x, int y, int type, COLORREF color, int dpi);
// The screen form of the edit marks with fixed pixel sizes.
void DrawEditMarkScreen(CDC* dc, int x, int y, int type, COLORREF color);

// Edit marks of one type and colour at many device points, drawn at Flush (and on destruction) with the
// pixels of drawing each alone with a solid pen of `penWidth` and no brush, in the print form at `dpi` when
// `print`, else in the screen form. Into a 32-bit picture with the copying raster operation the
// mark's pixels are found once, by drawing it, and set wherever a mark lies wholly inside the clip box, once
// for each place however many marks share it; the other marks are drawn one by one.
class EditMarkBatch {
 public:
  EditMarkBatch(CDC* dc, int type, COLORREF color, int penWidth, bool print, int dpi);
  ~EditMarkBatch();
  EditMarkBatch(const EditMarkBatch&) = delete;
  EditMarkBatch& operator=(const EditMarkBatch&) = delete;

  void Add(int x, int y) {
    // The common case inline: a mark wholly inside the clip box of a batch drawn as pixels.
    if (m_stamped && static_cast<long long>(x) + m_reach.left >= m_box.left &&
        static_cast<long long>(x) + m_reach.right < m_box.right &&
        static_cast<long long>(y) + m_reach.top >= m_box.top &&
        static_cast<long long>(y) + m_reach.bottom < m_box.bottom) {
      AddPlace(x, y);
    } else {
      AddOther(x, y);
    }
  }
  void Flush();

 private:
  void Prepare();
  void DrawEach();
  void AddOther(int x, int y);
  void AddPlace(int x, int y) {
    // Neighbouring vertices of a far view fall on one place: the last one is told apart at once.
    if (x == m_last.x && y == m_last.y && !m_places.empty()) return;
    m_last = POINT{x, y};
    const std::size_t place = static_cast<std::size_t>(y - m_box.top) * static_cast<std::size_t>(m_gridWidth) +
                              static_cast<std::size_t>(x - m_box.left);
    std::uint64_t& word = m_seen[place / 64];
    const std::uint64_t bit = std::uint64_t{1} << (place % 64);
    if (word & bit) return;
    word |= bit;
    m_places.push_back(POINT{x, y});
  }

  CDC* m_dc;
  int m_type;
  COLORREF m_color;
  int m_penWidth;
  bool m_print;
  int m_dpi;
  bool m_prepared = false;
  bool m_stamped = false;       // the pixel path applies
  std::vector<POINT> m_stamp;   // the mark's pixels about its point
  bool m_stampInPixels = false; // target pixels from its point's first pixel, not units
  RECT m_reach{};               // their box, taking in the mark's point
  RECT m_box{};                 // the clip box, logical
  int m_gridWidth = 0;
  std::vector<std::uint64_t> m_seen;  // places of the clip box that have a mark of this flush
  std::vector<POINT> m_places;        // marks drawn as pixels
  POINT m_last{};                     // the place added last
  std::vector<POINT> m_each;          // marks drawn one by one
};
