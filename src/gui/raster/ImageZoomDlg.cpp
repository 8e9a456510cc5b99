/*
 * Scales an image preview by typed width and height percentages. Each zoom is computed from the
 * image's saved corners, so factors replace each other and 1.0 by 1.0 brings the starting size
 * back. While the aspect box is checked the height field is disabled and copies the width as it is
 * typed. Preview and OK both pass through ReadFactors, which refuses unusable numbers before the
 * image is touched.
 */
#include "gui/raster/ImageZoomDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CursorPlacement.h"
#include "platform/windows/MessageBox.h"
#include "raster/ImagePreview.h"

CImageZoomDlg::CImageZoomDlg(ImagePreview* image, QWidget* parent) : vn::CDialog(IDD, parent), m_pImage(image) {}

void CImageZoomDlg::CreateControls() {
  setWindowTitle(vn::ToQString("画像の拡大・縮小"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* fix = new QCheckBox(vn::ToQString("アスペクト比を固定"_sj), this);
  connect(fix, &QCheckBox::clicked, this, [this] { OnFixAspect(); });
  layout->addWidget(fix);
  RegisterControl(IDC_FIX_ASPECT, fix);

  auto* grid = new QGridLayout;
  auto* width = new QLineEdit(this);
  auto* height = new QLineEdit(this);
  grid->addWidget(new QLabel(vn::ToQString("幅"_sj), this), 0, 0);
  grid->addWidget(width, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
  grid->addWidget(new QLabel(vn::ToQString("高さ"_sj), this), 1, 0);
  grid->addWidget(height, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
  layout->addLayout(grid);
  RegisterControl(IDC_WIDTH, width);
  RegisterControl(IDC_HEIGHT, height);
  // textChanged also fires when the text is set from code, so OnChangeWidth already runs during
  // OnInitDialog.
  connect(width, &QLineEdit::textChanged, this, [this] { OnChangeWidth(); });

  auto* buttons = new QHBoxLayout;
  auto* preview = new QPushButton(vn::ToQString("プレビュー"_sj), this);
  preview->setAutoDefault(false);
  connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
  RegisterControl(IDC_PREVIEW, preview);
  buttons->addWidget(CreateOkCancelButtons("OK", "ｷｬﾝｾﾙ"_sj));
  buttons->addWidget(preview);
  layout->addLayout(buttons);
}

bool CImageZoomDlg::OnInitDialog() {
  vn::MoveWindowBesideCursor(this, 0, 0);
  CheckDlgButton(IDC_FIX_ASPECT, true);
  SetDlgItemText(IDC_WIDTH, "100");
  SetDlgItemText(IDC_HEIGHT, "100");
  // Matches the aspect box checked above: clicked does not fire for a check set from code, so
  // OnFixAspect has not run yet.
  EnableDlgItem(IDC_HEIGHT, false);
  return true;
}

void CImageZoomDlg::OnFixAspect() { EnableDlgItem(IDC_HEIGHT, !IsDlgButtonChecked(IDC_FIX_ASPECT)); }

void CImageZoomDlg::OnChangeWidth() {
  if (IsDlgButtonChecked(IDC_FIX_ASPECT)) SetDlgItemText(IDC_HEIGHT, GetDlgItemText(IDC_WIDTH));
}

// Turns the percentages into factors: 150 gives 1.5, and 1 gives 0.01, the smallest accepted.
// Empty or non-numeric text reads as 0 and is refused like any number that is too small, with a
// message and the field selected.
bool CImageZoomDlg::ReadFactors() {
  const auto readFactor = [this](int id, double& factor) {
    factor = std::strtod(GetDlgItemText(id).c_str(), nullptr) / 100.0;
    // The negated test also refuses an undefined number; an infinite one would leave no corners.
    if (!(factor >= 0.01) || !std::isfinite(factor)) {
      vn::AfxMessageBox("1 以上の数を入力して下さい。"_sj, vn::MB_OK);
      SetFocusTo(id);
      if (auto* edit = Item<QLineEdit>(id)) edit->selectAll();
      return false;
    }
    return true;
  };
  // The height is not read when the width is refused, so the user sees one message at a time.
  return readFactor(IDC_WIDTH, m_dWidthFactor) && readFactor(IDC_HEIGHT, m_dHeightFactor);
}

void CImageZoomDlg::OnPreview() {
  if (!ReadFactors()) return;
  m_bPreviewed = true;
  PreviewZoom(m_dWidthFactor, m_dHeightFactor);
}

// ReadFactors overwrites the factor members, so the previous ones are copied first. The image is
// zoomed again only if a factor differs from them.
void CImageZoomDlg::OnOK() {
  const double shownWidth = m_dWidthFactor;
  const double shownHeight = m_dHeightFactor;
  if (!ReadFactors()) return;
  if (m_dWidthFactor != shownWidth || m_dHeightFactor != shownHeight) PreviewZoom(m_dWidthFactor, m_dHeightFactor);
  vn::CDialog::OnOK();
}

// Without a preview the image has not been changed from here, so no repaint is needed.
void CImageZoomDlg::OnCancel() {
  // Put back the corners the image had when the dialog opened.
  if (m_bPreviewed) {
    m_bPreviewed = false;
    PreviewZoom(1.0, 1.0);
  }
  vn::CDialog::OnCancel();
}

void CImageZoomDlg::PreviewZoom(double widthFactor, double heightFactor) {
  ChangeImageAndRepaint(m_pImage, [widthFactor, heightFactor](ImagePreview& image) {
    image.ZoomFromSaved(widthFactor, heightFactor);
  });
}
