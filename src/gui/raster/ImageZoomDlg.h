#pragma once
// Scales the current registered image by typed percentages, with a preview on the map before OK.
#include "platform/windows/Dialog.h"

class ImagePreview;

class CImageZoomDlg : public vn::CDialog {
 public:
  enum : int { IDD = 403, IDC_FIX_ASPECT = 1021, IDC_WIDTH = 1121, IDC_HEIGHT = 1122, IDC_PREVIEW = 1071 };

  explicit CImageZoomDlg(ImagePreview* image, QWidget* parent = nullptr);

  // The last factors read by a preview or OK (1 is unchanged); 0 until then.
  double GetWidthFactor() const { return m_dWidthFactor; }
  double GetHeightFactor() const { return m_dHeightFactor; }

  void OnFixAspect();
  void OnChangeWidth();
  void OnPreview();
  // Scales the image about its centre from its saved corners and repaints the old and the new extent.
  void PreviewZoom(double widthFactor, double heightFactor);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // Reads both factors into the remembered ones; false (after the message, focus on the field) when one
  // is below 1 percent.
  bool ReadFactors();

  ImagePreview* m_pImage;
  double m_dWidthFactor = 0.0;
  double m_dHeightFactor = 0.0;
  bool m_bPreviewed = false;
};
