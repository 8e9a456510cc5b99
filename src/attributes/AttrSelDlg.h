#pragma once
// Asks whether the feature-picking tools work on the edit layer (0) or on every user layer (1). It opens
// beside the mouse cursor: its top-left corner 10 pixels left of and 16 pixels below it.
#include "platform/windows/RadioChoiceDlg.h"

class CAttrSelDlg : public vn::CRadioChoiceDlg {
 public:
  enum : int { IDD = 428, IDC_EDIT_LAYER = 1301, IDC_ALL_LAYERS = 1302 };
  static constexpr int kCursorOffsetX = -10;
  static constexpr int kCursorOffsetY = 16;

  explicit CAttrSelDlg(int choice, QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;
};
