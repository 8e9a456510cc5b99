#pragma once
// The drawer of one user layer, owned by the layer. After PuxDraw::BeginDraw has bound it to a DC, a
// transform, the client and clip rectangles, Draw paints the layer's points, lines, polygons or annotation
// anchors in their own or their classification styles, selected features last and in the selection
// colour, then the labels or annotation texts. It also answers the document's display questions (can the
// layer be drawn straight, does it fill translucently, does it use scaled symbols), keeps the label anchors
// that printing reuses, and gives the tools the outlines of points and annotations at trial positions.
//
// Features pass one filter everywhere: not deleted; in the pass being drawn (first all but the selected,
// then the selected); on screen with a direct-draw mask (the no-shift value set by PuxDraw::Redraw) only
// when the status shares a bit with it; only selected ones while only the selection is shown; meeting the
// visible map rectangle; not a feature in no class while the classification hides those. Device points go
// to the clip origin unless no-shift is set.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/ImageList.h"
#include "styling/Legend.h"
#include "userlayer/draw/GenTableSearch.h"
#include "view/PolFill.h"
#include "view/PuxDraw.h"

class CBitmap;
class CGraphicsPlus;
class EditMarkBatch;
class Gen;
class MarkLib;
class StrCalculator;
struct GENARC;

// A label candidate of a polygon part: a device point and the part's map area.
struct PolygonLabelCandidate {
  POINT point;
  double area = 0.0;
};

// One feature's chart: built from the chart settings, drawn at the feature's label anchor.
struct ChartRecord {
  int feature = 0;  // 1-based index in the table of the layer's kind
  MapRect extent;
  double largest = 0.0;
  double total = 0.0;
  double values[kGraphMaxItems] = {};
  MapPoint anchor{0.0, 0.0};  // map position while printing; -9999 none
};

// The longest of at most 10 ';'-separated parts of a text (the first of equal ones).
std::string LongestTextLine(const char* text);

// How far labels of W x H reach beyond their anchors for a geometry kind, alignment and placement.
RECT LabelMarginsForExtent(int geomType, int alignment, int placement, int width, int height);

class GenDraw : public PuxDraw {
 public:
  // The built-in outline of a mark: a dart pointing along +u, closed, ended by a separator.
  static constexpr int kDartPoints = 6;
  static const MapPoint kDartOutline[kDartPoints];

  GenDraw(CPuxView* view, Gen* layer);
  ~GenDraw() override;

  Gen* GetGen() const { return m_gen; }

  // ---- Drawing -------------------------------------------------------------------------------------------
  void Draw() override;
  // Feature 0 draws every feature of the kind, n > 0 only feature n.
  void DrawPoints(int feature);
  void DrawAnnotationAnchors(int feature);
  void DrawLines(int feature);
  void DrawLineNodes();
  void DrawPolygons(int feature);
  // One scaled map symbol at a device point: on screen and into bitmaps anti-aliased with a pen of
  // `penWidth`; on a printer with the selected pen. Both return true.
  bool DrawVectorSymbol(int x, int y, int code, int penWidth, COLORREF colour);
  bool DrawVectorSymbolPrint(int x, int y, int code, COLORREF colour);

  // ---- The filter and the effective style ------------------------------------------------------------------
  // True when a feature of this status is not drawn in `pass` (0 the others, 1 the selected).
  bool IsOtherPass(int pass, int status) const;
  bool IsClassifiedDisplay() const;
  // Classified display with an alpha below 255: the classes are composed translucently.
  bool IsTranslucentClassification() const;
  // A selected feature drawn in the selection colour (not while only the selection is shown).
  bool IsHighlighted(int status) const;
  void GetFeatureDrawStyle(int feature, Legend& out) const;

