#pragma once
// How the image scale tool reacts to a drag: 0 keeps the aspect ratio, 1 keeps the width (vertical drag
// only), 2 keeps the height (horizontal drag only). Ctrl + right click on the map opens it again.
#include "platform/windows/RadioChoiceDlg.h"

class CImageAspectDlg : public vn::CRadioChoiceDlg {
 public:
  enum : int { IDD = 404, IDC_KEEP_ASPECT = 1301, IDC_KEEP_WIDTH = 1302, IDC_KEEP_HEIGHT = 1303 };

  explicit CImageAspectDlg(int mode, QWidget* parent = nullptr);
};
