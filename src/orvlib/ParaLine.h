#pragma once
// The two lines parallel to a polyline at a half width on both sides, joined at the bends (one corner
// point inside a bend, both lines extended by the half width and joined straight outside it), as two
// lines or as one closed outline. Double-line roads and road outlines are drawn from it.
#include <cstdint>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"

// Written between the two sides when both are output as separate lines.
inline constexpr FPOINT kParaLineBreak{-999999999.999, -999999999.999};

struct ParaLineEntry {
  std::int32_t valid = 0;  // 1: the point is output
  double px = 0.0;         // the offset point
  double py = 0.0;
  double ex = 0.0;  // the offset point moved along the segment by the half width (backwards at a start)
  double ey = 0.0;
};

class ParaLine {
 public:
  enum Flags : int {
    kSide1 = 1,
    kSide2 = 2,
    kBothSides = 3,  // side 1, kParaLineBreak, side 2
    kOutline = 7,    // side 1 forwards, side 2 backwards, the first point again
  };

  ParaLine() = default;
  virtual ~ParaLine() = default;

  // Appends the lines of `flags` around the n points to `out`; nothing for n < 2.
  void MakeOutline(int flags, int n, const POINT* points, double halfWidth, std::vector<FPOINT>& out);

  std::int32_t Capacity() const { return m_capacity; }

 private:
  void Reserve(std::int32_t entries);
  void ComputeSides(int n, const POINT* points, double halfWidth);
  void JoinSide(std::vector<ParaLineEntry>& side, int n);
  void Assemble(int flags, int n, std::vector<FPOINT>& out);

  std::int32_t m_capacity = 0;  // entries reserved per side
  std::vector<ParaLineEntry> m_side1;
  std::vector<ParaLineEntry> m_side2;
};