  // ---- Lines and polygons ------------------------------------------------------------------------------------
  // The lines (feature 0: all) into the DC; whether any line was drawn. The places of the vertex marks of
  // the lines drawn go into `vertexMarks` when given.
  bool DrawLineFeatures(CDC* dc, bool classified, std::vector<POINT>& buffer, int feature = 0,
                        EditMarkBatch* vertexMarks = nullptr);
  // Cased (6), wide cased (7) and railway (8) lines of width n.
  void DrawSpecialLine(CDC* dc, const GENARC& line, COLORREF colour, int kind, int width, bool highlighted,
                       std::vector<POINT>& buffer);
  void DrawArrowHead(CDC* dc, const GENARC& line, int width, COLORREF colour);
  void DrawPolyline(CDC* dc, const GENARC& line, std::vector<POINT>& buffer);
  // Fills polygon i with a fill pattern; false when the pattern fills nothing.
  bool FillPolygon(CDC* dc, int polygon, int pattern, COLORREF colour, CGraphicsPlus& graphics);
  void DrawPolygonBoundary(int polygon, std::vector<POINT>& buffer, int borderCode, COLORREF colour);
  // The vertex marks and the end marks of a polygon's rings, added to a batch.
  void DrawRingVertexMarks(int polygon, EditMarkBatch& marks) const;
  void DrawRingEndMarks(int polygon, EditMarkBatch& marks) const;
  // The largest vertex count of a live line meeting the visible map rectangle; 0 for none.
  int MaxVisibleVertexCount() const;
  // The railway dash length for width digit n (screen pixels).
  static int RailwayDashLength(int width);

  // ---- Labels and annotations ---------------------------------------------------------------------------------
  void DrawPointLabels(int feature);
  void DrawLineLabels(int feature);
  void DrawPolygonLabels(int feature);
  void DrawAnnotations(int feature);
  // One annotation's text moved by (dx, dy) map units and turned by `angle` radians, into `dc` (null: the
  // bound DC, shifted to the clip origin unless no-shift). False when it has no text or no height.
  bool DrawAnnotationText(CDC* dc, int feature, double dx, double dy, double angle);
  // The font and reference point DrawAnnotationText uses; false when nothing would be drawn. `direct` makes
  // the font straight from the record (no print scaling) and leaves the point unshifted. `extent` is
  // measured on `dc`.
  bool BuildAnnotationText(CDC* dc, int feature, double dx, double dy, double angle, bool direct, LOGFONT& font,
                           POINT& reference, SIZE& extent, std::string& text);
  bool PrepareLabelExpression();
  bool EvaluateLabelExpression(StrCalculator& calculator, int feature, int userId, std::string& out) const;
  // The attribute text of a label item (1 title, 2 keyword, 3 date, 4 author, 5-9 the fifth to ninth
  // texts); null for another item or no text.
  const char* GetAttributeText(int feature, int item) const;
  bool GetTableLabelText(int feature, int userId, int column, std::string& out) const;
  // Label candidates of polygon i, largest part first, inside the client rectangle; their count.
  int PolygonLabelPoints(int polygon, std::vector<PolygonLabelCandidate>& out);
  bool GetLabelAnchor(int feature, POINT& out) override;
  bool GetFeatureAnchor(const VcTransform& t, const RECT& rect, int feature, MapPoint& out);
  // Stores the line and polygon label anchors of a transform in map coordinates for printing.
  void UpdateLabelAnchors(const VcTransform& t, const RECT& rect) override;
  const std::vector<MapPoint>& GetPolygonAnchors() const { return m_polygonAnchors; }
  const std::vector<std::vector<MapPoint>>& GetLineAnchors() const { return m_lineAnchors; }
  RECT GetSymbolMarginsFor(const VectorDispInfo& disp, bool selectedOnly) const override;
  // Metres per arc-second of longitude stored by the last annotation paint.
  double GetMetresPerArcSecond() const { return m_metresPerSecond; }

