#pragma once
// The style controls the classification dialogs share: the mark (points), the line style (lines), or the
// fill, boundary line and boundary colour (polygons), and the transparency slider, which points do without.
// The dialog creates and lays out the controls; this fills, shows, sets and reads them.
#include <memory>

class ComboBoxImageList;
class ComboBrush;
class ComboLinePol;
class QGridLayout;
class QSlider;
struct Legend;
struct RankStyle;

namespace vn {
class CDialog;
}

class RankStyleControls {
 public:
  // The slider runs over the transparency: alpha is 255 minus its position, so never below 20.
  static constexpr int kSliderMax = 235;

  // The ids are the dialog's: the mark button (the boundary colour for polygons), the style combo (the fill
  // for polygons), the boundary line combo, the slider and the two labels.
  struct Ids {
    int mark;
    int lineStyle;
    int boundaryLine;
    int slider;
    int styleLabel;
    int alphaLabel;
  };

  RankStyleControls(vn::CDialog& dialog, const Ids& ids, bool polygon, bool point);
  ~RankStyleControls();

  // Adds the transparency label and slider to row `row` of `grid`, the slider over two columns.
  QSlider* AddAlphaRow(QGridLayout& grid, int row) const;
  // Hides what the layer's geometry does without and fills the combos; lines list the first ten line
  // styles when `standardLines`, else all of them.
  void Init(bool standardLines);
  void Set(const RankStyle& rank) const;
  // The record's style, alpha and (polygons) boundary from the controls.
  void Read(RankStyle& rank) const;
  // The same for a legend row, with its kind.
  void Read(Legend& row) const;
  // The style combo's value: the line-style code for lines, the fill index for polygons.
  int ComboStyle() const;
  int SliderAlpha() const;

 private:
  template <class Out>
  void ReadStyle(Out& out) const;

  vn::CDialog& m_dialog;
  Ids m_ids;
  bool m_polygon;
  bool m_point;
  std::unique_ptr<ComboBoxImageList> m_lineImages;
  std::unique_ptr<ComboBrush> m_fillImages;
  std::unique_ptr<ComboLinePol> m_boundaryImages;
};
