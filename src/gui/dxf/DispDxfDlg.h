#pragma once
// "AutoCAD DXF ファイル": the style of one DXF layer (761). Live: every change is built into a whole
// record and stored at once, repainting the layer.
#include "platform/windows/Dialog.h"

class DisplayView;
class PuxData;
struct VectorDispInfo;

class CDispDxfDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 761 };
  enum : int {
    IDC_SHAPES = 1021,
    IDC_TEXTS = 1022,
    IDC_COLOR_NUMBERS = 1023,
    IDC_TEXT_FORM = 1024,
    IDC_LIMIT = 1025,
    IDC_COLOR = 1071,
    IDC_FONT = 1072,
    IDC_MIN = 1231,
    IDC_MAX = 1232,
    IDC_LINE = 1281,
  };
  // Bits of the layer word and the text word the dialog switches.
  static constexpr int kEntityColours = 2;
  static constexpr int kOwnTextForm = 2;

  CDispDxfDlg(DisplayView* view, PuxData* layer, QWidget* parent = nullptr);

  // The record the switches, colour, style and scale check make of the layer's current one.
  VectorDispInfo RecordFromControls() const;
  void Apply();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  DisplayView* m_pView;
  PuxData* m_pLayer;
};

// Runs the dialog on a DXF layer; after OK the layer's whole extent is repainted.
void ShowDxfDisplayDialog(DisplayView* view, PuxData* layer, QWidget* parent);