  // ---- Outlines for the tools -------------------------------------------------------------------------------
  // Device polylines of a mark outline at (x + dx, y + dy) turned by `angle` and scaled by `scale`; the
  // number of polylines.
  int BuildMarkOutline(const MapPoint& position, double dx, double dy, double angle, double scale, int code,
                       std::vector<POINT>& points, std::vector<int>& counts) const;
  int BuildPointOutline(int point, int code, double dx, double dy, double angle, std::vector<POINT>& points,
                        std::vector<int>& counts) const;
  bool GetPointOutlineRect(CDC* dc, int point, int code, double dx, double dy, double angle, RECT& out) const;
  void DrawPointOutline(CDC* dc, int point, int code, double dx, double dy, double angle) const;
  bool GetPointOutlineExtent(int point, MapRect& out) const;
  bool GetAnnotationTextFrame(CDC* dc, int feature, double dx, double dy, double angle, POINT out[5]);
  bool GetAnnotationFrame(CDC* dc, int feature, double dx, double dy, double angle, POINT out[5]);
  // Moves each corner of a text frame (bottom-left, top-left, top-right, bottom-right, bottom-left) away
  // from the frame's centre by a third of the text height, and closes it again.
  static void EnlargeAnnotationFrame(POINT frame[5]);
  bool GetAnnotationExtent(int feature, MapRect& out);
  void DrawAnnotationPreview(CDC* dc, int feature, double dx, double dy, double angle);

  // ---- Display questions -------------------------------------------------------------------------------------
  bool IsOpaqueInRect(const VcTransform& t, const RECT& rect) const override;
  bool UsesTranslucentFill() const override;
  bool UsesVectorSymbols() const override;
  void GetDefaultLabelFont(FontRecord& font) const override;

  // Ground metres per device unit at the middle of the client area, for the current x scale.
  double MetresPerPixel() const;

  // ---- Charts -----------------------------------------------------------------------------------------------
  // Rebuilds the chart records from the chart settings: one per live feature with a value in every chart
  // field, by descending total.
  void BuildCharts() override;
  const std::vector<ChartRecord>& GetChartRecords() const { return m_charts; }
  // The chart pass after the features (feature 0: all): opaque, or composed translucently with pure white as
  // background; features up to 75 pixels outside the output are drawn too.
  void DrawChartLayer(int feature);
  // The figures of the records (feature 0: all) into `dc`, unselected first; `relative` draws into a bitmap of
  // the output rectangle. The number drawn.
  int DrawCharts(CDC* dc, int feature, bool relative);
  // The largest value a figure of the chart kind shows; 0 without records.
  double GetChartMaxValue() const;
  // The maximum and its half (bars) or quarter as scale texts; false when the maximum is not above 0.
  bool FormatChartScale(std::string& maximum, std::string& middle) const;

  // ---- Windows of the layer --------------------------------------------------------------------------------
  // The string (false) or numeric (true) search over the layer's table: null until made, then kept for
  // as long as the drawer lives.
  std::unique_ptr<GenTableSearch>& TableSearchWindow(bool numeric) { return m_tableSearch[numeric ? 1 : 0]; }
  // The attribute windows the application holds for the layer: each made on first use and refreshed; with
  // `activate` a visible one is activated, another shown. False when the window cannot be made.
  bool ShowAtrListDlg(bool activate);
  bool ShowCsvListDlg(bool activate);
  bool ShowAtrCardDlg(bool activate);
  bool ShowCsvCardDlg(bool activate);
  bool ShowCoordListDlg(bool activate);
  // Always shown or activated.
  bool ShowFindListDlg();
  bool IsAtrListVisible() const { return IsWindowVisible(AttrWindow::AtrList); }
  bool IsCsvListVisible() const { return IsWindowVisible(AttrWindow::CsvList); }
  bool IsFindListVisible() const { return IsWindowVisible(AttrWindow::FindList); }
  bool IsCoordListVisible() const { return IsWindowVisible(AttrWindow::CoordList); }
  bool IsAtrCardVisible() const { return IsWindowVisible(AttrWindow::AtrCard); }
  bool IsCsvCardVisible() const { return IsWindowVisible(AttrWindow::CsvCard); }
  bool IsFindCsvDlgVisible() const { return m_tableSearch[0] && m_tableSearch[0]->IsVisible(); }
  bool IsFindCsvNumDlgVisible() const { return m_tableSearch[1] && m_tableSearch[1]->IsVisible(); }
  // The window that fits the layer's selection, unless one that shows it is open already.
  void ShowSelectionAttributes() override;
  // The attribute list, table list, cards or coordinate list is visible (the searches do not count).
  bool AnyWindowVisible() const;
  void HideWindows();
  // Every top-level window of the layer, by screen pixels.
  void MoveWindowsBy(int dx, int dy) override;
  // Whether the screen point lies in a visible list, card or search (not the coordinate list) or legend.
  bool HitWindows(const POINT& screenPoint) const;
  // The table list, table card and both table searches are destroyed; the attribute windows stay.
  void DestroyCsvWindows();
  void HideLayerWindows() override { HideWindows(); }
  bool IsAnyLayerWindowVisible() const override { return AnyWindowVisible(); }
  bool IsPointInWindows(const POINT& screenPoint) const override { return HitWindows(screenPoint); }
  void DestroyLayerWindows() override;
  void CloseJoinedWindows() override { DestroyCsvWindows(); }

