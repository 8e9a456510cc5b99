#pragma once
// An ASCII DXF drawing opened as a background layer: its lines (LINE, POLYLINE, LWPOLYLINE and 3DFACE all
// become polylines), texts (TEXT, MTEXT), circles and arcs, with the LAYER and STYLE tables that give them
// colours and writing directions. Blocks, hatches, splines and the other entities are not read.
//
// Coordinates are the drawing's own until ScaleToMetres and the layer's coordinate conversions turn them
// into metres and then degrees. Texts are CP932: files of AutoCAD 2007 (AC1021) and later store UTF-8,
// which is converted as it is read.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layer/PuxData.h"

struct DxfLine {
  std::string layer;
  int colour = 0;
  double elevation = 0.0;
  std::vector<MapPoint> points;  // closed figures repeat the first point at the end
  MapRect box;

  int PointCount() const { return static_cast<int>(points.size()); }
  void UpdateBox();
};

struct DxfText {
  int colour = 0;
  int vertical = 0;           // 1 when its style writes vertically
  double height = 0.0;        // map units; the coordinate conversions change it
  double drawHeight = 0.0;    // drawing units; only the unit scaling changes it
  double rotation = 0.0;      // degrees, counterclockwise
  MapPoint position;
  std::string text;
};

struct DxfCircle {
  int colour = 0;
  double radius = 0.0;
  MapPoint centre;
  MapRect box;
};

struct DxfArc {
  int colour = 0;
  double radius = 0.0;
  MapPoint centre;
  double startAngle = 0.0;  // degrees, counterclockwise from start to end
  double endAngle = 0.0;
  MapRect box;              // of the full circle
};

struct DxfLayer {
  std::string name;
  int colour = 7;  // negative when the layer is off
};

struct DxfStyle {
  std::string name;
  int flags = 0;
};

// The file as code/value lines over the text held in memory.
class DxfTextFile;

class Dxf : public PuxData {
 public:
  Dxf();
  ~Dxf() override;

  // FR_SUCCESS when the file was read to its end or to EOF; the open result when it cannot be loaded,
  // FR_READ_FAILED when it stops being readable; FR_NONE when its content is refused (after a message where
  // there is one). On success the layer is named after the file and its extent set; on failure what was
  // read so far stays.
  FileResult Read(const char* path) override;
  // The same with the file read in blocks of that many bytes (tests and fuzzing use tiny ones).
  FileResult ReadInBlocks(const char* path, std::size_t blockSize);
  // With its drawing drawer: the shapes in the lines pass (2), the texts in the points and labels pass (3).
  void PaintVectorPass(const LayerPaint& p, int pass) override;
  // The same over bytes in memory (the path only names the layer).
  FileResult ReadBytes(std::string_view bytes, const char* path);

  int GetLineCount() const override { return static_cast<int>(m_lines.size()); }
  int GetPointCount() const override { return static_cast<int>(m_points.size()); }
  int GetTextCount() const override { return static_cast<int>(m_texts.size()); }
  int GetCircleCount() const override { return static_cast<int>(m_circles.size()); }
  int GetArcCount() const override { return static_cast<int>(m_arcs.size()); }
  // The union of every element's box; an empty drawing keeps the extent it had. Then the padding.
  void UpdateExtent() override;
  // Centimetres and millimetres (the unit code set from the prompt) become metres: true. Any other unit
  // changes nothing: false.
  bool ScaleToMetres();
  // The properties dialog, modal.
  void ShowProperties() override;
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                            const std::function<void(double& x, double& y)>& fn) override;
  void RecomputeBoxes() override;
  // 0-based entity index, -1 when nothing is near.
  int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) override;
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) override;
  int SnapToPoint(const MapPoint& p, MapPoint& out, double& distSq) override;

  // The colour of the first LAYER row of that name, 0 when there is none.
  int GetLayerColour(const std::string& name) const;
  // Whether the first STYLE row of that name writes vertically (flags 4 or 68).
  int IsVerticalStyle(const std::string& name) const;

  const std::vector<DxfLine>& Lines() const { return m_lines; }
  // The lines handed over whole (an import that builds its own layer from them); the drawing keeps none.
  std::vector<DxfLine> TakeLines() { return std::exchange(m_lines, {}); }
  const std::vector<DxfText>& Texts() const { return m_texts; }
  const std::vector<DxfCircle>& Circles() const { return m_circles; }
  const std::vector<DxfArc>& Arcs() const { return m_arcs; }
  const std::vector<MapPoint>& Points() const { return m_points; }
  const std::vector<DxfLayer>& LayerTable() const { return m_layerTable; }
  const std::vector<DxfStyle>& StyleTable() const { return m_styleTable; }
  // $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX.
  const MapPoint& HeaderPoint(int which) const { return m_header[which]; }
  // LINE, POLYLINE, LWPOLYLINE, 3DFACE, TEXT, MTEXT.
  enum Counter { C_LINE, C_POLYLINE, C_LWPOLYLINE, C_3DFACE, C_TEXT, C_MTEXT, C_COUNT };
  int GetEntityCounter(Counter c) const { return m_counters[c]; }
  // Whether the texts were stored as UTF-8 ($ACADVER AC1021 or later).
  bool IsUtf8() const { return m_bUtf8; }

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  // Reading, one step per group; each false stops the read.
  bool NextPair();
  void PushBack();
  bool ReadHeader();
  bool ReadXY(MapPoint& p);
  bool ReadTables();
  // The next row named `entry` of a table, its entry line read; false at ENDTAB or the end (an EOF is left for
  // the caller). Pairs between rows go to `tablePair`; rows of another name are reported (under `step`) and
  // passed over.
  bool NextTableRow(std::string_view entry, const char* step, const std::function<void()>& tablePair);
  // Each pair of the current row, up to the code 0 that opens what follows.
  void ForEachRowPair(const std::function<void()>& take);
  bool ReadLayerTable();
  bool ReadStyleTable();
  bool ReadEntities();
  void SkipToNextItem();
  void ReadLine();
  void ReadCircle(bool arc);
  void ReadText(bool mtext);
  void Read3dFace();
  bool ReadPolyline();
  bool ReadLwPolyline();
  void SkipSection();
  void KeepLine(DxfLine&& line);
  int ColourOf(bool given, int colour, const std::string& layer) const;
  std::string TextValue() const;
  // The texts, points, circles and arcs: everything but the lines' vertices.
  void ForEachOtherCoordinate(const std::function<void(double& x, double& y)>& fn);

  std::unique_ptr<DxfTextFile> m_pFile;
  long long m_nLinesRead = 0;
  std::size_t m_pairPosition = 0;  // of the current code line
  MapPoint m_header[4];
  int m_nCode = 0;
  std::string_view m_value;
  int m_counters[C_COUNT] = {};
  bool m_bUtf8 = false;
  std::vector<DxfLayer> m_layerTable;
  std::vector<DxfStyle> m_styleTable;
  std::unordered_map<std::string, int> m_layerColours;  // first row of each name
  std::vector<DxfLine> m_lines;
  std::vector<DxfText> m_texts;
  std::vector<MapPoint> m_points;
  std::vector<DxfCircle> m_circles;
  std::vector<DxfArc> m_arcs;
};

// RGB of a colour number 1-9 (any other number, 8 included, is grey).
COLORREF DxfAciToColorref(int colour);
