#pragma once
// The standard regional mesh's settings: per mesh level its lines, labels, label background, colour and
// line style, and the datum of the mesh. Every change is drawn at once.
#include "controls/combos/ComboBoxImageList.h"
#include "mapview/settings/GridDispDlg.h"
#include "platform/draw/Gdi.h"

class MeshDraw;

class CDispMeshDlg : public CGridDispDlg {
 public:
  enum : int {
    IDD = 773,
    // First-level mesh
    IDC_LINES1 = 1021,
    IDC_CODES1 = 1022,
    IDC_TRANSPARENT1 = 1023,
    // 1:50,000 sheets
    IDC_LINES50 = 1024,
    IDC_CODES50 = 1025,
    IDC_TRANSPARENT50 = 1026,
    // Second-level mesh
    IDC_LINES2 = 1027,
    IDC_CODES2 = 1028,
    IDC_NAMES2 = 1029,
    IDC_TRANSPARENT2 = 1030,
    // Third-level mesh
    IDC_LINES3 = 1031,
    IDC_CODES3 = 1032,
    IDC_TWO_DIGITS3 = 1033,
    IDC_TRANSPARENT3 = 1034,
    IDC_COLOUR1 = 1071,
    IDC_COLOUR50 = 1072,
    IDC_COLOUR2 = 1073,
    IDC_COLOUR3 = 1074,
    IDC_STYLE1 = 1281,
    IDC_STYLE50 = 1282,
    IDC_STYLE2 = 1283,
    IDC_STYLE3 = 1284,
    IDC_JGD2011 = 1301,
    IDC_TOKYO = 1302,
  };

  CDispMeshDlg(CPuxView* view, MeshDraw* draw, QWidget* parent = nullptr);
  ~CDispMeshDlg() override;

  // Enables each label-background and two-digit box only while a label it applies to is shown; a
  // disabled box keeps its state.
  void UpdateControlStates();
  // Reads the controls into a record for the drawer; repaints the view when the drawer reports a change.
  void Apply() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnColorChanged() override;

 private:
  MeshDraw* m_pDraw;
  ComboLineStd m_styles;
  COLORREF m_colour1 = 0;
  COLORREF m_colour2 = 0;
  COLORREF m_colour3 = 0;
  COLORREF m_colour50 = 0;
};