 private:
  bool IsWindowVisible(AttrWindow kind) const;
  bool ShowWindow(AttrWindow kind, bool activate);
  // Whether a feature of this extent (status, class colour) passes the filter in `pass`.
  bool PassesFilter(int pass, int status, const MapRect& extent, int classColour) const;
  bool PassesPointFilter(int pass, int status, double x, double y, int classColour) const;
  bool IsUnmatchedHidden(int classColour) const;
  // Feature range of a draw call: [first, last].
  bool FeatureRange(int feature, int count, int& first, int& last) const;
  // Converts the rings of one polygon part; the number of rings kept (counts of each in `counts`).
  int PartToDevice(int polygon, int firstRing, int ringCount, std::vector<POINT>& points, std::vector<int>& counts,
                   bool& firstKept) const;
  void FillPatternTile(CDC* dc, const CBitmap& tile, COLORREF colour, const POINT* points, const int* counts,
                       int rings);
  // The translucent classification of lines or polygons composed over the output.
  // Composes `drawing` over the output with the alpha, its pure white pixels left out.
  void ComposeTranslucent(CDC& drawing, int width, int height, int alpha);
  // The chart figures (feature 0: all) composed translucently over the output; the number drawn.
  int DrawTranslucentCharts(int feature);
  void DrawLabelText(int x, int y, int feature, int userId, int item, int column, int placement,
                     StrCalculator* calculator, int pitch);
  void BeginLabelLoop(int item, std::unique_ptr<StrCalculator>& calculator, CFont& font, CFont*& oldFont,
                      int& halfLine, int& pitch);
  void EndLabelLoop(CFont* oldFont);
  const CImageList& SelectedMarkImages();
  // Batches of the vertex marks and of the end marks in their styles and colours, screen or print form.
  EditMarkBatch BendMarks() const;
  EditMarkBatch EndMarks() const;
  // Adds the marks of the map points inside the visible map rectangle.
  void AddEditMarks(EditMarkBatch& marks, const MapPoint* points, std::size_t count) const;
  // The layer takes the drawer's transform (its ring conversion reads its own).
  void PassTransformToGen() const;

  Gen* m_gen = nullptr;                // not owned
  bool m_tableBacked = false;
  CImageList m_selectedMarks;          // made when first needed
  std::vector<MapPoint> m_polygonAnchors;             // index = polygon; -9999 = none
  std::vector<std::vector<MapPoint>> m_lineAnchors;   // index = line
  double m_metresPerSecond = 0.0;
  bool m_expressionReady = false;
  // The bitmaps of the translucent composition (drawing, blend, mask), kept between paints of one size.
  CBitmap m_translucentDrawing;
  CBitmap m_translucentBlend;
  CBitmap m_translucentMask;
  // Buffers of the polygon fills, kept between polygons.
  std::vector<POINT> m_ringPoints;
  std::vector<int> m_ringCounts;
  std::vector<int> m_parts;
  // Buffers of the polygon label points, kept between polygons: a chart pass asks one per chart.
  CPolFill m_labelFill;
  std::vector<POINT> m_labelSequence, m_labelRing;
  std::vector<int> m_labelParts;
  std::vector<PolygonLabelCandidate> m_labelCandidates;
  std::unique_ptr<GenTableSearch> m_tableSearch[2];
  std::vector<ChartRecord> m_charts;
};
