#pragma once
// The zoom-to-scale tables of a tile source edited row by row: the GSI layers (583, rows 18 down to 6) and
// the other sources (586, rows 19 down to 6). Row z shows entry z + 1 on the left and entry z, the largest
// scale denominator zoom z is drawn at, on the right. OK stores the table as the current and saved one.
#include "platform/windows/Dialog.h"
#include "tiles/TileCache.h"

class QHBoxLayout;
class RasManager;

class CAutoScaleDlg : public vn::CDialog {
 public:
  enum : int {
    IDC_SPEED = 1071,
    IDC_QUALITY = 1072,
    IDC_RIGHT_FIRST = 1101,  // + zoom
    IDC_LEFT_FIRST = 1131,   // + zoom
    IDC_HINT_FIRST = 1161,   // + zoom
    LOWEST_ROW = 6,
  };
  // The rows read and checked for order, lowest and highest zoom.
  int UsedLow() const { return m_nLow; }
  int UsedHigh() const { return m_nHigh; }
  // The largest entry allowed at a zoom.
  int Limit(int zoom) const;
  void OnChangeScale(int zoom);
  void OnKillFocusScale(int zoom);
  void OnSpeedPriority() { UseStandardTable(0); }
  void OnQualityPriority() { UseStandardTable(1); }

 protected:
  CAutoScaleDlg(int templateId, RasManager& manager, int topRow, QWidget* parent);
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
  // Sets the used range, the caption and whether rows below the range are blanked and disabled.
  virtual void ChooseRows() = 0;
  // Whether typing in row z fills the left box of the row below.
  virtual bool MirrorsFrom(int zoom) const { return true; }
  virtual void ReportOrder(int zoom) const = 0;
  // Buttons of a dialog's own beside the two standard tables.
  virtual void AddButtons(QHBoxLayout* buttons) {}
  void BlankUnusedRows();

  RasManager& m_manager;
  ZoomScaleTable m_table{};
  int m_nTop;
  int m_nLow = LOWEST_ROW;
  int m_nHigh = LOWEST_ROW;
  bool m_bFixedBelow = false;  // rows below the range are blanked and disabled
  bool m_bLocalLimits = false;  // the limits of local tile folders
  int m_nLeftOfTop = 0;  // what the left box of the highest used row shows

 private:
  void UseStandardTable(int kind);
  void SetRight(int zoom, int value);
};

class CAutoGsiScaleDlg : public CAutoScaleDlg {
 public:
  enum : int { IDD = 583, IDC_TILE_LIST = 1073 };
  explicit CAutoGsiScaleDlg(RasManager& manager, QWidget* parent = nullptr);

 protected:
  void ChooseRows() override;
  void AddButtons(QHBoxLayout* buttons) override;
  bool MirrorsFrom(int zoom) const override;
  void ReportOrder(int zoom) const override;
};

class CAutoOsmScaleDlg : public CAutoScaleDlg {
 public:
  enum : int { IDD = 586 };
  explicit CAutoOsmScaleDlg(RasManager& manager, QWidget* parent = nullptr);

 protected:
  void ChooseRows() override;
  void ReportOrder(int zoom) const override;
};
