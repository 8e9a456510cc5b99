#pragma once
// Turns the current registered image by a typed angle, with a preview on the map before OK.
#include "platform/windows/Dialog.h"

class ImagePreview;

class CImageRotDlg : public vn::CDialog {
 public:
  enum : int { IDD = 402, IDC_ANGLE = 1121, IDC_CLOCKWISE = 1301, IDC_COUNTER_CLOCKWISE = 1302, IDC_PREVIEW = 1071 };

  explicit CImageRotDlg(ImagePreview* image, QWidget* parent = nullptr);

  // The last angle shown, in signed degrees (positive clockwise); 0 until a preview.
  double GetPreviewAngle() const { return m_dPreviewAngle; }

  void OnPreview();
  // Turns the image from its saved corners and repaints the old and the new extent.
  void PreviewRotation(double degrees);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  double ReadAngle() const;

  ImagePreview* m_pImage;
  double m_dPreviewAngle = 0.0;
};
