#pragma once
// "印刷設定" (552): mode, scale, margins and page numbers of the view's print settings, the page count, a
// live preview of the sheet with its page grid, the printer setup, and the index map of the pages with an
// optional Generate page file. It closes with the command that goes on: printing or the print preview.
#include <string>

#include "platform/draw/Gdi.h"
#include "platform/windows/Dialog.h"
#include "view/print/PrintSettings.h"

class CBitmap;
class CDC;
class CPuxView;

class CPrintEnvDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 552,
    IDC_ONE_PAGE = 1301,
    IDC_AT_SCALE = 1302,
    IDC_SCREEN_COPY = 1303,
    IDC_SCALE = 1231,
    IDC_PAGES = 1171,
    IDC_PREVIEW = 1172,
    IDC_PAGE_NUMBERS = 1021,
    IDC_INDEX_MAP = 1073,
    IDC_TOP = 1121,
    IDC_BOTTOM = 1122,
    IDC_LEFT = 1123,
    IDC_RIGHT = 1124,
    IDC_PRINTER_SETUP = 1071,
    IDC_PRINT_PREVIEW = 1072,
  };
  enum : int { kPrintSetupCommand = 57606, kPrintCommand = 57607, kPrintPreviewCommand = 57609 };

  // The pictures stay the caller's: the output rectangle as drawn on screen, and the framed screen image.
  CPrintEnvDlg(CPuxView& view, CBitmap& areaPicture, CBitmap& screenPicture, QWidget* parent = nullptr);

  // 57607 or 57609 after "印刷" or "印刷プレビュー" passed; 0 otherwise.
  int ChosenCommand() const { return m_command; }

  // Scale and margins from the controls; false (told, the scale box showing the kept scale) when refused.
  bool ValidateInput();
  // Page count, enabled controls, margins raised to the printer's border, the preview, and the settings
  // stored in the view.
  void UpdatePageInfo();
  void StoreSettings();
  // The preview frame's sheet in `frame` (dialog coordinates of control 1172).
  void DrawPreview(CDC* dc, const RECT& frame);
  RECT GetPreviewRect() const;
  // The index map of the pages; false when its bitmap cannot be made.
  bool BuildIndexImage(CBitmap& out);
  // Button 1073: the index picture saved, then the question for the Generate page file.
  void OnIndexMap();
  // The page file's save-dialog check: an open user layer's file (or its attribute CSV) is refused, an
  // existing file or ".csv" beside it is replaced only when the user says so.
  bool CheckPageFilePath(const std::string& path);

  int m_mode = -1;
  int m_pageNumbers = 0;
  int m_scale = 0;
  int m_dpi = 600;
  double m_margins[4] = {0.0, 0.0, 0.0, 0.0};  // mm: top, bottom, left, right

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Validate, then refresh: what Enter and leaving a box do.
  void ApplyTypedValues();
  void ChooseScaleEntry(int index);
  void ShowScale();
  void ShowMargin(int index);
  void CloseWith(int command);
  int CheckedMode() const;
  // The page count on the application printer at the dialog's scale and margins.
  double CountPages(PageGrid& grid) const;

  CPuxView& m_view;
  CBitmap& m_areaPicture;
  CBitmap& m_screenPicture;
  int m_command = 0;
  bool m_validating = false;
};
