#pragma once
// The edit of one photo's Exif texts, shooting date, altitude and direction. OK stores the edits in the
// record with their change flags, or asks for a regenerated segment where a value cannot be patched.
#include <QPixmap>

#include "platform/windows/Dialog.h"

class ExifInfo;

class CExifEditDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 495,
    IDC_HAS_DATE = 1021,
    IDC_TITLE = 1121,
    IDC_MODEL = 1122,
    IDC_PHOTOGRAPHER = 1123,
    IDC_EDITOR = 1124,
    IDC_ALTITUDE = 1125,
    IDC_DIRECTION = 1126,
    IDC_DIRECTION_REF = 1231,
    IDC_DATE = 1371,
    IDC_TIME = 1372,
    IDC_PREVIEW = 1201,
  };

  // The record stays the caller's; preview may be empty.
  CExifEditDlg(ExifInfo& exif, const QPixmap& preview, QWidget* parent = nullptr);
  ~CExifEditDlg() override;

  // After OK: whether the edits need the whole segment regenerated.
  bool NeedsRegeneration() const { return m_regenerate; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ExifInfo& m_exif;
  QPixmap m_pixmap;
  bool m_regenerate = false;
};
