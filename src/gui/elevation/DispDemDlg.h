#pragma once
// The elevation tint dialogs: "段彩・陰影の設定" of an elevation-mesh kind or the SAL cells (741), the
// equal-interval tint of the 0.5 m laser mesh (742), the tint of an elevation-tile set (744), and the
// choice between the first two for the 0.5 m mesh (743). The editing dialogs work on a copy, preview
// through the document's setter and restore the record they opened with on Cancel.
#include <functional>
#include <string>

#include "platform/windows/Dialog.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"
#include "styling/FontRecord.h"

class CPuxDoc;
class ColorButton;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLineEdit;
class QSlider;

// The legend font dialog, which lives with the other legends above this folder; installed by the application.
// True after OK with both records edited.
using DemLegendFontRunner = std::function<bool(FontRecord& title, FontRecord& values, QWidget* parent)>;
void SetDemLegendFontRunner(DemLegendFontRunner runner);

// The 20 class rows, the 21 value edits and what the three editing dialogs share.
class CDemTintRowsDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum : int {
    IDC_ROW_CHECK = 1020,   // + row 1-20
    IDC_ROW_COLOR = 1070,   // + row 1-20
    IDC_VALUE = 1121,       // + value 0-20
    IDC_ALPHA = 1005,
    IDC_SHADE_FACTOR = 1006,
    IDC_SHADE_SCALE = 1007,
    IDC_MULTI = 1041,
    IDC_MINMAX = 1041,      // 744
    IDC_SHADE_LIGHT = 1042,
    IDC_QUAD = 1043,
    IDC_WATER = 1091,
    IDC_GRADIENT = 1092,
    IDC_RESET = 1093,
    IDC_PREVIEW = 1094,
    IDC_LOAD = 1095,
    IDC_SAVE = 1096,
    IDC_LEGEND_FONT = 1097,
    IDC_TOP_ELEV = 1142,    // 742
  };
  static constexpr int kRows = kDemTintDialogClasses;

  int ApplyCount() const { return m_applies; }
  // The class count shown.
  int ClassCount() const { return m_count; }
  ColorButton* RowButton(int row) const;
  const FontRecord& LegendTitleFont() const { return m_titleFont; }
  const FontRecord& LegendValueFont() const { return m_valueFont; }

 protected:
  CDemTintRowsDlg(int templateId, CPuxDoc* doc, int kind, int countListId, QWidget* parent);

  // The class rows and value edits into `grid`; the count list with "1" to "20".
  void CreateClassRows(QGridLayout* grid);
  QComboBox* CreateCountList(QWidget* parent);
  QSlider* CreateSlider(int id, int max, int page, int line, QWidget* parent);
  // "陰影": the shade level and height factor sliders and "明暗を強くする".
  QGroupBox* CreateShadeGroup();
  void CreateFileButtons(QGridLayout* grid, int row, const char* loadText, const char* saveText);

  // Rows 1 to count shown (checks cleared), the rest hidden; value edits 0 to count; rows 1 and count checked.
  virtual void LayoutClassRows();
  // Shows `count` colours (white beyond) with an opacity and selects the count in the list.
  void ShowColors(const COLORREF* colors, int count, int alpha);
  void SetButtonsAlpha(int alpha);
  void ReadColors(COLORREF* colors) const;
  // After the count list changed: the new rows take the old last row's colour; then the dialog's own step.
  void OnCountSelected();
  virtual void AfterCountChanged(int oldCount) = 0;
  void MakeGradient();
  // A transparency or shade slider ended a drag or a key step.
  void OnSliderEnd(QSlider* slider, bool disableWhileApplying);
  virtual bool Apply() = 0;
  void OnLegendFonts();
  // Values 0 to count each below the one before; false after the message.
  static bool CheckFallingValues(const int* values, int count);
  // Cuts a tint of more classes to the rows; true when it did.
  static bool CutForRows(DemTintStyle& tint);

  void OnOK() override;
  void OnCancel() override;
  virtual void RestoreOpening() = 0;

  CPuxDoc* m_pDoc;
  int m_kind;
  int m_countListId;
  int m_count = 10;
  int m_applies = 0;
  bool m_bShowing = false;
  FontRecord m_titleFont;
  FontRecord m_valueFont;
};

// Dialog 741 over an elevation-mesh kind (37-49) or the SAL cells (15).
class CDispDemDlg : public CDemTintRowsDlg {
  Q_OBJECT
 public:
  enum { IDD = 741 };
  enum : int { IDC_COUNT = 1231 };
  CDispDemDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

  // The unit and kind code of a layer kind's record.
  static int UnitOfKind(const CPuxDoc* doc, int kind);
  static int TintKindOfKind(int kind);

  void ShowRecord(const DemTintStyle& tint);
  // The record from the controls over a copy of the one in force; false after the message.
  bool ReadRecord(DemTintStyle& tint);
  bool Apply() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void AfterCountChanged(int oldCount) override;
  void RestoreOpening() override;

 private:
  void OnReset();
  void OnLoad();
  void OnSave();

  DemTintStyle m_opening;
  DemIntervalTintStyle m_openingInterval;
  int m_openingType = 0;
  int m_unit = 0;
  int m_tintKind = 0;
};

// Dialog 742: equal intervals below a top elevation, for the 0.5 m mesh (47).
class CDispDemDlg4 : public CDemTintRowsDlg {
  Q_OBJECT
 public:
  enum { IDD = 742 };
  enum : int { IDC_COUNT = 1232, IDC_INTERVAL = 1231 };
  CDispDemDlg4(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

  void ShowRecord(const DemIntervalTintStyle& tint);
  // Values 0 to count from the top elevation and the interval, shown in the edits.
  void RecomputeValues();
  bool ReadRecord(DemIntervalTintStyle& tint);
  bool Apply() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void AfterCountChanged(int oldCount) override;
  void RestoreOpening() override;

 private:
  void OnTopEdited();
  void OnIntervalSelected();
  void OnLoad();
  void OnSave();

  DemTintStyle m_opening;
  DemIntervalTintStyle m_openingInterval;
  int m_openingType = 0;
  int m_top = 100;
  int m_interval = 10;
};

// Dialog 744 over an elevation-tile set (108-111).
class CDispDemTileDlg : public CDemTintRowsDlg {
  Q_OBJECT
 public:
  enum { IDD = 744 };
  enum : int { IDC_COUNT = 1231 };
  CDispDemTileDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

  void ShowRecord(const DemTintStyle& tint);
  bool ReadRecord(DemTintStyle& tint);
  bool Apply() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void LayoutClassRows() override;
  void AfterCountChanged(int oldCount) override;
  void RestoreOpening() override;

 private:
  void OnReset();
  void OnLoad();
  void OnSave();

  DemTintStyle m_opening;
};

// Dialog 743: ends with 101 ("段彩・陰影") or 102 ("段彩（等分）").
class CDispDemSelDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 743 };
  enum : int { IDC_SHADED = 1071, IDC_INTERVAL = 1072, ID_SHADED = 101, ID_INTERVAL = 102 };
  CDispDemSelDlg(CPuxDoc* doc, int kind, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  CPuxDoc* m_pDoc;
  int m_kind;
};

// The runner CPuxDoc::ShowElevationDisplayDialog calls: the dialog of a kind and mode, modally.
int RunElevationDisplayDialog(CPuxDoc& doc, int kind, int mode, QWidget* parent);
