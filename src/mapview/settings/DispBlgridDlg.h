#pragma once
// The graticule's settings: lines and labels, colour and line style, a fixed or automatic interval and the
// extent between two corners. Every change is drawn at once.
#include "controls/combos/ComboBoxImageList.h"
#include "mapview/settings/GridDispDlg.h"

class BlDraw;

class CDispBlgridDlg : public CGridDispDlg {
 public:
  enum : int {
    IDD = 771,
    IDC_LINES = 1021,        // "経緯線"
    IDC_LABELS = 1022,       // "経緯線数値"
    IDC_UPPER_RIGHT = 1071,  // "右上"
    IDC_LOWER_LEFT = 1072,   // "左下"
    IDC_COLOUR = 1073,
    IDC_UPPER_RIGHT_TEXT = 1121,
    IDC_LOWER_LEFT_TEXT = 1122,
    IDC_INTERVAL = 1231,
    IDC_STYLE = 1281,
    IDC_AUTOMATIC = 1301,  // "自動"
    IDC_FIXED = 1302,      // "固定"
  };

  CDispBlgridDlg(CPuxView* view, BlDraw* draw, QWidget* parent = nullptr);
  ~CDispBlgridDlg() override;

  // Reads the controls into a record for the drawer; repaints the view when the drawer reports a change.
  void Apply() override;
  // Asks for the upper-right (IDC_UPPER_RIGHT) or lower-left corner, then applies.
  void EditCorner(int id);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  // Enables the interval list for a fixed interval and the labels while the lines are shown.
  void UpdateControlStates();
  void ShowCorners();

  BlDraw* m_pDraw;
  ComboLineExt m_styles;
  double m_upperRightLon = 0.0;
  double m_upperRightLat = 0.0;
  double m_lowerLeftLon = 0.0;
  double m_lowerLeftLat = 0.0;
  // The corner entry's input form, kept for the next entry.
  bool m_bDecimalInput = false;
};
