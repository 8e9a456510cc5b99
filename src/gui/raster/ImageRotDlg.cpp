/*
 * Rotates an image preview by a typed angle and shows the result at once. Every rotation starts
 * from the image's saved corners, so angles replace each other instead of adding up: a preview of
 * 30 followed by one of 45 leaves the image at 45. OK turns the image only if the typed angle is
 * not the one last previewed, and Cancel goes back to angle 0.
 */
#include "gui/raster/ImageRotDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "raster/ImagePreview.h"

CImageRotDlg::CImageRotDlg(ImagePreview* image, QWidget* parent) : vn::CDialog(IDD, parent), m_pImage(image) {}

void CImageRotDlg::CreateControls() {
  setWindowTitle(vn::ToQString("画像の回転"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* angleRow = new QHBoxLayout;
  auto* angle = new QLineEdit(this);
  angleRow->addWidget(new QLabel(vn::ToQString("角度"_sj), this));
  angleRow->addWidget(angle);
  angleRow->addWidget(new QLabel(vn::ToQString("度"_sj), this));
  layout->addLayout(angleRow);
  RegisterControl(IDC_ANGLE, angle);

  auto* directionRow = new QHBoxLayout;
  auto* clockwise = new QRadioButton(vn::ToQString("時計回り"_sj), this);
  auto* counter = new QRadioButton(vn::ToQString("反時計回り"_sj), this);
  auto* group = new QButtonGroup(this);
  group->addButton(clockwise);
  group->addButton(counter);
  directionRow->addWidget(clockwise);
  directionRow->addWidget(counter);
  layout->addLayout(directionRow);
  RegisterControl(IDC_CLOCKWISE, clockwise);
  RegisterControl(IDC_COUNTER_CLOCKWISE, counter);

  auto* buttons = new QHBoxLayout;
  auto* preview = new QPushButton(vn::ToQString("プレビュー"_sj), this);
  // Keeps Preview from becoming the button that Enter presses while it has the focus.
  preview->setAutoDefault(false);
  connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
  RegisterControl(IDC_PREVIEW, preview);
  buttons->addWidget(preview);
  buttons->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
  layout->addLayout(buttons);
}

bool CImageRotDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, 0, 0);
  SetDlgItemText(IDC_ANGLE, "0");
  CheckDlgButton(IDC_CLOCKWISE, true);
  return true;
}

// Clockwise is positive: 30 with the counter-clockwise button checked gives -30. Text that does
// not start with a number reads as 0.
double CImageRotDlg::ReadAngle() const {
  double degrees = std::strtod(GetDlgItemText(IDC_ANGLE).c_str(), nullptr);
  // An infinite or undefined angle would leave the image with no corners at all.
  if (!std::isfinite(degrees)) degrees = 0.0;
  return IsDlgButtonChecked(IDC_COUNTER_CLOCKWISE) ? -degrees : degrees;
}

void CImageRotDlg::OnPreview() {
  m_dPreviewAngle = ReadAngle();
  PreviewRotation(m_dPreviewAngle);
}

// Compares with the last previewed angle, 0 if there was none, to avoid a second identical
// rotation and repaint.
void CImageRotDlg::OnOK() {
  const double degrees = ReadAngle();
  if (degrees != m_dPreviewAngle) PreviewRotation(degrees);
  vn::CDialog::OnOK();
}

void CImageRotDlg::OnCancel() {
  // Put back the corners the image had when the dialog opened.
  if (m_dPreviewAngle != 0.0) {
    m_dPreviewAngle = 0.0;
    PreviewRotation(0.0);
  }
  vn::CDialog::OnCancel();
}

// The angle is absolute and in degrees; the image takes radians, so 90 becomes about 1.571.
void CImageRotDlg::PreviewRotation(double degrees) {
  ChangeImageAndRepaint(m_pImage,
                        [degrees](ImagePreview& image) { image.RotateFromSaved(degrees * std::numbers::pi / 180.0); });
}
