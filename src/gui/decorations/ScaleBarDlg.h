#pragma once
// The scale bar on the map: a bar of round length (1 to 10 times a power of ten metres) that fills the
// width the user gave the window, in three types, labelled "0" and with its length, optionally with the
// scale "1：n" above; the same drawing serves the screen, an enlarged pinned window, the editor's previews
// and paper. The window is resized only sideways and snaps to the bar it chose.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/decorations/DecorationBehaviour.h"
#include "gui/windows/LegendBaseDlg.h"

class CFont;
class QContextMenuEvent;
class QKeyEvent;
struct VcTransform;

struct ScaleBarStyle {
  int type = 0;  // 0, 1, 2
  int showScale = 1;
  int smallFont = 0;
  // Of the current drawing.
  double drawScale = 0.0;
  int count = 0;
  std::string label;
  std::string scaleText;
};

class CScaleBarDlg : public CLegendBaseDlg, public WidgetDecoration {
  Q_OBJECT
 public:
  enum { IDD = 488 };
  enum : int { ID_CHANGE = 32997, ID_PIN = 32998, ID_CLOSE = 32999 };
  enum : int { HIT_LEFT = 10, HIT_RIGHT = 11 };

  explicit CScaleBarDlg(QWidget* parent = nullptr);
  ~CScaleBarDlg() override;

  // The bar's unit (metres) and number of units for the metres per pixel and the width W the bar may take,
  // the label margin m included; unit 0 for a metres-per-pixel that is not a positive number.
  static void ComputeTicks(double metresPerPixel, int availableWidth, int labelMargin, std::int64_t& unit,
                           int& units);
  // "%dm", or "%dkm" above 1,000 m.
  static std::string LengthLabel(std::int64_t metres);
  static void CreateLabelFont(bool small, double scale, CFont& font);
  static void CreateScaleFont(bool small, double scale, CFont& font);
  // One bar into `r` by the style's drawing fields.
  static void DrawBar(CDC* dc, const RECT& r, ScaleBarStyle& style);
  void RenderBar(CDC* dc, const RECT& r, std::int64_t unit, int units, double scale, int dpi,
                 std::int64_t denominator);
  // A bar for `metresPerPixel` fitted into `target`, texts at ratio x 0.8 x the window scale.
  void RenderAt(CDC* dc, const RECT& target, double metresPerPixel, double ratio, const VcTransform& t,
                std::int64_t denominator);
  void Render(CDC* dc, const RECT& target, int dpi, double scale) override;

  // Places a new window in the lower middle of the view, a quarter of its width wide, and lays it out.
  void PlaceInView();
  // Units and length for the view's scale; sizes, places and draws the window.
  void UpdateLayout();

  // The whole "ScaleWnd" line with its line end.
  std::string WriteWorkLine(const char* key) const;
  // Fields of the line as the document split it (7 or more).
  void ReadWorkLine(const std::vector<std::string>& fields);
  bool TakeWorkLine(int key, const std::vector<std::string>& fields, const std::string& folder) override;
  std::string FormatWorkLine(const char* key, const std::string& workPath) const override;
  void LayOutNew() override { PlaceInView(); }
  void FollowScale() override { UpdateLayout(); }

  // Context menu.
  void OnCommand(int id);

  ScaleBarStyle& Style() { return m_style; }
  std::int64_t Unit() const { return m_unit; }
  int Units() const { return m_units; }
  double WindowScale() const { return m_windowScale; }
  int LabelMargin() const { return m_labelMargin; }
  int AvailableWidth() const { return m_availableWidth; }
  void SetAvailableWidth(int width) { m_availableWidth = width; }
  // An edge drag as the mouse does it: the new width and the edge (HIT_LEFT or HIT_RIGHT).
  void DragEdgeTo(int hitEdge, int width);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int HitTest(const QPoint& client) const;

  ScaleBarStyle m_style;
  int m_hitEdge = 0;
  std::int64_t m_unit = 0;
  int m_units = 0;
  double m_windowScale = 1.0;
  int m_labelMargin = 17;
  int m_availableWidth = 0;
  bool m_inLayout = false;
  int m_dragEdge = 0;  // the mouse's: 0, HT_CAPTION, HIT_LEFT, HIT_RIGHT
  QPoint m_dragStart;
  RECT m_dragRect{};
};

// The editor (dialog 489 "スケールバー"): type and the two flags on a copy of the window's style; OK
// applies them and lays the window out.
class CScaleBarCreateDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 489 };
  enum : int {
    IDC_PREVIEW0 = 1171,
    IDC_PREVIEW1 = 1172,
    IDC_PREVIEW2 = 1173,
    IDC_TYPE0 = 1301,
    IDC_TYPE1 = 1302,
    IDC_TYPE2 = 1303,
    IDC_SHOW_SCALE = 1021,
    IDC_SMALL_FONT = 1022,
  };
  CScaleBarCreateDlg(CScaleBarDlg& bar, QWidget* parent = nullptr);

  const ScaleBarStyle& Copy() const { return m_copy; }
  // A preview as drawn: 4 units, "400km", "1：25,000" at scale 1 with the dialog's flags.
  static void DrawPreview(CDC* dc, const RECT& r, int type, bool showScale, bool smallFont);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ReadControls();
  void SelectType(int type);

  CScaleBarDlg& m_bar;
  ScaleBarStyle m_copy;
};
