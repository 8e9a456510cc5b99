#pragma once
// The outline map's settings: prefecture boundaries and names on or off, the colours of boundaries,
// coastline and names, and the line styles of boundaries and coastline. Every change is drawn at once.
#include "controls/combos/ComboBoxImageList.h"
#include "mapview/settings/GridDispDlg.h"
#include "platform/draw/Gdi.h"

class GyoDraw;

class CDispGyoDlg : public CGridDispDlg {
 public:
  enum : int {
    IDD = 772,
    IDC_BOUNDARIES = 1021,  // "都府県界"
    IDC_NAMES = 1022,       // "都道府県名"
    IDC_BOUNDARY_COLOUR = 1071,
    IDC_COAST_COLOUR = 1072,
    IDC_NAME_COLOUR = 1073,
    IDC_BOUNDARY_STYLE = 1281,
    IDC_COAST_STYLE = 1282,
  };

  CDispGyoDlg(CPuxView* view, GyoDraw* draw, QWidget* parent = nullptr);
  ~CDispGyoDlg() override;

  // Reads the controls into a record for the drawer; the outline map is part of the cached layer image,
  // so a change marks that stale before the view is repainted.
  void Apply() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnColorChanged() override;

 private:
  GyoDraw* m_pDraw;
  ComboLineExt m_styles;
  COLORREF m_boundaryColour = 0;
  COLORREF m_coastColour = 0;
  COLORREF m_nameColour = 0;
};
