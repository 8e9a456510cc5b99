#pragma once
// The distance, area and position callout: a small floating window over the map that shows the position of
// a point, the length of a line, or the area and perimeter of a polygon, with a leader line to the feature.
// It is dragged from anywhere, resized at its corners keeping its proportions, and can be pinned to the map.
#include <string>

#include "gui/windows/LeadDlg.h"
#include "platform/draw/Gdi.h"

class CPuxDoc;

// What the callout shows.
enum : int { CALC_POINT = 1, CALC_LINE = 2, CALC_POLYGON = 3 };
// How a polygon callout shows its measures.
enum : int { CALC_AREA_AND_PERIMETER = 0, CALC_AREA_ONLY = 1, CALC_PERIMETER_ONLY = 2 };

// The size a callout takes when resized to `requested`: the largest with the content's proportions
// (bw x bh) inside it, the height following the width unless the requested height is too low; never
// below 24 x 16.
SIZE FitCalloutSize(SIZE requested, int bw, int bh);
// The rectangle DrawFramed renders the content into: `target` inset by dpi / 109 on every side, then the
// largest rectangle with the proportions bw x bh centred in it.
RECT FramedCalloutContentRect(const RECT& target, int dpi, int bw, int bh);

class CLeadCalcDlg : public CLeadDlg {
 public:
  enum : int {
    IDD = 480,
    IDM_CALLOUT = 143,
    ID_SHOW_LEADER = 32940,
    ID_PIN = 32941,
    ID_CLOSE = 32942,
  };
  static constexpr int kMinWidth = 24;
  static constexpr int kMinHeight = 16;
  // Within this many pixels of a corner the window is resized.
  static constexpr int kCornerSize = 8;

  explicit CLeadCalcDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLeadCalcDlg() override;

  // Binds the window to the feature: measuring kind, leader shown, the label font; the content is not
  // drawn yet. `polygonMode` counts for polygons only.
  void SetTarget(const LeadTarget& target, int contentKind, int polygonMode);
  // Measures the feature again, sizes the window to its content and redraws it.
  void Recalc(PuxData* layer, int id) override;
  void Recalc() { Recalc(m_target.layer, m_target.id); }
  // The content scaled into `target` (white behind it) at an output resolution.
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;
  // White rectangle, black frame dpi / 109 pixels wide, the content fitted inside.
  void DrawFramed(CDC* dc, const RECT& target, int dpi);
  void RenderForPrint(CDC* dc, const RECT& target, int dpi, double scale) override;

  // The context-menu commands.
  void OnShowLeader();
  void OnContextMenu();

  // Hit test in the manner of the window frame (codes of LegendBaseDlg.h); the point is a view position.
  int HitTest(const POINT& point) const;

  int GetContentKind() const { return m_nContentKind; }
  int GetPolygonMode() const { return m_nPolygonMode; }
  int GetMeasureContent() const override { return m_nContentKind; }
  int GetMeasureForm() const override { return m_nPolygonMode; }
  const std::string& GetText1() const { return m_text1; }
  const std::string& GetText2() const { return m_text2; }
  bool IsContentValid() const { return m_bContentValid; }
  // Where Recalc put the first text (x) and the texts' sizes in the window's font.
  int GetText1X() const { return m_text1X; }
  SIZE GetText1Size() const { return m_size1; }
  SIZE GetText2Size() const { return m_size2; }
  int GetLabelWidth() const { return m_labelWidth; }

 protected:
  void OnPaint(CDC* dc) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Draws the texts at the content positions for a font height and margin scaled by `scale`, offset by
  // (ox, oy); a centred line is centred in `width`.
  void DrawContent(CDC* dc, int ox, int oy, int width, double scale) const;
  void MeasureTexts();
  // Applies the resize rule to the present size; true when it changed the size.
  bool KeepAspect();

  int m_nContentKind = CALC_POINT;
  int m_nPolygonMode = CALC_AREA_AND_PERIMETER;
  LOGFONT m_font;
  std::string m_text1;
  std::string m_text2;
  SIZE m_size1{};
  SIZE m_size2{};
  int m_labelWidth = 0;
  int m_text1X = 0;
  int m_nMargin = 2;
  bool m_bContentValid = false;
  bool m_bResizing = false;
  int m_dragCode = 0;
  POINT m_dragStart{};
  RECT m_dragRect{};
};
