#pragma once
// The style controls the import dialogs show under their mapping lists: the fill and border of a polygon
// layer, or the colour with the mark or line type of a point or line layer. They are the default style of
// the features whose style no column gives.
#include <memory>

#include "document/imports/ImportsUi.h"
#include "platform/draw/Gdi.h"

class ComboBoxImageList;
class ComboBrush;
class ComboLinePol;
class QGridLayout;

namespace vn {
class CDialog;
}

// The control ids, for the dialogs to take on as their own.
struct PointLineStyleIds {
  enum : int { IDC_COLOR = 1075, IDC_MARK = 1076, IDC_STYLE_LABEL = 1171, IDC_LINE_STYLE = 1281 };
};
struct PolygonStyleIds {
  enum : int { IDC_FILL_COLOR = 1075, IDC_BORDER_COLOR = 1076, IDC_FILL_PATTERN = 1281, IDC_BORDER_LINE = 1282 };
};

// The colour with the mark of a point layer and/or the line type of a line layer, in one row.
class PointLineStyleControls : public PointLineStyleIds {
 public:

  explicit PointLineStyleControls(vn::CDialog& dialog);
  ~PointLineStyleControls();

  // The label stays empty when label is null; the line type list follows the mark button when both exist.
  void Create(QGridLayout* grid, const char* label, bool withMark, bool withLine);
  void InitColour(COLORREF colour);
  void InitMark(int mark);
  void InitLineStyles(std::unique_ptr<ComboBoxImageList> images, int selected);
  // Whether choosing a drawn mark sets and locks the colour; on by default.
  void SetMarkLocksColour(bool locks) { m_markLocksColour = locks; }
  void OnMarkChanged(int code);

  COLORREF Colour() const;
  int Mark() const;
  // The line type of the chosen entry, or fallback when none is chosen.
  int LineStyle(int fallback) const;

 private:
  vn::CDialog& m_dialog;
  bool m_markLocksColour = true;
  std::unique_ptr<ComboBoxImageList> m_lineImages;
};

// The fill and border of a polygon layer, in two rows.
class PolygonStyleControls : public PolygonStyleIds {
 public:

  explicit PolygonStyleControls(vn::CDialog& dialog);
  ~PolygonStyleControls();

  // Two rows, fill and border; colourFirst puts the colour button before the pattern list in each row.
  void Create(QGridLayout* grid, const char* fillTitle, bool colourFirst);
  void Init(COLORREF fillColour, int fillPattern, COLORREF borderColour, int borderLine);
  void Take(COLORREF& fillColour, int& fillPattern, COLORREF& borderColour, int& borderLine) const;
  void Init(const PolygonStyleValues& style) {
    Init(style.m_fillColour, style.m_fillPattern, style.m_borderColour, style.m_borderStyle);
  }
  void Take(PolygonStyleValues& style) const {
    Take(style.m_fillColour, style.m_fillPattern, style.m_borderColour, style.m_borderStyle);
  }

 private:
  vn::CDialog& m_dialog;
  std::unique_ptr<ComboBrush> m_fillImages;
  std::unique_ptr<ComboLinePol> m_borderImages;
};
