#pragma once
// A background-line layer (LayerKind 5): plain polylines from a ".vnb" file, drawn with one style for the
// whole layer. The lines carry no attributes and no status; the layer draws itself.
#include <cstdio>
#include <functional>
#include <vector>

#include "layer/PuxData.h"

// The layer's display settings, compared and replaced as a whole.
struct BklLineStyle {
  int visible = 1;
  COLORREF color = 0x80C080;
  int lineStyle = 1;                  // line-style code
  int scaleLimit = 0;                 // 1: drawn only inside the scale range
  double maxScaleDenom = 100000000.0; // the largest denominator drawn
  double minScaleDenom = 1.0;         // the smallest denominator drawn
  friend bool operator==(const BklLineStyle&, const BklLineStyle&) = default;
};

struct BklLine {
  std::vector<MapPoint> points;
  MapRect box;
  int PointCount() const { return static_cast<int>(points.size()); }
};

// Hands each live line of a user layer to the callback (points, count).
using BklLineVisitor = std::function<void(const std::function<void(const MapPoint*, int)>&)>;

class Bkl : public PuxData {
 public:
  // The first 20 bytes are what the reader checks; the version digit after them is not.
  static constexpr char kMagic[] = "VeldeNoka BackLine v1";
  static constexpr int kHeaderSize = 256;

  Bkl();
  ~Bkl() override;

  const BklLineStyle& GetLineStyle() const { return m_style; }
  // Stores the record when it differs; true when it changed.
  bool SetLineStyle(const BklLineStyle& style);
  // False when the layer is hidden, or when the scale limit is exactly 1 and a denominator above 0 lies
  // outside the range; true otherwise (a denominator of 0 or below is always inside).
  bool IsVisibleAtScale(double denominator) const;
  // The work-file line "%s=%d,%d,%d,%d,%.0f,%.0f\n" with the key in front; false when the write fails.
  bool WriteLineStyle(FILE* file, const char* key) const;

  int LineCount() const { return static_cast<int>(m_lines.size()); }
  // 1-based.
  const BklLine& Line(int i) const { return m_lines[static_cast<std::size_t>(i - 1)]; }
  int GetMaxPointCount() const { return m_nMaxPoints; }

  // Fills the layer from a user line layer: its lines through the visitor, its extent and coordinate state
  // from `source`; the path is the source's with ".vnb". The line count; 0 leaves the layer empty.
  int CopyFromGenLines(const PuxData& source, const BklLineVisitor& lines);

  // 10 when the file cannot be opened; 14 when it is no background-line file or its sizes and counts do
  // not add up. The layer opens visible whatever the file says.
  FileResult Read(const char* path) override;
  // A plane layer without a zone asks for it first; 19 after the zone message when there is still none.
  // 18 for a layer without lines. The file is replaced only once every byte is written: 10 when the
  // temporary file cannot be made, 12 when a write or the close fails (the old file stays). The caller
  // reports the code.
  FileResult Write(const char* path = nullptr) override;
  // The extent is the one read or copied.
  void UpdateExtent() override {}
  int GetLineCount() const override { return LineCount(); }

  // Draws every line meeting the clip box with the layer's pen, unless hidden or outside the scale range.
  void Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // Without a drawer of its own the layer draws itself.
  void Paint(const LayerPaint& p) override;

  int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) override;
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) override;

  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  // The line boxes, and the extent from them.
  void RecomputeBoxes() override;

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  void DrawLines(CDC* dc);
  void AddLine(const MapPoint* points, int count);

  BklLineStyle m_style;
  int m_nMaxPoints = 0;
  std::vector<BklLine> m_lines;
  std::vector<POINT> m_buffer;
};
