#pragma once
// One loaded DM file (a layer of the document's DM set, kind 19): the element tables its reader filled,
// each element classified into the display subclass the shared settings address, converted from plane
// metres to degrees (and Web-Mercator metres when the map is shown so). Never edited, selected or exported.
#include <array>
#include <string>
#include <vector>

#include "formats/dm/DmRecords.h"
#include "layer/PuxData.h"

class CDC;
class MarkLib;
struct DmDispSettings;
struct FontRecord;
struct DmStyle;

// Display subclass of a line (or contour, control point) by group and class code; -1 for none.
int DmLineSubclass(int group, int code);
// Annotation subclass by group and class code; -1 for none.
int DmAnnotationSubclass(int group, int code);
// Symbol code of a point's class; 12 for 8199, 0 for a class without a mark.
int DmClassMark(int code);

class DmData : public PuxData {
 public:
  DmData();
  ~DmData() override;

  // Reads, classifies and converts a file: 1, the reader's code, or 19 when no zone was given (the layer
  // is then to be dropped: it would stay in metres among layers in degrees).
  FileResult Load(const char* path, int zone, bool zoneFromName, bool tokyo);

  // ---- Tables (1-based; empty before reading) --------------------------------------------------------------
  std::vector<DmLine>& Lines(int group) { return m_lines[static_cast<std::size_t>(group)]; }
  const std::vector<DmLine>& Lines(int group) const { return m_lines[static_cast<std::size_t>(group)]; }
  std::vector<DmPoint>& Points(int group) { return m_points[static_cast<std::size_t>(group)]; }
  const std::vector<DmPoint>& Points(int group) const { return m_points[static_cast<std::size_t>(group)]; }
  std::vector<DmText>& Texts(int group) { return m_texts[static_cast<std::size_t>(group)]; }
  const std::vector<DmText>& Texts(int group) const { return m_texts[static_cast<std::size_t>(group)]; }
  std::vector<DmContour>& Contours() { return m_contours; }
  const std::vector<DmContour>& Contours() const { return m_contours; }
  std::vector<DmControlPoint>& ControlPoints() { return m_controls; }
  const std::vector<DmControlPoint>& ControlPoints() const { return m_controls; }
  // Entries of a table beyond entry 0.
  template <class T>
  static int Count(const std::vector<T>& table) {
    return table.empty() ? 0 : static_cast<int>(table.size()) - 1;
  }

  int GetMapLevel() const { return m_nMapLevel; }
  void SetMapLevel(int level) { m_nMapLevel = level; }
  int GetMaxPointCount() const { return m_nMaxPoints; }
  bool IsTokyo() const { return m_bTokyo; }
  // Heights in map units of the standard annotation sizes 15, 20, 25, 30 and 35.
  const std::array<double, 5>& GetStandardHeights() const { return m_standardHeights; }
  // Boxes, the largest point count and every element's subclass, after reading.
  void Classify();
  // True when the group (0-18) has elements the display settings draw.
  bool HasGroupElements(int group) const;

  // ---- PuxData -----------------------------------------------------------------------------------------
  int GetLineCount() const override;
  int GetPointCount() const override;
  int GetTextCount() const override;
  void UpdateExtent() override;
  bool PlaneToLatLon() override;
  bool LatLonToMercator() override;
  bool TokyoToJgd2011() override;
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void RecomputeBoxes() override;

  // ---- Drawing -------------------------------------------------------------------------------------------
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // Pass 1 lines, 2 contours, 3 symbols, 4 control points, 5 annotations.
  void DrawPass(int pass, const DmDispSettings& disp);
  // The symbol library used when drawing (the application's when none is set).
  void SetMarkLib(MarkLib* marks) { m_pMarks = marks; }

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  friend class DmDrawTestAccess;

  void DrawLinePass(const DmDispSettings& disp);
  void DrawGroupLines(const std::vector<DmLine>& lines, const std::vector<DmStyle>& list);
  void DrawContours(const DmDispSettings& disp);
  void DrawStyledLine(const MapPoint* points, int n, COLORREF colour, int code);
  void DrawSymbolPass(const DmDispSettings& disp);
  void DrawGroupPoints(const std::vector<DmPoint>& points, const std::vector<DmStyle>& list);
  void DrawAnnotationPoints(const DmDispSettings& disp);
  void DrawControlPoints(const DmDispSettings& disp);
  void DrawMark(MarkLib& marks, double x, double y, COLORREF colour, int code, int h);
  void DrawAnnotationPass(const DmDispSettings& disp);
  void DrawAnnotationsByClass(const std::vector<DmText>& texts, const DmStyle* entries, const FontRecord* styles,
                              int subclasses);
  void DrawAnnotationsByRecord(const std::vector<DmText>& texts, const DmStyle* entries, int entryCount,
                               const FontRecord* styles);
  void ShowWholeView();

  std::array<std::vector<DmLine>, kDmGroupCount> m_lines;
  std::array<std::vector<DmPoint>, kDmGroupCount> m_points;
  std::array<std::vector<DmText>, kDmGroupCount> m_texts;
  std::vector<DmContour> m_contours;
  std::vector<DmControlPoint> m_controls;
  int m_nMaxPoints = 0;
  int m_nMapLevel = 0;
  std::array<double, 5> m_standardHeights{};
  bool m_bTokyo = false;

  // Drawing state, set by BeginDraw.
  CDC* m_pDC = nullptr;
  MarkLib* m_pMarks = nullptr;
  std::vector<POINT> m_device;

 public:
  // The font the last annotation drawn by record was written with.
  struct UsedFont {
    std::string face;
    int height = 0;
    int escapement = 0;
    bool standard = false;
  };
  const UsedFont& GetLastRecordFont() const { return m_lastFont; }

 private:
  UsedFont m_lastFont;
};
